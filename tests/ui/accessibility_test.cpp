// How the kit's self-drawn controls read to a screen reader: each says
// what it is, what it is called and which one is chosen, and acts when the
// screen reader presses it.
#include "accessibletree.h"
#include "ui/accessibility.h"
#include "ui/card.h"
#include "ui/colorwell.h"
#include "ui/formsection.h"
#include "ui/segmentedcontrol.h"
#include "uitestsupport.h"

#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using TestSupport::spoken;

namespace {

// A card as the wizard's steps build one: a title over a detail.
Card *titledCard(QWidget *parent, const QString &title, const QString &detail)
{
    // Each label goes into the card's content layout, and the card's name joins their texts in
    // order. With "Paperback" over "Soft cover, $39" the name is "Paperback, Soft cover, $39". An
    // empty detail, as the dates card passes, adds nothing, so that name stays the title alone.
    auto *card = new Card(parent);
    card->content()->addWidget(new QLabel(title));
    card->content()->addWidget(new QLabel(detail));
    return card;
}

} // namespace

TEST(CardAccessibility, ACardIsOneRadioItemNamedByItsWordsAndCheckedWhenChosen)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    Card *paperback = titledCard(&window, QStringLiteral("Paperback"), QStringLiteral("Soft cover, $39"));
    Card *hardcover = titledCard(&window, QStringLiteral("Hardcover"), QStringLiteral("<b>Cloth</b>, $59"));
    column->addWidget(paperback);
    column->addWidget(hardcover);
    window.show();
    // Only the hardcover is chosen, so the paperback serves as the unchecked case and the
    // hardcover as the checked one.
    hardcover->setSelected(true);

    // This interface is kept and asked again after the accessible name is set below. That shows it
    // reads the card's current state each time rather than holding a copy.
    QAccessibleInterface *first = spoken(paperback);
    EXPECT_EQ(first->role(), QAccessible::RadioButton);
    EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("Paperback, Soft cover, $39"));
    EXPECT_TRUE(first->state().checkable);
    EXPECT_FALSE(first->state().checked);
    // Its words are heard once, as the card's name, not again as labels.
    EXPECT_EQ(first->childCount(), 0);
    // A part that ends its sentence needs no comma after it.
    Card *sentence
        = titledCard(&window, QStringLiteral("The whole story"), QStringLiteral("From the start."));
    sentence->content()->addWidget(new QLabel(QStringLiteral("about 79 pages")));
    // The detail ends in '.', so the third label follows it after a plain space. That gives "From
    // the start. about 79 pages" rather than "From the start., about 79 pages".
    EXPECT_EQ(spoken(sentence)->text(QAccessible::Name),
        QStringLiteral("The whole story, From the start. about 79 pages"));
    // Rich text reads as its words, not its marks.
    EXPECT_EQ(spoken(hardcover)->text(QAccessible::Name), QStringLiteral("Hardcover, Cloth, $59"));
    // The hardcover's detail is "<b>Cloth</b>, $59"; with the tags dropped it joins as "Hardcover,
    // Cloth, $59".
    EXPECT_TRUE(spoken(hardcover)->state().checked);

    // Turning the selection off must clear checked again, so checked follows setSelected both
    // ways.
    hardcover->setSelected(false);
    EXPECT_FALSE(spoken(hardcover)->state().checked);
    // A name given by the step wins over the words.
    paperback->setAccessibleName(QStringLiteral("Paperback binding"));
    EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("Paperback binding"));

    QSignalSpy clicked(paperback, &Card::clicked);
    // The press goes through the accessibility interface, not the mouse, and must emit clicked
    // exactly once.
    TestSupport::pressElement(first);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(CardAccessibility, ACardThatTakesNoFocusIsAPanelWhoseControlsAreReached)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    Card *moment = titledCard(&window, QStringLiteral("First date"), QStringLiteral("March 5"));
    // Without focus the card reads as a Grouping, not a radio item, and its inner controls stay as
    // their own elements.
    moment->setFocusPolicy(Qt::NoFocus);
    auto *share = new QToolButton;
    share->setAccessibleName(QStringLiteral("Share as a story card"));
    moment->content()->addWidget(share);
    column->addWidget(moment);
    window.show();

    QAccessibleInterface *panel = spoken(moment);
    EXPECT_EQ(panel->role(), QAccessible::Grouping);
    EXPECT_FALSE(panel->state().checkable);
    // spokenControls lists elements as "Role: Name". On failure the whole listing is printed, so
    // the log shows what was heard instead.
    EXPECT_TRUE(
        TestSupport::spokenControls(&window).contains(QStringLiteral("Button: Share as a story card")))
        << TestSupport::spokenControls(&window).join('\n').toStdString();
}

