/*
 * Reads one page of a Telegram HTML export into one chat. PageReader walks the scanner's tokens,
 * keeping a stack of the open tags with their classes, the depth of the message div now open, and
 * the depth and target of any text being captured. Start tags decide which field the following
 * text is gathered for, text tokens fill it, and end tags close captures and, at the message div's
 * end, hand the message to the builder. The page's chat carries a join key made from its folder.
 */
#include "telegramhtmlreader.h"

#include "chatbuilder.h"
#include "chatfile.h"
#include "chattime.h"
#include "htmlscanner.h"
#include "mediakind.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace Brimlow {

namespace {

// "31.01.2021 21:41:02", with " UTC+01:00" in newer exports.
QString timeIn(const QString &title)
{
    // Day, month and year, then time, then an optional offset whose colon may be left out.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{2})\.(\d{2})\.(\d{4}) (\d{2}):(\d{2}):(\d{2})(?: UTC([+-]\d{2}:?\d{2}))?)"));
    const auto found = pattern.match(title.trimmed());
    // A title in any other form gives no time.
    if (!found.hasMatch())
        return {};
    // "31.01.2021 21:41:02 UTC+01:00" becomes "2021-01-31T21:41:02+01:00"; without an offset,
    // capture 7 is empty and nothing follows the seconds.
    const QString iso = QStringLiteral("%1-%2-%3T%4:%5:%6%7")
                            .arg(found.captured(3), found.captured(2), found.captured(1), found.captured(4),
                                found.captured(5), found.captured(6), found.captured(7));
    return ChatTime::fromIso(iso);
}

// The kind of media a link or a box shows; a file's from its name, where
// the export kept it.
QString kindOf(const QStringList &classes, const QString &href)
{
    // The first class found wins, in the order photo, sticker, video, voice memo, audio, file.
    const auto has = [&](const char *className) { return classes.contains(QLatin1String(className)); };
    if (has("photo_wrap") || has("media_photo"))
        return MediaKind::photo();
    if (has("sticker_wrap"))
        return MediaKind::sticker();
    if (has("video_file_wrap") || has("animated_wrap") || has("media_video"))
        return MediaKind::video();
    if (has("media_voice_message"))
        return MediaKind::voiceMemo();
    if (has("media_audio_file"))
        return MediaKind::audio();
    // A file box with no link is a plain file; a link is judged by its name.
    if (has("media_file"))
        return href.isEmpty() ? MediaKind::file() : MediaKind::fromFileName(href);
    // Empty for any other class; callers add nothing then.
    return {};
}

// A tag still open; classes are only read for div and a tags, empty for others.
struct OpenTag
{
    QString name;
    QStringList classes;
};

// The state of one page's walk; each page read gets a reader of its own.
class PageReader
{
public:
    PageReader(const QString &root, const QString &folder)
        : m_root(root)
        , m_folder(folder)
    { }

    // Text is kept only while something is captured; any token neither text nor a start tag is
    // taken as an end tag.
    void read(QStringView html, ChatBuilder &builder)
    {
        HtmlScanner scanner(html);
        for (auto token = scanner.next(); token != HtmlScanner::Token::End; token = scanner.next()) {
            if (token == HtmlScanner::Token::Text) {
                if (m_capture != Capture::None)
                    m_captured += scanner.text();
            } else if (token == HtmlScanner::Token::StartTag) {
                start(scanner);
            } else {
                end(scanner.tagName(), builder);
            }
        }
    }

private:
    // Which field the gathered text goes to once its tag closes.
    enum class Capture { None, Title, From, Text, Question };

    // Looks from the message div inward, or, outside any message (depth -1, clamped to 0), over
    // every open tag.
    bool within(QLatin1StringView className) const
    {
        for (qsizetype i = qMax<qsizetype>(0, m_messageDepth); i < m_open.size(); ++i) {
            if (m_open.at(i).classes.contains(className))
                return true;
        }
        return false;
    }

