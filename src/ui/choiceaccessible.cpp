/*
 * Exposes a button, or a Card built on one, to assistive technology as a radio button or a plain
 * button, following the kind it was built with. A Card that takes no focus is reported instead as
 * a grouping whose parts stay reachable. A focusable Card shows its parts only while some visible
 * descendant can take focus, and otherwise reads as one control. Role, state, child lookups and
 * the press action all ask isPanel and showsChildren, so they stay in agreement. When no
 * accessible name is set, the name is built from the card's visible labels.
 */
#include "choiceaccessible.h"

#include "card.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTextDocumentFragment>
#include <algorithm>

// The role given to the base is only a starting value: role() below is asked on every query, so a
// Card that later becomes a panel reports Grouping.
ChoiceAccessible::ChoiceAccessible(QAbstractButton *button, Accessibility::Kind kind)
    : QAccessibleWidget(
        button, kind == Accessibility::Kind::Choice ? QAccessible::RadioButton : QAccessible::Button)
    , m_kind(kind)
{ }

QAbstractButton *ChoiceAccessible::button() const
{
    // The constructor only accepts a QAbstractButton, so this cast holds for the widget this
    // interface was made for.
    return static_cast<QAbstractButton *>(widget());
}

bool ChoiceAccessible::isPanel() const
{
    // A Card with Qt::NoFocus cannot be tabbed to as a whole, so it is presented as a container of
    // its parts.
    return qobject_cast<Card *>(widget()) && widget()->focusPolicy() == Qt::NoFocus;
}

bool ChoiceAccessible::showsChildren() const
{
    if (isPanel())
        return true;
    if (!qobject_cast<Card *>(widget()))
        return false;
    // findChildren searches at every depth, so a focusable control nested anywhere counts;
    // isVisibleTo(widget()) judges visibility relative to the card, not the screen.
    const QList<QWidget *> inside = widget()->findChildren<QWidget *>();
    return std::any_of(inside.cbegin(), inside.cend(), [this](const QWidget *child) {
        return child->focusPolicy() != Qt::NoFocus && child->isVisibleTo(widget());
    });
}

bool ChoiceAccessible::isChosen() const
{
    // For a Card, the chosen state comes from its own selection and not from the button's checked
    // flag.
    if (const auto *card = qobject_cast<Card *>(widget()))
        return card->isSelected();
    return button()->isChecked();
}

QAccessible::Role ChoiceAccessible::role() const
{
    if (isPanel())
        return QAccessible::Grouping;
    return m_kind == Accessibility::Kind::Choice ? QAccessible::RadioButton : QAccessible::Button;
}

QAccessible::State ChoiceAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // A grouping is neither checkable nor selectable, so its state stays the base widget's.
    if (isPanel())
        return state;
    // Choice kinds report checked, as a radio button does; other kinds report selected, which
    // suits the Button role.
    if (m_kind == Accessibility::Kind::Choice) {
        state.checkable = true;
        state.checked = isChosen();
    } else {
        state.selectable = true;
        state.selected = isChosen();
    }
    state.pressed = button()->isDown();
    // A card that is not available reads as disabled even while its widget is still enabled.
    if (const auto *card = qobject_cast<Card *>(widget()); card && !card->isAvailable())
        state.disabled = true;
    return state;
}

QString ChoiceAccessible::text(QAccessible::Text t) const
{
    // Only the Name is built here, and only when no accessible name was set; every other text
    // comes from the base.
    if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
        return QAccessibleWidget::text(t);
    // Title, then detail: the card's words in the order they are drawn.
    QStringList words;
    for (const QLabel *label : widget()->findChildren<QLabel *>()) {
        // A label tied to a field names the field, not the card.
        if (!label->isVisibleTo(widget()) || label->text().isEmpty() || label->buddy())
            continue;
        // This follows QLabel's own AutoText test, so markup is stripped before it would be read
        // aloud.
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        const QString plain
            = rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
        words.append(plain.simplified());
    }
    // A card without usable labels falls back to the button's own text.
    if (words.isEmpty())
        return button()->text();
    // A pause between the parts; a part that ends its sentence has one.
    QString name = words.takeFirst();
    for (const QString &word : std::as_const(words)) {
        const QChar last = name.back();
        // "Plan" then "Monthly" gives "Plan, Monthly"; "Plan:" then "Monthly" gives "Plan:
        // Monthly".
        name += (last == u'.' || last == u'!' || last == u'?' || last == u':') ? QStringLiteral(" ")
                                                                               : QStringLiteral(", ");
        name += word;
    }
    return name;
}

int ChoiceAccessible::childCount() const
{
    // While the parts are hidden, every child lookup answers none, so a screen reader meets the
    // card as a single control.
    return showsChildren() ? QAccessibleWidget::childCount() : 0;
}

QAccessibleInterface *ChoiceAccessible::child(int index) const
{
    return showsChildren() ? QAccessibleWidget::child(index) : nullptr;
}

int ChoiceAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return showsChildren() ? QAccessibleWidget::indexOfChild(child) : -1;
}

QAccessibleInterface *ChoiceAccessible::childAt(int x, int y) const
{
    return showsChildren() ? QAccessibleWidget::childAt(x, y) : nullptr;
}

QStringList ChoiceAccessible::actionNames() const
{
    if (isPanel() || !widget()->isEnabled())
        return QAccessibleWidget::actionNames();
    // The press action is listed first, ahead of the base widget's actions.
    return QStringList { pressAction() } + QAccessibleWidget::actionNames();
}

void ChoiceAccessible::doAction(const QString &actionName)
{
    // The same tests as actionNames, so a press that is not listed is passed to the base rather
    // than clicked.
    if (actionName == pressAction() && !isPanel() && widget()->isEnabled())
        button()->click();
    else
        QAccessibleWidget::doAction(actionName);
}
