/*
 * Works out the statistical reading of a book, the Insights value, along with the small helpers
 * the reading and its cards share. read() adds every message to one Tally, copies its counts, then
 * hands the tally and its day runs to Moments and Celebrations for the cards, receipt lines and
 * special days. The helpers turn numbers into the words those cards print: counts, durations,
 * month names and reply-speed comparisons. The love-phrase pattern is compiled once and shared
 * read-only by every call.
 */
#include "insights.h"

#include "celebrations.h"
#include "messageclock.h"
#include "model/day.h"
#include "model/text.h"
#include "moments.h"
#include "tally.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <memory>
#include <unicode/regex.h>

namespace {

const icu::RegexPattern *lovePattern()
{
    // "love you" counts at the start or after . ! ? , and "i love you"
    // anywhere as whole words; "love you guys/all/both" is not about the two.
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError error;
        std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
            icu::UnicodeString(
                u"(^|[.!?,]\\s*)(i (really |do |still )?)?(love (you|u)|ily)(?! (guys|all|both))\\b"
                u"|\\bi (really |do |still )?love (you|u)\\b(?! (guys|all|both))"),
            0, error, status));
        // A compile failure gives nullptr rather than a half-built pattern, so callers test for
        // null.
        return U_SUCCESS(status) ? std::move(compiled) : nullptr;
    }();
    return pattern.get();
}

} // namespace

std::optional<QDateTime> Insights::time(const QString &at)
{
    // An unreadable timestamp yields nullopt here and is never turned into an epoch or invalid
    // QDateTime.
    const std::optional<qint64> msecs = MessageClock().msecs(at);
    if (!msecs)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*msecs);
}

bool Insights::saysLoveYou(const QString &lowered)
{
    // Every match holds "love " or "ily"; most texts have neither.
    if (!lowered.contains(u"love ") && !lowered.contains(u"ily"))
        return false;
    // With no compiled pattern, nothing counts as a declaration.
    const icu::RegexPattern *pattern = lovePattern();
    if (!pattern)
        return false;
    // Read-only alias of the QString's UTF-16 buffer, not NUL-terminated and not copied. lowered
    // must outlive the matcher, which it does inside this call.
    const icu::UnicodeString input(
        false, reinterpret_cast<const UChar *>(lowered.utf16()), int32_t(lowered.size()));
    UErrorCode status = U_ZERO_ERROR;
    // A fresh matcher per call: threads share only the immutable pattern.
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status))
        return false;
    const bool found = matcher->find(status);
    // A match found while ICU reports an error still counts as no match.
    return U_SUCCESS(status) && found;
}

std::optional<QString> Insights::count(qint64 n, const QString &noun)
{
    if (n == 0)
        return std::nullopt;
    // Plural by a trailing "s" for any n but 1, so "voice memo" becomes "voice memos". For
    // example, 12345 prints as "12,345 photos" in an English locale.
    return QLocale().toString(n) + u' ' + noun + (n == 1 ? QString() : QStringLiteral("s"));
}

