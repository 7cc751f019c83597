// The roads of the keyboard through the kit: the toolbar's buttons, text
// areas, and where focus goes when a screen changes under it.
#include "ui/card.h"
#include "ui/colorwell.h"
#include "ui/keyboardfocus.h"
#include "ui/segmentedcontrol.h"
#include "ui/style.h"
#include "ui/toggleswitch.h"
#include "ui/windowtoolbar.h"
#include "uitestsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using TestSupport::activate;
using TestSupport::strongFocusPixels;
using TestSupport::tabStops;

namespace {

// A self-drawn button, as the book page's rows are.
class SelfDrawnRow : public QAbstractButton
{
public:
    QSize sizeHint() const override { return { 200, 30 }; }

protected:
    void paintEvent(QPaintEvent *) override { }
};

} // namespace

// Toolbar and icon buttons showed no focus ("Make It a Book", "Export
// PDF", a pin's Remove), and the halo of a card stood 2.9:1 against the
// window: every control the keys reach shows it, strongly enough to see.
TEST(FocusShows, EveryKindOfControlDrawsItsFocusAtLeast3To1AgainstItsSurroundings)
{
    TestSupport::inBothAppearances([](const QString &appearance) {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        column->setSpacing(24);
        column->setContentsMargins(24, 24, 24, 24);
        auto *elsewhere = new QLineEdit;
        column->addWidget(elsewhere);
        QList<QPair<QString, QWidget *>> controls;
        auto add = [&](const QString &name, QWidget *control) {
            control->setFocusPolicy(Qt::StrongFocus);
            column->addWidget(control, 0, Qt::AlignLeft);
            controls.append({ name, control });
        };
        add(QStringLiteral("button"), new QPushButton(QStringLiteral("Order")));
        auto *prominent = new QPushButton(QStringLiteral("Make the Book"));
        Style::setProminent(prominent);
        add(QStringLiteral("prominent button"), prominent);
        auto *link = new QPushButton(QStringLiteral("Book Settings"));
        Style::setLook(link, Style::ButtonLook::Link);
        add(QStringLiteral("link"), link);
        auto *bar = new QToolBar;
        QAction *make = bar->addAction(QStringLiteral("Make It a Book"));
        add(QStringLiteral("toolbar"), bar);
        controls.last().second = bar->widgetForAction(make);
        controls.last().second->setFocusPolicy(Qt::TabFocus);
        auto *remove = new QToolButton;
        remove->setIcon(QIcon::fromTheme(QStringLiteral("list-remove")));
        remove->setText(QStringLiteral("Remove"));
        remove->setAutoRaise(true);
        add(QStringLiteral("icon button"), remove);
        add(QStringLiteral("field"), new QLineEdit);
        auto *list = new QComboBox;
        list->addItems({ QStringLiteral("Pagella"), QStringLiteral("Garamond") });
        add(QStringLiteral("drop-down"), list);
        add(QStringLiteral("spin box"), new QSpinBox);
        auto *segments = new SegmentedControl;
        segments->setLabels({ QStringLiteral("Light"), QStringLiteral("Dark") });
        segments->setCurrentIndex(0);
        add(QStringLiteral("segments"), segments);
        add(QStringLiteral("switch"), new ToggleSwitch);
        add(QStringLiteral("colour well"), new ColorWell(QStringLiteral("Ink"), [](const QColor &) {}));
        auto *card = new Card;
        card->content()->addWidget(new QLabel(QStringLiteral("Hardcover")));
        add(QStringLiteral("card"), card);
        card->setFocusPolicy(Qt::TabFocus);
        window.show();
        ASSERT_TRUE(activate(&window));

        for (const auto &[name, control] : std::as_const(controls)) {
            const int edge = control->width() + control->height();
            EXPECT_GE(strongFocusPixels(&window, control, elsewhere), edge)
                << appearance.toStdString() << ' ' << name.toStdString();
        }
    });
}

// Tabbing on from the sidebar put focus on "Order" while it was scrolled
// out of the view: a control the keys reach is brought into sight, in a
// scrolled column and in a strip inside it.
TEST(FocusShows, AControlReachedByKeysIsScrolledIntoView)
{
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    auto *sidebar = new QPushButton(QStringLiteral("Sidebar"));
    row->addWidget(sidebar);
    auto *scroll = new QScrollArea;
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *order = new QPushButton(QStringLiteral("Order"));
    column->addWidget(order);
    column->addSpacing(900);
    auto *last = new QPushButton(QStringLiteral("Last"));
    column->addWidget(last);
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    row->addWidget(scroll, 1);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(activate(&window));
    auto shows = [&](QWidget *control) {
        const QRect inView(control->mapTo(scroll->viewport(), QPoint()), control->size());
        return scroll->viewport()->rect().contains(inView);
    };

    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    ASSERT_FALSE(shows(order));
    sidebar->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sidebar, Qt::Key_Tab);
    ASSERT_TRUE(order->hasFocus());
    EXPECT_TRUE(shows(order));
    // Set by the program (a new screen's first control) as well.
    last->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(shows(last));
    // A click leaves the view where the user put it.
    const int value = scroll->verticalScrollBar()->value();
    order->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), value);
}

