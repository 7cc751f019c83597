// The timeline of special days: chips, their cards, and the add-ons marked
// for a day in the order.
#include "ui/focushalo.h"
#include "wizard/timeline.h"
#include "wizardtest.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace WizardTest;

namespace {

// Builds a trip that starts on date; with no end given it also ends on date, so it is a single
// day. Lisbon, given an end of 2024-05-04, runs four days and its card offers "These Days", while
// Lunch on 2024-06-01 alone gets "This Day".
Celebration day(const QString &id, const QString &date, const QString &title, const QString &to = QString())
{
    Celebration c;
    c.id = id;
    c.kind = Celebration::Kind::Trip;
    c.emoji = QStringLiteral("\u2708\uFE0F");
    c.title = title;
    c.detail = QStringLiteral("Four days away.");
    c.day = date;
    c.from = date;
    c.to = to.isEmpty() ? date : to;
    return c;
}

// Three add-ons at $24, $15 and $8. The poster and the card are in the "made" group; the gift box
// is in "extras" and never shows on a day's card. The card's "soon" status is what makes a card
// read "Soon".
Pricing madePrices()
{
    Pricing pricing;
    pricing.currency = QStringLiteral("USD");
    pricing.pagesPerVolume = 780;
    pricing.addons = {
        { QStringLiteral("poster"), QStringLiteral("made"), QStringLiteral("A poster of the day"),
            QStringLiteral("The day's messages on one large sheet."), 24, std::nullopt, std::nullopt,
            QStringLiteral("available") },
        { QStringLiteral("gift-box"), QStringLiteral("extras"), QStringLiteral("Gift box"), QString(), 15,
            std::nullopt, std::nullopt, QStringLiteral("available") },
        { QStringLiteral("card"), QStringLiteral("made"), QStringLiteral("A card"), QStringLiteral("Folded."),
            8, std::nullopt, std::nullopt, QStringLiteral("soon") },
    };
    return pricing;
}

// A timeline over an order it owns.
struct Strip
{
    // The actions capture this, so the timeline reads and writes this Strip's order and records
    // booked and shared ids here. The Strip is built in place in every test and never moved. With
    // share false, onShare stays unset and the card has no share button.
    explicit Strip(QList<Celebration> days, std::optional<Pricing> pricing = madePrices(), bool share = true)
    {
        Timeline::Actions actions;
        actions.order = [this] { return order; };
        actions.setOrder = [this](const Order &changed) { order = changed; };
        actions.onBook = [this](const Celebration &c) { booked.append(c.id); };
        if (share)
            actions.onShare = [this](const Celebration &c) { shared.append(c.id); };
        // The actions are all set before the timeline is built, since they are handed to it here.
        // Sizing and showing the timeline lets it lay out its chips and open its card as a popup.
        timeline = std::make_unique<Timeline>(days, pricing, actions);
        timeline->resize(760, 60);
        timeline->show();
    }

    // Any button outside an open card is a chip, so while a card is open its own buttons are left
    // out and chips()[0] is still the first chip. With no card open, every button counts.
    QList<QAbstractButton *> chips() const
    {
        QList<QAbstractButton *> found;
        for (QAbstractButton *button : timeline->findChildren<QAbstractButton *>()) {
            if (!timeline->card() || !timeline->card()->isAncestorOf(button))
                found.append(button);
        }
        return found;
    }

    // Gives null when no widget has that text or it isn't a push button, so a check on the result
    // also tests whether the button is there.
    QPushButton *cardButton(const QString &text) const
    {
        return qobject_cast<QPushButton *>(TestSupport::findText(timeline->card(), text));
    }

    // Starts empty; setOrder replaces it whole each time the card changes a pick.
    Order order;
    QStringList booked;
    QStringList shared;
    std::unique_ptr<Timeline> timeline;
};

} // namespace

TEST(Timeline, MarksForADayOutlineItUntilTheLastIsRemoved)
{
    const Celebration lisbon
        = day(QStringLiteral("trip"), QStringLiteral("2024-05-01"), QStringLiteral("Lisbon"));
    // From an empty order, toggling the poster on the day adds one pick, and the day counts as
    // picked.
    Order order = Timeline::toggled(Order(), QStringLiteral("poster"), lisbon);
    EXPECT_TRUE(Timeline::picked(order, lisbon));
    order = Timeline::toggled(order, QStringLiteral("card"), lisbon);
    // A second add-on on the same day is a second pick, not a replacement.
    ASSERT_EQ(order.moments->size(), 2);
    order = Timeline::toggled(order, QStringLiteral("poster"), lisbon);
    // Removing the poster leaves the card pick, so the day is still picked.
    EXPECT_TRUE(Timeline::picked(order, lisbon));
    order = Timeline::toggled(order, QStringLiteral("card"), lisbon);
    EXPECT_FALSE(Timeline::picked(order, lisbon));
    // When the last pick goes, moments is reset to nullopt rather than left as an empty list, and
    // binding keeps its default.
    EXPECT_EQ(order.moments, std::nullopt);
    EXPECT_EQ(order.binding, Order().binding);

    // A pick saved before the name in its title was kept apart is the same.
    Celebration birthday = day(QStringLiteral("birthday"), QStringLiteral("2024-03-04"),
        QStringLiteral("\u2068\u05E0\u05D5\u05E8\u2069's birthday"));
    // The stored title lacks the U+2068 and U+2069 isolate marks that wrap the name in the
    // celebration's title. Toggling still finds the pick and removes it.
    order.moments = QList<Order::MomentPick> { { QStringLiteral("poster"), birthday.day,
        QStringLiteral("\u05E0\u05D5\u05E8's birthday") } };
    EXPECT_EQ(Timeline::toggled(order, QStringLiteral("poster"), birthday).moments, std::nullopt);
}

