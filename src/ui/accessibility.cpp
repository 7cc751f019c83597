#include "accessibility.h"

#include "card.h"
#include "choiceaccessible.h"
#include "segmentedcontrol.h"
#include "segmentedcontrolaccessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr const char *kindProperty = "quorvelAccessibleKind";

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
        const QString current = box()->isEditable() && box()->lineEdit() ? box()->lineEdit()->text()
                                                                        : box()->currentText();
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

QAccessibleInterface *kitInterface(const QString &, QObject *object)
{
    if (auto *control = qobject_cast<SegmentedControl *>(object))
        return new SegmentedControlAccessible(control);
    if (auto *box = qobject_cast<QComboBox *>(object))
        return new ComboAccessible(box);
    if (auto *card = qobject_cast<Card *>(object))
        return new ChoiceAccessible(card, Accessibility::Kind::Choice);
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

bool hasKind(const QAbstractButton *button)
{
    return button->property(kindProperty).isValid();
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