    void start(const HtmlScanner &tag)
    {
        const QString name = tag.tagName();
        // A br inside a capture becomes a line break; its text would run together otherwise.
        if (m_capture != Capture::None && name == QLatin1String("br"))
            m_captured += QLatin1Char('\n');
        // Classes are read once per tag: pages hold hundreds of thousands.
        const QStringList classes = name == QLatin1String("div") || name == QLatin1String("a")
            ? tag.attribute(QLatin1StringView("class")).split(QLatin1Char(' '), Qt::SkipEmptyParts)
            : QStringList();
        const auto has = [&](const char *className) { return classes.contains(QLatin1String(className)); };
        // Only links inside a message can be media.
        if (m_messageDepth >= 0 && name == QLatin1String("a"))
            media(tag, classes);
        // Media left out of the export stand as a box of their kind ("Video
        // message", "Not included, change data exporting settings to
        // download."); the message keeps its mark.
        if (m_messageDepth >= 0 && name == QLatin1String("div") && (has("media") || has("media_photo"))) {
            if (const QString kind = kindOf(classes, {}); !kind.isEmpty())
                m_attachments.append({ kind, {}, {} });
        }
        // Void tags have no end tag, so pushing them would leave them open; a br still gave its
        // line break above.
        if (tag.isVoid())
            return;
        m_open.append({ name, classes });
        // No message or capture starts while text is being captured, nor on any tag but a div.
        if (m_capture != Capture::None || name != QLatin1String("div"))
            return;
        // A new message: every per-message field is cleared, so nothing carries over from the
        // last.
        if (has("message") && has("default")) {
            m_messageDepth = m_open.size() - 1;
            m_at.clear();
            m_text.clear();
            m_question.clear();
            m_attachments.clear();
            // A "joined" message starts with the last message's sender; a from_name inside it
            // still replaces that.
            m_from = has("joined") ? m_lastFrom : QString();
        } else if (m_messageDepth < 0 && has("text") && within(QLatin1StringView("page_header"))) {
            beginCapture(Capture::Title);
        } else if (m_messageDepth >= 0 && !within(QLatin1StringView("forwarded"))
            && !within(QLatin1StringView("reply_to"))) {
            // Only the first date counts; later dates within the message are ignored.
            if (has("date") && m_at.isEmpty())
                m_at = timeIn(tag.attribute(QLatin1StringView("title")));
            else if (has("from_name"))
                beginCapture(Capture::From);
            else if (has("question") && within(QLatin1StringView("media_poll")))
                beginCapture(Capture::Question);
            else if (has("text") && m_text.isEmpty())
                beginCapture(Capture::Text);
        } else if (m_messageDepth >= 0 && has("text") && m_text.isEmpty()
            && within(QLatin1StringView("forwarded"))) {
            // Its own from and date are left alone above, so the forward's sender and time don't
            // replace the message's.
            beginCapture(Capture::Text);
        }
    }

    void media(const HtmlScanner &tag, const QStringList &classes)
    {
        const QString href = tag.attribute(QLatin1StringView("href"));
        // Empty links, anchors within the page and links with "://" are skipped; only files beside
        // the export remain.
        if (href.isEmpty() || href.startsWith(QLatin1Char('#')) || href.contains(QLatin1String("://")))
            return;
        // The href is resolved within the root and the page's folder.
        if (const QString kind = kindOf(classes, href); !kind.isEmpty())
            m_attachments.append({ kind, ChatFile::inside(m_root, m_folder, href), {} });
    }

    void beginCapture(Capture what)
    {
        m_capture = what;
        // The tag just pushed; its end ends the capture.
        m_captureDepth = m_open.size() - 1;
        m_captured.clear();
    }

    void end(const QString &name, ChatBuilder &builder)
    {
        // The nearest open tag of that name is matched, and every tag above it is closed with it,
        // so tags left unclosed end with their parent.
        qsizetype match = m_open.size() - 1;
        while (match >= 0 && m_open.at(match).name != name)
            --match;
        if (match < 0)
            return; // a stray end tag
        while (m_open.size() > match) {
            const qsizetype depth = m_open.size() - 1;
            // A capture ends with its tag, before the message that holds it is added.
            if (m_capture != Capture::None && depth == m_captureDepth)
                endCapture(builder);
            if (depth == m_messageDepth) {
                // A poll keeps its question, marked as one.
                builder.add(m_at, m_from,
                    m_text.isEmpty() && !m_question.isEmpty() ? QStringLiteral("📊 ") + m_question : m_text,
                    m_attachments);
                // Kept for a following "joined" message.
                m_lastFrom = m_from;
                m_messageDepth = -1;
            }
            m_open.removeLast();
        }
    }

    void endCapture(ChatBuilder &builder)
    {
        // Trimmed, so whitespace from the markup's layout is left out.
        const QString text = m_captured.trimmed();
        // Only the first title names the chat.
        if (m_capture == Capture::Title && builder.chat().transcript.name.isEmpty())
            builder.chat().transcript.name = text;
        else if (m_capture == Capture::From)
            m_from = text;
        else if (m_capture == Capture::Text)
            m_text = text;
        else if (m_capture == Capture::Question)
            m_question = text;
        m_capture = Capture::None;
    }

    QString m_root;
    QString m_folder;
    // The open tags, outermost first.
    QList<OpenTag> m_open;
    // Index in m_open of the message div now open; -1 between messages.
    qsizetype m_messageDepth = -1;
    Capture m_capture = Capture::None;
    // Index in m_open of the tag whose text is captured.
    qsizetype m_captureDepth = -1;
    QString m_captured;
    QString m_at;
    QString m_from;
    QString m_lastFrom;
    QString m_text;
    QString m_question;
    QList<Transcript::Attachment> m_attachments;
};

} // namespace

QString TelegramHtmlReader::service() const
{
    return QStringLiteral("Telegram");
}

bool TelegramHtmlReader::recognises(const QByteArray &head) const
{
    // Both class attributes must appear, written exactly so, within the head.
    return head.contains("class=\"page_header\"") && head.contains("class=\"history\"");
}

QList<ChatLogReader::Chat> TelegramHtmlReader::read(const QString &path, Context &context) const
{
    // The page's own folder: its links are resolved within it, and it makes the join key.
    const QString folder = QFileInfo(path).absolutePath();
    ChatBuilder builder(context.detail);
    // The whole page is decoded to text at once before it is scanned.
    PageReader(context.root, folder).read(ChatFile::decode(ChatFile::bytes(path)), builder);
    // The pages of one chat lie together in one folder.
    builder.chat().joinKey = QStringLiteral("telegram-html:") + folder;
    QList<Chat> chats;
    builder.takeInto(chats);
    return chats;
}

} // namespace Brimlow
