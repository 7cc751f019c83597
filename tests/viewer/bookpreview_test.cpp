/*
 * Exercises the book preview widget, its spread layout and its page cache through their public
 * calls. The fixture shows a 900×700 preview and writes each blank PDF under a new numbered name
 * in a temporary folder, so every setUrl gets a path it hasn't seen. shows() then polls until
 * loading has ended and the page count matches. The preview tests pin how the current page, a
 * pending jump, zoom and the label behave across a new PDF, and how keys and accessibility actions
 * turn spreads. The layout tests check facing and single rows and fitting inside the margins, and
 * the cache tests check eviction order, kept keys and tiling.
 */
#include "ui/style.h"
#include "viewer/bookpreview.h"
#include "viewer/pagecache.h"
#include "viewer/spreadlayout.h"
#include "viewertest.h"

#include <QAccessible>
#include <QScrollBar>
#include <QSignalSpy>

namespace {

using TestSupport::waitUntil;

class BookPreviewTest : public ::testing::Test
{
protected:
    // The preview is sized and shown before any test sets a PDF, so layout and scroll positions
    // work against a real viewport.
    BookPreviewTest()
    {
        preview.resize(900, 700);
        preview.show();
    }

    // A PDF of blank pages, a new file each time as typesetting writes them.
    QString blank(int pages)
    {
        // The counter is bumped before use, so the first file is book-1.pdf and no two calls share
        // a path; a reused path would fall under the same-path-changes-nothing rule tested below.
        const QString path = dir.filePath(QStringLiteral("book-%1.pdf").arg(++written));
        TestSupport::writeFile(path, blankPdf(pages));
        return path;
    }

    bool shows(int pages)
    {
        // Both conditions are needed: the count alone could still match the previous PDF while the
        // new one loads, as with two files of 30 pages.
        return waitUntil([&] { return !preview.isLoading() && preview.pageCount() == pages; });
    }

