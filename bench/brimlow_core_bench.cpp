// The message tool over a generated Messages store of 1,000,000 messages in
// 300 chats: listing the chats against the least work any listing must do,
// the sqlite3 shell counting the messages that count; and exporting a
// conversation of 200,000 messages. Then a 100 MB export of every
// chat-export format, listed, in time and in memory, and of some formats
// with a message of one line as long as the file, listed and exported.
#include "messagesstore.h"
#include "timedrun.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Budgets for the store bench: `chats` must list the 300 chats within one second.
constexpr double chatsBudgetSeconds = 1.0;
// Caps `chats` against the sqlite3 shell's bare count of the same store; with the shell at 0.5 s,
// `chats` may take at most 0.65 s, and it must still be within the one-second budget as well.
constexpr double chatsRatioBudget = 1.3;
constexpr double exportBudgetSeconds = 2.0;
constexpr double exportMemoryBudgetMb = 300;
constexpr double exportListBudgetSeconds = 3.0;
// With the 100 MB exports this allows a peak of about 300 MB; the limit is measured against each
// format's files on disk, not against this constant.
constexpr double exportListMemoryBudget = 3.0; // times the export's size
// 100 MiB, or 104,857,600 bytes, which is the size every generated chat export grows to.
constexpr qint64 exportBytes = 100 * 1024 * 1024;

// What "chats" can't do with less: looking at every message once to tell
// the real messages from tapbacks and group events.
const char *const countQuery = "SELECT count(*) FROM message WHERE IFNULL(associated_message_type, 0) = 0 "
                               "AND IFNULL(item_type, 0) = 0;";

using Bench::bestOf;
using Bench::Run;

// Builds the store in a temporary folder, times the shell's count, `chats` and one export, prints
// each against its budget, and passes only if all three runs exit with status 0 and all four
// limits hold.
bool storeBench(const QString &sqlite, const QByteArray &tool)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("chat.db"));
    // A store that cannot be written fails the bench before anything is timed.
    if (!Bench::writeMessagesStore(sqlite, db))
        return false;
    std::printf("store: 1,000,000 messages in 300 chats, %.0f MB\n", QFileInfo(db).size() / 1048576.0);

    const QByteArray dbPath = QFile::encodeName(db);
    // The shell opens the store read-only and answers countQuery, which is the floor that the
    // ratio below compares `chats` against.
    const Run shell = bestOf(3, { QFile::encodeName(sqlite), "-readonly", dbPath, countQuery });
    const Run chats = bestOf(3, { tool, "--db", dbPath, "chats", "--limit", "300" });
    // A ratio above 1 means `chats` took longer than the count; for example 0.60 s against 0.50 s
    // gives 1.20, which is within the 1.3 budget.
    const double ratio = chats.seconds / shell.seconds;
    std::printf("chats --limit 300: %.3f s (budget %.1f s); sqlite3 shell counting: %.3f s; ratio %.2f "
                "(budget %.1f)\n",
        chats.seconds, chatsBudgetSeconds, shell.seconds, ratio, chatsRatioBudget);

    // The book is written inside the temporary folder, so it is removed with the store when the
    // function returns.
    const QByteArray out = QFile::encodeName(dir.filePath(QStringLiteral("book.json")));
    const Run exported = bestOf(3,
        { tool, "--db", dbPath, "export", "--conversation", "+15550000001", "--out", out, "--them", "Sam",
            "--me", "Robin" });
    std::printf(
        "export of 200,000 messages: %.3f s (budget %.1f s), peak %.0f MB (budget %.0f MB), book %.0f MB\n",
        exported.seconds, exportBudgetSeconds, exported.peakMb, exportMemoryBudgetMb,
        QFileInfo(QString::fromLocal8Bit(out)).size() / 1048576.0);

    // The statuses are checked together with the times, so a run that fails fast cannot pass on
    // its speed.
    return chats.status == 0 && exported.status == 0 && shell.status == 0
        && chats.seconds <= chatsBudgetSeconds && ratio <= chatsRatioBudget
        && exported.seconds <= exportBudgetSeconds && exported.peakMb <= exportMemoryBudgetMb;
}

