// Files as other clients and tools write them: a mailbox after a blank
// line, mail in Latin-9, a Telegram page with media left out, and backups
// cut short, the messages before the cut all whole.
#include "chatexports.h"
#include "exportshapes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ExportShapes {

namespace {

using ChatExports::photoBytes;
using ChatExports::writeFile;

// A Telegram message box as the desktop app writes it; joined ones go on
// from the sender above.
QByteArray telegramMessage(int id, const QByteArray &title, const QByteArray &from, const QByteArray &body)
{
    // A box with no sender is "joined": it continues from the box above, has no userpic and no
    // from_name, so its author is whoever wrote the last box that named one. In
    // telegramMediaLeftOut, message 2 is Aino Virtanen's and message 4 is Mikko Laine's for this
    // reason.
    const bool joined = from.isEmpty();
    // With id 2 and no sender this opens as class "message default clearfix joined" and id
    // "message2".
    QByteArray html = "     <div class=\"message default clearfix" + QByteArray(joined ? " joined" : "")
        + "\" id=\"message" + QByteArray::number(id) + "\">\n";
    // Only a box that names its sender carries the round userpic, here always with the initial
    // "A".
    if (!joined)
        html += "      <div class=\"pull_left userpic_wrap\">\n       <div class=\"userpic userpic2\" "
                "style=\"width: 42px; height: 42px\">\n        <div class=\"initials\" style=\"line-height: "
                "42px\">A</div>\n       </div>\n      </div>\n";
    // The full time is only in the title attribute. The visible text keeps just hours and minutes:
    // mid(11, 5) of "24.12.2019 09:05:33 UTC+00:00" gives "09:05". The expected seconds, ":33",
    // can only come from the title.
    html += "      <div class=\"body\">\n       <div class=\"pull_right date details\" title=\"" + title
        + "\">" + title.mid(11, 5) + "</div>\n";
    // The sender's name sits on a line of its own between the div tags, as the desktop app writes
    // it.
    if (!joined)
        html += "       <div class=\"from_name\">\n" + from + "\n       </div>\n";
    // The body goes last, inside the box's "body" div. It may be a text div, a media box or both,
    // in that order.
    return html + body + "      </div>\n     </div>\n";
}

// A box of media the export left out, as it stands in place of the file.
QByteArray leftOut(const QByteArray &kindClass, const QByteArray &title, const QByteArray &details)
{
    // The box links to no file. It has only its kind's class, a title, the "Not included" status
    // and a details line. The expected messages read media_video as " [video]",
    // media_voice_message as " [voice memo]", media_photo as " [photo]" and media_file as "
    // [file]", each with empty text unless a text div follows.
    return "       <div class=\"media_wrap clearfix\">\n        <div class=\"media clearfix pull_left "
        + kindClass
        + "\">\n         <div class=\"fill pull_left\">\n         </div>\n         <div class=\"body\">\n"
          "          <div class=\"title bold\">\n"
        + title
        + "\n          </div>\n          <div class=\"status details\">\nNot included, change data "
          "exporting settings to download.\n          </div>\n          <div class=\"status details\">\n"
        + details + "\n          </div>\n         </div>\n        </div>\n       </div>\n";
}

// A service box that carries the day's heading, such as "24 December 2019". The shapes give it
// negative ids, so id -1 is written as "message--1".
QByteArray telegramDay(int id, const QByteArray &day)
{
    return "     <div class=\"message service\" id=\"message-" + QByteArray::number(id)
        + "\">\n      <div class=\"body details\">\n" + day + "\n      </div>\n     </div>\n";
}

// A Telegram page as the desktop app writes it around its messages.
QByteArray telegramPage(const QByteArray &name, const QByteArray &history)
{
    // The chat's name is written in the page header. The history is put in as given, between the
    // history div's tags.
    return "<!DOCTYPE html>\n<html>\n <head>\n  <meta charset=\"utf-8\"/>\n  <title>Exported Data</title>\n"
           " </head>\n <body>\n  <div class=\"page_wrap\">\n   <div class=\"page_header\">\n"
           "    <div class=\"content\">\n     <div class=\"text bold\">\n"
        + name + "\n     </div>\n    </div>\n   </div>\n   <div class=\"page_body chat_page\">\n"
        + "    <div class=\"history\">\n" + history + "    </div>\n   </div>\n  </div>\n </body>\n</html>\n";
}

// The text goes in as raw HTML, so a "<br>" inside it stands for a line break, as in message 7 of
// telegramMediaLeftOut.
QByteArray telegramText(const QByteArray &text)
{
    return "       <div class=\"text\">\n" + text + "\n       </div>\n";
}

// A poll's box: its question, whether it is anonymous, the answers and the
// votes.
QByteArray telegramPoll(const QByteArray &question, const QList<QByteArray> &answers)
{
    // The expected messages keep only the question, as "📊 " followed by it. The "Anonymous poll"
    // line, the answers and the vote counts are all dropped.
    QByteArray html = "       <div class=\"media_wrap clearfix\">\n        <div class=\"media_poll\">\n"
                      "         <div class=\"question bold\">\n"
        + question + "\n         </div>\n         <div class=\"details\">\nAnonymous poll\n         </div>\n";
    // Every answer gets "1 vote", however many answers there are.
    for (const QByteArray &answer : answers)
        html += "         <div class=\"answer\">\n- " + answer
            + " <span class=\"details\">1 vote</span>\n"
              "         </div>\n";
    // The total is always "2 votes", whatever the answers add up to.
    return html
        + "         <div class=\"total details\">\n2 votes\n         </div>\n        </div>\n"
          "       </div>\n";
}

// The time is read as an ISO date with no zone and rebuilt as UTC, so date_unixtime counts the
// same wall clock as "date". For example, "2019-12-24T09:05:33" gives "1577178333". A sender whose
// name begins with "Aino" gets from_id user4001, and any other sender gets user4002.
QJsonObject telegramJsonMessage(int id, const QString &at, const QString &from, const QJsonValue &text)
{
    const QDateTime time = QDateTime::fromString(at, Qt::ISODate);
    return { { "id", id }, { "type", "message" }, { "date", at },
        { "date_unixtime", QString::number(QDateTime(time.date(), time.time(), Qt::UTC).toSecsSinceEpoch()) },
        { "from", from }, { "from_id", from.startsWith(QLatin1String("Aino")) ? "user4001" : "user4002" },
        { "text", text }, { "text_entities", QJsonArray() } };
}

} // namespace

