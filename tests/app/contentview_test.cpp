// Routing between the screens, and the road from a selected conversation
// to an open book: consent first, the open in the background, and only the
// newest open of the conversation still selected ever shown.
#include "app/contentview.h"
#include "flow/bookflow.h"
#include "flow/consentview.h"
#include "model/backups.h"
#include "model/consent.h"
#include "model/defaults.h"
#include "project/forgetting.h"
#include "shelltest.h"
#include "ui/contentunavailable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Shell;
using Route = ContentView::Route;
using Detail = ContentView::Detail;

namespace {

// Builds on the inherited ShellTest state (tool, setDatabase, library). Every open the view starts
// goes to opens and stays pending until a test calls finish on it.
class ContentViewTest : public ShellTest
{
protected:
    // A library of the computer's own source listing these conversations.
    void listOnComputer(const QList<Listed> &listed)
    {
        // With the database present, the computer's source is readable, and the fake tool answers
        // its "mac" request with these chats.
        setDatabase(true);
        tool.answers.insert(QStringLiteral("mac"), chats(listed));
    }

    // The opener comes from opens, so no real open runs. Showing the view matters: before show()
    // the route is still Progress.
    std::unique_ptr<ContentView> shown(Library *library)
    {
        auto view = std::make_unique<ContentView>(library);
        view->setOpener(opens.opener());
        view->resize(1100, 700);
        view->show();
        return view;
    }

    void waitForList(ContentView &view, int rows)
    {
        // The list is grouped into source sections, so this waits for a first section that holds
        // at least the given number of rows.
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            return view.conversationList()->model()->rowCount() > 0
                && view.conversationList()->model()->rowCount(view.conversationList()->model()->index(0, 0))
                >= rows;
        }));
    }

    QString detailTitle(const ContentView &view)
    {
        auto *unavailable = qobject_cast<ContentUnavailable *>(view.detailWidget());
        // Empty when the detail pane holds anything other than a ContentUnavailable placeholder.
        return unavailable ? unavailable->title() : QString();
    }

    // Opens in the order the view started them. finish(i) ends open i, with error text if one is
    // given.
    HeldOpens opens;
};

} // namespace

TEST_F(ContentViewTest, RoutesByAccessAndAddedSources)
{
    {
        // No database and no added source: access is the only way forward once shown.
        const auto lib = library();
        ContentView view(lib.get());
        // Nothing probed yet: only the progress indicator.
        EXPECT_EQ(view.route(), Route::Progress);
        view.show();
        EXPECT_EQ(view.route(), Route::Access);
    }
    {
        // The database alone is enough for the split list.
        setDatabase(true);
        const auto lib = library();
        ContentView view(lib.get());
        view.show();
        EXPECT_EQ(view.route(), Route::Split);
        // Put back, so that the next block starts without a database.
        setDatabase(false);
    }
    {
        // A chat file already added: the list, though the database is missing.
        QTemporaryDir dir;
        // A saved chat file counts as a source of its own, so the list shows even though access to
        // the database is denied.
        savedChatFile(dir);
        const auto lib = library();
        ContentView view(lib.get());
        view.show();
        EXPECT_EQ(lib->access(), Library::Access::Denied);
        EXPECT_EQ(view.route(), Route::Split);
    }
}

