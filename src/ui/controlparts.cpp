/*
 * Draws the app's push buttons, tool buttons, check and radio indicators, menu items, combo boxes,
 * spin boxes, scroll bars and progress bars for a style, turning each QStyleOption's state flags
 * into enabled, touch and keyboard-focus values and handing the shapes to ControlPainter. A
 * button's look comes from Style::look on its widget, so the same option can be painted as a link,
 * plain words, a prominent button, a chip or a standard bezel. Where the base style still draws
 * part of a control, the option is copied, only its palette, font or features are changed, and the
 * copy goes to the QProxyStyle's base style, leaving the caller's option untouched.
 */
#include "controlparts.h"

#include "style.h"

#include <QAbstractSpinBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTextEdit>

using ControlPainter::Colors;
using ControlPainter::Touch;
using ControlPainter::wash;

namespace ControlParts {

namespace {

bool isSmall(const QWidget *widget)
{
    // Small controls get a smaller corner radius in buttonBevel.
    return Style::controlSize(widget) == Style::ControlSize::Small;
}

} // namespace

bool isEnabled(const QStyleOption *option)
{
    return option->state & QStyle::State_Enabled;
}

Touch touchOf(const QStyleOption *option)
{
    // A disabled control never reports touch, so no hover or press fill shows on it; Sunken is
    // tested before MouseOver, so a button held under the pointer reads as pressed.
    if (!isEnabled(option))
        return Touch::None;
    if (option->state & QStyle::State_Sunken)
        return Touch::Pressed;
    if (option->state & QStyle::State_MouseOver)
        return Touch::Hover;
    return Touch::None;
}

bool keyboardFocus(const QStyleOption *option)
{
    // Both flags are needed: State_KeyboardFocusChange is set only once keyboard focus changes
    // have happened in the window, so a control focused by a click shows no ring until the keys
    // are used.
    return (option->state & QStyle::State_HasFocus) && (option->state & QStyle::State_KeyboardFocusChange);
}

int mnemonicFlags(const QStyle *style, const QStyleOption *option, const QWidget *widget)
{
    // The style hint decides whether & shortcuts are drawn underlined or hidden.
    return style->styleHint(QStyle::SH_UnderlineShortcut, option, widget) ? Qt::TextShowMnemonic
                                                                          : Qt::TextHideMnemonic;
}

QColor faded(QColor color, qreal alpha)
{
    // Unlike ControlPainter's withAlpha this scales the existing alpha: a colour at 0.5 faded by
    // 0.75 ends at 0.375.
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

bool isTextEditor(const QWidget *widget)
{
    return qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QTextEdit *>(widget);
}

bool isComboPopup(const QWidget *widget)
{
    // The combo box's popup container is a Qt-internal class, so it is recognised by its class
    // name; a null widget gives false.
    return widget && widget->inherits("QComboBoxPrivateContainer");
}

QColor labelColor(const QStyleOption *option, const QWidget *widget)
{
    const Colors colors = ControlPainter::colors(option->palette);
    const Style::ButtonLook look = Style::look(widget);
    if (!isEnabled(option)) {
        // A disabled prominent button's words are the text colour at 38%, over accentBezel's
        // disabled fill of the text colour at 12%.
        return look == Style::ButtonLook::Prominent
            ? faded(colors.text, 0.38)
            : option->palette.color(QPalette::Disabled, QPalette::ButtonText);
    }
    if (look == Style::ButtonLook::Prominent)
        return colors.onAccent;
    // Destructive is tested after prominent, so a prominent destructive button keeps onAccent
    // words; for every other look the error colour wins.
    if (Style::isDestructive(widget))
        return Style::error(option->palette);
    // A chip's words take the accent only while it is checked.
    if (look == Style::ButtonLook::Link
        || (look == Style::ButtonLook::Chip && (option->state & QStyle::State_On)))
        return colors.accent;
    return option->palette.color(QPalette::ButtonText);
}

void buttonBevel(
    const QStyle *style, const QStyleOptionButton *button, QPainter *painter, const QWidget *widget)
{
    const Colors colors = ControlPainter::colors(button->palette);
    const QRectF r(button->rect);
    const bool enabled = isEnabled(button);
    const bool focused = keyboardFocus(button);
    const Touch touch = touchOf(button);
    const bool on = button->state & QStyle::State_On;
    // Small controls use a radius of 5 whatever buttonRadius is.
    const qreal radius = isSmall(widget) ? 5 : ControlPainter::buttonRadius;
    switch (Style::look(widget)) {
    case Style::ButtonLook::Link:
    case Style::ButtonLook::Plain:
        // Link and plain looks draw no bezel at all, only the keyboard ring at a fixed radius of
        // 4.
        if (focused)
            ControlPainter::focusRing(painter, r, 4, colors);
        break;
    case Style::ButtonLook::Prominent:
        ControlPainter::accentBezel(painter, r, radius, colors, touch, enabled, focused);
        break;
    case Style::ButtonLook::Chip:
        // Chips are pills: the radius is half the height.
        if (on)
            ControlPainter::onBezel(painter, r, r.height() / 2, colors, touch, enabled, focused);
        else
            ControlPainter::bezel(painter, r, r.height() / 2, colors, touch, enabled, focused);
        break;
    case Style::ButtonLook::Standard:
        if (button->features & QStyleOptionButton::Flat) {
            // A flat button shows its bezel only while it is touched.
            if (touch != Touch::None || on)
                wash(painter, r, radius, faded(colors.text, touch == Touch::Pressed ? 0.14 : 0.08));
            if (focused)
                ControlPainter::focusRing(painter, r, radius, colors);
        } else if (on) {
            ControlPainter::onBezel(painter, r, radius, colors, touch, enabled, focused);
        } else {
            ControlPainter::bezel(painter, r, radius, colors, touch, enabled, focused);
        }
        break;
    }
    if (button->features & QStyleOptionButton::HasMenu) {
        const int indicator = style->pixelMetric(QStyle::PM_MenuButtonIndicator, button, widget);
        // The indicator's room ends half the padding in from the right edge and spans the full
        // height, so the chevron centres there vertically.
        const QRectF room(r.right() - buttonPadding / 2.0 - indicator, r.top(), indicator, r.height());
        ControlPainter::chevron(painter, room, Qt::DownArrow, 8, labelColor(button, widget));
    }
}

void buttonLabel(
    const QProxyStyle *style, const QStyleOptionButton *button, QPainter *painter, const QWidget *widget)
{
    const Style::ButtonLook look = Style::look(widget);
    // The label colour goes into a copy, so the option passed in is never changed.
    QStyleOptionButton copy = *button;
    copy.palette.setColor(QPalette::ButtonText, labelColor(button, widget));
    painter->save();
    if (look == Style::ButtonLook::Chip) {
        QFont font = painter->font();
        // A checked chip sets its words in DemiBold, an unchecked one in Normal.
        font.setWeight((button->state & QStyle::State_On) ? QFont::DemiBold : QFont::Normal);
        painter->setFont(font);
    }
    if (look == Style::ButtonLook::Link || look == Style::ButtonLook::Plain) {
        // Words set like a line of text: from the leading edge, underlined
        // under the pointer when they are a link.
        if (look == Style::ButtonLook::Link && (button->state & QStyle::State_MouseOver)
            && isEnabled(button)) {
            QFont font = painter->font();
            font.setUnderline(true);
            painter->setFont(font);
        }
        QRect room = button->rect;
        if (!button->icon.isNull()) {
            // The icon sits at the leading edge, centred vertically, taken at the device's pixel
            // ratio; the words start five pixels past its last column.
            const QIcon::Mode mode = isEnabled(button) ? QIcon::Normal : QIcon::Disabled;
            const QPixmap pixmap
                = button->icon.pixmap(button->iconSize, painter->device()->devicePixelRatioF(), mode);
            const QRect place(
                QPoint(room.left(), room.top() + (room.height() - button->iconSize.height()) / 2),
                button->iconSize);
            painter->drawPixmap(place, pixmap);
            room.setLeft(place.right() + 5);
        }
        style->drawItemText(painter, room,
            Qt::AlignLeft | Qt::AlignVCenter | mnemonicFlags(style, button, widget), copy.palette,
            isEnabled(button), button->text, QPalette::ButtonText);
    } else {
        // Other looks leave the label to the base style, drawn with the replaced ButtonText
        // colour.
        style->baseStyle()->drawControl(QStyle::CE_PushButtonLabel, &copy, painter, widget);
    }
    painter->restore();
}

void toolButton(
    const QProxyStyle *style, const QStyleOptionToolButton *tool, QPainter *painter, const QWidget *widget)
{
    QStyleOptionToolButton copy = *tool;
    const Style::ButtonLook look = Style::look(widget);
    if (look == Style::ButtonLook::Link || look == Style::ButtonLook::Plain) {
        // Link and plain tool buttons draw only their label, with no panel, and then the keyboard
        // ring over it.
        copy.palette.setColor(QPalette::ButtonText, labelColor(tool, widget));
        if (look == Style::ButtonLook::Link && (tool->state & QStyle::State_MouseOver) && isEnabled(tool))
            copy.font.setUnderline(true);
        style->drawControl(QStyle::CE_ToolButtonLabel, &copy, painter, widget);
        if (keyboardFocus(tool))
            ControlPainter::focusRing(painter, tool->rect, 4, ControlPainter::colors(tool->palette));
        return;
    }
    // A symbol that opens a menu says so itself: no arrow beside it.
    if ((tool->state & QStyle::State_AutoRaise) && (copy.features & QStyleOptionToolButton::HasMenu)
        && !(copy.features & QStyleOptionToolButton::MenuButtonPopup))
        copy.features &= ~QStyleOptionToolButton::HasMenu;
    // Without HasMenu in the copy, the base style draws no menu arrow for an auto-raise button
    // with a plain menu; split menu buttons keep their arrow part.
    style->baseStyle()->drawComplexControl(QStyle::CC_ToolButton, &copy, painter, widget);
    // A bar's button draws no panel until touched, and so no ring with it:
    // the keys' ring is drawn here, over whatever it shows.
    if ((tool->state & QStyle::State_AutoRaise) && keyboardFocus(tool) && isEnabled(tool))
        ControlPainter::focusRing(
            painter, tool->rect, ControlPainter::buttonRadius, ControlPainter::colors(tool->palette));
}

void checkIndicator(const QStyleOption *option, QPainter *painter, QStyle::PrimitiveElement element)
{
    // Fusion outlines check boxes in a shade of the window colour, which
    // vanishes on a dark palette; these are the desktop's own.
    const Colors colors = ControlPainter::colors(option->palette);
    // A partly checked box counts as on, so it gets the accent fill and a dash instead of a tick.
    const bool on = option->state & (QStyle::State_On | QStyle::State_NoChange);
    QColor border = option->palette.color(QPalette::WindowText);
    border.setAlphaF(colors.dark ? 0.35 : 0.3);
    // The box is inset 1.5 on each side, leaving room inside option->rect for the focus ring drawn
    // 1.5 outside it.
    const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
    const bool radio = element == QStyle::PE_IndicatorRadioButton;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!isEnabled(option))
        painter->setOpacity(0.45);
    // Checked indicators are filled with the accent and edged in it; unchecked ones show the face
    // with a faint window-text border.
    painter->setPen(on ? QPen(colors.accent, 1) : QPen(border, 1));
    painter->setBrush(on ? colors.accent : colors.face);
    if (radio)
        painter->drawEllipse(box);
    else
        painter->drawRoundedRect(box, 3.5, 3.5);
    if (keyboardFocus(option)) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(colors.focus, 2));
        const QRectF ring = box.adjusted(-1.5, -1.5, 1.5, 1.5);
        if (radio)
            painter->drawEllipse(ring);
        else
            painter->drawRoundedRect(ring, 5, 5);
    }
    if (on) {
        if (radio) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(colors.onAccent);
            // The radio dot's radius is a fifth of the box width: a box 13 wide gets a dot of
            // radius 2.6.
            const qreal r = box.width() / 5;
            painter->drawEllipse(box.center(), r, r);
        } else if (option->state & QStyle::State_NoChange) {
            painter->setPen(QPen(colors.onAccent, 1.8, Qt::SolidLine, Qt::RoundCap));
            painter->drawLine(QPointF(box.left() + box.width() * 0.27, box.center().y()),
                QPointF(box.right() - box.width() * 0.27, box.center().y()));
        } else {
            ControlPainter::tick(painter, box, colors.onAccent, 1.8);
        }
    }
    painter->restore();
}

