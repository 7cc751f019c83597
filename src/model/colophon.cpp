#include "colophon.h"

#include "bookdates.h"

#include <utility>

namespace {

QString joined(const QString &from, const QString &to)
{
    return from == to ? from : from + QChar(0x2013) + to;
}

// A day key's year as the user counts and writes years.
QString yearOf(const QString &day)
{
    bool ok = false;
    const int year = day.left(4).toInt(&ok);
    return ok ? BookDates::year(year) : day.left(4);
}

// The years as the message tool writes them, and as books saved before
// the app wrote them in the user's own way hold them: "2019–2022".
QString plainYears(const QString &first, const QString &last)
{
    return joined(first.left(4), last.left(4));
}

// The first and last day of the range a book prints.
std::pair<QString, QString> rangeEnds(const BookFile &book)
{
    const QString first = book.messages.isEmpty() ? QString() : book.messages.first().day();
    const QString last = book.messages.isEmpty() ? QString() : book.messages.last().day();
    const std::optional<Edits::DayRange> &range = book.edits.range;
    return { range && range->from ? *range->from : first, range && range->to ? *range->to : last };
}

} // namespace

namespace Colophon {

QString years(const QString &first, const QString &last)
{
    return joined(yearOf(first), yearOf(last));
}

QString ofRange(const BookFile &book)
{
    const auto [first, last] = rangeEnds(book);
    return years(first, last);
}

bool followsRange(const BookFile &book)
{
    if (book.front.colophonTyped)
        return false;
    const QString &line = book.front.colophon;
    const auto written = [&](const QString &first, const QString &last) {
        return line == years(first, last) || line == plainYears(first, last);
    };
    const auto [first, last] = rangeEnds(book);
    if (written(first, last))
        return true;
    if (book.messages.isEmpty())
        return false;
    return written(book.messages.first().day(), book.messages.last().day());
}

bool mend(BookFile &book)
{
    if (!followsRange(book))
        return false;
    const QString line = ofRange(book);
    if (book.front.colophon == line)
        return false;
    book.front.colophon = line;
    return true;
}

} // namespace Colophon
