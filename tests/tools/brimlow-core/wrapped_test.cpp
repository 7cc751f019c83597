// `brimlow-core wrapped`, run as the app runs it: the book on standard
// input, the document read back with the app's own strict reader.
#include "insights/celebrations.h"
#include "insights/insights.h"
#include "model/bookfile.h"
#include "model/json.h"
#include "model/wrapped.h"
#include "printers.h"
#include "toolrunner.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Long sentences no card may quote; each is used once.
QString sentence(int n)
{
    // Five openings cycle by n % 5, and the number is appended, so every n gives a different text;
    // for example, n = 7 takes opening 2 and ends "number 7 of many."
    static const QStringList openings { u"Honestly the weather over the harbour"_s,
        u"Remember when the tram stopped near Ferncliffe"_s, u"My grandmother's recipe for quince jam"_s,
        u"The projector at the community hall"_s, u"Your brother's surprisingly loud parrot"_s };
    return openings[n % openings.size()] + u" kept surprising everyone, number %1 of many."_s.arg(n);
}

// Builds a BookFile in memory. Messages are kept in the order they are added, and each message's
// id is its index at the time it is added.
class BookMaker
{
public:
    // The tool refuses a book without a style ("style: missing required key" in the refusal test),
    // so every made book sets format, style and a front title before any messages are added.
    explicit BookMaker(QList<BookFile::Person> people)
    {
        m_book.format = 1;
        m_book.style = u"novel"_s;
        m_book.front.title = u"The Book Club"_s;
        m_book.people = std::move(people);
    }

    // With no text given, the message gets sentence() of its own index. Generated texts therefore
    // never repeat within one book, and expectNothingQuoted has something unique to look for.
    void add(const QDateTime &at, const QString &from, std::optional<QString> text = std::nullopt)
    {
        BookFile::Message message;
        message.id = QString::number(m_book.messages.size());
        // The time is written without a zone. Because at() builds UTC values, the clock time
        // written is exactly the one passed in.
        message.at = at.toString(u"yyyy-MM-dd'T'HH:mm:ss"_s);
        message.from = from;
        message.text = text ? std::move(text) : sentence(int(m_book.messages.size()));
        m_book.messages.append(message);
    }

    // Everyone writes in turn, minutes apart, starting at the given time.
    void exchange(QDateTime at, const QStringList &from, int messages)
    {
        // Senders take turns through `from`. The gap after message i is 180 + 60 * (i %
        // from.size()) seconds. With { them, me }, "me" answers 180 s after "them", and "them"
        // answers 240 s after "me". That is the three minutes against four that the reply test
        // relies on.
        for (int i = 0; i < messages; ++i) {
            add(at, from[i % from.size()]);
            at = at.addSecs(180 + 60 * (i % from.size()));
        }
    }

    // Returns a reference to the member; couple() and group() return it by value, so each call
    // hands out its own copy.
    const BookFile &book() const { return m_book; }

private:
    BookFile m_book;
};