// The toolbar's buttons took no focus: whatever a screen put only there
// ("Make It a Book", "Back to the Book", "Export PDF") no keyboard reached.
TEST(ToolbarKeys, EveryActionIsATabStopThatReturnAndSpacePress)
{
    QMainWindow window;
    auto *toolbar = new WindowToolbar(&window);
    window.addToolBar(toolbar);
    auto *screen = new QWidget;
    auto *field = new QLineEdit(screen);
    new QVBoxLayout(screen);
    screen->layout()->addWidget(field);
    window.setCentralWidget(screen);
    auto *back = new QAction(QStringLiteral("Back"), screen);
    auto *save = new QAction(QStringLiteral("Save"), screen);
    auto *settings = new QAction(QStringLiteral("Settings"), screen);
    settings->setCheckable(true);
    toolbar->setItems(screen, { back }, { save, settings });
    toolbar->setSearchVisible(screen, true, QStringLiteral("Find"));
    window.show();
    ASSERT_TRUE(activate(&window));

    field->setFocus(Qt::TabFocusReason);
    const QList<QWidget *> stops = tabStops();
    QList<QAction *> reached;
    for (QAction *action : toolbar->actions()) {
        QWidget *button = toolbar->widgetForAction(action);
        if (action->isVisible() && qobject_cast<QToolButton *>(button) && stops.contains(button))
            reached.append(action);
    }
    EXPECT_EQ(reached, (QList<QAction *> { back, save, settings }));
    // In the order they read, the search field after them.
    EXPECT_LT(stops.indexOf(toolbar->widgetForAction(back)), stops.indexOf(toolbar->widgetForAction(save)));
    EXPECT_LT(stops.indexOf(toolbar->widgetForAction(settings)), stops.indexOf(toolbar->searchField()));

    QSignalSpy saved(save, &QAction::triggered);
    QWidget *saveButton = toolbar->widgetForAction(save);
    saveButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(saveButton, Qt::Key_Return);
    QTest::keyClick(saveButton, Qt::Key_Space);
    EXPECT_EQ(saved.count(), 2);
    QWidget *settingsButton = toolbar->widgetForAction(settings);
    settingsButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(settingsButton, Qt::Key_Enter);
    EXPECT_TRUE(settings->isChecked());
    save->setEnabled(false);
    QTest::keyClick(saveButton, Qt::Key_Return);
    EXPECT_EQ(saved.count(), 2);

    // A screen that comes later gets the same.
    auto *other = new QAction(QStringLiteral("Make It a Book"), screen);
    toolbar->setItems(screen, {}, { other });
    EXPECT_TRUE(toolbar->widgetForAction(other)->focusPolicy() & Qt::TabFocus);
}

// The dedication took Tab as a character: 39 of them went in before the
// user found Shift+Tab.
TEST(TextAreaKeys, TabGoesOnToTheNextControlFromEveryTextArea)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *plain = new QPlainTextEdit;
    auto *rich = new QTextEdit;
    auto *after = new QPushButton(QStringLiteral("After"));
    for (QWidget *widget : std::initializer_list<QWidget *> { plain, rich, after })
        column->addWidget(widget);
    window.show();
    ASSERT_TRUE(activate(&window));

    plain->setFocus();
    QTest::keyClicks(plain, QStringLiteral("For Sam"));
    QTest::keyClick(plain, Qt::Key_Tab);
    EXPECT_EQ(plain->toPlainText(), QStringLiteral("For Sam"));
    EXPECT_TRUE(rich->hasFocus());
    QTest::keyClick(rich, Qt::Key_Tab);
    EXPECT_EQ(rich->toPlainText(), QString());
    EXPECT_TRUE(after->hasFocus());
}