TEST_F(ContentViewTest, AgreeingStoresConsentAndOpensTheBook)
{
    listOnComputer({ { "+15555550100", 12345 } });
    const auto lib = library();
    const auto view = shown(lib.get());
    waitForList(*view, 1);
    // Before any pick, the pane asks for a choice and the window has the app's name.
    EXPECT_EQ(view->detail(), Detail::ChooseSomeone);
    EXPECT_EQ(detailTitle(*view), "Choose someone");
    EXPECT_EQ(view->title(), "Quorvel");

    pick(view->conversationList(), "+15555550100");
    EXPECT_EQ(view->selection(), "+15555550100");
    // Picking shows consent, titled with the formatted number, and starts no open until the user
    // agrees.
    ASSERT_EQ(view->detail(), Detail::Consent);
    EXPECT_EQ(view->title(), "(555) 555-0100");
    EXPECT_TRUE(opens.opens.empty());
    auto *consent = qobject_cast<ConsentView *>(view->detailWidget());
    ASSERT_NE(consent, nullptr);
    // Both the tick and the read button are needed. Agreeing stores the consent under "consent:"
    // plus the id and starts exactly one open, named by the formatted number.
    consent->okToPrint()->click();
    consent->readButton()->click();

    EXPECT_TRUE(Defaults::standard().string("consent:+15555550100").has_value());
    ASSERT_EQ(opens.opens.size(), 1u);
    EXPECT_EQ(opens.opens[0]->them, "(555) 555-0100");
    ASSERT_EQ(view->detail(), Detail::Reading);
    // The message count is shown with a thousands separator while the open runs.
    EXPECT_TRUE(TestSupport::findText(view->detailWidget(), "Reading 12,345 messages"));

    opens.finish(0);
    // The project shown is the very one the finished open made.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view->detail() == Detail::Book; }));
    EXPECT_EQ(view->project().get(), opens.opens[0]->made);
    // The book's flow, named by its wizard until the book has a look.
    auto *flow = qobject_cast<BookFlow *>(view->detailWidget());
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->mode(), BookFlow::Mode::Wizard);
    EXPECT_EQ(view->title(), "You & Sam");
}

TEST_F(ContentViewTest, TheWrappedOnlyConsentOpensTheBookToo)
{
    listOnComputer({ { "+15550100" } });
    const auto lib = library();
    const auto view = shown(lib.get());
    waitForList(*view, 1);
    view->setSelection(QStringLiteral("+15550100"));
    auto *consent = qobject_cast<ConsentView *>(view->detailWidget());
    ASSERT_NE(consent, nullptr);
    // The wrapped-only button is found by its text. It too starts one open and shows Reading.
    QWidget *wrapped = TestSupport::findText(consent, "See Our Wrapped");
    ASSERT_NE(wrapped, nullptr);
    static_cast<QPushButton *>(wrapped)->click();
    EXPECT_FALSE(Defaults::standard().string("consent:+15555550100"));
    EXPECT_TRUE(Defaults::standard().string("consent-wrapped:+15550100"));
    EXPECT_EQ(view->detail(), Detail::Reading);
    EXPECT_EQ(opens.opens.size(), 1u);
}

// Selecting A, then B, then A again used to let A's first open, ending
// first, show its book while A's newer open still ran; the newer one then
// replaced it with the book as it was read, dropping what the user did in
// between.
TEST_F(ContentViewTest, ASelectionChangedWhileOpeningNeverShowsTheOlderBook)
{
    // Both conversations have consent, so each pick starts an open at once, giving opens 0 for a,
    // 1 for b and 2 for a.
    listOnComputer({ { "a" }, { "b" } });
    Consent::record(QStringLiteral("a"));
    Consent::record(QStringLiteral("b"));
    const auto lib = library();
    const auto view = shown(lib.get());
    waitForList(*view, 2);

    pick(view->conversationList(), "a");
    pick(view->conversationList(), "b");
    pick(view->conversationList(), "a");
    ASSERT_EQ(opens.opens.size(), 3u);
    EXPECT_TRUE(TestSupport::findText(view->detailWidget(), "Reading 10 messages"));

    // A's first open ends first: dropped; the pane still waits for the newest.
    opens.finish(0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return opens.opens[0]->ended; }));
    // The dropped open still made its project; it is just never put on screen.
    EXPECT_NE(opens.opens[0]->made, nullptr);
    EXPECT_EQ(view->detail(), Detail::Reading);
    EXPECT_EQ(view->project(), nullptr);
    // B's ends: not selected any more.
    opens.finish(1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return opens.opens[1]->ended; }));
    EXPECT_NE(opens.opens[1]->made, nullptr);
    EXPECT_EQ(view->detail(), Detail::Reading);
    // Only the newest open of the selected conversation reaches the pane.
    opens.finish(2);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view->detail() == Detail::Book; }));
    EXPECT_EQ(view->project().get(), opens.opens[2]->made);

    // Once shown, a book is not shown again while a newer open of its
    // conversation runs.
    pick(view->conversationList(), "b");
    // Picking a again starts a fourth open, and the pane goes back to Reading with no project
    // instead of showing open 2's book again.
    pick(view->conversationList(), "a");
    EXPECT_EQ(view->detail(), Detail::Reading);
    EXPECT_EQ(view->project(), nullptr);
}

