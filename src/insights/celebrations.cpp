/*
 * Finds the celebrations in a list of messages: birthdays and anniversaries, holidays, life
 * milestones and trips. Each lowercased text is matched once against a shared PhraseMatcher that
 * holds every rule's phrases. Each rule then reads its hits through its own mask. One pass sorts
 * hits into keyed groups, records the first message of each milestone and collects landings.
 * Builder functions then turn these into Celebration values, each with a window of days around it.
 * The result is stable-sorted by day. The one-argument find() lowercases the texts itself and
 * hands them to the second.
 */
#include "celebrations.h"

#include "characters.h"
#include "model/day.h"
#include "model/text.h"
#include "phrasematcher.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

// A holiday counts only when a message contains one of its words and its day's month-day (the text
// from the sixth character, as "12-25") is in days.
struct HolidayRule
{
    QString id;
    QString name;
    QString emoji;
    QString detail;
    QSet<QString> days;
    QStringList words;
};

// A milestone is met once, by the first message containing any of its phrases.
struct MilestoneRule
{
    QString id;
    QString title;
    QString emoji;
    QStringList phrases;
};

// Built once on first call; a rule's index here is also its index in Phrases::holidays.
const QList<HolidayRule> &holidayRules()
{
    // Thanksgiving moves with the weekday; any day it can fall on counts.
    static const QList<HolidayRule> rules {
        { QStringLiteral("valentines"), QStringLiteral("Valentine's Day"), QStringLiteral("\U0001F48C"),
            QStringLiteral("What you said on the day."), { QStringLiteral("02-14") },
            { QStringLiteral("valentine") } },
        { QStringLiteral("christmas"), QStringLiteral("Christmas"), QStringLiteral("\U0001F384"),
            QStringLiteral("Christmas, in messages."), { QStringLiteral("12-24"), QStringLiteral("12-25") },
            { QStringLiteral("merry christmas"), QStringLiteral("merry xmas"),
                QStringLiteral("christmas") } },
        { QStringLiteral("newyear"), QStringLiteral("New Year's"), QStringLiteral("\U0001F386"),
            QStringLiteral("Seeing the year in."), { QStringLiteral("12-31"), QStringLiteral("01-01") },
            { QStringLiteral("happy new year"), QStringLiteral("new year") } },
        { QStringLiteral("halloween"), QStringLiteral("Halloween"), QStringLiteral("\U0001F383"),
            QStringLiteral("Costumes and candy."), { QStringLiteral("10-31") },
            { QStringLiteral("halloween"), QStringLiteral("costume") } },
        { QStringLiteral("thanksgiving"), QStringLiteral("Thanksgiving"), QStringLiteral("\U0001F983"),
            QStringLiteral("Thanksgiving, in messages."),
            { QStringLiteral("11-22"), QStringLiteral("11-23"), QStringLiteral("11-24"),
                QStringLiteral("11-25"), QStringLiteral("11-26"), QStringLiteral("11-27"),
                QStringLiteral("11-28") },
            { QStringLiteral("happy thanksgiving"), QStringLiteral("thanksgiving") } },
    };
    return rules;
}

