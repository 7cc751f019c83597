// Exports of other years, locales and clients through the staged tool, as
// the app runs it: every chat listed with its people and days, and every
// message exported with its author, time, text and attachments.
#include "exportshapes.h"
#include "printers.h"
#include "toolrunner.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ExportShapes::Chat;
using ExportShapes::Shape;

namespace {

QString authorOf(const ExportShapes::Message &message)
{
    return message.section(QLatin1String(" | "), 0, 0);
}

// What "chats" says of a chat: "5 messages, 2021-12-23 to 2021-12-26, Aino
// Virtanen 3, Me 2", its people by name.
QString listing(qsizetype count, const QString &first, const QString &last, QMap<QString, qint64> people)
{
    QString text = QStringLiteral("%1 messages, %2 to %3").arg(count).arg(first, last);
    for (auto it = people.cbegin(); it != people.cend(); ++it)
        text += QStringLiteral(", %1 %2").arg(it.key()).arg(it.value());
    return text;
}

QString expectedListing(const Chat &chat)
{
    QMap<QString, qint64> people;
    for (const ExportShapes::Message &message : chat.messages)
        ++people[authorOf(message)];
    const auto dayOf = [](const ExportShapes::Message &message) {
        return message.section(QLatin1String(" | "), 1, 1).left(10);
    };
    return listing(chat.messages.size(), dayOf(chat.messages.first()), dayOf(chat.messages.last()), people);
}

QString listed(const QJsonObject &conversation)
{
    QMap<QString, qint64> people;
    for (const QJsonValue &person : conversation.value("people").toArray())
        people.insert(person["name"].toString(), person["messages"].toInteger());
    return listing(conversation.value("messages").toInteger(), conversation.value("first").toString(),
        conversation.value("last").toString(), people);
}

// The book "export" writes, its messages shown as the shape writes them.
QList<ExportShapes::Message> exported(const QString &log, const Chat &chat, const QString &book)
{
    QString them;
    for (const ExportShapes::Message &message : chat.messages) {
        if (authorOf(message) != chat.me)
            them = authorOf(message);
    }
    QStringList arguments = { "--log", log, "export", "--conversation", chat.key, "--out", book, "--me",
        chat.me, "--them", them };
    if (!chat.meIs.isEmpty())
        arguments << "--me-is" << chat.meIs;
    const ToolRun run = runTool(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    QFile file(book);
    file.open(QIODevice::ReadOnly);
    const QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
    // Someone named as the user who is not the user shows: the export says
    // who the user is, and the tool did not hear it.
    QHash<QString, QString> names;
    for (const QJsonValue &person : document.value("people").toArray()) {
        const QString name = person["name"].toString();
        names.insert(person["id"].toString(),
            name == chat.me && !person["me"].toBool() ? name + QLatin1String(" (not the user)") : name);
    }
    QList<ExportShapes::Message> messages;
    for (const QJsonValue &value : document.value("messages").toArray()) {
        const QJsonObject message = value.toObject();
        QString shown = names.value(message["from"].toString()) + QLatin1String(" | ")
            + message["at"].toString() + QLatin1String(" | ") + message["text"].toString();
        for (const QJsonValue &kind : message["media"].toArray())
            shown += QLatin1String(" [") + kind.toString() + QLatin1Char(']');
        messages.append(shown);
    }
    return messages;
}

// notice: what "chats" must say of each chat of a file read in part;
// answers, when given, receives what it says of each chat by key.
void readsWhole(
    const Shape &shape, const QString &notice = {}, QHash<QString, QJsonObject> *answers = nullptr)
{
    SCOPED_TRACE(shape.name.toStdString());
    QTemporaryDir dir;
    const QString log = shape.write(dir.filePath(QStringLiteral("export")));
    const ToolRun run = runTool({ "--log", log, "chats", "--limit", "300" });
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    QHash<QString, QJsonObject> byKey;
    for (const QJsonValue &conversation : QJsonDocument::fromJson(run.out).array())
        byKey.insert(conversation["key"].toString(), conversation.toObject());
    EXPECT_EQ(byKey.size(), shape.chats.size()) << run.out.constData();
    if (answers)
        *answers = byKey;
    for (const Chat &chat : shape.chats) {
        SCOPED_TRACE(chat.key.toStdString());
        ASSERT_TRUE(byKey.contains(chat.key)) << run.out.constData();
        EXPECT_EQ(listed(byKey.value(chat.key)), expectedListing(chat));
        EXPECT_EQ(byKey.value(chat.key).value("notice").toString(), notice);
        EXPECT_EQ(exported(log, chat, dir.filePath(QStringLiteral("book.json"))), chat.messages);
    }
}

} // namespace

TEST(ExportShapes, AWhatsAppStoreOfTheMigrationYearsReadsFromTheTableThatHoldsItsHistory)
{
    readsWhole(ExportShapes::whatsAppStoreBeforeTheMove());
    readsWhole(ExportShapes::whatsAppStoreDuringTheMove());
}

TEST(ExportShapes, AWhatsAppStoreWithoutItsOlderChatListNamesItsGroupsFromTheNewerOne)
{
    readsWhole(ExportShapes::whatsAppStoreWithoutChatList());
}

// Its chat says a group is one, however few of its members wrote.
TEST(ExportShapes, AWhatsAppStoresGroupOfTwoWritersIsAGroup)
{
    QHash<QString, QJsonObject> chats;
    readsWhole(ExportShapes::whatsAppStoreOfAGroupOfTwoWriters(), {}, &chats);
    EXPECT_EQ(chats.value("Mökki 2021").value("group"), true);
    EXPECT_FALSE(chats.value("Mökki 2021").contains("them"));
    EXPECT_EQ(chats.value("Aino Virtanen").value("group"), false);
}

// Each header starts a message, and no line of a person's words that
// merely looks like one of another form does.
TEST(ExportShapes, WhatsAppHeadersOfMoreLocalesEachStartAMessage)
{
    for (const Shape &shape : ExportShapes::whatsAppLocales())
        readsWhole(shape);
}

TEST(ExportShapes, WhatsAppGroupNoticesOfAnyLanguageAreNoOnesMessages)
{
    for (const Shape &shape : ExportShapes::whatsAppGroupsOfOtherLanguages())
        readsWhole(shape);
}

TEST(ExportShapes, WhatsAppLinesOfAnotherHeaderFormStayInTheirMessage)
{
    for (const Shape &shape : ExportShapes::whatsAppHeaderLookalikes())
        readsWhole(shape);
}

TEST(ExportShapes, LineKeepsUnquotedLinesWithTheirMessageAndTheHourWrittenTwentyFour)
{
    readsWhole(ExportShapes::lineUnquoted());
}

TEST(ExportShapes, LineStartsADayOnlyAtADaysOwnLine)
{
    readsWhole(ExportShapes::lineDateAfterABlankLine());
}

TEST(ExportShapes, AMessageOfOneLongLineIsListedAndExportedWhole)
{
    for (const Shape &shape : ExportShapes::messagesOfOneLongLine())
        readsWhole(shape);
}

TEST(ExportShapes, GoogleChatReadsTheDatesOfATakeoutInTheAccountsLanguage)
{
    for (const Shape &shape : ExportShapes::googleChatInOtherLanguages())
        readsWhole(shape);
}

TEST(ExportShapes, KakaoTalkAndLineForComputersReadInTheirOwnLinesAndEncodings)
{
    for (const Shape &shape : ExportShapes::koreanAndJapaneseComputers())
        readsWhole(shape);
}

TEST(ExportShapes, MircLeavesOutItsOwnLinesAndKeepsEachDay)
{
    readsWhole(ExportShapes::mirc());
}

TEST(ExportShapes, IrcLogsReadLinesOfEitherEncodingAndTheLogsOfEachClient)
{
    readsWhole(ExportShapes::ircMixedEncodings());
    readsWhole(ExportShapes::dircproxy());
    for (const Shape &shape : ExportShapes::ircClients())
        readsWhole(shape);
}

TEST(ExportShapes, MailSaidInItsSubjectOrInAnInlineFileIsAMessage)
{
    readsWhole(ExportShapes::gmailWithSubjectsAlone());
    readsWhole(ExportShapes::thunderbirdOfSubjectsAlone());
    readsWhole(ExportShapes::mailWithItsTextAsAnInlineFile());
}

TEST(ExportShapes, MetaNoticesAboutPollsAreLeftOutLikeTheOtherNotices)
{
    readsWhole(ExportShapes::instagramPolls());
    readsWhole(ExportShapes::messengerPolls());
}

TEST(ExportShapes, AMailboxAfterABlankLineReadsAndLatin9KeepsItsEuroSign)
{
    readsWhole(ExportShapes::mailboxAfterABlankLine());
    readsWhole(ExportShapes::mailInLatin9());
}

TEST(ExportShapes, TelegramKeepsMessagesWhoseMediaTheExportLeftOut)
{
    readsWhole(ExportShapes::telegramMediaLeftOut());
}

TEST(ExportShapes, SnapchatDatesItsMessagesInTheUnitItsCreatedFieldAgreesWith)
{
    readsWhole(ExportShapes::snapchatInMilliseconds());
}

TEST(ExportShapes, APageChosenOfAnExportOfSeveralReadsItsOtherPagesWithItAndMessengerItsNotices)
{
    for (const Shape &shape : ExportShapes::pagesChosenOne())
        readsWhole(shape);
}

TEST(ExportShapes, AnSmsBackupKnowsANumberWithAndWithoutItsCountryCodeAsOnePerson)
{
    readsWhole(ExportShapes::smsBackupOfNumbersWrittenTwoWays());
}

TEST(ExportShapes, TelegramKeepsAPollAsItsQuestion)
{
    for (const Shape &shape : ExportShapes::telegramPolls())
        readsWhole(shape);
}

// Every whole message before the cut is read, and each chat of the file
// says how many there were.
TEST(ExportShapes, AFileCutShortGivesEveryMessageBeforeTheCutAndSaysSo)
{
    readsWhole(ExportShapes::smsBackupCutShort(), "This file ends early: 49 messages were read.");
    readsWhole(ExportShapes::signalExportCutShort(), "This file ends early: 3 messages were read.");
    readsWhole(ExportShapes::kakaoTalkCsvOfAQuoteLeftOpen(), "This file ends early: 43 messages were read.");
}

TEST(ExportShapes, ShapesTheCorpusLacksReadAsTheirClientsWroteThem)
{
    for (const Shape &shape : ExportShapes::missingFromTheCorpus())
        readsWhole(shape, shape.notice);
}

// Nothing to read in a mailbox is said of a mailbox, in a JSON file of a
// JSON file, in an XML file, a web page or a CSV file of what it holds, and
// so on, not with an example of WhatsApp's lines.
TEST(ExportShapes, AFileWithoutAChatIsToldInWordsOfItsKind)
{
    QTemporaryDir dir;
    const QByteArray prose = "Notes for the trip\n\nBring boots and a flask.\n";
    const struct
    {
        QString name;
        QByteArray bytes;
        const char *sentence;
    } refused[] = {
        { QStringLiteral("notes.mbox"), prose, "Error: There's no mail in that." },
        { QStringLiteral("notes.txt"), prose, "Error: There's no chat in that. Each message" },
        { QStringLiteral("settings.json"), R"({"theme": "dark", "fontSize": 14})",
            "Error: There's no chat in that JSON file." },
        { QStringLiteral("#kahvila.log"), prose, "Error: There's no chat in that log. An IRC log" },
        { QStringLiteral("empty.txt"), "\xEF\xBB\xBF\r\n\r\n", "Error: That file is empty" },
        { QStringLiteral("settings.xml"),
            "<?xml version=\"1.0\"?>\n<settings><theme>dark</theme></settings>\n",
            "Error: There's no chat in that XML file: its <settings> isn't an export" },
        { QStringLiteral("trip.html"), "<!DOCTYPE html>\n<html><body><p>Bring boots.</p></body></html>\n",
            "Error: There's no chat in that web page" },
        { QStringLiteral("budget.csv"), "Item,Amount,Paid\nBoots,120,yes\nFlask,15,no\n",
            "Error: There's no chat in that CSV file: its columns, “Item,Amount,Paid”," },
        { QStringLiteral("Plans.eml"),
            "From: Ama Owusu <ama@example.com>\nTo: Kofi Mensah <kofi@example.com>\nSubject: "
            "Plans\n\nDinner?\n",
            "Error: The mail “Plans” from ama@example.com has no date" },
        // Shift-JIS, which no reader knows.
        { QStringLiteral("memo.txt"),
            "\x83\x81\x83\x82\x81\x46\x96\xbe\x93\xfa\x82\xcd\x89\xef\x82\xa6\x82\xe9\x81\x48\n",
            "Error: That file isn't written in an encoding this app reads:" },
    };
    for (const auto &[name, bytes, sentence] : refused) {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const ToolRun run = runTool({ "--log", file.fileName(), "chats", "--limit", "300" });
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.err.startsWith(sentence)) << run.err.constData();
    }
}
