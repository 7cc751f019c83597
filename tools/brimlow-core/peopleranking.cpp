/*
 * Turns per-person tallies into a card's ranked rows. The constructor fixes the distinct person
 * ids in book order. figures and replyMedians each read one number per person from the tally's
 * sides, and rows sorts those figures and gives each a bar share from 0 to 1. The tally is held by
 * reference.
 */
#include "peopleranking.h"

#include "cardtext.h"
#include "insights/insights.h"

#include <algorithm>

namespace Brimlow {

PeopleRanking::PeopleRanking(const Tally &tally, const QList<BookFile::Person> &people)
    : m_tally(tally)
{
    // A repeated id keeps only the place of its first occurrence, so each person gets at most one
    // figure.
    for (const BookFile::Person &person : people) {
        if (!m_persons.contains(person.id))
            m_persons.append(person.id);
    }
}

QString PeopleRanking::who(const QString &from) const
{
    return m_persons.contains(from) ? CardText::placeholder(from) : from;
}

QList<PeopleRanking::Figure> PeopleRanking::figures(
    const std::function<double(const SideTally &)> &value, const std::function<QString(double)> &text) const
{
    QList<Figure> made;
    for (const QString &id : m_persons) {
        const double figure = value(m_tally.side(id));
        // People whose value is 0 or less get no figure and so no row.
        if (figure > 0)
            made.append({ id, figure, text(figure) });
    }
    return made;
}

QList<PeopleRanking::Figure> PeopleRanking::replyMedians() const
{
    QList<Figure> made;
    for (const QString &id : m_persons) {
        // A person whose reply gaps give no median is left out.
        if (const std::optional<double> median = Insights::median(m_tally.side(id).replyGaps))
            made.append({ id, *median, Insights::duration(*median) });
    }
    return made;
}

QList<Wrapped::Row> PeopleRanking::rows(QList<Figure> figures, Rank rank)
{
    // The sort is stable, so equal values keep book order; AsGiven keeps the incoming order
    // untouched.
    if (rank == Rank::MostFirst)
        std::stable_sort(figures.begin(), figures.end(),
            [](const Figure &a, const Figure &b) { return a.value > b.value; });
    else if (rank == Rank::FewestFirst)
        std::stable_sort(figures.begin(), figures.end(),
            [](const Figure &a, const Figure &b) { return a.value < b.value; });
    double largest = 0;
    double smallest = 0;
    for (const Figure &figure : figures) {
        largest = std::max(largest, figure.value);
        // 0 stands for "not set yet", so the first figure seeds the smallest.
        smallest = smallest == 0 ? figure.value : std::min(smallest, figure.value);
    }
    QList<Wrapped::Row> made;
    for (const Figure &figure : figures) {
        // The best row has the whole bar: the largest value, or for times,
        // where fewer is better, the smallest.
        double share = 1;
        if (rank == Rank::FewestFirst)
            share = figure.value > 0 ? smallest / figure.value : 0;
        else if (largest > 0)
            share = figure.value / largest;
        made.append({ figure.who, figure.text, std::clamp(share, 0.0, 1.0) });
    }
    return made;
}

} // namespace Brimlow