TEST(CardAccessibility, ACardHoldingFieldsKeepsThemAndIsNamedByItsTitle)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    Card *own = titledCard(&window, QStringLiteral("Choose my own dates"), QString());
    auto *from = new QLabel(QStringLiteral("From"));
    auto *field = new QLineEdit;
    // With the buddy set, "From" names the line edit. The card keeps that label out of its own
    // name, and the field stays reachable as an element of its own.
    from->setBuddy(field);
    own->content()->addWidget(from);
    own->content()->addWidget(field);
    column->addWidget(own);
    window.show();

    QAccessibleInterface *card = spoken(own);
    EXPECT_EQ(card->role(), QAccessible::RadioButton);
    // The field's label names the field, not the card.
    EXPECT_EQ(card->text(QAccessible::Name), QStringLiteral("Choose my own dates"));
    EXPECT_TRUE(TestSupport::spokenControls(&window).contains(QStringLiteral("EditableText: From")))
        << TestSupport::spokenControls(&window).join('\n').toStdString();
}

TEST(SegmentedControlAccessibility, EachSegmentIsARadioItemAndTheChosenOneIsChecked)
{
    QWidget window;
    auto *control = new SegmentedControl(&window);
    control->setLabels({ QStringLiteral("Front"), QStringLiteral("Spine and Back") });
    control->setCurrentIndex(0);
    // Sizing the control to its hint gives the segments real geometry, which the rect and childAt
    // checks below need.
    control->resize(control->sizeHint());
    window.show();

    QAccessibleInterface *group = spoken(control);
    // This is an ASSERT because child(0) and child(1) below would be invalid if the count were
    // wrong.
    ASSERT_EQ(group->childCount(), 2);
    QAccessibleInterface *front = group->child(0);
    QAccessibleInterface *back = group->child(1);
    EXPECT_EQ(front->role(), QAccessible::RadioButton);
    EXPECT_EQ(front->text(QAccessible::Name), QStringLiteral("Front"));
    EXPECT_EQ(back->text(QAccessible::Name), QStringLiteral("Spine and Back"));
    EXPECT_TRUE(front->state().checked);
    EXPECT_FALSE(back->state().checked);
    // Parent, child and indexOfChild must agree in both directions, or a listener walking the tree
    // would get lost.
    EXPECT_EQ(front->parent(), group);
    EXPECT_EQ(group->indexOfChild(back), 1);
    // The same item each time it is asked for, as the bus keeps its id.
    EXPECT_EQ(group->child(1), back);
    // Each lies where it is drawn, side by side.
    EXPECT_LT(front->rect().right(), back->rect().left() + 1);
    // childAt takes screen coordinates, the same space rect() reports, so the centre of the second
    // segment must hit that segment.
    EXPECT_EQ(group->childAt(back->rect().center().x(), back->rect().center().y()), back);

    // The press must both move currentIndex and emit activated with the pressed index, here 1.
    QSignalSpy activated(control, &SegmentedControl::activated);
    TestSupport::pressElement(back);
    EXPECT_EQ(control->currentIndex(), 1);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.first().first().toInt(), 1);
    EXPECT_TRUE(back->state().checked);
    EXPECT_FALSE(front->state().checked);

    // Focused, the control hands a listener asking where the focus is
    // the chosen segment, by its name and as chosen, not the bar as a whole.
    ASSERT_TRUE(TestSupport::activate(&window));
    control->setFocus(Qt::TabFocusReason);
    QAccessibleInterface *focused = spoken(&window);
    // The walk stops on null or on an interface that names itself as its focus child; without that
    // second check the loop would never end.
    while (focused && focused->focusChild() && focused->focusChild() != focused)
        focused = focused->focusChild();
    EXPECT_EQ(focused, back);
    EXPECT_EQ(group->focusChild(), back);
    EXPECT_TRUE(back->state().focused);
    EXPECT_FALSE(front->state().focused);
    // Once focus leaves the control, no segment may still report focus.
    control->clearFocus();
    EXPECT_EQ(group->focusChild(), nullptr);
    EXPECT_FALSE(back->state().focused);

    // Fewer labels: the segment that went is no longer an item.
    control->setLabels({ QStringLiteral("Only") });
    // Going from two labels to one must drop the second segment: it stops being valid and is no
    // longer found among the children.
    EXPECT_EQ(group->childCount(), 1);
    EXPECT_FALSE(back->isValid());
    EXPECT_EQ(group->indexOfChild(back), -1);
}