// The mbox begins with an empty line before its first "From " separator. Each Date header carries
// an offset, and the expected times are in UTC: "09:05:33 +0100" is expected as 08:05:33. Tom's
// reply ends with an attribution line and a "> " quote of the first mail, and the expected text
// leaves both out. The last mail is multipart, and its JPEG attachment is expected as " [photo]"
// after the text.
Shape mailboxAfterABlankLine()
{
    // The chat's key joins both names with " & ". Tom Baker is the user, and he is also given as
    // meIs.
    return { QStringLiteral("mbox, a blank line before the first mail"),
        { { QStringLiteral("Élodie Martin & Tom Baker"), QStringLiteral("Tom Baker"),
            QStringLiteral("Tom Baker"),
            { "Élodie Martin | 2019-12-24T08:05:33 | Train arrives 18:40\nSee you at St Pancras?",
                "Tom Baker | 2019-12-24T08:20:00 | I'll be there with a sign.",
                "Élodie Martin | 2019-12-26T20:15:00 | Thank you for everything [photo]" } } },
        ChatExports::fileWriter(QStringLiteral("Export/Élodie.mbox"),
            "\n"
            "From elodie@example.fr Tue Dec 24 08:05:33 2019\n"
            "Date: Tue, 24 Dec 2019 09:05:33 +0100\n"
            "From: =?UTF-8?Q?=C3=89lodie_Martin?= <elodie@example.fr>\n"
            "To: Tom Baker <tom@example.co.uk>\n"
            "Subject: Arrival\n"
            "Message-ID: <e1@example.fr>\n"
            "MIME-Version: 1.0\n"
            "Content-Type: text/plain; charset=UTF-8\n"
            "Content-Transfer-Encoding: 8bit\n\n"
            "Train arrives 18:40\nSee you at St Pancras?\n\n"
            "From tom@example.co.uk Tue Dec 24 08:20:00 2019\n"
            "Date: Tue, 24 Dec 2019 08:20:00 +0000\n"
            "From: Tom Baker <tom@example.co.uk>\n"
            "To: =?UTF-8?Q?=C3=89lodie_Martin?= <elodie@example.fr>\n"
            "Subject: Re: Arrival\n"
            "In-Reply-To: <e1@example.fr>\n"
            "Content-Type: text/plain; charset=UTF-8\n\n"
            "I'll be there with a sign.\n\n"
            "On Tue, 24 Dec 2019 at 08:05, \xC3\x89lodie Martin <elodie@example.fr> wrote:\n"
            "> Train arrives 18:40\n\n"
            "From elodie@example.fr Thu Dec 26 20:15:00 2019\n"
            "Date: Thu, 26 Dec 2019 21:15:00 +0100\n"
            "From: =?UTF-8?Q?=C3=89lodie_Martin?= <elodie@example.fr>\n"
            "To: Tom Baker <tom@example.co.uk>\n"
            "Subject: Merci\n"
            "Content-Type: multipart/mixed; boundary=\"b1\"\n\n"
            "--b1\nContent-Type: text/plain; charset=UTF-8\n\nThank you for everything\n"
            "--b1\nContent-Type: image/jpeg; name=\"IMG_2041.jpg\"\n"
            "Content-Disposition: attachment; filename=\"IMG_2041.jpg\"\n"
            "Content-Transfer-Encoding: base64\n\n"
                + photoBytes().toBase64() + "\n--b1--\n\n") };
}

// Three mails in ISO-8859-15. In the first, byte A4 is quoted-printable "=A4". In the second it is
// a raw 8-bit byte. In the third it sits in an RFC 2047 encoded subject, and the body is empty.
// All three are expected as "€". Read as Latin-1, the same byte would give the currency sign "¤".
// The third message's text comes from its subject alone.
Shape mailInLatin9()
{
    // The Date headers are at +0200, so "12:00:00 +0200" is expected as 10:00:00.
    return { QStringLiteral("mbox, mail in ISO-8859-15"),
        { { QStringLiteral("Aino Virtanen & Mikko Laine"), QStringLiteral("Mikko Laine"),
            QStringLiteral("Mikko Laine"),
            { "Aino Virtanen | 2019-12-20T10:00:00 | Lippu maksaa 20 €.\nNähdään asemalla!",
                "Mikko Laine | 2019-12-20T12:30:00 | Kiitos! Maksoin 20 € tilillesi.",
                "Aino Virtanen | 2019-12-21T09:00:00 | Kuitti: 20 €" } } },
        ChatExports::fileWriter(QStringLiteral("Mail/Inbox.mbox"),
            QByteArray("From aino@example.fi Fri Dec 20 10:00:00 2019\n"
                       "Date: Fri, 20 Dec 2019 12:00:00 +0200\n"
                       "From: Aino Virtanen <aino@example.fi>\n"
                       "To: Mikko Laine <mikko@example.fi>\n"
                       "Subject: Lippu\n"
                       "MIME-Version: 1.0\n"
                       "Content-Type: text/plain; charset=\"iso-8859-15\"\n"
                       "Content-Transfer-Encoding: quoted-printable\n\n"
                       "Lippu maksaa 20 =A4.\nN=E4hd=E4=E4n asemalla!\n\n"
                       "From mikko@example.fi Fri Dec 20 12:30:00 2019\n"
                       "Date: Fri, 20 Dec 2019 14:30:00 +0200\n"
                       "From: Mikko Laine <mikko@example.fi>\n"
                       "To: Aino Virtanen <aino@example.fi>\n"
                       "Subject: Re: Lippu\n"
                       "Content-Type: text/plain; charset=ISO-8859-15\n"
                       "Content-Transfer-Encoding: 8bit\n\n"
                       "Kiitos! Maksoin 20 \xA4 tilillesi.\n\n"
                       "From aino@example.fi Sat Dec 21 09:00:00 2019\n"
                       "Date: Sat, 21 Dec 2019 11:00:00 +0200\n"
                       "From: Aino Virtanen <aino@example.fi>\n"
                       "To: Mikko Laine <mikko@example.fi>\n"
                       "Subject: =?ISO-8859-15?Q?Kuitti:_20_=A4?=\n"
                       "Content-Type: text/plain; charset=ISO-8859-15\n\n\n")) };
}

