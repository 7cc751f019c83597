#include "accessibility.h"

#include "choiceaccessible.h"
#include "pagedview.h"
#include "pagedviewaccessible.h"
#include "segmentedcontrol.h"
#include "segmentedcontrolaccessible.h"
#include "toggleswitch.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

namespace {

constexpr const char *kindProperty = "quorvelAccessibleKind";
constexpr const char *groupProperty = "quorvelAccessibleGroup";

// A widget holding choices: a group, whose value is the chosen one.
class GroupAccessible : public QAccessibleWidget
{
public:
    explicit GroupAccessible(QWidget *container)
        : QAccessibleWidget(container, QAccessible::Grouping)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Value)
            return QAccessibleWidget::text(t);
        for (const QAbstractButton *choice : widget()->findChildren<QAbstractButton *>()) {
            if (choice->isChecked() && choice->property(kindProperty).isValid())
                return choice->accessibleName().isEmpty() ? choice->text() : choice->accessibleName();
        }
        return {};
    }
};

// A drop-down list named by its label, as every other control is: Qt's own
// names one by its current choice on this desktop ("Dan Whitaker (411
// messages)" for "Which one is you?"), and tells the choice as the value.
class ComboAccessible : public QAccessibleWidget
{
public:
    explicit ComboAccessible(QComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    { }

    QString text(QAccessible::Text t) const override
    {
        const QString current
            = box()->isEditable() && box()->lineEdit() ? box()->lineEdit()->text() : box()->currentText();
        if (t == QAccessible::Value)
            return current;
        const QString own = QAccessibleWidget::text(t);
        return t == QAccessible::Name && own.isEmpty() ? current : own;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        state.editable = box()->isEditable();
        return state;
    }

    int childCount() const override { return box()->isEditable() && box()->lineEdit() ? 2 : 1; }

    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == box()->view())
            return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }

    QStringList actionNames() const override
    {
        return { QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction() };
    }

    void doAction(const QString &actionName) override
    {
        if (actionName != QAccessibleActionInterface::showMenuAction()
            && actionName != QAccessibleActionInterface::pressAction())
            return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
};

// The application as a listener walks it: its windows, and the pop-up
// menus and popovers open over them, which Qt's own leaves out, so that
// a screen reader met only their items, from nowhere.
class ApplicationAccessible : public QAccessibleApplication
{
public:
    int childCount() const override { return int(windows().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> all = windows();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all[index]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(windows().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

private:
    // Qt's own children first, in its order, then each popup showing.
    QList<QWidget *> windows() const
    {
        QList<QWidget *> all;
        for (int i = 0; i < QAccessibleApplication::childCount(); ++i) {
            QAccessibleInterface *window = QAccessibleApplication::child(i);
            if (auto *widget = window ? qobject_cast<QWidget *>(window->object()) : nullptr)
                all.append(widget);
        }
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->windowType() == Qt::Popup && widget->isVisible() && !all.contains(widget))
                all.append(widget);
        }
        return all;
    }
};

// A pop-up menu or popover opened without a title of its own is titled by
// the button that opens it ("Save", "Title ideas"), so a listener hears
// where it is before its items. Qt's interface of a menu, which alone
// reads its items, is private and names the menu by its window title; an
// interface of the factory's own would lose the items, so the title is
// set as the pop-up shows, before Qt tells a listener it did.
class PopupTitles : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *popup = static_cast<QWidget *>(watched);
        if (popup->windowType() != Qt::Popup || !popup->windowTitle().isEmpty()
            || !popup->accessibleName().isEmpty())
            return false;
        QString title;
        if (auto *menu = qobject_cast<QMenu *>(popup); menu && !menu->title().isEmpty())
            title = menu->title();
        else if (auto *opener = qobject_cast<QAbstractButton *>(popup->parentWidget()))
            title = opener->accessibleName().isEmpty() ? opener->text() : opener->accessibleName();
        title.remove(QLatin1Char('&'));
        if (title.endsWith(QChar(0x2026)))
            title.chop(1);
        if (!title.isEmpty())
            popup->setWindowTitle(title);
        return false;
    }
};

QAccessibleInterface *kitInterface(const QString &, QObject *object)
{
    if (object == qApp && qobject_cast<QApplication *>(object))
        return new ApplicationAccessible;
    if (auto *control = qobject_cast<SegmentedControl *>(object))
        return new SegmentedControlAccessible(control);
    if (auto *box = qobject_cast<QComboBox *>(object))
        return new ComboAccessible(box);
    if (auto *pages = dynamic_cast<PagedView *>(object); pages && object->isWidgetType())
        return new PagedViewAccessible(static_cast<QWidget *>(object), pages);
    if (object->isWidgetType() && object->property(groupProperty).toBool())
        return new GroupAccessible(static_cast<QWidget *>(object));
    auto *button = qobject_cast<QAbstractButton *>(object);
    const QVariant kind = object->property(kindProperty);
    if (button && kind.isValid())
        return new ChoiceAccessible(button, Accessibility::Kind(kind.toInt()));
    return nullptr;
}

} // namespace

namespace Accessibility {

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(kitInterface);
    qApp->installEventFilter(new PopupTitles(qApp));
}

void setKind(QAbstractButton *button, Kind kind)
{
    button->setProperty(kindProperty, int(kind));
    // A listener may have met the button already, as a plain one: that
    // interface goes, and the next asked for is the kind's.
    QAccessibleInterface *met = QAccessible::queryAccessibleInterface(button);
    if (met && !dynamic_cast<ChoiceAccessible *>(met))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(met));
}

void setGroup(QWidget *container)
{
    container->setProperty(groupProperty, true);
    QAccessibleInterface *met = QAccessible::queryAccessibleInterface(container);
    if (met && !dynamic_cast<GroupAccessible *>(met))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(met));
}

bool isChoice(const QAbstractButton *button)
{
    return qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button)
        || qobject_cast<const ToggleSwitch *>(button) || button->property(kindProperty).isValid();
}

void nameFieldButton(QLineEdit *field, const QAction *action, const QString &name)
{
    // The field draws each of its actions as a small button of its own,
    // named here rather than through the action's words, which the button
    // would take as text it has no room for.
    for (QToolButton *button : field->findChildren<QToolButton *>()) {
        if (button->defaultAction() == action)
            button->setAccessibleName(name);
    }
}

void nameClearButton(QLineEdit *field)
{
    // Qt's name for the clear button's action, the same since Qt 5.2.
    if (auto *clear = field->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction")))
        nameFieldButton(field, clear, QStringLiteral("Clear"));
}

} // namespace Accessibility
