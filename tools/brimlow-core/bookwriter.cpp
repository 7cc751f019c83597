/*
 * Writes a chat transcript as one JSON book. The book holds a front object, the people, each
 * message with its word breaks and media, an empty edits object and a few stats. The constructor
 * settles the names once, falling back from the names given to the transcript's own. write() then
 * streams everything through a JsonWriter in a fixed order, and uses personId() for both the
 * people list and each message's sender so that the ids match.
 */
#include "bookwriter.h"

#include "model/jsonwriter.h"
#include "model/text.h"
#include "mediakind.h"

namespace Brimlow {

namespace {

constexpr qint64 Format = 1;

// The line under the title: the year of the first message, or the first
// and last years joined by an en dash.
QString colophonOf(const Transcript &transcript)
{
    // An empty transcript has no years to show, so the colophon is empty.
    if (transcript.messages.isEmpty())
        return {};
    // The first four characters of the stamp are taken as the year: messages at "2019-…" and
    // "2021-…" give "2019–2021", and two in the same year give just "2019".
    const QString first = transcript.messages.first().at.left(4);
    const QString last = transcript.messages.last().at.left(4);
    return first == last ? first : first + QChar(0x2013) + last;
}

} // namespace

BookWriter::BookWriter(const Transcript &transcript, const Names &names)
    : m_transcript(transcript)
{
    // A them name that was given, even an empty one, is kept; the fallbacks below run only when
    // none was given at all.
    m_them = names.them.value_or(QString());
    if (!names.them) {
        m_them = transcript.name;
        // An unnamed one-to-one chat falls back to its first participant; a group never does, and
        // ends up as "Group chat" instead.
        if (m_them.isEmpty() && !transcript.group)
            m_them = transcript.participants.value(0);
        if (m_them.isEmpty())
            m_them = transcript.group ? QStringLiteral("Group chat") : QStringLiteral("Them");
    }
    m_me = names.me.value_or(QStringLiteral("Me"));
    // The default title is built after m_them is settled, so it uses the fallback: "You & Group
    // chat" for an unnamed group.
    m_title = names.title.value_or(QStringLiteral("You & ") + m_them);
}

// Me becomes "me", and every other sender in a one-to-one chat becomes "them", whatever its index.
QString BookWriter::personId(int sender) const
{
    if (sender == Transcript::Me)
        return QStringLiteral("me");
    if (!m_transcript.group)
        return QStringLiteral("them");
    // Group ids count from one, so participant index 2 gives "p3".
    return QStringLiteral("p%1").arg(sender + 1);
}

bool BookWriter::write(QIODevice *device) const
{
    const Transcript &t = m_transcript;
    JsonWriter json(device);
    json.beginObject();
    json.member("format", Format);
    json.member("style", QStringLiteral("novel"));

    json.key("front");
    json.beginObject();
    json.member("title", m_title);
    json.member("colophon", colophonOf(t));
    json.member("dedication", QStringList());
    json.endObject();

    json.key("people");
    json.beginArray();
    json.beginObject();
    json.member("id", personId(Transcript::Me));
    json.member("name", m_me);
    json.member("me", true);
    json.endObject();
    // A one-to-one chat lists a single other person, under the settled name, however many
    // participants the transcript holds. A group lists each participant in index order, so that
    // entry i is "p<i+1>", as personId() gives it.
    if (!t.group) {
        json.beginObject();
        json.member("id", personId(0));
        json.member("name", m_them);
        json.member("me", false);
        json.endObject();
    } else {
        for (int i = 0; i < t.participants.size(); ++i) {
            json.beginObject();
            json.member("id", personId(i));
            json.member("name", t.participants.at(i));
            json.member("me", false);
            json.endObject();
        }
    }
    json.endArray();

    json.key("messages");
    json.beginArray();
    for (const Transcript::Message &message : t.messages) {
        json.beginObject();
        json.member("id", message.id);
        json.member("at", message.at);
        const QString from = personId(message.sender);
        json.member("from", from);
        json.member("who", from);
        // Empty text is left out; breaks are written only when wordBreaks returns some.
        if (!message.text.isEmpty())
            json.member("text", message.text);
        if (const QList<int> breaks = Text::wordBreaks(message.text); !breaks.isEmpty()) {
            json.key("breaks");
            json.beginArray();
            for (const int at : breaks)
                json.value(qint64(at));
            json.endArray();
        }
        if (!message.attachments.isEmpty()) {
            QStringList media;
            QStringList photos;
            // Every attachment's kind goes into media, so two photos and a video list three kinds;
            // only photos with a path are also listed under photos.
            for (const Transcript::Attachment &attachment : message.attachments) {
                media.append(attachment.kind);
                if (attachment.kind == MediaKind::photo() && !attachment.path.isEmpty())
                    photos.append(attachment.path);
            }
            json.member("media", media);
            if (!photos.isEmpty())
                json.member("photos", photos);
        }
        json.endObject();
    }
    json.endArray();

    // edits is always written as an empty object.
    json.key("edits");
    json.beginObject();
    json.endObject();

    json.key("stats");
    json.beginObject();
    json.member("messages", qint64(t.messages.size()));
    if (!t.messages.isEmpty()) {
        // Dates are the first ten characters of the first and last stamps; with no messages, stats
        // holds only a messages count of 0.
        json.member("first", t.messages.first().at.left(10));
        json.member("last", t.messages.last().at.left(10));
    }
    json.endObject();

    json.endObject();
    // The result of write() is the writer's flush result.
    return json.flush();
}

} // namespace Brimlow