// A page of eight messages over two days. Message 2 links a real photo file. Messages 3 to 6 are
// left-out boxes, and 4 is joined to Mikko's 3. Message 5 has both a left-out photo and a text, so
// it is expected as "Kuusi on valmis [photo]". Messages with no text are expected with an empty
// text, which leaves two spaces before the bracket.
Shape telegramMediaLeftOut()
{
    return { QStringLiteral("Telegram HTML, media left out of the export"),
        { { QStringLiteral("Aino Virtanen"), QStringLiteral("Mikko Laine"), QStringLiteral("Mikko Laine"),
            { "Aino Virtanen | 2019-12-24T09:05:33 | Hyvää joulua! 🎄",
                "Aino Virtanen | 2019-12-24T09:06:00 |  [photo]",
                "Mikko Laine | 2019-12-24T09:10:00 |  [video]",
                "Mikko Laine | 2019-12-24T09:10:30 |  [voice memo]",
                "Aino Virtanen | 2019-12-24T09:12:00 | Kuusi on valmis [photo]",
                "Mikko Laine | 2019-12-24T09:15:00 |  [file]",
                "Aino Virtanen | 2019-12-25T14:30:00 | Sauna on lämmin\nTule pian",
                "Mikko Laine | 2019-12-25T14:31:00 | Tulossa!" } } },
        [](const QString &folder) {
            // The export's folder is named after its date, as the desktop app names it.
            const QString root = folder + QStringLiteral("/ChatExport_2020-01-02");
            // Only message 2's photo is written. The left-out boxes have no file anywhere in the
            // folder.
            writeFile(root + QStringLiteral("/photos/photo_1@24-12-2019_09-06-00.jpg"), photoBytes());
            // The page is written here by hand rather than through telegramPage, because it also
            // carries the stylesheet's link line in its head.
            writeFile(root + QStringLiteral("/messages.html"),
                "<!DOCTYPE html>\n<html>\n <head>\n  <meta charset=\"utf-8\"/>\n  <title>Exported "
                "Data</title>\n"
                "  <link href=\"css/style.css\" rel=\"stylesheet\"/>\n </head>\n <body>\n"
                "  <div class=\"page_wrap\">\n   <div class=\"page_header\">\n    <div class=\"content\">\n"
                "     <div class=\"text bold\">\nAino Virtanen\n     </div>\n    </div>\n   </div>\n"
                "   <div class=\"page_body chat_page\">\n    <div class=\"history\">\n"
                    + telegramDay(-1, "24 December 2019")
                    + telegramMessage(1, "24.12.2019 09:05:33 UTC+00:00", "Aino Virtanen",
                        "       <div class=\"text\">\nHyvää joulua! 🎄\n       </div>\n")
                    + telegramMessage(2, "24.12.2019 09:06:00 UTC+00:00", {},
                        "       <div class=\"media_wrap clearfix\">\n        <a class=\"photo_wrap clearfix "
                        "pull_left\" href=\"photos/photo_1@24-12-2019_09-06-00.jpg\">\n         <img "
                        "class=\"photo\" src=\"photos/photo_1@24-12-2019_09-06-00.jpg_thumb.jpg\" "
                        "style=\"width: 260px; height: 195px\"/>\n        </a>\n       </div>\n")
                    + telegramMessage(3, "24.12.2019 09:10:00 UTC+00:00", "Mikko Laine",
                        leftOut("media_video", "Video message", "00:12, 1.1 MB"))
                    + telegramMessage(4, "24.12.2019 09:10:30 UTC+00:00", {},
                        leftOut("media_voice_message", "Voice message", "00:07, 24.3 KB"))
                    + telegramMessage(5, "24.12.2019 09:12:00 UTC+00:00", "Aino Virtanen",
                        leftOut("media_photo", "Photo", "1280x960, 187.2 KB")
                            + "       <div class=\"text\">\nKuusi on valmis\n       </div>\n")
                    + telegramMessage(6, "24.12.2019 09:15:00 UTC+00:00", "Mikko Laine",
                        leftOut("media_file", "lippu.pdf", "88.1 KB"))
                    + telegramDay(-2, "25 December 2019")
                    + telegramMessage(7, "25.12.2019 14:30:00 UTC+00:00", "Aino Virtanen",
                        "       <div class=\"text\">\nSauna on lämmin<br>Tule pian\n       </div>\n")
                    + telegramMessage(8, "25.12.2019 14:31:00 UTC+00:00", "Mikko Laine",
                        "       <div class=\"text\">\nTulossa!\n       </div>\n")
                    + "    </div>\n   </div>\n  </div>\n </body>\n</html>\n");
            // The folder is returned rather than messages.html, so --log is given the export's
            // directory.
            return root;
        } };
}

// The file holds 49 whole sms records and a draft, then half of a 50th record. Messages whose
// index i is not 2 modulo 3 are Aino's, so she has 33 of the 49 and Mikko has 16.
Shape smsBackupCutShort()
{
    // A week with Aino and Mikko, a draft among it, broken off inside the
    // fiftieth message.
    const QDateTime start(QDate(2024, 3, 4), QTime(8, 0), Qt::UTC);
    // The header's count of 51 does not match what follows: 49 whole messages, one draft and a cut
    // record. The 49 expected in the notice comes from the records actually read.
    QByteArray xml = "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\n"
                     "<!--File Created By SMS Backup & Restore v10.20.002 on 11/03/2024 10:00:00-->\n"
                     "<smses count=\"51\" backup_set=\"8c2e\" backup_date=\"1710151200000\" type=\"full\">\n";
    // Both chats have "Me" as the user and no meIs. Their messages are filled in by the loop
    // below, in time order.
    Chat aino { QStringLiteral("Aino Virtanen"), QStringLiteral("Me"), {}, {} };
    Chat mikko { QStringLiteral("Mikko Laine"), QStringLiteral("Me"), {}, {} };
    QByteArray cut;
    // The loop runs fifty times, but the 50th message, i == 49, is only half written and is never
    // added to a chat.
    for (int i = 0; i < 50; ++i) {
        // Each message falls three hours and i × 61 seconds after the previous step. For example,
        // i = 2 gives 08:00 + 6 h + 122 s, which is 14:02:02 UTC.
        const QDateTime at = start.addSecs(qint64(i) * 3 * 3600 + i * 61);
        // Every third message, i = 2, 5, 8 and so on, goes to Mikko. All others go to Aino.
        const bool withAino = i % 3 != 2;
        // Odd i is sent (type 2) and expected from "Me". Even i is received (type 1).
        const bool sent = i % 2 == 1;
        // When i is 3 modulo 7 (3, 10, 17 and so on), the text is two lines. Every other text
        // holds ☕, & and <, so the attribute's escapes are read back.
        const QString text = i % 7 == 3 ? QStringLiteral("rivi %1\ntoinen rivi").arg(i)
                                        : QStringLiteral("viesti %1 ☕ & <3").arg(i);
        // "&" is escaped before "<". Done the other way round, "&lt;" would become "&amp;lt;". The
        // line break is written as "&#10;" because XML turns a literal newline inside an attribute
        // into a space when it reads it.
        const QByteArray body
            = text.toUtf8().replace("&", "&amp;").replace("<", "&lt;").replace("\n", "&#10;");
        // Aino's number is written with spaces and Mikko's without. readable_date uses the app's
        // own English form, such as "Mar 4, 2024 8:00:00 AM".
        const QByteArray record = "  <sms protocol=\"0\" address=\""
            + QByteArray(withAino ? "+358 40 1234567" : "+358507654321") + "\" date=\""
            + QByteArray::number(at.toMSecsSinceEpoch()) + "\" type=\"" + (sent ? "2" : "1")
            + "\" subject=\"null\" body=\"" + body
            + "\" toa=\"null\" sc_toa=\"null\" service_center=\"null\" read=\"1\" status=\"-1\" "
              "locked=\"0\" date_sent=\"0\" sub_id=\"1\" readable_date=\""
            + at.toString(QStringLiteral("MMM d, yyyy h:mm:ss AP")).toUtf8() + "\" contact_name=\""
            + QByteArray(withAino ? "Aino Virtanen" : "Mikko Laine") + "\" />\n";
        // Half of the 50th record's bytes are kept as the cut, and the loop stops there. That
        // message is neither written whole nor expected.
        if (i == 49) {
            cut = record.left(record.size() / 2);
            break;
        }
        // Whole records are appended before the draft check, so the draft comes right after
        // message 20.
        xml += record;
        // A draft (type 3) to Aino's number, without spaces, 30 seconds after message 20. It
        // appears in neither chat's expected messages, so it must not be read as a message.
        // Message 20 itself goes to Mikko, since 20 is 2 modulo 3.
        if (i == 20)
            xml += "  <sms protocol=\"0\" address=\"+358401234567\" date=\""
                + QByteArray::number(at.addSecs(30).toMSecsSinceEpoch())
                + "\" type=\"3\" body=\"luonnos\" contact_name=\"Aino Virtanen\" />\n";
        // The expected line uses the UTC time, because start is UTC. It is added to whichever chat
        // withAino chose.
        const QString sender = sent ? QStringLiteral("Me") : (withAino ? aino.key : mikko.key);
        (withAino ? aino : mikko)
            .messages.append(sender + QStringLiteral(" | ")
                + at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QStringLiteral(" | ") + text);
    }
    // The cut is appended after the last whole record, with no closing "</smses>".
    return { QStringLiteral("SMS Backup & Restore, cut off inside a message"), { aino, mikko },
        ChatExports::fileWriter(QStringLiteral("sms-20240311100000.xml"), xml + cut) };
}

