#include "whatsappreader.h"

#include "chatbuilder.h"
#include "chatfile.h"
#include "textlines.h"
#include "whatsappline.h"
#include "whatsappnotices.h"

#include <QFileInfo>
#include <QHash>

namespace Brimlow {

namespace {

constexpr int LinesToRecognise = 50;
// Enough for the headers of any chat's start, however long its messages.
constexpr int LinesToLearnHeadersFrom = 5000;
// More of a line than its header and any notice.
constexpr qsizetype StartOfALine = 1 << 20;

bool isMark(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

QString withoutMarks(QString text)
{
    // Most texts have none; only those are rebuilt.
    if (std::none_of(text.cbegin(), text.cend(), isMark))
        return text;
    text.removeIf(isMark);
    return text;
}

// A sender part that opens a quotation it doesn't close is a group event
// whose quoted name holds ": " ("Sam changed the subject to “Trip: June”").
// A name may hold quotation marks of its own: "Robert "Bobby" Smith".
bool isQuoting(QStringView sender)
{
    static const QStringView quotes = u"\"“”„«»‹›「」";
    return std::count_if(sender.begin(), sender.end(), [](QChar c) { return quotes.contains(c); }) % 2 == 1;
}

// One message as the file wrote it: its first line after the date, and
// the lines that continue it.
struct RawMessage
{
    QString at;
    QString rest;
    QStringList more;
    // Where lines in the header's form that name no sender stand in more: a
    // notice of WhatsApp's, or a person's words written in the same form.
    QList<qsizetype> loose;
};

// WhatsApp writes every notice on one line of its own, in any language, so
// a loose line that the next header follows is a notice and goes. One that
// lines without a header follow was pasted into the message with them, and
// stays in it.
void settleLooseLines(RawMessage &raw)
{
    for (qsizetype i = raw.loose.size() - 1; i >= 0; --i) {
        const qsizetype index = raw.loose.at(i);
        const qsizetype next = i + 1 < raw.loose.size() ? raw.loose.at(i + 1) : raw.more.size();
        const auto blank = [](const QString &text) { return text.trimmed().isEmpty(); };
        if (std::all_of(raw.more.cbegin() + index + 1, raw.more.cbegin() + next, blank))
            raw.more.removeAt(index);
    }
}

// The iPhone app writes a group's notices (the encryption notice, who
// joined, who left) under the group's own name, behind a left-to-right
// mark, in the phone's language. Whatever the language, the group's name
// is the sender of the file's first bracketed line who writes nothing
// else: every line of theirs behind the mark, one line long and no file,
// beside at least two people. In a chat of two, that sender is the other
// person.
class GroupName
{
public:
    // The header a line starts with, if any, and the line.
    void add(const std::optional<WhatsAppLine> &line, QStringView text)
    {
        if (m_ruledOut)
            return;
        if (!line) {
            m_ruledOut = m_lastWasTheName && !text.trimmed().isEmpty();
            return;
        }
        const qsizetype colon = line->rest.indexOf(QLatin1String(": "));
        m_lastWasTheName = false;
        if (colon < 0)
            return;
        const QStringView sender = line->rest.left(colon);
        if (!m_seen) {
            m_seen = true;
            m_name = sender.toString();
            m_ruledOut
                = line->delimiter != WhatsAppLine::Delimiter::Bracket || !isNotice(line->rest.mid(colon + 2));
            m_lastWasTheName = true;
        } else if (sender == m_name) {
            m_ruledOut = !isNotice(line->rest.mid(colon + 2));
            m_lastWasTheName = true;
        } else if (m_other.isEmpty()) {
            m_other = sender.toString();
        } else if (sender != m_other) {
            m_twoOthers = true;
        }
    }

    // The group's name as its lines write it, or empty.
    QString name() const { return m_seen && !m_ruledOut && m_twoOthers ? m_name : QString(); }

private:
    // Behind the mark, and no file: "‎<прикреплено: 00000012-PHOTO-….jpg>"
    // in any language, or "‎image omitted" in a known one.
    static bool isNotice(QStringView text)
    {
        if (text.isEmpty() || !isMark(text.front()))
            return false;
        const QString plain = withoutMarks(text.toString()).trimmed();
        return !(plain.startsWith(QLatin1Char('<')) && plain.endsWith(QLatin1Char('>')))
            && !WhatsAppNotices::attachment(plain);
    }

    QString m_name;
    QString m_other;
    bool m_seen = false;
    bool m_ruledOut = false;
    bool m_lastWasTheName = false;
    bool m_twoOthers = false;
};

class Builder
{
public:
    Builder(const QString &folder, ChatLogReader::Detail detail, const QString &groupName)
        : m_folder(folder)
        , m_groupName(groupName)
        , m_chat(detail)
    { }

    void add(RawMessage &raw)
    {
        const bool firstLine = std::exchange(m_firstLine, false);
        const qsizetype colon = raw.rest.indexOf(QLatin1String(": "));
        QString sender;
        QString first;
        if (colon >= 0) {
            sender = raw.rest.left(colon);
            // A long text is cut out of the line in place, not copied.
            first = std::move(raw.rest);
            first.remove(0, colon + 2);
        } else if (raw.rest.endsWith(QLatin1Char(':'))) {
            sender = raw.rest.chopped(1);
        } else {
            return; // a system line: someone joined, the group got a name
        }
        const bool underGroupName = !m_groupName.isEmpty() && sender == m_groupName;
        sender = withoutMarks(sender).trimmed();
        // Exports write senders who are not in the phone's contacts as "~ Name".
        while (sender.startsWith(QLatin1Char('~')))
            sender = sender.mid(1).trimmed();
        if (sender.isEmpty() || isQuoting(sender))
            return;

        // The iPhone app starts group events and file lines with a mark.
        const bool marked = !first.isEmpty() && isMark(first.front());
        // (Made only when marked, so that first alone holds a long text.)
        QString plainFirst = marked ? withoutMarks(first).trimmed() : QString();
        // It writes its notices under the chat's own name: a group's, as
        // found above, the encryption notice, first in the chat, which in
        // every language says that not even WhatsApp can read them, and a
        // business's notice of the service it uses.
        if (underGroupName
            || (marked
                && (WhatsAppNotices::isEncryptionNotice(plainFirst)
                    || (raw.more.isEmpty() && WhatsAppNotices::isBusinessNotice(plainFirst))
                    || (firstLine && raw.more.isEmpty() && plainFirst.contains(QLatin1String("WhatsApp"))
                        && !WhatsAppNotices::attachment(plainFirst))))) {
            if (m_title.isEmpty())
                m_title = sender;
            return;
        }
        // Older exports write it without the mark, also under the chat's
        // name: as the chat's first line, or, in a chat older than
        // encryption, where it began. Past the first line a person may talk
        // about encryption, so there only WhatsApp's own sentence counts.
        if (!marked && raw.more.isEmpty()
            && (m_wrote ? WhatsAppNotices::isWholeEncryptionNotice(first)
                        : WhatsAppNotices::isEncryptionNotice(first)))
            return;
        if (marked && raw.more.isEmpty() && WhatsAppNotices::isEvent(plainFirst))
            return;

        QList<Transcript::Attachment> attachments;
        QString text;
        const auto attached = WhatsAppNotices::attachment(QStringView(withoutMarks(first)).trimmed());
        qsizetype firstMore = 0;
        if (attached) {
            attachments.append({ attached->kind, located(attached->fileName), {} });
            // A shared contact prints as its name beside the contact's mark.
            text = attached->contactName;
            // A document's name may follow on a line of its own.
            if (!raw.more.isEmpty() && !attached->fileName.isEmpty()
                && withoutMarks(raw.more.first()).trimmed() == attached->fileName)
                firstMore = 1;
        } else {
            text = std::move(marked ? plainFirst : first);
        }
        for (qsizetype i = firstMore; i < raw.more.size(); ++i) {
            if (!text.isEmpty() || i > firstMore)
                text.append(QLatin1Char('\n'));
            text.append(raw.more.at(i));
        }
        text = WhatsAppNotices::withoutEditedMark(text);
        if (!attached && WhatsAppNotices::isDeleted(QStringView(withoutMarks(text)).trimmed()))
            return;
        m_chat.add(raw.at, sender, std::move(text), attachments);
        m_wrote = true;
    }

    QList<ChatLogReader::Chat> finish()
    {
        m_chat.chat().transcript.name = m_title;
        QList<ChatLogReader::Chat> chats;
        m_chat.takeInto(chats);
        return chats;
    }

private:
    QString located(const QString &fileName) const
    {
        // Only a plain name beside the chat: nothing the text names may lead
        // elsewhere.
        if (fileName.isEmpty() || m_folder.isEmpty() || fileName.contains(QLatin1Char('/'))
            || fileName.contains(QLatin1Char('\\')) || fileName.contains(QChar(0))
            || fileName == QLatin1String(".."))
            return {};
        // A link beside the chat may point anywhere; only files in the
        // chat's own folder count.
        return ChatFile::inside(m_folder, m_folder, fileName);
    }

    QString m_folder;
    QString m_groupName; // as the lines write it
    QString m_title;
    ChatBuilder m_chat;
    bool m_wrote = false;
    bool m_firstLine = true;
};

// Which lines of a file start a message: those written in a form the
// file's own message headers use, and those that name a sender after a
// bracket or a dash, whatever their form, since phones of other settings
// write them so. A person's words may hold a date and time of any form
// ("25.12.2019 klo 10.00 - kirkko" in an iPhone export), and a line taken
// for a header would drop what follows it as a notice. Messages copied
// out of WhatsApp and pasted into one read "[24/12/2019, 09:05] Sam: hey",
// a bracket without seconds: such a line is a header only where it is the
// file's own form. Where no header names a sender, a bracket or a dash
// after the time marks a header wherever it stands. A colon or a space
// alone might as well begin a person's words ("25.12.19 12.00: lunch at
// gran's"), so such a line starts a message only where it names a sender.
class Headers
{
public:
    explicit Headers(TextLines &lines)
    {
        struct Seen
        {
            int count = 0;
            bool marked = false;
        };
        QHash<int, Seen> counts;
        int named = 0;
        int matched = 0;
        for (int read = 0; matched < LinesToRecognise && read < LinesToLearnHeadersFrom && lines.next();
             ++read) {
            if (const auto line = WhatsAppLine::match(lines.line())) {
                ++matched;
                if (line->namesSender()) {
                    Seen &seen = counts[line->form()];
                    ++seen.count;
                    seen.marked = line->isMarked();
                    ++named;
                }
            }
        }
        lines.rewind();
        // A form the export writes is a good share of its headers, and a
        // form without a bracket or a dash most of them.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it->count * (it->marked ? 5 : 2) > named)
                m_forms.append(it.key());
        }
    }

    std::optional<WhatsAppLine> match(QStringView text) const
    {
        auto line = WhatsAppLine::match(text);
        if (!line)
            return line;
        if (!isHeader(*line))
            line.reset();
        return line;
    }

private:
    bool isHeader(const WhatsAppLine &line) const
    {
        if (m_forms.contains(line.form()))
            return line.isMarked() || line.namesSender();
        if (!line.isMarked())
            return false;
        if (m_forms.isEmpty())
            return true;
        const bool copied = line.delimiter == WhatsAppLine::Delimiter::Bracket && !line.secondsWritten;
        return line.namesSender() && !copied;
    }

    QList<int> m_forms;
};

} // namespace

QString WhatsAppReader::service() const
{
    return QStringLiteral("WhatsApp");
}

bool WhatsAppReader::recognises(const QByteArray &head) const
{
    int seen = 0;
    int matched = 0;
    TextLines lines(head);
    while (lines.next()) {
        const QStringView line = lines.line();
        if (line.trimmed().isEmpty())
            continue;
        const auto header = WhatsAppLine::match(line);
        const bool isMessage = header && (header->isMarked() || header->namesSender());
        if (seen == 0 && isMessage)
            return true;
        matched += isMessage ? 1 : 0;
        if (++seen >= LinesToRecognise)
            break;
    }
    return matched >= 3;
}

QList<ChatLogReader::Chat> WhatsAppReader::read(const QString &path, Context &context) const
{
    TextLines lines(ChatFile::bytes(path));
    lines.setLongestLine(context.longestText());
    return parse(lines, QFileInfo(path).absolutePath(), context.detail);
}

QList<ChatLogReader::Chat> WhatsAppReader::parse(TextLines &lines, const QString &folder, Detail detail)
{
    // These passes look at the starts of lines alone: a message of one long
    // line isn't decoded whole until it is read.
    const qsizetype longestLine = lines.longestLine();
    lines.setLongestLine(StartOfALine);
    const Headers headers(lines);
    // The date order and the group's name come from every line, before any
    // is read.
    WhatsAppDateOrder dates;
    GroupName groupName;
    while (lines.next()) {
        const auto line = headers.match(lines.line());
        if (line)
            dates.add(*line);
        groupName.add(line, lines.line());
    }
    const WhatsAppLine::DateOrder order = dates.order();

    lines.rewind();
    lines.setLongestLine(longestLine);
    lines.lastPass();
    Builder builder(folder, detail, groupName.name());
    std::optional<RawMessage> current;
    while (lines.next()) {
        const QStringView line = lines.line();
        const auto head = headers.match(line);
        const QString at = head ? head->timestamp(order) : QString();
        if (at.isEmpty()) {
            if (current)
                current->more.append(lines.take(line));
        } else if (current && !head->namesSender()) {
            current->loose.append(current->more.size());
            current->more.append(lines.take(line));
        } else {
            if (current) {
                settleLooseLines(*current);
                builder.add(*current);
            }
            current = RawMessage { at, lines.take(head->rest), {}, {} };
        }
    }
    if (current) {
        settleLooseLines(*current);
        builder.add(*current);
    }
    return builder.finish();
}

Transcript WhatsAppReader::parse(const QString &text, const QString &folder)
{
    TextLines lines(text);
    const QList<Chat> chats = parse(lines, folder, Detail::Messages);
    return chats.isEmpty() ? Transcript() : chats.first().transcript;
}

} // namespace Brimlow
