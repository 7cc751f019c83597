// The book's own page against a real project, real typst and the stand-in.
#include "flow/bookhomeparts.h"
#include "flow/bookhomeview.h"
#include "flow/bookpage.h"
#include "flow/ordersheet.h"
#include "flowtest.h"
#include "service/rewards.h"
#include "ui/icons.h"
#include "ui/keyboardfocus.h"
#include "ui/style.h"
#include "viewer/bookview.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace TestSupport;

namespace {

// Fixture for the book's page; open, designedBook, typeset, service, m_books and desktop() come
// from FlowTest, and the fixture adds a maker for a shown page, a wait for a settled page and a
// FakeTypst that pageOfPages feeds into a project.
class BookHomeViewTest : public FlowTest
{
protected:
    // Tests queue answers in desktop() and count the panels it records, so it is reset after each
    // test; leftovers would shift the next test's panel counts and hand it answers meant for
    // another.
    void TearDown() override { desktop().reset(); }

    // A fixed 1280 by 820 gives every test the same layout, which the visible-text checks, the Tab
    // order positions and the click near a row's right end depend on; the caller owns the shown
    // view and it goes when the unique_ptr does.
    std::unique_ptr<BookHomeView> page(std::shared_ptr<Project> project)
    {
        auto view = std::make_unique<BookHomeView>(project);
        view->resize(1280, 820);
        view->show();
        return view;
    }

    // Both must hold: prices asked and a cover drawn. Gives false if they don't within 60000 ms,
    // and callers turn that into a failed ASSERT.
    static bool settled(const BookHomeView &view)
    {
        return waitUntil([&] { return view.pricesAsked() && view.hasCover(); }, 60000);
    }

    // The page of a book typeset to that many pages, once it asked for prices.
    std::unique_ptr<BookHomeView> pageOfPages(int pages)
    {
        // The PDF the FakeTypst hands back is blank with exactly the wanted page count, so the
        // layout reports that many pages; 1600 here makes pageCount 1600.
        m_typst.pdf = blankPdf(pages);
        std::shared_ptr<Project> project = open(designedBook());
        // Hooked in before page() makes the view, so the typesetting the page waits on is the one
        // fed by m_typst.
        fakeTypesetting(*project, m_typst);
        auto view = page(project);
        // Prices alone can come before the layout carries the new count, and the volume texts
        // depend on both. EXPECT rather than ASSERT still hands the view back on a timeout, and
        // the caller's own checks then fail.
        EXPECT_TRUE(waitUntil([&] { return view->pricesAsked() && project->layout().pageCount == pages; }));
        return view;
    }

    // The order and its addons are both optional; no order or no addons gives an empty list, so a
    // test can check for emptiness instead of guarding each level.
    static QStringList chosenAddons(const Project &project)
    {
        return project.book().order ? project.book().order->addons.value_or(QStringList()) : QStringList();
    }

    // Used only through pageOfPages; tests that must hold typesetting make a local FakeTypst with
    // hold set.
    FakeTypst m_typst;
};

} // namespace