// Builds a UTC date and time, at noon unless an hour and minute are given.
QDateTime at(int year, int month, int day, int hour = 12, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

// Two people over three years: a seven-day run, late nights, a first "I
// love you" said back, a birthday wished twice, a trip, a first date, emoji,
// and enough back and forth for reply times.
BookFile couple()
{
    // The first entry, "me" with true, is the person the cards call {me}. The other entry is the
    // one they call {them}.
    BookMaker maker({ { u"me"_s, u"Sam Lee"_s, true }, { u"them"_s, u"Maya Ortiz"_s, false } });
    const QStringList both { u"them"_s, u"me"_s };
    // The earliest message; the first test expects firstDay to be "2022-01-03" because of it.
    maker.add(at(2022, 1, 3, 9), u"them"_s, u"hi, this is Maya from the pottery class"_s);
    // Seven consecutive days, from January 10 to 16, each with 8 alternating messages from 18:00.
    // Each day runs 4 × (180 + 240) s, which is 28 minutes.
    for (int day = 10; day <= 16; ++day)
        maker.exchange(at(2022, 1, day, 18), both, 8);
    // Three messages after midnight. The last, at 4:59 on January 17, is the one the late card
    // names.
    maker.add(at(2022, 1, 17, 0, 47), u"me"_s);
    maker.add(at(2022, 1, 17, 1, 10), u"them"_s);
    maker.add(at(2022, 1, 17, 4, 59), u"me"_s);
    // "me" says it first at 20:00 and "them" answers at 22:00, so the love card reads "said it
    // back 2 hours later".
    maker.add(at(2022, 2, 14, 20), u"me"_s, u"Well, I think I love you \u2764\uFE0F"_s);
    maker.add(at(2022, 2, 14, 22), u"them"_s, u"love you too \U0001F60A\U0001F60A"_s);
    // July 14 in both 2022 and 2023 gives the special day that the first test reads through the
    // card "moment-birthday-them|07-14". The emoji in these two messages is the one that card
    // expects at the head, used 2 times.
    maker.add(at(2022, 7, 14, 9), u"me"_s, u"happy birthday!! \U0001F382"_s);
    // March 1, 2023 is the message the "moment-first-date" card must be found for.
    maker.add(at(2023, 3, 1, 10), u"them"_s, u"our first date was a year ago today"_s);
    maker.exchange(at(2023, 3, 2, 18), both, 12);
    maker.add(at(2023, 7, 14, 9), u"me"_s, u"happy birthday again \U0001F382"_s);
    maker.add(at(2024, 5, 2, 8), u"them"_s, u"Just landed in Rome"_s);
    maker.add(at(2024, 5, 9, 8), u"them"_s, u"we landed home, tired"_s);
    // The last exchange sets lastDay to 2024-06-01. The book then spans January 2022 to June 2024,
    // which is 30 months.
    maker.exchange(at(2024, 6, 1, 18), both, 10);
    return maker.book();
}

// Four people: the user and three friends who write in turn.
BookFile group()
{
    // Four people; only "me" carries true.
    BookMaker maker({ { u"me"_s, u"Sam Lee"_s, true }, { u"p1"_s, u"Ann Park"_s, false },
        { u"p2"_s, u"Ben Cho"_s, false }, { u"p3"_s, u"Cleo Diaz"_s, false } });
    // p1 appears twice among the five turns. Each day's 6 messages go p1, me, p2, p3, p1, me. Over
    // 20 days p1 sends 40 (41 with the last message), which is more than anyone else.
    const QStringList all { u"p1"_s, u"me"_s, u"p2"_s, u"p3"_s, u"p1"_s };
    for (int day = 1; day <= 20; ++day)
        maker.exchange(at(2024, 4, day, 19), all, 6);
    // p3 writes after midnight twice and p2 once. The late card's rows are therefore p3 "2" with
    // share 1.0 and p2 "1" with share 2/1 reversed, 1/2 = 0.5.
    maker.add(at(2024, 4, 21, 2, 30), u"p3"_s, u"still awake \U0001F989"_s);
    maker.add(at(2024, 4, 22, 2, 40), u"p3"_s, u"again \U0001F989"_s);
    maker.add(at(2024, 4, 23, 3, 10), u"p2"_s, u"me too"_s);
    // The one celebration message in the group book. The moments test needs Celebrations::find to
    // return at least one day for this book.
    maker.add(at(2024, 4, 23, 12), u"p1"_s, u"happy anni, you two"_s);
    return maker.book();
}

// One run of the tool: the process result, the document parsed from its standard output when that
// succeeded, and the parser's error text when it did not.
struct Answer
{
    ToolRun run;
    std::optional<Wrapped> wrapped;
    QString failure;
};

// Runs the tool with "wrapped" plus any extra arguments, feeding the book as JSON with a trailing
// newline on standard input. If Wrapped::fromJson throws, the description goes to failure and
// wrapped stays empty, so each test's ASSERT_TRUE(answer.wrapped) prints the reason.
Answer wrappedOf(const BookFile &book, const QStringList &extra = {})
{
    Answer answer;
    answer.run = runTool(QStringList { u"wrapped"_s } + extra, book.toJsonBytes() + '\n');
    try {
        answer.wrapped = Wrapped::fromJson(answer.run.out);
    } catch (const JsonError &error) {
        answer.failure = error.description();
    }
    return answer;
}

// Every text the document shows, for the checks that no message is quoted.
QStringList shownTexts(const Wrapped &wrapped)
{
    // Collects the title, the span, every card's eyebrow, big, unit and detail, and every row
    // value. Ids and row.who are not included because they never hold message text.
    QStringList texts { wrapped.title, wrapped.span };
    for (const Wrapped::Card &card : wrapped.cards) {
        texts << card.eyebrow << card.big << card.unit << card.detail;
        for (const Wrapped::Row &row : card.rows)
            texts << row.value;
    }
    return texts;
}

int digitsOf(const QString &text)
{
    // Reads the number at the start of a text: everything before the first space (the whole text
    // if there is none), with all non-digits removed. For example, "1,234 messages" gives 1234. A
    // text without digits gives 0.
    return text.left(text.indexOf(u' ')).remove(QRegularExpression(u"[^0-9]"_s)).toInt();
}

// Checks the rules every document must keep, whatever book it came from. These are: a Cover card
// first, unique card ids, no Kind::Other, no placeholders in eyebrows, row people who are listed,
// row shares within 0..1, a default selection naming only existing cards, and per-person message
// counts that add up to the total.
void expectSoundDocument(const Wrapped &wrapped)
{
    QSet<QString> ids;
    QSet<QString> people;
    for (const Wrapped::Person &person : wrapped.people)
        people.insert(person.id);
    // Stops this helper before first() is called on an empty list.
    ASSERT_FALSE(wrapped.cards.isEmpty());
    EXPECT_EQ(wrapped.cards.first().kind, Wrapped::Kind::Cover);
    for (const Wrapped::Card &card : wrapped.cards) {
        EXPECT_FALSE(ids.contains(card.id)) << card.id.toStdString();
        ids.insert(card.id);
        EXPECT_NE(card.kind, Wrapped::Kind::Other) << card.id.toStdString();
        // Eyebrows must be finished text, while big, unit and detail may carry {me} or {them} for
        // the app to fill in.
        EXPECT_FALSE(card.eyebrow.contains(u'{')) << card.id.toStdString();
        EXPECT_EQ(card.eyebrow, card.eyebrow.toUpper());
        for (const Wrapped::Row &row : card.rows) {
            EXPECT_TRUE(people.contains(row.who)) << card.id.toStdString();
            EXPECT_GE(row.share, 0.0);
            EXPECT_LE(row.share, 1.0);
            EXPECT_FALSE(row.value.contains(u'{'));
        }
        // count is optional and is compared only on cards that carry one; it must equal the number
        // that big starts with.
        if (card.count)
            EXPECT_EQ(digitsOf(card.big), *card.count) << card.id.toStdString();
    }
    EXPECT_FALSE(wrapped.defaultSelection.isEmpty());
    for (const QString &id : wrapped.defaultSelection)
        EXPECT_TRUE(ids.contains(id)) << id.toStdString();
    int sum = 0;
    for (const Wrapped::Person &person : wrapped.people)
        sum += person.messages;
    EXPECT_EQ(sum, wrapped.total);
}

void expectNothingQuoted(const BookFile &book, const Wrapped &wrapped)
{
    // The texts are joined with newlines, so a window can only match inside one shown text. The
    // book's texts hold no newlines.
    const QString shown = shownTexts(wrapped).join(u'\n');
    for (const BookFile::Message &message : book.messages) {
        const QString text = message.text.value_or(QString());
        // Every 12-character window of every message is looked for. A text shorter than 12
        // characters yields no window and is never checked.
        for (qsizetype i = 0; i + 12 <= text.size(); ++i)
            ASSERT_FALSE(shown.contains(text.mid(i, 12))) << text.mid(i, 12).toStdString();
    }
}

} // namespace