std::optional<double> Insights::median(QList<double> values)
{
    // Below 20 values a middle is too noisy to print.
    if (values.size() < 20)
        return std::nullopt;
    // With 20 values this is index 10, the 11th smallest, the upper of the two middles.
    // nth_element partially reorders the by-value copy only.
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

bool Insights::sameReplySpeed(double first, double second)
{
    // Tolerance is 12 % of the larger gap, but never under two seconds. For 30 and 33 it is 3.96,
    // and the difference of 3 counts as the same. For 10 and 11.5 the floor of 2 applies, so the
    // difference of 1.5 is the same too.
    return std::abs(first - second) <= std::max(0.12 * std::max(first, second), 2.0);
}

QString Insights::duration(double seconds)
{
    // Rounding is done before counting, so 89.6 s gives "90 seconds", and anything under 0.5
    // rounds to 0, which count() turns into "no time".
    if (seconds < 90)
        return count(qint64(std::round(seconds)), QStringLiteral("second"))
            .value_or(QStringLiteral("no time"));
    // Under 90 minutes the value is rounded to whole minutes, so 90 s gives "2 minutes". From 5400
    // s on it is hours with one decimal: "1.5 hours".
    if (seconds < 5400)
        return count(qint64(std::round(seconds / 60)), QStringLiteral("minute")).value_or(QString());
    return QString::asprintf("%.1f hours", seconds / 3600);
}

QString Insights::monthName(const QString &month)
{
    // The first of the month makes the key a full day key that Day::date can read.
    const std::optional<QDateTime> first = Day::date(month + QStringLiteral("-01"));
    if (!first)
        return month;
    return Day::format(*first, QStringLiteral("MMMMy"));
}

const QSet<QString> &Insights::stopWords()
{
    static const QSet<QString> words = [] {
        // A word listed twice is held once in the set.
        const QStringList list = QStringLiteral(
            "the, and, you, that, for, are, but, not, was, with, this, have, just, its, it's, i'm, "
            "can, get, what, like, your, all, out, about, too, how, now, know, one, don't, will, "
            "yeah, she, her, him, his, they, there, then, when, got, would, could, did, had, has, "
            "from, our, we're, you're, that's, what's, i'll, i've, gonna, want, going, also, really, "
            "lol, haha, okay, yes, good, here, more, some, think, see, too, why, who, where, them, "
            "were, been, does, only, back, make, any, still, time, today, tonight, tomorrow, can't, "
            "didn't, doesn't, isn't, wasn't, come, said, say, well, much, into, over, very, need, "
            "let, off, home, day, way, thing, lmao, omg, hahaha, yea, yup, nah, the")
                                     .split(QStringLiteral(", "));
        return QSet<QString>(list.cbegin(), list.cend());
    }();
    return words;
}

namespace {

// The other party's name; "Them" when no one else is in the book.
QString themOf(const BookFile &book)
{
    // The first person not marked as me is taken, in book order.
    for (const BookFile::Person &person : book.people) {
        if (!person.me)
            return person.name;
    }
    return QStringLiteral("Them");
}

} // namespace

QList<QStringList> Insights::receiptOf(const BookFile &book)
{
    if (book.messages.isEmpty())
        return {};
    // Builds the same tally as read(), but stops at the receipt, skipping the cards and
    // celebrations.
    Tally tally(book.people);
    tally.loweredTexts.reserve(book.messages.size());
    for (const BookFile::Message &message : book.messages)
        tally.add(message);
    return Moments::receipt(tally, Moments::runs(tally.days), themOf(book));
}

Insights Insights::read(const BookFile &book)
{
    Insights insights;
    insights.them = themOf(book);
    // An empty book still gets its them name, and every count stays at zero.
    if (book.messages.isEmpty())
        return insights;

    Tally tally(book.people);
    // Sized for one entry per message.
    tally.loweredTexts.reserve(book.messages.size());
    for (const BookFile::Message &message : book.messages)
        tally.add(message);

    insights.total = tally.total;
    insights.mine = tally.mine;
    insights.theirs = tally.theirs;
    insights.days = tally.days;
    insights.firstLove = tally.firstLove;

    const Moments::Runs runs = Moments::runs(tally.days);
    // The name as a unit of its own in the sentences around it.
    const QString them = Text::isolated(insights.them);
    insights.moments = Moments::cards(tally, runs, them);
    insights.receiptLines = Moments::receipt(tally, runs, them);
    insights.celebrations = Celebrations::find(book.messages, tally.loweredTexts, insights.them);
    // latestNight stays nullopt when the tally saw no late message.
    if (tally.latest)
        insights.latestNight = Moments::readerClock(tally.latestMinutes);

    QHash<QString, int> emoji;
    // Each side's emoji counts are summed into one table before ranking.
    for (const SideTally &side : std::as_const(tally.sides)) {
        for (auto it = side.emoji.cbegin(); it != side.emoji.cend(); ++it)
            emoji[it.key()] += it.value();
    }
    QList<std::pair<QString, int>> ranked;
    for (auto it = emoji.cbegin(); it != emoji.cend(); ++it)
        ranked.append({ it.key(), it.value() });
    // Equal counts in scalar order, so two readings agree.
    std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
        // Comparing UCS-4 sequences orders emoji by code point rather than by UTF-16 units.
        return a.second != b.second ? a.second > b.second : a.first.toUcs4() < b.first.toUcs4();
    });
    // Fewer than five distinct emoji give a shorter list.
    for (const auto &[character, n] : ranked.mid(0, 5))
        insights.topEmoji.append(character);
    return insights;
}