TEST_F(BookHomeViewTest, ShowsTheBookItsFactsAndTheAddonsOfTheThreeGroups)
{
    std::shared_ptr<Project> project = open(designedBook());
    auto view = page(project);
    // Before prices and pages: the defaults, and no add-ons.
    EXPECT_TRUE(findText(view.get(), QStringLiteral("Paperback")));
    // "Add to it" heads the add-on groups, which are built only once prices and pages are known,
    // so before typesetting it must be absent.
    EXPECT_FALSE(findText(view.get(), QStringLiteral("Add to it")));
    ASSERT_TRUE(typeset(*project));
    // ASSERT, so the full list below is never checked on a page still waiting for prices or its
    // cover.
    ASSERT_TRUE(settled(*view));

    const QStringList texts = visibleTexts(view.get());
    for (const char *text :
        { "You & Sam", "March 1, 2024 – March 6, 2024", "Messages", "6", "Pages", "Binding", "Paperback",
            "Shipping", "Economy", "Make it yours", "Names in the book", "Pat & Sam",
            "Add a page of your own", "Find a moment", "Photo edition", "Add to it", "IN THE BOOK",
            "ALONGSIDE IT", "MADE FROM A MOMENT", "Colour pages", "Voice notes", "Soon", "Your messages",
            "Delete This Book and Its Messages…",
            "This conversation stays on this computer, so your next book, or next year's, starts in seconds. "
            "Nothing from it has left your computer." })
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    // Outside the three groups, nothing is offered.
    EXPECT_FALSE(texts.contains(QStringLiteral("Gift box")));
    // The "Books" line belongs to books of several volumes, as the 1600-page test shows; a short
    // book must not have it.
    EXPECT_FALSE(texts.contains(QStringLiteral("Books")));
    // The voice-notes row exists but offers no box to tick, in line with the "Soon" text among the
    // visible ones.
    EXPECT_FALSE(view->addonRow(QStringLiteral("voice-notes"))->box());
    EXPECT_EQ(view->pagesAction()->text(), "Look Through the Pages");
    EXPECT_EQ(view->wrappedAction()->toolTip(), "Your conversation in numbers, as cards to share");
    EXPECT_TRUE(view->orderButton()->isEnabled());
    EXPECT_TRUE(view->saveButton()->isEnabled());
    // A book without order choices: the paperback sent by economy, as the
    // facts say and the service charges.
    EXPECT_EQ(view->orderLabel().plainText(), "Order · $45");
    EXPECT_EQ(findText(view.get(), QStringLiteral("+$9"))->isVisible(), true);
}

TEST_F(BookHomeViewTest, WithoutTheWrappedTheToolbarHasThePagesOnly)
{
    // With Hidden the wrapped action isn't made at all, so wrappedAction() is null rather than an
    // action that is merely hidden.
    BookHomeView view(open(designedBook()), BookHomeView::WrappedButton::Hidden);
    EXPECT_TRUE(view.pagesAction());
    EXPECT_FALSE(view.wrappedAction());
}

TEST_F(BookHomeViewTest, TheWrappedWearsASymbolOfItsOwnNotTheCodeLinesNorCopys)
{
    BookHomeView view(open(designedBook()));
    // QIcon has no value equality, so icons are compared as the images they draw at 22 pixels.
    const auto drawn = [](const QIcon &icon) { return icon.pixmap(22).toImage(); };
    const QImage wrapped = drawn(view.wrappedAction()->icon());
    // A fully transparent image of the same size and format is what an icon that drew nothing
    // would give.
    QImage blank(wrapped.size(), wrapped.format());
    blank.fill(Qt::transparent);
    EXPECT_NE(wrapped, blank) << "a symbol the app doesn't ship";
    // The code line under the toolbar wears one of these, whatever the
    // rewards' standing; copying wears the last.
    Rewards::Status status;
    status.code = QStringLiteral("SAM-42");
    QStringList others { BookPage::rewardsLine(status)->symbol };
    status.rewards = QStringLiteral("on");
    status.viral.giftCode = QStringLiteral("GIFT-1");
    others << BookPage::rewardsLine(status)->symbol
           << QStringLiteral("rectangle.portrait.on.rectangle.portrait");
    for (const QString &other : others)
        EXPECT_NE(wrapped, drawn(Icons::icon(other))) << other.toStdString();
}