// One compact JSON object per line. The line break in the first body is escaped inside the JSON,
// so each message still stays on one line.
Shape signalExportCutShort()
{
    const auto line = [](const QString &date, const QString &sender, const QString &body) {
        return QJsonDocument(QJsonObject { { "date", date }, { "sender", sender }, { "body", body },
                                 { "quote", "" }, { "sticker", QJsonValue() }, { "reactions", QJsonArray() },
                                 { "attachments", QJsonArray() }, { "deleted", false }, { "call", false },
                                 { "missed", false } })
                   .toJson(QJsonDocument::Compact)
            + '\n';
    };
    // The fourth line is made whole so that half of it can be cut. Only its first half is written,
    // without a newline, so three messages are read.
    const QByteArray last = line("2024-03-07T09:00:00", "Aino", "ja viimeinen");
    // The chat's key is the folder's name "Aino". The user is "Me", and no meIs is given.
    return { QStringLiteral("signal-export JSON lines, cut off inside a line"),
        { { QStringLiteral("Aino"), QStringLiteral("Me"), {},
            { "Aino | 2024-03-05T21:14:00 | Moi!\nMitä kuuluu?", "Me | 2024-03-05T21:15:00 | Hyvää 👋",
                "Aino | 2024-03-06T08:00:00 | Huomenta" } } },
        ChatExports::fileWriter(QStringLiteral("signal-chats/Aino/data.json"),
            line("2024-03-05T21:14:00", "Aino", "Moi!\nMitä kuuluu?")
                + line("2024-03-05T21:15:00", "Me", "Hyvää 👋")
                + line("2024-03-06T08:00:00", "Aino", "Huomenta") + last.left(last.size() / 2)) };
}

// The same poll in two of Telegram's forms. Each is expected as "📊 " followed by its question, in
// the poll's own time and from its own sender.
QList<Shape> telegramPolls()
{
    // The poll's message has empty text. Its question is only in the "poll" object inserted below.
    QJsonObject poll = telegramJsonMessage(2, "2019-12-24T09:06:00", "Aino Virtanen", "");
    poll.insert("poll",
        QJsonObject { { "question", "Milloin saunaan?" }, { "closed", false }, { "total_voters", 2 },
            { "answers",
                QJsonArray { QJsonObject { { "text", "Kuudelta" }, { "voters", 1 }, { "chosen", false } },
                    QJsonObject { { "text", "Seitsemältä" }, { "voters", 1 }, { "chosen", true } } } } });
    // A personal chat whose messages array has the poll between two ordinary messages.
    const QJsonObject chat { { "name", "Aino Virtanen" }, { "type", "personal_chat" }, { "id", 4001 },
        { "messages",
            QJsonArray { telegramJsonMessage(1, "2019-12-24T09:05:33", "Aino Virtanen", "Hyvää joulua! 🎄"),
                poll, telegramJsonMessage(3, "2019-12-24T09:07:00", "Mikko Laine", "Seitsemältä!") } } };
    // The JSON shape gives Mikko Laine as the user and no meIs.
    const Shape json { QStringLiteral("Telegram JSON, a poll among the messages"),
        { { QStringLiteral("Aino Virtanen"), QStringLiteral("Mikko Laine"), {},
            { "Aino Virtanen | 2019-12-24T09:05:33 | Hyvää joulua! 🎄",
                "Aino Virtanen | 2019-12-24T09:06:00 | 📊 Milloin saunaan?",
                "Mikko Laine | 2019-12-24T09:07:00 | Seitsemältä!" } } },
        ChatExports::fileWriter(
            QStringLiteral("ChatExport_2019-12-30/result.json"), QJsonDocument(chat).toJson()) };
    // In the Russian page, the poll's box has no sender of its own, so it is expected as Ольга's.
    // Иван Петров is also given as meIs.
    const Shape html { QStringLiteral("Telegram HTML, a poll in Russian among the messages"),
        { { QStringLiteral("Ольга Иванова"), QStringLiteral("Иван Петров"), QStringLiteral("Иван Петров"),
            { "Ольга Иванова | 2019-12-31T18:00:00 | С наступающим!",
                "Ольга Иванова | 2019-12-31T18:01:00 | 📊 Где встречаем Новый год?",
                "Иван Петров | 2019-12-31T18:05:00 | У нас, конечно" } } },
        ChatExports::fileWriter(QStringLiteral("ChatExport_2020-01-02/messages.html"),
            telegramPage("Ольга Иванова",
                telegramDay(-1, "31 December 2019")
                    + telegramMessage(
                        1, "31.12.2019 18:00:00 UTC+00:00", "Ольга Иванова", telegramText("С наступающим!"))
                    + telegramMessage(2, "31.12.2019 18:01:00 UTC+00:00", {},
                        telegramPoll("Где встречаем Новый год?", { "У нас", "На даче" }))
                    + telegramMessage(3, "31.12.2019 18:05:00 UTC+00:00", "Иван Петров",
                        telegramText("У нас, конечно")))) };
    // JSON first and then HTML, the order in which the test reads them.
    return { json, html };
}