// Fault mended: a chip wrote "14 Mar, 2026" to a British user, an
// American comma in a British date. A chip's date is the locale's whole.
TEST(Timeline, AChipsDateIsTheLocalesShortDate)
{
    Celebration trip = day(QStringLiteral("trip"), QStringLiteral("2026-03-14"), QStringLiteral("Lisbon"));
    // The same day as a holiday; its chip date leaves out the year.
    Celebration holiday = trip;
    holiday.kind = Celebration::Kind::Holiday;
    for (const auto &[locale, dated, holidayDate] : { std::tuple { "en_GB", "14 Mar 2026", "14 Mar" },
             std::tuple { "en_US", "Mar 14, 2026", "Mar 14" }, std::tuple { "de_DE", "14. M\u00E4rz 2026", "14. M\u00E4rz" } }) {
        const TestSupport::ScopedLocale scoped { QLocale(QString::fromLatin1(locale)) };
        EXPECT_EQ(Timeline::chipDate(trip), QString::fromUtf8(dated)) << locale;
        EXPECT_EQ(Timeline::chipDate(holiday), QString::fromUtf8(holidayDate)) << locale;
    }
}

TEST(Timeline, AChipOpensItsCardAsAPopup)
{
    noService();
    // Two chips, so chips() indexes them in the order given.
    Strip strip({ day(QStringLiteral("a"), QStringLiteral("2024-05-01"), QStringLiteral("Lisbon"),
                      QStringLiteral("2024-05-04")),
        day(QStringLiteral("b"), QStringLiteral("2024-06-01"), QStringLiteral("Lunch")) });
    ASSERT_EQ(strip.chips().size(), 2);
    EXPECT_EQ(strip.chips()[0]->text(), QStringLiteral("Lisbon"));
    strip.chips()[0]->click();
    ASSERT_TRUE(strip.timeline->card());
    // The card opened by the click is the active popup, and open() names its day.
    EXPECT_EQ(QApplication::activePopupWidget(), strip.timeline->card());
    EXPECT_EQ(strip.timeline->open()->id, QStringLiteral("a"));
    EXPECT_TRUE(strip.cardButton(QStringLiteral("Make a Book of These Days")));

    // Booking passes the day to onBook and closes the card.
    strip.cardButton(QStringLiteral("Make a Book of These Days"))->click();
    EXPECT_EQ(strip.booked, QStringList { QStringLiteral("a") });
    EXPECT_FALSE(strip.timeline->open());

    strip.chips()[1]->click();
    EXPECT_TRUE(strip.cardButton(QStringLiteral("Make a Book of This Day")));
    // Sharing passes the day to onShare and closes the card too.
    strip.cardButton(QStringLiteral("Share It as a Story Card"))->click();
    EXPECT_EQ(strip.shared, QStringList { QStringLiteral("b") });
    EXPECT_FALSE(strip.timeline->open());
}

