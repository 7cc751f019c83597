/*
 * Builds the cards of a Wrapped for one book. The constructor walks the messages once into a
 * tally, derives runs from its day counts, records the earliest and latest day keys that parse as
 * dates, and notes whether the chat is a group. cards() puts the cover first, then each
 * PeopleCards or TimeCards card that returns a value in a fixed order, then the celebration
 * moments. defaultSelection picks a preset subset of those cards by id.
 */
#include "wrappedcards.h"

#include "cardtext.h"
#include "insights/celebrations.h"
#include "model/day.h"
#include "peoplecards.h"
#include "timecards.h"

#include <algorithm>

namespace Brimlow {

using namespace CardText;
using Card = Wrapped::Card;
using Kind = Wrapped::Kind;

WrappedCards::WrappedCards(
    const BookFile &book, const QList<BookFile::Message> &messages, std::optional<int> year)
    : m_book(book)
    , m_messages(messages)
    , m_year(year)
    , m_people(m_tally, book.people)
{
    m_tally.loweredTexts.reserve(messages.size());
    for (const BookFile::Message &message : messages)
        m_tally.add(message);
    // Runs are taken only after every message is added, so they see the complete day counts.
    m_runs = Moments::runs(m_tally.days);
    for (const Insights::DayCount &day : m_tally.days) {
        // Keys that fail date() are skipped. Once validated as zero-padded yyyy-MM-dd, plain
        // string comparison orders them by calendar day.
        if (!date(day.iso))
            continue;
        if (m_firstDay.isEmpty() || day.iso < m_firstDay)
            m_firstDay = day.iso;
        if (m_lastDay.isEmpty() || day.iso > m_lastDay)
            m_lastDay = day.iso;
    }

    // For example, the user plus two others gives others = 2, so the chat counts as a group.
    int others = 0;
    for (const BookFile::Person &person : book.people)
        others += person.me ? 0 : 1;
    m_group = others > 1;
}

std::optional<QDate> WrappedCards::date(QStringView day)
{
    // Returns -1 as soon as any character is not a digit, so malformed fields never form a number.
    const auto digits = [&](qsizetype from, qsizetype n) {
        int value = 0;
        for (const QChar c : day.mid(from, n)) {
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c.unicode() - u'0');
        }
        return value;
    };
    // "2024-2-03" fails the size check. "2024-02-30" passes the shape check, but QDate rejects it
    // as invalid.
    if (day.size() != 10 || day[4] != u'-' || day[7] != u'-')
        return std::nullopt;
    const int year = digits(0, 4);
    const QDate date(year, digits(5, 2), digits(8, 2));
    // A non-digit gives -1, which QDate would take for a year BC.
    if (year < 1 || !date.isValid())
        return std::nullopt;
    return date;
}

QList<Card> WrappedCards::cards() const
{
    // The cover is always present, even when there are no messages.
    QList<Card> cards { cover() };
    if (m_messages.isEmpty())
        return cards;
    // The array order is the deck order; entries that come back empty are dropped below.
    const std::optional<Card> inOrder[]
        = { PeopleCards::talks(*this), PeopleCards::first(*this), PeopleCards::love(*this),
              TimeCards::streak(m_runs), TimeCards::silence(m_runs), TimeCards::busiest(*this),
              TimeCards::late(m_tally, m_people), PeopleCards::leftOnRead(*this), PeopleCards::starter(*this),
              PeopleCards::emoji(*this), PeopleCards::words(*this), TimeCards::weekday(m_tally),
              TimeCards::hour(m_tally), PeopleCards::crew(*this), PeopleCards::superlatives(*this) };
    for (const std::optional<Card> &card : inOrder) {
        if (card)
            cards.append(*card);
    }
    cards += moments();
    return cards;
}

QStringList WrappedCards::defaultSelection(const QList<Card> &cards, bool group)
{
    QStringList selection;
    // In a group, crew takes the place of talks. Ids that were not built are skipped, and the
    // result follows this list's order, not the order of the cards.
    for (const char *id :
        { "cover", group ? "crew" : "talks", "busiest", "love", "streak", "late", "words" }) {
        const QString wanted = QString::fromLatin1(id);
        if (std::any_of(cards.cbegin(), cards.cend(), [&](const Card &card) { return card.id == wanted; }))
            selection.append(wanted);
    }
    return selection;
}

Card WrappedCards::cover() const
{
    const QString eyebrow
        = m_year ? QString::number(*m_year) + QStringLiteral(" WRAPPED") : QStringLiteral("WRAPPED");
    const qint64 total = m_tally.total;
    // Singular only when the total is exactly 1.
    Card card = counting("cover", Kind::Cover, eyebrow, total,
        total == 1 ? QStringLiteral("message") : QStringLiteral("messages"));
    // The date range is added only when at least one day parsed.
    if (!m_firstDay.isEmpty())
        card.detail = fromTo(m_firstDay, m_lastDay);
    card.rows = PeopleRanking::rows(m_people.figures([](const SideTally &side) { return side.messages; },
                                        [](double n) { return grouped(qint64(n)); }),
        PeopleRanking::Rank::AsGiven);
    return card;
}

QList<Card> WrappedCards::moments() const
{
    // The other person as a placeholder, so that a title such as "{id}'s
    // birthday" names them as the card settings choose.
    QString them = QStringLiteral("Them");
    // The first person not marked as the user becomes the placeholder; "Them" remains if there is
    // none.
    for (const BookFile::Person &person : m_book.people) {
        if (!person.me) {
            them = placeholder(person.id);
            break;
        }
    }
    QList<Card> cards;
    for (const Celebration &c : Celebrations::find(m_messages, m_tally.loweredTexts, them)) {
        Card card;
        // The "moment-" prefix keeps these ids apart from the fixed card ids used above.
        card.id = QStringLiteral("moment-") + c.id;
        card.kind = Kind::Moment;
        card.eyebrow = Celebration::kindName(c.kind).toUpper();
        card.big = c.emoji;
        card.unit = c.title;
        // A milestone's own detail quotes the message that marks it.
        card.detail = c.kind == Celebration::Kind::Milestone ? longDay(c.day) + u'.' : c.detail;
        card.day = c.day;
        cards.append(card);
    }
    return cards;
}

} // namespace Brimlow
