// Exports no chat in the corpus is written like: LINE for Windows with a
// name that a text's first word could lengthen, SMS from abroad, Telegram's
// contacts and places, KakaoTalk's other phone exports and its computers'
// invitations, an IRC log of an opening line no reader knows, mail dated
// by its servers alone, and Colloquy's transcripts.
#include "chatexports.h"
#include "exportshapes.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ExportShapes {

namespace {

using ChatExports::fileWriter;
using ChatExports::writeFile;

QJsonObject telegramMessage(int id, const QString &at, bool fromAino, const QString &text);
QJsonObject with(QJsonObject message, const QJsonObject &fields);

} // namespace

Shape lineWindowsOfAShortName()
{
    // Each expected line is "sender | ISO time | text", with the day taken from the "2024.03.05
    // Tuesday" line and the HH:MM of each row. The seconds are always zero. Two of Kenji's texts
    // start with "I", so the sender must stay "Kenji", not "Kenji I". The header names only Haruka
    // Ito, yet the expected title joins both names, with Kenji as the user.
    return { QStringLiteral("LINE for Windows, one name of one word whose texts begin alike"),
        { { QStringLiteral("Haruka Ito & Kenji"), QStringLiteral("Kenji"), QStringLiteral("Kenji"),
            { "Haruka Ito | 2024-03-05T21:14:00 | Are you coming on Saturday?",
                "Kenji | 2024-03-05T21:15:00 | I think so",
                "Kenji | 2024-03-05T21:16:00 | I can be there by noon",
                "Haruka Ito | 2024-03-05T21:17:00 | Great!",
                "Kenji | 2024-03-05T21:18:00 | See you then" } } },
        fileWriter(QStringLiteral("[LINE] Chat with Haruka Ito.txt"),
            QStringLiteral("[LINE] Chat history with Haruka Ito\r\nSaved on: 2024/03/07 10:00\r\n\r\n"
                           "2024.03.05 Tuesday\r\n"
                           "21:14 Haruka Ito Are you coming on Saturday?\r\n"
                           "21:15 Kenji I think so\r\n"
                           "21:16 Kenji I can be there by noon\r\n"
                           "21:17 Haruka Ito Great!\r\n"
                           "21:18 Kenji See you then\r\n")) };
}

// Rows are "HH:MM Name Text" with no separator. Kenji Mori and Kenji Sato share their first word,
// so reading a one-word sender would merge them into a single "Kenji".
Shape lineWindowsGroupOfOneFirstName()
{
    // Two rows share 21:15 (Kenji Sato, then Aiko Tanaka), and the expected lines keep them in
    // file order.
    return { QStringLiteral("LINE for Windows, a group where two share a first name"),
        { { QStringLiteral("Hiking Crew"), QStringLiteral("Aiko Tanaka"), QStringLiteral("Aiko Tanaka"),
            { "Kenji Mori | 2024-03-05T21:14:00 | Who's in for Sunday?",
                "Kenji Sato | 2024-03-05T21:15:00 | Me!",
                "Aiko Tanaka | 2024-03-05T21:15:00 | Count me in too",
                "Kenji Mori | 2024-03-05T21:16:00 | Great, 8 at the station",
                "Kenji Sato | 2024-03-05T21:17:00 | I'll bring snacks",
                "Aiko Tanaka | 2024-03-05T21:18:00 | See you there" } } },
        fileWriter(QStringLiteral("[LINE] Chat in Hiking Crew.txt"),
            QStringLiteral("[LINE] Chat history in Hiking Crew\r\nSaved on: 2024/03/07 10:00\r\n\r\n"
                           "2024.03.05 Tuesday\r\n"
                           "21:14 Kenji Mori Who's in for Sunday?\r\n"
                           "21:15 Kenji Sato Me!\r\n"
                           "21:15 Aiko Tanaka Count me in too\r\n"
                           "21:16 Kenji Mori Great, 8 at the station\r\n"
                           "21:17 Kenji Sato I'll bring snacks\r\n"
                           "21:18 Aiko Tanaka See you there\r\n")) };
}

