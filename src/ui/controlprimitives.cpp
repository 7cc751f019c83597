/*
 * Draws the primitive elements Qt asks a style for (field frames, menu, popup and tool-tip panels,
 * button bezels, chevrons, a menu tick, a calendar's chosen day, toolbar separators) using the
 * ControlPainter shapes and the colours derived from the option's palette. The public draw()
 * routes each element to one of the local helpers or handles it inline. Its return value tells the
 * caller whether the element was dealt with, even when nothing was painted, or whether the base
 * style should draw it.
 */
#include "controlprimitives.h"

#include "controlpainter.h"
#include "controlparts.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QPainter>
#include <QStyleOption>

using ControlPainter::Colors;
using ControlParts::faded;
using ControlParts::isEnabled;
using ControlParts::keyboardFocus;
using ControlParts::touchOf;

namespace ControlPrimitives {

namespace {

// Combo boxes and spin boxes draw their own field around the line edit
// inside them.
bool isInsideField(const QWidget *widget)
{
    // True only for a widget whose direct parent is a combo box or spin box; a null widget or a
    // top-level one gives false.
    return widget && widget->parentWidget()
        && (qobject_cast<const QComboBox *>(widget->parentWidget())
            || qobject_cast<const QAbstractSpinBox *>(widget->parentWidget()));
}

int arrowOf(QStyle::PrimitiveElement element)
{
    // Plus maps to an up chevron; ArrowDown, SpinDown, SpinMinus and any other element fall to the
    // down arrow.
    switch (element) {
    case QStyle::PE_IndicatorArrowUp:
    case QStyle::PE_IndicatorSpinUp:
    case QStyle::PE_IndicatorSpinPlus:
        return Qt::UpArrow;
    case QStyle::PE_IndicatorArrowLeft:
        return Qt::LeftArrow;
    case QStyle::PE_IndicatorArrowRight:
        return Qt::RightArrow;
    default:
        return Qt::DownArrow;
    }
}

// The frames of fields and the panels of popups, tool tips and menus.
void panel(
    QStyle::PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    const bool focused = option->state & QStyle::State_HasFocus;
    switch (element) {
    case QStyle::PE_PanelLineEdit:
    case QStyle::PE_FrameLineEdit:
        // A frame option with a zero line width, or a line edit inside a combo or spin box, paints
        // nothing here yet still counts as handled, so no frame appears.
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
            frame && frame->lineWidth > 0 && !isInsideField(widget))
            ControlPainter::field(
                painter, option->rect, ControlPainter::colors(option->palette), isEnabled(option), focused);
        return;
    case QStyle::PE_PanelMenuBar:
        // Handled before the palette's Colors are built, since only the Window colour is needed.
        painter->fillRect(option->rect, option->palette.color(QPalette::Window));
        return;
    default:
        break;
    }
    const Colors colors = ControlPainter::colors(option->palette);
    switch (element) {
    case QStyle::PE_Frame:
        // A text editor's frame looks like a field; any other frame is a thin outline, using the
        // popup edge when it belongs to a combo's drop-down list.
        if (ControlParts::isTextEditor(widget))
            ControlPainter::field(painter, option->rect, colors, isEnabled(option), focused);
        else
            ControlPainter::outline(
                painter, option->rect, ControlParts::isComboPopup(widget) ? colors.popupEdge : colors.edge);
        return;
    case QStyle::PE_PanelMenu:
        painter->fillRect(option->rect, colors.popup);
        return;
    case QStyle::PE_FrameMenu:
        ControlPainter::outline(painter, option->rect, colors.popupEdge);
        return;
    case QStyle::PE_PanelTipLabel:
        painter->fillRect(option->rect, option->palette.color(QPalette::ToolTipBase));
        // The outline goes after the fill so the fill does not cover it.
        ControlPainter::outline(painter, option->rect, colors.popupEdge);
        return;
    default:
        return;
    }
}

// A push button's bezel, or a tool button's.
void buttonPanel(QStyle::PrimitiveElement element, const QStyleOption *option, QPainter *painter)
{
    const Colors colors = ControlPainter::colors(option->palette);
    const bool enabled = isEnabled(option);
    // Checked or pressed both count as on.
    const bool on = option->state & (QStyle::State_On | QStyle::State_Sunken);
    // A disabled auto-raise tool button draws no panel. The wash is stronger when on (alpha 0.14)
    // than when only hovered (0.08).
    if (element == QStyle::PE_PanelButtonTool && (option->state & QStyle::State_AutoRaise)) {
        // A tool button in a bar shows itself only when touched or on.
        if (enabled && (on || (option->state & QStyle::State_MouseOver)))
            ControlPainter::wash(
                painter, option->rect, ControlPainter::buttonRadius, faded(colors.text, on ? 0.14 : 0.08));
        // Its focus ring is drawn with the whole button, panel or not.
    } else if (element == QStyle::PE_PanelButtonTool && (option->state & QStyle::State_On)) {
        // Only checked tool buttons get the on-bezel; a checked push button still falls to the
        // plain bezel below.
        ControlPainter::onBezel(painter, option->rect, ControlPainter::buttonRadius, colors, touchOf(option),
            enabled, keyboardFocus(option));
    } else {
        ControlPainter::bezel(painter, option->rect, ControlPainter::buttonRadius, colors, touchOf(option),
            enabled, keyboardFocus(option));
    }
}

// The chevrons of drop-downs, steppers and scroll bars.
void arrow(QStyle::PrimitiveElement element, const QStyleOption *option, QPainter *painter)
{
    // For a 22×16 rect the chevron is 16 × 0.55 = 8.8; a 30×30 rect gives 16.5, clamped to 10, and
    // an 8×8 rect gives 4.4, raised to 6.
    const qreal size = std::clamp(std::min(option->rect.width(), option->rect.height()) * 0.55, 6.0, 10.0);
    // Enabled arrows use ButtonText at 75% alpha; disabled ones take the palette's Disabled
    // ButtonText unchanged.
    const QColor color = isEnabled(option) ? faded(option->palette.color(QPalette::ButtonText), 0.75)
                                           : option->palette.color(QPalette::Disabled, QPalette::ButtonText);
    ControlPainter::chevron(painter, option->rect, arrowOf(element), size, color);
}

void toolBarSeparator(const QStyleOption *option, QPainter *painter)
{
    // Saved and restored so the separator pen does not carry into whatever the caller paints next.
    painter->save();
    painter->setPen(ControlPainter::colors(option->palette).separator);
    const QRect r = option->rect;
    // A horizontal toolbar gets a vertical line through the centre, inset 4 px at each end; a
    // vertical toolbar gets the horizontal line.
    if (option->state & QStyle::State_Horizontal)
        painter->drawLine(r.center().x(), r.top() + 4, r.center().x(), r.bottom() - 4);
    else
        painter->drawLine(r.left() + 4, r.center().y(), r.right() - 4, r.center().y());
    painter->restore();
}

} // namespace

