#include "keyboardfocus.h"

#include "accessibility.h"
#include "sidescroll.h"
#include "windowtoolbar.h"

#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

namespace KeyboardFocus {

namespace {

void bringIntoView(QWidget *widget, Qt::FocusReason reason)
{
    // A click was on what shows; a window coming back keeps its view.
    if (reason == Qt::MouseFocusReason || reason == Qt::ActiveWindowFocusReason
        || reason == Qt::PopupFocusReason || widget->isWindow())
        return;
    // Each scrolled view around it, the innermost first (a strip in a
    // column), with room for the halo around it; again once the layouts
    // the focus set off (a sheet fitting itself) have settled.
    auto ensure = [widget = QPointer<QWidget>(widget)] {
        for (QWidget *up = widget ? widget->parentWidget() : nullptr; up && !up->isWindow();
             up = up->parentWidget()) {
            auto *scroll = qobject_cast<QScrollArea *>(up);
            if (!scroll || !scroll->widget() || !scroll->widget()->isAncestorOf(widget)
                || !widget->hasFocus())
                continue;
            // The whole control, not only a field's text cursor, which is
            // what the scroll area's own ensureWidgetVisible() would show;
            // in a row whose edges fade, clear of the fade, where its focus
            // would show faint.
            const QPoint centre = widget->mapTo(scroll->widget(), widget->rect().center());
            const int aside = qobject_cast<SideScroll *>(scroll) ? SideScroll::fadeReach + 8 : 8;
            scroll->ensureVisible(centre.x(), centre.y(), widget->width() / 2 + aside, widget->height() / 2 + 8);
        }
    };
    ensure();
    QTimer::singleShot(0, widget, ensure);
}

// The application's rules of the keys, for every window. Outside a dialog
// a push button answers Space alone; Return should press the button the
// keys are on too, as the desktop's own buttons do (sheets decide Return
// for themselves). And a control the keys reach is brought into sight.
class KeyRules : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            bringIntoView(static_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event)->reason());
            return false;
        }
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        // Push buttons, tool buttons and the kit's self-drawn actions (a
        // row that opens a sheet); a choice (a box, a radio button, a
        // switch, a card, a swatch) answers Space alone, and Return goes on
        // to what the screen does with it.
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->hasFocus() || Accessibility::isChoice(button)
            || qobject_cast<QDialog *>(button->window()))
            return false;
        if (auto *push = qobject_cast<QPushButton *>(button);
            push && (push->autoDefault() || push->isDefault()))
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Before a screen's own Return for the window: the key is the
            // focused button's.
            if (isReturn(event)) {
                event->accept();
                return true;
            }
            return false;
        }
        return pressedByReturn(button, event);
    }
};

// What Return does within one widget, as its screen said.
class ReturnAction : public QObject
{
public:
    ReturnAction(QWidget *widget, std::function<bool()> action)
        : QObject(widget)
        , m_action(std::move(action))
    { }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !isReturn(event) || !m_action())
            return false;
        event->accept();
        return true;
    }

private:
    std::function<bool()> m_action;
};

} // namespace

QObject *applicationKeys(QObject *parent)
{
    return new KeyRules(parent);
}

bool isReturn(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && !(key->modifiers() & ~Qt::KeypadModifier);
}

void onReturn(QWidget *widget, std::function<bool()> action, ReturnReach reach)
{
    if (reach == ReturnReach::Window) {
        for (const int key : { Qt::Key_Return, Qt::Key_Enter }) {
            auto *shortcut = new QShortcut(QKeySequence(key), widget);
            shortcut->setContext(Qt::WindowShortcut);
            QObject::connect(shortcut, &QShortcut::activated, widget, action);
        }
        return;
    }
    widget->installEventFilter(new ReturnAction(widget, std::move(action)));
}