TEST(ButtonAccessibility, AChoiceIsARadioItemAndAButtonThatShowsIsSelected)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *design = new QPushButton;
    // The kind is set before the text and the checkable flag, so the role must not depend on the
    // order of those calls.
    Accessibility::setKind(design, Accessibility::Kind::Choice);
    design->setText(QStringLiteral("Cloth"));
    design->setCheckable(true);
    auto *thumbnail = new QPushButton;
    Accessibility::setKind(thumbnail, Accessibility::Kind::Shows);
    thumbnail->setAccessibleName(QStringLiteral("Your top emoji"));
    // The Shows kind maps the button's checked state to selected. The button must be checkable for
    // that state to change at all.
    thumbnail->setCheckable(true);
    column->addWidget(design);
    column->addWidget(thumbnail);
    window.show();

    QAccessibleInterface *choice = spoken(design);
    EXPECT_EQ(choice->role(), QAccessible::RadioButton);
    EXPECT_EQ(choice->text(QAccessible::Name), QStringLiteral("Cloth"));
    EXPECT_FALSE(choice->state().checked);
    design->setChecked(true);
    EXPECT_TRUE(choice->state().checked);

    QAccessibleInterface *shows = spoken(thumbnail);
    EXPECT_EQ(shows->role(), QAccessible::Button);
    EXPECT_TRUE(shows->state().selectable);
    EXPECT_FALSE(shows->state().selected);
    thumbnail->setChecked(true);
    EXPECT_TRUE(shows->state().selected);
    // Selected, not ticked: it is no check box.
    EXPECT_FALSE(shows->state().checked);
}

TEST(ColorWellAccessibility, AWellSaysItsColour)
{
    ColorWell well(QStringLiteral("Background"), [](const QColor &) {});
    // The description is the colour as upper-case "#RRGGBB": 0x1e, 0x3a, 0x5f reads "#1E3A5F".
    well.setColour(QColor(0x1e, 0x3a, 0x5f));
    well.show();
    QAccessibleInterface *element = spoken(&well);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Background"));
    EXPECT_EQ(element->text(QAccessible::Description), QStringLiteral("#1E3A5F"));
    // The same element is read again after setColour, so the description must follow the current
    // colour.
    well.setColour(Qt::white);
    EXPECT_EQ(element->text(QAccessible::Description), QStringLiteral("#FFFFFF"));
}

TEST(FormSectionAccessibility, ARowsNameNamesItsField)
{
    FormSection section;
    // The title is set because everyElementNamed also checks the window itself; an untitled window
    // is reported, as the next test shows.
    section.setWindowTitle(QStringLiteral("Book"));
    auto *title = new QLineEdit;
    section.addRow(QStringLiteral("Title"), title);
    section.show();
    EXPECT_EQ(spoken(title)->text(QAccessible::Name), QStringLiteral("Title"));
    EXPECT_TRUE(TestSupport::everyElementNamed(&section));
}