TEST(Wrapped, OneToOneBookGivesADocumentTheAppReads)
{
    const BookFile book = couple();
    const Answer answer = wrappedOf(book);
    // The tool's standard error is printed when it does not exit with 0.
    ASSERT_EQ(answer.run.exitCode, 0) << answer.run.err.constData();
    EXPECT_TRUE(answer.run.err.isEmpty());
    ASSERT_TRUE(answer.wrapped) << answer.failure.toStdString();
    const Wrapped &wrapped = *answer.wrapped;
    expectSoundDocument(wrapped);
    expectNothingQuoted(book, wrapped);

    EXPECT_FALSE(wrapped.group);
    // A one-to-one book is titled with both placeholders, while the group test expects the book's
    // own front title.
    EXPECT_EQ(wrapped.title, u"{me} & {them}"_s);
    EXPECT_EQ(wrapped.total, book.messages.size());
    EXPECT_EQ(wrapped.firstDay, u"2022-01-03"_s);
    EXPECT_EQ(wrapped.lastDay, u"2024-06-01"_s);
    // From January 3, 2022 to June 1, 2024 is 2 years, 4 months; the remaining days do not appear.
    EXPECT_EQ(wrapped.span, u"2 years, 4 months"_s);
    ASSERT_EQ(wrapped.months.size(), 30);
    EXPECT_EQ(wrapped.months.first().key, u"2022-01"_s);
    // Months without messages are still listed, with a count of 0; March 2022 is the third entry.
    EXPECT_EQ(wrapped.months.at(2), (Wrapped::Month { u"2022-03"_s, 0 }));
    EXPECT_EQ(wrapped.defaultSelection,
        (QStringList {
            u"cover"_s, u"talks"_s, u"busiest"_s, u"love"_s, u"streak"_s, u"late"_s, u"words"_s }));
    // A document for the whole book carries no year.
    EXPECT_FALSE(wrapped.year);

    const Wrapped::Card *love = wrapped.card(u"love"_s);
    ASSERT_TRUE(love);
    EXPECT_EQ(love->big, u"{me}"_s);
    EXPECT_EQ(love->detail, u"February 14, 2022, {them} said it back 2 hours later."_s);
    const Wrapped::Card *late = wrapped.card(u"late"_s);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->detail, u"The latest was 4:59 a.m., on January 17, 2022."_s);
    const Wrapped::Card *emoji = wrapped.card(u"emoji"_s);
    ASSERT_TRUE(emoji);
    // The emoji sent on both birthdays heads the card with 2 uses.
    EXPECT_EQ(emoji->big, u"\U0001F382"_s);
    EXPECT_EQ(emoji->unit, u"used 2 times"_s);
    EXPECT_TRUE(wrapped.card(u"leftOnRead"_s));
    EXPECT_TRUE(wrapped.card(u"moment-first-date"_s));
    EXPECT_FALSE(wrapped.card(u"crew"_s));

    // Fault mended: a special day's title named the other person in full,
    // "Maya Ortiz's birthday" on a card set to initials. It names them as
    // every card text does, for the settings to choose.
    const Wrapped::Card *birthday = wrapped.card(u"moment-birthday-them|07-14"_s);
    // The card id is "moment-" followed by the celebration's id, as the moments test builds it.
    ASSERT_TRUE(birthday);
    EXPECT_TRUE(birthday->unit.contains(u"{them}"_s)) << birthday->unit.toStdString();
    EXPECT_FALSE(birthday->unit.contains(u"Maya"_s)) << birthday->unit.toStdString();
}

