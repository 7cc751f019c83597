// The window before a book: the access screen, the sidebar and its menus,
// opening a conversation and failing to, and the sheets and panels that
// add messages.
#include "app/backupsheet.h"
#include "app/contentview.h"
#include "app/mainwindow.h"
#include "app/pastesheet.h"
#include "app/shelltest.h"
#include "app/updater.h"
#include "fixtures.h"
#include "gallery.h"
#include "heldchild.h"
#include "model/consent.h"
#include "project/forgetting.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Shell;
using Gallery::atEverySize;

namespace {

// Fixture for the window's pictures, over ShellTest. Every window it makes shares the one updater
// and the one HeldOpens. The chat files the tests write go in m_files, which is removed when the
// fixture ends.
class AppScreens : public ShellTest
{
protected:
    // Makes a main window on the library and shows it so pictures can be taken; the caller owns
    // it. Its content's opener is pointed at opens, so opening a conversation waits until a test
    // finishes that opening through opens.finish.
    std::unique_ptr<MainWindow> window(Library *library)
    {
        auto made = std::make_unique<MainWindow>(library, &updater);
        made->content()->setOpener(opens.opener());
        made->show();
        return made;
    }

    // The computer's own conversations, a chat file's, and a backup that
    // can't be read.
    std::unique_ptr<Library> fullLibrary()
    {
        // Set before library() is called, so the library made below is built after it.
        setDatabase(true);
        // Three conversations answer the "mac" read: one with a first date, and one whose name is
        // far longer than the others.
        Listed kim { "kim@example.com", 48213 };
        kim.first = QStringLiteral("2019-08-14");
        Listed sam { "+15555550100", 912 };
        Listed long_ { "Alexandria Wolfeschlegelsteinhausenbergerdorff", 3 };
        // The tool's answers are keyed by source id: "mac" for the computer's own conversations,
        // and the saved file's id for the chat file.
        tool.answers.insert(QStringLiteral("mac"), chats({ kim, sam, long_ }));
        const Source file = savedChatFile(m_files);
        tool.answers.insert(file.id, chats({ { "Sam", 2 } }));
        // Load is awaited before returning, so any window made on this library shows a filled
        // sidebar at once rather than the loading state pictured elsewhere.
        auto made = library();
        TestSupport::await(made->load());
        return made;
    }

    // Kim's encrypted backup, whose password is "right horse", in folder.
    static QString writeKimsBackup(const QString &folder)
    {
        // The backup lives in a folder named by the device id, under the folder given; the
        // returned path is what lookAt is handed.
        const QString kims = folder + QStringLiteral("/00008030-00AABBCCDDEEFF00");
        Fixtures::writeBackup(kims, { "00008030-00AABBCCDDEEFF00", "Kim's iPhone" },
            { QStringLiteral("kim@example.com") }, QByteArray("right horse"));
        return kims;
    }

    // The backup sheet over window, once it has looked for backups.
    static BackupSheet *presentedSheet(Library *library, QWidget *window)
    {
        // The sheet is parented to the window, so Qt deletes it with the window; nothing here
        // deletes it.
        auto *sheet = new BackupSheet(library, window);
        sheet->present();
        // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions
        // returning void. On a timeout the sheet is still returned, unlooked.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return sheet->hasLooked(); }));
        return sheet;
    }

    // Kim's encrypted backup unlocked with its password, in a window of its
    // own, and the sheet as that leaves it saved as state.
    void unlockKimsBackup(const QString &state)
    {
        // The temporary folder and Kim's backup inside it are removed when this function returns.
        QTemporaryDir backups;
        const QString kims = writeKimsBackup(backups.path());
        const auto lib = fullLibrary();
        auto shown = window(lib.get());
        BackupSheet *sheet = presentedSheet(lib.get(), shown.get());
        sheet->lookAt(kims);
        // lookAt works asynchronously; the password field is used only once the backup has been
        // chosen.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet->chosen().has_value(); }));
        QTest::keyClicks(sheet->passwordField(), QStringLiteral("right horse"));
        sheet->primaryButton()->click();
        // Waits up to a minute for the unlock to end, whichever way it ends, before the picture is
        // taken.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !sheet->isWorking(); }, 60000));
        atEverySize(shown.get(), QStringLiteral("backup"), state);
        // The sheet is closed before the window goes at the end of the function.
        sheet->reject();
    }

