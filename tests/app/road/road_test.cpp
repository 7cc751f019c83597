// The whole road to an open book through the window, with the real message
// tool, real stores, chats and iPhone backups, the keychain and typst:
// start, list, add, select, consent, and the book opens.
#include "app/accessview.h"
#include "app/app.h"
#include "app/backupsheet.h"
#include "app/contentview.h"
#include "app/mainwindow.h"
#include "app/pastesheet.h"
#include "app/sourceadder.h"
#include "fixtures.h"
#include "flow/bookflow.h"
#include "flow/consentview.h"
#include "heldchild.h"
#include "model/consent.h"
#include "model/defaults.h"
#include "probe.h"
#include "project/forgetting.h"
#include "shelltest.h"
#include "ui/style.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Shell;
using Detail = ContentView::Detail;

namespace {

// Drives the app through its window from a bare start to an open book, over messages stores, chat
// files and iPhone backups that the fixtures write beforehand. Each RoadTest builds an App with
// start(), reaches into its ContentView, sheets and library, clicks as the user would, and waits
// with TestSupport::waitUntil while reading, unlocking and typesetting run in the background.
// listed and readAndOpen carry a conversation from the list through consent to its book. The last
// test runs the app apart, through Probe, with its source named by environment variables. gtest
// sets up the keyring environment registered here before any test runs.
[[maybe_unused]] ::testing::Environment *const keyring
    = ::testing::AddGlobalTestEnvironment(new TestSupport::PrivateKeyringRequired);

// Holds at most one App at a time. Tests that call start() reach it through content(), which is
// only usable once start() has run.
class RoadTest : public ShellTest
{
protected:
    // Every App made in these tests takes the user's full name from this source until the
    // destructor clears it.
    RoadTest()
    {
        Consent::setFullNameSource([] { return QStringLiteral("Robin Quill"); });
    }
    ~RoadTest() override
    {
        // The app is destroyed first, so the backups folder is removed only once nothing of the
        // app is left to use it.
        app.reset();
        QDir(backups()).removeRecursively();
        Consent::setFullNameSource({});
    }

    static QString backups()
    {
        // The folder on this computer where the sheet looks for backups. The plain-backup test
        // writes one here, and the destructor removes the folder after every test.
        return QDir::homePath() + QStringLiteral("/Library/Application Support/MobileSync/Backup");
    }

    ContentView *content() const { return app->window()->content(); }

    // The app starts as the user starts it, over whatever the test prepared.
    void start()
    {
        // A fresh App each time, so whatever the test wrote before this call is what it finds on
        // its first look.
        app = std::make_unique<App>(App::Options { QString() });
        app->window()->show();
        // Made the active window, as a window the user starts would be.
        QApplication::setActiveWindow(app->window());
    }

    // The identifier of the first listed conversation whose name is name.
    QString listed(const QString &name)
    {
        QString id;
        // Polls the library's list until a conversation with that display name appears. If none
        // appears before waitUntil gives up, the empty id is returned, and the caller's pick or
        // comparison then fails. For example, "(555) 555-0100" gives "+15555550100", since the
        // list formats the phone handle but the id keeps it raw.
        TestSupport::waitUntil([&] {
            for (const Conversation &conversation : app->library()->conversations()) {
                if (app->library()->displayName(conversation) == name)
                    id = conversation.id();
            }
            return !id.isEmpty();
        });
        return id;
    }

    // Selects the conversation, agrees to read it, and waits for its book.
    void readAndOpen(const QString &id, const QString &title)
    {
        // Lets queued updates reach the list before it is picked.
        QApplication::processEvents();
        pick(content()->conversationList(), id);
        // A conversation not yet agreed to shows its consent screen first. The checkbox is ticked
        // before the read button is clicked, in the order the user follows.
        ASSERT_EQ(content()->detail(), Detail::Consent);
        auto *consent = qobject_cast<ConsentView *>(content()->detailWidget());
        consent->okToPrint()->click();
        consent->readButton()->click();
        ASSERT_EQ(content()->detail(), Detail::Reading);
        // Reading stays on screen until the read ends, up to a minute. Any detail other than Book
        // then fails the test, with the texts the screen showed.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return content()->detail() != Detail::Reading; }, 60000));
        ASSERT_EQ(content()->detail(), Detail::Book)
            << TestSupport::visibleTexts(content()->detailWidget()).join(" | ").toStdString();
        // A new book's flow starts in the wizard, which names the window.
        EXPECT_EQ(app->window()->windowTitle(), title)
            << TestSupport::visibleTexts(app->window()).join(" | ").toStdString();
    }

