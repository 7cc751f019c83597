// Exports whose messages hold lines that look like something else: a date
// and time in the words of a WhatsApp message, a date in a LINE message, a
// client's own notices in an IRC log; written line for line as the phone or
// client writes them.
#include "chatexports.h"
#include "exportshapes.h"

namespace ExportShapes {

namespace {

using ChatExports::fileWriter;
using ChatExports::lrm;

} // namespace

// Each Shape joins a label, the expected chats and a writer for the export's file. The expected
// messages are written as "sender | ISO time | text". The iPhone header is bracketed and has
// seconds, so "[24.12.2019 klo 9.05.33]" gives 2019-12-24T09:05:33, and "[1.1.2020 klo 0.00.12]"
// gives 2020-01-01T00:00:12. The encryption notice that follows lrm is not in the expected list.
// The dashed line and the bracketed line without seconds or sender both stay inside their
// messages. "image omitted" is expected as [photo].
QList<Shape> whatsAppHeaderLookalikes()
{
    // An iPhone set to English with a Finnish region.
    const Shape finnishIPhone { QStringLiteral("WhatsApp, Finnish iPhone, a dashed time in a message"),
        { { QStringLiteral("Aino Virtanen"), QStringLiteral("Mikko Laine"), QStringLiteral("Mikko Laine"),
            { "Aino Virtanen | 2019-12-24T09:05:33 | Hyvää joulua! 🎄",
                "Mikko Laine | 2019-12-24T09:06:10 | Ohjelma huomenna:\n25.12.2019 klo 10.00 - kirkko\n"
                "Tuletko mukaan?",
                "Aino Virtanen | 2019-12-24T09:07:02 |  [photo]",
                "Aino Virtanen | 2019-12-24T09:07:40 | Tulen!\n[25.12.2019 klo 12.00] lounas",
                "Mikko Laine | 2019-12-25T14:30:00 | Sauna on lämmin",
                "Aino Virtanen | 2020-01-01T00:00:12 | Hyvää uutta vuotta! 🎆" } } },
        fileWriter(QStringLiteral("WhatsApp Chat - Aino Virtanen/_chat.txt"),
            QStringLiteral("[24.12.2019 klo 9.05.33] Aino Virtanen: ") + lrm
                + QStringLiteral("Messages and calls are end-to-end encrypted. No one outside of this chat, "
                                 "not even WhatsApp, can read or listen to them.\n"
                                 "[24.12.2019 klo 9.05.33] Aino Virtanen: Hyvää joulua! 🎄\n"
                                 "[24.12.2019 klo 9.06.10] Mikko Laine: Ohjelma huomenna:\n"
                                 "25.12.2019 klo 10.00 - kirkko\n"
                                 "Tuletko mukaan?\n"
                                 "[24.12.2019 klo 9.07.02] Aino Virtanen: ")
                + lrm
                + QStringLiteral("image omitted\n"
                                 "[24.12.2019 klo 9.07.40] Aino Virtanen: Tulen!\n"
                                 "[25.12.2019 klo 12.00] lounas\n"
                                 "[25.12.2019 klo 14.30.00] Mikko Laine: Sauna on lämmin\n"
                                 "[1.1.2020 klo 0.00.12] Aino Virtanen: Hyvää uutta vuotta! 🎆\n")) };

    // The headers here use the space form "24. 12. 2019. 09:05:33", with a dot after the year. The
    // message line "25.12.2019 10:00 - misa" has neither those spaces nor a sender, so it stays in
    // Marko's message together with "Dolaziš?". The encryption notice under Ivana's name, after
    // lrm, is not an expected message. "image omitted" again stands for [photo].
    const Shape spaced { QStringLiteral("WhatsApp, the space form, a dashed time in a message"),
        { { QStringLiteral("Ivana Horvat"), QStringLiteral("Marko Kovač"), QStringLiteral("Marko Kovač"),
            { "Ivana Horvat | 2019-12-24T09:05:33 | Sretan Božić! 🎄",
                "Marko Kovač | 2019-12-24T09:06:10 | Raspored:\n25.12.2019 10:00 - misa\nDolaziš?",
                "Ivana Horvat | 2019-12-24T09:07:02 |  [photo]",
                "Marko Kovač | 2019-12-26T18:30:00 | Stigli smo" } } },
        fileWriter(QStringLiteral("WhatsApp Chat - Ivana Horvat/_chat.txt"),
            QStringLiteral("24. 12. 2019. 09:05:33 Ivana Horvat: ") + lrm
                + QStringLiteral("Messages and calls are end-to-end encrypted. No one outside of this chat, "
                                 "not even WhatsApp, can read or listen to them.\n"
                                 "24. 12. 2019. 09:05:33 Ivana Horvat: Sretan Božić! 🎄\n"
                                 "24. 12. 2019. 09:06:10 Marko Kovač: Raspored:\n"
                                 "25.12.2019 10:00 - misa\n"
                                 "Dolaziš?\n"
                                 "24. 12. 2019. 09:07:02 Ivana Horvat: ")
                + lrm
                + QStringLiteral("image omitted\n"
                                 "26. 12. 2019. 18:30:00 Marko Kovač: Stigli smo\n")) };

    // Android headers carry no seconds, so "24.12.2019 klo 9.06" is expected as 09:06:00. The
    // message line "[25.12.2019 klo 10.00.00] kirkko" is in the iPhone header form but has no
    // sender, so it stays in Mikko's message. The encryption notice has no sender and is dropped.
    // The attachment line that names a .jpg and ends in "(file attached)" is expected as [photo].
    const Shape finnishAndroid { QStringLiteral("WhatsApp, Finnish Android, a bracketed time in a message"),
        { { QStringLiteral("Aino Virtanen"), QStringLiteral("Mikko Laine"), QStringLiteral("Mikko Laine"),
            { "Aino Virtanen | 2019-12-24T09:05:00 | Hyvää joulua! 🎄",
                "Mikko Laine | 2019-12-24T09:06:00 | Ohjelma huomenna:\n[25.12.2019 klo 10.00.00] kirkko\n"
                "Tuletko mukaan?",
                "Aino Virtanen | 2019-12-24T09:07:00 |  [photo]",
                "Mikko Laine | 2019-12-25T14:30:00 | Sauna on lämmin",
                "Aino Virtanen | 2020-01-01T00:00:00 | Hyvää uutta vuotta! 🎆" } } },
        fileWriter(QStringLiteral("WhatsApp Chat with Aino Virtanen.txt"),
            QStringLiteral("24.12.2019 klo 9.05 - Viestit ja puhelut ovat päästä päähän salattuja.\n"
                           "24.12.2019 klo 9.05 - Aino Virtanen: Hyvää joulua! 🎄\n"
                           "24.12.2019 klo 9.06 - Mikko Laine: Ohjelma huomenna:\n"
                           "[25.12.2019 klo 10.00.00] kirkko\n"
                           "Tuletko mukaan?\n"
                           "24.12.2019 klo 9.07 - Aino Virtanen: IMG-20191224-WA0003.jpg (file attached)\n"
                           "25.12.2019 klo 14.30 - Mikko Laine: Sauna on lämmin\n"
                           "1.1.2020 klo 0.00 - Aino Virtanen: Hyvää uutta vuotta! 🎆\n")) };

    // The day comes first here, so "12/07/2017 à 22:35" is expected as 2017-07-12T22:35:00 and
    // "01/08/2017" as the first of August. The line at 22:34 is a notice and not a message.
    // "<Médias omis>" is expected as [file], not [photo]. "le train de 8 h" has no header and
    // joins Hugo's line before it.
    const Shape french { QStringLiteral("WhatsApp, French Android"),
        // Named after the person in French: the key is made of the people.
        { { QStringLiteral("Camille Durand & Hugo Petit"), QStringLiteral("Hugo Petit"),
            QStringLiteral("Hugo Petit"),
            { "Camille Durand | 2017-07-12T22:35:00 | Tu arrives quand ?",
                "Hugo Petit | 2017-07-12T22:36:00 | Demain matin\nle train de 8 h",
                "Camille Durand | 2017-07-12T22:37:00 |  [file]",
                "Hugo Petit | 2017-07-14T09:00:00 | Bon 14 juillet ! 🎆",
                "Camille Durand | 2017-08-01T18:20:00 | Merci pour tout" } } },
        fileWriter(QStringLiteral("Discussion WhatsApp avec Camille Durand.txt"),
            QStringLiteral("12/07/2017 à 22:34 - Les messages envoyés dans cette discussion sont désormais "
                           "protégés avec le chiffrement de bout en bout.\n"
                           "12/07/2017 à 22:35 - Camille Durand: Tu arrives quand ?\n"
                           "12/07/2017 à 22:36 - Hugo Petit: Demain matin\nle train de 8 h\n"
                           "12/07/2017 à 22:37 - Camille Durand: <Médias omis>\n"
                           "14/07/2017 à 09:00 - Hugo Petit: Bon 14 juillet ! 🎆\n"
                           "01/08/2017 à 18:20 - Camille Durand: Merci pour tout\n")) };
    // Lines in the export's own header form without a sender. WhatsApp
    // writes every notice on one line of its own: such a line is one, unless
    // lines without a header follow it; then it and they go on with the
    // message before. A message copied out of WhatsApp and pasted names its
    // sender, in brackets without seconds, and stays in its message too.
    const Shape american { QStringLiteral("WhatsApp, US Android, a pasted header without a sender"),
        { { QStringLiteral("Dana Kim"), QStringLiteral("Sam Lee"), QStringLiteral("Sam Lee"),
            { "Sam Lee | 2019-12-24T09:05:00 | Merry Christmas!",
                "Dana Kim | 2019-12-24T09:06:00 | Schedule:\n12/25/19, 10:00 AM - church\nthen lunch",
                "Sam Lee | 2019-12-24T09:07:00 | Sounds good",
                "Dana Kim | 2019-12-24T09:08:00 | From the invite:",
                "Dana Kim | 2019-12-24T09:11:00 | You wrote:\n[12/24/19, 9:05 AM] Sam Lee: Merry Christmas!",
                "Sam Lee | 2019-12-24T09:12:00 | See you" } } },
        fileWriter(QStringLiteral("WhatsApp Chat with Dana Kim.txt"),
            QStringLiteral(
                "12/24/19, 9:05 AM - Messages and calls are end-to-end encrypted. No one outside of "
                "this chat, not even WhatsApp, can read or listen to them. Tap to learn more.\n"
                "12/24/19, 9:05 AM - Sam Lee: Merry Christmas!\n"
                "12/24/19, 9:06 AM - Dana Kim: Schedule:\n"
                "12/25/19, 10:00 AM - church\n"
                "then lunch\n"
                "12/24/19, 9:07 AM - Sam Lee: Sounds good\n"
                "12/24/19, 9:08 AM - Dana Kim: From the invite:\n"
                "12/25/19, 6:00 PM - dinner at Grandma's\n"
                "12/24/19, 9:10 AM - Dana Kim changed their phone number to a new number. Tap to "
                "message or add the new number.\n"
                "12/24/19, 9:11 AM - Dana Kim: You wrote:\n"
                "[12/24/19, 9:05 AM] Sam Lee: Merry Christmas!\n"
                "12/24/19, 9:12 AM - Sam Lee: See you\n"
                "12/24/19, 9:13 AM - Your security code with Dana Kim changed. Tap to learn more.\n"
                "\n")) };
    // The US shape above traces the same rule. In it, "dinner at Grandma's" is followed by a
    // header, so that line is dropped and "From the invite:" stays alone. "church" is followed by
    // "then lunch", so it stays in Dana's message. In this shape, the senderless security-code
    // line at 9.08 is followed by a header, so "Tulen!" stays alone. "25.12.2019 klo 10.00 -
    // kirkko" has "Tuletko mukaan?" after it and stays in Mikko's message.
    const Shape finnishOwnForm { QStringLiteral(
                                     "WhatsApp, Finnish Android, a pasted header without a sender"),
        { { QStringLiteral("Aino Virtanen"), QStringLiteral("Mikko Laine"), QStringLiteral("Mikko Laine"),
            { "Aino Virtanen | 2019-12-24T09:05:00 | Hyvää joulua! 🎄",
                "Mikko Laine | 2019-12-24T09:06:00 | Ohjelma huomenna:\n25.12.2019 klo 10.00 - kirkko\n"
                "Tuletko mukaan?",
                "Aino Virtanen | 2019-12-24T09:07:00 | Tulen!",
                "Mikko Laine | 2019-12-24T09:10:00 | Hyvä" } } },
        fileWriter(QStringLiteral("WhatsApp Chat with Aino Virtanen.txt"),
            QStringLiteral("24.12.2019 klo 9.05 - Viestit ja puhelut ovat päästä päähän salattuja.\n"
                           "24.12.2019 klo 9.05 - Aino Virtanen: Hyvää joulua! 🎄\n"
                           "24.12.2019 klo 9.06 - Mikko Laine: Ohjelma huomenna:\n"
                           "25.12.2019 klo 10.00 - kirkko\n"
                           "Tuletko mukaan?\n"
                           "24.12.2019 klo 9.07 - Aino Virtanen: Tulen!\n"
                           "24.12.2019 klo 9.08 - Turvakoodisi yhteyshenkilön Mikko Laine kanssa muuttui.\n"
                           "24.12.2019 klo 9.10 - Mikko Laine: Hyvä\n")) };
    // The iPhone app's lines without a name are read alike. Its encryption
    // notice, first in the chat and under the other person's name, is none
    // in any language.
    const Shape finnishIPhoneOwnForm { QStringLiteral(
                                           "WhatsApp, Finnish iPhone, a pasted header without a sender"),
        { { QStringLiteral("Aino Virtanen"), QStringLiteral("Mikko Laine"), QStringLiteral("Mikko Laine"),
            { "Mikko Laine | 2019-12-24T09:06:10 | Ohjelma huomenna:\n[25.12.2019 klo 10.00.00] kirkko\n"
              "Tuletko mukaan?",
                "Aino Virtanen | 2019-12-24T09:07:02 | Tulen!",
                "Aino Virtanen | 2019-12-24T09:07:40 | Lounas:",
                "Mikko Laine | 2019-12-25T14:30:00 | Sauna on lämmin" } } },
        fileWriter(QStringLiteral("WhatsApp Chat - Aino Virtanen/_chat.txt"),
            QStringLiteral("[24.12.2019 klo 9.05.33] Aino Virtanen: ") + lrm
                + QStringLiteral("Viestit ja puhelut ovat päästä päähän salattuja. Kukaan tämän keskustelun "
                                 "ulkopuolella, ei edes WhatsApp, voi lukea tai kuunnella niitä.\n"
                                 "[24.12.2019 klo 9.06.10] Mikko Laine: Ohjelma huomenna:\n"
                                 "[25.12.2019 klo 10.00.00] kirkko\n"
                                 "Tuletko mukaan?\n"
                                 "[24.12.2019 klo 9.07.02] Aino Virtanen: Tulen!\n"
                                 "[24.12.2019 klo 9.07.40] Aino Virtanen: Lounas:\n"
                                 "[24.12.2019 klo 9.07.40] mummolassa\n"
                                 "[25.12.2019 klo 14.30.00] Mikko Laine: Sauna on lämmin\n")) };
    // The function returns seven shapes in the order they are declared. Two pairs of them share a
    // file name, and only their labels differ. In the last shape, the senderless "[24.12.2019 klo
    // 9.07.40] mummolassa" is followed by a header, so it is dropped and "Lounas:" stays alone.
    // Because the Finnish encryption notice under Aino's name is dropped, Mikko's message comes
    // first in its list.
    return { finnishIPhone, spaced, finnishAndroid, french, american, finnishOwnForm, finnishIPhoneOwnForm };
}

// In the LINE phone export, the file starts with a BOM and uses CRLF line ends. A title line and a
// "Saved on" line come first. Then day lines such as "2019/12/24(Tue)" set the date for the "time,
// tab, sender, tab, text" lines below them.
Shape lineDateAfterABlankLine()
{
    // "2019/12/31 party at Kenji's" comes after a blank line but has no weekday in parentheses. So
    // it stays in Kenji's message, and so does the blank line, which is expected as "\n\n". The
    // row with an empty sender field, about an unsent message, is not expected. The blank line
    // before each day line is not part of the message above it, as "Where is that?" shows.
    // [Sticker] and [Photo] are expected as [sticker] and [photo].
    return { QStringLiteral("LINE, a date after a blank line inside a message"),
        { { QStringLiteral("Haruka Ito & Kenji Mori"), QStringLiteral("Kenji Mori"),
            QStringLiteral("Kenji Mori"),
            { "Haruka Ito | 2019-12-24T21:02:00 | Merry Christmas! 🎄",
                "Kenji Mori | 2019-12-24T21:05:00 | Plans for the holidays:\n\n2019/12/31 party at Kenji's\n"
                "2020/01/01 hike up Takao",
                "Haruka Ito | 2019-12-24T21:06:00 |  [sticker]",
                "Haruka Ito | 2019-12-25T09:30:00 |  [photo]",
                "Kenji Mori | 2019-12-25T09:31:00 | Nice!\nWhere is that?",
                "Haruka Ito | 2019-12-31T20:00:00 | On my way" } } },
        fileWriter(QStringLiteral("[LINE] Chat with Haruka Ito.txt"),
            QStringLiteral("\uFEFF[LINE] Chat history with Haruka Ito\r\nSaved on: 2020/01/02 10:00\r\n\r\n"
                           "2019/12/24(Tue)\r\n"
                           "21:02\tHaruka Ito\tMerry Christmas! 🎄\r\n"
                           "21:05\tKenji Mori\tPlans for the holidays:\r\n\r\n"
                           "2019/12/31 party at Kenji's\r\n"
                           "2020/01/01 hike up Takao\r\n"
                           "21:06\tHaruka Ito\t[Sticker]\r\n"
                           "21:07\t\tHaruka Ito unsent a message.\r\n\r\n"
                           "2019/12/25(Wed)\r\n"
                           "09:30\tHaruka Ito\t[Photo]\r\n"
                           "09:31\tKenji Mori\tNice!\r\nWhere is that?\r\n\r\n"
                           "2019/12/31(Tue)\r\n"
                           "20:00\tHaruka Ito\tOn my way\r\n")) };
}

// The mIRC log uses CRLF line ends and opens with an empty line. The "[hh:mm]" lines carry no
// date. Each one takes its date from the latest Session Start or Session Time line above it.
Shape mirc()
{
    // Only the "<nick>" lines and the action "* tomas mojuoja" are expected, the action as
    // "*mojuoja*". Joins, parts, quits, modes, the topic and the session lines are not expected.
    // Mode signs are stripped, so "<@rasa>" and "<+jonas>" are expected as rasa and jonas. The
    // Session Time lines move "[10:15]" to 2004-12-26, and the second Session Start dates
    // "[18:01]" to 2004-12-27. The "Thu Dec 23" inside the topic line does not change the date.
    return { QStringLiteral("IRC, mIRC"),
        { { QStringLiteral("#kavine"), QStringLiteral("tomas"), QStringLiteral("tomas"),
            { "tomas | 2004-12-24T09:05:00 | labas rytas, ar kas nors čia?",
                "rasa | 2004-12-24T09:06:00 | aišku! kava už 2 €", "tomas | 2004-12-24T09:07:00 | *mojuoja*",
                "jonas | 2004-12-24T09:09:00 | iki", "tomas | 2004-12-24T23:50:00 | labanakt",
                "rasa | 2004-12-26T10:15:00 | su Kalėdom!", "tomas | 2004-12-27T18:01:00 | grįžau" } } },
        fileWriter(QStringLiteral("mIRC/logs/#kavine.IRCnet.log"),
            QStringLiteral("\r\nSession Start: Fri Dec 24 09:00:00 2004\r\n"
                           "Session Ident: #kavine\r\n"
                           "[09:00] * Now talking in #kavine\r\n"
                           "[09:00] * Topic is 'Kalėdos kavinėje ☕'\r\n"
                           "[09:00] * Set by rasa!~rasa@dsl.example.lt on Thu Dec 23 22:10:00\r\n"
                           "[09:01] * Joins: jonas (~jonas@dsl.example.lt)\r\n"
                           "[09:05] <tomas> labas rytas, ar kas nors čia?\r\n"
                           "[09:06] <@rasa> aišku! kava už 2 €\r\n"
                           "[09:07] * tomas mojuoja\r\n"
                           "[09:08] * rasa sets mode: +v jonas\r\n"
                           "[09:09] <+jonas> iki\r\n"
                           "[09:10] * Parts: jonas (~jonas@dsl.example.lt)\r\n"
                           "[23:50] <tomas> labanakt\r\n"
                           "Session Time: Sat Dec 25 00:00:00 2004\r\n"
                           "Session Time: Sun Dec 26 00:00:00 2004\r\n"
                           "[10:15] <@rasa> su Kalėdom!\r\n"
                           "[10:16] * Quits: jonas (~jonas@dsl.example.lt) (Quit: iki)\r\n"
                           "Session Close: Sun Dec 26 11:00:00 2004\r\n\r\n"
                           "Session Start: Mon Dec 27 18:00:00 2004\r\n"
                           "Session Ident: #kavine\r\n"
                           "[18:00] * Now talking in #kavine\r\n"
                           "[18:00] * Topic is 'Kalėdos kavinėje ☕'\r\n"
                           "[18:01] <tomas> grįžau\r\n"
                           "Session Close: Mon Dec 27 19:00:00 2004\r\n")) };
}

// These are three clients' logs of the same channel. Each has its own line layout and its own
// source for the date.
QList<Shape> ircClients()
{
    // HexChat lines give the month and day but no year. The year comes from the "BEGIN LOGGING AT"
    // line above them: 2019 for the first session, and 2020 for "Jan 02" in the second. "<@aino>"
    // is expected as aino, and the "*" line "aino halaa kaikkia" as "*halaa kaikkia*". The "*"
    // lines about talking and the topic are not expected, and neither are the --> and <-- lines or
    // the -*- line. The step from Dec 24 23:59:10 to Dec 25 00:01:00 crosses midnight inside one
    // session.
    const Shape hexChat { QStringLiteral("IRC, HexChat"),
        { { QStringLiteral("#kahvila"), QStringLiteral("mikko"), QStringLiteral("mikko"),
            { "mikko | 2019-12-24T23:58:00 | hei", "aino | 2019-12-24T23:59:10 | Hyvää joulua!",
                "aino | 2019-12-25T00:01:00 | *halaa kaikkia*", "mikko | 2019-12-25T00:01:30 | kiitos ☕",
                "aino | 2020-01-02T09:00:00 | huomenta" } } },
        fileWriter(QStringLiteral("hexchat/logs/Libera/#kahvila.log"),
            QStringLiteral("**** BEGIN LOGGING AT Tue Dec 24 23:57:12 2019\n\n"
                           "Dec 24 23:57:12 *\tNow talking on #kahvila\n"
                           "Dec 24 23:57:12 *\tTopic for #kahvila is: Joulu!\n"
                           "Dec 24 23:57:12 *\tTopic for #kahvila set by aino (Mon Dec 23 20:00:00 2019)\n"
                           "Dec 24 23:58:00 <mikko>\thei\n"
                           "Dec 24 23:58:30 -->\taino (~aino@example.fi) has joined #kahvila\n"
                           "Dec 24 23:59:10 <@aino>\tHyvää joulua!\n"
                           "Dec 25 00:01:00 *\taino halaa kaikkia\n"
                           "Dec 25 00:01:30 <mikko>\tkiitos ☕\n"
                           "Dec 25 00:02:00 <--\taino (~aino@example.fi) has quit (Quit: hyvää yötä)\n"
                           "Dec 25 00:02:10 -*-\tNickServ: You are now identified\n"
                           "**** ENDING LOGGING AT Wed Dec 25 00:03:00 2019\n\n"
                           "**** BEGIN LOGGING AT Thu Jan  2 08:59:00 2020\n\n"
                           "Jan 02 08:59:00 *\taino (~aino@example.fi) has joined #kahvila\n"
                           "Jan 02 09:00:00 <aino>\thuomenta\n")) };
    // A bouncer's log of a day per file, one of them of two lines of talk
    // among its joins and quits.
    const Shape znc { QStringLiteral("IRC, ZNC's day files"),
        { { QStringLiteral("#kahvila"), QStringLiteral("mikko"), QStringLiteral("mikko"),
            { "mikko | 2019-12-24T23:58:00 | hei", "aino | 2019-12-24T23:59:10 | Hyvää joulua!",
                "aino | 2019-12-25T10:00:00 | huomenta", "mikko | 2019-12-25T10:01:00 | moi",
                "aino | 2019-12-25T10:02:00 | kahvia?" } } },
        [](const QString &folder) {
            // The path ends in a slash, so each day file's name can be appended to it directly.
            const QString channel = folder + QStringLiteral("/znc/moddata/log/mikko/libera/#kahvila/");
            // Each day file's name gives the date for its lines, so "[23:58:00] <mikko> hei" is
            // expected as 2019-12-24T23:58:00. writeFile takes bytes here, so the text goes
            // through toUtf8.
            ChatExports::writeFile(channel + QStringLiteral("2019-12-24.log"),
                QStringLiteral("[23:55:01] *** Joins: mikko (~mikko@example.fi)\n"
                               "[23:55:40] *** Joins: aino (~aino@example.fi)\n"
                               "[23:58:00] <mikko> hei\n"
                               "[23:59:10] <aino> Hyvää joulua!\n"
                               "[23:59:59] *** Quits: aino (~aino@example.fi) (Quit: yö)\n")
                    .toUtf8());
            // In the second day file, the "sets mode" line is not expected. "<@aino>" after the
            // mode change is read as aino, just like "<aino>" before it.
            ChatExports::writeFile(channel + QStringLiteral("2019-12-25.log"),
                QStringLiteral("[09:59:00] *** Joins: aino (~aino@example.fi)\n"
                               "[10:00:00] <aino> huomenta\n"
                               "[10:01:00] <mikko> moi\n"
                               "[10:01:30] *** mikko sets mode: +o aino\n"
                               "[10:02:00] <@aino> kahvia?\n")
                    .toUtf8());
            // The writer returns the znc folder, not the channel folder. The day files lie five
            // folders below the returned path.
            return folder + QStringLiteral("/znc");
        } };
    // The WeeChat log opens with a hundred lines of joins and quits before any talk.
    QString joins;
    // Each i gives one line: an even i gives a join and an odd i a quit, both for user i/2 at
    // minute i/2. So i=0 and i=1 give "-->" and "<--" for kayttaja0 at 20:00:00, and i=99 gives
    // "<--" for kayttaja49 at 20:49:00. i/2 is at most 49, so "% 60" never wraps. The two-digit
    // zero padding makes times such as "20:07:00".
    for (int i = 0; i < 100; ++i)
        joins += QStringLiteral("2019-12-24 20:%1:00\t%2\tkayttaja%3 (~k%3@example.fi) %4\n")
                     .arg(i / 2 % 60, 2, 10, QLatin1Char('0'))
                     .arg(i % 2 ? QStringLiteral("<--") : QStringLiteral("-->"))
                     .arg(i / 2)
                     .arg(i % 2 ? QStringLiteral("has quit (Ping timeout: 260 seconds)")
                                : QStringLiteral("has joined #kahvila"));
    // WeeChat lines are "date time, tab, prefix, tab, text", with the full date on every line. The
    // "--" mode line and all hundred join and quit lines are not expected. "@aino" is expected as
    // aino. The prefix " *", with a space before the star, marks the action that is expected as
    // "*halaa*".
    const Shape weechat { QStringLiteral("IRC, WeeChat beginning with joins and quits"),
        { { QStringLiteral("#kahvila"), QStringLiteral("mikko"), QStringLiteral("mikko"),
            { "mikko | 2019-12-24T23:58:00 | hei", "aino | 2019-12-24T23:59:10 | Hyvää joulua!",
                "mikko | 2019-12-25T00:01:00 | *halaa*" } } },
        fileWriter(QStringLiteral("weechat/logs/irc.libera.#kahvila.weechatlog"),
            joins
                + QStringLiteral("2019-12-24 23:50:00\t--\tMode #kahvila [+nt] by aino\n"
                                 "2019-12-24 23:58:00\tmikko\thei\n"
                                 "2019-12-24 23:59:10\t@aino\tHyvää joulua!\n"
                                 "2019-12-25 00:01:00\t *\tmikko halaa\n")) };
    // The function returns the three shapes in the order they are declared.
    return { hexChat, znc, weechat };
}

// These are desktop exports from Korean and Japanese apps, and each uses CRLF line ends.
QList<Shape> koreanAndJapaneseComputers()
{
    // A title line and a saved date come first. Each date line between runs of dashes sets the
    // date for the lines below it. In "[이지은] [오후 9:14]", 오후 is PM, so the time is 21:14, while "오전
    // 8:00" gives 08:00. The invitation and leaving lines have no bracketed name or time and are
    // not expected. 사진 is expected as [photo]. The expected chat name lists the three speakers in
    // the order they first speak, not the name in the title line.
    const Shape kakaoTalkGroup { QStringLiteral("KakaoTalk for PC, a group's lines of who came and went"),
        { { QStringLiteral("이지은, 김철수 & 박민수"), QStringLiteral("박민수"), QStringLiteral("박민수"),
            { "이지은 | 2024-03-05T21:14:00 | 다들 저녁 먹었어?",
                "김철수 | 2024-03-05T21:15:00 | 안녕하세요!",
                "박민수 | 2024-03-05T21:16:00 | 환영해요\n여기서 같이 얘기해요",
                "이지은 | 2024-03-06T08:00:00 | 좋은 아침", "박민수 | 2024-03-06T08:05:00 |  [photo]" } } },
        fileWriter(QStringLiteral("KakaoTalkChats.txt"),
            QStringLiteral("가족 님과 카카오톡 대화\r\n저장한 날짜 : 2024-03-07 10:00:00\r\n\r\n"
                           "--------------- 2024년 3월 5일 화요일 ---------------\r\n"
                           "[이지은] [오후 9:14] 다들 저녁 먹었어?\r\n"
                           "이지은님이 김철수님을 초대했습니다.\r\n"
                           "[김철수] [오후 9:15] 안녕하세요!\r\n"
                           "[박민수] [오후 9:16] 환영해요\r\n여기서 같이 얘기해요\r\n"
                           "--------------- 2024년 3월 6일 수요일 ---------------\r\n"
                           "[이지은] [오전 8:00] 좋은 아침\r\n"
                           "김철수님이 나갔습니다.\r\n"
                           "[박민수] [오전 8:05] 사진\r\n")) };
    // This has the same layout as the group export. inCodePage writes the text as "windows-949"
    // bytes instead of UTF-8, and there is no BOM. The expected strings are the same Unicode text
    // as before it was encoded.
    const Shape kakaoTalkCp949 { QStringLiteral("KakaoTalk for PC of older Windows, in the Korean code page"),
        { { QStringLiteral("이지은 & 박민수"), QStringLiteral("박민수"), QStringLiteral("박민수"),
            { "이지은 | 2013-05-01T21:14:00 | 안녕, 잘 지내?",
                "박민수 | 2013-05-01T21:15:00 | 응! 주말에 보자",
                "이지은 | 2013-05-02T07:30:00 | 좋아\n토요일 점심 어때?" } } },
        fileWriter(QStringLiteral("KakaoTalkChats.txt"),
            ChatExports::inCodePage(
                QStringLiteral("이지은 님과 카카오톡 대화\r\n저장한 날짜 : 2013-05-02 10:00:00\r\n\r\n"
                               "--------------- 2013년 5월 1일 수요일 ---------------\r\n"
                               "[이지은] [오후 9:14] 안녕, 잘 지내?\r\n"
                               "[박민수] [오후 9:15] 응! 주말에 보자\r\n"
                               "--------------- 2013년 5월 2일 목요일 ---------------\r\n"
                               "[이지은] [오전 7:30] 좋아\r\n토요일 점심 어때?\r\n"),
                "windows-949")) };
    // LINE for Windows writes date lines such as "2024.03.05 Tuesday" and puts single spaces
    // between time, sender and text. Because "Haruka Ito" contains a space, the expected messages
    // show that the whole two-word name is taken as the sender. Unlike the phone export above,
    // this file has no BOM.
    const Shape lineWindows { QStringLiteral("LINE for Windows, spaces where the phones write tabs"),
        { { QStringLiteral("Haruka Ito & Kenji Mori"), QStringLiteral("Kenji Mori"),
            QStringLiteral("Kenji Mori"),
            { "Haruka Ito | 2024-03-05T21:14:00 | Merry Christmas!",
                "Kenji Mori | 2024-03-05T21:15:00 | Thanks, you too",
                "Kenji Mori | 2024-03-05T21:16:00 | What time tomorrow?\nI can do noon",
                "Haruka Ito | 2024-03-06T08:00:00 |  [photo]",
                "Kenji Mori | 2024-03-06T08:01:00 | Great" } } },
        fileWriter(QStringLiteral("[LINE] Chat with Haruka Ito.txt"),
            QStringLiteral("[LINE] Chat history with Haruka Ito\r\nSaved on: 2024/03/07 10:00\r\n\r\n"
                           "2024.03.05 Tuesday\r\n"
                           "21:14 Haruka Ito Merry Christmas!\r\n"
                           "21:15 Kenji Mori Thanks, you too\r\n"
                           "21:16 Kenji Mori What time tomorrow?\r\nI can do noon\r\n\r\n"
                           "2024.03.06 Wednesday\r\n"
                           "08:00 Haruka Ito [Photo]\r\n"
                           "08:01 Kenji Mori Great\r\n")) };
    // The function returns the three shapes in the order they are declared.
    return { kakaoTalkGroup, kakaoTalkCp949, lineWindows };
}

} // namespace ExportShapes
