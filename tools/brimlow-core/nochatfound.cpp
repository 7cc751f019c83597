/*
 * Picks one sentence that tells the user why nothing they chose held a chat. It tests the chosen
 * path and the start of its bytes in a fixed order and answers at the first test that fits.
 * Mailbox names come first, then empty files, then bytes that aren't readable text, and only after
 * those the guesses by first character (JSON, markup) and by the shape of commas. A binary file
 * named .json is therefore called unreadable rather than empty JSON. Every file test requires a
 * file, so a folder, whose head is empty, falls through them all to its own sentence.
 */
#include "nochatfound.h"

#include "chatfile.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace Brimlow::NoChatFound {

namespace {

// The first line of a file, as far as a sentence shows it.
QString firstLineOf(const QByteArray &head)
{
    // A UTF-8 byte order mark is dropped so it doesn't show as the line's first characters.
    const QByteArray bytes = head.startsWith("\xEF\xBB\xBF") ? head.mid(3) : head;
    // With no newline in the head, only the first 200 bytes are taken; trimming also drops a
    // trailing "\r".
    QString line
        = QString::fromUtf8(bytes.left(bytes.indexOf('\n') < 0 ? 200 : bytes.indexOf('\n'))).trimmed();
    // A line over 60 characters is cut to its first 59 plus an ellipsis, e.g. 75 characters become
    // 59 and "…", fewer if the cut leaves trailing spaces.
    if (line.size() > 60)
        line = line.left(59).trimmed() + QChar(0x2026);
    return line;
}

// Rows of comma-separated values: the first lines hold as many commas,
// two at least.
bool looksComma(const QByteArray &head)
{
    // One comma count per non-blank line.
    QList<qsizetype> commas;
    for (const QByteArray &line : head.split('\n')) {
        if (!line.trimmed().isEmpty())
            commas.append(line.count(','));
        // Only the first three non-blank lines are compared.
        if (commas.size() == 3)
            break;
    }
    // Needs two lines or more, the first with at least two commas, and every counted line with the
    // first line's count: "a,b,c\n1,2,3" gives [2,2] and passes, while "a,b\n1,2" gives [1,1] and
    // fails.
    return commas.size() >= 2 && commas.first() >= 2 && commas.count(commas.first()) == commas.size();
}

// What an XML file's root element is called, as "its <settings>" reads.
QString rootElementIn(const QString &markup)
{
    // A name must start with a letter or underscore, so "<?xml" and "<!--" are passed over and the
    // first real element is found; a prefix such as "ns:root" is captured whole.
    static const QRegularExpression element(QStringLiteral(R"(<([A-Za-z_][\w.:-]*))"));
    const auto found = element.match(markup);
    // With no element in the searched markup, the sentence says "it".
    return found.hasMatch() ? QStringLiteral("its <%1>").arg(found.captured(1)) : QStringLiteral("it");
}

} // namespace

QString sentence(const QFileInfo &chosen, const QByteArray &head)
{
    // Lower-cased so ".MBOX" and ".Eml" match too.
    const QString extension = chosen.suffix().toLower();
    // An .mbox or .eml file that reached here had no mail read from it, whatever its bytes hold.
    if (chosen.isFile() && (extension == QLatin1String("mbox") || extension == QLatin1String("eml")))
        return QStringLiteral("There's no mail in that. A mailbox holds mails one after another, each "
                              "starting with its headers, like “From: Sam <sam@example.com>”.");
    // UTF-16 text isn't UTF-8 and holds zero bytes, so it is kept out of the encoding test below
    // and goes on to the later tests.
    const bool utf16 = head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF");
    // A file of nothing but a byte order mark and white space counts as empty.
    if (chosen.isFile() && (head.startsWith("\xEF\xBB\xBF") ? head.mid(3) : head).trimmed().isEmpty())
        return QStringLiteral("That file is empty: there's no chat in it. Choose the file the app exported.");
    // A zero byte rejects the head even when the rest is valid UTF-8.
    if (chosen.isFile() && !utf16 && (!ChatFile::isUtf8(head) || head.contains('\0')))
        return QStringLiteral("That file isn't written in an encoding this app reads: it may be a "
                              "document or a picture rather than a chat. Save the chat as UTF-8 text, or "
                              "choose the file the app exported as it was.");
    const char first = ChatFile::firstChar(head);
    if (chosen.isFile() && (extension == QLatin1String("json") || first == '{' || first == '['))
        return QStringLiteral("There's no chat in that JSON file. Choose the file the app exported "
                              "its messages in, like Telegram's “result.json” or Messenger's "
                              "“message_1.json”.");
    if (chosen.isFile() && first == '<') {
        // Only the first 4096 bytes are decoded, for both the web page test and the root element.
        const QString markup = QString::fromUtf8(head.left(4096));
        static const QRegularExpression html(
            QStringLiteral(R"(<!doctype\s+html|<html[\s>])"), QRegularExpression::CaseInsensitiveOption);
        // A doctype, an html element or an .html/.htm name makes it a web page; any other markup
        // is named as XML by its root element.
        if (html.match(markup).hasMatch() || extension == QLatin1String("html")
            || extension == QLatin1String("htm"))
            return QStringLiteral(
                "There's no chat in that web page: it isn't a page of an export this app reads. "
                "Choose the page the app exported its messages in, like Telegram's "
                "“messages.html”.");
        return QStringLiteral("There's no chat in that XML file: %1 isn't an export this app reads. Choose "
                              "the file the app saved the messages in, like SMS Backup & Restore's "
                              "“sms-20250131.xml” or a Colloquy transcript.")
            .arg(rootElementIn(markup));
    }
    // The CSV sentence quotes the file's first line as its columns.
    if (chosen.isFile() && (extension == QLatin1String("csv") || looksComma(head)))
        return QStringLiteral(
            "There's no chat in that CSV file: its columns, “%1”, aren't those of an export "
            "this app reads, like KakaoTalk's “Date,User,Message”.")
            .arg(firstLineOf(head));
    // Folders only get here because every earlier test requires a file.
    if (chosen.isDir())
        return QStringLiteral("There's no chat in that folder: none of its files is a chat export this app "
                              "reads. Choose the file or folder the app exported (or its .zip).");
    // This comes after the CSV test, so a log whose lines share a comma count gets the CSV
    // sentence.
    if (chosen.isFile() && (extension == QLatin1String("log") || extension == QLatin1String("weechatlog")))
        return QStringLiteral("There's no chat in that log. An IRC log's lines each start with a time and "
                              "who spoke, like “[21:41] <sam> hey”.");
    // Anything left gets the example of a line-by-line chat export.
    return QStringLiteral("There's no chat in that. Each message should start with a date, a time and "
                          "who sent it, like “1/31/25, 9:41 PM - Sam: hey”.");
}

} // namespace Brimlow::NoChatFound