TEST_F(ContentViewTest, ReadingShowsUntilTheOpenEndsThenTheNewSelectionsConsent)
{
    // a has consent and 3 messages; b has none.
    listOnComputer({ { "a", 3 }, { "b" } });
    Consent::record(QStringLiteral("a"));
    const auto lib = library();
    const auto view = shown(lib.get());
    waitForList(*view, 2);

    pick(view->conversationList(), "a");
    // The window title already follows b, but the pane keeps a's Reading until that open ends.
    pick(view->conversationList(), "b");
    // B has no consent: A's reading shows while A's open runs.
    EXPECT_TRUE(TestSupport::findText(view->detailWidget(), "Reading 3 messages"));
    EXPECT_EQ(view->title(), "b");
    // Once a's open ends, its book is not kept as the project and b's consent appears.
    opens.finish(0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view->detail() == Detail::Consent; }));
    EXPECT_EQ(view->project(), nullptr);
}

TEST_F(ContentViewTest, AFailedOpenShowsOnlyWhileItsConversationIsSelected)
{
    listOnComputer({ { "a" }, { "b" }, { "c" } });
    Consent::record(QStringLiteral("a"));
    Consent::record(QStringLiteral("b"));
    const auto lib = library();
    const auto view = shown(lib.get());
    waitForList(*view, 3);

    pick(view->conversationList(), "a");
    // A failing open shows OpenError only while its conversation is selected.
    opens.finish(0, QStringLiteral("Error: The store is locked.\n"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view->detail() == Detail::OpenError; }));
    EXPECT_EQ(detailTitle(*view), "This conversation didn't open");
    // The description carries the tool's exit status in parentheses and its output word for word,
    // trailing newline included.
    EXPECT_EQ(qobject_cast<ContentUnavailable *>(view->detailWidget())->description(),
        "brimlow-core failed (1): Error: The store is locked.\n");
    EXPECT_EQ(view->title(), "a");

    // A conversation without consent shows its consent screen, not the error.
    pick(view->conversationList(), "c");
    EXPECT_EQ(view->detail(), Detail::Consent);

    // B fails while C is selected: nothing shows.
    pick(view->conversationList(), "b");
    pick(view->conversationList(), "c");
    opens.finish(1, QStringLiteral("Error: Gone."));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return opens.opens[1]->ended; }));
    EXPECT_EQ(view->detail(), Detail::Consent);
}

TEST_F(ContentViewTest, DeletingTheBookClearsTheSelection)
{
    listOnComputer({ { "a" } });
    Consent::record(QStringLiteral("a"));
    const auto lib = library();
    const auto view = shown(lib.get());
    waitForList(*view, 1);
    pick(view->conversationList(), "a");
    opens.finish(0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view->detail() == Detail::Book; }));

    // Deleting the shown book clears the selection, the project and the list's highlight, and
    // brings back the choose placeholder.
    view->bookDeleted();
    EXPECT_EQ(view->selection(), std::nullopt);
    EXPECT_EQ(view->project(), nullptr);
    EXPECT_EQ(detailTitle(*view), "Choose someone");
    EXPECT_TRUE(view->conversationList()->view()->selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(ContentViewTest, OpenNamedInTheEnvironmentWaitsForALateSource)
{
    QTemporaryDir dir;
    const Source file = savedChatFile(dir);
    tool.answers.insert(file.id, chats({ { "Sam" } }));
    // Holding the tool keeps the source's list from arriving until release().
    tool.holding = true;
    Consent::record(QStringLiteral("file-0000aaaa:Sam"));
    // The environment names a conversation to open. Its consent is already recorded, so selecting
    // it starts an open at once.
    qputenv("QUORVEL_OPEN", "file-0000aaaa:Sam");

    const auto lib = library();
    const auto view = shown(lib.get());
    // The named conversation is not listed yet, so nothing is selected.
    EXPECT_EQ(view->selection(), std::nullopt);
    tool.release();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view->selection().has_value(); }));
    EXPECT_EQ(view->selection(), "file-0000aaaa:Sam");
    EXPECT_EQ(view->detail(), Detail::Reading);
    EXPECT_EQ(opens.opens.size(), 1u);
}