    // Matches the add button's menu items by their exact text, ellipsis included, and returns null
    // when no item matches.
    QAction *addItem(const QString &text)
    {
        for (QAction *action : content()->conversationList()->addButton()->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    BackupSheet *backupSheet()
    {
        // The sheet is found as a child of the window, so this gives null if the menu item didn't
        // open one.
        addItem("iPhone Backup…")->trigger();
        return app->window()->findChild<BackupSheet *>();
    }

    // An encrypted backup of Kim's iPhone, "right horse" its password.
    static QString writeKimsBackup(const QTemporaryDir &dir)
    {
        // The folder is named with the same device identifier that the backup records inside it.
        const QString folder = dir.filePath("00008030-00AABBCCDDEEFF00");
        Fixtures::writeBackup(folder, { "00008030-00AABBCCDDEEFF00", "Kim's iPhone" },
            { QStringLiteral("kim@example.com") }, QByteArray("right horse"));
        return folder;
    }

    // The computer's own Messages database, with a conversation per handle.
    static void writeDatabase(const QStringList &handles)
    {
        // The store's folder is made first, since the test's home may not have it yet.
        QDir().mkpath(QFileInfo(database()).absolutePath());
        Fixtures::writeMessagesStore(database(), handles);
    }

    // Null until start(), and reset by the destructor before the backups folder goes.
    std::unique_ptr<App> app;
};

} // namespace

TEST_F(RoadTest, FromTheComputersMessagesToATypesetBook)
{
    // Two handles in the store; the phone one is the conversation picked below.
    writeDatabase({ QStringLiteral("+15555550100"), QStringLiteral("sam@example.com") });
    start();
    const QString id = listed(QStringLiteral("(555) 555-0100"));
    ASSERT_EQ(id, "+15555550100");
    pick(content()->conversationList(), id);
    auto *consent = qobject_cast<ConsentView *>(content()->detailWidget());
    ASSERT_NE(consent, nullptr);
    EXPECT_TRUE(TestSupport::findText(consent, "Make a book with (555) 555-0100"));
    consent->okToPrint()->click();
    consent->readButton()->click();
    // Checked right after the click, while the read is still going.
    EXPECT_TRUE(TestSupport::findText(content()->detailWidget(), "Reading 2 messages"));

    ASSERT_TRUE(TestSupport::waitUntil([&] { return content()->detail() == Detail::Book; }, 60000));
    EXPECT_EQ(content()->project()->conversation().id(), id);
    EXPECT_EQ(app->window()->windowTitle(), "You & (555) 555-0100");
    // The book is typeset while its wizard shows.
    auto *flow = qobject_cast<BookFlow *>(content()->detailWidget());
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->mode(), BookFlow::Mode::Wizard);
    // Typesetting runs after the book opens, so the PDF is waited for separately, up to two
    // minutes, then its layout must have pages.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !content()->project()->pdf().isEmpty(); }, 120000));
    EXPECT_GT(content()->project()->layout().pageCount, 0);
}

TEST_F(RoadTest, AChatExportAddedFromTheSidebarOpens)
{
    QTemporaryDir dir;
    // Two lines in the exported-chat format, each one message, from Sam and then Robin.
    TestSupport::writeFile(dir.filePath("WhatsApp Chat with Sam.txt"),
        "1/31/25, 9:41 PM - Sam: hey\n1/31/25, 9:42 PM - Robin: hi there\n");
    start();
    // With no source listed yet, the window starts on the access screen.
    ASSERT_EQ(content()->route(), ContentView::Route::Access);
    // The queued answer is what the desktop's file panel returns when the button opens it.
    TestSupport::desktop().answers.append({ dir.filePath("WhatsApp Chat with Sam.txt") });
    // The access screen offers the same way in as the sidebar.
    qobject_cast<QPushButton *>(TestSupport::findText(content()->accessView(), "Chat File…"))->click();
    readAndOpen(listed(QStringLiteral("Sam")), QStringLiteral("You & Sam"));
}

TEST_F(RoadTest, APastedChatOpens)
{
    // The store gives the list one conversation, and listed waits for it, so the add menu is used
    // on a loaded list.
    writeDatabase({ QStringLiteral("kim@example.com") });
    start();
    listed(QStringLiteral("kim@example.com"));
    addItem("Paste a Chat…")->trigger();
    auto *sheet = app->window()->findChild<PasteSheet *>();
    ASSERT_NE(sheet, nullptr);
    sheet->nameField()->setText(QStringLiteral("Sam"));
    sheet->textField()->setPlainText(
        QStringLiteral("1/31/25, 9:41 PM - Sam: hey\n1/31/25, 9:42 PM - Robin: hi\n"));
    sheet->chatButton()->click();
    // A pasted chat is with the person named for it, and the user is the other one.
    readAndOpen(listed(QStringLiteral("Sam")), QStringLiteral("You & Sam"));
    EXPECT_EQ(content()->project()->book().people.first().name, "Robin");
}

TEST_F(RoadTest, AnIPhoneBackupOnThisComputerIsReadAtOnceAndOpens)
{
    // A backup with no name or password of its own, holding one handle, written where the sheet
    // looks on this computer.
    setDatabase(true);
    Fixtures::writeBackup(backups() + "/00008030-001A2B3C4D5E6F70", {}, { QStringLiteral("+15555550123") });
    start();
    BackupSheet *sheet = backupSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet->hasLooked(); }));
    // Exactly one backup must be found, and only after the sheet has finished looking.
    ASSERT_TRUE(sheet->found() && sheet->found()->size() == 1);
    EXPECT_TRUE(TestSupport::findText(sheet, "On this computer"));
    // The QPointer turns null once the sheet is deleted. Waiting for that is waiting for the read
    // to end and the sheet to close.
    QPointer<BackupSheet> alive(sheet);
    auto *row = qobject_cast<QAbstractButton *>(TestSupport::findText(sheet, "Robin's iPhone"));
    ASSERT_NE(row, nullptr);
    row->click();
    // Plain and with messages: read at once, no password asked.
    EXPECT_TRUE(TestSupport::findText(sheet, "Reading the backup"))
        << TestSupport::visibleTexts(sheet).join(" | ").toStdString();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !alive; }, 60000));
    // The backup becomes the library's only added source, under its device identifier.
    ASSERT_EQ(app->library()->added().size(), 1);
    EXPECT_EQ(app->library()->added().first().id, "00008030-001A2B3C4D5E6F70");
    readAndOpen(listed(QStringLiteral("(555) 555-0123")), QStringLiteral("You & (555) 555-0123"));
}