TEST_F(BookHomeViewTest, TickingAnAddonChangesTheOrderWithTheOneItNeeds)
{
    std::shared_ptr<Project> project = open(designedBook());
    auto view = page(project);
    ASSERT_TRUE(waitUntil([&] { return view->addonRow(QStringLiteral("colour-coding")); }));
    QAbstractButton *coding = view->addonRow(QStringLiteral("colour-coding"))->box();
    QAbstractButton *colour = view->addonRow(QStringLiteral("colour"))->box();
    // Ticking colour coding alone must also tick colour, which it needs; the saved list holds
    // both, colour first.
    coding->click();
    EXPECT_EQ(chosenAddons(*project), QStringList({ "colour", "colour-coding" }));
    EXPECT_TRUE(colour->isChecked());
    EXPECT_TRUE(coding->isChecked());
    // The design's own colourCoding flag follows the add-on, not only the order's list.
    EXPECT_EQ(project->book().design->colourCoding, true);
    // The order's price follows: the book with the default shipping, colour
    // for a thin book and the coding.
    EXPECT_EQ(view->orderLabel().plainText(), "Order · $59");
    // Unticking colour takes colour coding with it.
    colour->click();
    // Unticking colour leaves no add-ons at all, since coding can't stay without it.
    EXPECT_TRUE(chosenAddons(*project).isEmpty());
    EXPECT_FALSE(coding->isChecked());
}

TEST_F(BookHomeViewTest, ABookOfSeveralVolumesGetsTheNoteAndTheBooksLine)
{
    // At 1600 pages the loaded price list splits the book into volumes, and the note names three
    // books.
    auto view = pageOfPages(1600);
    EXPECT_TRUE(findText(view.get(), QStringLiteral("Books")));
    EXPECT_TRUE(findText(view.get(), QStringLiteral("1,600")));
    // Each book after the first costs extraVolume instead of the full price, so the saving is
    // their difference; a price of 40 with extraVolume 25 would read "$15 off".
    const Pricing::Binding paperback = view->pricing()->bindings.first();
    EXPECT_TRUE(findText(view.get(),
        QStringLiteral("Your story runs to 3 books. Each book after the first is $%1 off.")
            .arg(paperback.price - paperback.extraVolume)));
}

// Fault mended: a price list with a negative page limit was thrown away, so
// the page fell back to volumes of 780 pages and lost its add-ons.
TEST_F(BookHomeViewTest, APriceListWithoutAPageLimitKeepsItsAddOnsAndMakesOneBook)
{
    // The real price list is loaded, its pagesPerVolume set to -1 and served back for requests
    // ending in "pricing", so the page sees a list with no page limit.
    std::optional<Pricing> pricing = TestSupport::await(Pricing::load());
    ASSERT_TRUE(pricing);
    pricing->pagesPerVolume = -1;
    service.answer(QStringLiteral("pricing$"), 200, QJsonDocument(pricing->toJson()).toJson());
    // Made after the answer is set, since the page asks for prices once shown.
    auto view = pageOfPages(1600);
    ASSERT_TRUE(view->pricing());
    const QStringList texts = visibleTexts(view.get());
    for (const char *text : { "Add to it", "Colour pages", "1,600" })
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    // One book: no Books line and no volume note, even at 1600 pages.
    EXPECT_FALSE(texts.contains(QStringLiteral("Books")));
    EXPECT_FALSE(texts.join(u'\n').contains(QStringLiteral("Your story runs to")));
    // The price stays the single-book $45 of a short book.
    EXPECT_EQ(view->orderLabel().plainText(), "Order · $45");
}

TEST_F(BookHomeViewTest, OrderingWaitsForTheTypesetPagesAndSavingForTheEbook)
{
    // Time moves only when the test advances this clock: 0 ms lets anything due now run, and 350
    // ms after the edit covers the wait before its typesetting starts.
    ManualClock clock;
    FakeTypst typst;
    // With hold set, each run finishes only on release; release(0) and release(1) let the first
    // run and the one after the edit end.
    typst.hold = true;
    std::shared_ptr<Project> project = open(designedBook());
    project->setTypesetter(typst.typesetter());
    auto view = page(project);
    const auto ordered = [&] { return view->findChildren<OrderSheet *>().size(); };
    // Before any PDF exists neither ordering nor saving can start.
    EXPECT_FALSE(view->orderButton()->isEnabled());
    EXPECT_FALSE(view->saveButton()->isEnabled());
    clock.advance(std::chrono::milliseconds(0));
    typst.release(0);
    ASSERT_TRUE(waitUntil([&] { return !project->pdf().isEmpty(); }));
    EXPECT_TRUE(view->orderButton()->isEnabled());
    EXPECT_TRUE(view->saveButton()->isEnabled());

    // A new typesetting holds the order back, not the saving.
    project->addWord(QStringLiteral("Message"));
    clock.advance(std::chrono::milliseconds(350));
    EXPECT_TRUE(project->isTypesetting());
    EXPECT_FALSE(view->orderButton()->isEnabled());
    EXPECT_TRUE(view->saveButton()->isEnabled());
    typst.release(1);
    ASSERT_TRUE(waitUntil([&] { return !project->isTypesetting(); }));
    // Once typesetting is over a click opens exactly one OrderSheet, found as a child of the page.
    QTest::mouseClick(view->orderButton(), Qt::LeftButton);
    EXPECT_EQ(ordered(), 1);
}