TEST_F(ContentViewTest, OpenNamedInTheEnvironmentNeverOverridesTheUser)
{
    listOnComputer({ { "a" }, { "b" } });
    // The named conversation is applied once the first list arrives.
    tool.holding = true;
    qputenv("QUORVEL_OPEN", "b");
    const auto lib = library();
    const auto view = shown(lib.get());
    tool.release();
    waitForList(*view, 2);
    EXPECT_EQ(view->selection(), "b");

    // A second list arriving later changes nothing once something is selected.
    pick(view->conversationList(), "a");
    // No longer held, so the reload's answer of three chats arrives during await.
    tool.holding = false;
    tool.answers.insert(QStringLiteral("mac"), chats({ { "a" }, { "b" }, { "c" } }));
    TestSupport::await(lib->load());
    // The user's own pick stands after the second list.
    EXPECT_EQ(view->selection(), "a");
}

// The consent screen was built again when the contacts were read, and the
// box the user had ticked was empty again.
TEST_F(ContentViewTest, NamesReadLaterRenameTheConsentScreenAndKeepItsTick)
{
    listOnComputer({ { "+15555550100" } });
    QTemporaryDir contacts;
    // The library is built by hand with a contacts folder, so a card written into that folder
    // later is read on the next load.
    Library::Environment environment;
    environment.contacts = contacts.path();
    Library lib(environment);
    lib.setRunner(tool.runner());
    const auto view = shown(&lib);
    waitForList(*view, 1);
    pick(view->conversationList(), "+15555550100");
    QPointer<ConsentView> consent = qobject_cast<ConsentView *>(view->detailWidget());
    ASSERT_NE(consent, nullptr);
    EXPECT_TRUE(TestSupport::findText(consent, "Make a book with (555) 555-0100"));
    consent->okToPrint()->click();

    // The contact's number is written with different formatting from the listed one and still
    // names the conversation.
    TestSupport::writeFile(
        contacts.filePath("all.vcf"), "BEGIN:VCARD\nN:Rivera;Sam\nTEL:+1 (555) 555-0100\nEND:VCARD\n");
    QSignalSpy names(&lib, &Library::namesChanged);
    TestSupport::await(lib.load());
    ASSERT_EQ(names.count(), 1);
    // The same consent widget stays in place; if it had been rebuilt, the QPointer would no longer
    // match it.
    ASSERT_EQ(view->detailWidget(), consent.data());
    EXPECT_TRUE(TestSupport::findText(consent, "Make a book with Sam Rivera"));
    EXPECT_EQ(consent->okToPrintLabel()->text(),
        "I'm in this conversation, and Sam Rivera is happy to be in a printed book.");
    // The tick the user set and the enabled read button survive the rename.
    EXPECT_TRUE(consent->okToPrint()->isChecked());
    EXPECT_TRUE(consent->readButton()->isEnabled());
    EXPECT_EQ(view->title(), "Sam Rivera");
}