TEST_F(RoadTest, AnEncryptedBackupWaitsForItsPasswordAndAWrongOneKeepsTheSheet)
{
    QTemporaryDir dir;
    const QString folder = writeKimsBackup(dir);
    start();
    BackupSheet *sheet = backupSheet();
    // The sheet's own search comes first. Kim's backup sits in a temporary folder, so the search
    // finds nothing.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet->hasLooked(); }));
    // None in the places backups are kept: the steps, and the zone to drop
    // one on.
    EXPECT_TRUE(TestSupport::findText(sheet, "To make one"));

    // A folder that isn't a backup is refused.
    TestSupport::desktop().answers.append({ dir.path() });
    qobject_cast<QPushButton *>(TestSupport::findText(sheet, "Choose Backup Folder…"))->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sheet->error().isEmpty(); }));
    EXPECT_EQ(sheet->error(),
        "Quorvel failed (0): That folder isn't an iPhone backup. Pick the folder named with a "
        "long string of letters and numbers.");
    // After a refusal nothing stays chosen, and the panel that was shown asked to "Use Backup".
    EXPECT_FALSE(sheet->chosen());
    EXPECT_EQ(TestSupport::desktop().panels.first().prompt, "Use Backup");

    TestSupport::desktop().answers.append({ folder });
    qobject_cast<QPushButton *>(TestSupport::findText(sheet, "Choose Backup Folder…"))->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet->chosen().has_value(); }));
    EXPECT_TRUE(sheet->error().isEmpty());
    EXPECT_EQ(sheet->primaryButton()->text(), "Unlock");
    // An encrypted backup needs a password: Unlock stays disabled until something is typed.
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
    QTest::keyClicks(sheet->passwordField(), "wrong horse");
    EXPECT_TRUE(sheet->primaryButton()->isEnabled());
    // Return in the password field unlocks.
    QTest::keyClick(sheet->passwordField(), Qt::Key_Return);
    EXPECT_TRUE(sheet->isWorking());
    EXPECT_TRUE(TestSupport::findText(sheet, "Unlocking the backup. This takes a few seconds."));
    // The wrong password fails in the tool, up to a minute later.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sheet->isWorking(); }, 60000));
    // The refusal is shown, but without the tool's raw "Error: " text.
    EXPECT_FALSE(sheet->error().isEmpty());
    EXPECT_FALSE(sheet->error().contains("Error: "));
    EXPECT_TRUE(sheet->isVisible());
    // The sheet stays open with the wrong password still typed, and nothing is added.
    EXPECT_EQ(sheet->passwordField()->text(), "wrong horse");
    EXPECT_TRUE(app->library()->added().isEmpty());

    // Back clears the password and the error.
    sheet->backButton()->click();
    EXPECT_FALSE(sheet->chosen());
    EXPECT_TRUE(sheet->error().isEmpty());
    // lookAt chooses the folder as the panel would, without a queued answer.
    sheet->lookAt(folder);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet->chosen().has_value(); }));
    // Going back emptied the password field, so the right password starts from nothing.
    EXPECT_TRUE(sheet->passwordField()->text().isEmpty());
    QTest::keyClicks(sheet->passwordField(), "right horse");
    QPointer<BackupSheet> alive(sheet);
    sheet->primaryButton()->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !alive; }, 60000));
    ASSERT_EQ(app->library()->added().size(), 1);
    // The added source is marked encrypted.
    EXPECT_TRUE(app->library()->added().first().encrypted);
    // The export reads the backup with the key the unlock kept.
    readAndOpen(listed(QStringLiteral("kim@example.com")), QStringLiteral("You & kim@example.com"));
}