// A British phone's backup: two contacts at home, and a friend in the
// United States saved with the country code and written without it.
Shape smsBackupOfAFriendAbroad()
{
    // Each record is number, contact name, time, then 1 or 2. The expected lines put type 1 under
    // the contact and type 2 under "Me". Jake's three spellings must land in one chat: dropping
    // the leading 1 from 16175550123 leaves 6175550123. Olivia's two forms, +447911123456 and
    // 07911 123456, likewise make one chat.
    const QList<ChatExports::Sms> messages
        = { { "+447911123456", "Olivia Smith", "2024-03-04T08:00:00", 1, "Morning!" },
              { "07911 123456", "Olivia Smith", "2024-03-04T08:05:00", 2, "Morning 👋" },
              { "+447400123456", "Harry Jones", "2024-03-04T09:00:00", 1, "Pub later?" },
              { "+16175550123", "Jake Miller", "2024-03-04T14:00:00", 1, "Landed in Boston" },
              { "6175550123", "Jake Miller", "2024-03-04T14:05:00", 2, "Welcome back!" },
              { "16175550123", "Jake Miller", "2024-03-04T14:30:00", 1, "Call you tomorrow" } };
    // Three chats are expected, one per person, Harry's apart from the others. The third field is
    // empty in all three. The backup's file name carries a time, but the expected times come from
    // the records.
    return { QStringLiteral(
                 "SMS Backup & Restore, a friend abroad written with and without the country code"),
        { { QStringLiteral("Olivia Smith"), QStringLiteral("Me"), {},
              { "Olivia Smith | 2024-03-04T08:00:00 | Morning!", "Me | 2024-03-04T08:05:00 | Morning 👋" } },
            { QStringLiteral("Harry Jones"), QStringLiteral("Me"), {},
                { "Harry Jones | 2024-03-04T09:00:00 | Pub later?" } },
            { QStringLiteral("Jake Miller"), QStringLiteral("Me"), {},
                { "Jake Miller | 2024-03-04T14:00:00 | Landed in Boston",
                    "Me | 2024-03-04T14:05:00 | Welcome back!",
                    "Jake Miller | 2024-03-04T14:30:00 | Call you tomorrow" } } },
        fileWriter(QStringLiteral("sms-20240304170000.xml"), ChatExports::smsBackupOf(messages)) };
}

namespace {

// Appending 'Z' makes Qt read the local-looking stamp as UTC, so date_unixtime does not depend on
// the test machine's time zone. For example, 2024-03-05T21:14:00 gives 1709673240. The "date"
// field keeps the stamp without the Z.
QJsonObject telegramMessage(int id, const QString &at, bool fromAino, const QString &text)
{
    const QDateTime time = QDateTime::fromString(at + QLatin1Char('Z'), Qt::ISODate);
    // The bool picks both the display name and the matching from_id. text_entities is always an
    // empty array, so only "text" carries content.
    return { { "id", id }, { "type", "message" }, { "date", at },
        { "date_unixtime", QString::number(time.toSecsSinceEpoch()) },
        { "from", fromAino ? "Aino Virtanen" : "Eero Mäkinen" },
        { "from_id", fromAino ? "user4001" : "user4002" }, { "text", text },
        { "text_entities", QJsonArray() } };
}

// The message is taken by value, so the caller's object is untouched and the merged copy is
// returned. A key already present, such as "text", is overwritten by the one in fields.
QJsonObject with(QJsonObject message, const QJsonObject &fields)
{
    for (auto it = fields.begin(); it != fields.end(); ++it)
        message.insert(it.key(), it.value());
    return message;
}

} // namespace

