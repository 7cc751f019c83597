#pragma once

#include "model/wrapped.h"

#include <QString>

namespace Brimlow {

// The words and numbers Wrapped cards print, in the user's locale, and a
// card made from its texts.
namespace CardText {

// "2,004", grouped as the locale groups digits.
QString grouped(qint64 n);
// n and the noun, plural unless n is 1: "1 message", "2,004 messages".
QString counted(qint64 n, const QString &noun);
// part of whole, in whole percent: "42%".
QString percent(qint64 part, qint64 whole);
// A person as a card names them, "{id}", which the app fills in.
QString placeholder(const QString &id);
// "From March 5, 2021 to June 1, 2022."
QString fromTo(const QString &first, const QString &last);

Wrapped::Card made(const char *id, Wrapped::Kind kind, const QString &eyebrow, const QString &big,
    const QString &unit, const QString &detail = {});
// A card whose big text is a number, which the app counts up to.
Wrapped::Card counting(const char *id, Wrapped::Kind kind, const QString &eyebrow, int n, const QString &unit,
    const QString &detail = {});

} // namespace CardText

} // namespace Brimlow
