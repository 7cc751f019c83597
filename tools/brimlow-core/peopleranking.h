#pragma once

#include "insights/tally.h"
#include "model/bookfile.h"
#include "model/wrapped.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace Brimlow {

// The people of a Wrapped ranked into a card's rows, one figure each, the
// best row with the whole bar.
class PeopleRanking
{
public:
    // A figure of one person.
    struct Figure
    {
        QString who;
        double value = 0;
        QString text;
    };
    enum class Rank { MostFirst, FewestFirst, AsGiven };

    // tally must outlive this value.
    PeopleRanking(const Tally &tally, const QList<BookFile::Person> &people);

    // Distinct person ids in book order.
    const QStringList &persons() const { return m_persons; }
    // A sender as a card names it: the person's placeholder, or the sender
    // text itself when no person has that id.
    QString who(const QString &from) const;
    // One figure per person whose value is above 0, in book order.
    QList<Figure> figures(const std::function<double(const SideTally &)> &value,
        const std::function<QString(double)> &text) const;
    // Persons with their median reply gap, for those who have one.
    QList<Figure> replyMedians() const;

    static QList<Wrapped::Row> rows(QList<Figure> figures, Rank rank);

private:
    const Tally &m_tally;
    QStringList m_persons;
};

} // namespace Brimlow
