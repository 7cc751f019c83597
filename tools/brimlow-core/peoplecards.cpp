/*
 * Builds the cards about the people of a chat, each from the tally and the people ranking that a
 * WrappedCards holds. Each function returns nullopt when the chat holds too little for its card;
 * otherwise it makes a card with a headline, a line under it and a detail. Most cards also carry
 * rows that rank every person by a figure, with PeopleRanking::rows putting the most or the fewest
 * first. The local top-of helpers break ties by the smaller key, so the same counts always give
 * the same pick whatever the hash order.
 */
#include "peoplecards.h"

#include "cardtext.h"
#include "insights/insights.h"
#include "insights/moments.h"
#include "model/day.h"
#include "model/text.h"
#include "wrappedcards.h"

#include <algorithm>

namespace Brimlow::PeopleCards {

using namespace CardText;
using Card = Wrapped::Card;
using Kind = Wrapped::Kind;
using Row = Wrapped::Row;
using Figure = PeopleRanking::Figure;
using Rank = PeopleRanking::Rank;

namespace {

// Ordered by count, most first, then in a fixed order, as the insights rank.
template<typename Key> std::optional<std::pair<Key, int>> topOf(const QHash<Key, int> &counts)
{
    // The highest count wins, and on equal counts the smaller key: {"b":5,"a":5,"c":2} gives
    // ("a",5) in any iteration order. An empty hash gives nullopt.
    std::optional<std::pair<Key, int>> top;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (!top || it.value() > top->second || (it.value() == top->second && it.key() < top->first))
            top = { it.key(), it.value() };
    }
    return top;
}

// The same rule over WordCounts, read as word and count pairs: equal counts go to the word that
// sorts first.
std::optional<std::pair<QString, int>> topWord(const WordCounts &words)
{
    std::optional<std::pair<QString, int>> top;
    for (const auto &[word, count] : words) {
        if (!top || count > top->second || (count == top->second && word < top->first))
            top = { word, count };
    }
    return top;
}

// Each person's messages, most first.
QList<Row> byMessages(const WrappedCards &cards)
{
    // Each person's message count, printed with grouped digits, ranked most first.
    return PeopleRanking::rows(cards.people().figures([](const SideTally &side) { return side.messages; },
                                   [](double n) { return grouped(qint64(n)); }),
        Rank::MostFirst);
}

} // namespace

std::optional<Card> talks(const WrappedCards &cards)
{
    const QList<Row> ranked = byMessages(cards);
    // A single ranked person can't be said to talk more than anyone.
    if (ranked.size() < 2)
        return std::nullopt;
    // The winner's own message count, given as a share of all messages in the tally.
    const qint64 top = cards.tally().side(ranked.first().who).messages;
    Card card = made("talks", Kind::Talks, QStringLiteral("WHO TALKS MORE"), placeholder(ranked.first().who),
        QStringLiteral("sends the most messages"),
        percent(top, cards.tally().total) + QStringLiteral(" of them."));
    card.rows = ranked;
    return card;
}

std::optional<Card> first(const WrappedCards &cards)
{
    const Tally &tally = cards.tally();
    // With no first message, for instance in an empty chat, there is no card.
    if (!tally.first)
        return std::nullopt;
    // The day only: the first message itself is never quoted on a card.
    const QString day = tally.first->day();
    Card card = made("first", Kind::First, QStringLiteral("WHO TEXTED FIRST"),
        cards.people().who(tally.first->from), QStringLiteral("sent the first message"), longDay(day) + u'.');
    // The card keeps the day as well as the words that spell it out.
    card.day = day;
    return card;
}

std::optional<Card> love(const WrappedCards &cards)
{
    const std::optional<Moments::FirstLove> love = Moments::firstLove(cards.tally());
    if (!love)
        return std::nullopt;
    const QString day = love->said.day();
    QString detail = longDay(day);
    // The "said it back" clause needs both the reply and how long after it came; without either,
    // the detail ends at the day.
    if (love->back && love->backAfter)
        detail += QStringLiteral(", ") + cards.people().who(love->back->from)
            + QStringLiteral(" said it back ") + *love->backAfter + QStringLiteral(" later.");
    else
        detail += u'.';
    Card card = made("love", Kind::Love, QStringLiteral("THE FIRST \u201CI LOVE YOU\u201D"),
        cards.people().who(love->said.from), QStringLiteral("said it first"), detail);
    card.day = day;
    return card;
}