    // A single updater is shared by every window the fixture makes.
    Updater updater { QString() };
    // Collects each opening that a window starts; tests finish them by index.
    HeldOpens opens;
    QTemporaryDir m_files;
};

// Describes an encrypted backup at a path that doesn't exist. Handing it to choose() reaches the
// password step without any backup being read.
BackupInfo lockedBackup()
{
    BackupInfo info;
    info.path = QStringLiteral("/nowhere/00008030-001A2B3C4D5E6F70");
    info.udid = QStringLiteral("00008030-001A2B3C4D5E6F70");
    info.device = QStringLiteral("Robin's iPhone");
    info.ios = QStringLiteral("17.4.1");
    info.date = QStringLiteral("2024-05-31T10:20:30Z");
    info.encrypted = true;
    return info;
}

} // namespace

// A library with nothing set up, waited on until the content shows the access route.
TEST_F(AppScreens, TheAccessScreen)
{
    // The library and window are both built inside the lambda, so each appearance starts from
    // nothing.
    Gallery::inBothAppearances([&] {
        const auto lib = library();
        auto shown = window(lib.get());
        ASSERT_TRUE(
            TestSupport::waitUntil([&] { return shown->content()->route() == ContentView::Route::Access; }));
        atEverySize(shown.get(), QStringLiteral("access"), QStringLiteral("nothing-to-read"));
    });
}

TEST_F(AppScreens, TheSidebarItsMenusAndTheWindowsMenus)
{
    Gallery::inBothAppearances([&] {
        const auto lib = fullLibrary();
        auto shown = window(lib.get());
        ConversationList *list = shown->content()->conversationList();
        atEverySize(shown.get(), QStringLiteral("sidebar"), QStringLiteral("three-sources"));
        // Each picture that opens a popup passes Gallery::closePopups after it, so the next
        // picture starts with no popup open.
        atEverySize(
            shown.get(), QStringLiteral("sidebar"), QStringLiteral("add-menu"),
            [&] { Gallery::dropDown(list->addButton(), list->addButton()->menu()); }, Gallery::closePopups);
        atEverySize(
            shown.get(), QStringLiteral("sidebar"), QStringLiteral("add-tooltip"),
            [&] {
                // As resting the pointer on it asks.
                QWidget *add = list->addButton();
                // The same tooltip event the pointer resting on the button would bring, at a point
                // inside the button and at that point mapped to the screen.
                QHelpEvent help(QEvent::ToolTip, QPoint(24, 4), add->mapToGlobal(QPoint(24, 4)));
                QApplication::sendEvent(add, &help);
            },
            Gallery::closePopups);
        atEverySize(
            shown.get(), QStringLiteral("sidebar"), QStringLiteral("section-menu"),
            [&] {
                // One source's section menu, popped up at a fixed point in the list.
                QMenu *menu = list->sectionMenu(QStringLiteral("file-0000aaaa"));
                menu->popup(list->mapToGlobal(QPoint(40, 40)));
            },
            Gallery::closePopups);
        // Its first action brings up the forget question pictured next. The question is then
        // rejected before the menu bar is pictured.
        list->sectionMenu(QStringLiteral("file-0000aaaa"))->actions().first()->trigger();
        atEverySize(shown.get(), QStringLiteral("sidebar"), QStringLiteral("forget-question"));
        list->forgetQuestion()->reject();
        for (QAction *menu : shown->menuBar()->actions()) {
            // Names the picture after the menu: "&File" gives "file".
            const QString name = menu->text().remove(QLatin1Char('&')).toLower();
            atEverySize(
                shown.get(), QStringLiteral("menu"), name,
                [&] {
                    const QRect item = shown->menuBar()->actionGeometry(menu);
                    // Pops the menu up beneath its own item on the bar, where clicking the bar
                    // would open it.
                    menu->menu()->popup(shown->menuBar()->mapToGlobal(item.bottomLeft()));
                },
                Gallery::closePopups);
        }
        // The last menu's first item brings up the about box pictured next.
        shown->findChild<QMenuBar *>()->actions().last()->menu()->actions().first()->trigger();
        atEverySize(shown.get(), QStringLiteral("about"), QStringLiteral("box"));
    });
}