// True means the element is handled, even when nothing is painted; false hands it back to the base
// style.
bool draw(
    QStyle::PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    switch (element) {
    case QStyle::PE_IndicatorCheckBox:
    case QStyle::PE_IndicatorRadioButton:
        ControlParts::checkIndicator(option, painter, element);
        return true;
    // Claimed without painting so the base style draws no dotted focus rect, default-button frame,
    // corner or drop-down divider.
    case QStyle::PE_FrameFocusRect:
    case QStyle::PE_FrameDefaultButton:
    case QStyle::PE_PanelScrollAreaCorner:
    case QStyle::PE_IndicatorButtonDropDown:
        // Focus is a ring drawn with each control's own shape.
        return true;
    case QStyle::PE_PanelLineEdit:
    case QStyle::PE_FrameLineEdit:
    case QStyle::PE_Frame:
    case QStyle::PE_PanelMenu:
    case QStyle::PE_FrameMenu:
    case QStyle::PE_PanelTipLabel:
    case QStyle::PE_PanelMenuBar:
        panel(element, option, painter, widget);
        return true;
    case QStyle::PE_PanelButtonCommand:
    case QStyle::PE_PanelButtonTool:
        buttonPanel(element, option, painter);
        return true;
    case QStyle::PE_IndicatorArrowUp:
    case QStyle::PE_IndicatorArrowDown:
    case QStyle::PE_IndicatorArrowLeft:
    case QStyle::PE_IndicatorArrowRight:
    case QStyle::PE_IndicatorSpinUp:
    case QStyle::PE_IndicatorSpinDown:
    case QStyle::PE_IndicatorSpinPlus:
    case QStyle::PE_IndicatorSpinMinus:
        arrow(element, option, painter);
        return true;
    case QStyle::PE_IndicatorMenuCheckMark:
        // Inset 2 px on each side and stroked at width 1.6 in the Text colour.
        ControlPainter::tick(
            painter, QRectF(option->rect).adjusted(2, 2, -2, -2), option->palette.color(QPalette::Text), 1.6);
        return true;
    case QStyle::PE_PanelItemViewItem:
        // Only the calendar's view of days is restyled; item views elsewhere fall back to the base
        // style.
        if (!widget || widget->objectName() != QLatin1String("qt_calendar_calendarview"))
            return false;
        // The chosen day as a rounded mark, not a square cell.
        if (option->state & QStyle::State_Selected)
            ControlPainter::wash(painter, QRectF(option->rect).adjusted(3, 1, -3, -1), 6,
                ControlPainter::colors(option->palette).accent);
        // An unselected day paints nothing, but returning true still keeps the base style from
        // filling its cell.
        return true;
    case QStyle::PE_IndicatorToolBarSeparator:
        toolBarSeparator(option, painter);
        return true;
    default:
        return false;
    }
}

} // namespace ControlPrimitives