TEST_F(BookHomeViewTest, TheTestOrderAidOpensTheOrderOnceTheBookIsTypeset)
{
    std::shared_ptr<Project> project = open(designedBook());
    {
        // A page without the aid never opens an order, even settled and after 400 ms. Its scope
        // ends before the second page is made, so the later count sees only the new view's sheets.
        auto without = page(project);
        const auto ordered = [&] { return without->findChildren<OrderSheet *>().size(); };
        ASSERT_TRUE(typeset(*project));
        ASSERT_TRUE(settled(*without));
        QTest::qWait(400);
        EXPECT_EQ(ordered(), 0);
    }
    // Only its presence counts, even empty. Ordering is closed, so the
    // sheet that opens places nothing.
    service.setMode(QStringLiteral("off"));
    // Set but empty: the aid goes by whether the variable exists at all.
    qputenv("QUORVEL_TEST_ORDER", "");
    FakeTypst typst;
    typst.hold = true;
    fakeTypesetting(*project, typst);
    // The edit starts a held typesetting, and the page is made while it runs, so the aid has to
    // wait for it.
    project->addWord(QStringLiteral("day"));
    ASSERT_TRUE(waitUntil([&] { return project->isTypesetting(); }));
    auto view = page(project);
    const auto ordered = [&] { return view->findChildren<OrderSheet *>().size(); };
    ASSERT_TRUE(waitUntil([&] { return view->pricesAsked(); }));
    // 700 ms with typesetting still held: no sheet yet.
    QTest::qWait(700);
    EXPECT_EQ(ordered(), 0);
    typst.release(0);
    EXPECT_TRUE(waitUntil([&] { return ordered() == 1; }));
    // Another 700 ms after the first sheet shows the aid opens it once, not on every later change.
    QTest::qWait(700);
    EXPECT_EQ(ordered(), 1);
    // Cleared so later tests in the same process don't have the aid.
    qunsetenv("QUORVEL_TEST_ORDER");
}

TEST_F(BookHomeViewTest, SavingThePdfCopiesItAndAFailureShowsOnThePage)
{
    std::shared_ptr<Project> project = open(designedBook());
    auto view = page(project);
    ASSERT_TRUE(typeset(*project));

    const QString target = m_books.path() + QStringLiteral("/saved.pdf");
    // An older file already stands at the target; matching the project's PDF afterwards shows it
    // was written over.
    writeFile(target, "an older file");
    // One answer is queued for the next save panel, which gives back this path.
    desktop().answers = { { target } };
    view->saveAction(QStringLiteral("PDF…"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return readFile(target) == readFile(project->pdf()); }));
    // The offered name is the book's title with ".pdf".
    EXPECT_EQ(desktop().panels.last().suggestedName, "You & Sam.pdf");

    // A regular file stands where the folder should be.
    desktop().answers = { { target + QStringLiteral("/inside.pdf") } };
    view->saveAction(QStringLiteral("PDF…"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return project->error().has_value(); }));
    EXPECT_TRUE(findText(view.get(), *project->error()));

    // Cancelling writes nothing and says nothing more.
    project->setError(std::nullopt);
    view->saveAction(QStringLiteral("PDF…"))->trigger();
    QTest::qWait(50);
    EXPECT_FALSE(project->error());
}