// Each "Created(microseconds)" holds milliseconds plus 417. Read as microseconds, 2026's values
// would fall about three weeks after the start of 1970. The expected times equal "Created" to the
// second, and the extra 417 ms is dropped.
Shape snapchatInMilliseconds()
{
    // "at" uses a space between date and time. left(10) takes the date and mid(11) the time, both
    // as UTC.
    const auto message
        = [](const QString &from, const QString &at, const QString &type, const QString &text) {
              const QDateTime time(
                  QDate::fromString(at.left(10), Qt::ISODate), QTime::fromString(at.mid(11)), Qt::UTC);
              // Only mikko.l's messages have IsSender set. The MEDIA message with empty Content is
              // expected as " [photo]".
              return QJsonObject { { "From", from }, { "Media Type", type },
                  { "Created", time.toString("yyyy-MM-dd HH:mm:ss") + " UTC" }, { "Content", text },
                  { "Conversation Title", QJsonValue() }, { "IsSender", from == "mikko.l" },
                  { "Created(microseconds)", time.toMSecsSinceEpoch() + 417 } };
          };
    // The chat's key is "aino.v". The user is mikko.l, and no meIs is given.
    return { QStringLiteral("Snapchat, its microseconds field in milliseconds"),
        { { QStringLiteral("aino.v"), QStringLiteral("mikko.l"), {},
            { "aino.v | 2026-03-07T18:19:57 | moi! mitä teet?", "mikko.l | 2026-03-07T18:21:03 | kotona",
                "aino.v | 2026-03-08T09:00:12 |  [photo]", "mikko.l | 2026-03-08T09:02:40 | kiva kuva" } } },
        ChatExports::fileWriter(QStringLiteral("mydata/json/chat_history.json"),
            QJsonDocument(
                QJsonObject { { "aino.v",
                    QJsonArray { message("aino.v", "2026-03-07 18:19:57", "TEXT", "moi! mitä teet?"),
                        message("mikko.l", "2026-03-07 18:21:03", "TEXT", "kotona"),
                        message("aino.v", "2026-03-08 09:00:12", "MEDIA", ""),
                        message("mikko.l", "2026-03-08 09:02:40", "TEXT", "kiva kuva") } } })
                .toJson()) };
}

// The first mail is a single text part that names a file, "Nachricht.txt", and is marked inline.
// It is in quoted-printable Latin-1. The third mail is multipart, and its inline "Text.txt" part
// is its text, followed by a JPEG attachment. Both inline parts are expected as the message's
// text. The times are UTC: "11:00:00 +0100" is expected as 10:00:00.
Shape mailWithItsTextAsAnInlineFile()
{
    // Lena Schmidt is the user and is also given as meIs.
    return { QStringLiteral("mbox, a mail's one text part inline with a file name"),
        { { QStringLiteral("Jonas Weber & Lena Schmidt"), QStringLiteral("Lena Schmidt"),
            QStringLiteral("Lena Schmidt"),
            { "Jonas Weber | 2019-12-23T10:00:00 | Frohe Weihnachten, Lena!\nGrüße aus Köln",
                "Lena Schmidt | 2019-12-23T11:30:00 | Danke, dir auch!",
                "Jonas Weber | 2019-12-24T09:00:00 | Der Baum steht [photo]" } } },
        ChatExports::fileWriter(QStringLiteral("Mail/Jonas.mbox"),
            "From jonas@example.de Mon Dec 23 10:00:00 2019\n"
            "Date: Mon, 23 Dec 2019 11:00:00 +0100\n"
            "From: Jonas Weber <jonas@example.de>\n"
            "To: Lena Schmidt <lena@example.de>\n"
            "Subject: Weihnachten\n"
            "MIME-Version: 1.0\n"
            "Content-Type: text/plain; charset=ISO-8859-1; name=\"Nachricht.txt\"\n"
            "Content-Disposition: inline; filename=\"Nachricht.txt\"\n"
            "Content-Transfer-Encoding: quoted-printable\n\n"
            "Frohe Weihnachten, Lena!\nGr=FC=DFe aus K=F6ln\n\n"
            "From lena@example.de Mon Dec 23 11:30:00 2019\n"
            "Date: Mon, 23 Dec 2019 11:30:00 +0000\n"
            "From: Lena Schmidt <lena@example.de>\n"
            "To: Jonas Weber <jonas@example.de>\n"
            "Subject: Re: Weihnachten\n"
            "Content-Type: text/plain; charset=UTF-8\n\n"
            "Danke, dir auch!\n\n"
            "From jonas@example.de Tue Dec 24 09:00:00 2019\n"
            "Date: Tue, 24 Dec 2019 10:00:00 +0100\n"
            "From: Jonas Weber <jonas@example.de>\n"
            "To: Lena Schmidt <lena@example.de>\n"
            "Subject: Baum\n"
            "Content-Type: multipart/mixed; boundary=\"b2\"\n\n"
            "--b2\nContent-Type: text/plain; charset=UTF-8; name=\"Text.txt\"\n"
            "Content-Disposition: inline; filename=\"Text.txt\"\n\nDer Baum steht\n"
            "--b2\nContent-Type: image/jpeg; name=\"Baum.jpg\"\n"
            "Content-Disposition: attachment; filename=\"Baum.jpg\"\n"
            "Content-Transfer-Encoding: base64\n\n"
                + photoBytes().toBase64() + "\n--b2--\n\n") };
}

