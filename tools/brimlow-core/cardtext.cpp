/*
 * Formats the numbers and phrases that Wrapped cards show, and assembles cards from them.
 * counted() and counting() build on grouped(). made() fills a card's text fields, and counting()
 * adds the raw count to such a card.
 */
#include "cardtext.h"

#include "model/day.h"

#include <QLocale>

namespace Brimlow::CardText {

QString grouped(qint64 n)
{
    return QLocale().toString(n);
}

QString counted(qint64 n, const QString &noun)
{
    return grouped(n) + u' ' + noun + (n == 1 ? QString() : QStringLiteral("s"));
}

QString percent(qint64 part, qint64 whole)
{
    // Integer division truncates: 2 of 3 gives "66%", and a whole of zero or less gives "0%"
    // rather than dividing by it.
    return QString::number(whole > 0 ? 100 * part / whole : 0) + u'%';
}

QString placeholder(const QString &id)
{
    return u'{' + id + u'}';
}

QString fromTo(const QString &first, const QString &last)
{
    return QStringLiteral("From ") + longDay(first) + QStringLiteral(" to ") + longDay(last) + u'.';
}

Wrapped::Card made(const char *id, Wrapped::Kind kind, const QString &eyebrow, const QString &big,
    const QString &unit, const QString &detail)
{
    Wrapped::Card card;
    card.id = QString::fromLatin1(id);
    card.kind = kind;
    card.eyebrow = eyebrow;
    card.big = big;
    card.unit = unit;
    card.detail = detail;
    return card;
}

Wrapped::Card counting(const char *id, Wrapped::Kind kind, const QString &eyebrow, int n, const QString &unit,
    const QString &detail)
{
    Wrapped::Card card = made(id, kind, eyebrow, grouped(n), unit, detail);
    card.count = n;
    return card;
}

} // namespace Brimlow::CardText
