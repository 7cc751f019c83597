/*
 * Tests the search results panel and the pieces it is built from. These are the SearchModel rows
 * with their senders, badges and highlight ranges, the per-message action menu, the ReplaceSheet,
 * and ClampedText, which cuts long messages to a few lines. The fixture opens a book, builds
 * SearchResults over the project and sizes it to BookView's results width. search() applies the
 * query at once and processes events, so the model's rows are in place before any check. The menu
 * helpers build a fresh menu on each call, so they report the book as it stands; some tests call
 * static helpers only and never open a book.
 */
#include "ui/clampedtext.h"
#include "ui/style.h"
#include "viewer/pinsheet.h"
#include "viewer/replacesheet.h"
#include "viewer/searchdelegate.h"
#include "viewer/searchmodel.h"
#include "viewer/searchresults.h"
#include "viewertest.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using namespace std::chrono_literals;
using TestSupport::waitUntil;

class SearchResultsTest : public ViewerTest::BookTest
{
protected:
    void open(const BookFile &book)
    {
        openBook(book);
        results = std::make_unique<SearchResults>(project.get());
        results->resize(BookView::resultsWidth, 700);
        results->show();
    }

    void search(const QString &query)
    {
        // When::Immediately asks for the query to apply now rather than later. processEvents then
        // lets queued updates land before the caller reads rows.
        results->setQuery(query, SearchResults::When::Immediately);
        QCoreApplication::processEvents();
    }

    const SearchModel::Row &row(int i) const { return results->model()->row(i); }

    // The names of a message's menu entries, and triggering one of them.
    QStringList entries(const BookFile::Message &m)
    {
        // actions() returns a menu the caller owns, so unique_ptr deletes it. Separators are
        // listed as "-" so tests can check the grouping.
        std::unique_ptr<QMenu> menu(results->actions(m, nullptr));
        QStringList names;
        for (QAction *action : menu->actions())
            names << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return names;
    }
    // Fails the test when the entry is missing or disabled. An ASSERT here returns only from this
    // helper, so the calling test goes on running afterwards.
    void choose(const BookFile::Message &m, const QString &entry)
    {
        std::unique_ptr<QMenu> menu(results->actions(m, nullptr));
        for (QAction *action : menu->actions()) {
            if (action->text() == entry) {
                ASSERT_TRUE(action->isEnabled()) << entry.toStdString();
                action->trigger();
                return;
            }
        }
        FAIL() << "no entry " << entry.toStdString();
    }

    std::unique_ptr<SearchResults> results;
};

TEST_F(SearchResultsTest, AtMostFourHundredRowsAndNothingForBlanks)
{
    QStringList texts;
    // 401 messages, one more than the cap, so the first search fills all 400 rows and the header
    // says so.
    for (int i = 0; i < 401; ++i)
        texts << QStringLiteral("hello number %1").arg(i);
    open(bookOf(texts));
    search("hello");
    EXPECT_EQ(results->count(), 400);
    EXPECT_EQ(results->header(), "First 400 matches");
    EXPECT_TRUE(results->replaceButton()->isEnabled());
    // Each word must appear somewhere in the message. Among numbers 0 to 400, those holding a 1
    // are 19 below 100, all 100 from 100 to 199, and 19 each in the 200s and 300s: 19 + 100 + 19 +
    // 19 = 157.
    search("number 1");
    EXPECT_EQ(results->header(), "157 matches");
    // Only 400 contains "400", hence a single match; the header keeps the plural wording.
    search("number 400");
    EXPECT_EQ(results->header(), "1 matches");

    // A blank query finds nothing and disables Replace, while the empty state still quotes the
    // spaces as typed.
    search("   ");
    EXPECT_EQ(results->count(), 0);
    EXPECT_EQ(results->header(), "0 matches");
    EXPECT_FALSE(results->replaceButton()->isEnabled());
    EXPECT_TRUE(TestSupport::findText(results.get(), "No Results for \u201C   \u201D"));
}

