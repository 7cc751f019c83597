/*
 * Builds one chat's transcript message by message, or, for Counts, only its tally, giving each new
 * sender name the next participant index. A reader calls add() for each message, through in() when
 * many chats arrive mixed. It then calls takeInto() or takeAsOnlyChat(), which hand the chat over
 * and reset the builder for reuse.
 */
#include "chatbuilder.h"

namespace Brimlow {

ChatBuilder::ChatBuilder(ChatLogReader::Detail detail)
    : m_detail(detail)
{ }

int ChatBuilder::sender(const QString &name)
{
    // Indexes follow first appearance: "Ann" then "Bob" become 0 and 1, and a later "Ann" reuses
    // 0.
    const auto found = m_senders.constFind(name);
    if (found != m_senders.constEnd())
        return *found;
    const int index = int(m_chat.transcript.participants.size());
    m_chat.transcript.participants.append(name);
    m_senders.insert(name, index);
    return index;
}

bool ChatBuilder::add(const QString &at, const QString &senderName, QString text,
    const QList<Transcript::Attachment> &attachments)
{
    // Trailing white space of any kind is measured off, but at the start only line breaks are, so
    // an indented first line keeps its spaces. A text of nothing but white space, with no
    // attachments, is dropped.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    qsizetype start = 0;
    while (start < end && (text.at(start) == QLatin1Char('\n') || text.at(start) == QLatin1Char('\r')))
        ++start;
    const QString name = senderName.trimmed();
    if (at.isEmpty() || name.isEmpty() || (start >= end && attachments.isEmpty()))
        return false;
    // Counts mode tallies the message against its sender and keeps no text, so the trimming below
    // is skipped.
    if (m_detail == ChatLogReader::Detail::Counts) {
        m_chat.tally.add(at, sender(name));
        return true;
    }
    if (end < text.size())
        text.truncate(end);
    if (start > 0)
        text.remove(0, start);
    Transcript::Message message;
    message.at = at;
    message.sender = sender(name);
    message.text = std::move(text);
    message.attachments = attachments;
    m_chat.transcript.messages.append(std::move(message));
    return true;
}

ChatBuilder &ChatBuilder::in(
    QMap<QString, ChatBuilder> &builders, const QString &key, ChatLogReader::Detail detail)
{
    auto found = builders.find(key);
    if (found == builders.end())
        found = builders.insert(key, ChatBuilder(detail));
    return *found;
}

void ChatBuilder::takeInto(QList<ChatLogReader::Chat> &chats)
{
    if (!isEmpty())
        chats.append(std::move(m_chat));
    m_chat = ChatLogReader::Chat();
    m_senders.clear();
}

QList<ChatLogReader::Chat> ChatBuilder::takeAsOnlyChat(OneToOne naming)
{
    // At most two participants count as one-to-one: NamedAfterThePerson drops keyName, while the
    // other choice drops the transcript's name.
    if (m_chat.transcript.participants.size() <= 2) {
        if (naming == OneToOne::NamedAfterThePerson)
            m_chat.keyName = QString();
        else
            m_chat.transcript.name.clear();
    }
    QList<ChatLogReader::Chat> chats;
    takeInto(chats);
    return chats;
}

} // namespace Brimlow