// Trying again after a wrong password: while the tool unlocks, the sheet
// says so, and nothing of the earlier failure shows.
TEST_F(RoadTest, UnlockingAgainShowsItsProgressAndNotTheLastError)
{
    QTemporaryDir dir;
    const QString folder = writeKimsBackup(dir);
    start();
    BackupSheet *sheet = backupSheet();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet->hasLooked(); }));
    sheet->lookAt(folder);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet->chosen().has_value(); }));
    QTest::keyClicks(sheet->passwordField(), "wrong horse");
    sheet->primaryButton()->click();
    // The first, wrong attempt has to end before the second starts, so its error is there to be
    // hidden.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sheet->isWorking(); }, 60000));
    const QString refused = sheet->error();
    ASSERT_FALSE(refused.isEmpty());
    EXPECT_FALSE(TestSupport::findText(sheet, "Unlocking the backup. This takes a few seconds."));

    sheet->passwordField()->clear();
    QTest::keyClicks(sheet->passwordField(), "right horse");
    QTest::keyClick(sheet->passwordField(), Qt::Key_Return);
    // The tool is held as soon as it starts, so the sheet can be checked while the unlock is still
    // going.
    HeldChild tool(QStringLiteral("brimlow-core"));
    ASSERT_TRUE(tool.isHolding());
    // Lets the sheet take in the start of the unlock before it is looked at.
    QApplication::processEvents();
    EXPECT_TRUE(sheet->isWorking());
    EXPECT_TRUE(sheet->error().isEmpty());
    const QStringList shown = TestSupport::visibleTexts(sheet);
    EXPECT_FALSE(shown.contains(refused)) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains("Unlocking the backup. This takes a few seconds."))
        << shown.join(" | ").toStdString();
    // While working, the sheet disables its button and password field, and hides Back.
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
    EXPECT_FALSE(sheet->passwordField()->isEnabled());
    EXPECT_FALSE(sheet->backButton()->isVisibleTo(sheet));

    QPointer<BackupSheet> alive(sheet);
    // Once let go, the tool finishes, and the sheet closes after adding the one source.
    tool.release();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !alive; }, 60000));
    EXPECT_EQ(app->library()->added().size(), 1);
}

