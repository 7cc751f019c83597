/*
 * Exercises the book view through the window that holds it. It covers its text helpers for
 * subtitle and date range, the results pane driven by the toolbar's search field or a starting
 * search variable, and the typesetting progress and error display. It also covers PDF export
 * through a faked desktop save panel, the toolbar's actions, and what the page preview reads
 * aloud. Each window test opens a project and wraps it in a ViewerTest::Window. Typesetting is
 * driven either to completion or by a manual clock and a fake typesetter that can hold each run.
 * The fixture resets the search variable and the fake desktop after each test, so answers and
 * recorded panels don't carry over.
 */
#include "project/fileerror.h"
#include "ui/style.h"
#include "viewer/bookpreview.h"
#include "viewer/inspector.h"
#include "viewer/rangepopover.h"
#include "viewer/searchresults.h"
#include "viewertest.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>

namespace {

using TestSupport::waitUntil;
using ViewerTest::Window;

// Volumes are the page count divided by the page limit, rounded up, and are named only when there
// are more than one: 781 pages over 780 gives 2, and 1,561 gives 3. Counts get thousands
// separators, and the last argument adds the setting note.
TEST(BookViewTextTest, VolumesAreCountedWithThePageLimitOrdersUse)
{
    // Without a price list: 780 pages a volume, as the order counts them.
    EXPECT_EQ(BookView::subtitle(2004, 780, 780, false), "2,004 messages · 780 pages");
    EXPECT_EQ(BookView::subtitle(2004, 781, 780, false), "2,004 messages · 781 pages · 2 volumes");
    EXPECT_EQ(BookView::subtitle(2004, 800, 780, false), "2,004 messages · 800 pages · 2 volumes");
    EXPECT_EQ(BookView::subtitle(2004, 1560, 780, false), "2,004 messages · 1,560 pages · 2 volumes");
    EXPECT_EQ(BookView::subtitle(2004, 1561, 780, false), "2,004 messages · 1,561 pages · 3 volumes");
    EXPECT_EQ(BookView::subtitle(1, 800, 800, false), "1 messages · 800 pages");
    EXPECT_EQ(BookView::subtitle(1, 801, 800, true), "1 messages · 801 pages · 2 volumes · setting pages…");
    // Before the first layout.
    EXPECT_EQ(BookView::subtitle(12, 0, 780, true), "12 messages · setting pages…");
}

// The year is written once at the end when both dates share it, and after each date when they
// don't. An empty or unparsable date gives an empty label.
TEST(BookViewTextTest, TheRangeCarriesTheStartsYearOnlyAcrossANewYear)
{
    EXPECT_EQ(BookView::rangeLabel("2024-03-03", "2024-09-14"), "Mar 3 – Sep 14, 2024");
    EXPECT_EQ(BookView::rangeLabel("2023-11-03", "2024-02-01"), "Nov 3, 2023 – Feb 1, 2024");
    EXPECT_EQ(BookView::rangeLabel("", "2024-02-01"), "");
    EXPECT_EQ(BookView::rangeLabel("2024-02-01", "soon"), "");
}

class BookViewTest : public ::testing::Test
{
protected:
    // Undoes what tests change for the whole process: the search variable read when a window
    // opens, and the fake desktop's queued answers and recorded panels.
    ~BookViewTest() override
    {
        qunsetenv("QUORVEL_SEARCH");
        TestSupport::desktop().reset();
    }