// A chat file forgotten after a book was made from it: the book stays,
// listed apart at the foot of the list.
TEST_F(AppScreens, TheSidebarAfterASourceWithABookIsForgotten)
{
    Gallery::inBothAppearances([&] {
        const auto lib = fullLibrary();
        // The chat file saved by fullLibrary.
        const Source file = lib->added().first();
        BookFile made = bookOf({ "hello", "hi there" });
        made.design = Design();
        // Consent and a book are written in the folder the project uses for Sam's conversation in
        // that file, before the forget, so the forget has a book to find.
        Consent::record(file.id + ":Sam");
        const QString folder = Project::booksFolder() + "/" + Project::folderName(file.id + ":Sam");
        QDir().mkpath(folder);
        TestSupport::writeFile(folder + "/book.json", made.toJsonBytes());
        auto shown = window(lib.get());
        // Awaited, so the sidebar is pictured only after the forget has ended.
        TestSupport::await(Forgetting::forget(lib.get(), file));
        atEverySize(shown.get(), QStringLiteral("sidebar"), QStringLiteral("kept-books"));
        // The held opening is given this book to yield. Finishing the latest opening, at index
        // size − 1, lets the window show it.
        opens.book = made;
        pick(shown->content()->conversationList(), file.id + ":Sam");
        opens.finish(int(opens.opens.size()) - 1);
        ASSERT_TRUE(
            TestSupport::waitUntil([&] { return shown->content()->detail() == ContentView::Detail::Book; }));
        atEverySize(shown.get(), QStringLiteral("sidebar"), QStringLiteral("kept-book-open"));
    });
}

// Handles kept without spaces, as Messages keeps them, from several
// countries and none, each shown as its owner writes it.
TEST_F(AppScreens, TheSidebarWithNumbersFromOtherCountries)
{
    Gallery::inBothAppearances([&] {
        setDatabase(true);
        QList<Listed> numbers;
        // Numbers without spaces from several countries. One, "0612345678", has no country code at
        // all.
        for (const char *handle : { "+4915123456789", "+447700900123", "+33612345678", "+819012345678",
                 "+61412345678", "+919876543210", "+14155550132", "0612345678", "+5511987654321" })
            numbers.append(Listed { QString::fromLatin1(handle), 120 });
        tool.answers.insert(QStringLiteral("mac"), chats(numbers));
        const auto lib = library();
        TestSupport::await(lib->load());
        auto shown = window(lib.get());
        atEverySize(shown.get(), QStringLiteral("sidebar"), QStringLiteral("numbers-of-other-countries"));
    });
}

TEST_F(AppScreens, ASourceStillLoadingOpeningAConversationAndFailingTo)
{
    Gallery::inBothAppearances([&] {
        // Two conversations answer the computer's read, and two answer the chat file's.
        setDatabase(true);
        tool.answers.insert(
            QStringLiteral("mac"), chats({ { "kim@example.com", 3 }, { "+15555550100", 912 } }));
        const Source file = savedChatFile(m_files);
        tool.answers.insert(file.id, chats({ { "Sam", 2 } }));
        // With holding set, the tool's reads wait on gates. A non-empty gates list means the first
        // read is held, so the sidebar is pictured while still loading.
        tool.holding = true;
        const auto lib = library();
        auto shown = window(lib.get());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !tool.gates.empty(); }))
            << "the message tool held on its first read";
        atEverySize(shown.get(), QStringLiteral("sidebar"), QStringLiteral("loading"));
        // Releases the held read, and stops holding later ones; the scene then waits until no
        // source is still loading.
        tool.release();
        tool.holding = false;
        ASSERT_TRUE(TestSupport::waitUntil([&] { return lib->loadingSources().isEmpty(); }));

        // Consent is recorded for the number first. Picking it then starts an opening that stays
        // held, pictured as reading.
        Consent::record(QStringLiteral("+15555550100"));
        pick(shown->content()->conversationList(), QStringLiteral("+15555550100"));
        atEverySize(shown.get(), QStringLiteral("opening"), QStringLiteral("reading"));
        // Finishes that opening with the tool's error text, which turns the detail into the open
        // error pictured next.
        opens.finish(int(opens.opens.size()) - 1, QStringLiteral("Error: The store is locked.\n"));
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return shown->content()->detail() == ContentView::Detail::OpenError; }));
        atEverySize(shown.get(), QStringLiteral("opening"), QStringLiteral("failed"));
    });
}