// Faults mended: the hour card said "6 p.m." to a reader whose clock
// counts 24 hours, and a thumb with its skin tone was counted as a thumb and
// a bare tone, which could head the emoji card.
TEST(Wrapped, CardsWriteTheReadersClockAndSeeEmojiWhole)
{
    // tanThumb is a base emoji followed by a modifier, and flag is a pair of regional indicators.
    const QString tanThumb = u"\U0001F44D\U0001F3FD"_s;
    const QString flag = u"\U0001F1EC\U0001F1E7"_s;
    BookFile book = couple();
    // Copying the last message gives a valid time and sender. The new id "more" cannot collide
    // with the numeric ids BookMaker gave.
    BookFile::Message more = book.messages.last();
    more.id = u"more"_s;
    // The thumb appears 4 times, the flag 3 times and the bare modifier 3 times. The thumb heads
    // the card only if the thumb and its modifier are counted as one emoji.
    more.text = tanThumb.repeated(4) + u" "_s + flag.repeated(3) + u" \U0001F3FD\U0001F3FD\U0001F3FD"_s;
    book.messages.append(more);
    struct Case
    {
        const char *locale;
        QString hour;
        QString late;
    };
    // The value is kept so it can be restored after the loop. qgetenv returns a null array when
    // the variable is unset.
    const QByteArray before = qgetenv("LC_ALL");
    // Under "C" the tool is expected to write a 12-hour clock and month-first dates; under en_GB
    // it writes a 24-hour clock and day-first dates. The busiest hour is 18:00, when every
    // exchange starts.
    for (const Case &c : { Case { "C", u"6 p.m."_s, u"The latest was 4:59 a.m., on January 17, 2022."_s },
             Case { "en_GB.UTF-8", u"18:00"_s, u"The latest was 04:59, on 17 January 2022."_s } }) {
        qputenv("LC_ALL", c.locale);
        const Answer answer = wrappedOf(book);
        ASSERT_TRUE(answer.wrapped) << answer.failure.toStdString();
        const Wrapped::Card *hour = answer.wrapped->card(u"hour"_s);
        ASSERT_TRUE(hour);
        EXPECT_EQ(hour->big, c.hour) << c.locale;
        EXPECT_EQ(answer.wrapped->card(u"late"_s)->detail, c.late) << c.locale;
        const Wrapped::Card *emoji = answer.wrapped->card(u"emoji"_s);
        ASSERT_TRUE(emoji);
        EXPECT_EQ(emoji->big, tanThumb);
        EXPECT_EQ(emoji->unit, u"used 4 times"_s);
        ASSERT_FALSE(emoji->rows.isEmpty());
        EXPECT_EQ(emoji->rows.first().value, tanThumb + u" 4"_s);
    }
    // An unset variable is unset again rather than left set to an empty value.
    if (before.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", before);
}

TEST(Wrapped, GroupBookNamesEveryMember)
{
    const BookFile book = group();
    const Answer answer = wrappedOf(book);
    ASSERT_EQ(answer.run.exitCode, 0) << answer.run.err.constData();
    ASSERT_TRUE(answer.wrapped) << answer.failure.toStdString();
    const Wrapped &wrapped = *answer.wrapped;
    expectSoundDocument(wrapped);
    expectNothingQuoted(book, wrapped);

    EXPECT_TRUE(wrapped.group);
    EXPECT_EQ(wrapped.title, u"The Book Club"_s);
    // In a group book the crew card comes second in the default selection, right after the cover.
    EXPECT_EQ(wrapped.defaultSelection.value(1), u"crew"_s);

    const Wrapped::Card *crew = wrapped.card(u"crew"_s);
    ASSERT_TRUE(crew);
    // The crew card counts all four people, and p1, who sent the most messages, is listed first.
    EXPECT_EQ(crew->big, u"4"_s);
    EXPECT_EQ(crew->rows.size(), 4);
    EXPECT_EQ(crew->rows.first().who, u"p1"_s);

    // Words and emoji are counted for every member, not only two sides.
    const Wrapped::Card *words = wrapped.card(u"words"_s);
    ASSERT_TRUE(words);
    // All four members get a row in the words card.
    EXPECT_EQ(words->rows.size(), 4);
    const Wrapped::Card *late = wrapped.card(u"late"_s);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->rows.first(), (Wrapped::Row { u"p3"_s, u"2"_s, 1.0 }));
    EXPECT_EQ(late->rows.last(), (Wrapped::Row { u"p2"_s, u"1"_s, 0.5 }));

    const Wrapped::Card *superlatives = wrapped.card(u"superlatives"_s);
    ASSERT_TRUE(superlatives);
    QSet<QString> holders;
    for (const Wrapped::Row &row : superlatives->rows) {
        // No person may hold two superlatives.
        EXPECT_FALSE(holders.contains(row.who)) << row.who.toStdString();
        holders.insert(row.who);
    }
    // p1 has the most messages, and p3 has the most after-midnight messages (2), so p3 is the
    // night owl.
    EXPECT_EQ(superlatives->rows.first(), (Wrapped::Row { u"p1"_s, u"Most messages"_s, 1.0 }));
    EXPECT_EQ(superlatives->rows.at(1), (Wrapped::Row { u"p3"_s, u"Night owl"_s, 1.0 }));
}

