/*
 * Reads Telegram's JSON export, either one chat's file, whose root holds the messages, or an
 * account export listing chats and left chats. ChatReader turns each chat object into one chat
 * through a ChatBuilder, locating attached files in the export's folder, marking polls, and
 * working out from the senders' ids who owns the chat and who it is with. An account export names
 * the owner's id in personal_information; a single chat's file has none, and the owner is then
 * inferred only in personal chats.
 */
#include "telegramjsonreader.h"

#include "chatbuilder.h"
#include "chatfile.h"
#include "chattime.h"
#include "failure.h"
#include "jsontree.h"
#include "mediakind.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace Brimlow {

namespace {

using Node = JsonTree::Node;

// Put before a poll's question where a message has no text of its own.
const QString pollMark = QStringLiteral("📊 ");

// Texts are a string, or a list of strings and entities ({"type": "bold",
// "text": …}) when they carry formatting or links.
QString textOf(const Node &text)
{
    if (text.isString())
        return text.string();
    QString joined;
    for (const Node part : text)
        joined += part.isString() ? part.string() : part["text"].string();
    return joined;
}

QString timeOf(const Node &message)
{
    // date_unixtime is preferred; without it, the date text is read as ISO.
    const auto unix = message["date_unixtime"].integer();
    if (unix)
        return ChatTime::fromUnixSeconds(*unix);
    return ChatTime::fromIso(message["date"].string());
}

// Named media types first; any other file is judged by MediaKind::fromStore from its mime type and
// file name.
QString kindOf(const Node &message)
{
    const QString mediaType = message["media_type"].string();
    if (mediaType == QLatin1String("sticker"))
        return MediaKind::sticker();
    if (mediaType == QLatin1String("voice_message"))
        return MediaKind::voiceMemo();
    if (mediaType == QLatin1String("audio_file"))
        return MediaKind::audio();
    if (mediaType == QLatin1String("video_file") || mediaType == QLatin1String("video_message")
        || mediaType == QLatin1String("animation"))
        return MediaKind::video();
    return MediaKind::fromStore(
        message["mime_type"].string(), {}, message["file"].string(), MediaKind::Flag::None);
}

class ChatReader
{
public:
    ChatReader(
        const QString &root, const QString &folder, const QString &ownerId, ChatLogReader::Detail detail)
        : m_root(root)
        , m_folder(folder)
        , m_ownerId(ownerId)
        , m_detail(detail)
    { }