void menuItem(const QStyle *style, const QStyleOptionMenuItem *item, QPainter *painter, const QWidget *widget)
{
    const Colors colors = ControlPainter::colors(item->palette);
    const QRect r = item->rect;
    painter->save();
    // The whole item rect is filled with the popup colour first, separators included.
    painter->fillRect(r, colors.popup);
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        painter->setPen(colors.separator);
        const int y = r.center().y();
        // A separator is one line across the item's vertical centre, inset by the menu padding at
        // both ends.
        painter->drawLine(r.left() + menuPadding, y, r.right() - menuPadding, y);
        painter->restore();
        return;
    }
    const bool enabled = isEnabled(item);
    // A disabled item is never highlighted, even when selected.
    const bool selected = (item->state & QStyle::State_Selected) && enabled;
    QColor text = enabled ? item->palette.color(QPalette::Text)
                          : item->palette.color(QPalette::Disabled, QPalette::Text);
    if (selected) {
        wash(painter, QRectF(r).adjusted(4, 1, -4, -1), 4, colors.accent);
        text = colors.onAccent;
    }
    painter->setFont(item->font);

    // The check column is there when any item of the menu can be checked
    // or has a symbol, so the words of every item start at one line.
    int left = r.left() + menuPadding;
    const QRect check(left, r.top(), menuCheckColumn - 6, r.height());
    // menuHasCheckableItems and maxIconWidth describe the whole menu, so every item reserves the
    // column or none does.
    if (item->menuHasCheckableItems || item->maxIconWidth > 0)
        left += menuCheckColumn;
    if (item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked) {
        // The tick fills a 14-pixel band centred in the item: a 24-pixel item is inset 5 above and
        // below.
        const qreal inset = (r.height() - 14) / 2.0;
        ControlPainter::tick(painter, QRectF(check).adjusted(1, inset, -3, -inset), text, 1.6);
    } else if (!item->icon.isNull()) {
        const int side = 16;
        const QIcon::Mode mode = !enabled ? QIcon::Disabled : selected ? QIcon::Selected : QIcon::Normal;
        QPixmap pixmap = item->icon.pixmap(QSize(side, side), painter->device()->devicePixelRatioF(), mode);
        if (selected) {
            // The symbol takes the colour of the words on the highlight.
            QPainter tint(&pixmap);
            // SourceIn keeps the icon's alpha and replaces its colours with the words' colour.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(pixmap.rect(), text);
        }
        painter->drawPixmap(QRect(check.left(), r.top() + (r.height() - side) / 2, side, side), pixmap);
    }

    QString words = item->text;
    QString shortcut;
    // Qt menu item text carries its shortcut after a tab; the two are drawn apart.
    if (const qsizetype tab = words.indexOf(QLatin1Char('\t')); tab >= 0) {
        shortcut = words.mid(tab + 1);
        words.truncate(tab);
    }
    int right = r.right() - menuPadding;
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // A submenu's chevron takes the last 8 pixels before the padding, and the words end 14
        // pixels before the padding.
        ControlPainter::chevron(painter, QRectF(right - 8, r.top(), 8, r.height()), Qt::RightArrow, 8, text);
        right -= 14;
    }
    const QRect line(left, r.top(), right - left, r.height());
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine | mnemonicFlags(style, item, widget);
    // The shortcut is drawn right-aligned in the same rect as the words, which are left-aligned;
    // it is secondary-toned unless the item is highlighted.
    if (!shortcut.isEmpty()) {
        painter->setPen(selected ? text : Style::color(Style::Tone::Secondary, item->palette));
        painter->drawText(line, flags | Qt::AlignRight, shortcut);
    }
    painter->setPen(text);
    painter->drawText(line, flags | Qt::AlignLeft, words);
    painter->restore();
}