// Telegram Desktop's export of a personal chat: a contact sent with its
// vCard and one without, a place, and a place shared live.
Shape telegramContactsAndPlaces()
{
    // The vCard file written below repeats this contact, and message 2 points at it by a path
    // relative to the export folder.
    const QJsonObject mikko { { "first_name", "Mikko" }, { "last_name", "Laine" },
        { "phone_number", "+358 50 7654321" } };
    // The same point is sent twice: once as a plain place and once with
    // live_location_period_seconds, and both are expected as " [location]".
    const QJsonObject helsinki { { "latitude", 60.169857 }, { "longitude", 24.938379 } };
    // Messages 2 to 5 have empty text. Their expected lines end in " [contact]" or " [location]"
    // after the bar, so the tag stands in place of the text. Liisa's contact has no vCard and an
    // empty last name, yet it is expected the same as Mikko's.
    const QJsonArray messages = { telegramMessage(1, "2024-03-05T21:14:00", true, "Mikon numero:"),
        with(telegramMessage(2, "2024-03-05T21:14:30", true, ""),
            { { "contact_information", mikko }, { "contact_vcard", "contacts/contact_1.vcf" } }),
        with(telegramMessage(3, "2024-03-05T21:20:00", false, ""),
            { { "contact_information",
                QJsonObject { { "first_name", "Liisa" }, { "last_name", "" },
                    { "phone_number", "+358401112233" } } } }),
        with(telegramMessage(4, "2024-03-05T21:25:00", false, ""), { { "location_information", helsinki } }),
        with(telegramMessage(5, "2024-03-05T21:30:00", true, ""),
            { { "location_information", helsinki }, { "live_location_period_seconds", 900 } }),
        telegramMessage(6, "2024-03-05T21:31:00", true, "Nähdään!") };
    // The chat is named after Aino, and the expected user is Eero Mäkinen, the other sender.
    const QJsonObject chat { { "name", "Aino Virtanen" }, { "type", "personal_chat" }, { "id", 4001 },
        { "messages", messages } };
    return { QStringLiteral("Telegram JSON, contacts and places"),
        { { QStringLiteral("Aino Virtanen"), QStringLiteral("Eero Mäkinen"), {},
            { "Aino Virtanen | 2024-03-05T21:14:00 | Mikon numero:",
                "Aino Virtanen | 2024-03-05T21:14:30 |  [contact]",
                "Eero Mäkinen | 2024-03-05T21:20:00 |  [contact]",
                "Eero Mäkinen | 2024-03-05T21:25:00 |  [location]",
                "Aino Virtanen | 2024-03-05T21:30:00 |  [location]",
                "Aino Virtanen | 2024-03-05T21:31:00 | Nähdään!" } } },
        [=](const QString &folder) {
            // The folder name mimics Telegram Desktop's export folder. The writer returns the path
            // of result.json inside it, not the folder itself.
            const QString export_ = folder + QStringLiteral("/ChatExport_2024-03-06");
            // QFile does not create missing directories, so the contacts subfolder is made before
            // the vCard is written into it.
            QDir().mkpath(export_ + QStringLiteral("/contacts"));
            writeFile(export_ + QStringLiteral("/contacts/contact_1.vcf"),
                "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Mikko Laine\r\nTEL;TYPE=CELL:+358 50 "
                "7654321\r\nEND:VCARD\r\n");
            // toJson writes indented JSON by default, the way the app's own export looks.
            writeFile(export_ + QStringLiteral("/result.json"), QJsonDocument(chat).toJson());
            return export_ + QStringLiteral("/result.json");
        } };
}

// KakaoTalk's English Android export, the time before the day; and the
// Korean phone export of a phone set to a 24-hour clock. Each names the
// user who exported it "You" or "회원님".
Shape kakaoTalkEnglishAndroid()
{
    // Rows read "time, date, sender : text", while a bare "8:34pm, July 9, 2015" line only opens a
    // day. The "10 minutes" row goes on past its CRLF, and that next line is expected joined with
    // "\n". 12:05am becomes 00:05 on July 10, and the text "Photo" is expected as " [photo]". The
    // Date Saved header yields no message.
    return { QStringLiteral("KakaoTalk, the English Android export"),
        { { QStringLiteral("Sam Lee"), QStringLiteral("You"), {},
            { "Sam Lee | 2015-07-09T20:34:00 | Are you home?", "You | 2015-07-09T20:35:00 | Almost",
                "You | 2015-07-09T20:36:00 | 10 minutes\nStuck in traffic",
                "Sam Lee | 2015-07-10T00:05:00 |  [photo]", "You | 2015-07-10T09:12:00 | Good morning" } } },
        fileWriter(QStringLiteral("KakaoTalkChats.txt"),
            QStringLiteral("KakaoTalk Chats with Sam Lee\r\nDate Saved : 1:01am, August 3, 2015\r\n\r\n\r\n"
                           "8:34pm, July 9, 2015\r\n"
                           "8:34pm, July 9, 2015, Sam Lee : Are you home?\r\n"
                           "8:35pm, July 9, 2015, You : Almost\r\n"
                           "8:36pm, July 9, 2015, You : 10 minutes\r\nStuck in traffic\r\n\r\n"
                           "12:05am, July 10, 2015\r\n"
                           "12:05am, July 10, 2015, Sam Lee : Photo\r\n"
                           "9:12am, July 10, 2015, You : Good morning\r\n")) };
}

