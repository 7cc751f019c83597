/*
 * Reads a Discord chat export, in either JSON or CSV form, into a single chat through a
 * ChatBuilder. recognises accepts a head that starts with the CSV header, or a JSON object that
 * names a guild, a channel and messages. read chooses the branch by the file's first character.
 * The JSON branch parses the whole tree and walks its messages, while the CSV branch streams rows
 * from TextLines through CsvTable. Both branches turn attachment URLs or relative paths into
 * Transcript attachments and name the chat, from the channel in JSON or from the file name in CSV.
 */
#include "discordreader.h"

#include "chatbuilder.h"
#include "chatfile.h"
#include "chattime.h"
#include "csvtable.h"
#include "failure.h"
#include "jsontree.h"
#include "mediakind.h"
#include "textlines.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace Brimlow {

namespace {

using Node = JsonTree::Node;

// This is compared as a prefix of the decoded head, so a CSV whose first row differs from it is
// not recognised.
const QString CsvHeader = QStringLiteral("AuthorID,Author,Date,Content,Attachments");

// Attachments are URLs, or paths relative to the export when its media
// were downloaded too.
Transcript::Attachment attachment(
    const QString &url, const QString &fileName, const QString &root, const QString &folder)
{
    // The export's own file name wins; without one, the URL's last path segment names the media,
    // and when that is empty too, the whole URL goes to MediaKind.
    const QString name = fileName.isEmpty() ? QUrl(url).fileName() : fileName;
    // Anything with a scheme counts as remote and gets no local path; otherwise the
    // percent-decoded relative path is resolved by ChatFile::inside against the export's folder
    // and root.
    const bool remote = url.contains(QLatin1String("://"));
    const QString local
        = remote ? QString() : ChatFile::inside(root, folder, QUrl::fromPercentEncoding(url.toUtf8()));
    return { MediaKind::fromFileName(name.isEmpty() ? url : name), local, {} };
}

// "sam#0420" is sam; the number only told equal names apart.
QString withoutDiscriminator(const QString &author)
{
    // Only one to four digits after a final '#' are removed, so "sam#0420" gives "sam", while
    // "#general" and "a#12345" are left as they are.
    static const QRegularExpression discriminator(QStringLiteral(R"(#\d{1,4}$)"));
    QString name = author;
    return name.remove(discriminator);
}

// Older exports: "31-Jan-21 09:41 PM"; newer ones ISO 8601.
QString csvTime(const QString &text)
{
    const QString iso = ChatTime::fromIso(text);
    if (!iso.isEmpty())
        return iso;
    // Example: "31-Jan-21 09:41 PM" gives year 2000+21=2021, the month from "Jan", day 31, hour 9
    // with PM passed to hour24, and minute 41.
    static const QRegularExpression older(
        QStringLiteral(R"(^(\d{1,2})-(\w{3})-(\d{2}) (\d{1,2}):(\d{2}) ([AP]M)$)"));
    const auto found = older.match(text.trimmed());
    // A time in neither form yields an empty string rather than a failure.
    if (!found.hasMatch())
        return {};
    return ChatTime::fromFields(2000 + found.captured(3).toInt(), ChatTime::monthNamed(found.captured(2)),
        found.captured(1).toInt(),
        ChatTime::hour24(found.captured(4).toInt(), found.captured(6) == QLatin1String("PM")),
        found.captured(5).toInt());
}

void readJson(const Node &root, ChatBuilder &builder, const QString &rootFolder, const QString &folder)
{
    for (const Node message : root["messages"]) {
        const QString type = message["type"].string();
        // Only ordinary messages and replies are kept; every other type is skipped.
        if (type != QLatin1String("Default") && type != QLatin1String("Reply"))
            continue; // joins, pins, calls
        QList<Transcript::Attachment> attachments;
        for (const Node file : message["attachments"])
            attachments.append(
                attachment(file["url"].string(), file["fileName"].string(), rootFolder, folder));
        // Each sticker adds one sticker attachment with no file behind it.
        for (const Node sticker : message["stickers"]) {
            Q_UNUSED(sticker)
            attachments.append({ MediaKind::sticker(), {}, {} });
        }
        const Node author = message["author"];
        // The server nickname is preferred, and the account name is used when the nickname is
        // empty.
        QString name = author["nickname"].string();
        if (name.isEmpty())
            name = author["name"].string();
        builder.add(
            ChatTime::fromIso(message["timestamp"].string()), name, message["content"].string(), attachments);
    }
    const Node channel = root["channel"];
    const QString type = channel["type"].string();
    // A group DM takes the channel's own name and a one-to-one DM stays unnamed. Any other channel
    // with a name becomes "Guild #channel", trimmed so that an empty guild name leaves "#channel".
    if (type == QLatin1String("DirectGroupTextChat"))
        builder.chat().transcript.name = channel["name"].string();
    else if (type != QLatin1String("DirectTextChat") && !channel["name"].string().isEmpty())
        builder.chat().transcript.name = QStringLiteral("%1 #%2")
                                             .arg(root["guild"]["name"].string(), channel["name"].string())
                                             .trimmed();
}

void readCsv(TextLines &lines, ChatBuilder &builder, const QString &path, const QString &root)
{
    const QString folder = QFileInfo(path).absolutePath();
    bool header = true;
    lines.lastPass();
    // forEachRow returns false when a quote was left open, and that marks the chat as ending
    // early.
    builder.chat().endsEarly = !CsvTable::forEachRow(lines, [&](QStringList &row) {
        // The first row is the header and is dropped; rows with fewer than four fields have no
        // Content column and are skipped too.
        if (std::exchange(header, false) || row.size() < 4)
            return;
        QList<Transcript::Attachment> attachments;
        // The Attachments column holds comma-separated URLs; row.value(4) gives an empty string
        // when the column is missing.
        for (const QString &url : row.value(4).split(QLatin1Char(','), Qt::SkipEmptyParts))
            attachments.append(attachment(url.trimmed(), {}, root, folder));
        // The text is handed over: it may be as long as the file.
        builder.add(csvTime(row.at(2)), withoutDiscriminator(row.at(1)), std::move(row[3]), attachments);
    });
    // The exporter names files "Guild - Category - channel [id].csv".
    static const QRegularExpression id(QStringLiteral(R"(\s*\[\d+\]$)"));
    // Example: "Guild - Category - channel [123].csv" has the base name "Guild - Category -
    // channel [123]", which becomes "Guild - Category - channel" once the id is removed.
    QString name = QFileInfo(path).completeBaseName();
    builder.chat().transcript.name = name.remove(id);
}

} // namespace