TEST(Wrapped, CardsTheWizardLinksToAgreeWithItsMoments)
{
    for (const BookFile &book : { couple(), group() }) {
        const Answer answer = wrappedOf(book);
        ASSERT_TRUE(answer.wrapped) << answer.failure.toStdString();
        const Wrapped &wrapped = *answer.wrapped;
        // Insights::read is run on the same book, so every card linked to a moment must agree with
        // it.
        const Insights insights = Insights::read(book);
        for (const Insights::Moment &moment : insights.moments) {
            // "first-love" maps to the love card; every other id maps to the part before its first
            // hyphen, so "streak-…" maps to "streak". An id without a hyphen maps to itself.
            const QString card = moment.id == u"first-love"_s ? u"love"_s : moment.id.section(u'-', 0, 0);
            if (!QStringList {
                    u"first"_s, u"love"_s, u"streak"_s, u"late"_s, u"busiest"_s, u"emoji"_s, u"words"_s }
                     .contains(card))
                continue;
            const Wrapped::Card *found = wrapped.card(card);
            ASSERT_TRUE(found) << moment.id.toStdString();
            // Emoji and words cards span the whole book, so only the other cards are compared by
            // day.
            if (moment.day && card != u"emoji"_s && card != u"words"_s)
                EXPECT_EQ(found->day, moment.day) << moment.id.toStdString();
            // Streak and busiest counts must match the number that starts the moment's title; the
            // late card's count must match the number that starts its detail.
            if (card == u"streak"_s || card == u"busiest"_s)
                EXPECT_EQ(found->count, digitsOf(moment.title)) << moment.title.toStdString();
            if (card == u"late"_s)
                EXPECT_EQ(found->count, digitsOf(moment.detail)) << moment.detail.toStdString();
        }
        // Each celebration found in the book must have a card "moment-" + id, with the same day
        // and the celebration's emoji as its big text.
        const QList<Celebration> days = Celebrations::find(book.messages, insights.them);
        EXPECT_FALSE(days.isEmpty());
        for (const Celebration &day : days) {
            const Wrapped::Card *found = wrapped.card(u"moment-"_s + day.id);
            ASSERT_TRUE(found) << day.id.toStdString();
            EXPECT_EQ(found->day, day.day);
            EXPECT_EQ(found->big, day.emoji);
        }
    }
}