// A Telegram export of three HTML pages and a Messenger thread of two JSON pages. In each, --log
// is given only the first page, and all pages are expected as one chat in time order.
QList<Shape> pagesChosenOne()
{
    // Only the first page links to messages2.html. The second links nowhere, yet page 3's New Year
    // message is expected, so the pages are not reached only through their links.
    const Shape telegram { QStringLiteral("Telegram HTML of three pages, its first chosen"),
        { { QStringLiteral("Aino Virtanen"), QStringLiteral("Mikko Laine"), QStringLiteral("Mikko Laine"),
            { "Aino Virtanen | 2019-12-24T09:05:33 | Hyvää joulua! 🎄",
                "Mikko Laine | 2019-12-24T09:06:00 | Kiitos, samoin!",
                "Aino Virtanen | 2019-12-25T14:30:00 | Sauna on lämmin",
                "Mikko Laine | 2019-12-25T14:31:00 | Tulossa!",
                "Aino Virtanen | 2020-01-01T00:00:12 | Hyvää uutta vuotta!" } } },
        [](const QString &folder) {
            // The root ends with a slash, so the page names are appended to it directly.
            const QString root = folder + QStringLiteral("/ChatExport_2020-01-02/");
            // The pagination link goes after the last message of page 1, inside the history.
            writeFile(root + QStringLiteral("messages.html"),
                telegramPage("Aino Virtanen",
                    telegramDay(-1, "24 December 2019")
                        + telegramMessage(1, "24.12.2019 09:05:33 UTC+00:00", "Aino Virtanen",
                            telegramText("Hyvää joulua! 🎄"))
                        + telegramMessage(2, "24.12.2019 09:06:00 UTC+00:00", "Mikko Laine",
                            telegramText("Kiitos, samoin!"))
                        + "     <a class=\"pagination block_link\" href=\"messages2.html\">\nNext messages\n"
                          "     </a>\n"));
            // Page 2 starts with its own day heading and continues the message ids from 3.
            writeFile(root + QStringLiteral("messages2.html"),
                telegramPage("Aino Virtanen",
                    telegramDay(-2, "25 December 2019")
                        + telegramMessage(3, "25.12.2019 14:30:00 UTC+00:00", "Aino Virtanen",
                            telegramText("Sauna on lämmin"))
                        + telegramMessage(
                            4, "25.12.2019 14:31:00 UTC+00:00", "Mikko Laine", telegramText("Tulossa!"))));
            // Page 3 holds one message twelve seconds after midnight UTC on New Year's Day.
            writeFile(root + QStringLiteral("messages3.html"),
                telegramPage("Aino Virtanen",
                    telegramDay(-3, "1 January 2020")
                        + telegramMessage(5, "01.01.2020 00:00:12 UTC+00:00", "Aino Virtanen",
                            telegramText("Hyvää uutta vuotta!"))));
            // The first page is returned, and that page is the one chosen.
            return root + QStringLiteral("messages.html");
        } };
    // Meta writes UTF-8's bytes as if each were a character.
    const auto meta = [](const QString &text) { return QString::fromLatin1(text.toUtf8()); };
    // Taken by value all along: the shape's writer outlives this function.
    const auto message
        = [meta](const QString &sender, const QString &at, const QString &text, const QJsonArray &photos = {}) {
              // Sender and text pass through meta, as Meta writes them. A time such as
              // "2019-12-24T08:05:33Z" ends in Z, so timestamp_ms is counted in UTC.
              QJsonObject written { { "sender_name", meta(sender) },
                  { "timestamp_ms", QDateTime::fromString(at, Qt::ISODate).toMSecsSinceEpoch() },
                  { "content", meta(text) }, { "type", "Generic" }, { "is_geoblocked_for_viewer", false } };
              // A "photos" array is written only when photos are given.
              if (!photos.isEmpty())
                  written.insert("photos", photos);
              // Every message is of type "Generic" unless call changes it.
              return written;
          };
    // The call is built from an ordinary message and made a "Call" of 754 seconds. Its French
    // sentence, "vous a appelé", appears nowhere in the expected messages. Élodie's own "Your mom
    // called you." is expected as hers.
    const auto call = [message](const QString &sender, const QString &at, const QString &text) {
        QJsonObject written = message(sender, at, text);
        written.insert("type", "Call");
        written.insert("call_duration", 754);
        return written;
    };
    // The two participants, the title and a thread_path. Only Élodie's name passes through meta,
    // since Tom Baker's has no byte outside ASCII.
    const auto thread = [meta](const QJsonArray &messages) {
        return QJsonDocument(
            QJsonObject { { "participants",
                              QJsonArray { QJsonObject { { "name", meta("Élodie Martin") } },
                                  QJsonObject { { "name", "Tom Baker" } } } },
                { "messages", messages }, { "title", meta("Élodie Martin") },
                { "is_still_participant", true }, { "thread_path", "inbox/elodiemartin_1042" } })
            .toJson();
    };
    // A call, its sentence in the account's language, and an attachment
    // sent, the attachment with it; a person's words that read like a
    // call's sentence are theirs.
    const Shape messenger { QStringLiteral("Messenger's thread of two pages, its first chosen"),
        { { QStringLiteral("Tom Baker & Élodie Martin"), QStringLiteral("Tom Baker"),
            QStringLiteral("Tom Baker"),
            { "Élodie Martin | 2019-12-24T08:05:33 | Joyeux Noël ! 🎄",
                "Tom Baker | 2019-12-24T08:20:00 | Merry Christmas!",
                "Élodie Martin | 2019-12-25T09:45:00 | Your mom called you.",
                "Tom Baker | 2019-12-25T10:00:00 |  [photo]",
                "Élodie Martin | 2019-12-26T20:15:00 | Merci pour tout",
                "Tom Baker | 2019-12-26T20:16:00 | Anytime ❤️" } } },
        [=](const QString &folder) {
            // The thread's folder under messages/inbox, named as its thread_path.
            const QString inbox = folder + QStringLiteral("/messages/inbox/elodiemartin_1042/");
            // Newest first, the newest page first.
            writeFile(inbox + QStringLiteral("message_1.json"),
                thread({ message("Tom Baker", "2019-12-26T20:16:00Z", "Anytime ❤️"),
                    message("Élodie Martin", "2019-12-26T20:15:00Z", "Merci pour tout"),
                    message("Tom Baker", "2019-12-25T10:00:00Z", "Tom Baker sent an attachment.",
                        { QJsonObject { { "uri", "messages/inbox/elodiemartin_1042/photos/1577268000.jpg" },
                            { "creation_timestamp", 1577268000 } } }),
                    message("Élodie Martin", "2019-12-25T09:45:00Z", "Your mom called you."),
                    call("Élodie Martin", "2019-12-25T09:30:00Z", "Élodie Martin vous a appelé.") }));
            // The second page holds the two oldest messages, newest first. Reading page 1 and then
            // page 2 gives the chat fully reversed, so the expected order is read backwards across
            // both.
            writeFile(inbox + QStringLiteral("message_2.json"),
                thread({ message("Tom Baker", "2019-12-24T08:20:00Z", "Merry Christmas!"),
                    message("Élodie Martin", "2019-12-24T08:05:33Z", "Joyeux Noël ! 🎄") }));
            // The first page, message_1.json, is the one chosen.
            return inbox + QStringLiteral("message_1.json");
        } };
    // Telegram first and then Messenger.
    return { telegram, messenger };
}

// One person's number appears in several forms. Aino's is "+358401234567", "0401234567" and "040
// 123 4567". The last comes with the contact name "(Unknown)" and is still expected in Aino's
// chat. Jonas's German number appears with and without spaces. Rows whose fourth field is 2 are
// expected from "Me".
Shape smsBackupOfNumbersWrittenTwoWays()
{
    const QList<ChatExports::Sms> messages
        = { { "+358401234567", "Aino Virtanen", "2024-03-04T08:00:00", 1, "Huomenta!" },
              { "0401234567", "Aino Virtanen", "2024-03-04T08:05:00", 2, "Huomenta 👋" },
              { "+4915123456789", "Jonas Weber", "2024-03-04T09:00:00", 1, "Guten Morgen aus Berlin" },
              { "040 123 4567", "(Unknown)", "2024-03-04T12:00:00", 1, "Lounas?" },
              { "+358 50 7654321", "Mikko Laine", "2024-03-04T12:30:00", 1, "Sauna tänään?" },
              { "+358401234567", "Aino Virtanen", "2024-03-04T12:31:00", 2, "Kyllä, kahdelta" },
              { "+49 151 23456789", "Jonas Weber", "2024-03-04T13:00:00", 2, "Servus!" } };
    // The chats are keyed by contact name, and each has "Me" as the user and no meIs. The first
    // row of 0401234567 matches +358401234567 once its leading 0 is replaced by +358.
    return { QStringLiteral("SMS Backup & Restore, numbers with and without their country code"),
        { { QStringLiteral("Aino Virtanen"), QStringLiteral("Me"), {},
              { "Aino Virtanen | 2024-03-04T08:00:00 | Huomenta!", "Me | 2024-03-04T08:05:00 | Huomenta 👋",
                  "Aino Virtanen | 2024-03-04T12:00:00 | Lounas?",
                  "Me | 2024-03-04T12:31:00 | Kyllä, kahdelta" } },
            { QStringLiteral("Mikko Laine"), QStringLiteral("Me"), {},
                { "Mikko Laine | 2024-03-04T12:30:00 | Sauna tänään?" } },
            { QStringLiteral("Jonas Weber"), QStringLiteral("Me"), {},
                { "Jonas Weber | 2024-03-04T09:00:00 | Guten Morgen aus Berlin",
                    "Me | 2024-03-04T13:00:00 | Servus!" } } },
        ChatExports::fileWriter(
            QStringLiteral("sms-20240304150000.xml"), ChatExports::smsBackupOf(messages)) };
}