Shape kakaoTalkTwentyFourHours()
{
    // Here lines end in LF, and times are 24-hour: "0:03" is 00:03 on June 11, after the "2023년 6월
    // 11일" day line. "사진" is expected as " [photo]". The two-line text ends at the blank line, and
    // its second line joins with "\n".
    return { QStringLiteral("KakaoTalk, the Korean phone export on a 24-hour clock"),
        { { QStringLiteral("이지은"), QStringLiteral("회원님"), {},
            { "이지은 | 2023-06-10T12:25:00 | 점심 먹었어?",
                "회원님 | 2023-06-10T12:26:00 | 아직, 같이 먹을래?",
                "이지은 | 2023-06-10T23:58:00 | 잘 자\n내일 봐",
                "회원님 | 2023-06-11T00:03:00 |  [photo]" } } },
        fileWriter(QStringLiteral("KakaoTalk_20240915_1208_11_123_이지은.txt"),
            QStringLiteral("이지은 님과 카카오톡 대화\n저장한 날짜 : 2024. 9. 15. 12:08\n\n\n\n"
                           "2023년 6월 10일 토요일\n"
                           "2023. 6. 10. 12:25, 이지은 : 점심 먹었어?\n"
                           "2023. 6. 10. 12:26, 회원님 : 아직, 같이 먹을래?\n"
                           "2023. 6. 10. 23:58, 이지은 : 잘 자\n내일 봐\n\n"
                           "2023년 6월 11일 일요일\n"
                           "2023. 6. 11. 0:03, 회원님 : 사진\n")) };
}

// The Mac and PC apps' CSV, an invitation written as a row of whoever
// invited, in Korean and in English.
QList<Shape> kakaoTalkCsvInvitations()
{
    // The 21:10 row is the invitation. It sits under the inviter's name but is absent from the
    // expected lines, so only the three messages from 21:14 on remain. The title lists the three
    // who posted, and 박민수 is the user.
    const Shape korean { QStringLiteral("KakaoTalk CSV, an invitation in Korean"),
        { { QStringLiteral("이지은, 김철수 & 박민수"), QStringLiteral("박민수"), QStringLiteral("박민수"),
            { "이지은 | 2024-03-05T21:14:00 | 다들 저녁 먹었어?",
                "김철수 | 2024-03-05T21:15:00 | 안녕하세요!",
                "박민수 | 2024-03-05T21:16:00 | 이지은님이 초대해줘서 왔어요." } } },
        fileWriter(QStringLiteral("KakaoTalk_Chat_가족_2024-03-07-10-00-00.csv"),
            QStringLiteral(
                "Date,User,Message\n"
                "2024-03-05 21:10:00,\"이지은\",\"이지은님이 김철수님과 박민수님을 초대했습니다.\"\n"
                "2024-03-05 21:14:00,\"이지은\",\"다들 저녁 먹었어?\"\n"
                "2024-03-05 21:15:00,\"김철수\",\"안녕하세요!\"\n"
                "2024-03-05 21:16:00,\"박민수\",\"이지은님이 초대해줘서 왔어요.\"\n")) };
    // The invitation also names Joon Choi, who never posts. The expected title holds only Sam Lee
    // and Kim Park, and the 21:10 row is again dropped.
    const Shape english { QStringLiteral("KakaoTalk CSV, an invitation in English"),
        { { QStringLiteral("Sam Lee & Kim Park"), QStringLiteral("Kim Park"), QStringLiteral("Kim Park"),
            { "Sam Lee | 2024-03-05T21:14:00 | Welcome!",
                "Kim Park | 2024-03-05T21:15:00 | Sam Lee invited me, hi all." } } },
        fileWriter(QStringLiteral("KakaoTalk_Chat_Team_2024-03-07-10-00-00.csv"),
            QStringLiteral("Date,User,Message\n"
                           "2024-03-05 21:10:00,\"Sam Lee\",\"Sam Lee invited Kim Park and Joon Choi.\"\n"
                           "2024-03-05 21:14:00,\"Sam Lee\",\"Welcome!\"\n"
                           "2024-03-05 21:15:00,\"Kim Park\",\"Sam Lee invited me, hi all.\"\n")) };
    // The two shapes go into the corpus in this order, between the KakaoTalk phone exports and the
    // IRC log.
    return { korean, english };
}

