// Text exports of other locales and clients, written line for line as
// they come from the phone or the client.
#include "exportshapes.h"

#include "chatexports.h"

#include <QDateTime>
#include <QFile>

namespace ExportShapes {

namespace {

using ChatExports::fileWriter;
using ChatExports::lrm;
using ChatExports::writeFile;

} // namespace

// Builds the one-to-one and business WhatsApp exports, one Shape each: a label, the conversation
// the import must yield, and a writer that lays the export out under a folder. In every expected
// message the first field names the sender, the second gives the clock time as the export writes
// it in ISO form with seconds, and a text of several lines keeps its breaks as "\n". No encryption
// or business notice in these exports appears among the expected messages.
QList<Shape> whatsAppLocales()
{
    // Finnish Android: day.month.year without leading zeros, "klo" before a dot-separated time,
    // and a first notice line with no sender. The 9.07.02 message runs over three lines, and its
    // last line, "25.12.2019 klo 10.15 Kamppi", carries a date but no " - " and no seconds; the
    // expected text keeps it as that message's third line, not as a message of its own. The turn
    // of the year traces "1.1.2020 klo 0.00.12" to 2020-01-01T00:00:12.
    const Shape finnish { QStringLiteral("WhatsApp, Finnish"),
        { { QStringLiteral("Aino Virtanen"), QStringLiteral("Mikko Laine"), QStringLiteral("Mikko Laine"),
            { "Aino Virtanen | 2019-12-24T09:05:33 | Hyvää joulua! 🎄",
                "Mikko Laine | 2019-12-24T09:06:10 | Kiitos, samoin!\nTuletko huomenna saunaan?",
                "Aino Virtanen | 2019-12-24T09:07:02 | Tulen, jos bussi kulkee.\nAikataulu sanoo:\n"
                "25.12.2019 klo 10.15 Kamppi",
                "Mikko Laine | 2019-12-25T14:30:00 | Sauna on lämmin",
                "Aino Virtanen | 2019-12-25T14:31:45 | Olen matkalla",
                "Mikko Laine | 2019-12-31T23:59:59 | Hyvää uutta vuotta! 🎆",
                "Aino Virtanen | 2020-01-01T00:00:12 | Samoin!" } } },
        fileWriter(QStringLiteral("WhatsApp Chat with Aino Virtanen.txt"),
            QStringLiteral(
                "24.12.2019 klo 9.05.33 - Viestit ja puhelut ovat päästä päähän salattuja. Kukaan tämän "
                "keskustelun ulkopuolella, ei edes WhatsApp, voi lukea tai kuunnella niitä.\n"
                "24.12.2019 klo 9.05.33 - Aino Virtanen: Hyvää joulua! 🎄\n"
                "24.12.2019 klo 9.06.10 - Mikko Laine: Kiitos, samoin!\nTuletko huomenna saunaan?\n"
                "24.12.2019 klo 9.07.02 - Aino Virtanen: Tulen, jos bussi kulkee.\nAikataulu sanoo:\n"
                "25.12.2019 klo 10.15 Kamppi\n"
                "25.12.2019 klo 14.30.00 - Mikko Laine: Sauna on lämmin\n"
                "25.12.2019 klo 14.31.45 - Aino Virtanen: Olen matkalla\n"
                "31.12.2019 klo 23.59.59 - Mikko Laine: Hyvää uutta vuotta! 🎆\n"
                "1.1.2020 klo 0.00.12 - Aino Virtanen: Samoin!\n")) };

    // An iPhone set to English with a Croatian region, copied without the
    // brackets.
    const Shape croatian { QStringLiteral("WhatsApp, dotted days without a dash"),
        { { QStringLiteral("Ivana Horvat"), QStringLiteral("Marko Kovač"), QStringLiteral("Marko Kovač"),
            { "Ivana Horvat | 2019-12-24T09:05:33 | Sretan Božić! 🎄",
                "Marko Kovač | 2019-12-24T09:06:10 | Hvala, i tebi!\nVidimo se sutra?",
                "Ivana Horvat | 2019-12-24T09:07:02 | Može. Misa je\n25. 12. 2019. 10:00 u katedrali",
                "Marko Kovač | 2019-12-25T18:30:00 | Stigli smo",
                "Ivana Horvat | 2019-12-25T18:31:45 |  [photo]",
                "Marko Kovač | 2020-01-02T08:00:12 | Sretna Nova godina!" } } },
        fileWriter(QStringLiteral("WhatsApp Chat - Ivana Horvat/_chat.txt"),
            QStringLiteral("24. 12. 2019. 09:05:33 Ivana Horvat: ") + lrm
                + QStringLiteral(
                    "Messages and calls are end-to-end encrypted. No one outside of this chat, not "
                    "even WhatsApp, can read or listen to them.\n"
                    "24. 12. 2019. 09:05:33 Ivana Horvat: Sretan Božić! 🎄\n"
                    "24. 12. 2019. 09:06:10 Marko Kovač: Hvala, i tebi!\nVidimo se sutra?\n"
                    "24. 12. 2019. 09:07:02 Ivana Horvat: Može. Misa je\n"
                    "25. 12. 2019. 10:00 u katedrali\n"
                    "25. 12. 2019. 18:30:00 Marko Kovač: Stigli smo\n"
                    "25. 12. 2019. 18:31:45 Ivana Horvat: ")
                + lrm
                + QStringLiteral("image omitted\n"
                                 "2. 1. 2020. 08:00:12 Marko Kovač: Sretna Nova godina!\n")) };

    // Danish: two-digit years, dots inside the time, and a colon after the time before the sender,
    // so "24.12.19 09.05.33:" reads as 2019-12-24T09:05:33. The continuation "25.12.19 12.00:
    // frokost hos mormor" also has a date, a dotted time and a colon, but only hours and minutes,
    // and the 09:07:02 message keeps it as its second line. The notice on the first line sits
    // under the first writer's name behind the left-to-right mark and yields no message.
    const Shape danish { QStringLiteral("WhatsApp, a colon after a dotted time"),
        { { QStringLiteral("Freja Nielsen"), QStringLiteral("Mads Jensen"), QStringLiteral("Mads Jensen"),
            { "Freja Nielsen | 2019-12-24T09:05:33 | Glædelig jul! 🎅",
                "Mads Jensen | 2019-12-24T09:06:10 | I lige måde!\nKommer du i morgen?",
                "Freja Nielsen | 2019-12-24T09:07:02 | Ja. Vi spiser\n25.12.19 12.00: frokost hos mormor",
                "Mads Jensen | 2019-12-25T12:30:00 | Vi er på vej",
                "Freja Nielsen | 2019-12-27T20:15:45 | Tak for i går ❤️" } } },
        fileWriter(QStringLiteral("WhatsApp Chat - Freja Nielsen/_chat.txt"),
            QStringLiteral("24.12.19 09.05.33: Freja Nielsen: ") + lrm
                + QStringLiteral(
                    "Messages and calls are end-to-end encrypted. No one outside of this chat, not "
                    "even WhatsApp, can read or listen to them.\n"
                    "24.12.19 09.05.33: Freja Nielsen: Glædelig jul! 🎅\n"
                    "24.12.19 09.06.10: Mads Jensen: I lige måde!\nKommer du i morgen?\n"
                    "24.12.19 09.07.02: Freja Nielsen: Ja. Vi spiser\n"
                    "25.12.19 12.00: frokost hos mormor\n"
                    "25.12.19 12.30.00: Mads Jensen: Vi er på vej\n"
                    "27.12.19 20.15.45: Freja Nielsen: Tak for i går ❤️\n")) };

    // Year-first dates with a comma and a dot after the minutes: "2019/12/24, 09:05. -" gives
    // 2019-12-24T09:05:00, and the seconds are zero because the export has none. The continuation
    // "2019/12/25 10:00 南口の改札" lacks the comma, the dot and the dash, and it stays inside the
    // 09:07 message. The notice on the first line has no sender and yields nothing.
    const Shape yearFirst { QStringLiteral("WhatsApp, the year first and a dot after the minutes"),
        { { QStringLiteral("田中 由紀"), QStringLiteral("佐藤 陽翔"), QStringLiteral("佐藤 陽翔"),
            { "田中 由紀 | 2019-12-24T09:05:00 | メリークリスマス！🎄",
                "佐藤 陽翔 | 2019-12-24T09:06:00 | ありがとう！\n明日は何時に会う？",
                "田中 由紀 | 2019-12-24T09:07:00 | 10時に駅で\n2019/12/25 10:00 南口の改札",
                "佐藤 陽翔 | 2019-12-25T10:02:00 | 着いたよ",
                "田中 由紀 | 2019-12-31T23:59:00 | よいお年を！",
                "佐藤 陽翔 | 2020-01-01T00:01:00 | あけましておめでとう 🎍" } } },
        fileWriter(QStringLiteral("WhatsApp Chat with 田中 由紀.txt"),
            QStringLiteral("2019/12/24, 09:05. - メッセージと通話はエンドツーエンドで暗号化されています。\n"
                           "2019/12/24, 09:05. - 田中 由紀: メリークリスマス！🎄\n"
                           "2019/12/24, 09:06. - 佐藤 陽翔: ありがとう！\n明日は何時に会う？\n"
                           "2019/12/24, 09:07. - 田中 由紀: 10時に駅で\n2019/12/25 10:00 南口の改札\n"
                           "2019/12/25, 10:02. - 佐藤 陽翔: 着いたよ\n"
                           "2019/12/31, 23:59. - 田中 由紀: よいお年を！\n"
                           "2020/01/01, 00:01. - 佐藤 陽翔: あけましておめでとう 🎍\n")) };

    // English Android with 12-hour times written "a.m." and "p.m.", so "4:45 p.m." becomes 16:45.
    // The photo line's tag "< attached: name >" has spaces inside its angle brackets. Its expected
    // text is " [photo]" at the line's 09:05, not the 09:05:33 that appears in the file's name.
    const Shape spacedTag { QStringLiteral("WhatsApp, an attached photo with spaces in its tag"),
        { { QStringLiteral("Chloé Tremblay"), QStringLiteral("Liam Wilson"), QStringLiteral("Liam Wilson"),
            { "Chloé Tremblay | 2019-12-24T09:04:00 | Merry Christmas from Montréal! ❄️",
                "Chloé Tremblay | 2019-12-24T09:05:00 |  [photo]",
                "Liam Wilson | 2019-12-24T09:12:00 | Gorgeous!\nWe land at\n26/12/19 4:30 p.m. YUL",
                "Liam Wilson | 2019-12-26T16:45:00 | Landed ✈️",
                "Chloé Tremblay | 2019-12-26T16:46:00 | On my way, see you at arrivals" } } },
        [](const QString &folder) {
            // The photo goes into the folder passed to this lambda, which is the same folder then
            // handed to the chat's writer, so the file named in the tag lies beside the chat text.
            writeFile(folder + QStringLiteral("/00000017-PHOTO-2019-12-24-09-05-33.jpg"),
                ChatExports::photoBytes());
            // fileWriter yields a callable that takes the folder. Calling it here at once makes
            // this lambda return whatever that writer returns, the same result a shape built on
            // fileWriter alone would give.
            return fileWriter(QStringLiteral("WhatsApp Chat with Chloé Tremblay.txt"),
                QStringLiteral(
                    "24/12/19, 9:00 a.m. - Messages and calls are end-to-end encrypted. No one outside "
                    "of this chat, not even WhatsApp, can read or listen to them. Tap to learn more.\n"
                    "24/12/19, 9:04 a.m. - Chloé Tremblay: Merry Christmas from Montréal! ❄️\n"
                    "24/12/19, 9:05 a.m. - Chloé Tremblay: < attached: "
                    "00000017-PHOTO-2019-12-24-09-05-33.jpg >\n"
                    "24/12/19, 9:12 a.m. - Liam Wilson: Gorgeous!\nWe land at\n26/12/19 4:30 p.m. YUL\n"
                    "26/12/19, 4:45 p.m. - Liam Wilson: Landed ✈️\n"
                    "26/12/19, 4:46 p.m. - Chloé Tremblay: On my way, see you at arrivals\n"))(folder);
        } };
    // Arabic Android: right-to-left marks around the date's separators,
    // Arabic-Indic digits, the Arabic comma and its words for the day's
    // halves.
    const QString rlm = QStringLiteral("\u200F");
    // Arabic-Indic digits traced: "٩:٠٦ م" is 9:06 in the evening, giving 2019-12-24T21:06:00.
    // "١٠:١٥ ص" is 10:15 in the morning. "١٢:٣٠ م" stays 12:30, since noon does not move on to
    // 24:30. Every header line puts a right-to-left mark after the day and after the month, each
    // just before a slash. The 9:05 notice yields nothing.
    const Shape arabic { QStringLiteral("WhatsApp, Arabic"),
        { { QStringLiteral("أحمد"), QStringLiteral("سارة"), QStringLiteral("سارة"),
            { "أحمد | 2019-12-24T21:06:00 | مرحبا",
                "سارة | 2019-12-24T21:07:00 | أهلاً! كيف حالك؟\nبخير والحمد لله",
                "أحمد | 2019-12-25T10:15:00 | صباح الخير ☀️",
                "سارة | 2019-12-25T12:30:00 | 🌹" } } },
        fileWriter(QStringLiteral("WhatsApp Chat with أحمد.txt"),
            QStringLiteral("٢٤") + rlm + "/١٢" + rlm
                + "/٢٠١٩، ٩:٠٥ م - الرسائل والمكالمات مشفرة تمامًا بين الطرفين.\n" + "٢٤" + rlm + "/١٢" + rlm
                + "/٢٠١٩، ٩:٠٦ م - أحمد: مرحبا\n" + "٢٤" + rlm + "/١٢" + rlm
                + "/٢٠١٩، ٩:٠٧ م - سارة: أهلاً! كيف حالك؟\nبخير والحمد لله\n" + "٢٥" + rlm + "/١٢" + rlm
                + "/٢٠١٩، ١٠:١٥ ص - أحمد: صباح الخير ☀️\n" + "٢٥" + rlm + "/١٢"
                + rlm + "/٢٠١٩، ١٢:٣٠ م - سارة: 🌹\n") };

    // Persian digits; Korean and Chinese phones that write the day's half
    // before the time; an iPhone line joined on Windows, a byte-order mark
    // inside its bracket.
    const Shape persian { QStringLiteral("WhatsApp, Persian digits"),
        { { QStringLiteral("علی"), QStringLiteral("مریم"), QStringLiteral("مریم"),
            { "علی | 2019-12-24T21:06:00 | سلام", "مریم | 2019-12-24T21:08:00 | سلام، خوبی؟" } } },
        fileWriter(QStringLiteral("WhatsApp Chat with علی.txt"),
            QStringLiteral("۲۴/۱۲/۲۰۱۹، ۲۱:۰۶ - علی: سلام\n۲۴/۱۲/۲۰۱۹، ۲۱:۰۸ - مریم: سلام، خوبی؟\n")) };
    // "오전 9:05" is morning and stays 09:05, and "오후 9:06" is evening and becomes 21:06. "오전 12:10"
    // on the 25th becomes 00:10 of that same day, because the morning's twelve counts as hour
    // zero. Dates run year, month, day, each followed by a dot, and there is no notice line.
    const Shape korean { QStringLiteral("WhatsApp, Korean, the day's half first"),
        { { QStringLiteral("김민수"), QStringLiteral("이지은"), QStringLiteral("이지은"),
            { "김민수 | 2019-12-24T09:05:00 | 좋은 아침!",
                "이지은 | 2019-12-24T21:06:00 | 메리 크리스마스! 🎄",
                "김민수 | 2019-12-25T00:10:00 | 잘 자" } } },
        fileWriter(QStringLiteral("WhatsApp Chat with 김민수.txt"),
            QStringLiteral("2019. 12. 24. 오전 9:05 - 김민수: 좋은 아침!\n"
                           "2019. 12. 24. 오후 9:06 - 이지은: 메리 크리스마스! 🎄\n"
                           "2019. 12. 25. 오전 12:10 - 김민수: 잘 자\n")) };
    // The half is joined to the time with no space, and the date has no comma: "下午9:06" gives
    // 21:06 and "上午10:02" gives 10:02. "明天见" on its own line stays part of the 10:02 message.
    const Shape chinese { QStringLiteral("WhatsApp, Chinese, the day's half first"),
        { { QStringLiteral("王伟"), QStringLiteral("李娜"), QStringLiteral("李娜"),
            { "王伟 | 2019-12-24T21:06:00 | 圣诞快乐！",
                "李娜 | 2019-12-25T10:02:00 | 你也是！\n明天见" } } },
        fileWriter(QStringLiteral("WhatsApp Chat with 王伟.txt"),
            QStringLiteral(
                "2019/12/24 下午9:06 - 王伟: 圣诞快乐！\n2019/12/25 上午10:02 - 李娜: 你也是！\n明天见\n")) };
    // An iPhone export with "\r\n" line ends. The second line starts with a byte-order mark before
    // the bracket and has another just inside it, yet the expected list still holds that 12:26:03
    // message with its sender intact. "29.01.18" reads day, month, two-digit year, giving
    // 2018-01-29, and no expected text keeps a "\r".
    const Shape joined { QStringLiteral("WhatsApp, a byte-order mark inside a bracket"),
        { { QStringLiteral("Dave"), QStringLiteral("Anna"), QStringLiteral("Anna"),
            { "Anna | 2018-01-29T12:25:00 | Can you see this?", "Dave | 2018-01-29T12:26:03 | Test test",
                "Anna | 2018-01-29T12:27:10 | Works" } } },
        fileWriter(QStringLiteral("WhatsApp Chat - Dave/_chat.txt"),
            QStringLiteral("[29.01.18, 12:25:00] Anna: Can you see this?\r\n"
                           "\uFEFF[\uFEFF29.01.18, 12:26:03] Dave: Test test\r\n"
                           "[29.01.18, 12:27:10] Anna: Works\r\n")) };
    // Phones set to Greek, with its words for the day's halves after the
    // time; to Bengali, with its digits and a day that nothing but the
    // digits tells from a month; to Tamil, with the day's half first.
    const Shape greek { QStringLiteral("WhatsApp, Greek"),
        { { QStringLiteral("Νίκος Παπαδόπουλος"), QStringLiteral("Μαρία Γεωργίου"),
            QStringLiteral("Μαρία Γεωργίου"),
            { "Νίκος Παπαδόπουλος | 2024-09-16T21:15:00 | Καλησπέρα!",
                "Μαρία Γεωργίου | 2024-09-16T23:57:00 | Καληνύχτα",
                "Νίκος Παπαδόπουλος | 2024-09-17T08:02:00 | Καλημέρα ☀️" } } },
        fileWriter(QStringLiteral("WhatsApp Chat with Νίκος Παπαδόπουλος.txt"),
            QStringLiteral(
                "16/9/24, 9:14 μ.μ. - Τα μηνύματα και οι κλήσεις είναι κρυπτογραφημένα από "
                "άκρο σε άκρο.\n"
                "16/9/24, 9:15 μ.μ. - Νίκος Παπαδόπουλος: Καλησπέρα!\n"
                "16/9/24, 11:57 μ.μ. - Μαρία Γεωργίου: Καληνύχτα\n"
                "17/9/24, 8:02 π.μ. - Νίκος Παπαδόπουλος: Καλημέρα ☀️\n")) };
    // "৫/৯/২৪, ৯:১৫ PM" reads day first, as the fifth of September 2024 at 21:15. Both numbers are
    // twelve or less, so only the expected date settles the order. The PM is in Latin letters
    // after Bengali digits, and the second message keeps "তুমি?" as its second line.
    const Shape bengali { QStringLiteral("WhatsApp, Bengali digits"),
        { { QStringLiteral("রহিম"), QStringLiteral("করিম"), QStringLiteral("করিম"),
            { "রহিম | 2024-09-05T21:15:00 | কেমন আছো?", "করিম | 2024-09-05T23:57:00 | ভালো আছি\nতুমি?" } } },
        fileWriter(QStringLiteral("WhatsApp Chat with রহিম.txt"),
            QStringLiteral("৫/৯/২৪, ৯:১৫ PM - রহিম: কেমন আছো?\n৫/৯/২৪, ১১:৫৭ PM - করিম: ভালো আছি\nতুমি?\n")) };
    // The half sits after the date's comma and before the time: "பிற்பகல் 9:15" gives 21:15,
    // "பிற்பகல் 11:57" gives 23:57, and "முற்பகல் 8:02" gives 08:02 on the next day.
    const Shape tamil { QStringLiteral("WhatsApp, Tamil, the day's half first"),
        { { QStringLiteral("குமார்"), QStringLiteral("லதா"), QStringLiteral("லதா"),
            { "குமார் | 2024-09-16T21:15:00 | வணக்கம்", "லதா | 2024-09-16T23:57:00 | இரவு வணக்கம்",
                "குமார் | 2024-09-17T08:02:00 | காலை வணக்கம்" } } },
        fileWriter(QStringLiteral("WhatsApp Chat with குமார்.txt"),
            QStringLiteral("16/9/24, பிற்பகல் 9:15 - குமார்: வணக்கம்\n"
                           "16/9/24, பிற்பகல் 11:57 - லதா: இரவு வணக்கம்\n"
                           "17/9/24, முற்பகல் 8:02 - குமார்: காலை வணக்கம்\n")) };
    // A business's chat opens on the notice that Meta's service keeps it:
    // the iPhone app's under the business's name behind its mark, Android's
    // a line of its own, in the phone's language.
    const Shape businessIPhone { QStringLiteral("WhatsApp, an iPhone's chat with a business"),
        { { QStringLiteral("Acme Shop"), QStringLiteral("Sam Lee"), QStringLiteral("Sam Lee"),
            { "Sam Lee | 2024-09-16T10:01:00 | Is my order ready?",
                "Acme Shop | 2024-09-16T10:02:00 | Yes, it ships today" } } },
        fileWriter(QStringLiteral("WhatsApp Chat - Acme Shop/_chat.txt"),
            QStringLiteral("[16/09/2024, 10:00:01] Acme Shop: ") + lrm
                + QStringLiteral("Messages and calls are end-to-end encrypted. No one outside of this chat, "
                                 "not even WhatsApp, can read or listen to them.\n"
                                 "[16/09/2024, 10:00:01] Acme Shop: ")
                + lrm
                + QStringLiteral("This business uses a secure service from Meta to manage this chat. Tap "
                                 "to learn more.\n"
                                 "[16/09/2024, 10:01:00] Sam Lee: Is my order ready?\n"
                                 "[16/09/2024, 10:02:00] Acme Shop: Yes, it ships today\n")) };
    // Here the notice is a line of its own with no sender, dated 10:00, and it yields no message.
    // The title joins both names with " & ", while the iPhone business shape above titles its chat
    // with the business's name alone. "16.09.24, 10:01" gives 2024-09-16T10:01:00.
    const Shape businessAndroid { QStringLiteral("WhatsApp, a German Android's chat with a business"),
        { { QStringLiteral("Sam Lee & Acme Shop"), QStringLiteral("Sam Lee"), QStringLiteral("Sam Lee"),
            { "Sam Lee | 2024-09-16T10:01:00 | Ist meine Bestellung fertig?",
                "Acme Shop | 2024-09-16T10:02:00 | Ja, sie geht heute raus" } } },
        fileWriter(QStringLiteral("WhatsApp-Chat mit Acme Shop.txt"),
            QStringLiteral("16.09.24, 10:00 - Dieses Unternehmen nutzt einen sicheren Service von Meta, um "
                           "diesen Chat zu verwalten. Tippe, um mehr zu erfahren.\n"
                           "16.09.24, 10:01 - Sam Lee: Ist meine Bestellung fertig?\n"
                           "16.09.24, 10:02 - Acme Shop: Ja, sie geht heute raus\n")) };
    // Fifteen shapes in a fixed order. The photo for spacedTag is written only when its lambda is
    // called with a folder, not while this list is built.
    return { finnish, croatian, danish, yearFirst, spacedTag, arabic, persian, korean, chinese, joined, greek,
        bengali, tamil, businessIPhone, businessAndroid };
}

// Group exports with three messages expected from each, whatever notices surround them. In the
// Russian one, eight entries yield three. The notices under the group's name behind a mark are
// dropped, the sender "Мама «Дом»" keeps its guillemets, and the colon inside "«Семья: Новый год»"
// in the subject notice does not mark a sender.
QList<Shape> whatsAppGroupsOfOtherLanguages()
{
    // The iPhone app writes a group's notices under the group's name,
    // behind a mark, in the phone's language; a name may hold quotation
    // marks of its own.
    const Shape russian { QStringLiteral("WhatsApp, Russian iPhone group"),
        { { QStringLiteral("Семья"), QStringLiteral("Иван Петров"), QStringLiteral("Иван Петров"),
            { "Мама «Дом» | 2019-12-24T09:06:10 | С Рождеством! 🎄",
                "Иван Петров | 2019-12-24T09:07:02 | Спасибо!\nУвидимся завтра",
                "Ольга | 2019-12-25T10:00:00 | Я тоже приеду" } } },
        fileWriter(QStringLiteral("WhatsApp Chat - Семья/_chat.txt"),
            QStringLiteral("[24.12.2019, 09:05:33] Семья: ") + lrm
                + QStringLiteral("Сообщения и звонки защищены сквозным шифрованием. Никто вне этого чата, "
                                 "даже WhatsApp, не может прочитать или прослушать их.\n"
                                 "[24.12.2019, 09:05:33] Семья: ")
                + lrm + QStringLiteral("Мама «Дом» создала группу «Семья»\n[24.12.2019, 09:05:33] Семья: ")
                + lrm
                + QStringLiteral("Мама «Дом» добавила вас\n"
                                 "[24.12.2019, 09:06:10] Мама «Дом»: С Рождеством! 🎄\n"
                                 "[24.12.2019, 09:07:02] Иван Петров: Спасибо!\nУвидимся завтра\n"
                                 "[24.12.2019, 09:08:00] Семья: ")
                + lrm
                + QStringLiteral("Мама «Дом» изменила тему на «Семья: Новый год»\n"
                                 "[25.12.2019, 10:00:00] Ольга: Я тоже приеду\n"
                                 "[25.12.2019, 10:01:00] Семья: ")
                + lrm + QStringLiteral("Ольга вышла из группы\n")) };
    // Here the bracket holds "2019/12/24 9:05:33", with no comma and a one-digit hour. The notices
    // under the group's name behind a mark, one creating the group and one adding a member, yield
    // no messages. The added member's 9:09 message follows the notice that adds her.
    const Shape japanese { QStringLiteral("WhatsApp, Japanese iPhone group"),
        { { QStringLiteral("家族"), QStringLiteral("佐藤 陽翔"), QStringLiteral("佐藤 陽翔"),
            { "田中 由紀 | 2019-12-24T09:06:00 | メリークリスマス！",
                "佐藤 陽翔 | 2019-12-24T09:07:00 | ありがとう！",
                "鈴木 花子 | 2019-12-24T09:09:00 | こんにちは" } } },
        fileWriter(QStringLiteral("WhatsApp Chat - 家族/_chat.txt"),
            QStringLiteral("[2019/12/24 9:05:33] 家族: ") + lrm
                + QStringLiteral(
                    "メッセージと通話はエンドツーエンドで暗号化されています。WhatsAppを含め、"
                    "このチャットの外部の人は誰もそれらを読んだり聞いたりすることはできません。\n"
                    "[2019/12/24 9:05:33] 家族: ")
                + lrm
                + QStringLiteral("田中 由紀がグループ「家族」を作成しました\n"
                                 "[2019/12/24 9:06:00] 田中 由紀: メリークリスマス！\n"
                                 "[2019/12/24 9:07:00] 佐藤 陽翔: ありがとう！\n"
                                 "[2019/12/24 9:08:00] 家族: ")
                + lrm
                + QStringLiteral("佐藤 陽翔が鈴木 花子を追加しました\n"
                                 "[2019/12/24 9:09:00] 鈴木 花子: こんにちは\n")) };
    // Android writes its events without a sender; a subject's colon inside
    // its quotation marks is still no sender's.
    const Shape quoted { QStringLiteral("WhatsApp, names with quotation marks"),
        { { QStringLiteral("Smiths"), QStringLiteral("Jo Smith"), QStringLiteral("Jo Smith"),
            { "Robert \"Bobby\" Smith | 2019-12-24T09:02:00 | Who's bringing dessert?",
                "Mum «Home» | 2019-12-24T09:03:00 | Me! 🥧", "Jo Smith | 2019-12-24T09:04:00 | 👍" } } },
        fileWriter(QStringLiteral("WhatsApp Chat with Smiths.txt"),
            QStringLiteral(
                "12/24/19, 9:00 AM - Robert \"Bobby\" Smith created group \"Smiths\"\n"
                "12/24/19, 9:01 AM - Robert \"Bobby\" Smith changed the subject from \"Smiths\" to "
                "\"Smiths: Xmas\"\n"
                "12/24/19, 9:02 AM - Robert \"Bobby\" Smith: Who's bringing dessert?\n"
                "12/24/19, 9:03 AM - Mum «Home»: Me! 🥧\n"
                "12/24/19, 9:04 AM - Jo Smith: 👍\n")) };
    // For the quoted shape, the US-style "12/24/19, 9:02 AM" reads month first as
    // 2019-12-24T09:02:00. The Android events have no colon after the name, and the one changing
    // the subject to "Smiths: Xmas" holds its colon inside quotation marks, so both yield nothing.
    return { russian, japanese, quoted };
}

// LINE's tab-separated export: a byte-order mark, a header naming the chat, a "Saved on" line and
// a blank line. After that, a "date(weekday)" line comes before each day's messages, and each
// message is written "time\tsender\ttext" with CRLF line ends.
Shape lineUnquoted()
{
    // "24:53" under "2019/12/25(Wed)" becomes 2019-12-25T00:53:00, hour 24 standing for that
    // date's first hour. The quoted message "\"Good night\r\nsee you tomorrow\"" loses its
    // quotation marks, while the 21:05 message of three lines was never quoted. "[Sticker]" and
    // "[Photo]" become " [sticker]" and " [photo]", and the unsent notice with its empty sender
    // field yields nothing. The blank line inside the 00:53 message stays, the blank line before
    // each day line does not, and "2019/12/31 party at 8?" stays in the 10:00 message.
    return { QStringLiteral("LINE, lines of a message unquoted"),
        { { QStringLiteral("Haruka Ito & Kenji Mori"), QStringLiteral("Kenji Mori"),
            QStringLiteral("Kenji Mori"),
            { "Haruka Ito | 2019-12-24T21:02:00 | Merry Christmas! 🎄",
                "Kenji Mori | 2019-12-24T21:05:00 | Merry Christmas!\nI left something at your door\n"
                "don't open it until tomorrow",
                "Haruka Ito | 2019-12-24T21:06:00 |  [sticker]",
                "Kenji Mori | 2019-12-24T23:58:00 | Good night\nsee you tomorrow",
                "Haruka Ito | 2019-12-25T00:53:00 | Still awake?\n\nI opened it anyway 😅",
                "Kenji Mori | 2019-12-25T00:55:00 | Of course you did",
                "Haruka Ito | 2019-12-25T09:30:00 |  [photo]",
                "Kenji Mori | 2019-12-25T10:00:00 | ok\n2019/12/31 party at 8?",
                "Haruka Ito | 2019-12-26T08:15:00 | Good morning" } } },
        fileWriter(QStringLiteral("[LINE] Chat with Haruka Ito.txt"),
            QStringLiteral("\uFEFF[LINE] Chat history with Haruka Ito\r\nSaved on: 2019/12/27 21:30\r\n\r\n"
                           "2019/12/24(Tue)\r\n"
                           "21:02\tHaruka Ito\tMerry Christmas! 🎄\r\n"
                           "21:05\tKenji Mori\tMerry Christmas!\r\nI left something at your door\r\n"
                           "don't open it until tomorrow\r\n"
                           "21:06\tHaruka Ito\t[Sticker]\r\n"
                           "23:58\tKenji Mori\t\"Good night\r\nsee you tomorrow\"\r\n\r\n"
                           "2019/12/25(Wed)\r\n"
                           "24:53\tHaruka Ito\tStill awake?\r\n\r\nI opened it anyway 😅\r\n"
                           "24:55\tKenji Mori\tOf course you did\r\n"
                           "09:30\tHaruka Ito\t[Photo]\r\n"
                           "09:31\t\tHaruka Ito unsent a message.\r\n"
                           "10:00\tKenji Mori\tok\r\n2019/12/31 party at 8?\r\n\r\n"
                           "2019/12/26(Thu)\r\n"
                           "08:15\tHaruka Ito\tGood morning\r\n")) };
}

// A channel log under a folder for its network, whose lines mix UTF-8 with single-byte
// Windows-1252. Each expected text gives what its line must read as. Only message lines and the
// action line yield messages; the open, join, day-change and close lines do not.
Shape ircMixedEncodings()
{
    // The action line is expected as its text wrapped in asterisks, under the acting nick. The
    // "Log opened" and "Day changed" lines carry full dates with the year, and the expected times
    // take 2004 from them.
    return { QStringLiteral("IRC, UTF-8 and Windows-1252 lines mixed"),
        { { QStringLiteral("#kavine"), QStringLiteral("tomas"), QStringLiteral("tomas"),
            { "tomas | 2004-12-24T09:05:00 | labas rytas, ar kas nors čia?",
                "rasa | 2004-12-24T09:06:00 | aišku! kava už 2 €",
                "Mathilde | 2004-12-24T09:07:00 | Joyeux Noël à tous, « café » ?",
                "jonas | 2004-12-24T09:08:00 | „Kalėdų“ stalas jau paruoštas",
                "tomas | 2004-12-24T09:09:00 | *nusišypso*",
                "rasa | 2004-12-24T09:10:00 | “Linksmu švenciu!”",
                "Mathilde | 2004-12-25T09:30:00 | Grüße aus Köln",
                "jonas | 2004-12-25T09:31:00 | ačiū, Mathilde!" } } },
        [](const QString &folder) {
            // The log lands at irclogs/IRCnet/#kavine.log, and its channel name is also the
            // expected title.
            const QString path = folder + QStringLiteral("/irclogs/IRCnet/#kavine.log");
            // The literal is split after "\xC4\x97" and after "\xFC\xDF" because a hex escape
            // takes every hex digit that follows it. Written as "\x97d" or "\xDFe", the escape
            // would swallow the letter instead of ending before it.
            writeFile(path,
                "--- Log opened Fri Dec 24 09:00:00 2004\n"
                "09:00 -!- rasa [~rasa@dsl.example.lt] has joined #kavine\n"
                "09:05 < tomas> labas rytas, ar kas nors \xC4\x8Dia?\n"
                "09:06 < rasa> ai\x9Aku! kava u\x9E 2 \x80\n"
                "09:07 < Mathilde> Joyeux No\xEBl \xE0 tous, \xAB caf\xE9 \xBB ?\n"
                "09:08 < jonas> \xE2\x80\x9EKal\xC4\x97"
                "d\xC5\xB3\xE2\x80\x9C stalas jau paruo\xC5\xA1tas\n"
                "09:09  * tomas nusi\xC5\xA1ypso\n"
                "09:10 < rasa> \x93Linksmu \x9Avenciu!\x94\n"
                "--- Day changed Sat Dec 25 2004\n"
                "09:30 < Mathilde> Gr\xFC\xDF"
                "e aus K\xF6ln\n"
                "09:31 < jonas> a\xC4\x8Di\xC5\xAB, Mathilde!\n"
                "--- Log closed Sat Dec 25 10:00:00 2004\n");
            // Returns the irclogs folder, two levels above the log, not the log file itself.
            return folder + QStringLiteral("/irclogs");
        } };
}

// dircproxy logs carry a day and month but no year. Messages are written "<nick!user@host>"
// followed by one flag character before the text. "-count me in" yields "count me in", "+-5 at the
// summit" yields "-5 at the summit", and "++1, happy new year all" yields "+1, happy new year
// all".
Shape dircproxy()
{
    // Only the seven nick lines and the one action line yield messages; connects, joins, the quit,
    // the nick change and the NickServ notice do not. The action "* callum checks the forecast" is
    // expected as "*checks the forecast*" at 09:06, under the same nick as the message just before
    // it.
    return { QStringLiteral("IRC, dircproxy"),
        { { QStringLiteral("#hillwalkers"), QStringLiteral("morag"), QStringLiteral("morag"),
            { "morag | 2019-12-24T09:05:00 | anyone up for Ben Lomond on the 27th?",
                "callum | 2019-12-24T09:06:00 | aye, if the snow holds",
                "callum | 2019-12-24T09:06:00 | *checks the forecast*",
                "ewan | 2019-12-24T09:08:00 | count me in",
                "morag | 2019-12-24T09:09:00 | -5 at the summit, bring layers",
                "isla | 2019-12-27T18:40:00 | made it down, what a day",
                "morag | 2019-12-31T23:59:00 | happy hogmanay!",
                "callum | 2020-01-01T00:01:00 | +1, happy new year all" } } },
        [](const QString &folder) {
            // The log is named after the channel, and that channel is the expected title.
            const QString path = folder + QStringLiteral("/dircproxy/logs/#hillwalkers.log");
            // The text is written before the modification time is set, because writing afterwards
            // would move that time on again.
            writeFile(path,
                "[24 Dec 09:00] *** You connected\n"
                "[24 Dec 09:01] --> ewan (~ewan@cpc1-edin.example.net) has joined #hillwalkers\n"
                "[24 Dec 09:05] <morag!~morag@pool-12.example.net> +anyone up for Ben Lomond on the 27th?\n"
                "[24 Dec 09:06] <callum!~callum@unaffiliated/callum> +aye, if the snow holds\n"
                "[24 Dec 09:06] * callum checks the forecast\n"
                "[24 Dec 09:08] <ewan!~ewan@cpc1-edin.example.net> -count me in\n"
                "[24 Dec 09:09] <morag!~morag@pool-12.example.net> +-5 at the summit, bring layers\n"
                "[24 Dec 09:10] <-- ewan (~ewan@cpc1-edin.example.net) has quit (Ping timeout)\n"
                "[24 Dec 09:12] --- callum is now known as callum_away\n"
                "[24 Dec 09:12] -NickServ!NickServ@services.- This nickname is registered.\n"
                "[27 Dec 18:40] <isla!~isla@host86.example.co.uk> +made it down, what a day\n"
                "[31 Dec 23:59] <morag!~morag@pool-12.example.net> +happy hogmanay!\n"
                "[01 Jan 00:01] <callum!~callum@unaffiliated/callum> ++1, happy new year all\n"
                "[01 Jan 10:30] *** You disconnected\n");
            // The log's days have no year: the file was last written on the last of them.
            QFile file(path);
            // QFileDevice::setFileTime works only on an open file, so the written log is opened
            // read-write here. The QFile closes when the lambda returns.
            file.open(QIODevice::ReadWrite);
            // With the modification time at 2020-01-01 10:30 UTC, each day falls in the latest
            // year that does not pass it. "[01 Jan 00:01]" lands in 2020 and "[24 Dec 09:05]" in
            // 2019, as the expected times show.
            file.setFileTime(
                QDateTime(QDate(2020, 1, 1), QTime(10, 30), Qt::UTC), QFileDevice::FileModificationTime);
            // Unlike the mixed-encoding log, this shape returns the log file itself.
            return path;
        } };
}

// A Gmail Takeout mbox whose mails are split by "From <id>@xxx" lines with CRLF ends. Each
// expected time is the Date header moved to UTC: "09:05:33 +0100" gives 08:05:33, and "21:15:00
// +0100" gives 20:15:00.
Shape gmailWithSubjectsAlone()
{
    // A mail whose body is empty, either in every part or with no body at all, is expected as its
    // subject. The reply has a body, so it is expected as that body alone: neither its "Re:"
    // subject nor the "On ... wrote:" line and quote below it. The title is the correspondent's
    // name, and the third name is empty, unlike every other shape above.
    return { QStringLiteral("Gmail, mail with a subject and no text"),
        { { QStringLiteral("Élodie Martin"), QStringLiteral("Tom Baker"), {},
            { "Élodie Martin | 2019-12-24T08:05:33 | Train arrives 18:40 at St Pancras",
                "Tom Baker | 2019-12-24T08:20:00 | I'll be there with a sign.",
                "Tom Baker | 2019-12-25T10:00:00 | Merry Christmas! 🎄",
                "Élodie Martin | 2019-12-26T20:15:00 | Thank you for everything" } } },
        fileWriter(QStringLiteral("Takeout/Mail/All mail Including Spam and Trash.mbox"),
            QStringLiteral("From 1653870223347391912@xxx Tue Dec 24 08:05:33 +0000 2019\r\n"
                           "X-GM-THRID: 1653870223347391912\r\n"
                           "X-Gmail-Labels: Inbox,Opened\r\n"
                           "MIME-Version: 1.0\r\n"
                           "Date: Tue, 24 Dec 2019 09:05:33 +0100\r\n"
                           "Message-ID: <CAF1x@mail.gmail.com>\r\n"
                           "Subject: Train arrives 18:40 at St Pancras\r\n"
                           "From: =?UTF-8?Q?=C3=89lodie_Martin?= <elodie@example.fr>\r\n"
                           "To: Tom Baker <tom@example.co.uk>\r\n"
                           "Content-Type: multipart/alternative; boundary=\"000000000000a1b2c3\"\r\n\r\n"
                           "--000000000000a1b2c3\r\nContent-Type: text/plain; charset=\"UTF-8\"\r\n\r\n\r\n"
                           "--000000000000a1b2c3\r\nContent-Type: text/html; charset=\"UTF-8\"\r\n\r\n"
                           "<div dir=\"ltr\"><br></div>\r\n\r\n"
                           "--000000000000a1b2c3--\r\n\r\n"
                           "From 1653871167233008003@xxx Tue Dec 24 08:20:00 +0000 2019\r\n"
                           "X-GM-THRID: 1653870223347391912\r\n"
                           "X-Gmail-Labels: Sent\r\n"
                           "Date: Tue, 24 Dec 2019 08:20:00 +0000\r\n"
                           "In-Reply-To: <CAF1x@mail.gmail.com>\r\n"
                           "Subject: Re: Train arrives 18:40 at St Pancras\r\n"
                           "From: Tom Baker <tom@example.co.uk>\r\n"
                           "To: =?UTF-8?Q?=C3=89lodie_Martin?= <elodie@example.fr>\r\n"
                           "Content-Type: text/plain; charset=\"UTF-8\"\r\n\r\n"
                           "I'll be there with a sign.\r\n\r\n"
                           "On Tue, 24 Dec 2019 at 08:05, Élodie Martin <elodie@example.fr> wrote:\r\n"
                           "> \r\n\r\n"
                           "From 1653962121112223334@xxx Wed Dec 25 10:00:00 +0000 2019\r\n"
                           "X-Gmail-Labels: Sent\r\n"
                           "Date: Wed, 25 Dec 2019 10:00:00 +0000\r\n"
                           "Subject: =?UTF-8?B?TWVycnkgQ2hyaXN0bWFzISDwn46E?=\r\n"
                           "From: Tom Baker <tom@example.co.uk>\r\n"
                           "To: elodie@example.fr\r\n"
                           "Content-Type: text/plain; charset=\"UTF-8\"\r\n\r\n\r\n"
                           "From 1654081590001112225@xxx Thu Dec 26 20:15:00 +0000 2019\r\n"
                           "X-Gmail-Labels: Inbox\r\n"
                           "Date: Thu, 26 Dec 2019 21:15:00 +0100\r\n"
                           "Subject: Thank you for everything\r\n"
                           "From: =?UTF-8?Q?=C3=89lodie_Martin?= <elodie@example.fr>\r\n"
                           "To: Tom Baker <tom@example.co.uk>\r\n\r\n")) };
}

// A Thunderbird local-folder mbox, split by "From - date" lines with LF ends and Mozilla status
// headers. No mail has a text part with any text in it.
Shape thunderbirdOfSubjectsAlone()
{
    // QByteArray::toBase64 gives one unbroken line of ASCII, so fromLatin1 can put it into the
    // attachment part whole.
    const QByteArray photo = ChatExports::photoBytes().toBase64();
    // The third mail is multipart/mixed, with an empty text part and a JPEG attachment, and it is
    // expected as its subject followed by " [photo]". Every Date header here is +0000, so the
    // expected times equal them. The fourth subject is an encoded word over an empty body. The
    // title joins both writers with " & ".
    return { QStringLiteral("Thunderbird, every mail in its subject"),
        { { QStringLiteral("Kofi Mensah & Ama Owusu"), QStringLiteral("Ama Owusu"),
            QStringLiteral("Ama Owusu"),
            { "Kofi Mensah | 2020-01-06T07:30:00 | Bus is late, start without me",
                "Ama Owusu | 2020-01-06T07:42:00 | No rush, we saved you a seat",
                "Kofi Mensah | 2020-01-07T18:05:10 | Photos from Sunday [photo]",
                "Ama Owusu | 2020-01-08T12:00:00 | Medaase 🙏" } } },
        fileWriter(QStringLiteral("Local Folders/Kofi.mbox"),
            QStringLiteral("From - Mon Jan 06 07:30:00 2020\n"
                           "X-Mozilla-Status: 0001\nX-Mozilla-Status2: 00000000\n"
                           "Date: Mon, 06 Jan 2020 07:30:00 +0000\n"
                           "From: Kofi Mensah <kofi@example.com>\n"
                           "To: Ama Owusu <ama@example.com>\n"
                           "Subject: Bus is late, start without me\n"
                           "Message-ID: <k1@example.com>\n"
                           "MIME-Version: 1.0\n"
                           "Content-Type: text/plain; charset=UTF-8; format=flowed\n"
                           "Content-Transfer-Encoding: 7bit\n\n\n"
                           "From - Mon Jan 06 07:42:00 2020\n"
                           "X-Mozilla-Status: 0001\n"
                           "Date: Mon, 06 Jan 2020 07:42:00 +0000\n"
                           "From: Ama Owusu <ama@example.com>\n"
                           "To: Kofi Mensah <kofi@example.com>\n"
                           "Subject: No rush, we saved you a seat\n"
                           "Content-Type: text/plain; charset=UTF-8\n\n\n"
                           "From - Tue Jan 07 18:05:10 2020\n"
                           "Date: Tue, 07 Jan 2020 18:05:10 +0000\n"
                           "From: Kofi Mensah <kofi@example.com>\n"
                           "To: Ama Owusu <ama@example.com>\n"
                           "Subject: Photos from Sunday\n"
                           "Content-Type: multipart/mixed; boundary=\"------------k3\"\n\n"
                           "This is a multi-part message in MIME format.\n"
                           "--------------k3\nContent-Type: text/plain; charset=UTF-8\n\n\n"
                           "--------------k3\nContent-Type: image/jpeg; name=\"IMG_2041.jpg\"\n"
                           "Content-Disposition: attachment; filename=\"IMG_2041.jpg\"\n"
                           "Content-Transfer-Encoding: base64\n\n")
                + QString::fromLatin1(photo)
                + QStringLiteral("\n--------------k3--\n\n"
                                 "From - Wed Jan 08 12:00:00 2020\n"
                                 "Date: Wed, 08 Jan 2020 12:00:00 +0000\n"
                                 "From: Ama Owusu <ama@example.com>\n"
                                 "To: Kofi Mensah <kofi@example.com>\n"
                                 "Subject: =?UTF-8?Q?Medaase_=F0=9F=99=8F?=\n\n")) };
}

// Gathers every shape into one list, wrapping single shapes in list literals so that all parts
// join with +. Building the list runs each shape function, but the writers built above act only
// when given a folder.
QList<Shape> all()
{
    // QList's + joins left to right, so each shape's place in the result follows where its call
    // stands in this expression.
    return QList<Shape> { whatsAppStoreBeforeTheMove(), whatsAppStoreDuringTheMove(),
        whatsAppStoreWithoutChatList(), whatsAppStoreOfAGroupOfTwoWriters() }
    + whatsAppLocales() + whatsAppGroupsOfOtherLanguages() + whatsAppHeaderLookalikes()
        + QList<Shape> { lineUnquoted(), lineDateAfterABlankLine(), ircMixedEncodings(), dircproxy(), mirc(),
              gmailWithSubjectsAlone(), thunderbirdOfSubjectsAlone(), mailboxAfterABlankLine(),
              mailInLatin9(), telegramMediaLeftOut(), smsBackupCutShort(), signalExportCutShort(),
              instagramPolls(), messengerPolls() }
    + telegramPolls() + QList<Shape> { snapchatInMilliseconds(), mailWithItsTextAsAnInlineFile() }
    + pagesChosenOne() + QList<Shape> { smsBackupOfNumbersWrittenTwoWays() } + ircClients()
        + koreanAndJapaneseComputers() + QList<Shape> { kakaoTalkCsvOfAQuoteLeftOpen() }
    + googleChatInOtherLanguages() + missingFromTheCorpus();
}

} // namespace ExportShapes