TEST_F(ContentViewTest, AChatExportIsShownByWhomTheUserSaysTheyAreNot)
{
    QTemporaryDir dir;
    Source file = savedChatFile(dir);
    // The source's name contains one participant's name, and that is the person shown in the list.
    file.name = QStringLiteral("WhatsApp Chat mit Jane Doe");
    Backups::save({ file });
    Listed chat(QStringLiteral("Jane Doe & John Doe"));
    chat.people = QList<Conversation::LogPerson> { { "Jane Doe", 6 }, { "John Doe", 4 } };
    tool.answers.insert(file.id, chats({ chat }));
    const auto lib = library();
    const auto view = shown(lib.get());
    const QString id = file.id + QStringLiteral(":Jane Doe & John Doe");
    ConversationListModel *model = view->conversationList()->model();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return model->indexOf(id).isValid(); }));
    // The list row shows the participant named by the source, which makes the user the other
    // participant.
    EXPECT_EQ(model->data(model->indexOf(id)).toString(), "Jane Doe");

    pick(view->conversationList(), id);
    auto *consent = qobject_cast<ConsentView *>(view->detailWidget());
    ASSERT_NE(consent, nullptr);
    // The export is named after the one the user talks to: the user is the other.
    EXPECT_EQ(consent->me(), "John Doe");
    EXPECT_TRUE(TestSupport::findText(consent, "Make a book with Jane Doe"));
    consent->okToPrint()->click();

    // Saying the user is the named participant flips the heading, window title and list row to the
    // other person, and keeps the tick.
    consent->picker()->setCurrentIndex(consent->picker()->findData(QStringLiteral("Jane Doe")));
    ASSERT_EQ(view->detailWidget(), consent);
    EXPECT_TRUE(TestSupport::findText(consent, "Make a book with John Doe"));
    EXPECT_TRUE(TestSupport::findText(consent,
        "To make it, Quorvel reads your messages with John Doe: 10 of them, going back to March 1, 2024. It "
        "reads them here, on this computer. Nothing is sent anywhere until you order, and then only the "
        "finished book."));
    EXPECT_TRUE(consent->okToPrint()->isChecked());
    EXPECT_EQ(view->title(), "John Doe");
    EXPECT_EQ(model->data(model->indexOf(id)).toString(), "John Doe");

    consent->readButton()->click();
    ASSERT_EQ(opens.opens.size(), 1u);
    EXPECT_EQ(opens.opens[0]->them, "John Doe");
    // The chosen identity is stored under "me:" plus the id, and the open is named by the other
    // person.
    EXPECT_EQ(Defaults::standard().string("me:" + id), "Jane Doe");
}

// A chat export's person written as a number showed as the raw number in
// the picker, and in the heading once the user had picked who they are.
TEST_F(ContentViewTest, AChatExportsNumberIsShownAsItsContactOnTheConsentScreen)
{
    QTemporaryDir dir;
    const Source file = savedChatFile(dir);
    Listed chat(QStringLiteral("+49 151 23456789 & Kai Winter"));
    // One participant appears only as a number written with spaces.
    chat.people = QList<Conversation::LogPerson> { { "+49 151 23456789", 6 }, { "Kai Winter", 4 } };
    tool.answers.insert(file.id, chats({ chat }));
    QTemporaryDir contacts;
    TestSupport::writeFile(
        contacts.filePath("all.vcf"), "BEGIN:VCARD\nN:Brandt;Lotte\nTEL:+49 151 2345 6789\nEND:VCARD\n");
    Library::Environment environment;
    environment.contacts = contacts.path();
    Library lib(environment);
    lib.setRunner(tool.runner());
    const auto view = shown(&lib);
    const QString id = file.id + QStringLiteral(":+49 151 23456789 & Kai Winter");
    ConversationListModel *model = view->conversationList()->model();
    // Waits for the list and for the contact lookup of the digits-only number, which resolves to
    // the card's name.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return model->indexOf(id).isValid()
            && lib.memberName(QStringLiteral("+4915123456789")) == "Lotte Brandt";
    }));

    pick(view->conversationList(), id);
    auto *consent = qobject_cast<ConsentView *>(view->detailWidget());
    ASSERT_NE(consent, nullptr);
    QComboBox *picker = consent->picker();
    const int number = picker->findData(QStringLiteral("+49 151 23456789"));
    // The picker item shows the contact's name with its message count, while its data stays the
    // raw number.
    EXPECT_EQ(picker->itemText(number), "Lotte Brandt (6 messages)");

    // Choosing the other person as the user puts the numbered person on the book's side: heading,
    // title and list row all use the contact name.
    picker->setCurrentIndex(picker->findData(QStringLiteral("Kai Winter")));
    ASSERT_EQ(view->detailWidget(), consent);
    EXPECT_TRUE(TestSupport::findText(consent, "Make a book with Lotte Brandt"));
    EXPECT_EQ(view->title(), "Lotte Brandt");
    EXPECT_EQ(model->data(model->indexOf(id)).toString(), "Lotte Brandt");
    picker->setCurrentIndex(number);
    EXPECT_TRUE(TestSupport::findText(consent, "Make a book with Kai Winter"));
    // The stored identity is the number as written in the export, not the contact name.
    EXPECT_EQ(Defaults::standard().string("me:" + id), "+49 151 23456789");
}