// Chat exports: the same long chat between Sam and Robin, a message a
// minute, written in each format until the files reach 100 MB.
namespace Exports {

// Fixed in UTC so that the day each message falls on, and with it newDay, does not depend on the
// machine's time zone.
const QDateTime start(QDate(2021, 1, 1), QTime(8, 0), Qt::UTC);

QByteArray sender(int i)
{
    // Even-numbered messages come from Sam and odd-numbered ones from Robin, so the two sides take
    // strict turns.
    return i % 2 ? "Robin" : "Sam";
}

QByteArray text(int i)
{
    // The number makes every message different, and the bytes at the end put a character beyond
    // ASCII in each one.
    return "message " + QByteArray::number(i) + ", a line of about the usual length, caf\xC3\xA9";
}

// Message i is sent i minutes after start; for example i = 960 lands on 00:00 on 2 January, the
// first minute of the second day.
QDateTime at(int i)
{
    // The index is widened to 64 bits before it is multiplied.
    return start.addSecs(qint64(i) * 60);
}

// The first message, or the first after midnight.
bool newDay(int i)
{
    // Formats that print a heading for each day use this to decide where the heading goes; i = 0
    // is tested first, so at(-1) is never asked for.
    return i == 0 || at(i).date() != at(i - 1).date();
}

QByteArray stamp(int i, const char *format)
{
    return at(i).toString(QLatin1String(format)).toLatin1();
}

QByteArray seconds(int i)
{
    // Unix seconds; the formats that count in milliseconds append "000" to this value.
    return QByteArray::number(at(i).toSecsSinceEpoch());
}

void write(const QString &path, const QByteArray &bytes)
{
    // Creates any missing parent folders first, so that nested paths such as Sam/chat.md or Google
    // Chat/Groups/DM 1 can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// Messages from first, joined by separator, until the text holds limit bytes.
int fill(QByteArray &out, qint64 limit, int first, const std::function<QByteArray(int)> &message,
    const QByteArray &separator = {})
{
    // Returns the index of the first message that was not written, which lets pages carry on
    // numbering where the previous page stopped.
    int i = first;
    // The limit is checked only before each message, so the text can run past it by up to one
    // message and its separator.
    for (; out.size() < limit; ++i) {
        // The separator goes only between messages, never before the first one, which keeps JSON
        // arrays free of a leading comma on every page.
        if (i > first)
            out += separator;
        out += message(i);
    }
    return i;
}

// A single file of a header, messages and a footer.
QString single(const QString &path, const QByteArray &head, const std::function<QByteArray(int)> &message,
    const QByteArray &separator, const QByteArray &tail)
{
    QByteArray bytes = head;
    // The reservation covers the 100 MiB of messages plus some room for the tail, so the buffer is
    // not regrown while it fills.
    bytes.reserve(exportBytes + 1024);
    fill(bytes, exportBytes, 0, message, separator);
    write(path, bytes + tail);
    return path;
}

// Files of pages, each holding perPage bytes of messages.
QString pages(const QString &folder, qint64 perPage, const std::function<QString(int)> &name,
    const QByteArray &head, const std::function<QByteArray(int)> &message, const QByteArray &separator,
    const QByteArray &tail)
{
    int next = 0;
    // Pages are counted from perPage alone; with 1 MiB that makes 100 pages, with 8 MiB it makes
    // 13, since 13 × 8 MiB is past 100 MiB.
    for (int page = 0; qint64(page) * perPage < exportBytes; ++page) {
        QByteArray bytes = head;
        // The header is already in bytes when fill starts, so each page's perPage bytes include
        // its own header.
        next = fill(bytes, perPage, next, message, separator);
        write(folder + QLatin1Char('/') + name(page), bytes + tail);
    }
    return folder;
}

// One line per message, in the form "date, time - sender: text", ending in a newline.
QString whatsApp(const QString &dir)
{
    return single(
        dir + "/chat.txt", {},
        [](int i) { return stamp(i, "M/d/yy, h:mm AP - ") + sender(i) + ": " + text(i); }, "\n", "\n");
}

QString telegramJson(const QString &dir)
{
    return single(
        dir + "/result.json", "{\"name\": \"Sam\", \"type\": \"personal_chat\", \"id\": 1, \"messages\": [\n",
        [](int i) {
            // The text appears twice, once plain and once inside text_entities, as both fields
            // carry it.
            return "{\"id\": " + QByteArray::number(i) + ", \"type\": \"message\", \"date\": \""
                + stamp(i, "yyyy-MM-ddTHH:mm:ss") + "\", \"date_unixtime\": \"" + seconds(i)
                + "\", \"from\": \"" + sender(i) + "\", \"from_id\": \"user" + QByteArray::number(i % 2 + 1)
                + "\", \"text\": \"" + text(i) + "\", \"text_entities\": [{\"type\": \"plain\", \"text\": \""
                + text(i) + "\"}]}";
        },
        ",\n", "]}\n");
}

QString telegramHtml(const QString &dir)
{
    // This returns the ChatExport folder rather than a single file, so the tool is handed the
    // whole folder of pages.
    return pages(
        dir + "/ChatExport", 1 << 20,
        [](int page) {
            // Page 0 is named messages.html and page n is named messages(n+1).html; page 1, for
            // example, becomes messages2.html.
            return page ? QStringLiteral("messages%1.html").arg(page + 1) : QStringLiteral("messages.html");
        },
        "<html><body><div class=\"page_header\"><div class=\"content\"><div class=\"text "
        "bold\">Sam</div></div>"
        "</div><div class=\"history\">\n",
        [](int i) {
            return "<div class=\"message default clearfix\" id=\"message" + QByteArray::number(i)
                + "\"><div class=\"pull_left userpic_wrap\"><div class=\"userpic\"></div></div><div "
                  "class=\"body\">"
                  "<div class=\"pull_right date details\" title=\""
                + stamp(i, "dd.MM.yyyy HH:mm:ss") + " UTC+00:00\">" + stamp(i, "HH:mm")
                + "</div><div class=\"from_name\">" + sender(i) + "</div><div class=\"text\">" + text(i)
                + "</div></div></div>";
        },
        "\n", "</div></body></html>\n");
}

QString sms(const QString &dir)
{
    return single(
        dir + "/sms.xml", "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\n<smses count=\"0\">\n",
        [](int i) {
            // Odd messages, Robin's, get type 2 and even ones type 1, and the date is given in
            // milliseconds.
            return "  <sms protocol=\"0\" address=\"+15550100\" date=\"" + seconds(i) + "000\" type=\""
                + QByteArray(i % 2 ? "2" : "1") + "\" subject=\"null\" body=\"" + text(i)
                + " &#55357;&#56395;\" toa=\"null\" read=\"1\" status=\"-1\" contact_name=\"Sam\" />";
        },
        "\n", "\n</smses>\n");
}

QString signal(const QString &dir)
{
    return single(
        dir + "/Sam/chat.md", {},
        [](int i) {
            // The two trailing spaces are a Markdown hard line break, and Robin's side is written
            // as "Me".
            return "[" + stamp(i, "yyyy-MM-dd HH:mm:ss") + "] " + QByteArray(i % 2 ? "Me" : "Sam") + ": "
                + text(i) + "  ";
        },
        "\n", "\n");
}

QString signalJson(const QString &dir)
{
    return single(
        dir + "/Sam (+15550100).json", "[\n",
        [](int i) {
            // Robin's messages are marked outgoing and Sam's incoming, with sent_at given in
            // milliseconds.
            return "{\"type\": \"" + QByteArray(i % 2 ? "outgoing" : "incoming")
                + "\", \"sent_at\": " + seconds(i) + "000, \"body\": \"" + text(i)
                + "\", \"source\": \"+15550100\", \"conversationId\": \"c\", "
                  "\"attachments\": []}";
        },
        ",\n", "]\n");
}

QString instagram(const QString &dir)
{
    // The inbox folder is split into 8 MiB message_N.json files, numbered from 1, and the folder
    // itself is what gets returned.
    return pages(
        dir + "/your_instagram_activity/messages/inbox/sam_1", 8 << 20,
        [](int page) { return QStringLiteral("message_%1.json").arg(page + 1); },
        "{\"participants\": [{\"name\": \"Sam\"}, {\"name\": \"Robin\"}], \"messages\": [\n",
        [](int i) {
            return "{\"sender_name\": \"" + sender(i) + "\", \"timestamp_ms\": " + seconds(i)
                + "000, \"content\": \"message " + QByteArray::number(i)
                + ", a line of about the usual length, caf\\u00c3\\u00a9\", \"is_geoblocked_for_viewer\": "
                  "false}";
        },
        ",\n", "], \"title\": \"Sam\", \"thread_path\": \"inbox/sam_1\"}\n");
}

QString discordJson(const QString &dir)
{
    return single(
        dir + "/Direct Messages - sam [1].json",
        "{\"guild\": {\"id\": \"0\", \"name\": \"Direct Messages\"}, \"channel\": {\"id\": \"1\", \"type\": "
        "\"DirectTextChat\", \"name\": \"sam\"}, \"messages\": [\n",
        [](int i) {
            return "{\"id\": \"" + QByteArray::number(i) + "\", \"type\": \"Default\", \"timestamp\": \""
                + stamp(i, "yyyy-MM-ddTHH:mm:ss") + ".123+00:00\", \"content\": \"" + text(i)
                + "\", \"author\": {\"id\": \"" + QByteArray::number(i % 2) + "\", \"name\": \""
                + sender(i).toLower() + "\", \"nickname\": \"" + sender(i)
                + "\", \"isBot\": false}, \"attachments\": [], \"embeds\": [], "
                  "\"stickers\": [], \"reactions\": []}";
        },
        ",\n", "]}\n");
}

QString discordCsv(const QString &dir)
{
    return single(
        dir + "/Direct Messages - sam [1].csv", "AuthorID,Author,Date,Content,Attachments,Reactions\n",
        [](int i) {
            // Every field is quoted, and the author ID is the message's index modulo 2.
            return "\"" + QByteArray::number(i % 2) + "\",\"" + sender(i).toLower() + "\",\""
                + stamp(i, "yyyy-MM-ddTHH:mm:ss") + ".0000000+00:00\",\"" + text(i) + "\",\"\",\"\"";
        },
        "\n", "\n");
}

QString slack(const QString &dir)
{
    // The user list sits beside the channel folder so that the U1 and U2 ids in the messages can
    // be resolved to names.
    write(dir + "/slack/users.json",
        "[{\"id\": \"U1\", \"name\": \"sam\", \"real_name\": \"Sam\"}, "
        "{\"id\": \"U2\", \"name\": \"robin\", \"real_name\": \"Robin\"}]");
    // 100 KiB pages make 1,024 files, each named for a day counted from 2021-01-01.
    return pages(
        dir + "/slack/general", 100 << 10,
        [](int page) { return QDate(2021, 1, 1).addDays(page).toString(Qt::ISODate) + ".json"; }, "[\n",
        [](int i) {
            return "{\"type\": \"message\", \"user\": \"U" + QByteArray::number(i % 2 + 1)
                + "\", \"text\": \"" + text(i) + " <@U1>\", \"ts\": \"" + seconds(i) + ".000100\"}";
        },
        ",\n", "]\n")
        .section('/', 0, -2);
}

QString googleChat(const QString &dir)
{
    return single(
        dir + "/Google Chat/Groups/DM 1/messages.json", "{\"messages\": [\n",
        [](int i) {
            return "{\"creator\": {\"name\": \"" + sender(i) + "\", \"email\": \"" + sender(i).toLower()
                + "@example.com\", \"user_type\": \"Human\"}, \"created_date\": \""
                + at(i).toString(QStringLiteral("dddd, MMMM d, yyyy 'at' h:mm:ss AP")).toLatin1()
                + " UTC\", \"text\": \"" + text(i) + "\", \"topic_id\": \"t\"}";
        },
        ",\n", "]}\n");
}

QString snapchat(const QString &dir)
{
    return single(
        dir + "/chat_history.json", "{\"sam\": [\n",
        [](int i) {
            return "{\"From\": \"" + sender(i).toLower() + "\", \"Media Type\": \"TEXT\", \"Created\": \""
                + stamp(i, "yyyy-MM-dd HH:mm:ss") + " UTC\", \"Content\": \"" + text(i)
                + "\", \"IsSender\": " + QByteArray(i % 2 ? "true" : "false") + "}";
        },
        ",\n", "]}\n");
}

QString line(const QString &dir)
{
    return single(
        dir + "/line.txt", "[LINE] Chat history with Sam\nSaved on: 2024/03/07 10:00\n\n",
        [](int i) {
            // The leading newline, added after the separator, leaves a blank line before each
            // day's date line.
            const QByteArray day = newDay(i) ? "\n" + stamp(i, "yyyy/MM/dd(ddd)") + "\n" : QByteArray();
            return day + stamp(i, "HH:mm") + "\t" + sender(i) + "\t" + text(i);
        },
        "\n", "\n");
}

QString kakaoTalk(const QString &dir)
{
    return single(
        dir + "/kakao.txt", "Sam 님과 카카오톡 대화\n저장한 날짜 : 2024-03-07 10:00:00\n\n",
        [](int i) {
            // A separator line comes before the first message of each day.
            const QDate date = at(i).date();
            const QByteArray day = newDay(i) ? "--------------- " + QByteArray::number(date.year())
                    + "\xEB\x85\x84 " + QByteArray::number(date.month()) + "\xEC\x9B\x94 "
                    + QByteArray::number(date.day()) + "\xEC\x9D\xBC ---------------\n"
                                             : QByteArray();
            return day + "[" + sender(i) + "] [" + stamp(i, "h:mm AP") + "] " + text(i);
        },
        "\n", "\n");
}

QString skype(const QString &dir)
{
    return single(
        dir + "/messages.json",
        "{\"userId\": \"8:live:robin\", \"exportDate\": \"2024\", \"conversations\": [{\"id\": "
        "\"8:live:sam\", "
        "\"displayName\": \"Sam\", \"threadProperties\": null, \"MessageList\": [\n",
        [](int i) {
            return "{\"id\": \"" + QByteArray::number(i) + "\", \"displayName\": \"" + sender(i)
                + "\", \"originalarrivaltime\": \"" + stamp(i, "yyyy-MM-ddTHH:mm:ss")
                + ".000Z\", \"messagetype\": "
                  "\"RichText\", \"content\": \""
                + text(i) + " <b>bold</b>\", \"from\": \"8:live:" + sender(i).toLower() + "\"}";
        },
        ",\n", "]}]}\n");
}

QString mbox(const QString &dir)
{
    return single(
        dir + "/mail.mbox", {},
        [](int i) {
            const bool robin = i % 2;
            // Each message is a mail from one side to the other: sender(i + 1) is always the other
            // person, Robin's mail is labelled Sent, and the body quotes the previous message.
            return "From " + seconds(i) + "@xxx "
                + at(i).toString("ddd MMM dd HH:mm:ss +0000 yyyy").toLatin1()
                + "\nX-Gmail-Labels: " + (robin ? "Sent" : "Inbox") + "\nDate: "
                + at(i).toString("ddd, d MMM yyyy HH:mm:ss +0000").toLatin1() + "\nFrom: " + sender(i) + " <"
                + sender(i).toLower() + "@example.com>\nTo: " + sender(i + 1) + " <" + sender(i + 1).toLower()
                + "@example.com>\nSubject: Re: plans\nContent-Type: text/plain; charset=UTF-8\n\n" + text(i)
                + "\n\nOn an earlier day someone wrote:\n> " + text(i - 1) + "\n";
        },
        "\n", "\n");
}

QString irc(const QString &dir)
{
    return single(
        dir + "/#hiking.log", "--- Log opened Fri Jan 01 08:00:00 2021\n",
        [](int i) {
            const QByteArray day
                = newDay(i) && i ? "--- Day changed " + stamp(i, "ddd MMM dd yyyy") + "\n" : QByteArray();
            return day + stamp(i, "HH:mm") + " <" + sender(i).toLower() + "> " + text(i);
        },
        "\n", "\n");
}

QString whatsAppDatabase(const QString &dir, const QString &sqlite)
{
    const QString path = dir + "/msgstore.db";
    QProcess generate;
    // The SQL is fed to the sqlite3 shell on its standard input, not passed as arguments.
    generate.start(sqlite, { path });
    generate.write(R"(
PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;
CREATE TABLE jid (_id INTEGER PRIMARY KEY, user TEXT, server TEXT, raw_string TEXT);
CREATE TABLE chat (_id INTEGER PRIMARY KEY, jid_row_id INTEGER, subject TEXT);
CREATE TABLE message (_id INTEGER PRIMARY KEY, chat_row_id INTEGER, from_me INTEGER, key_id TEXT,
  sender_jid_row_id INTEGER, timestamp INTEGER, message_type INTEGER, text_data TEXT);
CREATE TABLE message_media (message_row_id INTEGER PRIMARY KEY, file_path TEXT, mime_type TEXT);
INSERT INTO jid VALUES (1, '15550100', 's.whatsapp.net', '15550100@s.whatsapp.net');
INSERT INTO chat VALUES (1, 1, NULL);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1300000)
  INSERT INTO message SELECT i, 1, i % 2, printf('K%d', i), NULL, 1609488000000 + i * 60000, 0,
    printf('message %d, a line of about the usual length, café', i) FROM n;
)");
    // Closing the write channel gives the shell end of input, so it exits once the script has run;
    // the wait then has no timeout.
    generate.closeWriteChannel();
    generate.waitForFinished(-1);
    return path;
}

// Writes a file of the bench and gives its path.
QString written(const QString &path, const QByteArray &bytes)
{
    write(path, bytes);
    return path;
}

// The same formats with a message of one line as long as the file, as a
// pasted log or a text that never breaks makes: three messages, the
// middle one the whole file.
QByteArray longLine()
{
    // Each pass adds 10 bytes and 104,857,600 divides evenly by 10, so the line ends exactly at
    // exportBytes with no newline anywhere in it.
    QByteArray line;
    line.reserve(exportBytes);
    while (line.size() < exportBytes)
        line += "caf\xC3\xA9 \"x\" ";
    return line;
}

QString longWhatsApp(const QString &dir)
{
    return written(dir + "/chat.txt",
        "1/31/25, 9:41 PM - Sam: hey\n1/31/25, 9:42 PM - Robin: " + longLine()
            + "\n1/31/25, 9:43 PM - Sam: ok\n");
}

QString longTelegramJson(const QString &dir)
{
    return written(dir + "/result.json",
        "{\"name\": \"Sam\", \"type\": \"personal_chat\", \"id\": 1, \"messages\": [{\"id\": 1, \"type\": "
        "\"message\", \"date_unixtime\": \"1609488000\", \"from\": \"Sam\", \"from_id\": \"user1\", "
        "\"text\": \""
            + longLine().replace("\"", "\\\"") + "\"}]}\n");
}

QString longDiscordCsv(const QString &dir)
{
    return written(dir + "/Direct Messages - sam [1].csv",
        "AuthorID,Author,Date,Content,Attachments,Reactions\n\"1\",\"sam\",\"2021-01-01T08:00:00.0000000+00:"
        "00\",\""
            + longLine().replace("\"", "\"\"") + "\",\"\",\"\"\n");
}

QString longMbox(const QString &dir)
{
    return written(dir + "/mail.mbox",
        "From x Fri Jan 01 08:00:00 2021\nDate: Fri, 1 Jan 2021 08:00:00 +0000\nFrom: Sam <sam@example.com>\n"
        "To: Robin <robin@example.com>\nSubject: hi\nContent-Type: text/plain; charset=UTF-8\n\n"
            + longLine() + "\n");
}

QString longIrc(const QString &dir)
{
    return written(dir + "/#hiking.log",
        "--- Log opened Fri Jan 01 08:00:00 2021\n08:00 <sam> hey\n08:01 <robin> " + longLine()
            + "\n08:02 <sam> ok\n");
}

} // namespace Exports