// The third message's field opens a quote and doubles one quote inside it, but never closes. It is
// expected with the quote characters as written, and the 40 rows after it as rows of their own: 43
// messages, as the notice says.
Shape kakaoTalkCsvOfAQuoteLeftOpen()
{
    // Fields are quoted where they hold a comma or a line break, and the
    // third message's quote never closes: the rows after it are rows.
    QString rest;
    // The first three messages. The second's comma sits inside a closed quote and stays part of
    // its text.
    QList<Message> messages = { "이지은 | 2024-03-05T21:14:00 | 안녕",
        "박민수 | 2024-03-05T21:15:00 | 오늘, 어땠어?", "이지은 | 2024-03-05T21:16:00 | \"그가 \"\"곧 간다" };
    // Forty further rows, four in each hour.
    for (int i = 0; i < 40; ++i) {
        // The hour is 8 + i / 4, padded to two digits. For example, i = 39 gives "17".
        const QString hour = QStringLiteral("%1").arg(8 + i / 4, 2, 10, QLatin1Char('0'));
        // Odd i is 박민수's and even i is 이지은's.
        const QString sender = i % 2 ? QStringLiteral("박민수") : QStringLiteral("이지은");
        // Each row begins with its own line break, so the first row starts right after the
        // unclosed line. The last row gets its newline when the file is written.
        rest += QStringLiteral("\n2024-03-06 %1:00:00,%2,메시지 %3").arg(hour, sender).arg(i);
        messages.append(QStringLiteral("%1 | 2024-03-06T%2:00:00 | 메시지 %3").arg(sender, hour).arg(i));
    }
    // The chat's key joins both names with " & ". 박민수 is the user and is also given as meIs.
    return { QStringLiteral("KakaoTalk CSV, a quote left open"),
        { { QStringLiteral("이지은 & 박민수"), QStringLiteral("박민수"), QStringLiteral("박민수"),
            messages } },
        ChatExports::fileWriter(QStringLiteral("KakaoTalk_Chat_이지은.csv"),
            QStringLiteral("Date,User,Message\n2024-03-05 21:14:00,이지은,안녕\n"
                           "2024-03-05 21:15:00,박민수,\"오늘, 어땠어?\"\n"
                           "2024-03-05 21:16:00,이지은,\"그가 \"\"곧 간다")
                + rest + QStringLiteral("\n")) };
}

// One Takeout for each account language. All four hold the same three instants, written in that
// language's long date. They are expected in ISO form in UTC.
QList<Shape> googleChatInOtherLanguages()
{
    // One account language: the user's name, the other person's name, the three dates and the
    // three texts.
    struct Language
    {
        QString name;
        QString me;
        QString them;
        QStringList
            dates; // as the Takeout writes them, of 2015-02-15 21:54:36, 21:55:02 and 2015-02-16 08:03:00
        QStringList texts;
    };
    // The Hungarian and Japanese forms write 8:03 without a leading zero, and the German and
    // French forms write 08:03.
    const QList<Language> languages = {
        { "German", "Lena Schmidt", "Jonas Weber",
            { "Sonntag, 15. Februar 2015 um 21:54:36 UTC", "Sonntag, 15. Februar 2015 um 21:55:02 UTC",
                "Montag, 16. Februar 2015 um 08:03:00 UTC" },
            { "Hallo Lena!", "Hallo, wie geht's?", "Guten Morgen ☕" } },
        { "Hungarian", "Nagy Péter", "Kovács Anna",
            { "2015. február 15., vasárnap 21:54:36 UTC", "2015. február 15., vasárnap 21:55:02 UTC",
                "2015. február 16., hétfő 8:03:00 UTC" },
            { "Szia Péter!", "Szia, mi újság?", "Jó reggelt ☕" } },
        { "French", "Tom Baker", "Élodie Martin",
            { "dimanche 15 février 2015 à 21:54:36 UTC", "dimanche 15 février 2015 à 21:55:02 UTC",
                "lundi 16 février 2015 à 08:03:00 UTC" },
            { "Salut Tom !", "Salut, ça va ?", "Bonjour ☕" } },
        { "Japanese", "佐藤 陽翔", "田中 由紀",
            { "2015年2月15日日曜日 21:54:36 UTC", "2015年2月15日日曜日 21:55:02 UTC",
                "2015年2月16日月曜日 8:03:00 UTC" },
            { "こんばんは！", "元気？", "おはよう ☕" } },
    };
    // The expected times, the same for every language.
    const QStringList times = { "2015-02-15T21:54:36", "2015-02-15T21:55:02", "2015-02-16T08:03:00" };
    QList<Shape> shapes;
    for (const Language &language : languages) {
        // The user's and the other person's records use the same email in every language. Only
        // their names change.
        const QJsonObject me { { "name", language.me }, { "email", "me@example.com" },
            { "user_type", "Human" } };
        const QJsonObject them { { "name", language.them }, { "email", "them@example.com" },
            { "user_type", "Human" } };
        QJsonArray messages;
        QList<Message> read;
        // The middle message, i == 1, is the user's reply. The first and last are the other
        // person's.
        for (int i = 0; i < 3; ++i) {
            const QString &author = i == 1 ? language.me : language.them;
            // Each message is under its own topic, t0 to t2.
            messages.append(
                QJsonObject { { "creator", i == 1 ? me : them }, { "created_date", language.dates.at(i) },
                    { "text", language.texts.at(i) }, { "topic_id", QStringLiteral("t%1").arg(i) } });
            // The expected line in the listing's form, which is author, ISO time and text.
            read.append(author + " | " + times.at(i) + " | " + language.texts.at(i));
        }
        // The chat's key is the other person's name, and there is no meIs. The writer takes me,
        // them and messages by value, because it runs after this loop is over.
        shapes.append({ QStringLiteral("Google Chat Takeout in ") + language.name,
            { { language.them, language.me, {}, read } }, [=](const QString &folder) {
                // The Takeout's folders are laid out as Google writes them.
                const QString root = folder + QStringLiteral("/Takeout/Google Chat");
                // user_info.json names the account's user.
                writeFile(root + QStringLiteral("/Users/User 1001/user_info.json"),
                    QJsonDocument(QJsonObject { { "user", me }, { "membership_info", QJsonArray() } })
                        .toJson());
                // The direct message's group_info.json lists both members, the other person first.
                writeFile(root + QStringLiteral("/Groups/DM 7Xk2/group_info.json"),
                    QJsonDocument(QJsonObject { { "members", QJsonArray { them, me } } }).toJson());
                // The messages file holds the three messages in time order.
                writeFile(root + QStringLiteral("/Groups/DM 7Xk2/messages.json"),
                    QJsonDocument(QJsonObject { { "messages", messages } }).toJson());
                // The Takeout folder is returned rather than a file.
                return folder + QStringLiteral("/Takeout");
            } });
    }
    // German, Hungarian, French and Japanese, in that order.
    return shapes;
}