QString DiscordReader::service() const
{
    return QStringLiteral("Discord");
}

bool DiscordReader::recognises(const QByteArray &head) const
{
    // The CSV header is tried first; only if it is absent is the head checked for a JSON object
    // with all three keys.
    if (ChatFile::decode(head).startsWith(CsvHeader))
        return true;
    return ChatFile::firstChar(head) == '{' && head.contains("\"guild\"") && head.contains("\"channel\"")
        && head.contains("\"messages\"");
}

QList<ChatLogReader::Chat> DiscordReader::read(const QString &path, Context &context) const
{
    QByteArray bytes = ChatFile::bytes(path);
    ChatBuilder builder(context.detail);
    // A '{' as the first character means JSON and anything else is read as CSV, which matches what
    // recognises accepted.
    if (ChatFile::firstChar(bytes) == '{') {
        const auto tree = JsonTree::parse(bytes, context.longestText());
        // A parse failure or a root that is not an object is reported as a damaged file.
        if (!tree || !tree->root().isObject())
            throw Failure(ChatFile::damaged(path));
        readJson(tree->root(), builder, context.root, QFileInfo(path).absolutePath());
    } else {
        // The lines alone hold the file, letting go of what they have read.
        TextLines lines(std::move(bytes));
        lines.setLongestLine(context.longestText());
        readCsv(lines, builder, path, context.root);
    }
    return builder.takeAsOnlyChat();
}

} // namespace Brimlow