TEST(KeyboardFocus, EntersTheFirstControlThatTabWouldStopAt)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *outside = new QPushButton(QStringLiteral("Outside"));
    auto *screen = new QWidget;
    auto *inside = new QVBoxLayout(screen);
    auto *hidden = new QPushButton(QStringLiteral("Hidden"));
    auto *disabled = new QPushButton(QStringLiteral("Disabled"));
    auto *label = new QWidget;
    auto *first = new QLineEdit;
    auto *second = new QPushButton(QStringLiteral("Second"));
    for (QWidget *widget : std::initializer_list<QWidget *> { hidden, disabled, label, first, second })
        inside->addWidget(widget);
    hidden->hide();
    disabled->setEnabled(false);
    column->addWidget(outside);
    column->addWidget(screen);
    window.show();
    ASSERT_TRUE(activate(&window));

    EXPECT_EQ(KeyboardFocus::firstControl(screen), first);
    outside->setFocus();
    EXPECT_FALSE(KeyboardFocus::isWithin(screen));
    EXPECT_FALSE(KeyboardFocus::isAdrift(screen));
    KeyboardFocus::enter(screen);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_TRUE(KeyboardFocus::isWithin(screen));

    // Nothing to stop at: the screen itself holds the focus, so it is
    // never left on what doesn't show.
    first->hide();
    second->hide();
    EXPECT_EQ(KeyboardFocus::firstControl(screen), nullptr);
    KeyboardFocus::enter(screen);
    EXPECT_TRUE(screen->hasFocus());

    // A control giving way to another in its place hands it the keys, not
    // to the next control; and only when it had them.
    second->show();
    outside->setFocus();
    KeyboardFocus::passOn(outside, second);
    outside->setEnabled(false);
    EXPECT_TRUE(second->hasFocus());
    outside->setEnabled(true);
    first->show();
    KeyboardFocus::passOn(outside, first);
    EXPECT_TRUE(second->hasFocus());
}

// Return on a focused button of the window (the book page's "Order")
// did nothing: only Space pressed it.
TEST(ButtonKeys, ReturnPressesTheFocusedButtonOfAWindow)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *order = new QPushButton(QStringLiteral("Order"));
    auto *field = new QLineEdit;
    column->addWidget(order);
    column->addWidget(field);
    window.show();
    ASSERT_TRUE(activate(&window));
    QSignalSpy pressed(order, &QPushButton::clicked);
    order->setFocus(Qt::TabFocusReason);
    QTest::keyClick(order, Qt::Key_Return);
    QTest::keyClick(order, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(pressed.count(), 2);
    // Not from a field, not with a modifier, not while disabled.
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Return);
    order->setFocus(Qt::TabFocusReason);
    QTest::keyClick(order, Qt::Key_Return, Qt::ControlModifier);
    order->setEnabled(false);
    QTest::keyClick(order, Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 2);
}

// Return did nothing on the book page's rows ("Names in the book"), nor on
// the consent screen's other buttons, whose window takes Return for its
// main one; on a button that only opens a menu it went on to the next
// step. A choice (a card) leaves Return to the screen.
TEST(ButtonKeys, ReturnPressesEveryKindOfActionButtonBeforeTheWindowsOwnReturn)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *row = new SelfDrawnRow;
    auto *other = new QPushButton(QStringLiteral("Use Another Way"));
    auto *ideas = new QToolButton;
    auto *menu = new QMenu(ideas);
    menu->addAction(QStringLiteral("Our Year"));
    ideas->setMenu(menu);
    ideas->setPopupMode(QToolButton::InstantPopup);
    auto *card = new Card;
    card->content()->addWidget(new QLabel(QStringLiteral("Hardcover")));
    for (QWidget *widget : std::initializer_list<QWidget *> { row, other, ideas, card })
        column->addWidget(widget);
    int windowReturns = 0;
    auto *windowReturn = new QShortcut(QKeySequence(Qt::Key_Return), &window);
    QObject::connect(windowReturn, &QShortcut::activated, [&] { ++windowReturns; });
    window.show();
    ASSERT_TRUE(activate(&window));

    QSignalSpy rowPressed(row, &QAbstractButton::clicked);
    QSignalSpy otherPressed(other, &QAbstractButton::clicked);
    QSignalSpy cardPressed(card, &QAbstractButton::clicked);
    row->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row, Qt::Key_Return);
    other->setFocus(Qt::TabFocusReason);
    QTest::keyClick(other, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(rowPressed.count(), 1);
    EXPECT_EQ(otherPressed.count(), 1);
    EXPECT_EQ(windowReturns, 0);
    card->setFocus(Qt::TabFocusReason);
    QTest::keyClick(card, Qt::Key_Return);
    EXPECT_EQ(cardPressed.count(), 0);
    EXPECT_EQ(windowReturns, 1);
    ideas->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ideas, Qt::Key_Return);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return menu->isVisible(); }, 5000));
    menu->close();
    EXPECT_EQ(windowReturns, 1);
}