// Built once on first call; a rule's index here is also its index in Phrases::milestones and in
// the list of first messages in find().
const QList<MilestoneRule> &milestoneRules()
{
    // People type both apostrophes; the phrases list the forms seen in practice.
    static const QList<MilestoneRule> rules {
        { QStringLiteral("first-date"), QStringLiteral("The first date"), QStringLiteral("\U0001F339"),
            { QStringLiteral("first date") } },
        { QStringLiteral("engaged"), QStringLiteral("Engaged"), QStringLiteral("\U0001F48D"),
            { QStringLiteral("we're engaged"), QStringLiteral("we\u2019re engaged"),
                QStringLiteral("we got engaged"), QStringLiteral("said yes"),
                QStringLiteral("will you marry me") } },
        { QStringLiteral("married"), QStringLiteral("Married"), QStringLiteral("\U0001F492"),
            { QStringLiteral("we're married"), QStringLiteral("we\u2019re married"),
                QStringLiteral("just married"), QStringLiteral("our wedding day") } },
        { QStringLiteral("moving"), QStringLiteral("Moving in"), QStringLiteral("\U0001F3E1"),
            { QStringLiteral("got the keys"), QStringLiteral("move in together"),
                QStringLiteral("moving in together"), QStringLiteral("our new apartment"),
                QStringLiteral("our new place"), QStringLiteral("closed on the house") } },
        { QStringLiteral("job"), QStringLiteral("The new job"), QStringLiteral("\U0001F4BC"),
            { QStringLiteral("got the job"), QStringLiteral("i got the offer"),
                QStringLiteral("got an offer"), QStringLiteral("i got promoted"),
                QStringLiteral("first day at the new job") } },
        { QStringLiteral("graduation"), QStringLiteral("Graduation"), QStringLiteral("\U0001F393"),
            { QStringLiteral("i graduated"), QStringLiteral("graduation day"),
                QStringLiteral("we graduated") } },
        { QStringLiteral("baby"), QStringLiteral("The baby news"), QStringLiteral("\U0001F37C"),
            { QStringLiteral("i'm pregnant"), QStringLiteral("i\u2019m pregnant"),
                QStringLiteral("we're pregnant"), QStringLiteral("it's a girl"), QStringLiteral("it's a boy"),
                QStringLiteral("the baby is here") } },
        { QStringLiteral("pet"), QStringLiteral("A new pet"), QStringLiteral("\U0001F43E"),
            { QStringLiteral("new puppy"), QStringLiteral("new kitten"), QStringLiteral("we adopted"),
                QStringLiteral("we got a dog"), QStringLiteral("we got a cat") } },
    };
    return rules;
}

// "hbd" counts only when followed by a space or "!", so a message ending in a bare "hbd" is not
// taken as a wish.
const QStringList birthdayPhrases { QStringLiteral("happy birthday"), QStringLiteral("happy bday"),
    QStringLiteral("happy b-day"), QStringLiteral("hbd "), QStringLiteral("hbd!"),
    QStringLiteral("happiest birthday") };
const QStringList anniversaryPhrases { QStringLiteral("happy anniversary"), QStringLiteral("happy anni") };
// "landed" at the very start of a text is tested on its own.
const QStringList landingPhrases { QStringLiteral("just landed"), QStringLiteral(" landed in "),
    QStringLiteral("we landed") };

// Every phrase of every rule in one matcher, with a mask per rule, so each
// message is walked once however many rules there are.
struct Phrases
{
    PhraseMatcher matcher;
    PhraseMatcher::Found birthday;
    PhraseMatcher::Found anniversary;
    PhraseMatcher::Found landing;
    QList<PhraseMatcher::Found> holidays;
    QList<PhraseMatcher::Found> milestones;

    // The matcher gets each phrase once, even a phrase listed under more than one rule.
    static QStringList all()
    {
        QStringList phrases = birthdayPhrases + anniversaryPhrases + landingPhrases;
        for (const HolidayRule &rule : holidayRules())
            phrases += rule.words;
        for (const MilestoneRule &rule : milestoneRules())
            phrases += rule.phrases;
        phrases.removeDuplicates();
        return phrases;
    }

    // The masks are built from the same lists as all(), and appended in rule order, so index r of
    // a rule list and of its mask list always match.
    Phrases()
        : matcher(all())
        , birthday(matcher.mask(birthdayPhrases))
        , anniversary(matcher.mask(anniversaryPhrases))
        , landing(matcher.mask(landingPhrases))
    {
        for (const HolidayRule &rule : holidayRules())
            holidays.append(matcher.mask(rule.words));
        for (const MilestoneRule &rule : milestoneRules())
            milestones.append(matcher.mask(rule.phrases));
    }
};

// Built on first use and shared by every later call, so the matcher is made only once.
const Phrases &phrases()
{
    static const Phrases shared;
    return shared;
}

QString birthdayEmoji()
{
    return QStringLiteral("\U0001F382");
}

QString anniversaryEmoji()
{
    return QStringLiteral("\U0001F942");
}

QString tripEmoji()
{
    return QStringLiteral("\u2708\uFE0F");
}