    // Holds every PDF written by blank() and is removed with the fixture.
    QTemporaryDir dir;
    // Number of files written so far, used only to keep each path unique.
    int written = 0;
    // Declared after dir, so it is destroyed before the folder holding its files is removed.
    BookPreview preview;
};

// Index 57 of 120 is kept over a 100-page PDF, scroll value included, since index 57 exists there.
// With 40 pages it clamps to the last index, 39, which stands alone and is labelled from one as
// page 40.
TEST_F(BookPreviewTest, TheReaderKeepsTheirPageAcrossANewPdfClampedToItsEnd)
{
    preview.setUrl(blank(120));
    ASSERT_TRUE(shows(120));
    // jump takes a zero-based index; when that page exists, nothing is left pending.
    preview.jump(57);
    EXPECT_EQ(preview.currentPage(), 57);
    EXPECT_FALSE(preview.pendingJump());
    // Recorded so the test checks that the scroll position itself comes back, not just the page
    // index.
    const int place = preview.verticalScrollBar()->value();

    preview.setUrl(blank(100));
    ASSERT_TRUE(shows(100));
    EXPECT_EQ(preview.currentPage(), 57);
    EXPECT_EQ(preview.verticalScrollBar()->value(), place);

    preview.setUrl(blank(40));
    ASSERT_TRUE(shows(40));
    EXPECT_EQ(preview.currentPage(), 39);
    EXPECT_EQ(preview.pageLabel(), "Page 40 of 40");
}

// The same path or an empty one is a no-op: no documentShown, no loading, and page, zoom and url
// are all kept. The 100 ms wait gives a wrongly started load time to emit.
TEST_F(BookPreviewTest, TheSamePathAgainOrNoPathChangesNothing)
{
    const QString path = blank(30);
    preview.setUrl(path);
    ASSERT_TRUE(shows(30));
    preview.jump(9);
    preview.setZoom(2);
    QSignalSpy shown(&preview, &BookPreview::documentShown);
    preview.setUrl(path);
    preview.setUrl(QString());
    QTest::qWait(100);
    EXPECT_EQ(shown.count(), 0);
    EXPECT_FALSE(preview.isLoading());
    EXPECT_EQ(preview.currentPage(), 9);
    EXPECT_EQ(preview.zoom(), 2);
    EXPECT_EQ(preview.url(), path);
}

// A jump made with no document is stored as pending. In a 200-page PDF, index 10 lands on its
// spread, and the label counts from one.
TEST_F(BookPreviewTest, AJumpBeforeAnyPdfWaitsForOneThatHasThePage)
{
    preview.jump(10);
    EXPECT_EQ(preview.pendingJump(), 10);
    preview.setUrl(blank(200));
    ASSERT_TRUE(shows(200));
    EXPECT_EQ(preview.currentPage(), 9); // the left page of the spread 9–10
    EXPECT_EQ(preview.pageLabel(), "Pages 10\u201311 of 200");
    EXPECT_FALSE(preview.pendingJump());
}

// Index 30 doesn't exist in 20 pages, so it stays pending while index 0 stays shown. The next PDF,
// of 25 pages, lacks it too and drops it, so the 40-page PDF after that stays at index 0.
TEST_F(BookPreviewTest, AJumpPastTheEndIsDroppedByTheNextPdfThatLacksItToo)
{
    preview.setUrl(blank(20));
    ASSERT_TRUE(shows(20));
    preview.jump(30);
    EXPECT_EQ(preview.pendingJump(), 30);
    EXPECT_EQ(preview.currentPage(), 0);
    // Not left waiting to fire after some later typesetting.
    preview.setUrl(blank(25));
    ASSERT_TRUE(shows(25));
    EXPECT_FALSE(preview.pendingJump());
    EXPECT_EQ(preview.currentPage(), 0);
    preview.setUrl(blank(40));
    ASSERT_TRUE(shows(40));
    EXPECT_EQ(preview.currentPage(), 0);
}

// A file with a PDF header and nothing usable after it loads to zero pages and an empty label, yet
// its url is kept; setting that same path again starts no new load.
TEST_F(BookPreviewTest, AFileThatCantBeReadShowsNoPagesAndIsNotRetried)
{
    preview.setUrl(blank(12));
    ASSERT_TRUE(shows(12));
    const QString broken = dir.filePath(QStringLiteral("broken.pdf"));
    TestSupport::writeFile(broken, "%PDF-1.4 not really");
    QSignalSpy shown(&preview, &BookPreview::documentShown);
    preview.setUrl(broken);
    // Waits on documentShown itself, which the unreadable file still emits.
    ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(preview.pageCount(), 0);
    EXPECT_EQ(preview.url(), broken);
    EXPECT_TRUE(preview.pageLabel().isEmpty());
    preview.setUrl(broken);
    EXPECT_FALSE(preview.isLoading());
}

// The book numbers its pages from the first after its front: the label
// names them so, and the front, which shows no number, by none.
TEST_F(BookPreviewTest, PagesAreNamedByTheirNumbersFromPageOne)
{
    preview.setUrl(blank(10));
    ASSERT_TRUE(shows(10));
    // Page one is an index: with 2, index 2 is page 1 and index n is page n − 1. At index 0 no
    // page has a number, so the label falls back to the total. The spread of indices 1–2 has one
    // numbered page, so it names only that.
    preview.setPageOne(2);
    EXPECT_EQ(preview.pageLabel(), "10 pages");
    preview.jump(1);
    EXPECT_EQ(preview.pageLabel(), "Page 1 of 10");
    preview.jump(3);
    EXPECT_EQ(preview.pageLabel(), "Pages 2\u20133 of 10");
    preview.jump(9);
    EXPECT_EQ(preview.pageLabel(), "Page 8 of 10");
    // A front of four pages: the spread before page 1 has no number at all.
    preview.setPageOne(4);
    preview.jump(1);
    EXPECT_EQ(preview.pageLabel(), "10 pages");
    preview.jump(3);
    EXPECT_EQ(preview.pageLabel(), "Page 1 of 10");
    // Clearing page one numbers every index from 0 again, so indices 3–4 read as pages 4–5.
    preview.setPageOne(std::nullopt);
    EXPECT_EQ(preview.pageLabel(), "Pages 4\u20135 of 10");
}

TEST_F(BookPreviewTest, KeysPageThroughSpreads)
{
    preview.setUrl(blank(10));
    ASSERT_TRUE(shows(10));
    // Key clicks reach the preview's handlers only while it has focus.
    preview.setFocus();
    EXPECT_EQ(preview.pageLabel(), "Page 1 of 10");
    // Right, Page Down and Space each go forward one spread, and Left and Page Up back one. From
    // index 1, two steps forward pass spread 3–4 to 5, and one back gives 3. End lands on the last
    // index, 9, and Left from there on 7, the spread 7–8.
    QTest::keyClick(&preview, Qt::Key_Right);
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_EQ(preview.pageLabel(), "Pages 2\u20133 of 10");
    QTest::keyClick(&preview, Qt::Key_PageDown);
    QTest::keyClick(&preview, Qt::Key_Space);
    EXPECT_EQ(preview.currentPage(), 5);
    QTest::keyClick(&preview, Qt::Key_PageUp);
    EXPECT_EQ(preview.currentPage(), 3);
    QTest::keyClick(&preview, Qt::Key_End);
    EXPECT_EQ(preview.currentPage(), 9);
    EXPECT_EQ(preview.pageLabel(), "Page 10 of 10");
    QTest::keyClick(&preview, Qt::Key_Left);
    EXPECT_EQ(preview.currentPage(), 7);
    QTest::keyClick(&preview, Qt::Key_Home);
    EXPECT_EQ(preview.currentPage(), 0);
    // Ctrl+Plus zooms above 1, and Ctrl+0 returns to 1 whatever the zoom.
    QTest::keyClick(&preview, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_GT(preview.zoom(), 1);
    QTest::keyClick(&preview, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(preview.zoom(), 1);
}

// The page view was an unnamed stop: a listener couldn't tell which pages
// showed, read them, or turn them.
TEST_F(BookPreviewTest, AListenerHearsWhichPagesShowWhatTheySayAndTurnsThem)
{
    // The spoken-text callback gets the first and last indices shown, and what it returns becomes
    // the accessible value, while the description is the page label. The next and previous page
    // actions each turn one spread: three steps back from index 3 stop at 0, and a step forward
    // from the last spread leaves "Page 10 of 10" shown.
    preview.setUrl(blank(10));
    ASSERT_TRUE(shows(10));
    QList<QPair<int, int>> asked;
    // Each call is recorded so the test can check which range was asked for.
    preview.setSpokenText([&](int first, int last) {
        asked.append({ first, last });
        return QStringLiteral("March 5, 2024, page %1").arg(first + 1);
    });
    QAccessibleInterface *pages = QAccessible::queryAccessibleInterface(&preview);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->role(), QAccessible::Document);
    EXPECT_EQ(pages->text(QAccessible::Name), "Book pages");
    EXPECT_EQ(pages->text(QAccessible::Description), "Page 1 of 10");
    EXPECT_EQ(pages->text(QAccessible::Value), "March 5, 2024, page 1");

    QAccessibleActionInterface *turn = pages->actionInterface();
    ASSERT_TRUE(turn);
    turn->doAction(QAccessibleActionInterface::nextPageAction());
    EXPECT_EQ(pages->text(QAccessible::Description), "Pages 2\u20133 of 10");
    EXPECT_EQ(pages->text(QAccessible::Value), "March 5, 2024, page 2");
    // The spread of indices 1 and 2 is passed as (1, 2), both ends inclusive.
    EXPECT_EQ(asked.last(), qMakePair(1, 2));
    turn->doAction(QAccessibleActionInterface::nextPageAction());
    EXPECT_EQ(preview.currentPage(), 3);
    turn->doAction(QAccessibleActionInterface::previousPageAction());
    turn->doAction(QAccessibleActionInterface::previousPageAction());
    turn->doAction(QAccessibleActionInterface::previousPageAction());
    EXPECT_EQ(preview.currentPage(), 0);
    preview.jump(9);
    turn->doAction(QAccessibleActionInterface::nextPageAction());
    EXPECT_EQ(pages->text(QAccessible::Description), "Page 10 of 10");
}

// A larger view at the largest zoom makes every page's tiles big. Paging down twelve times through
// 60 pages, the test waits after each step until rendering completes, and the cache's bytes must
// then be at or under its capacity.
TEST_F(BookPreviewTest, ZoomedAllTheWayInTheCacheStaysWithinItsCapacity)
{
    preview.resize(1400, 1000);
    preview.setUrl(blank(60));
    ASSERT_TRUE(shows(60));
    preview.setZoom(BookPreview::largestZoom);
    for (int step = 0; step < 12; ++step) {
        QTest::keyClick(&preview, Qt::Key_PageDown);
        ASSERT_TRUE(waitUntil([&] { return preview.isComplete(); }));
        EXPECT_LE(preview.cacheBytes(), BookPreview::cacheCapacity);
    }
    EXPECT_TRUE(preview.isComplete());
}

// Five 360×576 pages in a 1000×2000 view form three rows. Index 0 stands alone right of the spine,
// then 1–2 and 3–4 face each other, their rects meeting at the spine from either side. In this
// tall view the width sets the scale, so the left page starts at the margin.
TEST(SpreadLayoutTest, TheFirstPageStandsAloneOnTheRightThenPagesFaceEachOther)
{
    const SpreadLayout layout(QList<QSizeF>(5, QSizeF(360, 576)), QSize(1000, 2000), 1);
    ASSERT_EQ(layout.pages(), SpreadLayout::Pages::Facing);
    EXPECT_EQ(layout.rowCount(), 3);
    const int spine = layout.contentSize().width() / 2;
    EXPECT_EQ(layout.pageRect(0).left(), spine);
    EXPECT_EQ(layout.pageRect(1).right() + 1, spine);
    EXPECT_EQ(layout.pageRect(2).left(), spine);
    EXPECT_EQ(layout.pageRect(1).top(), layout.pageRect(2).top());
    EXPECT_EQ(layout.pageRect(3).right() + 1, spine);
    EXPECT_EQ(layout.rowOf(4), 2);
    // Fitted to the width, within the margins, in a tall view; to the
    // height in a wide one.
    EXPECT_EQ(layout.pageRect(1).left(), SpreadLayout::margin);
    // A 1600×700 view is wide, so the height sets the scale: each page is the view height less one
    // margin above and one below.
    const SpreadLayout wide(QList<QSizeF>(5, QSizeF(360, 576)), QSize(1600, 700), 1);
    EXPECT_EQ(wide.pageRect(1).height(), 700 - 2 * SpreadLayout::margin);
    EXPECT_EQ(wide.pageRect(2).left(), wide.contentSize().width() / 2);
    // rowAt clamps: a y above the content gives row 0, and one far below it gives the last row, 2.
    EXPECT_EQ(layout.rowAt(layout.rowRect(1).top() + 5), 1);
    EXPECT_EQ(layout.rowAt(-50), 0);
    EXPECT_EQ(layout.rowAt(1 << 20), 2);

    // Too narrow for two pages: one a row, centred.
    const SpreadLayout narrow(QList<QSizeF>(5, QSizeF(360, 576)), QSize(400, 900), 1);
    // At 400 wide the layout falls back to one page a row, so each index is its own row.
    EXPECT_EQ(narrow.pages(), SpreadLayout::Pages::Single);
    EXPECT_EQ(narrow.rowCount(), 5);
    EXPECT_EQ(narrow.rowOf(3), 3);
}

// Fitted, a spread never runs a pixel past the view, whatever the width:
// rounding each page up would show a sideways scroll bar.
TEST(SpreadLayoutTest, FittedPagesNeverRunPastTheView)
{
    // Fractional page sizes mean scaled widths rarely land on whole pixels. For every width from
    // 300 to 1400, in a short and a tall view, the content must be exactly the view's width and no
    // page's right edge may pass the right margin.
    const QList<QSizeF> pages(9, QSizeF(419.53, 595.28));
    for (int across = 300; across <= 1400; ++across) {
        for (const int down : { 560, 2000 }) {
            const SpreadLayout layout(pages, QSize(across, down), 1);
            ASSERT_EQ(layout.contentSize().width(), across) << across << "x" << down;
            for (int page = 0; page < pages.size(); ++page)
                ASSERT_LE(layout.pageRect(page).right(), across - SpreadLayout::margin)
                    << across << " " << page;
        }
    }
}

// The cache holds exactly three tiles. Finding key 0 marks it used and leaves key 1 the oldest.
// Inserting key 3 with key 1 named as kept therefore evicts the next oldest, key 2. The two
// further insertions also keep key 1, so bytes never exceed three tiles.
TEST(PageCacheTest, TheLeastRecentlyUsedGoFirstButNeverWhatIsKept)
{
    QImage tile(100, 100, QImage::Format_RGB32);
    // Capacity is counted in bytes, so it is set from one tile's size to hold exactly three.
    const qint64 size = PageCache::bytesOf(tile);
    PageCache cache(3 * size);
    const auto key = [](int page) { return PageCache::Key { 1, page, 100, 0, 0 }; };
    cache.insert(key(0), tile);
    cache.insert(key(1), tile);
    cache.insert(key(2), tile);
    EXPECT_FALSE(cache.find(key(0)).isNull()); // 1 is now the oldest
    // The third argument lists keys this insertion's eviction must leave in place.
    cache.insert(key(3), tile, { key(1) });
    EXPECT_TRUE(cache.contains(key(1)));
    EXPECT_FALSE(cache.contains(key(2)));
    EXPECT_EQ(cache.bytes(), 3 * size);

    // Stand-ins: the same page at another width or of another document.
    cache.insert({ 2, 1, 100, 0, 0 }, tile, { key(1) });
    cache.insert({ 1, 1, 200, 0, 0 }, tile, { key(1) });
    // Two entries of page 1 under another document or width remain to be found by others().
    EXPECT_EQ(cache.others(2, 1, 100).size(), 2);
    EXPECT_LE(cache.bytes(), 3 * size);
}

// The counts show a grid of 1024-pixel steps. A 2500×3000 page makes 3×3 tiles, and its last tile,
// from (2048, 2048), is clipped to 452×952. A wanted rect in the corner touches only that tile, a
// rect wholly off the page touches none, and a 600×900 page fits in one.
TEST(PageCacheTest, APageIsCutIntoTilesOnlyWhereItIsWanted)
{
    const QSize page(2500, 3000);
    EXPECT_EQ(PageCache::tilesOf(1, 0, page, QRect(0, 0, 2500, 3000)).size(), 9);
    const QList<PageCache::Key> corner = PageCache::tilesOf(1, 0, page, QRect(2400, 2900, 500, 500));
    ASSERT_EQ(corner.size(), 1);
    EXPECT_EQ(PageCache::tileRect(corner.first(), page), QRect(2048, 2048, 452, 952));
    EXPECT_TRUE(PageCache::tilesOf(1, 0, page, QRect(3000, 0, 10, 10)).isEmpty());
    EXPECT_EQ(PageCache::tilesOf(1, 0, QSize(600, 900), QRect(0, 0, 600, 900)).size(), 1);
}

} // namespace

// Runs in both appearances. The desk colour is sampled near the top-left corner. It must contrast
// with the window colour above 1.15, and the pixel near the bottom-right, where the scroll bar
// sits, must equal it.
TEST_F(BookPreviewTest, TheDeskAndItsPageCountStandOutInBothAppearances)
{
    preview.setUrl(blank(40));
    ASSERT_TRUE(shows(40));
    TestSupport::inBothAppearances([&](const QString &name) {
        QTest::qWait(20);
        const QImage image = preview.grab().toImage();
        const QColor desk = image.pixelColor(3, 3);
        // The desk isn't the colour of the panes beside it, and the scroll
        // bar stands on it rather than on a strip of the window.
        EXPECT_GT(TestSupport::contrast(desk, QApplication::palette().color(QPalette::Window)), 1.15)
            << name.toStdString();
        EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 30), desk) << name.toStdString();

        // The pill: its fill beside the words stands off the desk, and the
        // words off the fill.
        const QFontMetrics metrics(Style::font(Style::Text::Subheadline, Style::Weight::Medium));
        const QString label = preview.pageLabel();
        // The pill's box is rebuilt from the label's font: text width plus 20 by line height plus
        // 8, centred, with its middle 14 pixels plus half its height above the viewport's bottom.
        const QSize pill(metrics.horizontalAdvance(label) + 20, metrics.height() + 8);
        const int viewportWidth = preview.viewport()->width();
        const int middle = preview.viewport()->height() - 14 - pill.height() / 2;
        const int left = (viewportWidth - pill.width()) / 2;
        // Five pixels in from the pill's left edge is fill, with no text on it yet.
        const QColor fill = image.pixelColor(left + 5, middle);
        EXPECT_GT(TestSupport::contrast(fill, desk), 1.6) << name.toStdString();
        // Starts at 1, a colour's contrast with itself, so the maximum over the strip is the
        // strongest edge of the words against the fill.
        double words = 1;
        for (int x = left + 10; x < left + pill.width() - 10; ++x) {
            for (int y = middle - 3; y <= middle + 3; ++y)
                words = std::max(words, TestSupport::contrast(image.pixelColor(x, y), fill));
        }
        EXPECT_GT(words, 4.5) << name.toStdString();

        // The keys on the pages showed nowhere: a ring inside the desk's
        // edge, 3:1 against it.
        ASSERT_TRUE(TestSupport::activate(&preview));
        // Focus is given as if by Tab, with the keyboard-change attribute set, so the focused grab
        // is taken with a keyboard focus change marked.
        preview.setAttribute(Qt::WA_KeyboardFocusChange);
        preview.setFocus(Qt::TabFocusReason);
        const QImage focused = preview.grab().toImage();
        double ring = 1;
        // The ring is looked for in the first six columns, 100 pixels above the pill's middle, and
        // its strongest contrast with the desk must reach 3.
        for (int x = 0; x < 6; ++x)
            ring = std::max(ring, TestSupport::contrast(focused.pixelColor(x, middle - 100), desk));
        EXPECT_GE(ring, 3.0) << name.toStdString();
        // Cleared so the next appearance starts unfocused.
        preview.clearFocus();
    });
}
