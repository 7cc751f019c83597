/*
 * Answers each drawing, measuring and hint request of the app's widgets. Each override picks out
 * the elements the app draws or sizes itself and hands them to ControlParts, ControlPrimitives or
 * ControlMetrics, and passes every other request to the Fusion style it wraps. drawControl asks
 * subControlRect for the combo box's edit field, so the label it shortens fits the same rect the
 * box lays out. Polishing the application installs two application-wide event filters, the tool
 * tip wrapper and the Return handler, once. Unpolishing removes and deletes them. Widget polishing
 * goes to WidgetPolish after Fusion's own.
 */
#include "appstyle.h"

#include "controlmetrics.h"
#include "controlpainter.h"
#include "controlparts.h"
#include "controlprimitives.h"
#include "icons.h"
#include "keyboardfocus.h"
#include "style.h"
#include "tooltips.h"
#include "widgetpolish.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

using ControlMetrics::fieldInset;
using ControlParts::faded;
using ControlParts::isComboPopup;
using ControlParts::isEnabled;
using ControlParts::isTextEditor;

// QProxyStyle takes ownership of the Fusion style it is given, so that style is deleted with this
// one.
AppStyle::AppStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    , m_widgets(new WidgetPolish(this))
{ }

void AppStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    // ControlPrimitives::draw reports whether it drew the element; only when it did not does
    // Fusion draw it.
    if (!ControlPrimitives::draw(element, option, painter, widget))
        QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void AppStyle::drawControl(
    ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    case CE_ComboBoxLabel:
        // A choice wider than its box (a person's whole name) ends in "…"
        // instead of being cut through a letter.
        if (const auto *box = qstyleoption_cast<const QStyleOptionComboBox *>(option);
            box && !box->editable) {
            // The label is drawn from a copy, so the caller's option keeps the whole text.
            QStyleOptionComboBox shown = *box;
            // The label's room is the edit field's width from subControlRect less 2 pixels, and
            // less the icon and a 4-pixel gap when the box shows one. A 120-pixel field with a
            // 16-pixel icon leaves 120 - 2 - 16 - 4 = 98 pixels, and a longer choice is cut to fit
            // with "…" at its end.
            int room = subControlRect(CC_ComboBox, box, SC_ComboBoxEditField, widget).width() - 2;
            if (!box->currentIcon.isNull())
                room -= box->iconSize.width() + 4;
            shown.currentText = box->fontMetrics.elidedText(box->currentText, Qt::ElideRight, room);
            QProxyStyle::drawControl(element, &shown, painter, widget);
            return;
        }
        // An editable box, or an option that is not a combo box's, reaches Fusion unchanged.
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    case CE_PushButtonBevel:
        // When the cast fails the case still returns, so nothing is drawn rather than Fusion's
        // bevel; the label and menu item cases below behave the same way.
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option))
            ControlParts::buttonBevel(this, button, painter, widget);
        return;
    case CE_PushButtonLabel:
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option))
            ControlParts::buttonLabel(this, button, painter, widget);
        return;
    case CE_MenuItem:
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option))
            ControlParts::menuItem(this, item, painter, widget);
        return;
    case CE_MenuEmptyArea:
        painter->fillRect(option->rect, ControlPainter::colors(option->palette).popup);
        return;
    case CE_MenuBarEmptyArea:
        painter->fillRect(option->rect, option->palette.color(QPalette::Window));
        return;
    case CE_MenuBarItem:
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            // The bar's window colour goes down first, so a selected item's wash sits on it. The
            // wash is inset 1 pixel at the sides and 3 at top and bottom, with a radius of 4, in
            // the text colour at 10% opacity. A disabled item never shows it.
            painter->fillRect(option->rect, option->palette.color(QPalette::Window));
            if ((option->state & State_Selected) && isEnabled(option))
                ControlPainter::wash(painter, QRectF(option->rect).adjusted(1, 3, -1, -3), 4,
                    faded(option->palette.color(QPalette::WindowText), 0.1));
            // mnemonicFlags decides whether the "&" letter is underlined or hidden.
            drawItemText(painter, option->rect,
                Qt::AlignCenter | ControlParts::mnemonicFlags(this, option, widget), item->palette,
                isEnabled(option), item->text, QPalette::WindowText);
        }
        return;
    case CE_ProgressBarGroove:
        ControlParts::progressGroove(option, painter);
        return;
    case CE_ProgressBarContents:
        if (const auto *bar = qstyleoption_cast<const QStyleOptionProgressBar *>(option))
            ControlParts::progressContents(bar, painter);
        return;
    default:
        QProxyStyle::drawControl(element, option, painter, widget);
    }
}

void AppStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    switch (control) {
    case CC_ComboBox:
        // As in drawControl, an option of the wrong type draws nothing and does not fall back to
        // Fusion.
        if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option))
            ControlParts::comboBox(this, combo, painter, widget);
        return;
    case CC_SpinBox:
        if (const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option))
            ControlParts::spinBox(this, spin, painter, widget);
        return;
    case CC_ScrollBar:
        if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option))
            ControlParts::scrollBar(this, bar, painter, widget);
        return;
    case CC_ToolButton:
        if (const auto *tool = qstyleoption_cast<const QStyleOptionToolButton *>(option))
            ControlParts::toolButton(this, tool, painter, widget);
        return;
    default:
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
}

QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
    SubControl subControl, const QWidget *widget) const
{
    QRect part;
    // Scroll bars are matched on the control as well as the option type; combo and spin boxes are
    // matched on the option type alone.
    if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        bar && control == CC_ScrollBar)
        part = ControlMetrics::scrollBarPart(bar, subControl);
    else if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option))
        part = ControlMetrics::comboBoxPart(combo, subControl);
    else if (const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option))
        part = ControlMetrics::spinBoxPart(spin, subControl);
    else
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    // An empty rect for a combo box's sub-control means ControlMetrics has no place for it, so
    // Fusion's is used. An empty scroll bar or spin box part is returned empty.
    if (part.isEmpty() && control == CC_ComboBox)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    // visualRect mirrors the part within the control's rect when the direction is right-to-left,
    // and leaves it as it is otherwise.
    return visualRect(option->direction, option->rect, part);
}

QRect AppStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    switch (element) {
    case SE_LineEditContents:
        // A framed field insets its text by fieldInset at the sides and 2 at top and bottom; a
        // frameless one uses its whole rect.
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
            frame && frame->lineWidth > 0)
            return option->rect.adjusted(fieldInset, 2, -fieldInset, -2);
        return option->rect;
    case SE_PushButtonContents:
        return option->rect.adjusted(4, 2, -4, -2);
    default:
        return QProxyStyle::subElementRect(element, option, widget);
    }
}

