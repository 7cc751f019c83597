/*
 * Makes the time cards of a wrapped summary from moment runs, the tally and the people ranking.
 * Each card function returns no card when its threshold isn't met or it has nothing to count, and
 * otherwise builds one with CardText's counting or made. The card's day holds the date it points
 * at; the busiest-day and late-night cards add rows for each person, ranked most first.
 */
#include "timecards.h"

#include "cardtext.h"
#include "insights/moments.h"
#include "model/day.h"
#include "wrappedcards.h"

#include <algorithm>
#include <array>

namespace Brimlow::TimeCards {

using namespace CardText;
using Card = Wrapped::Card;
using Kind = Wrapped::Kind;

std::optional<Card> streak(const Moments::Runs &runs)
{
    // The wizard's streak moment starts at a week; the card must be there
    // whenever that moment is.
    if (runs.longest < 7)
        return std::nullopt;
    Card card = counting("streak", Kind::Streak, QStringLiteral("LONGEST STREAK"), runs.longest,
        QStringLiteral("days in a row"), fromTo(runs.start, runs.end));
    // The streak points at its first day.
    card.day = runs.start;
    return card;
}

std::optional<Card> silence(const Moments::Runs &runs)
{
    // A gap of fewer than four quiet days gives no card.
    if (runs.gap < 4)
        return std::nullopt;
    Card card = counting("silence", Kind::Silence, QStringLiteral("LONGEST SILENCE"), runs.gap,
        QStringLiteral("quiet days"), fromTo(runs.gapStart, runs.gapEnd));
    // The silence points at the day it ended.
    card.day = runs.gapEnd;
    return card;
}

std::optional<Card> busiest(const WrappedCards &cards)
{
    // No busiest day, as with no days tallied, gives no card.
    const Insights::DayCount *busiest = Moments::busiestDay(cards.tally().days);
    if (!busiest)
        return std::nullopt;
    // The unit is singular for a count of one.
    Card card = counting("busiest", Kind::Busiest, QStringLiteral("BUSIEST DAY"), busiest->count,
        busiest->count == 1 ? QStringLiteral("message in one day") : QStringLiteral("messages in one day"),
        longDay(busiest->iso) + u'.');
    card.day = busiest->iso;
    // Each sender's messages on that day, matched by the first ten characters of the time, the
    // yyyy-MM-dd part, against the day.
    QHash<QString, int> sent;
    for (const BookFile::Message &message : cards.messages()) {
        if (QStringView(message.at).left(10) == busiest->iso)
            ++sent[message.from];
    }
    QList<PeopleRanking::Figure> that;
    // People in the ranking's order; anyone who sent nothing that day is left out.
    for (const QString &id : cards.people().persons()) {
        if (const int n = sent.value(id))
            that.append({ id, double(n), grouped(n) });
    }
    card.rows = PeopleRanking::rows(that, PeopleRanking::Rank::MostFirst);
    return card;
}

std::optional<Card> late(const Tally &tally, const PeopleRanking &people)
{
    // No card without a latest message or with fewer than three late ones.
    if (!tally.latest || tally.lateCount < 3)
        return std::nullopt;
    const QString day = tally.latest->day();
    Card card = counting("late", Kind::Late, QStringLiteral("LATE NIGHTS"), tally.lateCount,
        QStringLiteral("messages after midnight"),
        QStringLiteral("The latest was ") + Moments::nightTime(tally.latestMinutes) + QStringLiteral(", on ")
            + longDay(day) + u'.');
    card.day = day;
    card.rows = PeopleRanking::rows(people.figures([](const SideTally &side) { return side.late; },
                                        [](double n) { return grouped(qint64(n)); }),
        PeopleRanking::Rank::MostFirst);
    return card;
}

std::optional<Card> weekday(const Tally &tally)
{
    // dayOfWeek gives 1 to 7 from Monday, so index 0 is Monday and 6 Sunday.
    std::array<qint64, 7> counts {};
    bool any = false;
    for (const Insights::DayCount &day : tally.days) {
        if (const std::optional<QDate> calendarDay = WrappedCards::date(day.iso)) {
            counts[calendarDay->dayOfWeek() - 1] += day.count;
            // Days whose date doesn't parse are skipped; if none parse, there is no card.
            any = true;
        }
    }
    if (!any)
        return std::nullopt;
    // Monday first, so an equal count names the earlier day of the week.
    const auto top = std::max_element(counts.cbegin(), counts.cend());
    const int weekday = int(top - counts.cbegin()) + 1;
    // 1 January 2024 was a Monday.
    const QDate sample = QDate(2024, 1, 1).addDays(weekday - 1);
    return made("weekday", Kind::Weekday, QStringLiteral("BUSIEST WEEKDAY"),
        Day::format(sample.startOfDay(), QStringLiteral("EEEE")), QStringLiteral("is your day"),
        percent(*top, tally.total) + QStringLiteral(" of your messages."));
}

std::optional<Card> hour(const Tally &tally)
{
    const auto &hours = tally.hours;
    const auto top = std::max_element(hours.cbegin(), hours.cend());
    // Every hour at zero gives no card; among equal counts the earliest hour wins, its index being
    // the hour of day.
    if (*top == 0)
        return std::nullopt;
    return made("hour", Kind::Hour, QStringLiteral("BUSIEST HOUR"),
        Moments::hourOfDay(int(top - hours.cbegin())), QStringLiteral("is when you talk most"));
}

} // namespace Brimlow::TimeCards
