/*
 * Parses one raw mail into a MailMessage. split cuts the header block from the body and unfolds
 * the header lines. parse then reads the sender and recipients with addressesIn, and takes the
 * time from Date, or else from the earliest Received line. A Walker descends the MIME tree,
 * keeping the first inline plain or HTML text and listing attachments. newText then strips quoted
 * replies, attributions and signatures from that text. Walker::walk must run before Walker::body,
 * and the attachments must be read after body, because body may remove an entry from them.
 */
#include "mailmessage.h"

#include "chattime.h"
#include "htmlscanner.h"
#include "mediakind.h"

#include <QRegularExpression>
#include <memory>
#include <unicode/ucnv.h>

namespace Brimlow {

namespace {

// Levels of multipart nesting that are split: depths 0 to 7. A multipart part reached at depth 8
// is not split and is handled as a single leaf part.
constexpr int MaxDepth = 8;

// Header fields in mail order with duplicates kept, so every Received line stays available to
// receivedTime.
struct Headers
{
    QList<std::pair<QByteArray, QByteArray>> fields; // names lower-cased

    // Compares exactly against names stored lower-case, so callers must pass lower-case names. It
    // returns the first match, or an empty array when the field is absent.
    QByteArray value(const char *name) const
    {
        for (const auto &[key, value] : fields) {
            if (key == name)
                return value;
        }
        return {};
    }
};

// When a mail without a Date was sent, as the servers it passed through
// noted it, each above the one before: "Received: from … by …; Wed, 6 Jan
// 2010 13:15:17 +0100". The earliest is the nearest to its sending.
QString receivedTime(const Headers &headers)
{
    // Times are compared as strings, so "earliest" is whichever string ChatTime's text sorts
    // first.
    QString earliest;
    for (const auto &[key, value] : headers.fields) {
        // The date follows the last semicolon, so earlier semicolons in the "from … by …" part are
        // passed over.
        const qsizetype semicolon = value.lastIndexOf(';');
        if (key != "received" || semicolon < 0)
            continue;
        const QString at = MailMessage::timeOf(QString::fromLatin1(value.mid(semicolon + 1)));
        if (!at.isEmpty() && (earliest.isEmpty() || at < earliest))
            earliest = at;
    }
    return earliest;
}

// The header block and where the body starts; folded header lines
// unfolded.
std::pair<Headers, qsizetype> split(const QByteArray &raw)
{
    // The headers end at the first blank line, LF or CRLF; a CRLF one
    // counts only where it comes first, so the body is never searched.
    qsizetype end = raw.indexOf("\n\n");
    // A pure CRLF mail has no "\n\n", so the whole mail is searched for the first CRLF blank line.
    // When an LF blank line exists, the CRLF search stops just past it. Example: "Subject:
    // x\r\n\r\nHi" gives crlf 10 and bodyAt 14.
    const QByteArrayView before = QByteArrayView(raw).first(end < 0 ? raw.size() : qMin(end + 3, raw.size()));
    const qsizetype crlf = before.indexOf("\r\n\r\n");
    qsizetype bodyAt = -1;
    if (crlf >= 0) {
        end = crlf;
        bodyAt = crlf + 4;
    } else if (end >= 0) {
        bodyAt = end + 2;
    } else {
        // With no blank line the whole mail is headers and the body is empty.
        end = raw.size();
        bodyAt = raw.size();
    }
    // Lines as views into the mail: a mail has a dozen headers, a mailbox
    // hundreds of thousands of mails.
    Headers headers;
    const QByteArrayView block = QByteArrayView(raw).first(end);
    qsizetype lineStart = 0;
    // The "<=" reads a final line that has no newline. The empty slice this can yield has no
    // colon, so it is skipped.
    while (lineStart <= block.size()) {
        qsizetype lineEnd = block.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = block.size();
        QByteArrayView line = block.sliced(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        // A continuation line joins the previous field with one space. Before any field exists, it
        // falls through to the colon check instead.
        if ((line.startsWith(' ') || line.startsWith('\t')) && !headers.fields.isEmpty()) {
            headers.fields.last().second.append(' ').append(line.trimmed());
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        // Lines with no colon, or with an empty name, are dropped.
        if (colon <= 0)
            continue;
        headers.fields.append({ line.first(colon).trimmed().toByteArray().toLower(),
            line.sliced(colon + 1).trimmed().toByteArray() });
    }
    return { headers, bodyAt };
}

// A parameter of a header value: boundary="…", charset=utf-8, filename*=…
QByteArray parameter(const QByteArray &value, QByteArrayView name)
{
    if (value.isEmpty())
        return {};
    // The search runs in the lower-cased copy, and the value is sliced from the original. The
    // indices agree because toLower keeps the length, and callers pass names in lower case.
    const QByteArray lower = value.toLower();
    // name= wherever it is before name*=, each where a parameter starts.
    for (const QByteArrayView assign : { QByteArrayView("="), QByteArrayView("*=") }) {
        for (qsizetype at = lower.indexOf(name); at >= 0; at = lower.indexOf(name, at + 1)) {
            // The match must start a parameter. Searching "name" in `filename="a.pdf"` finds a
            // match preceded by 'e', so it is skipped.
            const char before = at > 0 ? lower.at(at - 1) : ';';
            const qsizetype valueAt = at + name.size() + assign.size();
            if ((before != ';' && before != ' ' && before != '\t')
                || !QByteArrayView(lower).sliced(at + name.size()).startsWith(assign))
                continue;
            QByteArray result;
            // A quoted value runs to the next quote, or to the end if none follows. An unquoted
            // value runs to the next ';' and is trimmed.
            if (valueAt < value.size() && value.at(valueAt) == '"') {
                const qsizetype close = value.indexOf('"', valueAt + 1);
                result = value.mid(valueAt + 1, close < 0 ? -1 : close - valueAt - 1);
            } else {
                const qsizetype semicolon = value.indexOf(';', valueAt);
                result = value.mid(valueAt, semicolon < 0 ? -1 : semicolon - valueAt).trimmed();
            }
            // RFC 2231: utf-8''na%20me
            if (assign.size() == 2) {
                // The charset and language before "''" are dropped, and the percent-decoded bytes
                // are returned: utf-8''na%20me gives "na me".
                const qsizetype quotes = result.indexOf("''");
                if (quotes >= 0)
                    result = QByteArray::fromPercentEncoding(result.mid(quotes + 2));
            }
            return result;
        }
    }
    return {};
}

// Every charset a mail may declare, by ICU's converters and their aliases:
// ISO-8859-15 holds the euro sign where Latin-1 holds "¤". A name ICU
// doesn't know reads as UTF-8, the likeliest truth of a mislabelled mail.
QString decodeCharset(const QByteArray &bytes, const QByteArray &rawCharset)
{
    QByteArray charset = rawCharset.trimmed().toLower();
    // A charset given as "\"iso-8859-1\"" loses its quotes before the lookup.
    if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
        charset = charset.mid(1, charset.size() - 2).trimmed();
    if (charset.isEmpty() || charset == "utf-8" || charset == "utf8" || charset == "us-ascii")
        return QString::fromUtf8(bytes);
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open(charset.constData(), &status);
    if (U_FAILURE(status) || !converter)
        return QString::fromUtf8(bytes);
    const std::unique_ptr<UConverter, decltype(&ucnv_close)> owned(converter, &ucnv_close);
    // One byte never makes more than two UTF-16 units.
    QString text(bytes.size() * 2 + 1, Qt::Uninitialized);
    const int32_t length = ucnv_toUChars(converter, reinterpret_cast<UChar *>(text.data()),
        int32_t(text.size()), bytes.constData(), int32_t(bytes.size()), &status);
    // If conversion fails, including when the buffer is too small, the bytes are read as UTF-8
    // instead.
    if (U_FAILURE(status))
        return QString::fromUtf8(bytes);
    text.truncate(length);
    return text;
}

// Decodes quoted-printable; underscoreIsSpace is set for the Q encoding of header words.
QByteArray decodeQuotedPrintable(const QByteArray &body, bool underscoreIsSpace)
{
    QByteArray out;
    out.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body.at(i);
        if (c == '_' && underscoreIsSpace) {
            out.append(' ');
        } else if (c == '=' && i + 1 < body.size() && (body.at(i + 1) == '\n' || body.at(i + 1) == '\r')) {
            // This is a soft line break: "=\n" or "=\r\n" is skipped and joins the lines.
            i += body.at(i + 1) == '\r' && i + 2 < body.size() && body.at(i + 2) == '\n' ? 2 : 1;
        } else if (c == '=' && i + 2 < body.size()) {
            bool ok = false;
            // "=41" becomes 'A' and skips two bytes. A bad pair such as "=G1" keeps the '=', and
            // the following bytes are copied on later passes.
            const int value = body.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(value));
                i += 2;
            } else {
                out.append(c);
            }
        } else {
            out.append(c);
        }
    }
    return out;
}

// Only base64 and quoted-printable are decoded. Any other or empty encoding returns the body
// unchanged.
QByteArray decodeTransfer(const QByteArray &body, const QByteArray &encoding)
{
    const QByteArray name = encoding.trimmed().toLower();
    if (name == "base64")
        return QByteArray::fromBase64(body);
    if (name == "quoted-printable")
        return decodeQuotedPrintable(body, false);
    return body;
}

// Collects the text and attachments of one mail across its MIME parts. plain and html each keep
// only the first matching part.
struct Walker
{
    QString plain;
    QString html;
    QList<Transcript::Attachment> attachments;
    // The first text part shown inline though it names a file, as older
    // clients write a message's one text: the body when there is no other.
    QString namedText;
    qsizetype namedAt = -1; // its place among the attachments
    // The cut is made on the encoded bytes before decoding.
    qsizetype longest = -1; // bytes of a part read at most; -1 for all