// The key of the first chat the tool lists in log.
QByteArray firstKey(const QByteArray &tool, const QString &log)
{
    // Runs `chats` on the log and returns the "key" of the first object in the JSON array it
    // prints, which names the conversation to export.
    QProcess chats;
    chats.start(QString::fromLocal8Bit(tool), { QStringLiteral("--log"), log, QStringLiteral("chats") });
    chats.waitForFinished(-1);
    const QJsonArray list = QJsonDocument::fromJson(chats.readAllStandardOutput()).array();
    return list.first().toObject().value(QLatin1String("key")).toString().toUtf8();
}

// Writes each format into a temporary folder of its own, then weighs `chats` on it and, for the
// formats named in `exported`, an export as well, against limits that grow with the size of the
// files.
bool exportsBench(const QString &sqlite, const QByteArray &tool)
{
    using Writer = std::function<QString(const QString &)>;
    // Exports of one long line are exported too: the message's text is
    // held whole, once.
    const QList<const char *> exported = { "WhatsApp, one line", "Telegram, one text", "Discord CSV, one row",
        "mbox, one line", "IRC, one line" };
    const QList<std::pair<const char *, Writer>> formats = {
        { "WhatsApp text", Exports::whatsApp },
        { "WhatsApp database", [&](const QString &dir) { return Exports::whatsAppDatabase(dir, sqlite); } },
        { "Telegram JSON", Exports::telegramJson },
        { "Telegram HTML", Exports::telegramHtml },
        { "Android SMS backup", Exports::sms },
        { "Signal Markdown", Exports::signal },
        { "Signal JSON (sigtop)", Exports::signalJson },
        { "Instagram", Exports::instagram },
        { "Discord JSON", Exports::discordJson },
        { "Discord CSV", Exports::discordCsv },
        { "Slack", Exports::slack },
        { "Google Chat", Exports::googleChat },
        { "Snapchat", Exports::snapchat },
        { "LINE", Exports::line },
        { "KakaoTalk", Exports::kakaoTalk },
        { "Skype", Exports::skype },
        { "mbox", Exports::mbox },
        { "IRC", Exports::irc },
        { "WhatsApp, one line", Exports::longWhatsApp },
        { "Telegram, one text", Exports::longTelegramJson },
        { "Discord CSV, one row", Exports::longDiscordCsv },
        { "mbox, one line", Exports::longMbox },
        { "IRC, one line", Exports::longIrc },
    };
    bool ok = true;
    for (const auto &[name, write] : formats) {
        // Each format gets a fresh folder that is removed at the end of its pass, so only one 100
        // MB export is on disk at any time.
        QTemporaryDir dir;
        // The writer returns the log to hand to the tool, which is a file for some formats and a
        // folder for Telegram HTML, Instagram and Slack.
        const QString log = write(dir.path());
        qint64 bytes = 0;
        // Sizes every file under the folder, including side files such as users.json, before any
        // book is written there.
        QDirIterator files(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            bytes += QFileInfo(files.next()).size();
        const double megabytes = bytes / 1048576.0;
        // One command's best run against the time and the peak the file's size allows.
        const auto weigh = [&, name = name](const char *what, const Run &run) {
            // The memory limit scales with the export: a 100 MB export allows a peak of 300 MB,
            // and an export that fails is never within its limits, however fast it runs.
            const bool within = run.status == 0 && run.seconds <= exportListBudgetSeconds
                && run.peakMb <= exportListMemoryBudget * megabytes;
            std::printf("%-6s of %-19s %4.0f MB: %.3f s, peak %4.0f MB (%.1f x)%s\n", what, name, megabytes,
                run.seconds, run.peakMb, run.peakMb / megabytes,
                within ? "" : (run.status == 0 ? " (over budget)" : " (failed)"));
            // A failure is recorded, but the loop carries on, so every format is still measured
            // and printed.
            ok = ok && within;
        };
        weigh("chats", bestOf(3, { tool, "--log", QFile::encodeName(log), "chats", "--limit", "300" }));
        if (!exported.contains(name))
            continue;
        const QByteArray book = QFile::encodeName(dir.filePath(QStringLiteral("book.json")));
        // firstKey runs before the timed runs start, once for each export that is weighed.
        weigh("export", bestOf(3,
            { tool, "--log", QFile::encodeName(log), "export", "--conversation", firstKey(tool, log), "--out",
                book }));
    }
    std::printf("budget for each: %.1f s, peak %.1f x the export's size\n", exportListBudgetSeconds,
        exportListMemoryBudget);
    return ok;
}

} // namespace

int main()
{
    const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    // The tool is looked for under the stage directory fixed when the bench is built.
    const QByteArray tool = QByteArray(QUORVEL_BENCH_STAGE) + "/libexec/quorvel/brimlow-core";
    if (sqlite.isEmpty()) {
        std::puts("brimlow-core bench: the sqlite3 shell is missing (scripts/setup.sh installs it)");
        return 1;
    }
    // Both benches are run before either result is checked, so a failing store bench does not skip
    // the exports.
    const bool store = storeBench(sqlite, tool);
    const bool exports = exportsBench(sqlite, tool);
    std::puts(store && exports ? "brimlow-core bench: within budget" : "brimlow-core bench: OVER BUDGET");
    // The process exits with 0 only when both benches stay within every budget.
    return store && exports ? 0 : 1;
}