    BooksFolder books;
};

// A search variable set before opening becomes the first search. The query, the visible results
// pane and the toolbar's field all carry it, with results already counted.
TEST_F(BookViewTest, AStartingSearchOpensTheResultsAtOnce)
{
    qputenv("QUORVEL_SEARCH", "dumplings");
    Window w(ViewerTest::open(ViewerTest::sampleBook()));
    EXPECT_EQ(w.view->query(), "dumplings");
    EXPECT_TRUE(w.view->results()->isVisible());
    EXPECT_EQ(w.toolbar->searchField()->text(), "dumplings");
    EXPECT_GT(w.view->results()->count(), 0);

    // Even empty, the variable is the first search: no results pane.
    qputenv("QUORVEL_SEARCH", "");
    Window empty(ViewerTest::open(ViewerTest::sampleBook(), "other"));
    EXPECT_FALSE(empty.view->results()->isVisible());
}

// A lone space already counts as a query and opens the pane at its fixed width, and clearing the
// field hides it again.
TEST_F(BookViewTest, TheResultsFollowTheWindowsSearchFieldSpacesIncluded)
{
    Window w(ViewerTest::open(bookOf({ "one", "two" })));
    EXPECT_FALSE(w.view->results()->isVisible());
    QTest::keyClicks(w.toolbar->searchField(), " ");
    EXPECT_TRUE(w.view->results()->isVisible());
    EXPECT_EQ(w.view->results()->width(), BookView::resultsWidth);
    w.toolbar->searchField()->clear();
    EXPECT_FALSE(w.view->results()->isVisible());
    // Search field and actions leave with the view.
    delete w.view;
    EXPECT_EQ(w.toolbar->owner(), nullptr);
}

// While the first typesetting runs, the subtitle ends with the setting note, the progress text is
// on screen and export is off. Once it's done, the title, subtitle, range and export follow the
// layout, and the preview loads the same page count as the layout.
TEST_F(BookViewTest, WhileTheFirstPagesAreSetTheViewSaysSoThenShowsThem)
{
    auto project = ViewerTest::open(ViewerTest::sampleBook());
    Window w(project);
    ASSERT_TRUE(waitUntil([&] { return project->isTypesetting(); }));
    EXPECT_TRUE(w.view->subtitle().endsWith("setting pages…"));
    EXPECT_EQ(w.view->progressText(), "Setting 2,004 messages");
    EXPECT_TRUE(TestSupport::findText(w.view, "Setting 2,004 messages"));
    EXPECT_FALSE(w.view->exportAction()->isEnabled());

    ASSERT_TRUE(ViewerTest::typeset(*project));
    EXPECT_EQ(w.view->title(), "Sam & Maya");
    EXPECT_EQ(
        w.view->subtitle(), QStringLiteral("2,004 messages · %1 pages").arg(project->layout().pageCount));
    EXPECT_EQ(w.view->rangeLabel(), "Jan 1 – Dec 31, 2024");
    EXPECT_FALSE(TestSupport::findText(w.view, "Setting 2,004 messages"));
    EXPECT_TRUE(w.view->exportAction()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return w.view->preview()->isComplete(); }));
    EXPECT_EQ(w.view->preview()->pageCount(), project->layout().pageCount);
}

// Each queued answer is the path the save panel returns. The copy must match the project's PDF
// byte for byte, and the panel is offered the title through suggestedName. An empty queue stands
// for cancelling.
TEST_F(BookViewTest, ExportCopiesThePdfAndAFailureShowsOverThePages)
{
    auto project = ViewerTest::open(bookOf({ "one", "two", "three" }));
    Window w(project);
    ASSERT_TRUE(ViewerTest::typeset(*project));
    QTemporaryDir out;
    TestSupport::desktop().answers = { { out.filePath("book.pdf") } };
    TestSupport::await(w.view->exportPDF());
    ASSERT_EQ(TestSupport::desktop().panels.size(), 1);
    EXPECT_EQ(TestSupport::desktop().panels[0].suggestedName, "You & Sam.pdf");
    EXPECT_EQ(TestSupport::readFile(out.filePath("book.pdf")), TestSupport::readFile(project->pdf()));

    // A folder where the file should go is a regular file: root can't write
    // there either.
    TestSupport::writeFile(out.filePath("file"), "x");
    // The path goes through a regular file, so writing fails, and the view shows exactly the
    // project's error.
    TestSupport::desktop().answers = { { out.filePath("file/book.pdf") } };
    TestSupport::await(w.view->exportPDF());
    ASSERT_TRUE(project->error());
    EXPECT_FALSE(w.view->errorText().isEmpty());
    EXPECT_EQ(w.view->errorText(), *project->error());

    // Cancelling does nothing.
    project->setError(std::nullopt);
    TestSupport::desktop().answers = {};
    TestSupport::await(w.view->exportPDF());
    EXPECT_FALSE(project->error());
    EXPECT_TRUE(w.view->errorText().isEmpty());
}