    // Handed over, not copied: a mail's text may be as long as the mailbox.
    QString body()
    {
        // Prefers plain, then the HTML text, and finally the named text. Using the named text
        // removes its attachment entry, so it is not listed twice.
        if (plain.isEmpty() && html.isEmpty() && namedAt >= 0) {
            attachments.removeAt(namedAt);
            namedAt = -1;
            return std::move(namedText);
        }
        // Moves out, so body yields the text only on its first call.
        return std::move(plain.isEmpty() ? html : plain);
    }

    void walk(const Headers &headers, const QByteArray &body, int depth)
    {
        const QByteArray contentType = headers.value("content-type");
        const qsizetype semicolon = contentType.indexOf(';');
        const QByteArray type
            = contentType.left(semicolon < 0 ? contentType.size() : semicolon).trimmed().toLower();
        if (type.startsWith("multipart/") && depth < MaxDepth) {
            const QByteArray boundary = parameter(contentType, "boundary");
            // A multipart part without a boundary contributes nothing.
            if (boundary.isEmpty())
                return;
            const QByteArray delimiter = "--" + boundary;
            qsizetype at = body.indexOf(delimiter);
            while (at >= 0) {
                // Any preamble before the first delimiter is skipped. Each part runs from just
                // after "--boundary" to the "\n" before the next one.
                qsizetype start = at + delimiter.size();
                if (body.mid(start, 2) == "--")
                    break; // the closing delimiter
                const qsizetype next = body.indexOf("\n" + delimiter, start);
                const QByteArray part = body.mid(start, next < 0 ? -1 : next - start);
                // Drops the rest of the delimiter line, such as its "\r", so split sees the part's
                // own headers first.
                const QByteArray inner = part.mid(part.indexOf('\n') + 1);
                const auto [partHeaders, partBodyAt] = split(inner);
                walk(partHeaders, inner.mid(partBodyAt), depth + 1);
                // Points at the next delimiter itself, so the loop reads it and then tests it for
                // the closing "--".
                at = next < 0 ? -1 : next + 1;
            }
            return;
        }
        const QByteArray disposition = headers.value("content-disposition");
        // The Content-Disposition filename is preferred. A Content-Type name is used only when
        // that filename is absent.
        QByteArray fileName = parameter(disposition, "filename");
        if (fileName.isEmpty())
            fileName = parameter(contentType, "name");
        // Any file name makes a part attached, even when it is shown inline.
        const bool attached = disposition.trimmed().toLower().startsWith("attachment") || !fileName.isEmpty();
        const QByteArray content = decodeTransfer(
            longest >= 0 && body.size() > longest ? QByteArray(body.constData(), longest) : body,
            headers.value("content-transfer-encoding"));
        // An empty type counts as text/plain, which is MIME's default.
        if (!attached && (type.isEmpty() || type == "text/plain")) {
            if (plain.isEmpty())
                plain = decodeCharset(content, parameter(contentType, "charset"));
        } else if (!attached && type == "text/html") {
            if (html.isEmpty())
                html = HtmlScanner::plainText(decodeCharset(content, parameter(contentType, "charset")));
        } else if (type.startsWith("image/")) {
            // A photo outlives the mail: never a view into it.
            const QByteArray photo = content.constData() == body.constData()
                ? QByteArray(content.constData(), content.size())
                : content;
            attachments.append({ MediaKind::photo(), MailMessage::decodeWords(fileName), photo });
        } else if (attached) {
            const bool text = type.isEmpty() || type == "text/plain" || type == "text/html";
            // Only the first inline text part with a file name is kept as text. It is still listed
            // as an attachment, and namedAt records where.
            if (text && namedAt < 0 && !disposition.trimmed().toLower().startsWith("attachment")) {
                namedText = decodeCharset(content, parameter(contentType, "charset"));
                if (type == "text/html")
                    namedText = HtmlScanner::plainText(namedText);
                namedAt = attachments.size();
            }
            const QString name = MailMessage::decodeWords(fileName);
            // Other attachments keep their kind and name but not their bytes.
            attachments.append(
                { MediaKind::fromStore(QString::fromLatin1(type), {}, name, MediaKind::Flag::None), {}, {} });
        }
    }
};

// "Sam <sam@example.com>, \"Doe, Jo\" <jo@example.com>, alex@example.com"
QList<std::pair<QString, QString>> addressesIn(const QString &header)
{
    QList<std::pair<QString, QString>> result;
    QList<QStringView> items;
    qsizetype start = 0;
    bool quoted = false;
    int angle = 0;
    for (qsizetype i = 0; i < header.size(); ++i) {
        const QChar c = header.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('<'))
            ++angle;
        else if (!quoted && c == QLatin1Char('>'))
            angle = qMax(0, angle - 1);
        else if (c == QLatin1Char(',') && !quoted && angle == 0) {
            items.append(QStringView(header).mid(start, i - start));
            start = i + 1;
        }
    }
    items.append(QStringView(header).mid(start));
    static const QRegularExpression comment(QStringLiteral(R"(^(\S+@\S+)\s*\((.*)\)$)"));
    // Views into the header until an address is found: most headers name
    // one or two people, and a mailbox has hundreds of thousands of them.
    for (const QStringView item : std::as_const(items)) {
        const QStringView text = item.trimmed();
        QStringView address = text;
        QStringView name;
        // The last '<' is used, so a name that contains '<' still yields the bracketed address.
        const qsizetype open = text.lastIndexOf(QLatin1Char('<'));
        if (open >= 0) {
            const qsizetype close = text.indexOf(QLatin1Char('>'), open);
            address = text.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed();
            name = text.left(open).trimmed();
        } else if (const auto found = comment.match(text); found.hasMatch()) {
            address = found.capturedView(1);
            name = found.capturedView(2);
        }
        if (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')) && name.size() >= 2)
            name = name.mid(1, name.size() - 2);
        // Items without '@', such as "undisclosed-recipients:;", are dropped. Addresses are
        // lower-cased, so repeats compare equal.
        if (address.contains(QLatin1Char('@')))
            result.append({ address.toString().toLower(), name.trimmed().toString() });
    }
    return result;
}

} // namespace