bool pressedByReturn(QAbstractButton *button, QEvent *event)
{
    if (!button || event->type() != QEvent::KeyPress || !isReturn(event))
        return false;
    if (!button->isEnabled())
        return true;
    // A button that only opens its menu opens it under itself, as a
    // click does.
    auto *tool = qobject_cast<QToolButton *>(button);
    if (tool && tool->menu() && tool->popupMode() == QToolButton::InstantPopup)
        tool->menu()->popup(tool->mapToGlobal(QPoint(0, tool->height())));
    else
        button->click();
    return true;
}

QWidget *firstControl(QWidget *root)
{
    if (!root)
        return nullptr;
    // The chain runs through the whole window; root's part of it starts
    // after root and may be interleaved with widgets made elsewhere.
    for (QWidget *widget = root->nextInFocusChain(); widget && widget != root;
         widget = widget->nextInFocusChain()) {
        if (!root->isAncestorOf(widget))
            continue;
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(root->window())
            && widget->isEnabled() && !widget->focusProxy())
            return widget;
    }
    return nullptr;
}

namespace {

void visit(QWidget *widget, QList<QWidget *> &order);

void collect(QLayout *layout, QList<QWidget *> &order)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget())
            visit(widget, order);
        else if (QLayout *inner = item->layout())
            collect(inner, order);
    }
}

void visit(QWidget *widget, QList<QWidget *> &order)
{
    if (widget->isWindow())
        return;
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
        order.append(widget);
    if (auto *scroll = qobject_cast<QScrollArea *>(widget)) {
        if (scroll->widget())
            visit(scroll->widget(), order);
        return;
    }
    if (widget->layout()) {
        collect(widget->layout(), order);
        return;
    }
    for (QObject *child : widget->children()) {
        if (child->isWidgetType())
            visit(static_cast<QWidget *>(child), order);
    }
}

} // namespace

QList<QWidget *> readingOrder(QWidget *root)
{
    QList<QWidget *> order;
    if (!root)
        return order;
    if (root->layout())
        collect(root->layout(), order);
    else if (auto *scroll = qobject_cast<QScrollArea *>(root); scroll && scroll->widget())
        visit(scroll->widget(), order);
    return order;
}

QWidget *orderAsRead(QWidget *root, QWidget *after)
{
    QWidget *previous = after;
    for (QWidget *widget : readingOrder(root)) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    return previous;
}

void enter(QWidget *root)
{
    if (!root)
        return;
    QWidget *first = firstControl(root);
    (first ? first : root)->setFocus(Qt::OtherFocusReason);
}

bool holds(const QWidget *area)
{
    return area && area->isVisible()
        && (isWithin(area) || isWithin(WindowToolbar::of(area)) || isAdrift(area));
}

void handOver(bool held, QWidget *screen, QWidget *fallback)
{
    if (!held || !screen || !screen->isVisible())
        return;
    enter(firstControl(screen) || !fallback ? screen : fallback);
}

void settle(QWidget *screen, QWidget *fallback)
{
    QWidget *focus = screen ? screen->window()->focusWidget() : nullptr;
    if (!focus || !screen->isVisible() || focus->isWindow()
        || !(focus == screen || focus->isAncestorOf(screen)))
        return;
    if (firstControl(screen))
        enter(screen);
    else if (fallback && firstControl(fallback))
        enter(fallback);
}

void passOn(QWidget *from, QWidget *to)
{
    if (!from || !to || !(from->hasFocus() || to->hasFocus()))
        return;
    if (to->isVisible() && to->isEnabled() && to->focusPolicy() != Qt::NoFocus)
        to->setFocus(Qt::OtherFocusReason);
}

bool isWithin(const QWidget *root)
{
    // The window's own focus, also while a sheet over it has the keys.
    const QWidget *focus = root ? root->window()->focusWidget() : nullptr;
    return root && focus && (focus == root || root->isAncestorOf(focus));
}

bool isAdrift(const QWidget *root)
{
    const QWidget *focus = root ? root->window()->focusWidget() : nullptr;
    return !focus || !focus->isVisible();
}

} // namespace KeyboardFocus