// Fault mended: a 400-character title was offered whole as the PDF's name,
// which no folder can hold, so the save failed.
TEST_F(BookHomeViewTest, ALongTitlesPdfIsOfferedANameItSavesUnder)
{
    BookFile book = designedBook();
    book.front.title = QStringLiteral("Every message we sent in the year we met ").repeated(10);
    // The 41-character phrase repeated 10 times gives 410 characters; the ASSERT keeps the rest of
    // the test about a title of that length.
    ASSERT_EQ(book.front.title.size(), 410);
    std::shared_ptr<Project> project = open(book);
    auto view = page(project);
    ASSERT_TRUE(typeset(*project));

    // Asked once to see the name offered, then saved under it.
    view->saveAction(QStringLiteral("PDF…"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return desktop().panels.size() == 1; }));
    const QString offered = desktop().panels.last().suggestedName;
    EXPECT_TRUE(offered.startsWith(QStringLiteral("Every message we sent")));
    // The offered name is joined to the folder unchanged, so the save succeeds only if that name
    // works as a file name.
    const QString target = m_books.path() + QLatin1Char('/') + offered;
    desktop().answers = { { target } };
    view->saveAction(QStringLiteral("PDF…"))->trigger();
    // Waiting for the file or an error ends a failing run at once instead of at the timeout.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(target) || project->error(); }));
    // The message is built only when the check fails, that is when an error exists to print.
    EXPECT_FALSE(project->error()) << project->error()->toStdString();
    EXPECT_EQ(readFile(target), readFile(project->pdf()));
}

// Fault mended: the book's page offered the title unchanged ("Us
// 2023/2024.pdf" names a folder) under a filter of its own, the page view
// another, and both opened wherever the app happened to be started.
TEST_F(BookHomeViewTest, TheBooksPageAndItsPagesOfferThePdfAlike)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder is made so the panels' directory can be compared with it.
    ASSERT_TRUE(QDir().mkpath(documents));
    BookFile book = designedBook();
    book.front.title = QStringLiteral("Us 2023/2024");
    std::shared_ptr<Project> project = open(book);
    auto view = page(project);
    ASSERT_TRUE(typeset(*project));
    view->saveAction(QStringLiteral("PDF…"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return desktop().panels.size() == 1; }));
    // The pages' own export asks through its own panel; awaiting it records that panel before the
    // count.
    BookView pages(project);
    TestSupport::await(pages.exportPDF());

    // Exactly two panels, one from the page and one from its pages, and both must offer the same.
    ASSERT_EQ(desktop().panels.size(), 2);
    for (const Desktop::Panel &panel : desktop().panels) {
        EXPECT_EQ(panel.mode, Desktop::Panel::Mode::Save);
        // The slash, which would name a folder, becomes a hyphen.
        EXPECT_EQ(panel.suggestedName, "Us 2023-2024.pdf");
        EXPECT_EQ(panel.directory, documents);
        EXPECT_EQ(panel.nameFilters, QStringList { "PDF document (*.pdf)" });
        EXPECT_EQ(panel.defaultSuffix, "pdf");
    }
}