// Chips that run past the strip's edge fade into the page there, so the
// cut one reads as more to come; scrolled to the end, the other edge does.
TEST(Timeline, TheEdgeBeyondWhichChipsLieFadesOut)
{
    noService();
    QList<Celebration> days;
    // Eight long titles run well past the 420-pixel width set below, so the row scrolls.
    for (int i = 0; i < 8; ++i)
        days.append(day(QString::number(i), QStringLiteral("2024-05-0%1").arg(i + 1),
            QStringLiteral("Valentine's Day %1").arg(i)));
    Strip strip(days);
    strip.timeline->resize(420, 60);
    // Lets the resize be laid out before columns are sampled.
    QApplication::processEvents();
    auto *row = strip.timeline->findChild<QScrollArea *>();
    ASSERT_TRUE(row);
    const QColor page = strip.timeline->palette().color(QPalette::Window);
    // The rightmost column is within 6 of the page colour, so the cut chip fades there.
    const int right = row->width() - 1;
    EXPECT_LE(TestSupport::columnDistance(row, right, page), 6);
    // The first chip's emoji, where nothing lies before it.
    EXPECT_GT(TestSupport::columnDistance(row, 19, page), 60);

    // At the far end the fade is on the left instead.
    row->horizontalScrollBar()->setValue(row->horizontalScrollBar()->maximum());
    EXPECT_LE(TestSupport::columnDistance(row, 0, page), 6);

    // A chip the keys are on wears its halo whole, not cut by the strip's
    // edges (at the first chip only its two round ends showed).
    row->horizontalScrollBar()->setValue(0);
    ASSERT_TRUE(TestSupport::activate(strip.timeline.get()));
    // Marks the focus change as made from the keyboard, which the halo needs in order to show.
    strip.timeline->setAttribute(Qt::WA_KeyboardFocusChange);
    for (QAbstractButton *chip : { strip.chips().first(), strip.chips().last() }) {
        chip->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        FocusHalo *halo = nullptr;
        // Keeps the halo aimed at this chip; if there are several, the last one found wins.
        for (FocusHalo *each : strip.timeline->findChildren<FocusHalo *>())
            halo = each->target() == chip ? each : halo;
        ASSERT_TRUE(halo && halo->isVisible());
        // The halo's rectangle in viewport coordinates must lie wholly inside the viewport.
        const QRect drawn(halo->mapTo(row->viewport(), QPoint()), halo->size());
        EXPECT_TRUE(row->viewport()->rect().contains(drawn)) << drawn.x() << "," << drawn.y();
    }
}

TEST(Timeline, MadeAddOnsAreMarkedInTheOrder)
{
    noService();
    const Celebration lisbon
        = day(QStringLiteral("a"), QStringLiteral("2024-05-01"), QStringLiteral("Lisbon"));
    // Same day as Lisbon, different title.
    const Celebration lunch = day(QStringLiteral("b"), QStringLiteral("2024-05-01"), QStringLiteral("Lunch"));
    Strip strip({ lisbon, lunch });
    strip.timeline->openCard(lisbon);
    EXPECT_TRUE(TestSupport::findText(strip.timeline->card(), QStringLiteral("Made from this day")));
    EXPECT_FALSE(TestSupport::findText(strip.timeline->card(), QStringLiteral("Gift box")));
    EXPECT_TRUE(TestSupport::findText(strip.timeline->card(), QStringLiteral("Soon")));
    // The poster's button shows its price of 24 in the USD currency.
    strip.cardButton(QStringLiteral("Add \u00B7 $24"))->click();
    ASSERT_TRUE(strip.order.moments);
    // A pick stores the add-on id, the day and the title.
    EXPECT_EQ(strip.order.moments->first(),
        (Order::MomentPick {
            QStringLiteral("poster"), QStringLiteral("2024-05-01"), QStringLiteral("Lisbon") }));
    EXPECT_TRUE(strip.cardButton(QStringLiteral("Added")));
    // The outline drawn is heard too: the chip reads as selected, and its
    // card is titled by its day.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(strip.chips()[0])->state().selected);
    EXPECT_EQ(strip.timeline->card()->windowTitle(), QStringLiteral("Lisbon"));

    // The outline looks only at the day; "Added" at the day and the title.
    strip.timeline->openCard(lunch);
    // Lunch shares Lisbon's day but not its title, so its button still says Add while its chip is
    // outlined.
    EXPECT_TRUE(strip.cardButton(QStringLiteral("Add \u00B7 $24")));
    EXPECT_FALSE(strip.cardButton(QStringLiteral("Added")));
    EXPECT_TRUE(Timeline::picked(strip.order, lunch));

    strip.timeline->openCard(lisbon);
    // Removing the only pick clears moments, and the chip is no longer selected.
    strip.cardButton(QStringLiteral("Added"))->click();
    EXPECT_EQ(strip.order.moments, std::nullopt);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(strip.chips()[0])->state().selected);
}

TEST(Timeline, WithoutMadeAddOnsOrShareTheCardIsShort)
{
    noService();
    const Celebration lisbon
        = day(QStringLiteral("a"), QStringLiteral("2024-05-01"), QStringLiteral("Lisbon"));
    // No pricing and no share action.
    Strip strip({ lisbon }, std::nullopt, false);
    strip.timeline->openCard(lisbon);
    EXPECT_FALSE(TestSupport::findText(strip.timeline->card(), QStringLiteral("Made from this day")));
    EXPECT_FALSE(TestSupport::findText(strip.timeline->card(), QStringLiteral("Share It as a Story Card")));

    // With no days there are no chips, and the strip shows its heading alone.
    Strip empty({});
    EXPECT_TRUE(TestSupport::findText(empty.timeline.get(), QStringLiteral("On your timeline")));
    EXPECT_TRUE(empty.chips().isEmpty());
}