// An irssi log whose opening line a script rewrote with two dashes: the
// talk before its first change of day is that day's eve.
Shape ircLogOfAnUnknownOpening()
{
    // The join line and the open and close lines yield no messages. The op mark in "<@eero>" is
    // not part of the nick, and the "* aino haukottelee" action is expected as "*haukottelee*".
    // Rows before "--- Day changed Thu Jan 07 2010" get January 6, the day before, and 00:01 after
    // it gets January 7. The user is eero.
    return { QStringLiteral("IRC, a log of an opening line no client writes"),
        { { QStringLiteral("#kahvila"), QStringLiteral("eero"), QStringLiteral("eero"),
            { "aino | 2010-01-06T13:15:00 | huomenta", "eero | 2010-01-06T13:16:00 | moi aino",
                "aino | 2010-01-06T23:58:00 | *haukottelee*", "eero | 2010-01-07T00:01:00 | hyvää yötä" } } },
        fileWriter(QStringLiteral("#kahvila.log"),
            QStringLiteral("-- Log opened Wed Jan 06 13:15:17 2010\n"
                           "13:15 -!- aino [~aino@example.org] has joined #kahvila\n"
                           "13:15 < aino> huomenta\n"
                           "13:16 <@eero> moi aino\n"
                           "23:58  * aino haukottelee\n"
                           "--- Day changed Thu Jan 07 2010\n"
                           "00:01 <@eero> hyvää yötä\n"
                           "--- Log closed Thu Jan 07 00:05:00 2010\n")) };
}

// A HexChat log whose first lines came before its header was kept: they
// have no year to be read with.
Shape hexChatLogOfLinesBeforeItsHeader()
{
    // Nick and text are split by a tab. The two Dec 24 lines come before the header, so no year is
    // known for them and they are dropped. Only the two after the header, dated 2021, are
    // expected. The fourth field is the expected message counting 2 read of 4.
    return { QStringLiteral("IRC, HexChat lines above the log's first header"),
        { { QStringLiteral("#kahvila"), QStringLiteral("eero"), QStringLiteral("eero"),
            { "aino | 2021-12-25T10:00:05 | hyvää joulua", "eero | 2021-12-25T10:01:00 | samoin!" } } },
        fileWriter(QStringLiteral("freenode-#kahvila.log"),
            QStringLiteral("Dec 24 23:58:00 <aino>\tjoulu tulee\n"
                           "Dec 24 23:59:00 <eero>\tkohta\n"
                           "**** BEGIN LOGGING AT Sat Dec 25 10:00:00 2021\n\n"
                           "Dec 25 10:00:05 <aino>\thyvää joulua\n"
                           "Dec 25 10:01:00 <eero>\tsamoin!\n")),
        QStringLiteral("Not all of this log could be read: 2 of its 4 messages were read.") };
}

// Mail without a Date: dated by the servers it passed through; and a
// mailbox holding one that no server dated either.
Shape mailDatedByItsServers()
{
    // With no Date header, the expected time is taken from the lower Received header, 13:15:17
    // +0100, turned into UTC 12:15:17. The upper one, 13:15:20, is the later hop. Each Received
    // header runs on over tab-indented lines, and the date follows the semicolon.
    return { QStringLiteral("e-mail, a mail without a Date header"),
        { { QStringLiteral("Ama Owusu & Kofi Mensah"), QStringLiteral("Ama Owusu"),
            QStringLiteral("Ama Owusu"), { "Ama Owusu | 2010-01-06T12:15:17 | Lunch at one?" } } },
        fileWriter(QStringLiteral("Lunch.eml"),
            QStringLiteral("Received: from mx.example.net (mx.example.net [192.0.2.1])\r\n"
                           "\tby mail.example.com with ESMTPS id 4F2A1\r\n"
                           "\tfor <kofi@example.com>; Wed, 06 Jan 2010 13:15:20 +0100\r\n"
                           "Received: from [192.0.2.7] (laptop.example.org [192.0.2.7])\r\n"
                           "\tby mx.example.net with ESMTPSA id 9C1; Wed, 06 Jan 2010 13:15:17 +0100\r\n"
                           "From: Ama Owusu <ama@example.com>\r\n"
                           "To: Kofi Mensah <kofi@example.com>\r\n"
                           "Subject: Lunch\r\n"
                           "Message-ID: <4b44803d.1@example.com>\r\n"
                           "MIME-Version: 1.0\r\n"
                           "Content-Type: text/plain; charset=UTF-8\r\n\r\n"
                           "Lunch at one?\r\n")) };
}