// Decodes "=?charset?B|Q?text?=" words. The header is first read as UTF-8.
QString MailMessage::decodeWords(const QByteArray &header)
{
    static const QRegularExpression word(QStringLiteral(R"(=\?([^?]+)\?([BbQq])\?([^?]*)\?=)"));
    const QString text = QString::fromUtf8(header);
    // A header with no "=?" is returned without running the pattern.
    if (!text.contains(QLatin1String("=?")))
        return text;
    QString out;
    qsizetype last = 0;
    auto matches = word.globalMatch(text);
    while (matches.hasNext()) {
        const auto found = matches.next();
        const QString between = text.mid(last, found.capturedStart() - last);
        // White space between two encoded words belongs to neither.
        if (last == 0 || !between.trimmed().isEmpty())
            out += between;
        const QByteArray payload = found.captured(3).toLatin1();
        const QByteArray bytes = found.captured(2).toUpper() == QLatin1String("B")
            ? QByteArray::fromBase64(payload)
            : decodeQuotedPrintable(payload, true);
        // A language suffix such as "utf-8*en" is cut back to the charset.
        out += decodeCharset(bytes, found.captured(1).section(QLatin1Char('*'), 0, 0).toLatin1());
        last = found.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

QString MailMessage::timeOf(const QString &date)
{
    // The pattern has no end anchor, so a trailing "(CET)" comment is ignored. A full month name
    // such as "January" matches, but only its first three letters are captured.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(?:\w{3},\s*)?(\d{1,2})\s+(\w{3})\w*\s+(\d{2,4})\s+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([+-]\d{4}|[A-Za-z]{1,5})?)"));
    const auto found = pattern.match(QStringView(date).trimmed());
    if (!found.hasMatch())
        return {};
    int year = found.capturedView(3).toInt();
    if (found.capturedView(3).size() == 2)
        year += year >= 50 ? 1900 : 2000;
    static const QHash<QString, int> zones = { { QStringLiteral("EST"), -5 }, { QStringLiteral("EDT"), -4 },
        { QStringLiteral("CST"), -6 }, { QStringLiteral("CDT"), -5 }, { QStringLiteral("MST"), -7 },
        { QStringLiteral("MDT"), -6 }, { QStringLiteral("PST"), -8 }, { QStringLiteral("PDT"), -7 } };
    const QStringView zone = found.capturedView(7);
    int offset = 0;
    if (zone.startsWith(QLatin1Char('+')) || zone.startsWith(QLatin1Char('-'))) {
        const int hours = zone.mid(1, 2).toInt();
        const int minutes = zone.mid(3, 2).toInt();
        // "+0100" gives 3600 seconds, and "-0530" gives -(5·3600 + 30·60) = -19800.
        offset = (hours * 3600 + minutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    } else {
        offset = zones.value(zone.toString().toUpper(), 0) * 3600; // UT, GMT, Z and the unknown
    }
    // When there are no seconds, the empty capture reads as 0.
    return ChatTime::fromZonedFields(year, ChatTime::monthNamed(found.capturedView(2)),
        found.capturedView(1).toInt(), found.capturedView(4).toInt(), found.capturedView(5).toInt(),
        found.capturedView(6).toInt(), offset);
}

QString MailMessage::newText(QString body)
{
    static const QRegularExpression attribution(
        QStringLiteral(R"(^(On\s.+wrote:|Am\s.+schrieb.*:|Le\s.+a écrit\s?:)\s*$)"));
    static const QRegularExpression separator(
        QStringLiteral(R"(^(-{2,}\s*(Original Message|Forwarded message)\s*-{2,}|_{20,})\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = std::move(body);
    // CRLF is turned into LF first, so that "-- " signature lines compare exactly.
    if (text.contains(QLatin1Char('\r')))
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Most mails quote nothing and sign nothing: they are taken whole.
    if (!text.startsWith(QLatin1Char('>')) && !text.startsWith(QLatin1String("--"))
        && !text.startsWith(QLatin1String("__")) && !text.contains(QLatin1String("\n>"))
        && !text.contains(QLatin1String("\n-- \n")) && !text.endsWith(QLatin1String("\n-- "))
        && !text.contains(QLatin1String(" wrote:")) && !text.contains(QLatin1String("schrieb"))
        && !text.contains(QLatin1String("a écrit")) && !text.contains(QLatin1String("\n--"))
        && !text.contains(QLatin1String("\n__")))
        return std::move(text).trimmed();
    // Example: "Sure.\n\nOn Mon, Sam wrote:\n> hi" keeps "Sure." and the blank line, drops the
    // attribution and the quoted line, and trims to "Sure.".
    const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));
    QString kept;
    bool anyKept = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines.at(i);
        const bool rule = line.startsWith(QLatin1Char('-')) || line.startsWith(QLatin1Char('_'));
        // Only the exact line "-- " marks a signature, and a bare "--" line is kept. Everything
        // from the first such marker onward is dropped.
        if (line == QLatin1String("-- ") || (rule && separator.match(line).hasMatch()))
            break; // a signature, or the earlier mail below an Outlook line
        if (line.startsWith(QLatin1Char('>')))
            continue;
        // "On Sun, Jan 31, 2021 at 9:41 PM Sam <sam@example.com> wrote:",
        // sometimes wrapped over two lines.
        const bool attributes = line.startsWith(QLatin1String("On ")) || line.startsWith(QLatin1String("Am "))
            || line.startsWith(QLatin1String("Le "));
        if (attributes && attribution.match(line.trimmed()).hasMatch())
            continue;
        // Only an English attribution is joined with its next line. When the join matches, both
        // lines are dropped.
        if (line.startsWith(QLatin1String("On ")) && i + 1 < lines.size()
            && attribution.match((line.toString() + QLatin1Char(' ') + lines.at(i + 1).toString()).trimmed())
                   .hasMatch()) {
            ++i;
            continue;
        }
        // Puts a newline before every kept line except the first. Blank lines that are kept
        // survive inside the text.
        if (std::exchange(anyKept, true))
            kept += QLatin1Char('\n');
        kept += line;
    }
    return kept.trimmed();
}

std::optional<MailMessage> MailMessage::parse(const QByteArray &raw, qsizetype longestPart)
{
    const auto [headers, bodyAt] = split(raw);
    // A view: a mail's body may be as long as the mailbox.
    const QByteArray body = QByteArray::fromRawData(raw.constData() + bodyAt, raw.size() - bodyAt);
    MailMessage mail;
    const auto from = addressesIn(decodeWords(headers.value("from")));
    // A mail without a From address that can be parsed yields no message.
    if (from.isEmpty())
        return std::nullopt;
    mail.from = from.first().first;
    if (!from.first().second.isEmpty())
        mail.names.append({ mail.from, from.first().second });
    // Recipients come from To and then Cc, without duplicates and without the sender. A display
    // name is recorded for every occurrence, so one address may have several.
    for (const char *field : { "to", "cc" }) {
        const auto people = addressesIn(decodeWords(headers.value(field)));
        for (const auto &[address, name] : people) {
            if (!mail.recipients.contains(address) && address != mail.from)
                mail.recipients.append(address);
            if (!name.isEmpty())
                mail.names.append({ address, name });
        }
    }
    // The Date header is read as Latin-1. If it cannot be parsed, the earliest Received time is
    // used.
    mail.at = timeOf(QString::fromLatin1(headers.value("date")));
    if (mail.at.isEmpty())
        mail.at = receivedTime(headers);
    const QByteArray labels = headers.value("x-gmail-labels").toLower();
    // A Gmail export label of "Sent", in any case, marks the mail as sent.
    for (const QByteArray &label : labels.split(','))
        mail.sent = mail.sent || label.trimmed() == "sent";

    Walker walker;
    walker.longest = longestPart;
    walker.walk(headers, body, 0);
    mail.subject = decodeWords(headers.value("subject")).trimmed();
    mail.text = newText(walker.body());
    // A note sent in its subject alone ("Running late") says it there.
    if (mail.text.isEmpty())
        mail.text = mail.subject;
    // This is copied after body() has run, because body may remove the named-text entry.
    mail.attachments = walker.attachments;
    return mail;
}

// Returns the first recorded name for the address, or the address itself. Stored addresses are
// lower-case, so the argument must be lower-case too.
QString MailMessage::nameOf(const QString &address) const
{
    for (const auto &[known, name] : names) {
        if (known == address)
            return name;
    }
    return address;
}

} // namespace Brimlow
