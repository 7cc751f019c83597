/*
 * Reads a Snapchat chat download, a JSON object, into chats, in one of two layouts. In the first,
 * top-level lists of received and sent messages are gathered per friend, one chat each, with the
 * owner left unnamed. In the second, each array under the root is one conversation, whose owner is
 * the sender of its first message marked IsSender. Both layouts turn every message into a time,
 * sender, text and media mark through the same three helpers.
 */
#include "snapchatreader.h"

#include "chatbuilder.h"
#include "chatfile.h"
#include "chattime.h"
#include "failure.h"
#include "jsontree.h"
#include "mediakind.h"

#include <QDateTime>
#include <QMap>
#include <QTimeZone>

namespace Brimlow {

namespace {

using Node = JsonTree::Node;

// Used both as each list-layout chat's owner and as the sender of sent messages, so that the two
// match.
const QString UnnamedOwner = QStringLiteral("Me");

// The type is upper-cased first, so "media" and "Media" count alike; any other type, or none,
// gives no attachment, and an attachment given has no file.
QList<Transcript::Attachment> mediaOf(const Node &message)
{
    const QString type = message["Media Type"].string().toUpper();
    if (type == QLatin1String("MEDIA"))
        return { { MediaKind::photo(), {}, {} } };
    if (type == QLatin1String("NOTE"))
        return { { MediaKind::voiceMemo(), {}, {} } };
    if (type == QLatin1String("STICKER"))
        return { { MediaKind::sticker(), {}, {} } };
    return {};
}

// "Created(microseconds)" holds microseconds in some downloads and
// milliseconds in others; "Created" ("2026-03-07 18:19:57 UTC") says which.
QString timeOf(const Node &message)
{
    const QString created = message["Created"].string();
    const auto count = message["Created(microseconds)"].integer();
    // With no count, the time is Created's own text, read as ISO.
    if (!count)
        return ChatTime::fromIso(created);
    // Only the first 19 characters are parsed, dropping " UTC"; the time is then set as UTC below.
    const QDateTime said = QDateTime::fromString(created.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Used only when Created doesn't parse: a 2026 time is about 1.77e12 in milliseconds and
    // 1.77e15 in microseconds, on either side of 1e14.
    bool milliseconds = *count < 100'000'000'000'000; // before 1973 in microseconds
    if (said.isValid()) {
        QDateTime utc = said;
        utc.setTimeZone(QTimeZone::utc());
        const qint64 seconds = utc.toSecsSinceEpoch();
        // Picks the unit whose reading lands nearer Created: 1,772,907,597,123 read as
        // milliseconds is 1,772,907,597 seconds, beside Created, while read as microseconds it is
        // 1,772,907 seconds, early 1970.
        milliseconds = qAbs(*count / 1000 - seconds) < qAbs(*count / 1'000'000 - seconds);
    }
    return ChatTime::fromUnixMilliseconds(milliseconds ? *count : *count / 1000);
}

QString textOf(const Node &message)
{
    const Node content = message["Content"];
    // Content is preferred whenever it is present, even empty; Text only where it is absent.
    return content.isValid() ? content.string() : message["Text"].string();
}

// {"Received Saved Chat History": [{"From": …}], "Sent Saved Chat History":
// [{"To": …}]}: one chat per friend, the owner unnamed.
void readLists(const Node &root, ChatLogReader::Detail detail, QList<ChatLogReader::Chat> &chats)
{
    // Keyed by friend, so a friend's received and sent messages reach one builder; a QMap gives
    // the chats in friend-name order.
    QMap<QString, ChatBuilder> byFriend;
    for (const Node list : root) {
        const QString key = list.keyText();
        // Sent lists name the friend in "To" and give the message to the owner; all others name
        // the friend in "From".
        const bool sent = key.startsWith(QLatin1String("Sent"));
        // Keys without "Chat History" are skipped, whatever else the root holds.
        if (!key.contains(QLatin1String("Chat History")))
            continue;
        for (const Node message : list) {
            const QString friendName = message[sent ? "To" : "From"].string();
            ChatBuilder &chat = ChatBuilder::in(byFriend, friendName, detail);
            chat.chat().owner = UnnamedOwner;
            chat.add(timeOf(message), sent ? UnnamedOwner : friendName, textOf(message), mediaOf(message));
        }
    }
    // Chats are taken only once both lists are read, or a friend's sent and received messages
    // would part.
    for (ChatBuilder &chat : byFriend)
        chat.takeInto(chats);
}

} // namespace

QString SnapchatReader::service() const
{
    return QStringLiteral("Snapchat");
}

// A head starting with '{' that names Media Type and Created, and From (list layout) or IsSender
// (conversation layout).
bool SnapchatReader::recognises(const QByteArray &head) const
{
    return ChatFile::firstChar(head) == '{' && head.contains("\"Media Type\"") && head.contains("\"Created\"")
        && (head.contains("\"From\"") || head.contains("\"IsSender\""));
}

QList<ChatLogReader::Chat> SnapchatReader::read(const QString &path, Context &context) const
{
    const auto tree = JsonTree::parse(ChatFile::bytes(path), context.longestText());
    // An unparsable file, or one whose root is no object, fails as damaged.
    if (!tree || !tree->root().isObject())
        throw Failure(ChatFile::damaged(path));
    QList<Chat> chats;
    const Node root = tree->root();
    // Any one of the four lists selects the list layout; the root is then not read as
    // conversations.
    if (root["Received Saved Chat History"].isValid() || root["Sent Saved Chat History"].isValid()
        || root["Received Chat History"].isValid() || root["Sent Chat History"].isValid()) {
        readLists(root, context.detail, chats);
        return chats;
    }
    // Members that are not arrays are skipped.
    for (const Node conversation : root) {
        if (!conversation.isArray())
            continue;
        ChatBuilder builder(context.detail);
        for (const Node message : conversation) {
            const QString from = message["From"].string();
            // Only the first IsSender message sets the owner; a conversation with none keeps it
            // empty.
            if (message["IsSender"].boolean() && builder.chat().owner.isEmpty())
                builder.chat().owner = from;
            // The first non-empty Conversation Title names the chat.
            if (builder.chat().transcript.name.isEmpty())
                builder.chat().transcript.name = message["Conversation Title"].string();
            builder.add(timeOf(message), from, textOf(message), mediaOf(message));
        }
        builder.takeInto(chats);
    }
    return chats;
}

} // namespace Brimlow