// Forgetting deletes the source's keychain item too: on the private keyring.
// Books made from it stay; a first export that never became a book (the
// whole conversation in "book.json.part") went on lying in its folder.
TEST_F(RoadTest, OnlyAddedSourcesCanBeForgottenAndForgettingRemovesTheSection)
{
    setDatabase(true);
    QTemporaryDir dir;
    const Source file = savedChatFile(dir);
    // Each source id maps to the conversations the tool hands back: the Mac's store lists Kim, and
    // the saved chat file lists Sam.
    tool.answers.insert(QStringLiteral("mac"), chats({ { "kim@example.com" } }));
    tool.answers.insert(file.id, chats({ { "Sam" } }));
    const auto lib = library();
    TestSupport::await(lib->load());
    SourceAdder adder(lib.get());
    QWidget window;
    auto *list = new ConversationList(lib.get(), &adder, &window);
    window.resize(280, 500);
    window.show();

    // The Mac's own store is not an added source, so its section menu has nothing in it.
    EXPECT_TRUE(list->sectionMenu(QStringLiteral("mac"))->actions().isEmpty());
    QMenu *menu = list->sectionMenu(file.id);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), "Forget…");

    // A closed section stays closed when its source comes back.
    list->setExpanded(file.id, false);
    menu->actions().first()->trigger();
    QMessageBox *question = list->forgetQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), "Forget “chat”?");
    EXPECT_EQ(question->informativeText(),
        "Quorvel deletes its copy of these messages. Books you've made from them stay.");
    // Cancel keeps the source.
    question->button(QMessageBox::Cancel)->click();
    EXPECT_EQ(lib->added().size(), 1);

    list->sectionMenu(file.id)->actions().first()->trigger();
    QPushButton *forget = nullptr;
    for (QAbstractButton *button : list->forgetQuestion()->buttons()) {
        if (button->text() == "Forget")
            forget = static_cast<QPushButton *>(button);
    }
    ASSERT_NE(forget, nullptr);
    // Sam's folder holds only an unfinished export. Kim's holds a finished book with a design.
    const QString unfinished
        = Project::booksFolder() + QLatin1Char('/') + Project::folderName(file.id + ":Sam");
    const QString made = Project::booksFolder() + QLatin1Char('/') + Project::folderName(file.id + ":Kim");
    QDir().mkpath(unfinished);
    QDir().mkpath(made);
    TestSupport::writeFile(unfinished + "/book.json.part", "{\"messages\": []}");
    BookFile book = bookOf({ "hello" });
    book.design = Design();
    TestSupport::writeFile(made + "/book.json", book.toJsonBytes());
    forget->click();
    // Forgetting runs in the background. It is done when nothing is added and the library keeps
    // something from the source.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return lib->added().isEmpty() && !lib->kept().isEmpty(); }));
    EXPECT_FALSE(list->model()->sectionIndex(file.id).isValid());
    EXPECT_FALSE(QFileInfo::exists(unfinished));
    EXPECT_TRUE(QFileInfo::exists(made + "/book.json"));
    // Kim's book is still listed once its source is gone.
    EXPECT_TRUE(list->model()->indexOf(file.id + ":Kim").isValid());

    // Added back, the section returns still collapsed, while the Mac's stays expanded.
    TestSupport::await(lib->add(file));
    const QModelIndex back = list->model()->sectionIndex(file.id);
    ASSERT_TRUE(back.isValid());
    EXPECT_FALSE(list->view()->isExpanded(back));
    EXPECT_TRUE(list->view()->isExpanded(list->model()->sectionIndex("mac")));
}