std::optional<Card> leftOnRead(const WrappedCards &cards)
{
    const PeopleRanking &people = cards.people();
    // A copy, because a tie rewrites the two tied people's figures below.
    QList<Figure> medians = people.replyMedians();
    const QList<Row> ranked = PeopleRanking::rows(medians, Rank::FewestFirst);
    if (ranked.size() < 2)
        return std::nullopt;
    // Each ranked person's median reply gap as a number, read again from their tally side.
    const auto median
        = [&](const Row &row) { return *Insights::median(cards.tally().side(row.who).replyGaps); };
    const double fastest = median(ranked.at(0));
    const double next = median(ranked.at(1));
    // The wizard's rule: two who answer about as fast reply at the same
    // speed, and neither is named the faster. Their rows then say the time
    // the tie is called at: "5 minutes" under "both reply in about 6
    // minutes" read as a faster side the card says there isn't.
    if (Insights::sameReplySpeed(fastest, next)) {
        // The tied pair is ordered as persons() lists them, not by speed, so the sentence names
        // them in the chat's own order.
        QStringList two { ranked.at(0).who, ranked.at(1).who };
        if (people.persons().indexOf(two.at(0)) > people.persons().indexOf(two.at(1)))
            two.swapItemsAt(0, 1);
        // Both get the mean of their medians: 5 and 7 minutes give 6 each, and the rows then show
        // 6 for both.
        const double even = (fastest + next) * 0.5;
        for (Figure &figure : medians) {
            if (two.contains(figure.who))
                figure = { figure.who, even, Insights::duration(even) };
        }
        Card card = made("leftOnRead", Kind::LeftOnRead, QStringLiteral("WHO REPLIES FASTER"),
            QStringLiteral("A tie"), QStringLiteral("same reply speed"),
            placeholder(two.at(0)) + QStringLiteral(" and ") + placeholder(two.at(1))
                + QStringLiteral(" both reply in about ") + Insights::duration(even) + u'.');
        // Ranked afresh with the evened figures; everyone else keeps their own median.
        card.rows = PeopleRanking::rows(medians, Rank::FewestFirst);
        return card;
    }
    // Without a tie, the fastest median names the winner and its duration is the detail.
    Card card = made("leftOnRead", Kind::LeftOnRead, QStringLiteral("WHO REPLIES FASTER"),
        placeholder(ranked.first().who), QStringLiteral("replies fastest"),
        QStringLiteral("Usually in ") + Insights::duration(fastest) + u'.');
    card.rows = ranked;
    return card;
}

std::optional<Card> starter(const WrappedCards &cards)
{
    qint64 all = 0;
    // Day starts summed over every side, including any not ranked below.
    for (const SideTally &side : cards.tally().sides)
        all += side.dayStarts;
    // With fewer than 10 day starts in all, the share would say little, so there is no card.
    if (all < 10)
        return std::nullopt;
    const QList<Row> ranked
        = PeopleRanking::rows(cards.people().figures([](const SideTally &side) { return side.dayStarts; },
                                  [](double n) { return grouped(qint64(n)); }),
            Rank::MostFirst);
    // Every side may have day starts while no ranked person does, which leaves nothing to name.
    if (ranked.isEmpty())
        return std::nullopt;
    const qint64 top = cards.tally().side(ranked.first().who).dayStarts;
    Card card = made("starter", Kind::Starter, QStringLiteral("WHO STARTS THE DAY"),
        placeholder(ranked.first().who), QStringLiteral("sends the first message of the day"),
        percent(top, all) + QStringLiteral(" of the time."));
    card.rows = ranked;
    return card;
}