// Who replies faster is the wizard's call: two people who both answer in
// about five minutes reply at the same speed on the card too.
TEST(Wrapped, ReplySpeedFollowsTheWizardsRule)
{
    BookMaker close({ { u"me"_s, u"Sam Lee"_s, true }, { u"them"_s, u"Maya Ortiz"_s, false } });
    QDateTime when = at(2024, 3, 1, 9);
    // Even turns are "them" and odd turns are "me". "me" answers 310 s after "them", and "them"
    // answers 300 s after "me", so both are about five minutes.
    for (int i = 0; i < 60; ++i) {
        close.add(when, i % 2 ? u"me"_s : u"them"_s);
        when = when.addSecs(i % 2 ? 300 : 310);
    }
    // Returns the "reply" moment, or a default one whose empty title makes the ASSERT below fail.
    const auto reply = [](const BookFile &book) {
        for (const Insights::Moment &moment : Insights::read(book).moments) {
            if (moment.id == u"reply"_s)
                return moment;
        }
        return Insights::Moment {};
    };
    // The data must already be a tie by Insights' rule before the card is checked against it.
    ASSERT_EQ(reply(close.book()).title, u"Same reply speed"_s);
    const Answer tie = wrappedOf(close.book());
    ASSERT_TRUE(tie.wrapped) << tie.failure.toStdString();
    expectSoundDocument(*tie.wrapped);
    const Wrapped::Card *even = tie.wrapped->card(u"leftOnRead"_s);
    ASSERT_TRUE(even);
    EXPECT_EQ(even->eyebrow, u"WHO REPLIES FASTER"_s);
    EXPECT_EQ(even->big, u"A tie"_s);
    EXPECT_EQ(even->unit, u"same reply speed"_s);
    EXPECT_EQ(even->detail, u"{me} and {them} both reply in about 5 minutes."_s);
    EXPECT_EQ(even->rows.size(), 2);

    // Three minutes against four is a difference: the wizard's faster side
    // is the card's.
    ASSERT_EQ(reply(couple()).title, u"You reply faster"_s);
    const Answer apart = wrappedOf(couple());
    ASSERT_TRUE(apart.wrapped) << apart.failure.toStdString();
    const Wrapped::Card *faster = apart.wrapped->card(u"leftOnRead"_s);
    ASSERT_TRUE(faster);
    EXPECT_EQ(faster->big, u"{me}"_s);
    EXPECT_EQ(faster->unit, u"replies fastest"_s);
    EXPECT_EQ(faster->detail, u"Usually in 3 minutes."_s);
}

// Called a tie, the card read "both reply in about 6 minutes" above rows
// of "5 minutes" and "6 minutes": a faster side after all. The tied rows
// say the time of the tie, with whole bars; anyone slower keeps their own.
TEST(Wrapped, ATiesRowsShowTheTimeOfTheTie)
{
    BookMaker close({ { u"me"_s, u"Sam Lee"_s, true }, { u"them"_s, u"Maya Ortiz"_s, false } });
    BookMaker crew({ { u"me"_s, u"Sam Lee"_s, true }, { u"p1"_s, u"Maya Ortiz"_s, false },
        { u"p2"_s, u"Jo Park"_s, false } });
    QDateTime when = at(2024, 3, 1, 9);
    QDateTime crewWhen = when;
    // One answers in 320 seconds, the other in 340: 5 and 6 minutes
    // rounded, close enough for the wizard to call them even. In the crew,
    // Maya takes 15 minutes.
    for (int i = 0; i < 60; ++i) {
        close.add(when, i % 2 ? u"me"_s : u"them"_s);
        // "me" answers 320 s after "them", and "them" answers 340 s after "me".
        when = when.addSecs(i % 2 ? 340 : 320);
    }
    const QStringList turns { u"me"_s, u"p1"_s, u"p2"_s };
    const QHash<QString, int> replies { { u"me"_s, 320 }, { u"p1"_s, 900 }, { u"p2"_s, 340 } };
    for (int i = 0; i < 90; ++i) {
        crew.add(crewWhen, turns.at(i % 3));
        // The gap before message i + 1 is the reply time of the person who sends it. So me takes
        // 320 s, p1 takes 900 s and p2 takes 340 s.
        crewWhen = crewWhen.addSecs(replies.value(turns.at((i + 1) % 3)));
    }
    const Answer tie = wrappedOf(close.book());
    ASSERT_TRUE(tie.wrapped) << tie.failure.toStdString();
    const Wrapped::Card *even = tie.wrapped->card(u"leftOnRead"_s);
    ASSERT_TRUE(even);
    EXPECT_EQ(even->big, u"A tie"_s);
    // 340 s is 5.67 minutes and rounds to 6, which is the time the tie is stated in.
    EXPECT_EQ(even->detail, u"{me} and {them} both reply in about 6 minutes."_s);
    ASSERT_EQ(even->rows.size(), 2);
    for (const Wrapped::Row &row : even->rows) {
        EXPECT_EQ(row.value, u"6 minutes"_s) << row.who.toStdString();
        EXPECT_EQ(row.share, 1.0) << row.who.toStdString();
    }

    const Answer three = wrappedOf(crew.book());
    ASSERT_TRUE(three.wrapped) << three.failure.toStdString();
    const Wrapped::Card *group = three.wrapped->card(u"leftOnRead"_s);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->big, u"A tie"_s);
    ASSERT_EQ(group->rows.size(), 3);
    EXPECT_EQ(group->rows[0].value, u"6 minutes"_s);
    EXPECT_EQ(group->rows[1].value, u"6 minutes"_s);
    EXPECT_EQ(group->rows[2].who, u"p1"_s);
    EXPECT_EQ(group->rows[2].value, u"15 minutes"_s);
    // The expected share divides 330, midway between the tied 320 and 340, by p1's 900 seconds,
    // giving about 0.367.
    EXPECT_NEAR(group->rows[2].share, 330.0 / 900.0, 1e-3);
}