// With a typesetter that fails, the progress text shows until the run ends. Then only the error is
// shown, carrying the typesetter's own message.
TEST_F(BookViewTest, AFailedFirstTypesettingShowsItsErrorAlone)
{
    ManualClock clock;
    auto project = ViewerTest::open(bookOf({ "one" }));
    FakeTypst typst;
    typst.compileFailure = QStringLiteral("error: the template broke");
    project->setTypesetter(typst.typesetter());
    Window w(project);
    EXPECT_TRUE(TestSupport::findText(w.view, w.view->progressText()));
    // Runs under the manual clock start only when it is advanced, even by zero.
    clock.advance(std::chrono::milliseconds(0));
    ASSERT_TRUE(waitUntil([&] { return project->error().has_value() && !project->isTypesetting(); }));
    EXPECT_FALSE(TestSupport::findText(w.view, w.view->progressText()));
    EXPECT_TRUE(w.view->errorText().contains("the template broke"));
}

// Each edit sets the pages again; the PDF there is can be saved meanwhile.
TEST_F(BookViewTest, ExportStaysOfferedWhileAnEditIsBeingSet)
{
    ManualClock clock;
    auto project = ViewerTest::open(bookOf({ "one", "two" }));
    FakeTypst typst;
    typst.hold = true;
    project->setTypesetter(typst.typesetter());
    Window w(project);
    clock.advance(std::chrono::milliseconds(0));
    typst.release(0);
    ASSERT_TRUE(waitUntil([&] { return !project->pdf().isEmpty() && !project->isTypesetting(); }));
    EXPECT_TRUE(w.view->exportAction()->isEnabled());

    project->addWord(QStringLiteral("two"));
    clock.advance(std::chrono::milliseconds(350));
    ASSERT_TRUE(waitUntil([&] { return project->isTypesetting(); }));
    EXPECT_TRUE(w.view->exportAction()->isEnabled());
    typst.release(1);
    ASSERT_TRUE(waitUntil([&] { return !project->isTypesetting(); }));
    EXPECT_TRUE(w.view->exportAction()->isEnabled());
}

// The view owns the toolbar, which carries export, settings and the date range as actions.
// Settings toggles the inspector, which opens between 260 and 380 wide.
TEST_F(BookViewTest, TheToolbarCarriesTheViewsActions)
{
    auto project = ViewerTest::open(bookOf({ "one", "two" }));
    Window w(project);
    EXPECT_EQ(w.toolbar->owner(), w.view);
    EXPECT_TRUE(w.toolbarAction("Export PDF"));
    EXPECT_TRUE(w.toolbarAction("Book Settings"));
    EXPECT_TRUE(w.toolbarAction("Mar 1 – Mar 2, 2024"));
    // Nobody to go back to: no way back offered.
    EXPECT_FALSE(w.toolbarAction("Back to the Book"));

    w.toolbarAction("Book Settings")->trigger();
    EXPECT_TRUE(w.view->inspector()->isVisible());
    EXPECT_GE(w.view->inspector()->width(), 260);
    EXPECT_LE(w.view->inspector()->width(), 380);
    w.toolbarAction("Book Settings")->trigger();
    EXPECT_FALSE(w.view->inspector()->isVisible());

    QSignalSpy done(w.view, &BookView::done);
    // After the view is hidden and shown again, a way back is offered, and triggering it emits
    // done once.
    w.view->hide();
    w.view->show();
    ASSERT_TRUE(w.toolbarAction("Back to the Book"));
    w.toolbarAction("Back to the Book")->trigger();
    EXPECT_EQ(done.count(), 1);
}

} // namespace
namespace {

} // namespace

