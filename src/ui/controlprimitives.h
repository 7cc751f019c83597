#pragma once

#include <QStyle>

class QPainter;
class QStyleOption;
class QWidget;

// The frames, panels and small marks the style draws controls from, as Qt
// asks for them one by one: fields' frames, menus', popups' and tool tips'
// panels, buttons' bezels, chevrons, a menu's tick, a calendar's chosen day
// and a toolbar's separator, in the colours of the option's palette.
namespace ControlPrimitives {

// Draws element in the app's look and says so; false leaves it to the
// style Fusion is for.
bool draw(
    QStyle::PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget);

} // namespace ControlPrimitives