TEST(Wrapped, AYearKeepsEveryYearOnOffer)
{
    const BookFile book = couple();
    const Answer whole = wrappedOf(book);
    ASSERT_TRUE(whole.wrapped) << whole.failure.toStdString();
    const QList<Wrapped::Year> years = whole.wrapped->years;
    // The couple book holds messages from 2022, 2023 and 2024, and the three year counts add up to
    // the total of 89.
    ASSERT_EQ(years.size(), 3);
    EXPECT_EQ(years.at(0).year, 2022);
    EXPECT_EQ(years.at(2).year, 2024);
    EXPECT_EQ(years.at(0).count + years.at(1).count + years.at(2).count, whole.wrapped->total);

    // For --year 2023 only that year is counted: the March 1 message, the 12-message exchange and
    // the July 14 message, 14 in all. The list of years stays the same as for the whole book.
    const Answer year = wrappedOf(book, { u"--year"_s, u"2023"_s });
    ASSERT_EQ(year.run.exitCode, 0) << year.run.err.constData();
    ASSERT_TRUE(year.wrapped) << year.failure.toStdString();
    expectSoundDocument(*year.wrapped);
    EXPECT_EQ(year.wrapped->year, 2023);
    EXPECT_EQ(year.wrapped->years, years);
    EXPECT_EQ(year.wrapped->total, years.at(1).count);
    EXPECT_EQ(year.wrapped->firstDay, u"2023-03-01"_s);
    EXPECT_EQ(year.wrapped->lastDay, u"2023-07-14"_s);
    EXPECT_EQ(year.wrapped->cards.first().eyebrow, u"2023 WRAPPED"_s);
    EXPECT_FALSE(year.wrapped->card(u"love"_s));
}

TEST(Wrapped, BooksWithoutMuchInThemStillGiveADocument)
{
    BookFile empty = couple();
    // With no messages left, the document still has its cover card: 0 messages, no months, no
    // years and an empty firstDay.
    empty.messages.clear();
    const Answer none = wrappedOf(empty);
    ASSERT_EQ(none.run.exitCode, 0) << none.run.err.constData();
    ASSERT_TRUE(none.wrapped) << none.failure.toStdString();
    EXPECT_EQ(none.wrapped->total, 0);
    EXPECT_TRUE(none.wrapped->months.isEmpty());
    EXPECT_TRUE(none.wrapped->years.isEmpty());
    EXPECT_EQ(none.wrapped->firstDay, QString());
    ASSERT_EQ(none.wrapped->cards.size(), 1);
    EXPECT_EQ(none.wrapped->cards.first().big, u"0"_s);
    EXPECT_EQ(none.wrapped->cards.first().unit, u"messages"_s);
    EXPECT_EQ(none.wrapped->defaultSelection, QStringList { u"cover"_s });

    // A book with one person and one message uses the singular "message", spans "1 day" and has no
    // talks card.
    BookMaker alone({ { u"me"_s, u"Sam Lee"_s, true } });
    alone.add(at(2024, 1, 1), u"me"_s, u"a note to self"_s);
    const Answer self = wrappedOf(alone.book());
    ASSERT_TRUE(self.wrapped) << self.failure.toStdString();
    expectSoundDocument(*self.wrapped);
    EXPECT_EQ(self.wrapped->title, u"{me}"_s);
    EXPECT_EQ(self.wrapped->span, u"1 day"_s);
    EXPECT_EQ(self.wrapped->cards.first().unit, u"message"_s);
    EXPECT_FALSE(self.wrapped->card(u"talks"_s));
}