// Chat files the message tool can't read, an empty one and a PDF named
// .txt: each section says why in the tool's own words.
TEST_F(AppScreens, ChatFilesThatDontRead)
{
    Gallery::inBothAppearances([&] {
        TestSupport::writeFile(m_files.filePath("empty.txt"), "");
        TestSupport::writeFile(m_files.filePath("Scan of the lease.txt"),
            QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj <</Type /Catalog>> endobj\n"));
        QList<Source> files;
        for (const QString &name : { QStringLiteral("empty"), QStringLiteral("Scan of the lease") }) {
            Source file;
            // Ids made from the count so far, repeated eight times: "file-00000000" for the first
            // file, "file-11111111" for the second.
            file.id = QStringLiteral("file-") + QString::number(files.size()).repeated(8);
            file.name = name;
            file.log = m_files.filePath(name + QStringLiteral(".txt"));
            files.append(file);
        }
        Backups::save(files);
        const auto lib = library();
        // These sources are read through Helpers::core, not through the fixture's canned answers,
        // so each error is the tool's own.
        lib->setRunner(
            { [](QStringList arguments, Source source) { return Helpers::core(arguments, source); } });
        TestSupport::await(lib->load());
        auto shown = window(lib.get());
        atEverySize(shown.get(), QStringLiteral("sidebar"), QStringLiteral("unreadable-files"));
    });
}

TEST_F(AppScreens, AddingMessages)
{
    Gallery::inBothAppearances([&] {
        const auto lib = fullLibrary();
        auto shown = window(lib.get());
        ConversationList *list = shown->content()->conversationList();

        // A folder dropped that holds no chat.
        QDir(m_files.path()).mkpath(QStringLiteral("empty"));
        // A drag carrying the empty folder's URL. The enter event is sent before the drop, as in a
        // real drag.
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(m_files.filePath(QStringLiteral("empty"))) });
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(list->view()->viewport(), &enter);
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(list->view()->viewport(), &drop);
        // The drop is handled asynchronously; the scene waits until a message box is a child of
        // the window.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return shown->findChild<QMessageBox *>() != nullptr; }));
        atEverySize(shown.get(), QStringLiteral("chat-file"), QStringLiteral("didnt-open"));
        shown->findChild<QMessageBox *>()->accept();

        {
            // The file panel is the desktop's own: the real one, not the tests'.
            const TestSupport::DesktopSwap real(nullptr);
            // The add menu's second item opens the file panel.
            list->addButton()->menu()->actions()[1]->trigger();
            QFileDialog *panel = nullptr;
            ASSERT_TRUE(TestSupport::waitUntil(
                [&] { return (panel = shown->findChild<QFileDialog *>()) && panel->isVisible(); }))
                << "the desktop's file panel shown";
            atEverySize(shown.get(), QStringLiteral("chat-file"), QStringLiteral("panel"));
            // Rejected before the swap above goes out of scope.
            panel->reject();
        }

        // Parented to the window, like the backup sheet below.
        auto *paste = new PasteSheet(lib.get(), shown.get());
        paste->present();
        atEverySize(shown.get(), QStringLiteral("paste"), QStringLiteral("empty"));
        paste->nameField()->setText(QStringLiteral("Sam"));
        paste->textField()->setPlainText(
            QStringLiteral("1/31/25, 9:41 PM - Sam: hey\n1/31/25, 9:42 PM - Robin: hi there"));
        atEverySize(shown.get(), QStringLiteral("paste"), QStringLiteral("typed"));
        // Text the message tool can't read: the sheet stays, with its words.
        paste->textField()->setPlainText(QStringLiteral("this is not a chat\nnor is this"));
        // The sheet is only pictured once its error text is filled in, after the tool has
        // answered.
        paste->chatButton()->click();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !paste->error().isEmpty(); }));
        atEverySize(shown.get(), QStringLiteral("paste"), QStringLiteral("not-read"));
        paste->reject();

        // Pictured once it has looked and found no backup, as "how-to-make-one".
        auto *backup = new BackupSheet(lib.get(), shown.get());
        backup->present();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return backup->hasLooked(); }))
            << "the backup sheet looked for backups";
        atEverySize(shown.get(), QStringLiteral("backup"), QStringLiteral("how-to-make-one"));
        // Chosen directly from lockedBackup, with its password filled in without typing.
        backup->choose(lockedBackup());
        backup->passwordField()->setText(QStringLiteral("secret"));
        atEverySize(shown.get(), QStringLiteral("backup"), QStringLiteral("password"));
        backup->reject();
    });
}

