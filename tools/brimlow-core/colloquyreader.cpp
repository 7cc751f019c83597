/*
 * Reads an IRC transcript written as XML into chats. recognises checks the start of a file for a
 * <log> root element. read walks the whole file token by token with an HtmlScanner and hands each
 * finished message to a ChatBuilder. Between tokens it keeps a small state: the current sender and
 * whether that sender is the user, whether it is inside a sender or a message element, the
 * message's time and action flag, and the text gathered so far. The log's source names the chat,
 * and a sender marked self names its owner.
 */
#include "colloquyreader.h"

#include "chatbuilder.h"
#include "chatfile.h"
#include "chattime.h"
#include "failure.h"
#include "htmlscanner.h"

#include <QUrl>

namespace Brimlow {

namespace {

// The chat's name from the log's source, "irc://irc.libera.chat/%23kahvila":
// a channel's; a private chat is named by its people.
QString channelOf(const QString &source)
{
    // QUrl's path keeps the leading slash and decodes %23 to '#', so the example source gives
    // "#kahvila" once mid(1) drops the slash.
    const QString path = QUrl(source).path(QUrl::FullyDecoded).mid(1);
    // Only a path starting with '#' or '&' counts as a channel; any other path, such as a
    // nickname, yields an empty string.
    return path.startsWith(QLatin1Char('#')) || path.startsWith(QLatin1Char('&')) ? path : QString();
}

} // namespace

QString ColloquyReader::service() const
{
    return QStringLiteral("IRC");
}

bool ColloquyReader::recognises(const QByteArray &head) const
{
    // The root element is a <log>, and what it holds envelopes and events.
    qsizetype at = head.indexOf('<');
    // Skips the XML declaration and any comment or doctype ('<?' and '<!') to reach the first real
    // element, and stops when '<' is the last byte of the head.
    while (at >= 0 && at + 1 < head.size() && (head.at(at + 1) == '?' || head.at(at + 1) == '!'))
        at = head.indexOf('<', at + 1);
    // mid(at, 5) must be exactly "<log " with its space, so a bare <log> or a longer tag name
    // fails; began= and one of the inner element names may appear anywhere in the head.
    return at >= 0 && head.mid(at, 5) == "<log " && head.contains("began=")
        && (head.contains("<envelope") || head.contains("<event ") || head.contains("<session "));
}

QList<ChatLogReader::Chat> ColloquyReader::read(const QString &path, Context &context) const
{
    const QString xml = ChatFile::decode(ChatFile::bytes(path));
    // A file without the closing </log> is taken as cut off and reported as damaged before any
    // scanning.
    if (!xml.contains(QLatin1String("</log>")))
        throw Failure(ChatFile::damaged(path));
    ChatBuilder builder(context.detail);
    HtmlScanner scanner(xml);
    QString sender;
    bool self = false; // the sender is the user
    bool inSender = false;
    bool inMessage = false;
    bool action = false;
    QString at;
    QString text;
    for (auto token = scanner.next(); token != HtmlScanner::Token::End; token = scanner.next()) {
        const QString name = scanner.tagName();
        if (token == HtmlScanner::Token::StartTag) {
            if (name == QLatin1String("log")) {
                builder.chat().transcript.name = channelOf(scanner.attribute(QLatin1StringView("source")));
            } else if (name == QLatin1String("envelope")) {
                // Each envelope starts with no sender, so a message that comes before its sender
                // element fails the !sender.isEmpty() test and is skipped.
                sender.clear();
            } else if (name == QLatin1String("sender")) {
                sender = scanner.attribute(QLatin1StringView("nickname"));
                self = scanner.attribute(QLatin1StringView("self")) == QLatin1String("yes");
                // A self-closing <sender/> has no text to wait for, so its nickname stands and,
                // for the user, becomes the owner at once; otherwise the owner is set at </sender>
                // from the display text.
                inSender = !scanner.isVoid();
                text.clear();
                if (!inSender && self)
                    builder.chat().owner = sender;
            } else if (name == QLatin1String("message") && !sender.isEmpty() && !inMessage) {
                // The !inMessage test keeps a nested <message> from restarting the one being
                // gathered.
                inMessage = true;
                at = ChatTime::fromIso(scanner.attribute(QLatin1StringView("received")));
                action = scanner.attribute(QLatin1StringView("action")) == QLatin1String("yes");
                text.clear();
            } else if (inMessage && name == QLatin1String("br")) {
                // A <br> inside a message becomes a newline in its text.
                text.append(QLatin1Char('\n'));
            }
        } else if (token == HtmlScanner::Token::Text) {
            // Text outside a sender or a message, such as inside events, is dropped.
            if (inSender || inMessage)
                text.append(scanner.text());
        } else if (token == HtmlScanner::Token::EndTag) {
            if (name == QLatin1String("sender") && inSender) {
                inSender = false;
                // The name it is shown by; the nickname where it has none.
                if (!text.trimmed().isEmpty())
                    sender = text.trimmed();
                text.clear();
                if (self)
                    builder.chat().owner = sender;
            } else if (name == QLatin1String("message") && inMessage) {
                inMessage = false;
                // Trimming removes whitespace left by the XML layout; an action is then wrapped in
                // asterisks, so "waves" becomes "*waves*".
                text = text.trimmed();
                if (action)
                    text = QLatin1Char('*') + text + QLatin1Char('*');
                // The sender stays set after the message, so later messages in the same envelope
                // are credited to it.
                builder.add(at, sender, text);
            } else if (name == QLatin1String("envelope")) {
                // Clearing the sender when the envelope closes keeps a stray message between
                // envelopes from being credited to the previous sender.
                sender.clear();
            }
        }
    }
    QList<Chat> chats;
    builder.takeInto(chats);
    return chats;
}

} // namespace Brimlow