void comboBox(
    const QStyle *style, const QStyleOptionComboBox *combo, QPainter *painter, const QWidget *widget)
{
    const Colors colors = ControlPainter::colors(combo->palette);
    const bool enabled = isEnabled(combo);
    const QRect arrow = style->subControlRect(QStyle::CC_ComboBox, combo, QStyle::SC_ComboBoxArrow, widget);
    const QColor ink = enabled ? faded(combo->palette.color(QPalette::ButtonText), 0.75)
                               : combo->palette.color(QPalette::Disabled, QPalette::ButtonText);
    // An editable combo is drawn as a field with one chevron and no bezel.
    if (combo->editable) {
        // A field with a chevron that opens what can be picked (a date
        // field's calendar).
        if (combo->frame)
            ControlPainter::field(
                painter, combo->rect, colors, enabled, combo->state & QStyle::State_HasFocus);
        // The arrow's wash appears only while the pointer is over the arrow part, stronger while
        // it is pressed.
        if ((combo->activeSubControls & QStyle::SC_ComboBoxArrow) && enabled)
            wash(painter, QRectF(arrow).adjusted(2, 3, -3, -3), 4,
                faded(colors.text, (combo->state & QStyle::State_Sunken) ? 0.14 : 0.07));
        ControlPainter::chevron(painter, arrow, Qt::DownArrow, 8, ink);
        return;
    }
    // A button that opens a menu over itself: the desktop's pop-up button,
    // with a pair of chevrons.
    const Touch touch = (combo->state & QStyle::State_On) && enabled ? Touch::Pressed : touchOf(combo);
    if (combo->frame)
        ControlPainter::bezel(
            painter, combo->rect, ControlPainter::buttonRadius, colors, touch, enabled, keyboardFocus(combo));
    // The pair are 7-pixel chevrons moved 3.5 pixels up and down from the arrow's centre, their
    // room trimmed 3 pixels from the right.
    const QRectF pair = QRectF(arrow).adjusted(0, 0, -3, 0);
    ControlPainter::chevron(painter, pair.translated(0, -3.5), Qt::UpArrow, 7, ink);
    ControlPainter::chevron(painter, pair.translated(0, 3.5), Qt::DownArrow, 7, ink);
}