std::optional<Card> emoji(const WrappedCards &cards)
{
    // Every side's emoji counts merged into one.
    QHash<QString, int> all;
    for (const SideTally &side : cards.tally().sides) {
        for (auto it = side.emoji.cbegin(); it != side.emoji.cend(); ++it)
            all[it.key()] += it.value();
    }
    const std::optional<std::pair<QString, int>> top = topOf(all);
    if (!top)
        return std::nullopt;
    // The headline is the emoji used most across the chat; the rows show each person's own
    // favourite with its count, ranked by that count.
    Card card = made("emoji", Kind::Emoji, QStringLiteral("FAVOURITE EMOJI"), top->first,
        QStringLiteral("used ") + counted(top->second, QStringLiteral("time")));
    QList<Figure> favourites;
    for (const QString &id : cards.people().persons()) {
        // Someone who used no emoji gets no row.
        if (const auto own = topOf(cards.tally().side(id).emoji))
            favourites.append({ id, double(own->second), own->first + u' ' + grouped(own->second) });
    }
    card.rows = PeopleRanking::rows(favourites, Rank::MostFirst);
    return card;
}

std::optional<Card> words(const WrappedCards &cards)
{
    QList<Row> said;
    for (const QString &id : cards.people().persons()) {
        // Each person's most used word, quoted, passed through Text::isolated, followed by its
        // count and "×".
        if (const auto top = topWord(cards.tally().side(id).words))
            said.append({ id,
                u'\u201C' + Text::isolated(top->first) + QStringLiteral("\u201D ") + grouped(top->second)
                    + u'\u00D7',
                1 });
    }
    // No card when nobody has a counted word.
    if (said.isEmpty())
        return std::nullopt;
    Card card = made("words", Kind::Words, QStringLiteral("IN YOUR WORDS"), QString(),
        QStringLiteral("each of you, in one word"));
    card.rows = said;
    return card;
}

std::optional<Card> crew(const WrappedCards &cards)
{
    // Groups only; the crew and superlatives cards need more than a pair.
    if (!cards.isGroup())
        return std::nullopt;
    const QList<Row> ranked = byMessages(cards);
    // The headline is how many people have ranked rows, with "person" for one.
    Card card = made("crew", Kind::Crew, QStringLiteral("THE CREW"), grouped(ranked.size()),
        ranked.size() == 1 ? QStringLiteral("person talking") : QStringLiteral("people talking"));
    card.rows = ranked;
    return card;
}

std::optional<Card> superlatives(const WrappedCards &cards)
{
    if (!cards.isGroup())
        return std::nullopt;
    const PeopleRanking &people = cards.people();
    QList<Row> labels;
    // Each title goes to its winner, and nobody holds two: a title whose
    // winner already has one is left out rather than given to a runner-up.
    const auto award = [&](const QList<Figure> &figures, Rank rank, const QString &title) {
        // The winner is whoever ranks first for this figure.
        const QList<Row> ranked = PeopleRanking::rows(figures, rank);
        if (ranked.isEmpty())
            return;
        const QString &winner = ranked.first().who;
        if (std::any_of(labels.cbegin(), labels.cend(), [&](const Row &row) { return row.who == winner; }))
            return;
        labels.append({ winner, title, 1 });
    };
    // The printed form of a figure isn't shown on this card, only who wins.
    const auto none = [](double) { return QString(); };
    // Titles are tried in this order, so earlier titles win the ties of who holds what: someone
    // with the most messages who also stays up latest keeps "Most messages", and "Night owl" is
    // left out.
    award(people.figures([](const SideTally &side) { return side.messages; }, none), Rank::MostFirst,
        QStringLiteral("Most messages"));
    award(people.figures([](const SideTally &side) { return side.late; }, none), Rank::MostFirst,
        QStringLiteral("Night owl"));
    award(people.figures([](const SideTally &side) { return side.dayStarts; }, none), Rank::MostFirst,
        QStringLiteral("Day starter"));
    award(people.replyMedians(), Rank::FewestFirst, QStringLiteral("Fastest reply"));
    // A person's emoji total over every emoji they used.
    award(people.figures(
              [](const SideTally &side) {
                  int n = 0;
                  for (const int count : side.emoji)
                      n += count;
                  return n;
              },
              none),
        Rank::MostFirst, QStringLiteral("Emoji champion"));
    // No card if no title found a winner.
    if (labels.isEmpty())
        return std::nullopt;
    Card card
        = made("superlatives", Kind::Superlatives, QStringLiteral("SUPERLATIVES"), QString(), QString());
    card.rows = labels;
    return card;
}

} // namespace Brimlow::PeopleCards