// Whole days from one day string to another, negative when to comes first, and nullopt when either
// does not parse. Two days three apart give 3.
std::optional<int> gap(const QString &from, const QString &to)
{
    const std::optional<QDateTime> start = Day::date(from);
    const std::optional<QDateTime> end = Day::date(to);
    if (!start || !end)
        return std::nullopt;
    return int(start->date().daysTo(end->date()));
}

// A capitalised one-word place name right after the marker ("Paris" in
// "Landed in Paris, finally").
std::optional<QString> place(const QString &marker, const QString &text)
{
    // Walks the text after the marker one character at a time, up to the first non-letter. For
    // "Landed in Paris, finally" that walk covers five letters and gives "Paris".
    const qsizetype at = text.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    const QStringView rest = QStringView(text).mid(at + marker.size());
    qsizetype start = 0;
    int letters = 0;
    for (const qsizetype end : Characters::ends(rest)) {
        if (!Characters::isLetter(rest.mid(start, end - start)))
            break;
        start = end;
        ++letters;
    }
    // Two letters or fewer ("LA") give no place, as does a rest that Characters::isUpper rejects;
    // the trip is then titled "A trip".
    if (letters <= 2 || !Characters::isUpper(rest))
        return std::nullopt;
    return rest.left(start).toString();
}

// A milestone's words as its detail quotes them: up to 60 characters whole,
// longer ones cut to 58 and an ellipsis.
QString milestoneQuote(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Counted in characters, not UTF-16 units; a 75-character message becomes its first 58 and an
    // ellipsis.
    if (Characters::count(trimmed) < 61)
        return Text::isolated(trimmed);
    return Text::isolated(Characters::left(trimmed, 58) + QStringLiteral("\u2026"));
}

// Messages grouped under a key, keys in the order first met.
class Groups
{
public:
    // A new key gets the next index, so keys keep the order first met, and each key's messages
    // keep the order they were appended.
    void append(const QString &key, int message)
    {
        auto it = m_index.constFind(key);
        if (it == m_index.cend())
            it = m_index.insert(key, addKey(key));
        m_messages[*it].append(message);
    }
    qsizetype size() const { return m_keys.size(); }
    const QString &key(qsizetype i) const { return m_keys[i]; }
    const QList<int> &messages(qsizetype i) const { return m_messages[i]; }
    // Used by find() to keep only the first message of each holiday key.
    bool contains(const QString &key) const { return m_index.contains(key); }

private:
    qsizetype addKey(const QString &key)
    {
        m_keys.append(key);
        m_messages.append(QList<int>());
        return m_keys.size() - 1;
    }

    QStringList m_keys;
    QList<QList<int>> m_messages;
    QHash<QString, qsizetype> m_index;
};

struct Landing
{
    int message;
    std::optional<QString> place;
};

// Turns each birthday or anniversary group into one celebration, dated on the group's last
// message.
QList<Celebration> wishes(const Groups &groups, const QList<BookFile::Message> &messages, const QString &them)
{
    QList<Celebration> made;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QString &key = groups.key(g);
        const QList<int> &members = groups.messages(g);
        QSet<QString> years;
        for (const int m : members)
            years.insert(messages[m].day().left(4));
        // Anniversary keys are kept even with one message; a birthday key with a single wish is
        // dropped, and with two or more wishes it is kept, even if all fall in one year.
        const bool anniversary = key.startsWith(u"anniversary");
        // One wish on one day may be a one-off; a birthday needs to recur.
        if (members.size() < 2 && !anniversary && years.size() < 2)
            continue;
        const BookFile::Message &marker = messages[members.last()];
        Celebration c;
        c.id = key;
        c.kind = anniversary ? Celebration::Kind::Anniversary : Celebration::Kind::Birthday;
        c.emoji = anniversary ? anniversaryEmoji() : birthdayEmoji();
        if (key.startsWith(u"birthday-them"))
            c.title = them + QStringLiteral("'s birthday");
        else if (key.startsWith(u"birthday-me"))
            c.title = QStringLiteral("Your birthday");
        else
            c.title = QStringLiteral("Your anniversary");
        c.day = marker.day();
        c.detail = Celebrations::monthDay(c.day) + QStringLiteral(". ")
            + (years.size() < 2 ? QStringLiteral("Celebrated here.")
                                : QStringLiteral("Celebrated here %1 years running.").arg(years.size()));
        // The celebration covers one day either side of its day.
        c.from = Celebrations::shift(c.day, -1);
        c.to = Celebrations::shift(c.day, 1);
        c.messageID = marker.id;
        made.append(c);
    }
    return made;
}

