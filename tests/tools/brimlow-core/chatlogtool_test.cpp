// Chat exports through the staged executable, as the app runs it.
#include "chatexports.h"
#include "model/bookfile.h"
#include "printers.h"
#include "toolrunner.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Parses the book the tool wrote; a file that can't be opened or parsed gives an empty object, so
// the checks that follow fail on their values.
QJsonObject readBook(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The "from" of each message in book order, such as "me" or "them"; a message without one adds an
// empty string.
QStringList fromOfEveryMessage(const QJsonObject &book)
{
    QStringList from;
    for (const QJsonValue &message : book.value("messages").toArray())
        from.append(message.toObject().value("from").toString());
    return from;
}

} // namespace

TEST(ChatLogTool, ListsAnExportWithItsPeopleAndNoChatIds)
{
    QTemporaryDir dir;
    // The export holds one chat, so one entry comes back; its chat_ids list is empty and "them"
    // names Sam.
    const ToolRun run
        = runTool({ "--log", ChatExports::telegramChat(dir.path()), "chats", "--limit", "300" });
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QJsonArray list = QJsonDocument::fromJson(run.out).array();
    ASSERT_EQ(list.size(), 1);
    // people gives each sender's count: Sam wrote 2 of the 3 messages and Robin 1.
    EXPECT_EQ(list.at(0).toObject(),
        (QJsonObject { { "key", "Sam" }, { "group", false }, { "name", "Sam" }, { "chat_ids", QJsonArray() },
            { "services", QJsonArray { "Telegram" } }, { "messages", 3 }, { "first", "2024-03-05" },
            { "last", "2024-03-06" },
            { "people",
                QJsonArray { QJsonObject { { "name", "Robin" }, { "messages", 1 } },
                    QJsonObject { { "name", "Sam" }, { "messages", 2 } } } },
            { "them", "Sam" } }));
}

namespace {

// A Telegram export of one personal chat, as the user saved the other
// person: "Alex", the first word of the user's own name. The chat's id is
// Alexandra's, whose messages carry it.
QString nicknamedChat(const QString &folder, const QStringList &writers)
{
    // Writers take turns by i % writers.size(): two writers alternate over the four messages,
    // while one writer writes all four; each message is dated 60 seconds after the one before.
    QJsonArray messages;
    // from_id is looked up by name; the chat's id 5550 appears in Alexandra's id and in no other.
    const QHash<QString, QString> ids { { "Alexandra Kim", "user5550" }, { "Alex Rowan", "user7001" } };
    for (int i = 0; i < 4; ++i) {
        const QString from = writers.at(i % writers.size());
        messages.append(QJsonObject { { "id", i + 1 }, { "type", "message" },
            { "date_unixtime", QString::number(1709673240 + i * 60) }, { "from", from },
            { "from_id", ids.value(from) }, { "text", QStringLiteral("Line %1").arg(i + 1) } });
    }
    // The file sits in an export folder under folder, and that path is what --log is given.
    const QString path = folder + QStringLiteral("/ChatExport_2024-03-07/result.json");
    ChatExports::writeFile(path,
        QJsonDocument(QJsonObject { { "name", "Alex" }, { "type", "personal_chat" }, { "id", 5550 },
                          { "messages", messages } })
            .toJson());
    return path;
}

QJsonObject onlyChat(const QString &log)
{
    // EXPECT rather than ASSERT, because gtest's ASSERT can only return from a function returning
    // void; with no entry the helper still returns, as an empty object from the missing element.
    const ToolRun run = runTool({ "--log", log, "chats", "--limit", "300" });
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    const QJsonArray list = QJsonDocument::fromJson(run.out).array();
    EXPECT_EQ(list.size(), 1);
    return list.at(0).toObject();
}

} // namespace

// The app took "Alex" for the user, Alex Rowan, and made Alexandra the
// user: the answer said nothing of who the chat is with, though the
// export does.
TEST(ChatLogTool, NamesWhoATelegramPersonalChatIsWithByItsId)
{
    QTemporaryDir dir;
    const QJsonObject both = onlyChat(nicknamedChat(dir.filePath("both"), { "Alexandra Kim", "Alex Rowan" }));
    EXPECT_EQ(both.value("name"), "Alex");
    // The chat is saved as "Alex", yet "them" is Alexandra Kim, whose id is the chat's; when only
    // the user wrote, no message carries that id and "them" is the saved name "Alex".
    EXPECT_EQ(both.value("them"), "Alexandra Kim");
    // The owner leads, Alexandra follows.
    EXPECT_EQ(both.value("people").toArray().at(0).toObject().value("name"), "Alex Rowan");

    // Only Alexandra wrote: still her.
    EXPECT_EQ(
        onlyChat(nicknamedChat(dir.filePath("hers"), { "Alexandra Kim" })).value("them"), "Alexandra Kim");
    // Only the user wrote: the chat bears her name as the user saved it.
    EXPECT_EQ(onlyChat(nicknamedChat(dir.filePath("mine"), { "Alex Rowan" })).value("them"), "Alex");
}