// A run killed as it began to forget a chat left only its journal: the
// next start finishes the forget before anything is listed, and the book
// made from the chat is listed, though nothing else is left to read.
TEST_F(RoadTest, TheNextStartFinishesAForgetAKilledRunBeganAndListsItsBook)
{
    // The saved chat's copied files, which the interrupted forget was to delete.
    const QString files = Helpers::support() + "/Files/file-0000aaaa";
    Source file;
    file.id = QStringLiteral("file-0000aaaa");
    file.name = QStringLiteral("chat");
    file.log = files + "/chat.txt";
    TestSupport::writeFile(*file.log, "1/31/25, 9:41 PM - Sam: hey\n");
    Backups::save({ file });
    const QString sam = file.id + ":Sam";
    const QString kim = file.id + ":Kim";
    const auto folderOf
        = [](const QString &id) { return Project::booksFolder() + "/" + Project::folderName(id); };
    // Sam's book is written before a design is set, and Kim's after, with both conversations
    // agreed to below.
    BookFile book = bookOf({ "hello" });
    QDir().mkpath(folderOf(sam));
    TestSupport::writeFile(folderOf(sam) + "/book.json", book.toJsonBytes());
    book.design = Design();
    QDir().mkpath(folderOf(kim));
    TestSupport::writeFile(folderOf(kim) + "/book.json", book.toJsonBytes());
    for (const QString &id : { sam, kim })
        Consent::record(id);
    QDir().mkpath(Forgetting::journalFolder());
    const QString journal = Forgetting::journalFolder() + "/file-0000aaaa.json";
    // The journal names the source and an empty list of conversations, as a run killed right after
    // writing it would leave it.
    TestSupport::writeFile(journal,
        QJsonDocument(QJsonObject { { "source", file.toJson() }, { "conversations", QJsonArray() } })
            .toJson());

    start();
    // The journal is deleted once the start has finished the forget.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !QFileInfo::exists(journal); }));
    EXPECT_TRUE(app->library()->added().isEmpty());
    // The source, its files, Sam's folder and Sam's consent are gone.
    EXPECT_FALSE(QFileInfo::exists(files));
    EXPECT_FALSE(QFileInfo::exists(folderOf(sam)));
    EXPECT_FALSE(Defaults::standard().string("consent:" + sam));
    // Only Kim's book is left, and it alone keeps the window on the split view.
    EXPECT_EQ(content()->route(), ContentView::Route::Split);
    pick(content()->conversationList(), kim);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return content()->detail() == Detail::Book; }, 60000));
}

TEST(RoadEnvironment, ABackupNamedInTheEnvironmentIsUnlockedWithItsPassword)
{
    // Probe runs the app with a home of its own and the environment set below.
    Probe probe;
    const QString folder = probe.home() + "/phone/00008030-00AABBCCDDEEFF11";
    Fixtures::writeBackup(folder, { "00008030-00AABBCCDDEEFF11", "Kim's iPhone" },
        { QStringLiteral("kim@example.com") }, QByteArray("right horse"));
    probe.set("QUORVEL_BACKUP", folder);
    probe.set("QUORVEL_BACKUP_PASSWORD", "wrong horse");
    // A development source that doesn't open is passed over without a word.
    const ProbeRun wrong = probe.run({ "--until", "Quorvel needs to read your messages" });
    ASSERT_EQ(wrong.status, 0) << wrong.texts.join(" | ").toStdString();

    probe.set("QUORVEL_BACKUP_PASSWORD", "right horse");
    // The conversation to open is named as the backup's identifier, a colon, then the handle, so
    // the run stops at its consent screen.
    probe.set("QUORVEL_OPEN", "00008030-00AABBCCDDEEFF11:kim@example.com");
    const ProbeRun right = probe.run({ "--until", "Make a book with kim@example.com" });
    ASSERT_EQ(right.status, 0) << right.texts.join(" | ").toStdString();
    // Two rows are listed, and the first begins with the backup's device name.
    ASSERT_EQ(right.rows.size(), 2);
    EXPECT_TRUE(right.rows[0].startsWith("Kim's iPhone, ")) << right.rows[0].toStdString();
}
