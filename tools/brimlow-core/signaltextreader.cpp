/*
 * Reads Signal's text exports: signal-export's Markdown, with "[date time] Sender: text" headers
 * followed by continuation lines, and sigtop's plain text, a "Conversation: " header then blocks
 * of fields and a body. read uses the first line to choose between readMarkdown and SigtopReader.
 * Both hand each finished message to a ChatBuilder and set the owner. recognises decides from a
 * file head whether either form is present. A chat.md with a data.json beside it yields no chats,
 * so the same chat is not read twice.
 */
#include "signaltextreader.h"

#include "chatbuilder.h"
#include "chatfile.h"
#include "chattime.h"
#include "mediakind.h"
#include "textlines.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace Brimlow {

namespace {

// Groups 1 to 6 are the date and time, 7 is the sender up to the first colon, and 8 is the text.
// The comma and the seconds are optional; missing seconds capture empty and read as 0.
const QRegularExpression &markdownLine()
{
    static const QRegularExpression line(
        QStringLiteral(R"(^\[(\d{4})-(\d{2})-(\d{2}),? (\d{2}):(\d{2})(?::(\d{2}))?\] ([^:\n]+?): ?(.*)$)"));
    return line;
}

// "Sam (+15550100)" names Sam; the number only tells people apart.
QString withoutNumber(const QString &name)
{
    // If stripping the number leaves nothing, as with "(+15550100)", the trimmed name is kept as
    // it was.
    static const QRegularExpression number(QStringLiteral(R"(\s*\(\+?[\d ]+\)$)"));
    QString plain = name;
    plain.remove(number);
    return plain.trimmed().isEmpty() ? name.trimmed() : plain.trimmed();
}

// "Sun, 31 Jan 2021 21:41:02 +0100", Go's RFC 1123 with a numeric zone.
QString sigtopTime(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(?:\w+, )?(\d{1,2}) (\w+) (\d{4}) (\d{2}):(\d{2}):(\d{2}) ([+-]\d{4})$)"));
    const auto found = pattern.match(text.trimmed());
    // An unknown month name, like a failed match, gives 0 and so an empty time.
    const int month = found.hasMatch() ? ChatTime::monthNamed(found.captured(2)) : 0;
    if (month == 0)
        return {};
    // "Sun, 31 Jan 2021 21:41:02 +0100" becomes "2021-01-31T21:41:02+0100", with the day
    // zero-padded, so "5" becomes "05".
    return ChatTime::fromIso(
        QStringLiteral("%1-%2-%3T%4:%5:%6%7")
            .arg(found.captured(3))
            .arg(month, 2, 10, QLatin1Char('0'))
            .arg(found.captured(1).toInt(), 2, 10, QLatin1Char('0'))
            .arg(found.captured(4), found.captured(5), found.captured(6), found.captured(7)));
}

// One message being collected: its time, its sender and its raw lines. addTo turns the lines into
// text and attachments.
class MarkdownMessage
{
public:
    QString at;
    QString sender;
    QStringList lines;

    void addTo(ChatBuilder &builder, const QString &root, const QString &folder) const
    {
        // Group 1 is the "!" that marks an image, group 2 the label, and group 3 the target.
        static const QRegularExpression link(QStringLiteral(R"((!?)\[([^\]]*)\]\(([^)]*)\))"));
        QList<Transcript::Attachment> attachments;
        QString text;
        bool first = true;
        for (const QStringView view : lines) {
            // Quoted lines and reactions are dropped, so they add nothing to the text.
            if (view.startsWith(QLatin1String("> ")) || view == QLatin1String(">")
                || (view.startsWith(QLatin1String("(- ")) && view.endsWith(QLatin1String(" -)"))))
                continue; // quotes of earlier messages, reactions
            // A "(( … ))" line adds a sticker and no text.
            if (view.startsWith(QLatin1String("(( ")) && view.endsWith(QLatin1String(" ))"))) {
                attachments.append({ MediaKind::sticker(), {}, {} });
                continue;
            }
            // A newline goes before each kept line but the first, so skipped lines leave no blank
            // lines behind.
            if (!std::exchange(first, false))
                text.append(QLatin1Char('\n'));
            // Lines with no "](" cannot hold a link and skip the pattern.
            if (!view.contains(QLatin1String("]("))) {
                text.append(view);
                continue;
            }
            QString line = view.toString();
            auto links = link.globalMatch(line);
            while (links.hasNext()) {
                const auto found = links.next();
                QString target = QUrl::fromPercentEncoding(found.captured(3).toUtf8());
                // A leading "./" is dropped, and the target is then resolved against the chat's
                // folder within root.
                if (target.startsWith(QLatin1String("./")))
                    target = target.mid(2);
                const QString kind
                    = found.captured(1).isEmpty() ? MediaKind::fromFileName(target) : MediaKind::photo();
                attachments.append({ kind, ChatFile::inside(root, folder, target), {} });
            }
            // The whole link markup, label included, leaves the text; what surrounds it stays.
            line.remove(link);
            text.append(line);
        }
        text = text.trimmed();
        // A deleted message is dropped whole, attachments too.
        if (text == QLatin1String("(This message was deleted)"))
            return;
        builder.add(at, sender, text, attachments);
    }
};