QSize AppStyle::sizeFromContents(
    ContentsType type, const QStyleOption *option, const QSize &contents, const QWidget *widget) const
{
    switch (type) {
    case CT_PushButton:
        return ControlMetrics::buttonSize(option, contents, widget);
    case CT_LineEdit:
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
            frame && frame->lineWidth > 0)
            return contents + QSize(2 * fieldInset, 8);
        return contents;
    case CT_ComboBox:
        return ControlMetrics::comboBoxSize(
            qstyleoption_cast<const QStyleOptionComboBox *>(option), contents, widget);
    case CT_SpinBox:
        return ControlMetrics::spinBoxSize(contents);
    case CT_ToolButton: {
        // Link and Plain tool buttons gain 4 pixels of height and no width; other looks fall
        // through to Fusion's size.
        const Style::ButtonLook look = Style::look(widget);
        if (look == Style::ButtonLook::Link || look == Style::ButtonLook::Plain)
            return contents + QSize(0, 4);
        break;
    }
    case CT_MenuItem:
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option))
            return ControlMetrics::menuItemSize(item, contents);
        break;
    default:
        break;
    }
    return QProxyStyle::sizeFromContents(type, option, contents, widget);
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return 16;
    case PM_ScrollBarExtent:
        return ControlMetrics::scrollBarExtent;
    case PM_ScrollBarSliderMin:
        return ControlMetrics::scrollHandleMin;
    case PM_MenuPanelWidth:
        return 1;
    case PM_MenuHMargin:
        return 0;
    case PM_MenuVMargin:
        return 4;
    case PM_MenuButtonIndicator:
        return 16;
    // A zero shift keeps a pressed button's label where it rests.
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
    case PM_ButtonDefaultIndicator:
        return 0;
    case PM_DefaultFrameWidth:
        // Text editors take ControlMetrics::editorFrame and combo pop-ups take 1; any other widget
        // gets Fusion's frame width.
        if (isTextEditor(widget))
            return ControlMetrics::editorFrame;
        if (isComboPopup(widget))
            return 1;
        break;
    case PM_ComboBoxFrameWidth:
    case PM_SpinBoxFrameWidth:
        return 1;
    case PM_ToolTipLabelFrameWidth:
        return 5;
    case PM_MessageBoxIconSize:
        return 48;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int AppStyle::styleHint(
    StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const
{
    switch (hint) {
    // Scroll bars are never transient, so they always take their room. Dialog buttons carry no
    // icons, and message box buttons are not centred.
    case SH_ScrollBar_Transient:
    case SH_DialogButtonBox_ButtonsHaveIcons:
    case SH_MessageBox_CenterButtons:
        return 0;
    case SH_ToolTipLabel_Opacity:
        // 255 draws tool tips fully opaque.
        return 255;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    // Icons are drawn in the option's text colour, or the application's when the caller passes no
    // option.
    const QColor ink = (option ? option->palette : QApplication::palette()).color(QPalette::WindowText);
    switch (icon) {
    case SP_MessageBoxInformation:
    case SP_MessageBoxWarning:
    case SP_MessageBoxCritical:
    case SP_MessageBoxQuestion:
        // An alert speaks for the app, under its symbol, whatever it says.
        return Style::appSymbol();
    case SP_ArrowLeft:
    case SP_ArrowBack:
        return Icons::icon(QStringLiteral("chevron.left"), ink);
    case SP_ArrowRight:
    case SP_ArrowForward:
        return Icons::icon(QStringLiteral("chevron.right"), ink);
    case SP_LineEditClearButton:
        // The clear button's mark is the text colour at 45% opacity.
        return Icons::icon(QStringLiteral("xmark.circle.fill"), faded(ink, 0.45));
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}

void AppStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // WidgetPolish runs after Fusion, so what it sets is applied on top of what Fusion sets.
    m_widgets->polish(widget);
}

void AppStyle::polish(QApplication *application)
{
    QProxyStyle::polish(application);
    // The null checks keep a repeated application polish from installing a second filter.
    if (!m_tipWrapper) {
        m_tipWrapper = ToolTips::wrapper(this);
        application->installEventFilter(m_tipWrapper);
    }
    if (!m_returnPresses) {
        m_returnPresses = KeyboardFocus::applicationKeys(this);
        application->installEventFilter(m_returnPresses);
    }
}

void AppStyle::unpolish(QApplication *application)
{
    // Each filter is removed before it is deleted, and its pointer is reset so a later polish
    // installs a fresh one.
    if (m_tipWrapper) {
        application->removeEventFilter(m_tipWrapper);
        delete m_tipWrapper;
        m_tipWrapper = nullptr;
    }
    if (m_returnPresses) {
        application->removeEventFilter(m_returnPresses);
        delete m_returnPresses;
        m_returnPresses = nullptr;
    }
    QProxyStyle::unpolish(application);
}

void AppStyle::unpolish(QWidget *widget)
{
    // WidgetPolish is undone before Fusion's unpolish, the reverse of the order in polish.
    m_widgets->unpolish(widget);
    QProxyStyle::unpolish(widget);
}