TEST_F(SearchResultsTest, EachRowNamesItsOwnSenderInAGroup)
{
    BookFile book = bookOf({ "hi all", "hi you", "hi there", "hi again" });
    book.people.append({ QStringLiteral("+15550001"), QStringLiteral("Robin"), false });
    book.messages[0].from = QStringLiteral("me");
    book.messages[1].from = QStringLiteral("them");
    book.messages[2].from = QStringLiteral("+15550001");
    book.messages[3].from = QStringLiteral("+15559999");
    book.messages[3].who = QStringLiteral("Kim");
    open(book);
    // "me" shows as You and "them" as the other person's name. A number listed in people shows as
    // that person's name, and an unknown number shows its who name.
    search("hi");
    ASSERT_EQ(results->count(), 4);
    EXPECT_EQ(row(0).sender, "You");
    EXPECT_EQ(row(1).sender, "Sam");
    EXPECT_EQ(row(2).sender, "Robin");
    EXPECT_EQ(row(3).sender, "Kim");
    book.messages[3].who.reset();
    // With no who, an unknown number falls back to "Them".
    EXPECT_EQ(SearchModel::senderOf(book, book.messages[3]), "Them");
}

TEST_F(SearchResultsTest, BadgesSayWhereAMessageStands)
{
    open(bookOf({ "word a", "word b", "word c", "word d" }));
    clock.advance(0ms); // the layout knows 2024-03-05 only: page 1
    project->setRange(QStringLiteral("2024-03-02"), std::nullopt);
    // m0, dated 2024-03-01, now lies before the start and is pinned to page 7.
    project->pin(message(0), 7);
    search("word");
    ASSERT_EQ(results->count(), 4);
    // Pinned outside the range: the pin, which says it holds no page.
    EXPECT_EQ(row(0).badge.kind, SearchModel::Badge::Kind::Pin);
    EXPECT_EQ(row(0).badge.text, "p. 7, not in book");
    EXPECT_TRUE(row(0).badge.failed);
    EXPECT_TRUE(SearchModel::spoken(row(0)).contains("pinned to page 7, not in book"));
    // In the range, on a day the layout doesn't know: no badge, no jump.
    EXPECT_EQ(row(1).badge.kind, SearchModel::Badge::Kind::None);
    QSignalSpy jumps(results.get(), &SearchResults::jumpRequested);
    const QRect second = results->list()->visualRect(results->model()->index(1));
    QTest::mouseClick(results->list()->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(jumps.count(), 0);

    // With the start cleared and the end at 2024-03-03, m3, dated 2024-03-04, lies past the end.
    // processEvents lets the rows refresh before its badge is read.
    project->setRange(std::nullopt, QStringLiteral("2024-03-03"));
    project->unpin(message(0).id);
    QCoreApplication::processEvents();
    EXPECT_EQ(row(3).badge.kind, SearchModel::Badge::Kind::Outside);
    EXPECT_EQ(row(3).badge.text, "Not in book");
}

TEST_F(SearchResultsTest, AClickGoesToTheMessagesDayAndTheMenuButtonOpensItsActions)
{
    BookFile book = bookOf({ "apple", "banana", "cherry", "apple pie", "apple tart" });
    open(book);
    clock.advance(0ms);
    // "apple" matches messages 0, 3 and 4, so the third row is "apple tart".
    search("apple");
    ASSERT_EQ(results->count(), 3);
    QSignalSpy jumps(results.get(), &SearchResults::jumpRequested);
    // The fake layout puts 2024-03-05 at index 2.
    const QRect tart = results->list()->visualRect(results->model()->index(2));
    QTest::mouseClick(results->list()->viewport(), Qt::LeftButton, {}, tart.center());
    ASSERT_EQ(jumps.count(), 1);
    EXPECT_EQ(jumps[0][0].toInt(), 2);

    // The button opens the menu instead of going anywhere.
    QTest::mouseClick(
        results->list()->viewport(), Qt::LeftButton, {}, SearchDelegate::menuRect(tart).center());
    EXPECT_EQ(jumps.count(), 1);
    // The menu opens as the active popup, with the range start as its first entry.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->actions().first()->text(), "Start the Book Here");
    menu->close();
}

TEST_F(SearchResultsTest, TheMenuEditsTheBook)
{
    open(bookOf({ "one x", "two x", "three x", "four x", "five x" }));
    search("x");
    EXPECT_EQ(entries(message(2)),
        QStringList({ "Start the Book Here", "End the Book Here", "-", "Bold", "Leave Out of Book", "-",
            "Pin to a Page…", "Start a Chapter Here…" }));

    // Each message falls on its own day: message i is dated 2024-03-0(i+1).
    choose(message(3), "End the Book Here");
    EXPECT_EQ(saved().edits.range, (Edits::DayRange { std::nullopt, "2024-03-04" }));
    // Past the end: the end moves along.
    choose(message(4), "Start the Book Here");
    EXPECT_EQ(saved().edits.range, (Edits::DayRange { "2024-03-05", std::nullopt }));
    choose(message(1), "Start the Book Here");
    EXPECT_EQ(saved().edits.range, (Edits::DayRange { "2024-03-02", std::nullopt }));
    // Ending the book before the current start clears the start, leaving only an end of
    // 2024-03-01.
    choose(message(0), "End the Book Here");
    EXPECT_EQ(saved().edits.range, (Edits::DayRange { std::nullopt, "2024-03-01" }));
    project->setRange(std::nullopt, std::nullopt);

    // Bolding a whole message stores an emphasis with no phrase. After events are processed, the
    // rows and menu entries turn to Unbold and Show in Book.
    choose(message(1), "Bold");
    choose(message(2), "Leave Out of Book");
    EXPECT_EQ(saved().edits.emphasis, (QList<Edits::Emphasis> { { "m1", std::nullopt } }));
    EXPECT_EQ(saved().edits.hidden, QStringList { "m2" });
    QCoreApplication::processEvents();
    EXPECT_TRUE(row(1).bold);
    EXPECT_TRUE(row(2).hidden);
    EXPECT_TRUE(entries(message(1)).contains("Unbold"));
    EXPECT_TRUE(entries(message(2)).contains("Show in Book"));
    choose(message(2), "Show in Book");
    EXPECT_FALSE(saved().edits.hidden);

    // Bold by phrase alone is not the whole message's bold.
    BookFile book = project->book();
    book.edits.emphasis = QList<Edits::Emphasis> { { "m3", QStringLiteral("four") } };
    project->setBook(book);
    EXPECT_TRUE(entries(message(3)).contains("Bold"));

    QSignalSpy pins(results.get(), &SearchResults::pinRequested);
    QSignalSpy chapters(results.get(), &SearchResults::chapterRequested);
    // The Pin entry only emits pinRequested with the message. The pin itself is set through the
    // project, after which the menu names its page.
    choose(message(0), "Pin to a Page…");
    ASSERT_EQ(pins.count(), 1);
    EXPECT_EQ(pins[0][0].value<BookFile::Message>().id, "m0");
    project->pin(message(0), 12);
    EXPECT_TRUE(entries(message(0)).contains("Change Pin (page 12)…"));
    choose(message(0), "Remove Pin");
    EXPECT_FALSE(saved().edits.pins);
    // Starting a chapter likewise only emits a signal for the caller to act on.
    choose(message(4), "Start a Chapter Here…");
    EXPECT_EQ(chapters.count(), 1);
}

TEST_F(SearchResultsTest, AChapterCanOnlyStartWithinTheBooksRange)
{
    open(bookOf({ "one x", "two x", "three x" }));
    project->setRange(QStringLiteral("2024-03-02"), std::nullopt);
    search("x");
    // The chapter entry is the last in the menu. It is disabled for m0, dated before the range
    // start of 2024-03-02, and enabled for m1, which falls on that day.
    std::unique_ptr<QMenu> outside(results->actions(message(0), nullptr));
    EXPECT_FALSE(outside->actions().last()->isEnabled());
    std::unique_ptr<QMenu> inside(results->actions(message(1), nullptr));
    EXPECT_TRUE(inside->actions().last()->isEnabled());
}

TEST_F(SearchResultsTest, AfterReplaceAllTheRowsShowTheNewWords)
{
    open(bookOf({ "see you tmrw", "tmrw then", "nothing here" }));
    search("tmrw");
    ASSERT_EQ(results->count(), 2);
    // replace() opens the sheet as a child of the panel, quoting the current query.
    results->replace();
    auto *sheet = results->findChild<ReplaceSheet *>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(TestSupport::findText(sheet, "Replace \u201Ctmrw\u201D in every message?"));
    QTest::keyClicks(sheet->withField(), "tomorrow");
    sheet->replaceButton()->click();
    // The replacement is stored as a text edit keyed by message id, and the old query then finds
    // no rows.
    EXPECT_EQ(saved().edits.text->value("m0"), "see you tomorrow");
    QCoreApplication::processEvents();
    EXPECT_EQ(results->count(), 0);
    search("tomorrow");
    ASSERT_EQ(results->count(), 2);
    EXPECT_EQ(row(0).text, "see you tomorrow");
    // The replacement is offered again next time.
    results->replace();
    // The newest sheet is taken because the earlier one may still be among the panel's children.
    auto *again = results->findChildren<ReplaceSheet *>().last();
    EXPECT_EQ(again->withField()->text(), "tomorrow");
    again->reject();
}

TEST_F(SearchResultsTest, EveryOccurrenceOfEveryWordIsMarkedIgnoringCase)
{
    using Ranges = QList<std::pair<int, int>>;
    // Each range is a start and a length, found without regard to case.
    EXPECT_EQ(
        SearchModel::highlights("Love you, love LOVE", "love"), (Ranges { { 0, 4 }, { 10, 4 }, { 15, 4 } }));
    // Query words are marked separately and their ranges may overlap: "dump" at 0 for 4, and
    // "plings" at 3 for 6.
    EXPECT_EQ(SearchModel::highlights("dumplings", "dump  plings"), (Ranges { { 0, 4 }, { 3, 6 } }));
    // Within one word, matches do not overlap, so "aa" in "aaa" is marked once, at 0.
    EXPECT_EQ(SearchModel::highlights("aaa", "aa"), (Ranges { { 0, 2 } }));
    EXPECT_EQ(SearchModel::highlights("x", " "), Ranges {});
    // The search finds an accent typed as one character or as two; the
    // marks must too, in whichever form the text holds it.
    const QString decomposed = QStringLiteral("cafe\u0301 at the Caf\u00E9");
    // The decomposed "cafe" plus combining accent is five code units at 0, and the composed "Café"
    // is four at 13. Matches in the query's own form come first in the list.
    EXPECT_EQ(
        SearchModel::highlights(decomposed, QStringLiteral("caf\u00E9")), (Ranges { { 13, 4 }, { 0, 5 } }));
    EXPECT_EQ(
        SearchModel::highlights(decomposed, QStringLiteral("cafe\u0301")), (Ranges { { 0, 5 }, { 13, 4 } }));
}

TEST_F(SearchResultsTest, AMessageThatLooksLikeMarkupIsDrawnAsItIs)
{
    // Drawn as rich text, "<b>x</b>" would come out as a bold "x".
    const QString text = QStringLiteral("<b>x</b> <img src=\"a.png\">");
    const QFont font = Style::font(Style::Text::Body);
    // Both drawings share the image size, background, font and pen, so any difference can come
    // only from how the text is read.
    const auto draw = [&](auto how) {
        QImage image(400, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        how(painter);
        return image;
    };
    const QImage clamped = draw([&](QPainter &p) {
        ClampedText::paint(p, QPointF(0, 0), 400, { text, font, 4, {} });
    });
    const QImage literal = draw([&](QPainter &p) {
        p.drawText(QRectF(0, 0, 400, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    });
    EXPECT_EQ(clamped, literal);
}

TEST_F(SearchResultsTest, LongTextsStopAfterFourLines)
{
    const QFont font = Style::font(Style::Text::Body);
    const int line = QFontMetrics(font).lineSpacing();
    const QString longText = QStringLiteral("word ").repeated(400);
    // The third Block value caps the text at 4 lines, and the height may be a few pixels either
    // side of four line spacings.
    const int height = ClampedText::height({ longText, font, 4, {} }, 300);
    EXPECT_GE(height, 4 * line - 4);
    EXPECT_LE(height, 4 * line + 4);
    // Six lines split by newlines are cut to four as well, and a short text takes a single line.
    EXPECT_LE(ClampedText::height({ "a\nb\nc\nd\ne\nf", font, 4, {} }, 300), 4 * line + 4);
    EXPECT_LE(ClampedText::height({ "short", font, 4, {} }, 300), line + 2);
}

// Long messages were listed cut before the words searched for, with
// nothing marked: the row must show where the words are.
TEST_F(SearchResultsTest, AWordPastTheFourthLineIsShownWithWhatLeadsToIt)
{
    const QFont font = Style::font(Style::Text::Body);
    const QString lead = QStringLiteral("so grateful that you came round ").repeated(12);
    const QString text = lead + QStringLiteral("and made us pancakes on Sunday");
    // "pancakes" starts at `at` and is eight characters long, hence keepTo = at + 8.
    const int at = int(text.indexOf(QLatin1String("pancakes")));
    ClampedText::Block block { text, font, 4, {} };
    const int fourLines = ClampedText::height(block, 300);
    // With no kept span, the word lies past the fourth line and is cut away.
    ASSERT_FALSE(ClampedText::shownText(block, 300).contains(QLatin1String("pancakes")));
    block.keepFrom = at;
    block.keepTo = at + 8;
    // Near its end, the message's end fills the lines.
    QString shown = ClampedText::shownText(block, 300);
    // A leading ellipsis shows the start was cut. Three newlines mean exactly four lines, so the
    // height matches the plain four-line clamp.
    EXPECT_TRUE(shown.startsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QLatin1String("made us pancakes on Sunday"))) << shown.toStdString();
    EXPECT_EQ(shown.count(QLatin1Char('\n')), 3);
    EXPECT_EQ(ClampedText::height(block, 300), fourLines);

    // Far from it, two words lead in and the lines go on after it.
    block.text = text + QStringLiteral(" and then we walked all the way to the river and back").repeated(6);
    shown = ClampedText::shownText(block, 300);
    // With more text after the word, two words lead in before the kept span and an ellipsis closes
    // the text instead.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("\u2026made us pancakes on Sunday"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_EQ(ClampedText::height(block, 300), fourLines);

    // A word already in sight keeps the text from its start.
    block.keepFrom = 3;
    // "grateful" spans 3 to 11, just after "so ", which already lies in the first line.
    block.keepTo = 11;
    EXPECT_TRUE(ClampedText::shownText(block, 300).startsWith(QLatin1String("so grateful")));
}

TEST_F(SearchResultsTest, TheRowMarksAWordFoundPastItsFourthLine)
{
    const QString text = QStringLiteral("so grateful that you came round ").repeated(20)
        + QStringLiteral("and made us pancakes");
    open(bookOf({ text }));
    // The query is in upper case yet matches, since matching ignores case.
    search("PANCAKES");
    ASSERT_EQ(results->count(), 1);
    const auto drawn = [&] {
        const QRect rect = results->list()->visualRect(results->model()->index(0));
        return results->list()->viewport()->grab(rect).toImage();
    };
    const QImage row = drawn();
    // The mark is a yellow wash; nothing else in a row is yellow.
    int marked = 0;
    for (int y = 0; y < row.height(); ++y) {
        for (int x = 0; x < row.width(); ++x) {
            const QColor c = row.pixelColor(x, y);
            // A pixel counts as yellow when both red and green clearly exceed blue.
            marked += c.red() - c.blue() > 40 && c.green() - c.blue() > 30;
        }
    }
    // More than 100 such pixels means the mark was drawn within the visible lines.
    EXPECT_GT(marked, 100);
    // The row is laid out once for its query: another query lays it out
    // anew, from the start of the message, and back again.
    search("grateful");
    ASSERT_EQ(results->count(), 1);
    // Rows are compared as grabbed images, so equality means the same layout was drawn pixel for
    // pixel.
    EXPECT_NE(drawn(), row);
    search("PANCAKES");
    EXPECT_EQ(drawn(), row);
}

} // namespace

// A result reached by Tab showed no focus, and the one an arrow key chose
// stood about 1.3:1 against the rows beside it: each is edged, 3:1 or more.
TEST_F(SearchResultsTest, TheRowTheKeysAreOnAndTheChosenRowStandOutFromTheirNeighbours)
{
    open(bookOf({ "apple", "apple pie", "apple tart" }));
    clock.advance(0ms);
    search("apple");
    ASSERT_EQ(results->count(), 3);
    QListView *list = results->list();
    // A focusable button placed before the list gives Tab somewhere to come from. It is parented
    // to the panel and is deleted with it.
    auto *before = new QPushButton(QStringLiteral("Before"), results.get());
    ASSERT_TRUE(TestSupport::activate(results.get()));
    // Marks the window as having changed focus by keyboard, which styles consult before drawing a
    // focus indication.
    results->setAttribute(Qt::WA_KeyboardFocusChange);
    before->setFocus(Qt::TabFocusReason);
    const QRect first = list->visualRect(results->model()->index(0));
    // Counts pixels of the first row whose contrast with the same pixel in the given image is 3:1
    // or more. Needing at least the row's width of them amounts to an edge about as long as the
    // row.
    auto strongPixels = [&](const QImage &from) {
        QApplication::processEvents();
        const QImage now = list->viewport()->grab(first).toImage();
        int strong = 0;
        for (int y = 0; y < now.height(); ++y) {
            for (int x = 0; x < now.width(); ++x)
                strong += TestSupport::contrast(from.pixelColor(x, y), now.pixelColor(x, y)) >= 3;
        }
        return strong;
    };
    const QImage plain = list->viewport()->grab(first).toImage();
    list->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(list->currentIndex().row(), 0);
    EXPECT_GE(strongPixels(plain), first.width());
    // Down then Up returns to row 0, now selected, so the second check covers the chosen row and
    // not only the focused one.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Up);
    ASSERT_TRUE(list->selectionModel()->isSelected(results->model()->index(0)));
    EXPECT_GE(strongPixels(plain), first.width());
}
