#pragma once

#include "insights/moments.h"
#include "insights/tally.h"
#include "model/bookfile.h"
#include "model/wrapped.h"
#include "peopleranking.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace Brimlow {

// The cards of a Wrapped, made from one walk over the messages it covers.
// The definitions are the insights' own (runs, the busiest day, late
// nights, reply gaps, first "I love you", words, emoji, special days), so
// that every card the wizard links to shows the wizard's figure. The cards
// of who does what are PeopleCards', those of when TimeCards'.
class WrappedCards
{
public:
    using Card = Wrapped::Card;

    // messages must outlive this value (the tally points into them).
    WrappedCards(const BookFile &book, const QList<BookFile::Message> &messages, std::optional<int> year);
    WrappedCards(const WrappedCards &) = delete;
    WrappedCards &operator=(const WrappedCards &) = delete;

    // A day key "yyyy-MM-dd" that names a calendar day; nothing else reads.
    static std::optional<QDate> date(QStringView day);

    const QList<BookFile::Message> &messages() const { return m_messages; }
    const Tally &tally() const { return m_tally; }
    const Moments::Runs &runs() const { return m_runs; }
    const PeopleRanking &people() const { return m_people; }
    // The first and last day that read as dates; empty without them.
    QString firstDay() const { return m_firstDay; }
    QString lastDay() const { return m_lastDay; }
    // More than one person besides the user.
    bool isGroup() const { return m_group; }

    // In document order, each only when its figures are there.
    QList<Card> cards() const;
    // The cards shown first, of those made.
    static QStringList defaultSelection(const QList<Card> &cards, bool group);

private:
    Card cover() const;
    QList<Card> moments() const;

    const BookFile &m_book;
    const QList<BookFile::Message> &m_messages;
    std::optional<int> m_year;
    Tally m_tally;
    Moments::Runs m_runs;
    PeopleRanking m_people;
    bool m_group = false;
    QString m_firstDay;
    QString m_lastDay;
};

} // namespace Brimlow