// Fault mended: forgetting the last source brought the access screen back
// under the title of the book that was open.
TEST_F(ContentViewTest, ForgettingTheLastSourceTitlesTheWindowQuorvelAgain)
{
    QTemporaryDir dir;
    const Source file = savedChatFile(dir);
    tool.answers.insert(file.id, chats({ { "Jürgen Weiß" } }));
    const QString id = file.id + QStringLiteral(":Jürgen Weiß");
    Consent::record(id);
    const auto lib = library();
    const auto view = shown(lib.get());
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return view->conversationList()->model()->indexOf(id).isValid(); }));
    pick(view->conversationList(), id);
    opens.finish(0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view->detail() == Detail::Book; }));
    ASSERT_NE(view->title(), "Quorvel");
    // The spy starts after the book is shown, so it catches only the change caused by forgetting.
    QSignalSpy titles(view.get(), &ContentView::titleChanged);

    // This test has no database, so forgetting the only added source leaves nothing and the route
    // falls back to Access.
    TestSupport::await(lib->forget(lib->added().first()));
    ASSERT_EQ(view->route(), Route::Access);
    EXPECT_EQ(view->title(), "Quorvel");
    ASSERT_FALSE(titles.isEmpty());
    // The last emitted title is the app's name as well.
    EXPECT_EQ(titles.last().first().toString(), "Quorvel");
}

