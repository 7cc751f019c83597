/*
 * Reads and writes the records of book.json. Each nested struct has a fromJson that pulls its
 * fields through the Json helpers and a toJson that writes them back; optional values are written
 * only when present, so a document read and written again keeps the same keys. BookFile::fromJson
 * builds the whole document by handing each key to its record's reader, and toJson mirrors it key
 * by key. The date words are checked for exact counts, so a document with too few or too many
 * names is refused rather than read.
 */
#include "bookfile.h"

#include "json.h"
#include "text.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Json;

BookFile::Front BookFile::Front::fromJson(const QJsonObject &object)
{
    // A missing colophonTyped reads as false, which matches toJson writing the key only when it is
    // true.
    return { requiredString(object, "title"), requiredString(object, "colophon"),
        requiredStringList(object, "dedication"), optionalBool(object, "colophonTyped").value_or(false) };
}

QJsonObject BookFile::Front::toJson() const
{
    QJsonObject object { { QStringLiteral("title"), title }, { QStringLiteral("colophon"), colophon },
        { QStringLiteral("dedication"), QJsonArray::fromStringList(dedication) } };
    // Left out when false, so a book whose colophon the user never typed carries no such key.
    if (colophonTyped)
        object.insert(QStringLiteral("colophonTyped"), true);
    return object;
}

BookFile::Person BookFile::Person::fromJson(const QJsonObject &object)
{
    return { requiredString(object, "id"), requiredString(object, "name"), requiredBool(object, "me") };
}

QJsonObject BookFile::Person::toJson() const
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("name"), name }, { QStringLiteral("me"), me } };
}

BookFile::Message BookFile::Message::fromJson(const QJsonObject &object)
{
    // who, text, media and photos stay nullopt when their keys are absent, and toJson then leaves
    // them out again.
    Message message;
    message.id = requiredString(object, "id");
    message.at = requiredString(object, "at");
    message.from = requiredString(object, "from");
    message.who = optionalString(object, "who");
    message.text = optionalString(object, "text");
    message.media = optionalStringList(object, "media");
    message.photos = optionalStringList(object, "photos");
    // Written afresh from the text each time (Text::wordBreaks); read only
    // to refuse a mistyped one.
    optionalIntList(object, "breaks");
    return message;
}

QJsonObject BookFile::Message::toJson() const
{
    QJsonObject object { { QStringLiteral("id"), id }, { QStringLiteral("at"), at },
        { QStringLiteral("from"), from } };
    insertOptional(object, QStringLiteral("who"), who);
    insertOptional(object, QStringLiteral("text"), text);
    // Only a message with a text gets breaks; they are computed from the current text on every
    // write, so they always match it.
    if (text)
        insertNonEmpty(object, QStringLiteral("breaks"), Text::wordBreaks(*text));
    insertOptional(object, QStringLiteral("media"), media);
    insertOptional(object, QStringLiteral("photos"), photos);
    return object;
}

BookFile::Stats BookFile::Stats::fromJson(const QJsonObject &object)
{
    // first and last are optional; messages is the only figure required.
    return { requiredInt(object, "messages"), optionalString(object, "first"),
        optionalString(object, "last") };
}

QJsonObject BookFile::Stats::toJson() const
{
    QJsonObject object { { QStringLiteral("messages"), messages } };
    insertOptional(object, QStringLiteral("first"), first);
    insertOptional(object, QStringLiteral("last"), last);
    return object;
}

namespace {

// A list of exactly `count` strings.
QStringList counted(const QJsonValue &value, qsizetype count)
{
    // For example, periods read as ["AM", "PM", "noon"] with count 2 holds 3 names, so this throws
    // "holds 3 names where 2 belong".
    QStringList list = toStringList(value);
    if (list.size() != count)
        throw JsonError(QStringLiteral("holds %1 names where %2 belong").arg(list.size()).arg(count));
    return list;
}

// Wide, abbreviated and narrow names, `count` of each.
QList<QStringList> nameWidths(const QJsonObject &object, QAnyStringView key, qsizetype count)
{
    const QJsonArray widths = requiredArray(object, key);
    return within(key, [&] {
        // The outer array must be exactly wide, abbreviated and narrow, in that order; each inner
        // list is then held to count.
        if (widths.size() != 3)
            throw JsonError(QStringLiteral("is not wide, abbreviated and narrow names"));
        return mapArray(widths, [&](const QJsonValue &value) { return counted(value, count); });
    });
}

// The writing side of nameWidths. It checks no counts, because Words read from JSON or built by
// BookDates already hold them.
QJsonArray arrayOfLists(const QList<QStringList> &lists)
{
    QJsonArray array;
    for (const QStringList &list : lists)
        array.append(QJsonArray::fromStringList(list));
    return array;
}

} // namespace