void spinBox(const QStyle *style, const QStyleOptionSpinBox *spin, QPainter *painter, const QWidget *widget)
{
    const Colors colors = ControlPainter::colors(spin->palette);
    const bool enabled = isEnabled(spin);
    if (spin->frame)
        ControlPainter::field(painter, spin->rect, colors, enabled, spin->state & QStyle::State_HasFocus);
    // With NoButtons only the field is drawn.
    if (spin->buttonSymbols == QAbstractSpinBox::NoButtons)
        return;
    const QRect up = style->subControlRect(QStyle::CC_SpinBox, spin, QStyle::SC_SpinBoxUp, widget);
    const QRect down = style->subControlRect(QStyle::CC_SpinBox, spin, QStyle::SC_SpinBoxDown, widget);
    painter->save();
    painter->setPen(colors.edge);
    // A divider runs down the steppers' leading edge, from 4 below the up part's top to 3 above
    // the down part's bottom.
    painter->drawLine(QPointF(up.left() + 0.5, up.top() + 4), QPointF(up.left() + 0.5, down.bottom() - 3));
    painter->restore();
    const QColor ink = faded(spin->palette.color(QPalette::ButtonText), 0.75);
    const QColor off = spin->palette.color(QPalette::Disabled, QPalette::ButtonText);
    const struct
    {
        QRect rect;
        QStyle::SubControl part;
        QAbstractSpinBox::StepEnabledFlag step;
        int arrow;
    } steppers[] = { { up, QStyle::SC_SpinBoxUp, QAbstractSpinBox::StepUpEnabled, Qt::UpArrow },
        { down, QStyle::SC_SpinBoxDown, QAbstractSpinBox::StepDownEnabled, Qt::DownArrow } };
    for (const auto &stepper : steppers) {
        // A stepper that cannot step, at a limit or while disabled, gets the disabled colour and
        // never a wash.
        const bool can = enabled && (spin->stepEnabled & stepper.step);
        if (can && (spin->activeSubControls & stepper.part))
            wash(painter, QRectF(stepper.rect).adjusted(2, 1, -2, -1), 3,
                faded(colors.text, (spin->state & QStyle::State_Sunken) ? 0.14 : 0.07));
        ControlPainter::chevron(painter, stepper.rect, stepper.arrow, 7, can ? ink : off);
    }
}