// Fault mended: after a source was forgotten, the wizard of a conversation
// read from it stayed on screen and its whole copy in the book folder with
// it, its settings stayed, and a book made from it was listed nowhere
// after a restart, so the user could neither open nor delete it.
TEST_F(ContentViewTest, ForgettingASourceLeavesOnlyItsMadeBooksListedOpenedAndDeletedAfterARestart)
{
    QTemporaryDir dir;
    const Source file = savedChatFile(dir);
    tool.answers.insert(file.id, chats({ { "Sam" }, { "Kim" } }));
    const QString sam = file.id + QStringLiteral(":Sam");
    const QString kim = file.id + QStringLiteral(":Kim");
    const auto folderOf
        = [](const QString &id) { return Project::booksFolder() + "/" + Project::folderName(id); };
    Defaults &settings = Defaults::standard();
    // Both conversations get consents, an identity and stored Wrapped settings, so the test can
    // check which of them forgetting removes.
    for (const QString &id : { sam, kim }) {
        Consent::record(id);
        Consent::recordWrapped(id);
        settings.setString("me:" + id, "Pat");
        settings.setData("wrapped:" + id, "{}");
    }
    // Kim's book is written to its folder with a design before the library loads. Sam's folder
    // comes only from the open below.
    BookFile made = bookOf({ "hello", "hi there" });
    made.design = Design();
    QDir().mkpath(folderOf(kim));
    TestSupport::writeFile(folderOf(kim) + "/book.json", made.toJsonBytes());

    auto lib = library();
    auto view = shown(lib.get());
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return view->conversationList()->model()->indexOf(sam).isValid(); }));
    pick(view->conversationList(), sam);
    opens.finish(0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view->detail() == Detail::Book; }));
    ASSERT_TRUE(QFile::exists(folderOf(sam) + "/book.json"));
    // The section's menu, opened from no button, is titled by its source.
    QMenu *menu = view->conversationList()->sectionMenu(file.id);
    // The menu title matches the section's shown text and is not empty.
    EXPECT_FALSE(menu->title().isEmpty());
    EXPECT_EQ(menu->title(), view->conversationList()->model()->sectionIndex(file.id).data().toString());

    // Forgetting the file removes Sam's open book, its folder and its per-conversation keys. It
    // also leaves the forgetting journal empty.
    TestSupport::await(Forgetting::forget(lib.get(), file));
    EXPECT_EQ(view->detail(), Detail::ChooseSomeone);
    EXPECT_EQ(view->selection(), std::nullopt);
    EXPECT_EQ(view->project(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(folderOf(sam)));
    // Kim's made book and all of Kim's keys stay.
    EXPECT_TRUE(QFile::exists(folderOf(kim) + "/book.json"));
    EXPECT_TRUE(QDir(Forgetting::journalFolder()).entryList(QDir::Files).isEmpty());
    for (const char *prefix : { "consent:", "consent-wrapped:", "me:" }) {
        EXPECT_FALSE(settings.string(prefix + sam)) << prefix;
        EXPECT_TRUE(settings.string(prefix + kim)) << prefix;
    }
    EXPECT_FALSE(settings.data("wrapped:" + sam));
    EXPECT_TRUE(settings.data("wrapped:" + kim));
    // The source's section is gone, yet Kim is still listed.
    EXPECT_FALSE(view->conversationList()->model()->sectionIndex(file.id).isValid());
    EXPECT_TRUE(view->conversationList()->model()->indexOf(kim).isValid());

    // A restart: the book made is listed apart, opens from its folder
    // without asking again, and deleting it takes it off the list for good.
    view.reset();
    // A fresh library and view. The view is built without shown(), so no held opener is set, and
    // Kim's book reaches Book without any finish call.
    lib = library();
    Forgetting::listKept(lib.get());
    view = std::make_unique<ContentView>(lib.get());
    view->resize(1100, 700);
    view->show();
    EXPECT_EQ(view->route(), Route::Split);
    const ConversationListModel *model = view->conversationList()->model();
    // Kept books appear under their own section, titled "Kept Books", with an empty menu and one
    // row.
    const QModelIndex section = model->sectionIndex(ConversationListModel::keptSource().id);
    ASSERT_TRUE(section.isValid());
    EXPECT_EQ(section.data().toString(), "Kept Books");
    EXPECT_TRUE(view->conversationList()->sectionMenu(ConversationListModel::keptSource().id)->isEmpty());
    EXPECT_EQ(model->rowCount(section), 1);
    pick(view->conversationList(), kim);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view->detail() == Detail::Book; }));
    // The kept book opens at its home rather than in the wizard.
    EXPECT_EQ(qobject_cast<BookFlow *>(view->detailWidget())->mode(), BookFlow::Mode::Home);
    EXPECT_EQ(view->title(), "You & Kim");
    // Its page no longer promises a next book from the conversation.
    const QStringList said = TestSupport::visibleTexts(view->detailWidget());
    EXPECT_FALSE(said.filter("starts in seconds").size()) << said.join('|').toStdString();
    EXPECT_EQ(said.filter("is forgotten; the book keeps its own copy on this computer.").size(), 1);

    // Deleting the kept book removes its folder, its section and its kept entry, and only now
    // clears Kim's keys and Wrapped settings.
    view->project()->deleteEverything();
    view->bookDeleted();
    EXPECT_FALSE(QFileInfo::exists(folderOf(kim)));
    EXPECT_FALSE(model->sectionIndex(ConversationListModel::keptSource().id).isValid());
    EXPECT_TRUE(Forgetting::kept().isEmpty());
    for (const char *prefix : { "consent:", "consent-wrapped:", "me:" })
        EXPECT_FALSE(settings.string(prefix + kim)) << prefix;
    EXPECT_FALSE(settings.data("wrapped:" + kim));
}