    // Gives one chat for the chat object, named from its name field.
    void read(const Node &chat, QList<ChatLogReader::Chat> &chats) const
    {
        ChatBuilder builder(m_detail);
        const QString type = chat["type"].string();
        QString name = chat["name"].string();
        // A saved-messages chat without a name gets one.
        if (name.isEmpty() && type == QLatin1String("saved_messages"))
            name = QStringLiteral("Saved Messages");
        builder.chat().transcript.name = name;
        // A personal chat's id is the other person's, which their messages
        // carry: they are who the chat is with, and in one chat's export
        // whoever else writes is the owner.
        const auto chatId = chat["id"].integer();
        // Chat id 42 gives "user42", the form that from_id takes.
        const QString theirId = chatId && type == QLatin1String("personal_chat")
            ? QStringLiteral("user%1").arg(*chatId)
            : QString();
        // Used only when no owner id is known.
        const QString otherId = m_ownerId.isEmpty() ? theirId : QString();
        for (const Node message : chat["messages"]) {
            // Entries of any other type, such as service entries, are skipped.
            if (message["type"].string() != QLatin1String("message"))
                continue;
            const QString fromId = message["from_id"].string();
            QString from = message["from"].string();
            // A sender with no name goes by their id, or "Deleted Account" where there is none.
            if (from.isEmpty())
                from = fromId.isEmpty() ? QStringLiteral("Deleted Account") : fromId;
            QList<Transcript::Attachment> attachments;
            // A photo and a file can both come with one message, each as an attachment.
            if (message["photo"].isString())
                attachments.append({ MediaKind::photo(), located(message["photo"].string()), {} });
            if (message["file"].isString())
                attachments.append({ kindOf(message), located(message["file"].string()), {} });
            // A contact card, its vCard exported or not, and a place,
            // shared once or live, stand in the book as a photo does.
            if (message["contact_information"].isObject())
                attachments.append({ MediaKind::contact(),
                    message["contact_vcard"].isString() ? located(message["contact_vcard"].string())
                                                        : QString(),
                    {} });
            // A place has no file.
            if (message["location_information"].isObject())
                attachments.append({ MediaKind::location(), {}, {} });
            QString text = textOf(message["text"]);
            // A poll keeps its question, marked as one.
            if (const QString question = textOf(message["poll"]["question"]).trimmed();
                QStringView(text).trimmed().isEmpty() && !question.isEmpty())
                text = pollMark + question;
            // A message the builder doesn't take sets neither owner nor other.
            if (!builder.add(timeOf(message), from, std::move(text), attachments))
                continue;
            // With an owner id, only that id owns; without one, in a personal chat with id 42, a
            // message from "user7" is the owner's, and in any other chat no owner is found.
            const bool owned = !m_ownerId.isEmpty()
                ? fromId == m_ownerId
                : (!otherId.isEmpty() && !fromId.isEmpty() && fromId != otherId);
            // The first owned message names the owner.
            if (owned && builder.chat().owner.isEmpty())
                builder.chat().owner = from.trimmed();
            // The first message of the other person names them.
            if (!theirId.isEmpty() && fromId == theirId && builder.chat().other.isEmpty())
                builder.chat().other = from.trimmed();
        }
        // They never wrote: the chat bears their name, as the user saved it.
        if (!theirId.isEmpty() && builder.chat().other.isEmpty())
            builder.chat().other = name;
        builder.takeInto(chats);
    }

private:
    // Files left out of the export are named by a sentence in parentheses.
    QString located(const QString &file) const
    {
        // A name starting with '(' gives no path.
        return file.startsWith(QLatin1Char('(')) ? QString() : ChatFile::inside(m_root, m_folder, file);
    }

    QString m_root;
    QString m_folder;
    QString m_ownerId;
    ChatLogReader::Detail m_detail;
};

} // namespace

QString TelegramJsonReader::service() const
{
    return QStringLiteral("Telegram");
}

// An account export is told by personal_information and user_id; one chat's file needs messages
// and either a known chat type or both from_id and text_entities.
bool TelegramJsonReader::recognises(const QByteArray &head) const
{
    // Matches a "type" naming one of the listed chat types.
    static const QRegularExpression chatType(QStringLiteral(
        R"x("type"\s*:\s*"(personal_chat|bot_chat|private_group|private_supergroup|public_supergroup|)x"
        R"x(private_channel|public_channel|saved_messages)")x"));
    const QString text = QString::fromUtf8(head);
    // Only a head whose text starts with '{' is looked at further.
    if (!text.trimmed().startsWith(QLatin1Char('{')))
        return false;
    if (text.contains(QLatin1String("\"personal_information\""))
        && text.contains(QLatin1String("\"user_id\"")))
        return true;
    if (!text.contains(QLatin1String("\"messages\"")))
        return false;
    return chatType.match(text).hasMatch()
        || (text.contains(QLatin1String("\"from_id\"")) && text.contains(QLatin1String("\"text_entities\"")));
}

QList<ChatLogReader::Chat> TelegramJsonReader::read(const QString &path, Context &context) const
{
    const auto tree = JsonTree::parse(ChatFile::bytes(path), context.longestText());
    // An unparsable file, or one whose root is no object, fails as damaged.
    if (!tree || !tree->root().isObject())
        throw Failure(ChatFile::damaged(path));
    const Node root = tree->root();
    QString ownerId;
    // Owner id is "user" and the account's user_id, matching from_id.
    if (const auto userId = root["personal_information"]["user_id"].integer())
        ownerId = QStringLiteral("user%1").arg(*userId);
    const ChatReader reader(context.root, QFileInfo(path).absolutePath(), ownerId, context.detail);
    QList<Chat> chats;
    // A single chat's file: the root is itself the chat.
    if (root["messages"].isArray()) {
        reader.read(root, chats);
        return chats;
    }
    // Current chats come first, then chats the owner left, each one read the same way.
    for (const char *list : { "chats", "left_chats" }) {
        for (const Node chat : root[list]["list"])
            reader.read(chat, chats);
    }
    return chats;
}

} // namespace Brimlow