// Pairs each landing with the first later landing 2 to 30 days after it. For landings on 06-01,
// 06-02 and 06-10, 06-02 is one day on and skipped, so the trip runs 06-01 to 06-10.
QList<Celebration> trips(const QList<Landing> &landings, const QList<BookFile::Message> &messages)
{
    QList<Celebration> made;
    qsizetype i = 0;
    while (i < landings.size()) {
        const QString start = messages[landings[i].message].day();
        qsizetype back = -1;
        for (qsizetype j = i + 1; j < landings.size(); ++j) {
            const std::optional<int> days = gap(start, messages[landings[j].message].day());
            // A gap that does not parse, or a landing earlier in time, never closes a trip.
            if (days && *days >= 2 && *days <= 30) {
                back = j;
                break;
            }
        }
        if (back < 0) {
            ++i;
            continue;
        }
        const QString end = messages[landings[back].message].day();
        Celebration c;
        c.id = QStringLiteral("trip-") + start;
        c.kind = Celebration::Kind::Trip;
        c.emoji = tripEmoji();
        // The title takes the place of the outbound landing, not of the return.
        c.title = landings[i].place ? *landings[i].place + QStringLiteral(" trip") : QStringLiteral("A trip");
        c.detail = Celebrations::monthDay(start) + QStringLiteral(" to ") + Celebrations::monthDay(end)
            + QStringLiteral(", ") + QString::number(gap(start, end).value_or(0)) + QStringLiteral(" days.");
        c.day = start;
        c.from = start;
        c.to = end;
        c.messageID = messages[landings[i].message].id;
        made.append(c);
        // Landings up to and including the return are consumed, so none of them starts another
        // trip.
        i = back + 1;
    }
    return made;
}

// A holiday's celebration a year, on the day of its first message.
QList<Celebration> holidayCelebrations(const Groups &holidays, const QList<BookFile::Message> &messages)
{
    QList<Celebration> made;
    for (qsizetype h = 0; h < holidays.size(); ++h) {
        const QString &key = holidays.key(h);
        const BookFile::Message &message = messages[holidays.messages(h).first()];
        // Keys are made in find() only from holidayRules() ids, so the search finds its rule.
        const QString ruleId = key.section(u'|', 0, 0);
        const auto rule = std::find_if(holidayRules().cbegin(), holidayRules().cend(),
            [&](const HolidayRule &r) { return r.id == ruleId; });
        Celebration c;
        c.id = key;
        c.kind = Celebration::Kind::Holiday;
        c.emoji = rule->emoji;
        c.detail = rule->detail;
        c.day = message.day();
        // The year comes from the message's day, so each year's holiday gets its own title.
        c.title = rule->name + u' ' + c.day.left(4);
        // The celebration covers two days either side of its day.
        c.from = Celebrations::shift(c.day, -2);
        c.to = Celebrations::shift(c.day, 2);
        c.messageID = message.id;
        made.append(c);
    }
    return made;
}

// Each milestone's celebration, on its first message, in the order they
// were first met; first holds that message for each rule, -1 where none.
QList<Celebration> milestoneCelebrations(
    const QList<int> &order, const QList<int> &first, const QList<BookFile::Message> &messages)
{
    QList<Celebration> made;
    for (const int r : order) {
        const MilestoneRule &rule = milestoneRules()[r];
        // order holds only rules whose first message was set, so first[r] is never -1 here.
        const BookFile::Message &message = messages[first[r]];
        Celebration c;
        c.id = rule.id;
        c.kind = Celebration::Kind::Milestone;
        c.emoji = rule.emoji;
        c.title = rule.title;
        c.day = message.day();
        c.detail = longDay(c.day) + QStringLiteral(": \u201C") + milestoneQuote(*message.text)
            + QStringLiteral("\u201D");
        // The celebration covers a week either side of the milestone's day.
        c.from = Celebrations::shift(c.day, -7);
        c.to = Celebrations::shift(c.day, 7);
        c.messageID = message.id;
        made.append(c);
    }
    return made;
}

} // namespace