// The second mail has no Date header, and its "From - … 12:00:00" separator line is not used as
// one. It is dropped, and the expected message names it by subject and sender address. The first
// mail's +0000 date gives 09:00:00 unchanged.
Shape mailboxWithAnUndatedMail()
{
    return { QStringLiteral("mbox, a mail no one dated"),
        { { QStringLiteral("Ama Owusu & Kofi Mensah"), QStringLiteral("Ama Owusu"),
            QStringLiteral("Ama Owusu"), { "Ama Owusu | 2020-01-07T09:00:00 | See you at the market" } } },
        fileWriter(QStringLiteral("Kofi.mbox"),
            QStringLiteral("From - Tue Jan 07 09:00:00 2020\n"
                           "Date: Tue, 07 Jan 2020 09:00:00 +0000\n"
                           "From: Ama Owusu <ama@example.com>\n"
                           "To: Kofi Mensah <kofi@example.com>\n"
                           "Subject: Market\n\n"
                           "See you at the market\n\n"
                           "From - Tue Jan 07 12:00:00 2020\n"
                           "From: Ama Owusu <ama@example.com>\n"
                           "To: Kofi Mensah <kofi@example.com>\n"
                           "Subject: Plans\n\n"
                           "Dinner on Friday?\n")),
        QStringLiteral("The mail “Plans” from ama@example.com has no date and was left out.") };
}

// A transcript Colloquy wrote of a channel: events between the envelopes
// of who spoke, texts in its markup, the user's own marked "self".
Shape colloquyTranscript()
{
    // Times are "received" at +0100, expected in UTC, so 13:15:20 becomes 12:15:20. The join and
    // part events give no messages. &lt; and &gt; are expected as < and >, the bold span and the
    // link tag leave only their text, and action="yes" wraps the text in asterisks. The envelope
    // marked self="yes" is eero's, matching the user here.
    return { QStringLiteral("Colloquy, a channel's transcript"),
        { { QStringLiteral("#kahvila"), QStringLiteral("eero"), {},
            { "aino | 2010-01-06T12:15:20 | huomenta!",
                "aino | 2010-01-06T12:15:41 | onko <kukaan> hereillä?",
                "eero | 2010-01-06T12:16:02 | *venyttelee*",
                "eero | 2010-01-06T12:16:30 | moi aino, katso https://example.org" } } },
        fileWriter(QStringLiteral("#kahvila 06-01-10.colloquyTranscript"),
            QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<log began=\"2010-01-06 13:15:17 +0100\" source=\"irc://irc.libera.chat/%23kahvila\">"
                "<event id=\"E1\" name=\"memberJoined\" occurred=\"2010-01-06 13:15:17 "
                "+0100\"><message><span "
                "class=\"member\">aino</span> joined the chat room.</message><who "
                "hostmask=\"~aino@example.org\">"
                "aino</who></event>"
                "<envelope><sender nickname=\"aino\" hostmask=\"~aino@example.org\" identifier=\"aino\">aino"
                "</sender><message id=\"M1\" received=\"2010-01-06 13:15:20 +0100\">huomenta!</message>"
                "<message id=\"M2\" received=\"2010-01-06 13:15:41 +0100\">onko &lt;kukaan&gt; <span "
                "style=\"font-weight: bold\">hereillä</span>?</message></envelope>"
                "<envelope><sender nickname=\"eero\" hostmask=\"~eero@example.com\" identifier=\"eero\" "
                "self=\"yes\">eero</sender><message id=\"M3\" received=\"2010-01-06 13:16:02 +0100\" "
                "action=\"yes\">venyttelee</message><message id=\"M4\" received=\"2010-01-06 13:16:30 "
                "+0100\">"
                "moi aino, katso <a href=\"https://example.org\">https://example.org</a></message></envelope>"
                "<event id=\"E2\" name=\"memberParted\" occurred=\"2010-01-06 13:20:00 "
                "+0100\"><message><span "
                "class=\"member\">aino</span> left the chat room.</message><who>aino</who></event>"
                "</log>")) };
}

// The corpus of these shapes is six single shapes, then the two CSV shapes, then five more:
// thirteen in all, in this order.
QList<Shape> missingFromTheCorpus()
{
    return QList<Shape> { lineWindowsOfAShortName(), lineWindowsGroupOfOneFirstName(),
        smsBackupOfAFriendAbroad(), telegramContactsAndPlaces(), kakaoTalkEnglishAndroid(),
        kakaoTalkTwentyFourHours() }
    + kakaoTalkCsvInvitations()
        + QList<Shape> { ircLogOfAnUnknownOpening(), hexChatLogOfLinesBeforeItsHeader(),
              mailDatedByItsServers(), mailboxWithAnUndatedMail(), colloquyTranscript() };
}

} // namespace ExportShapes