// A chat export that doesn't say who is who has no "them": the app's
// rules on names decide, as for an answer of an older tool.
TEST(ChatLogTool, SaysNothingOfWhoAChatIsWithWhereTheExportDoesnt)
{
    QTemporaryDir dir;
    // A WhatsApp file carries names only, no ids, so the entry leaves out the key "them" entirely.
    const QString file = dir.filePath(QStringLiteral("WhatsApp Chat with Sam.txt"));
    ChatExports::writeFile(file, "3/5/24, 9:14 PM - Sam: hey\n3/5/24, 9:15 PM - Robin: on my way\n");
    EXPECT_FALSE(onlyChat(file).contains("them"));
}

// The tool writes where a Thai message's words part, as the app writes
// them when it saves the book.
TEST(ChatLogTool, WritesTheWordBreaksOfAThaiMessageAsTheAppDoes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("WhatsApp Chat with Sam.txt"));
    // The Thai words in Sam's message get a break the tool marks; Robin's English message gets
    // none, so it has no "breaks" key.
    ChatExports::writeFile(file, "3/5/24, 9:14 PM - Sam: ok รสชาติอาหาร ?\n3/5/24, 9:15 PM - Robin: on my way\n");
    const QString book = dir.filePath(QStringLiteral("book.json"));
    const ToolRun run = runTool({ "--log", file, "export", "--conversation", "Sam", "--out", book });
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QJsonObject written = readBook(book);
    const QJsonArray messages = written.value("messages").toArray();
    EXPECT_EQ(messages.at(0).toObject().value("breaks"), (QJsonArray { 21 }));
    EXPECT_FALSE(messages.at(1).toObject().contains("breaks"));
    // Reading the written book through BookFile and writing it again gives the same messages, so
    // the tool and the app agree on the breaks.
    EXPECT_EQ(BookFile::fromJson(written).toJson().value("messages"), written.value("messages"));
}

TEST(ChatLogTool, ExportsTheOwnerAsTheUserUnlessMeIsSaysOtherwise)
{
    QTemporaryDir dir;
    const QString log = ChatExports::telegramChat(dir.path());
    const QString book = dir.filePath(QStringLiteral("book.json"));
    // The first run names Robin as me: Sam, Robin, Sam read as them, me, them, and the third
    // message keeps its one photo.
    ToolRun run = runTool({ "--log", log, "export", "--conversation", "Sam", "--out", book, "--title",
        "You & Sam", "--them", "Sam", "--me", "Robin" });
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(fromOfEveryMessage(readBook(book)), (QStringList { "them", "me", "them" }));
    EXPECT_EQ(
        readBook(book).value("messages").toArray().at(2).toObject().value("photos").toArray().size(), 1);

    // Writes over the same book; with --me-is Sam the same three messages read as me, them, me.
    run = runTool({ "--log", log, "export", "--conversation", "Sam", "--out", book, "--me", "Sam", "--them",
        "Robin", "--me-is", "Sam" });
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(fromOfEveryMessage(readBook(book)), (QStringList { "me", "them", "me" }));
}

TEST(ChatLogTool, WritesPicturesTheExportCarriesBesideTheBook)
{
    QTemporaryDir dir;
    const QString log = ChatExports::smsBackup(dir.path());
    const QString book = dir.filePath(QStringLiteral("book/book.json"));
    // The book's folder is made first; the photos go into a photos folder beside book.json.
    QDir().mkpath(dir.filePath(QStringLiteral("book")));
    const ToolRun run = runTool(
        { "--log", log, "export", "--conversation", "Sam", "--out", book, "--them", "Sam", "--me", "Robin" });
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QJsonArray photos
        = readBook(book).value("messages").toArray().at(2).toObject().value("photos").toArray();
    ASSERT_EQ(photos.size(), 1);
    const QString photo = photos.at(0).toString();
    // The photo must be a path inside book/photos, and its bytes must equal what the export
    // carries.
    EXPECT_TRUE(photo.startsWith(dir.filePath(QStringLiteral("book/photos/")))) << photo.toStdString();
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), ChatExports::photoBytes());
}

TEST(ChatLogTool, TakesBackItsPicturesWhenTheBookCantBeSaved)
{
    QTemporaryDir dir;
    const QString log = ChatExports::smsBackup(dir.path());
    const QString book = dir.filePath(QStringLiteral("book/book.json"));
    // A folder at the book's path makes saving fail; exit code 1 and the error line must follow,
    // and no picture may stay behind.
    QDir().mkpath(book); // a folder where the book should go
    const ToolRun run = runTool({ "--log", log, "export", "--conversation", "Sam", "--out", book });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.lastErrorLine().startsWith(QStringLiteral("Error: The book can't be saved at ")));
    // entryList of a folder that doesn't exist is empty too, so this holds whether the photos
    // folder was emptied or removed.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("book/photos"))).entryList(QDir::Files).isEmpty());
}

TEST(ChatLogTool, RefusesEncryptedWhatsAppBackupsWithTheReason)
{
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("msgstore.db.crypt15"));
    ChatExports::writeFile(backup, ChatExports::encryptedWhatsApp(15));
    // The tool must end with exit code 1 and the reason, not crash, and print nothing on standard
    // output.
    const ToolRun run = runTool({ "--log", backup, "chats" });
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.lastErrorLine(),
        "Error: This WhatsApp backup is encrypted (crypt15), and its key can't be entered here. In WhatsApp, "
        "open "
        "the chat and choose Export chat, then add that file instead.");
    EXPECT_TRUE(run.out.isEmpty());
}