namespace {

// The first letter searches at once, so "a" finds all three. After "p", the count stays at three
// until typing rests, then "ap" finds two.
TEST_F(BookViewTest, TheFirstLetterShowsItsResultsAtOnceAndLaterOnesOnceTypingRests)
{
    auto project = ViewerTest::open(bookOf({ "apple", "banana", "apricot" }));
    Window w(project);
    QTest::keyClicks(w.toolbar->searchField(), "a");
    EXPECT_EQ(w.view->results()->count(), 3);
    QTest::keyClicks(w.toolbar->searchField(), "p");
    EXPECT_EQ(w.view->results()->count(), 3);
    EXPECT_TRUE(waitUntil([&] { return w.view->results()->count() == 2; }));
}

// The pages said nothing to a listener: the view reads the spread shown,
// each day on it with its page and then its messages in order, each with
// its sender; a hidden message isn't read, and turning the pages by the
// view's actions reads the next spread. Fault mended: a day was read
// whole, again on every spread it ran over and again after it had ended
// on the page before; the spread reads from the first message that begins
// on it to the last.
class BookViewReading : public ViewerTest::BookTest
{
};

// The layout places each day and sets where messages begin: m9, the second day's second message,
// begins on index 1, so that day's reading is split across the first two spreads. The hidden
// message m8 is never read. The last day ends the third spread, and two steps back return to index
// 0.
TEST_F(BookViewReading, TheSpreadShownReadsDayByDayWithSendersAndPagesAndTurns)
{
    BookFile book = bookOf({ "first light", "the train", "pasta or tacos", "the river", "goodnight" });
    // This one message is read with the other sender's name.
    book.messages[1].from = QStringLiteral("me");
    book.messages.insert(2, textMessage("m9", "2024-03-02T18:00:00", "see you there"));
    book.messages.insert(3, textMessage("m8", "2024-03-02T19:00:00", "never mind"));
    book.edits.hidden = QStringList { QStringLiteral("m8") };
    Layout layout;
    layout.days.insert(QStringLiteral("2024-03-01"), { 1, 0 });
    layout.days.insert(QStringLiteral("2024-03-02"), { 1, 0 });
    layout.days.insert(QStringLiteral("2024-03-03"), { 2, 1 });
    layout.days.insert(QStringLiteral("2024-03-04"), { 3, 2 });
    layout.days.insert(QStringLiteral("2024-03-05"), { 5, 4 });
    // March 2 runs on to the second page, where "see you there" begins.
    layout.pageStarts = { { QStringLiteral("m0"), 0 }, { QStringLiteral("m9"), 1 }, { QStringLiteral("m3"), 2 },
        { QStringLiteral("m4"), 4 } };
    // The fake typesetter yields a five-page blank PDF, and scripted() pairs it with the layout
    // above.
    typst.pdf = blankPdf(5);
    openBook(book);
    project->setTypesetter(ViewerTest::scripted(typst, layout));
    Window w(project);
    clock.advance(std::chrono::milliseconds(0));
    ASSERT_TRUE(waitUntil([&] { return !project->isTypesetting() && !project->pdf().isEmpty(); }));
    BookPreview *preview = w.view->preview();
    ASSERT_TRUE(waitUntil([&] { return !preview->isLoading() && preview->pageCount() == 5; }));
    QAccessibleInterface *pages = QAccessible::queryAccessibleInterface(preview);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->text(QAccessible::Name), "Book pages");
    EXPECT_EQ(pages->text(QAccessible::Description), "Page 1 of 5");
    EXPECT_EQ(pages->text(QAccessible::Value),
        "March 1, 2024, page 1\nSam: first light\n\n"
        "March 2, 2024, page 1\nYou: the train");

    pages->actionInterface()->doAction(QAccessibleActionInterface::nextPageAction());
    // shownPages gives the first and last indices shown, both inclusive.
    EXPECT_EQ(preview->shownPages(), std::make_pair(1, 2));
    EXPECT_EQ(pages->text(QAccessible::Description), "Pages 2\u20133 of 5");
    EXPECT_EQ(pages->text(QAccessible::Value),
        "March 2, 2024, page 2\nSam: see you there\n\n"
        "March 3, 2024, page 2\nSam: pasta or tacos\n\n"
        "March 4, 2024, page 3\nSam: the river");
    pages->actionInterface()->doAction(QAccessibleActionInterface::nextPageAction());
    EXPECT_TRUE(pages->text(QAccessible::Value).endsWith("March 5, 2024, page 5\nSam: goodnight"));
    pages->actionInterface()->doAction(QAccessibleActionInterface::previousPageAction());
    pages->actionInterface()->doAction(QAccessibleActionInterface::previousPageAction());
    EXPECT_EQ(preview->shownPages(), std::make_pair(0, 0));
}

} // namespace
