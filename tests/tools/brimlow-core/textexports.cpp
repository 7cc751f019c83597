// The text, HTML, XML, CSV and mail exports among the samples.
#include "chatexports.h"

#include <QDateTime>

namespace ChatExports {

namespace {

// Wraps the given message HTML in one fixed page shell, with the header name "Sam", between the
// opening and closing of the history div. The messages go in verbatim, so the caller must pass
// complete, balanced divs. Both page files below share this shell and differ only in what is
// passed.
QByteArray telegramPage(const QByteArray &messages)
{
    return "<!DOCTYPE html>\n<html>\n <head>\n  <meta charset=\"utf-8\"/>\n  <title>Exported Data</title>\n"
           "  <link href=\"css/style.css\" rel=\"stylesheet\"/>\n </head>\n <body>\n  <div "
           "class=\"page_wrap\">\n"
           "   <div class=\"page_header\">\n    <div class=\"content\">\n     <div class=\"text "
           "bold\">\nSam\n"
           "     </div>\n    </div>\n   </div>\n   <div class=\"page_body chat_page\">\n    <div "
           "class=\"history\">\n"
        + messages + "    </div>\n   </div>\n  </div>\n </body>\n</html>\n";
}

// Builds one message div with id "message<id>". A joined message gets the extra " joined" class
// and has neither the userpic block nor the from_name block, so its sender can't be read from it.
// The visible time is fixed at "21:14" whatever the title, so only the title attribute carries
// each message's real date, time and offset.
QByteArray telegramMessage(
    int id, const QByteArray &title, const QByteArray &from, const QByteArray &body, bool joined = false)
{
    QByteArray html = "<div class=\"message default clearfix" + QByteArray(joined ? " joined" : "")
        + "\" id=\"message" + QByteArray::number(id) + "\">\n";
    if (!joined)
        html += " <div class=\"pull_left userpic_wrap\"><div class=\"userpic userpic1\" style=\"width: 42px; "
                "height: 42px\"><div class=\"initials\" style=\"line-height: 42px\">S</div></div></div>\n";
    html += " <div class=\"body\">\n  <div class=\"pull_right date details\" title=\"" + title
        + "\">21:14</div>\n";
    if (!joined)
        html += "  <div class=\"from_name\">\n" + from + "\n  </div>\n";
    return html + body + " </div>\n</div>\n";
}

// Encodes the bytes, then cuts the text into lines of at most 76 characters, each ending in CRLF,
// the last one included. For example, 100 bytes become 136 characters, giving a line of 76 and a
// line of 60. Empty input gives an empty result, with no CRLF.
QByteArray base64Lines(const QByteArray &bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray lines;
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        lines += encoded.mid(at, 76) + "\r\n";
    return lines;
}

// A single-part mail whose subject is an encoded word and whose body is quoted-printable, so a
// reader must decode both to match the other samples. It is one shared constant, so the mbox and
// the .eml folder carry the same bytes.
const QByteArray firstMail = "Date: Tue, 5 Mar 2024 21:14:00 +0000\r\n"
                             "From: Sam <sam@example.com>\r\n"
                             "To: Robin <robin@example.com>\r\n"
                             "Subject: =?UTF-8?Q?caf=C3=A9?=\r\n"
                             "Message-ID: <1@example.com>\r\n"
                             "MIME-Version: 1.0\r\n"
                             "Content-Type: text/plain; charset=\"UTF-8\"\r\n"
                             "Content-Transfer-Encoding: quoted-printable\r\n"
                             "\r\n"
                             "hey caf=C3=A9\r\n";

// Differs from firstMail in its encodings: the subject is base64-encoded, the charset is unquoted,
// there is no MIME-Version header, and the body is base64 split by base64Lines. The body holds the
// reply, a blank line, an attribution line and the quoted earlier text with "> " prefixes.
QByteArray secondMail()
{
    return "Date: Tue, 5 Mar 2024 21:15:00 +0000\r\n"
           "From: Robin <robin@example.com>\r\n"
           "To: Sam <sam@example.com>\r\n"
           "Subject: Re: =?UTF-8?B?Y2Fmw6k=?=\r\n"
           "Message-ID: <2@example.com>\r\n"
           "Content-Type: text/plain; charset=UTF-8\r\n"
           "Content-Transfer-Encoding: base64\r\n"
           "\r\n"
        + base64Lines(
            QStringLiteral("on my way 👋\r\n\r\nOn Tue, Mar 5, 2024 at 9:14 PM Sam <sam@example.com> "
                           "wrote:\r\n> hey café\r\n")
                .toUtf8());
}

// A multipart/mixed mail with boundary "b1". The text part ends with a "-- " line followed by a
// signature. The image part is photoBytes() in base64, sent as an attachment, and "--b1--" closes
// the message. The 09:00 +0100 date is 08:00 UTC, the time on this mail's separator line in
// mbox().
QByteArray thirdMail()
{
    return "Date: Wed, 06 Mar 2024 09:00:00 +0100\r\n"
           "From: \"Sam\" <sam@example.com>\r\n"
           "To: robin@example.com\r\n"
           "Subject: the summit\r\n"
           "Message-ID: <3@example.com>\r\n"
           "Content-Type: multipart/mixed; boundary=\"b1\"\r\n"
           "\r\n"
           "--b1\r\n"
           "Content-Type: text/plain; charset=UTF-8\r\n"
           "\r\n"
           "the summit!\r\n"
           "\r\n"
           "-- \r\n"
           "Sam, sent from the hill\r\n"
           "--b1\r\n"
           "Content-Type: image/jpeg; name=\"IMG_0001.jpg\"\r\n"
           "Content-Disposition: attachment; filename=\"IMG_0001.jpg\"\r\n"
           "Content-Transfer-Encoding: base64\r\n"
           "\r\n"
        + base64Lines(photoBytes()) + "--b1--\r\n";
}

} // namespace

// Writes a dated export folder holding the photo and two page files, and returns that folder
// rather than a file. The photo sits under photos/ with the same relative name the second page
// links to, so following the link from messages2.html reaches the written file.
QString telegramHtml(const QString &folder)
{
    const QString root = folder + QStringLiteral("/ChatExport_2024-03-07");
    writeFile(root + QStringLiteral("/photos/photo_1@06-03-2024_08-00-00.jpg"), photoBytes());
    // The first page opens with a service div, id "message-1", that carries only the day. Message
    // 2's body is built with an HTML entity, and replace() then swaps it for the literal "é" on
    // the finished bytes, so the page holds raw UTF-8 there.
    writeFile(root + QStringLiteral("/messages.html"),
        telegramPage("<div class=\"message service\" id=\"message-1\"><div class=\"body details\">5 March "
                     "2024</div></div>\n"
            + telegramMessage(
                2, "05.03.2024 21:14:00 UTC+00:00", "Sam", "  <div class=\"text\">hey caf&eacute;</div>\n")
                  .replace("&eacute;", "é")
            + telegramMessage(
                3, "05.03.2024 21:15:00 UTC+00:00", "Robin", "  <div class=\"text\">on my way 👋</div>\n")));
    // The second page holds only message 4. Its title gives 09:00 at UTC+01:00, and its body has
    // the photo link, a thumbnail img and then the caption text.
    writeFile(root + QStringLiteral("/messages2.html"),
        telegramPage(telegramMessage(4, "06.03.2024 09:00:00 UTC+01:00", "Sam",
            "  <div class=\"media_wrap clearfix\">\n   <a class=\"photo_wrap clearfix pull_left\" "
            "href=\"photos/photo_1@06-03-2024_08-00-00.jpg\">\n    <img class=\"photo\" "
            "src=\"photos/photo_1@06-03-2024_08-00-00.jpg_thumb.jpg\" style=\"width: 260px; height: "
            "195px\"/>\n"
            "   </a>\n  </div>\n  <div class=\"text\">the summit!</div>\n")));
    return root;
}

// Builds a backup XML from the given texts. The count attribute is the list size, and backup_set
// and backup_date are fixed. Each timestamp gets "Z" appended before ISO parsing, so it is read as
// UTC and written as milliseconds since the epoch. Address, body and name are pasted in without
// escaping, so the caller must pass bytes that are already valid inside a double-quoted XML
// attribute.
QByteArray smsBackupOf(const QList<Sms> &texts)
{
    QByteArray xml = "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\n<smses count=\""
        + QByteArray::number(texts.size())
        + "\" backup_set=\"41d0\" backup_date=\"1709553600000\" type=\"full\">\n";
    for (const Sms &sms : texts) {
        const QDateTime at
            = QDateTime::fromString(QString::fromLatin1(sms.at) + QLatin1Char('Z'), Qt::ISODate);
        xml += "  <sms protocol=\"0\" address=\"" + QByteArray(sms.address) + "\" date=\""
            + QByteArray::number(at.toMSecsSinceEpoch()) + "\" type=\"" + QByteArray::number(sms.type)
            + "\" subject=\"null\" body=\"" + sms.body
            + "\" toa=\"null\" sc_toa=\"null\" service_center=\"null\" read=\"1\" status=\"-1\" locked=\"0\" "
              "date_sent=\"0\" sub_id=\"1\" readable_date=\"\" contact_name=\""
            + sms.name + "\" />\n";
    }
    return xml + "</smses>\n";
}

// Writes a fixed backup and returns the file's path. count="4" counts the three sms elements and
// the one mms. The same contact appears as "+1 555-0100" and as "+15550100", and the later sms
// rows carry fewer attributes. The mms has a smil part whose text is entity-escaped inside single
// quotes, an image part carried as base64 in the data attribute, a text part, and two addr
// entries.
QString smsBackup(const QString &folder)
{
    // The backup apps write emoji as references to UTF-16 halves.
    writeFile(folder + QStringLiteral("/sms-20240307100000.xml"),
        "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\n"
        "<!--File Created By SMS Backup & Restore v10.20.002 on 07/03/2024 10:00:00-->\n"
        "<smses count=\"4\" backup_set=\"5d1c\" backup_date=\"1709805600000\" type=\"full\">\n"
        "  <sms protocol=\"0\" address=\"+1 555-0100\" date=\"1709673240000\" type=\"1\" subject=\"null\" "
        "body=\"hey café\" toa=\"null\" sc_toa=\"null\" service_center=\"null\" read=\"1\" status=\"-1\" "
        "locked=\"0\" date_sent=\"1709673239000\" sub_id=\"1\" readable_date=\"Mar 5, 2024 9:14:00 PM\" "
        "contact_name=\"Sam\" />\n"
        "  <sms protocol=\"0\" address=\"+15550100\" date=\"1709673300000\" type=\"2\" subject=\"null\" "
        "body=\"on my way &#55357;&#56395;\" toa=\"null\" read=\"1\" status=\"-1\" locked=\"0\" "
        "contact_name=\"Sam\" />\n"
        "  <sms protocol=\"0\" address=\"+15550100\" date=\"1709700000000\" type=\"3\" body=\"a draft\" "
        "contact_name=\"Sam\" />\n"
        "  <mms date=\"1709712000000\" ct_t=\"application/vnd.wap.multipart.related\" msg_box=\"1\" "
        "address=\"+15550100\" contact_name=\"Sam\" m_type=\"132\" read=\"1\">\n"
        "    <parts>\n"
        "      <part seq=\"-1\" ct=\"application/smil\" name=\"null\" chset=\"null\" cl=\"smil.xml\" "
        "text='&lt;smil&gt;&lt;body&gt;&lt;/body&gt;&lt;/smil&gt;' />\n"
        "      <part seq=\"0\" ct=\"image/jpeg\" name=\"IMG_0001.jpg\" chset=\"null\" cl=\"IMG_0001.jpg\" "
        "text=\"null\" data=\""
            + photoBytes().toBase64()
            + "\" />\n"
              "      <part seq=\"0\" ct=\"text/plain\" name=\"null\" chset=\"106\" cl=\"text_0.txt\" "
              "text=\"the summit!\" />\n"
              "    </parts>\n"
              "    <addrs>\n"
              "      <addr address=\"+15550100\" type=\"137\" charset=\"106\" />\n"
              "      <addr address=\"+15550199\" type=\"151\" charset=\"106\" />\n"
              "    </addrs>\n"
              "  </mms>\n"
              "</smses>\n");
    return folder + QStringLiteral("/sms-20240307100000.xml");
}

// Writes one folder per chat under signal-chats, with a media subfolder, and returns signal-chats
// itself. Most lines end in two spaces. The reply puts its quote on its own paragraph after the
// header line, a reaction follows on a "(- … -)" line, and the photo is a markdown image whose
// ./media path names the file written above.
QString signalMarkdown(const QString &folder)
{
    const QString chat = folder + QStringLiteral("/signal-chats/Sam");
    writeFile(chat + QStringLiteral("/media/2024-03-06T08-00-00.000_00_IMG_0001.jpg"), photoBytes());
    writeFile(chat + QStringLiteral("/chat.md"),
        QStringLiteral(
            "[2024-03-05 21:14:00] Sam: hey café  \n"
            "[2024-03-05 21:15:00] Me: \n\n> hey café\n\non my way 👋  \n"
            "(- Sam: ❤️ -)\n"
            "[2024-03-06 08:00:00] Sam: the summit!  "
            "![2024-03-06T08-00-00.000_00_IMG_0001.jpg](./media/2024-03-06T08-00-00.000_00_IMG_0001.jpg)  \n")
            .toUtf8());
    return folder + QStringLiteral("/signal-chats");
}

// Writes one text file per conversation and returns its path. Messages are blocks of headers, a
// blank line, then the text. The outgoing block has no Received header, and its 22:15 +0100 is
// 21:15 UTC. Its quote is a "> "-prefixed block with its own From and Sent lines. The last block
// names its attachment on an Attachment header.
QString sigtopText(const QString &folder)
{
    writeFile(folder + QStringLiteral("/Sam (+15550100).txt"),
        QStringLiteral("Conversation: Sam (+15550100)\n\n"
                       "From: Sam (+15550100)\nType: incoming\nSent: Tue, 5 Mar 2024 21:14:00 +0000\n"
                       "Received: Tue, 5 Mar 2024 21:14:01 +0000\n\nhey café\n\n"
                       "From: You\nType: outgoing\nSent: Tue, 5 Mar 2024 22:15:00 +0100\n\n"
                       "> From: Sam (+15550100)\n> Sent: Tue, 5 Mar 2024 21:14:00 +0000\n>\n> hey café\n\n"
                       "on my way 👋\n\n"
                       "From: Sam (+15550100)\nType: incoming\nSent: Wed, 6 Mar 2024 08:00:00 +0000\n"
                       "Received: Wed, 6 Mar 2024 08:00:02 +0000\n"
                       "Attachment: IMG_0001.jpg (image/jpeg, 4 bytes)\n\nthe summit!\n\n")
            .toUtf8());
    return folder + QStringLiteral("/Sam (+15550100).txt");
}

// Every field is double-quoted. Dates carry seven fractional digits and an offset, the attachment
// is given only as a URL, and the reaction column holds the emoji followed by its count in
// parentheses. Returns the file's path.
QString discordCsv(const QString &folder)
{
    writeFile(folder + QStringLiteral("/Direct Messages - Private - sam [99].csv"),
        QStringLiteral("AuthorID,Author,Date,Content,Attachments,Reactions\n"
                       "\"11\",\"sam\",\"2024-03-05T21:14:00.0000000+00:00\",\"hey café\",\"\",\"\"\n"
                       "\"12\",\"robin\",\"2024-03-05T21:15:00.0000000+00:00\",\"on my way 👋\",\"\",\"\"\n"
                       "\"11\",\"sam\",\"2024-03-06T08:00:00.0000000+00:00\",\"the summit!\","
                       "\"https://cdn.discordapp.com/attachments/99/1/IMG_0001.jpg\",\"❤️ (1)\"\n")
            .toUtf8());
    return folder + QStringLiteral("/Direct Messages - Private - sam [99].csv");
}

// The file begins with a byte order mark and uses CRLF. Each day starts with a date line, and
// messages are time, sender and text separated by tabs. The unsend notice has an empty sender
// column, shown by the two tabs, and the photo appears only as the "[Photo]" placeholder.
QString line(const QString &folder)
{
    writeFile(folder + QStringLiteral("/[LINE] Chat with Sam.txt"),
        QStringLiteral("\uFEFF[LINE] Chat history with Sam\r\nSaved on: 2024/03/07 10:00\r\n\r\n"
                       "2024/03/05(Tue)\r\n21:14\tSam\they café\r\n21:15\tRobin\ton my way 👋\r\n"
                       "21:20\t\tSam unsent a message.\r\n\r\n"
                       "2024/03/06(Wed)\r\n08:00\tSam\t[Photo]\r\n")
            .toUtf8());
    return folder + QStringLiteral("/[LINE] Chat with Sam.txt");
}

// Uses CRLF, with day separators between dashed rules. Each line is "[name] [time] text", where
// the time is 12-hour with a Korean morning or afternoon marker, so "오후 9:14" is 21:14. The photo
// appears only as a word.
QString kakaoTalkPc(const QString &folder)
{
    writeFile(folder + QStringLiteral("/KakaoTalkChats.txt"),
        QStringLiteral("Sam 님과 카카오톡 대화\r\n저장한 날짜 : 2024-03-07 10:00:00\r\n\r\n"
                       "--------------- 2024년 3월 5일 화요일 ---------------\r\n"
                       "[Sam] [오후 9:14] hey café\r\n[Robin] [오후 9:15] on my way 👋\r\n"
                       "--------------- 2024년 3월 6일 수요일 ---------------\r\n[Sam] [오전 8:00] 사진\r\n")
            .toUtf8());
    return folder + QStringLiteral("/KakaoTalkChats.txt");
}

// Uses LF, a file name that contains a colon, and day header lines without rules. Each message
// line repeats the full date and a 12-hour time, then "name : text".
QString kakaoTalkPhone(const QString &folder)
{
    writeFile(folder + QStringLiteral("/Talk_2024.3.7 10:00-1.txt"),
        QStringLiteral("Sam 님과 카카오톡 대화\n저장한 날짜 : 2024. 3. 7. 오전 10:00\n\n\n"
                       "2024년 3월 5일 화요일\n2024. 3. 5. 오후 9:14, Sam : hey café\n"
                       "2024. 3. 5. 오후 9:15, Robin : on my way 👋\n"
                       "2024년 3월 6일 수요일\n2024. 3. 6. 오전 8:00, Sam : 사진\n")
            .toUtf8());
    return folder + QStringLiteral("/Talk_2024.3.7 10:00-1.txt");
}

// Dates are unquoted and 24-hour, while user and message are quoted. Returns the file's path.
QString kakaoTalkCsv(const QString &folder)
{
    writeFile(folder + QStringLiteral("/KakaoTalk_Chat_Sam.csv"),
        QStringLiteral(
            "Date,User,Message\n2024-03-05 21:14:00,\"Sam\",\"hey café\"\n"
            "2024-03-05 21:15:00,\"Robin\",\"on my way 👋\"\n2024-03-06 08:00:00,\"Sam\",\"사진\"\n")
            .toUtf8());
    return folder + QStringLiteral("/KakaoTalk_Chat_Sam.csv");
}

// Builds a single mbox of four messages. Each message is preceded by a "From " separator with
// Gmail headers, and a blank line comes before each following separator. The newsletter's ">From"
// line is the escaped form of a body line that starts with "From", so it must not be taken for a
// separator. Returns the Takeout folder, two levels above the file.
QString mbox(const QString &folder)
{
    const QByteArray newsletter = "Date: Mon, 4 Mar 2024 07:00:00 +0000\r\n"
                                  "From: Shop <news@shop.example>\r\n"
                                  "To: robin@example.com\r\n"
                                  "Subject: Sale\r\n"
                                  "Content-Type: text/plain; charset=UTF-8\r\n\r\n"
                                  "Everything half price\r\n"
                                  ">From today until Sunday\r\n";
    // The separator times are UTC. The last one reads 08:00 +0000, the same instant as thirdMail's
    // 09:00 +0100 Date header.
    writeFile(folder + QStringLiteral("/Takeout/Mail/All mail Including Spam and Trash.mbox"),
        "From 1792828323949291@xxx Mon Mar 04 07:00:00 +0000 2024\r\nX-GM-THRID: 1792828323949291\r\n"
        "X-Gmail-Labels: Inbox,Category Promotions\r\n"
            + newsletter
            + "\r\nFrom 1792828323949292@xxx Tue Mar 05 21:14:00 +0000 2024\r\nX-Gmail-Labels: "
              "Inbox,Opened\r\n"
            + firstMail
            + "\r\nFrom 1792828323949293@xxx Tue Mar 05 21:15:00 +0000 2024\r\nX-Gmail-Labels: Sent\r\n"
            + secondMail()
            + "\r\nFrom 1792828323949294@xxx Wed Mar 06 08:00:00 +0000 2024\r\nX-Gmail-Labels: Inbox\r\n"
            + thirdMail());
    return folder + QStringLiteral("/Takeout");
}

// The same three mails as the mbox, one per .eml file, without separator lines or Gmail headers.
// The file names contain spaces and an accented letter. Returns the mails folder.
QString emlFolder(const QString &folder)
{
    writeFile(folder + QStringLiteral("/mails/1 café.eml"), firstMail);
    writeFile(folder + QStringLiteral("/mails/2 Re café.eml"), secondMail());
    writeFile(folder + QStringLiteral("/mails/3 the summit.eml"), thirdMail());
    return folder + QStringLiteral("/mails");
}

// Times carry only hours and minutes. The date comes from the "Log opened" and "Day changed"
// lines. Nicks carry a mode character, "@" for sam and a space in "< robin>". Returns irclogs, two
// levels above the file.
QString irssi(const QString &folder)
{
    writeFile(folder + QStringLiteral("/irclogs/libera/#hiking.log"),
        QStringLiteral("--- Log opened Tue Mar 05 21:00:00 2024\n"
                       "21:05 -!- sam [~sam@example.com] has joined #hiking\n"
                       "21:14 <@sam> hey café\n21:15 < robin> on my way 👋\n"
                       "--- Day changed Wed Mar 06 2024\n08:00 <@sam> the summit!\n"
                       "--- Log closed Wed Mar 06 09:00:00 2024\n")
            .toUtf8());
    return folder + QStringLiteral("/irclogs");
}

// Each line is date-time, prefix and text, separated by tabs. Joins use the "-->" prefix, and
// sam's nick keeps its "@" mode. Server and channel appear in the file name, joined by dots.
QString weechat(const QString &folder)
{
    writeFile(folder + QStringLiteral("/logs/irc.libera.#hiking.weechatlog"),
        QStringLiteral("2024-03-05 21:05:00\t-->\tsam (~sam@example.com) has joined #hiking\n"
                       "2024-03-05 21:14:00\t@sam\they café\n2024-03-05 21:15:00\trobin\ton my way 👋\n"
                       "2024-03-06 08:00:00\t@sam\tthe summit!\n")
            .toUtf8());
    return folder + QStringLiteral("/logs/irc.libera.#hiking.weechatlog");
}

// Each line is an ISO time, two spaces, then either "<nick> text" or a "***" event. The events
// cover a join, a nick change, a quit and a part. Returns the logs folder.
QString isoIrc(const QString &folder)
{
    writeFile(folder + QStringLiteral("/logs/#hiking.log"),
        QStringLiteral("2024-03-05T21:05:00  *** sam has joined #hiking\n"
                       "2024-03-05T21:14:00  <sam> hey café\n2024-03-05T21:15:00  <robin> on my way 👋\n"
                       "2024-03-05T21:16:00  *** robin is now known as robin_away\n"
                       "2024-03-05T23:59:00  *** robin_away has quit (Ping timeout)\n"
                       "2024-03-06T08:00:00  <sam> the summit!\n"
                       "2024-03-06T08:01:00  *** sam has left #hiking\n")
            .toUtf8());
    return folder + QStringLiteral("/logs");
}

// Writes one file per day, named by its date. Lines carry only a bracketed time, so the date has
// to come from the file name. Returns znc, three levels above the files.
QString bracketedIrc(const QString &folder)
{
    const QString channel = folder + QStringLiteral("/znc/libera/#hiking");
    writeFile(channel + QStringLiteral("/2024-03-05.log"),
        QStringLiteral("[21:14:00] <sam> hey café\n[21:15:00] <robin> on my way 👋\n").toUtf8());
    writeFile(channel + QStringLiteral("/2024-03-06.log"),
        QStringLiteral("[08:00:00] <sam> the summit!\n").toUtf8());
    return folder + QStringLiteral("/znc");
}

} // namespace ChatExports