TEST_F(BookHomeViewTest, DeletingRemovesTheFolderAndTheBookConsentOnly)
{
    // The book's key in the stored defaults is "del"; the four keys below are kept under it.
    std::shared_ptr<Project> project = open(designedBook(), QStringLiteral("del"));
    Defaults &defaults = Defaults::standard();
    // Each key gets a value so that after deleting, its presence or absence can be checked.
    for (const char *key : { "consent:del", "consent-wrapped:del", "me:del", "wrapped:del" })
        defaults.setString(QString::fromLatin1(key), QStringLiteral("x"));
    auto view = page(project);
    QSignalSpy deleted(view.get(), &BookHomeView::deleted);

    // Cancelling changes nothing.
    QTest::mouseClick(view->deleteButton(), Qt::LeftButton);
    auto *box = view->findChild<QMessageBox *>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Delete “You & Sam”?"));
    box->button(QMessageBox::Cancel)->click();
    // The short wait lets anything queued by the cancel run before checking that nothing was
    // deleted.
    QTest::qWait(10);
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_TRUE(QDir(project->folder()).exists());

    QTest::mouseClick(view->deleteButton(), Qt::LeftButton);
    box = view->findChild<QMessageBox *>();
    ASSERT_TRUE(box);
    qobject_cast<QPushButton *>(findText(box, QStringLiteral("Delete")))->click();
    // Checked straight after the click, so the signal and the folder's removal come within the
    // click's handling.
    EXPECT_EQ(deleted.size(), 1);
    EXPECT_FALSE(QDir(project->folder()).exists());
    // Only the book's consent is cleared; the three other keys under the same id stay.
    EXPECT_FALSE(defaults.string(QStringLiteral("consent:del")));
    for (const char *key : { "consent-wrapped:del", "me:del", "wrapped:del" })
        EXPECT_TRUE(defaults.string(QString::fromLatin1(key))) << key;
}

// The question before deleting and the page's sheets speak with one
// button order, whichever the desktop's is.
TEST_F(BookHomeViewTest, TheDeleteQuestionOrdersItsButtonsAsTheSheetsDo)
{
    std::shared_ptr<Project> project = open(designedBook());
    // True when the action button sits left of Cancel on screen; a missing button also gives
    // false, and the EXPECT says which action it was.
    const auto before = [](QWidget *dialog, const QString &action) {
        QWidget *doing = findText(dialog, action);
        QWidget *cancel = findText(dialog, QStringLiteral("Cancel"));
        EXPECT_TRUE(doing && cancel) << action.toStdString();
        return doing && cancel && doing->mapToGlobal(QPoint()).x() < cancel->mapToGlobal(QPoint()).x();
    };
    // The two layouts place the accepting button on opposite sides of Cancel, so matching in both
    // shows the question follows the layout as the sheet does.
    for (const auto layout : { QDialogButtonBox::WinLayout, QDialogButtonBox::GnomeLayout }) {
        // The local object lives only for this round of the loop.
        DialogButtonLayout desktop(layout);
        // A new page for each layout, so its sheet and question are made under the current one.
        auto view = page(project);
        view->extra(QStringLiteral("Add a page of your own"))->click();
        QDialog *sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            sheet = view->findChild<QDialog *>();
            return sheet && sheet->isVisible() && findText(sheet, QStringLiteral("Add Page"));
        }));
        // The sheet's order is recorded, not fixed, so the question only has to agree with it.
        const bool sheetFirst = before(sheet, QStringLiteral("Add Page"));
        sheet->reject();

        QTest::mouseClick(view->deleteButton(), Qt::LeftButton);
        auto *question = view->findChild<QMessageBox *>();
        ASSERT_TRUE(question);
        // Waiting for the question to show makes mapToGlobal give laid-out positions.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(question));
        EXPECT_EQ(before(question, QStringLiteral("Delete")), sheetFirst) << layout;
        question->button(QMessageBox::Cancel)->click();
    }
}

TEST_F(BookHomeViewTest, TheRewardsLineShowsOnceThereIsAStatusAndLeadsToTheWrapped)
{
    std::shared_ptr<Project> project = open(designedBook());
    auto view = page(project);
    QSignalSpy wrapped(view.get(), &BookHomeView::wrappedRequested);
    // The status comes from the service; waiting for prices as well means the line is already on
    // the page.
    ASSERT_TRUE(waitUntil([&] { return Rewards::shared().status().has_value() && view->pricesAsked(); }));
    const Rewards::Status status = *Rewards::shared().status();
    // The expected text is built from the status's own code and percent, so the test fixes
    // neither.
    QWidget *line = findText(view.get(),
        QStringLiteral("Friends of Friends: code %1 is %2% off for you and anyone you give it to.")
            .arg(status.code)
            .arg(status.referral.percent));
    ASSERT_TRUE(line);
    // The click goes to the label's parent, the row that leads to the wrapped view.
    QTest::mouseClick(line->parentWidget(), Qt::LeftButton);
    EXPECT_EQ(wrapped.size(), 1);
}