// An encrypted backup is unlocked only where a keyring keeps its key: these
// pictures are taken on the private keyring that `make screens` runs the
// gallery on, and the last of them locks it.
TEST_F(AppScreens, TheBackupSheetWithBackupsFound)
{
    // Skipped unless the tests run on the private keyring.
    if (!TestSupport::onPrivateKeyring())
        GTEST_SKIP() << "run through tests/support/with-keyring.sh, as make screens does";
    Gallery::inBothAppearances([&] {
        // The home backups folder is cleared first, so the sheet finds only the two backups
        // written here. It is cleared again at the end.
        const QString backups
            = QDir::homePath() + QStringLiteral("/Library/Application Support/MobileSync/Backup");
        QDir(backups).removeRecursively();
        // An unencrypted backup holding one number, beside Kim's encrypted one.
        Fixtures::writeBackup(
            backups + QStringLiteral("/00008030-001A2B3C4D5E6F70"), {}, { QStringLiteral("+15555550123") });
        const QString locked = writeKimsBackup(backups);
        const auto lib = fullLibrary();
        auto shown = window(lib.get());
        BackupSheet *sheet = presentedSheet(lib.get(), shown.get());
        atEverySize(shown.get(), QStringLiteral("backup"), QStringLiteral("found"));
        sheet->lookAt(locked);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet->chosen().has_value(); }));
        // A wrong password typed into the field, then the unlock is waited out.
        QTest::keyClicks(sheet->passwordField(), QStringLiteral("wrong horse"));
        sheet->primaryButton()->click();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !sheet->isWorking(); }, 60000));
        atEverySize(shown.get(), QStringLiteral("backup"), QStringLiteral("wrong-password"));
        // Tried again: the tool held while the pictures are taken, or a
        // wrong password would be refused before the first of them.
        sheet->primaryButton()->click();
        {
            // While the tool is held, the sheet stays working for the pictures. Leaving this block
            // lets the tool go.
            HeldChild tool(QStringLiteral("brimlow-core"));
            ASSERT_TRUE(tool.isHolding());
            atEverySize(shown.get(), QStringLiteral("backup"), QStringLiteral("unlocking"));
        }
        // The retried unlock with the wrong password ends before the sheet is closed.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !sheet->isWorking(); }, 60000));
        sheet->reject();
        QDir(backups).removeRecursively();
    });
    // The keyring locked, as a screen locker leaves it: asked for its
    // password, nobody answers here, as when the user cancels.
    Gallery::inBothAppearances([&] {
        // A Secret Service Lock call on the session bus for the login collection. The reply must
        // be a normal reply before the unlock is pictured.
        QDBusMessage lock = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
            QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
            QStringLiteral("Lock"));
        lock << QVariant::fromValue(QList<QDBusObjectPath> {
            QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login")) });
        ASSERT_EQ(QDBusConnection::sessionBus().call(lock).type(), QDBusMessage::ReplyMessage);
        // Runs the same unlock as on a bare bus, now with the keyring locked.
        unlockKimsBackup(QStringLiteral("keyring-locked"));
    });
}

// Where no keyring runs, the key of an encrypted backup can't be kept: the
// sheet says so before anything is unlocked. Taken on the bare bus that
// `make screens` runs this scene on.
TEST_F(AppScreens, TheBackupSheetWithoutAKeyring)
{
    // Skipped unless the tests run on the bare bus.
    if (!TestSupport::onBareBus())
        GTEST_SKIP() << "run through tests/support/without-keyring.sh, as make screens does";
    // The same unlock as the locked keyring's, pictured as "no-keyring".
    Gallery::inBothAppearances([&] { unlockKimsBackup(QStringLiteral("no-keyring")); });
}
