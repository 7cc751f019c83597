/*
 * Builds the data the card tests draw: a two-person sample Wrapped holding one card of each of
 * eight kinds, and settings that vary with a card's index. Each call returns a new value, so a
 * test can change what it gets.
 */
#pragma once

#include "model/wrapped.h"
#include "wrapped/wrappedsettings.h"

#include <QDir>
#include <QImage>
#include <QString>

using namespace Qt::StringLiterals;

// A Wrapped of two people as the message tool writes one, for drawing.
inline Wrapped sampleWrapped()
{
    Wrapped wrapped;
    wrapped.title = u"{me} & {them}"_s;
    // Each person has an id, a shown name and a message count, and 1,010 + 994 = 2,004, the total.
    wrapped.people = { { u"me"_s, u"Sam Lee"_s, 1010 }, { u"them"_s, u"Maya Ortiz"_s, 994 } };
    wrapped.total = 2004;
    wrapped.firstDay = u"2024-01-01"_s;
    wrapped.lastDay = u"2024-12-31"_s;
    wrapped.span = u"1 year"_s;
    // The monthly counts also sum to 2,004, and the zero gives one month with no messages.
    const int counts[] = { 171, 160, 190, 120, 0, 150, 210, 180, 170, 160, 190, 303 };
    for (int m = 0; m < 12; ++m)
        wrapped.months.append({ QString::asprintf("2024-%02d", m + 1), counts[m] });
    using K = Wrapped::Kind;
    // Each row holds a person's id, the text shown and a share of the longest bar, such as
    // 994/1,010 ≈ 0.984, 15/16 = 0.9375 and 404/800 = 0.505. {me} and {them} stand for the
    // people's names.
    wrapped.cards = {
        { u"cover"_s, K::Cover, u"WRAPPED"_s, u"2,004"_s, 2004, u"messages"_s,
            u"From January 1, 2024 to December 31, 2024."_s,
            { { u"me"_s, u"1,010"_s, 1 }, { u"them"_s, u"994"_s, 0.984 } }, {} },
        { u"talks"_s, K::Talks, u"WHO TALKS MORE"_s, u"{me}"_s, {}, u"sends the most messages"_s,
            u"50% of them."_s, { { u"me"_s, u"1,010"_s, 1 }, { u"them"_s, u"994"_s, 0.984 } }, {} },
        { u"busiest"_s, K::Busiest, u"BUSIEST DAY"_s, u"31"_s, 31, u"messages in one day"_s,
            u"March 3, 2024."_s, { { u"me"_s, u"16"_s, 1 }, { u"them"_s, u"15"_s, 0.9375 } },
            u"2024-03-03"_s },
        { u"love"_s, K::Love, u"THE FIRST \u201CI LOVE YOU\u201D"_s, u"{me}"_s, {}, u"said it first"_s,
            u"February 14, 2024, {them} said it back 2 hours later."_s, {}, u"2024-02-14"_s },
        { u"words"_s, K::Words, u"IN YOUR WORDS"_s, u""_s, {}, u"each of you, in one word"_s, u""_s,
            { { u"me"_s, u"\u201Cpasta\u201D 212\u00D7"_s, 1 },
                { u"them"_s, u"\u201Ctonight\u201D 180\u00D7"_s, 1 } },
            {} },
        { u"emoji"_s, K::Emoji, u"FAVOURITE EMOJI"_s, u"\U0001F602"_s, {}, u"used 1,204 times"_s, u""_s,
            { { u"them"_s, u"\U0001F602 800"_s, 1 }, { u"me"_s, u"\u2764\uFE0F 404"_s, 0.505 } }, {} },
        { u"moment-birthday-them|07-14"_s, K::Moment, u"BIRTHDAY"_s, u"\U0001F382"_s, {},
            u"Maya Ortiz's birthday"_s, u"Jul 14. Celebrated here."_s, {}, u"2024-07-14"_s },
        { u"superlatives"_s, K::Superlatives, u"SUPERLATIVES"_s, u""_s, {}, u""_s, u""_s,
            { { u"me"_s, u"Most messages"_s, 1 }, { u"them"_s, u"Night owl"_s, 1 } }, {} },
    };
    // The first five cards are the ones shared by default.
    wrapped.defaultSelection = { u"cover"_s, u"talks"_s, u"busiest"_s, u"love"_s, u"words"_s };
    wrapped.years = { { 2024, 2004 } };
    return wrapped;
}

// The settings that draw card i of a sheet in a look of its own: shown
// with or without its numbers, full names, and each theme and typeface in
// turn.
inline WrappedSettings variedSettings(qsizetype i, WrappedSettings::Format format)
{
    WrappedSettings settings;
    settings.format = format;
    settings.disclose = i % 2;
    settings.names = WrappedSettings::Names::Full;
    // Themes cycle every 4 cards and typefaces every 3, so a pairing repeats only after 12 cards.
    // themes() must have at least four entries and typefaces() at least three.
    settings.theme = WrappedSettings::themes()[i % 4];
    settings.typeface = WrappedSettings::typefaces()[i % 3];
    return settings;
}