TEST(AccessibleTree, FindsControlsWithoutNamesFieldsWithOnlyAPlaceholderAndUntitledWindows)
{
    QDialog window;
    auto *column = new QVBoxLayout(&window);
    auto *icon = new QToolButton;
    auto *email = new QLineEdit;
    email->setPlaceholderText(QStringLiteral("Your email"));
    auto *hidden = new QPushButton;
    column->addWidget(icon);
    column->addWidget(email);
    column->addWidget(hidden);
    window.show();
    // The button is hidden after show and must drop out of the report, which leaves three entries.
    hidden->hide();

    const QStringList unnamed = TestSupport::unnamedElements(&window);
    ASSERT_EQ(unnamed.size(), 3) << unnamed.join('\n').toStdString();
    // The window comes first, then its controls in layout order. The placeholder appears in
    // parentheses but does not count as a name.
    EXPECT_TRUE(unnamed[0].startsWith(QStringLiteral("sheet without a title"))) << unnamed[0].toStdString();
    EXPECT_TRUE(unnamed[1].startsWith(QStringLiteral("no name: Button"))) << unnamed[1].toStdString();
    EXPECT_TRUE(unnamed[2].startsWith(QStringLiteral("no name: EditableText (Your email)")))
        << unnamed[2].toStdString();

    window.setWindowTitle(QStringLiteral("Order"));
    icon->setAccessibleName(QStringLiteral("Share"));
    email->setAccessibleName(QStringLiteral("Your email"));
    // A window title and two accessible names must clear all three findings.
    EXPECT_TRUE(TestSupport::unnamedElements(&window).isEmpty());
}

// What a listener met instead of the screen: drop-down lists named by
// their choice, a binding not on offer heard as one to choose, a kind set
// after the button was first read lost, and pop-up menus that came from
// nowhere.
TEST(KitAccessibility, ListsCardsLateKindsAndPopupsReadAsTheyShow)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *label = new QLabel(QStringLiteral("Which one is you?"));
    auto *people = new QComboBox;
    people->addItems({ QStringLiteral("Dan Whitaker (411 messages)"), QStringLiteral("Sam (12 messages)") });
    // The buddy label gives the drop-down its name, and its value is the current item, which is
    // the first one added.
    label->setBuddy(people);
    auto *typeface = new QComboBox;
    typeface->addItem(QStringLiteral("Pagella"));
    typeface->setAccessibleName(QStringLiteral("Typeface"));
    Card *layFlat = titledCard(&window, QStringLiteral("Lay-flat"), QStringLiteral("Soon"));
    auto *late = new QPushButton(QStringLiteral("Cloth"));
    late->setCheckable(true);
    auto *save = new QPushButton(QStringLiteral("Save"));
    auto *menu = new QMenu(save);
    menu->addAction(QStringLiteral("PDF…"));
    for (QWidget *widget : std::initializer_list<QWidget *> { label, people, typeface, layFlat, late, save })
        column->addWidget(widget);
    window.show();

    EXPECT_EQ(spoken(people)->text(QAccessible::Name), QStringLiteral("Which one is you?"));
    EXPECT_EQ(spoken(people)->text(QAccessible::Value), QStringLiteral("Dan Whitaker (411 messages)"));
    EXPECT_EQ(spoken(typeface)->text(QAccessible::Name), QStringLiteral("Typeface"));
    EXPECT_EQ(spoken(typeface)->role(), QAccessible::ComboBox);

    EXPECT_FALSE(spoken(layFlat)->state().disabled);
    // An unavailable card must read as disabled yet keep its detail "Soon" in its name.
    layFlat->setAvailable(false);
    EXPECT_TRUE(spoken(layFlat)->state().disabled);
    EXPECT_TRUE(spoken(layFlat)->text(QAccessible::Name).contains(QStringLiteral("Soon")));

    // The button is read once before setKind, so the role checked next shows whether a kind set
    // late is picked up.
    ASSERT_NE(spoken(late)->role(), QAccessible::RadioButton);
    Accessibility::setKind(late, Accessibility::Kind::Choice);
    EXPECT_EQ(spoken(late)->role(), QAccessible::RadioButton);

    // A menu is titled by its button and is one of the application's.
    menu->popup(save->mapToGlobal(QPoint(0, save->height())));
    // The wait lets the menu's window exist, so it can be looked for among the application's
    // children.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    const int at = application->indexOfChild(spoken(menu));
    EXPECT_GE(at, 0);
    // Finding the menu's index and asking for that child again must give back the same interface.
    EXPECT_EQ(application->child(at), spoken(menu));
    // The menu has no title of its own; its name comes from the button it belongs to.
    EXPECT_EQ(spoken(menu)->text(QAccessible::Name), QStringLiteral("Save"));
    menu->close();
}
