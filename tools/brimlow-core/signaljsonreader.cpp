/*
 * Reads Signal exports in two JSON forms: signal-export's file of one JSON object per line, and
 * sigtop's single array of records. recognises picks the form from the file's head, and read
 * chooses by the first character. Both paths feed the messages, in file order, to a ChatBuilder.
 * Each then sets the owner to "Me" and the chat's name before the builder yields the only chat.
 */
#include "signaljsonreader.h"

#include "chatbuilder.h"
#include "chatfile.h"
#include "chattime.h"
#include "failure.h"
#include "jsontree.h"
#include "mediakind.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace Brimlow {

namespace {

using Node = JsonTree::Node;

// Both forms name the user's own messages with this sender.
const QString Owner = QStringLiteral("Me");

// This is a cheap test on key names alone; nothing is parsed.
bool isLineObject(const QByteArray &line)
{
    return line.startsWith('{') && line.contains("\"sender\"") && line.contains("\"body\"")
        && line.contains("\"date\"");
}

// signal-export: {"date": "2021-01-31T21:41:02", "sender": "Me", "body": …}
void readLines(
    const QByteArray &bytes, const QString &path, ChatBuilder &builder, const ChatLogReader::Context &context)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QList<QByteArray> lines = bytes.split('\n');
    // Trailing blank lines are skipped so that a cut line counts as the end only when it is the
    // last line with content.
    qsizetype last = lines.size() - 1;
    while (last >= 0 && lines.at(last).trimmed().isEmpty())
        --last;
    for (qsizetype i = 0; i <= last; ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        const auto tree = JsonTree::parse(line, context.longestText());
        // A last line broken off is where the file was cut: what came
        // before it is whole.
        if (!tree || !tree->root().isObject()) {
            // A broken first line means nothing whole came before it, so the file is treated as
            // damaged.
            if (i == last && i > 0) {
                builder.chat().endsEarly = true;
                break;
            }
            throw Failure(ChatFile::damaged(path));
        }
        const Node message = tree->root();
        // Deleted messages add nothing, not even their attachments.
        if (message["deleted"].boolean())
            continue;
        QList<Transcript::Attachment> attachments;
        for (const Node attachment : message["attachments"]) {
            // Paths are percent-encoded, so they are decoded before being resolved against the
            // file's folder within context.root.
            const QString file = QUrl::fromPercentEncoding(attachment["path"].string().toUtf8());
            attachments.append(
                { MediaKind::fromFileName(file), ChatFile::inside(context.root, folder, file), {} });
        }
        // A sticker may be given as an object or as a non-empty text.
        if (message["sticker"].isObject() || !message["sticker"].string().isEmpty())
            attachments.append({ MediaKind::sticker(), {}, {} });
        builder.add(ChatTime::fromIso(message["date"].string()), message["sender"].string(),
            message["body"].string(), attachments);
    }
    // The chat is named after the folder that holds the file.
    builder.chat().owner = Owner;
    builder.chat().transcript.name = QFileInfo(path).dir().dirName();
}

// sigtop: Signal Desktop's records, which name senders only by number or
// id; a one-to-one chat's file is named after the other person.
void readRecords(const Node &records, const QString &path, ChatBuilder &builder)
{
    // The three id fields are joined as one key per sender of incoming messages; a single key
    // marks a chat with one other person.
    QSet<QString> sources;
    for (const Node record : records) {
        if (record["type"].string() == QLatin1String("incoming"))
            sources.insert(record["source"].string() + record["sourceServiceId"].string()
                + record["sourceUuid"].string());
    }
    // sigtop names files "Sam (+15550100).json" and "Crew (group).json".
    static const QRegularExpression detail(QStringLiteral(R"(\s*\((\+?[\d ]+|group)\)$)"));
    QString chatName = QFileInfo(path).completeBaseName();
    chatName.remove(detail);
    for (const Node record : records) {
        const QString type = record["type"].string();
        QString sender;
        if (type == QLatin1String("outgoing")) {
            sender = Owner;
        } else if (type == QLatin1String("incoming")) {
            // With exactly one incoming sender, their messages take the file's name; otherwise
            // they take the record's source, or the joined ids when the source is empty.
            sender = sources.size() == 1 ? chatName : record["source"].string();
            if (sender.isEmpty())
                sender = record["sourceServiceId"].string() + record["sourceUuid"].string();
        } else {
            continue; // calls, safety-number changes, group updates
        }
        // sent_at is preferred and timestamp is the fallback; with neither, the time is empty.
        auto sent = record["sent_at"].integer();
        if (!sent)
            sent = record["timestamp"].integer();
        QList<Transcript::Attachment> attachments;
        for (const Node attachment : record["attachments"])
            attachments.append({ MediaKind::fromStore(attachment["contentType"].string(), {},
                                     attachment["fileName"].string(), MediaKind::Flag::None),
                {}, {} });
        if (record["sticker"].isObject())
            attachments.append({ MediaKind::sticker(), {}, {} });
        builder.add(sent ? ChatTime::fromUnixMilliseconds(*sent) : QString(), sender, record["body"].string(),
            attachments);
    }
    builder.chat().owner = Owner;
    builder.chat().transcript.name = chatName;
}

} // namespace

QString SignalJsonReader::service() const
{
    return QStringLiteral("Signal");
}

// The array form needs conversationId, sent_at and a direction word in the head. The line form
// needs its first line to be a message object and "quote" to appear anywhere in the head.
bool SignalJsonReader::recognises(const QByteArray &head) const
{
    const QByteArray start = head.trimmed();
    if (start.startsWith('['))
        return start.contains("\"conversationId\"") && start.contains("\"sent_at\"")
            && (start.contains("\"incoming\"") || start.contains("\"outgoing\""));
    // Only the first line is tested as an object.
    const qsizetype end = start.indexOf('\n');
    return isLineObject(end < 0 ? start : start.left(end).trimmed()) && start.contains("\"quote\"");
}

QList<ChatLogReader::Chat> SignalJsonReader::read(const QString &path, Context &context) const
{
    const QByteArray bytes = ChatFile::bytes(path);
    ChatBuilder builder(context.detail);
    // An array is parsed whole; anything else is read line by line.
    if (ChatFile::firstChar(bytes) == '[') {
        const auto tree = JsonTree::parse(bytes, context.longestText());
        if (!tree || !tree->root().isArray())
            throw Failure(ChatFile::damaged(path));
        readRecords(tree->root(), path, builder);
    } else {
        readLines(bytes, path, builder, context);
    }
    return builder.takeAsOnlyChat(ChatBuilder::OneToOne::NamedAfterThePerson);
}

} // namespace Brimlow