namespace Celebrations {

QList<Celebration> find(const QList<BookFile::Message> &messages, const QString &them)
{
    QStringList lowered;
    lowered.reserve(messages.size());
    for (const BookFile::Message &message : messages)
        lowered.append(message.text ? Characters::lowered(*message.text) : QString());
    return find(messages, lowered, them);
}

// loweredTexts is index-aligned with messages; a text missing at the end counts as empty and its
// message is skipped.
QList<Celebration> find(
    const QList<BookFile::Message> &messages, const QStringList &loweredTexts, const QString &them)
{
    const Phrases &rules = phrases();
    Groups wished;
    Groups holidays;
    // -1 for each milestone until its first message is met.
    QList<int> milestones(milestoneRules().size(), -1);
    QList<int> milestoneOrder;
    QList<Landing> landings;

    for (int m = 0; m < messages.size(); ++m) {
        const BookFile::Message &message = messages[m];
        if (!message.text)
            continue;
        // A static empty string, so the reference below stays valid when loweredTexts is short.
        static const QString none;
        const QString &lowered = m < loweredTexts.size() ? loweredTexts.at(m) : none;
        if (lowered.isEmpty())
            continue;
        const PhraseMatcher::Found found = rules.matcher.find(lowered);
        // " landed in " needs a character before it, so a text that starts with "landed" is let
        // through here by a test of its own.
        if (found.none() && !lowered.startsWith(u"landed"))
            continue;
        const QString day = message.day();
        const QString monthDay = day.mid(5);

        if ((found & rules.birthday).any()) {
            // A wish sent from "me" is for their birthday; one received is for mine.
            const QString whose
                = message.from == u"me" ? QStringLiteral("birthday-them|") : QStringLiteral("birthday-me|");
            wished.append(whose + monthDay, m);
        }
        if ((found & rules.anniversary).any())
            wished.append(QStringLiteral("anniversary|") + monthDay, m);
        for (qsizetype r = 0; r < holidayRules().size(); ++r) {
            const HolidayRule &rule = holidayRules()[r];
            // Both a holiday word and one of its days are needed; "merry christmas" on 12-25 gives
            // the key "christmas|" plus the year.
            if (!(found & rules.holidays[r]).any() || !rule.days.contains(monthDay))
                continue;
            const QString key = rule.id + u'|' + day.left(4);
            // Only the first message of each holiday and year is kept.
            if (!holidays.contains(key))
                holidays.append(key, m);
        }
        for (qsizetype r = 0; r < milestones.size(); ++r) {
            // Only the first match of each milestone is recorded, and milestoneOrder keeps the
            // order the milestones were first met.
            if (milestones[r] < 0 && (found & rules.milestones[r]).any()) {
                milestones[r] = m;
                milestoneOrder.append(int(r));
            }
        }
        if ((found & rules.landing).any() || lowered.startsWith(u"landed"))
            landings.append({ m, place(QStringLiteral("landed in "), *message.text) });
    }

    // The name as a unit of its own in the titles around it.
    QList<Celebration> result = wishes(wished, messages, Text::isolated(them));

    result += holidayCelebrations(holidays, messages);
    result += milestoneCelebrations(milestoneOrder, milestones, messages);
    result += trips(landings, messages);

    // Day strings are compared as text; being stable, it keeps wishes, holidays, milestones and
    // trips in that order on the same day.
    std::stable_sort(result.begin(), result.end(),
        [](const Celebration &a, const Celebration &b) { return a.day < b.day; });
    return result;
}

QString monthDay(const QString &day)
{
    const std::optional<QDateTime> date = Day::date(day);
    // A day that does not parse is returned as it was.
    if (!date)
        return day;
    return Day::format(*date, QStringLiteral("MMMd"));
}

QString shift(const QString &day, int days)
{
    const std::optional<QDateTime> date = Day::date(day);
    if (!date)
        return day;
    const QDate moved = date->date().addDays(days);
    // An unparsable day or a shift out of QDate's range returns the day unchanged.
    if (!moved.isValid())
        return day;
    return Day::iso(moved.startOfDay());
}

} // namespace Celebrations