// The same long text is written in four formats, each between two short messages. Each must be
// listed as three messages and exported with the long text whole.
QList<Shape> messagesOfOneLongLine()
{
    // Three megabytes on one line, its quotes, escapes and characters of
    // more than a byte (of two UTF-16 units, one across the 65,536th)
    // all along it, where a line or a text cut short or read in pieces
    // would break.
    QString words;
    // Each repeat is 11 UTF-16 units, with the emoji as a surrogate pair at units 8 and 9. The
    // loop stops at 35,747 repeats, 393,217 units, the first count reaching (3 << 20) / 8. Repeat
    // 5,957 puts its pair at units 65,535 and 65,536.
    while (words.size() < (3 << 20) / 8)
        words += QStringLiteral("abc \"é\" 😀 ");
    words += QStringLiteral("end");
    QString escapedJson = words;
    escapedJson.replace(QLatin1String("\""), QLatin1String("\\\""))
        .replace(QStringLiteral("é"), QLatin1String("\\u00e9"));
    // CSV doubles each quote inside its quoted field.
    QString quotedCsv = words;
    quotedCsv.replace(QLatin1String("\""), QLatin1String("\"\""));
    // Mikko Laine is the user and is also given as meIs.
    const Chat whatsApp { QStringLiteral("Aino Virtanen"), QStringLiteral("Mikko Laine"),
        QStringLiteral("Mikko Laine"),
        { "Aino Virtanen | 2019-12-24T09:05:00 | Hei!", "Mikko Laine | 2019-12-24T09:06:00 | " + words,
            "Aino Virtanen | 2019-12-24T09:07:00 | Pitkä viesti!" } };
    // 박민수 is the user and is also given as meIs.
    const Chat kakaoTalk { QStringLiteral("이지은 & 박민수"), QStringLiteral("박민수"),
        QStringLiteral("박민수"),
        { "이지은 | 2024-03-05T21:14:00 | 안녕", "박민수 | 2024-03-05T21:15:00 | " + words,
            "이지은 | 2024-03-05T21:16:00 | 길다!" } };
    // Telegram's JSON gets no meIs.
    const Chat telegram { QStringLiteral("Aino Virtanen"), QStringLiteral("Mikko Laine"), {},
        { "Aino Virtanen | 2019-12-24T09:05:00 | Hei!", "Mikko Laine | 2019-12-24T09:06:00 | " + words,
            "Aino Virtanen | 2019-12-24T09:07:00 | Pitkä viesti!" } };
    // An IRC log of old, whose lines are UTF-8 or, as a whole,
    // Windows-1252: one of each, the Windows-1252 one found out only far
    // into the line.
    const QString fromWindows1252 = QString::fromLatin1(words.toUtf8())
                                        .replace(QChar(0x80), QChar(0x20AC))
                                        .replace(QChar(0x98), QChar(0x2DC))
                                        .replace(QChar(0x9F), QChar(0x178))
        + QStringLiteral(" €");
    // rasa's line is the long text's UTF-8 bytes read as Windows-1252, so é becomes "Ã©" and 😀
    // becomes "ðŸ˜€". The file ends the line with a lone byte 80, which is not valid UTF-8 and is
    // expected as " €". The last line, "ačiū!", is in UTF-8.
    const Chat irc { QStringLiteral("#kavine"), QStringLiteral("rasa"), QStringLiteral("rasa"),
        { "tomas | 2004-12-24T09:05:00 | " + words, "rasa | 2004-12-24T09:06:00 | " + fromWindows1252,
            "tomas | 2004-12-24T09:07:00 | ačiū!" } };
    // A local lambda that hides the namespace's telegramMessage. It builds the JSON text itself
    // with arg and adds no escapes of its own, which is why the long text is passed as
    // escapedJson. The "Z" makes date_unixtime count the given wall clock in UTC.
    const auto telegramMessage = [](int id, const QString &at, const QString &from, const QString &text) {
        const QDateTime time = QDateTime::fromString(at + QLatin1Char('Z'), Qt::ISODate);
        return QStringLiteral(
            "{\"id\": %1, \"type\": \"message\", \"date\": \"%2\", \"date_unixtime\": \"%3\", "
            "\"from\": \"%4\", \"from_id\": \"user%5\", \"text\": \"%6\"}")
            .arg(id)
            .arg(at)
            .arg(time.toSecsSinceEpoch())
            .arg(from)
            .arg(from.startsWith(QLatin1String("Aino")) ? 4001 : 4002)
            .arg(text);
    };
    // WhatsApp's Finnish header is "24.12.2019 klo 9.05 - ". The IRC log is an irssi-style log
    // with minute times, which are expected at :00 seconds.
    return {
        { QStringLiteral("WhatsApp text, a message of one long line"), { whatsApp },
            ChatExports::fileWriter(QStringLiteral("WhatsApp Chat with Aino Virtanen.txt"),
                QStringLiteral(
                    "24.12.2019 klo 9.05 - Aino Virtanen: Hei!\n24.12.2019 klo 9.06 - Mikko Laine: ")
                    + words + QStringLiteral("\n24.12.2019 klo 9.07 - Aino Virtanen: Pitkä viesti!\n")) },
        { QStringLiteral("KakaoTalk CSV, a message of one long line"), { kakaoTalk },
            ChatExports::fileWriter(QStringLiteral("KakaoTalk_Chat_이지은.csv"),
                QStringLiteral("Date,User,Message\n2024-03-05 21:14:00,\"이지은\",\"안녕\"\n"
                               "2024-03-05 21:15:00,\"박민수\",\"")
                    + quotedCsv + QStringLiteral("\"\n2024-03-05 21:16:00,\"이지은\",\"길다!\"\n")) },
        { QStringLiteral("Telegram JSON, a message of one long text"), { telegram },
            ChatExports::fileWriter(QStringLiteral("ChatExport_2019-12-30/result.json"),
                QStringLiteral("{\"name\": \"Aino Virtanen\", \"type\": \"personal_chat\", \"id\": 4001, "
                               "\"messages\": [")
                    + telegramMessage(1, "2019-12-24T09:05:00", "Aino Virtanen", "Hei!")
                    + QStringLiteral(", ")
                    + telegramMessage(2, "2019-12-24T09:06:00", "Mikko Laine", escapedJson)
                    + QStringLiteral(", ")
                    + telegramMessage(3, "2019-12-24T09:07:00", "Aino Virtanen", "Pitkä viesti!")
                    + QStringLiteral("]}\n")) },
        { QStringLiteral("IRC, messages of one long line in UTF-8 and in Windows-1252"), { irc },
            ChatExports::fileWriter(QStringLiteral("#kavine.log"),
                "--- Log opened Fri Dec 24 09:00:00 2004\n09:05 < tomas> " + words.toUtf8()
                    + "\n09:06 < rasa> " + words.toUtf8() + " \x80\n09:07 < tomas> a\xC4\x8Di\xC5\xAB!\n") },
    };
}

} // namespace ExportShapes