void scrollBar(const QStyle *style, const QStyleOptionSlider *bar, QPainter *painter, const QWidget *widget)
{
    // With nothing to scroll, no track and no handle are drawn.
    if (bar->maximum <= bar->minimum)
        return;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const bool hover = (bar->state & QStyle::State_MouseOver) && isEnabled(bar);
    const bool dragging
        = (bar->state & QStyle::State_Sunken) && (bar->activeSubControls & QStyle::SC_ScrollBarSlider);
    const QColor ink = bar->palette.color(QPalette::WindowText);
    // The track shows only while the pointer is on the bar, so a resting
    // bar is just its handle, thin, on whatever lies under it.
    if (hover || dragging)
        painter->fillRect(bar->rect, faded(ink, 0.05));
    // The handle grows from 6 to 8 thick under the pointer or while dragged, centred a pixel past
    // the bar's centre: on a bar 12 high at rest it spans 3 to 9, and 2 to 10 when hovered.
    const qreal thickness = hover || dragging ? 8 : 6;
    QRectF handle = style->subControlRect(QStyle::CC_ScrollBar, bar, QStyle::SC_ScrollBarSlider, widget);
    if (horizontal) {
        handle.adjust(2, 0, -2, 0);
        handle.setTop(bar->rect.center().y() + 1 - thickness / 2);
        handle.setHeight(thickness);
    } else {
        handle.adjust(0, 2, 0, -2);
        handle.setLeft(bar->rect.center().x() + 1 - thickness / 2);
        handle.setWidth(thickness);
    }
    // The handle deepens from 28% at rest to 42% hovered and 55% dragged, with fully rounded ends.
    wash(painter, handle, thickness / 2, faded(ink, dragging ? 0.55 : hover ? 0.42 : 0.28));
}

void progressGroove(const QStyleOption *option, QPainter *painter)
{
    const QRectF r(option->rect);
    // A radius of half the short side gives the groove fully rounded ends.
    const qreal radius = std::min(r.width(), r.height()) / 2;
    wash(painter, r, radius, faded(option->palette.color(QPalette::WindowText), 0.12));
}

void progressContents(const QStyleOptionProgressBar *bar, QPainter *painter)
{
    const QColor accent = bar->palette.color(QPalette::Highlight);
    // The range is taken as qint64 so that maximum - minimum cannot overflow an int at extreme
    // bounds.
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    // A bar without a range is busy without a measure: a faint fill.
    const qreal share = range > 0 ? qreal(bar->progress - bar->minimum) / range : 1.0;
    QRectF r(bar->rect);
    // Clamping keeps progress outside the range from drawing past either end.
    r.setWidth(r.width() * std::clamp(share, 0.0, 1.0));
    if (r.width() <= 0)
        return;
    // The radius comes from the whole bar, not the fill, so the fill's ends match the groove's.
    const qreal radius = std::min(bar->rect.width(), bar->rect.height()) / 2.0;
    wash(painter, r, radius, range > 0 ? accent : faded(accent, 0.4));
}

} // namespace ControlParts