void readMarkdown(TextLines &lines, ChatBuilder &builder, const QString &root, const QString &folder)
{
    std::optional<MarkdownMessage> current;
    while (lines.next()) {
        const QStringView line = lines.line();
        // "[2021-01-31 21:41:02] Sam: hey", the form of every newer export,
        // without a pattern.
        const qsizetype colon = line.size() > 23 && line.at(0) == QLatin1Char('[')
                && line.at(20) == QLatin1Char(']') && line.at(21) == QLatin1Char(' ')
                && line.at(11) == QLatin1Char(' ')
            ? line.indexOf(QLatin1Char(':'), 22)
            : -1;
        if (colon > 22) {
            bool ok[6] = {};
            const int parts[6] = { line.mid(1, 4).toInt(&ok[0]), line.mid(6, 2).toInt(&ok[1]),
                line.mid(9, 2).toInt(&ok[2]), line.mid(12, 2).toInt(&ok[3]), line.mid(15, 2).toInt(&ok[4]),
                line.mid(18, 2).toInt(&ok[5]) };
            // If any of the six fields is not a number, the line falls through to the pattern.
            if (std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; })) {
                // A new header completes the previous message.
                if (current)
                    current->addTo(builder, root, folder);
                current = MarkdownMessage();
                current->at
                    = ChatTime::fromFields(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
                current->sender = line.mid(22, colon - 22).toString();
                // Only one space after the colon is dropped.
                QStringView first = line.mid(colon + 1);
                if (first.startsWith(QLatin1Char(' ')))
                    first = first.mid(1);
                current->lines.append(first.toString());
                continue;
            }
        }
        // The pattern is tried only on lines starting with '['; it covers the comma and no-seconds
        // forms.
        const auto found
            = line.startsWith(QLatin1Char('[')) ? markdownLine().match(line) : QRegularExpressionMatch();
        if (found.hasMatch()) {
            if (current)
                current->addTo(builder, root, folder);
            current = MarkdownMessage();
            current->at = ChatTime::fromFields(found.captured(1).toInt(), found.captured(2).toInt(),
                found.captured(3).toInt(), found.captured(4).toInt(), found.captured(5).toInt(),
                found.captured(6).toInt());
            current->sender = found.captured(7);
            current->lines.append(found.captured(8));
        } else if (current) {
            current->lines.append(line.toString());
        }
    }
    // The last message has no header after it, so it is added here.
    if (current)
        current->addTo(builder, root, folder);
    builder.chat().owner = QStringLiteral("Me");
}

// sigtop's text: a header, then per message "From: …", "Type: …",
// "Sent: …", "Attachment: …" lines, an empty line and the body.
class SigtopReader
{
public:
    // Holds the one message in progress; flush adds it and resets every field.
    explicit SigtopReader(ChatBuilder &builder)
        : m_builder(builder)
    { }