TEST_F(BookHomeViewTest, TheCoverIsDrawnAgainOnlyWhenWhatItShowsChanges)
{
    std::shared_ptr<Project> project = open(designedBook());
    ASSERT_TRUE(typeset(*project));
    auto view = page(project);
    ASSERT_TRUE(settled(*view));
    const int renders = view->coverRenders();

    BookFile book = project->book();
    // Only the custom cover's background changes; after 100 ms the render count must not move.
    book.design->cover.custom = Design::Cover::Custom();
    book.design->cover.custom->background = QStringLiteral("#112233");
    project->setBook(book);
    QTest::qWait(100);
    EXPECT_EQ(view->coverRenders(), renders);

    book.design->cover.color = QStringLiteral("navy");
    project->setBook(book);
    // Changing the cover colour brings exactly one more render.
    ASSERT_TRUE(waitUntil([&] { return view->coverRenders() == renders + 1; }));
    EXPECT_TRUE(view->hasCover());
}

TEST_F(BookHomeViewTest, TheExtrasOpenTheirSheetsAndTheSearchOpensThePages)
{
    std::shared_ptr<Project> project = open(designedBook());
    auto view = page(project);
    QSignalSpy pages(view.get(), &BookHomeView::pagesRequested);
    ExtraRow *find = view->extra(QStringLiteral("Find a moment"));
    // Anywhere in the row, the empty middle too.
    QTest::mouseClick(find, Qt::LeftButton, {}, QPoint(find->width() - 40, find->height() / 2));
    EXPECT_EQ(pages.size(), 1);

    view->extra(QStringLiteral("Names in the book"))->click();
    ASSERT_TRUE(
        waitUntil([&] { return view->findChild<QDialog *>() && view->findChild<QDialog *>()->isVisible(); }));
    // The first sheet is closed and given a moment to go before the next is opened, so findChild
    // then finds the new sheet.
    view->findChild<QDialog *>()->reject();
    QTest::qWait(10);
    view->extra(QStringLiteral("Add a page of your own"))->click();
    ASSERT_TRUE(
        waitUntil([&] { return findText(view->findChild<QDialog *>(), QStringLiteral("Add Page")); }));
}

// Tab left the reading order of the page: rows made once the prices came
// (the add-ons) were reached after everything else. Down the page's column
// Tab never goes back up to a control wholly above the one before.
TEST_F(BookHomeViewTest, TabGoesDownThePageAsItReads)
{
    std::shared_ptr<Project> project = open(designedBook());
    auto view = page(project);
    ASSERT_TRUE(typeset(*project));
    ASSERT_TRUE(settled(*view));
    ASSERT_TRUE(TestSupport::activate(view.get()));
    QWidget *first = KeyboardFocus::firstControl(view.get());
    ASSERT_TRUE(first);
    first->setFocus(Qt::TabFocusReason);
    auto *scroll = view->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    QRect read;
    int stops = 0;
    // Up to 200 stops from the first control; only those inside the scroll area's content count,
    // with positions taken in that content, so scrolling doesn't move them.
    for (QWidget *stop : TestSupport::tabStops(200)) {
        if (!scroll->widget()->isAncestorOf(stop))
            continue;
        const QRect here(stop->mapTo(scroll->widget(), QPoint()), stop->size());
        // A stop fails only when it lies wholly above the one before; stops side by side, or
        // overlapping in height, pass.
        EXPECT_FALSE(read.isValid() && here.bottom() < read.top())
            << stop->metaObject()->className() << " " << stop->accessibleName().toStdString();
        read = here;
        ++stops;
    }
    // More than 8 stops shows Tab went through the page, add-on rows included, not just a few
    // controls.
    EXPECT_GT(stops, 8);
}