// A person who sent "https://google.com" was said to write "com" most.
TEST(Wrapped, InYourWordsLeavesLinksAndMailAddressesOut)
{
    BookMaker maker({ { u"me"_s, u"Sam Lee"_s, true }, { u"them"_s, u"Maya Ortiz"_s, false } });
    for (int day = 1; day <= 3; ++day) {
        maker.add(at(2024, 5, day, 9), u"them"_s, u"https://google.com"_s);
        maker.add(at(2024, 5, day, 10), u"them"_s, u"www.booking.com/hotel/nl or maya@example.org"_s);
        maker.add(at(2024, 5, day, 11), u"me"_s, u"pasta tonight? see bit.ly/3xYz"_s);
    }
    maker.add(at(2024, 5, 4, 9), u"them"_s, u"pasta."_s);
    const Answer answer = wrappedOf(maker.book());
    ASSERT_TRUE(answer.wrapped) << answer.failure.toStdString();
    const Wrapped::Card *words = answer.wrapped->card(u"words"_s);
    ASSERT_TRUE(words);
    QStringList rows;
    for (const Wrapped::Row &row : words->rows)
        rows.append(row.who + u": "_s + row.value);
    // Each row is the word in curly quotes, followed by its count and a multiplication sign.
    EXPECT_EQ(
        rows, (QStringList { u"me: \u201Cpasta\u201D 3\u00D7"_s, u"them: \u201Cpasta\u201D 1\u00D7"_s }));
}

// A word written right to left took the count after it into its own run:
// "“يلا” 3×" read "3× ”يلا“". The word is a run of its own.
TEST(Wrapped, InYourWordsKeepsARightToLeftWordApartFromItsCount)
{
    BookMaker maker({ { u"me"_s, u"Sam Lee"_s, true }, { u"them"_s, u"نور حداد"_s, false } });
    for (int day = 1; day <= 3; ++day) {
        // The second word is sent 6 times across both kinds of message, so it heads the row for
        // "them".
        maker.add(at(2024, 5, day, 9), u"them"_s, u"يلا نلتقي"_s);
        maker.add(at(2024, 5, day, 10), u"me"_s, u"pasta tonight"_s);
        maker.add(at(2024, 5, day, 11), u"them"_s, u"نلتقي"_s);
    }
    const Answer answer = wrappedOf(maker.book());
    ASSERT_TRUE(answer.wrapped) << answer.failure.toStdString();
    const Wrapped::Card *words = answer.wrapped->card(u"words"_s);
    ASSERT_TRUE(words);
    ASSERT_EQ(words->rows.size(), 2);
    // The word sits between first-strong isolate U+2068 and pop directional isolate U+2069, inside
    // the quotes, so the count stays outside its run.
    EXPECT_EQ(words->rows[1].value, u"\u201C\u2068نلتقي\u2069\u201D 6\u00D7"_s);
    EXPECT_EQ(words->rows[0].value, u"\u201Cpasta\u201D 3\u00D7"_s);
}

TEST(Wrapped, RefusesWhatItCannotCountWithOneSentence)
{
    struct Case
    {
        QStringList arguments;
        QByteArray input;
        int status;
        QString line;
    };
    // Status 1 is for books the tool cannot count, and status 2 is for misused arguments. Every
    // refusal is one trimmed line on standard error with nothing on standard output.
    const QByteArray book = couple().toJsonBytes() + '\n';
    const QList<Case> cases = {
        { { u"wrapped"_s, u"--year"_s, u"2019"_s }, book, 1, u"Error: There are no messages from 2019."_s },
        { { u"wrapped"_s }, "{\"format\": 1,", 1,
            u"Error: The book on standard input can't be read: not valid JSON (unterminated object at offset 13)."_s },
        { { u"wrapped"_s }, "{\"format\": 1}\n", 1,
            u"Error: The book on standard input can't be read: style: missing required key."_s },
        { { u"wrapped"_s }, {}, 1,
            u"Error: The book on standard input can't be read: not valid JSON (illegal value at offset 0)."_s },
        { { u"wrapped"_s, u"--year"_s }, book, 2, u"Error: --year needs a value."_s },
        { { u"wrapped"_s, u"--year"_s, u"x"_s }, book, 2,
            u"Error: --year needs a year such as 2024, not “x”."_s },
        { { u"wrapped"_s, u"--year"_s, u"0"_s }, book, 2,
            u"Error: --year needs a year such as 2024, not “0”."_s },
        { { u"wrapped"_s, u"--year"_s, u"20245"_s }, book, 2,
            u"Error: --year needs a year such as 2024, not “20245”."_s },
        { { u"--db"_s, u"a.db"_s, u"wrapped"_s }, book, 2, u"Error: Unknown option “--db”."_s },
        { { u"--db"_s, u"a.db"_s, u"chats"_s, u"--year"_s, u"2024"_s }, {}, 2,
            u"Error: Unknown option “--year”."_s },
    };
    for (const Case &c : cases) {
        const ToolRun run = runTool(c.arguments, c.input);
        // Every case must end with an exit status, not a crash.
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, c.status) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(QString::fromUtf8(run.err).trimmed(), c.line);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.constData();
    }
}