    void read(TextLines &lines)
    {
        // A message starts with "From: " after an empty line when the next
        // line is its "Type: "; the "From: " line waits for that one.
        std::optional<QString> from;
        // This starts true so that a "From: " on the very first line can open a message.
        bool previousEmpty = true;
        while (lines.next()) {
            const QStringView line = lines.line();
            if (from) {
                // The pending line is consumed either way.
                const QString candidate = *std::exchange(from, std::nullopt);
                if (line.startsWith(QLatin1String("Type: "))) {
                    // A message in progress is completed only when there is one.
                    if (!m_sender.isEmpty())
                        flush();
                    // The 6 characters of "From: " are cut, and so is any number after the name.
                    m_sender = withoutNumber(candidate.mid(6));
                    previousEmpty = false;
                    continue;
                }
                // Without a "Type: " next, the "From: " line is ordinary content of the current
                // message.
                take(candidate);
            }
            if (line.startsWith(QLatin1String("From: ")) && previousEmpty) {
                from = line.toString();
                previousEmpty = false;
                continue;
            }
            take(line);
            previousEmpty = line.isEmpty();
        }
        // A "From: " on the last line never met its "Type: ", so it is kept as content.
        if (from)
            take(*from);
        if (!m_sender.isEmpty())
            flush();
        m_builder.chat().owner = QStringLiteral("You");
    }

private:
    void take(QStringView line)
    {
        // Lines before the first sender, the header among them, are ignored.
        if (m_sender.isEmpty())
            return;
        // Field lines count only before the body; the first empty line starts the body.
        if (!m_inBody && line.startsWith(QLatin1String("Sent: "))) {
            m_at = sigtopTime(line.mid(6).toString());
        } else if (!m_inBody && line.startsWith(QLatin1String("Attachment: "))) {
            const QString field = line.mid(12).toString();
            // "photo.jpg (image/jpeg, 12 KB)" gives the name "photo.jpg" and the type
            // "image/jpeg"; without " (", both are the whole field.
            const QString name = field.section(QLatin1String(" ("), 0, 0);
            const QString type = field.section(QLatin1String(" ("), -1).section(QLatin1Char(','), 0, 0);
            m_attachments.append({ MediaKind::fromStore(type, {}, name, MediaKind::Flag::None), {}, {} });
        } else if (!m_inBody && line.isEmpty()) {
            m_inBody = true;
        } else if (m_inBody && !line.startsWith(QLatin1Char('>')) && !line.startsWith(QLatin1Char('|'))) {
            if (!m_text.isEmpty())
                m_text.append(QLatin1Char('\n'));
            m_text.append(line);
        }
    }

    void flush()
    {
        // After adding, the reset makes the next message start with its fields again.
        m_builder.add(m_at, m_sender, m_text.trimmed(), m_attachments);
        m_at.clear();
        m_sender.clear();
        m_text.clear();
        m_attachments.clear();
        m_inBody = false;
    }

    ChatBuilder &m_builder;
    QString m_at;
    QString m_sender;
    QString m_text;
    QList<Transcript::Attachment> m_attachments;
    bool m_inBody = false;
};

} // namespace

QString SignalTextReader::service() const
{
    return QStringLiteral("Signal");
}

bool SignalTextReader::recognises(const QByteArray &head) const
{
    // The sigtop form is accepted only when all three field names follow the header.
    const QString text = ChatFile::decode(head);
    if (text.startsWith(QLatin1String("Conversation: ")))
        return text.contains(QLatin1String("\nFrom: ")) && text.contains(QLatin1String("\nType: "))
            && text.contains(QLatin1String("\nSent: "));
    // signal-export ends every body with two spaces, for Markdown's line
    // breaks; WhatsApp's lines of the same shape never do.
    int lines = 0;
    int spaced = 0;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (!markdownLine().match(line).hasMatch())
            continue;
        ++lines;
        spaced += line.endsWith(QLatin1String("  ")) ? 1 : 0;
    }
    // More than half the header lines must end in two spaces; with 3 matching lines and 2 spaced,
    // 4 > 3 holds.
    return lines > 0 && spaced * 2 > lines;
}

QList<ChatLogReader::Chat> SignalTextReader::read(const QString &path, Context &context) const
{
    const QFileInfo info(path);
    // signal-export writes each chat twice, as Markdown and as data.json;
    // the JSON is read and the Markdown left alone.
    if (info.fileName() == QLatin1String("chat.md")
        && QFileInfo::exists(info.dir().filePath(QStringLiteral("data.json"))))
        return {};
    TextLines lines(ChatFile::bytes(path));
    lines.setLongestLine(context.longestText());
    // The first line is peeked and then rewound, so the chosen reader sees the file from its
    // start.
    const QString first = lines.next() ? lines.line().toString() : QString();
    lines.rewind();
    ChatBuilder builder(context.detail);
    if (first.startsWith(QLatin1String("Conversation: "))) {
        SigtopReader(builder).read(lines);
        // The name is the header after "Conversation: " (14 characters), without a number.
        builder.chat().transcript.name = withoutNumber(first.mid(14));
    } else {
        readMarkdown(lines, builder, context.root, info.absolutePath());
        // A Markdown chat is named after its folder.
        builder.chat().transcript.name = info.dir().dirName();
    }
    return builder.takeAsOnlyChat(ChatBuilder::OneToOne::NamedAfterThePerson);
}

} // namespace Brimlow