BookFile::Dates::Words BookFile::Dates::Words::fromJson(const QJsonObject &object)
{
    Words words;
    // Twelve names per width for months, and seven for weekdays, starting from Monday.
    words.months = nameWidths(object, "months", 12);
    words.monthsAlone = nameWidths(object, "monthsAlone", 12);
    words.weekdays = nameWidths(object, "weekdays", 7);
    words.weekdaysAlone = nameWidths(object, "weekdaysAlone", 7);
    words.periods = within("periods", [&] { return counted(requiredArray(object, "periods"), 2); });
    words.digits = within("digits", [&] { return counted(requiredArray(object, "digits"), 10); });
    // Three eras: abbreviated, wide and narrow, in the order toJson writes them.
    words.eras = within("eras", [&] { return counted(requiredArray(object, "eras"), 3); });
    words.yearOffset = requiredInt(object, "yearOffset");
    words.firstWeekday = requiredInt(object, "firstWeekday");
    // firstWeekday counts from 1 for Monday to 7 for Sunday; a value such as 0 is refused here,
    // even though the JSON type is right.
    if (words.firstWeekday < 1 || words.firstWeekday > 7)
        throw JsonError(QStringLiteral("is not a weekday from 1 to 7"), QStringLiteral("firstWeekday"));
    return words;
}

QJsonObject BookFile::Dates::Words::toJson() const
{
    // Writes every field, because fromJson requires every one of them.
    return { { QStringLiteral("months"), arrayOfLists(months) },
        { QStringLiteral("monthsAlone"), arrayOfLists(monthsAlone) },
        { QStringLiteral("weekdays"), arrayOfLists(weekdays) },
        { QStringLiteral("weekdaysAlone"), arrayOfLists(weekdaysAlone) },
        { QStringLiteral("periods"), QJsonArray::fromStringList(periods) },
        { QStringLiteral("digits"), QJsonArray::fromStringList(digits) },
        { QStringLiteral("eras"), QJsonArray::fromStringList(eras) },
        { QStringLiteral("yearOffset"), yearOffset }, { QStringLiteral("firstWeekday"), firstWeekday } };
}

BookFile::Dates BookFile::Dates::fromJson(const QJsonObject &object)
{
    // words is optional, so an older dates record with only the four patterns still reads.
    return { requiredString(object, "day"), requiredString(object, "date"), requiredString(object, "month"),
        requiredString(object, "time"), optionalRecord(object, "words", Words::fromJson) };
}

QJsonObject BookFile::Dates::toJson() const
{
    QJsonObject object { { QStringLiteral("day"), day }, { QStringLiteral("date"), date },
        { QStringLiteral("month"), month }, { QStringLiteral("time"), time } };
    if (words)
        object.insert(QStringLiteral("words"), words->toJson());
    return object;
}

BookFile BookFile::fromJson(const QByteArray &bytes)
{
    // Parses the bytes into an object, then reads it with the overload below; both stages can
    // throw.
    return fromJson(parseObject(bytes));
}

BookFile BookFile::fromJson(const QJsonObject &object)
{
    BookFile book;
    // Fields are read in this order, so the first key that is missing or mistyped is the one the
    // thrown JsonError reports.
    book.format = requiredInt(object, "format");
    book.style = requiredString(object, "style");
    book.front = requiredRecord(object, "front", Front::fromJson);
    book.people = requiredRecords(object, "people", Person::fromJson);
    book.messages = requiredRecords(object, "messages", Message::fromJson);
    book.edits = requiredRecord(object, "edits", Edits::fromJson);
    // design, order, stats and dates may each be absent; they then stay nullopt.
    book.design = optionalRecord(object, "design", Design::fromJson);
    book.order = optionalRecord(object, "order", Order::fromJson);
    book.stats = optionalRecord(object, "stats", Stats::fromJson);
    book.dates = optionalRecord(object, "dates", Dates::fromJson);
    return book;
}

QJsonObject BookFile::toJson() const
{
    // Required fields are always written; the optional records below are added only when present,
    // so re-reading gives the same absent values.
    QJsonObject object { { QStringLiteral("format"), format }, { QStringLiteral("style"), style },
        { QStringLiteral("front"), front.toJson() }, { QStringLiteral("people"), arrayOf(people) },
        { QStringLiteral("messages"), arrayOf(messages) }, { QStringLiteral("edits"), edits.toJson() } };
    if (design)
        object.insert(QStringLiteral("design"), design->toJson());
    if (order)
        object.insert(QStringLiteral("order"), order->toJson());
    if (stats)
        object.insert(QStringLiteral("stats"), stats->toJson());
    if (dates)
        object.insert(QStringLiteral("dates"), dates->toJson());
    return object;
}

QByteArray BookFile::toJsonBytes() const
{
    // Compact output with no indentation; this is the form book.json is written in.
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}
