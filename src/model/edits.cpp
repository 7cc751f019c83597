/*
 * Converts an Edits record and its parts to and from JSON objects, such as day range, emphasis,
 * chapter break, insert and pin. Reading goes through the strict Json readers, so a wrongly typed
 * value throws a JsonError whose path names where it lies. Each part's fromJson and toJson use the
 * same keys, and an absent optional field is left out when written rather than written as null.
 * Word breaks are the exception: toJson works them out afresh from each replacement text, while
 * fromJson only checks their types and keeps nothing. The qHash overloads let the parts be used as
 * keys of Qt hash containers.
 */
#include "edits.h"

#include "json.h"
#include "text.h"

#include <QJsonArray>

using namespace Json;

// Both bounds are optional: an absent or null "from" or "to" reads as nullopt, and a bound of
// another type throws with the key as its path.
Edits::DayRange Edits::DayRange::fromJson(const QJsonObject &object)
{
    return { optionalString(object, "from"), optionalString(object, "to") };
}

// Absent bounds are left out rather than written as null, so fromJson reads the same range back.
QJsonObject Edits::DayRange::toJson() const
{
    QJsonObject object;
    insertOptional(object, QStringLiteral("from"), from);
    insertOptional(object, QStringLiteral("to"), to);
    return object;
}

// An emphasis without an "id", or with a null one, is refused; "phrase" may be missing.
Edits::Emphasis Edits::Emphasis::fromJson(const QJsonObject &object)
{
    return { requiredString(object, "id"), optionalString(object, "phrase") };
}

QJsonObject Edits::Emphasis::toJson() const
{
    QJsonObject object { { QStringLiteral("id"), id } };
    insertOptional(object, QStringLiteral("phrase"), phrase);
    return object;
}

Edits::ChapterBreak Edits::ChapterBreak::fromJson(const QJsonObject &object)
{
    return { requiredString(object, "start"), requiredString(object, "title") };
}

QJsonObject Edits::ChapterBreak::toJson() const
{
    return { { QStringLiteral("start"), start }, { QStringLiteral("title"), title } };
}

Edits::Insert Edits::Insert::fromJson(const QJsonObject &object)
{
    return { requiredString(object, "before"), requiredString(object, "kind"),
        optionalString(object, "text") };
}

QJsonObject Edits::Insert::toJson() const
{
    QJsonObject object { { QStringLiteral("before"), before }, { QStringLiteral("kind"), kind } };
    insertOptional(object, QStringLiteral("text"), text);
    return object;
}

Edits::Pin Edits::Pin::fromJson(const QJsonObject &object)
{
    // The page must be an integral number within int range, so 3.5 or 1e12 throws.
    return { requiredString(object, "id"), requiredInt(object, "page") };
}

QJsonObject Edits::Pin::toJson() const
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("page"), page } };
}

namespace {

// Gives nullopt when "text" is absent or null. Each value is converted inside within(key), and the
// whole loop inside within("text"), so a number under "m1" is reported as "text.m1: expected a
// string, found a number". The QMap keeps the ids sorted.
std::optional<QMap<QString, QString>> readTexts(const QJsonObject &object)
{
    const std::optional<QJsonObject> texts = optionalObject(object, "text");
    if (!texts)
        return std::nullopt;
    return within("text", [&] {
        QMap<QString, QString> result;
        for (auto it = texts->begin(); it != texts->end(); ++it)
            result.insert(it.key(), within(it.key(), [&] { return toString(it.value()); }));
        return result;
    });
}

// The word breaks of the replacement texts (Text::wordBreaks), by message
// id: written afresh from the texts each time, read only to refuse
// mistyped ones.
void readBreaks(const QJsonObject &object)
{
    // The converted lists are dropped; only a JsonError from toArray or toInt matters here, such
    // as "breaks.m1[2]: expected an integer, found 1.5".
    const std::optional<QJsonObject> breaks = optionalObject(object, "breaks");
    if (!breaks)
        return;
    within("breaks", [&] {
        for (auto it = breaks->begin(); it != breaks->end(); ++it)
            within(it.key(), [&] { return mapArray(toArray(it.value()), toInt); });
    });
}

} // namespace

// The keys are read one after another, and the first faulty one throws, so no partly read Edits is
// returned.
Edits Edits::fromJson(const QJsonObject &object)
{
    Edits edits;
    edits.range = optionalRecord(object, "range", DayRange::fromJson);
    edits.hidden = optionalStringList(object, "hidden");
    edits.text = readTexts(object);
    // Called only for its checks, since toJson works out the breaks again from the texts.
    readBreaks(object);
    edits.emphasis = optionalRecords(object, "emphasis", Emphasis::fromJson);
    edits.words = optionalStringList(object, "words");
    edits.chapters = optionalRecords(object, "chapters", ChapterBreak::fromJson);
    edits.inserts = optionalRecords(object, "inserts", Insert::fromJson);
    edits.pins = optionalRecords(object, "pins", Pin::fromJson);
    return edits;
}

QJsonObject Edits::toJson() const
{
    QJsonObject object;
    if (range)
        object.insert(QStringLiteral("range"), range->toJson());
    insertOptional(object, QStringLiteral("hidden"), hidden);
    // Texts and breaks are built in one pass over the same map, so every key in breaks is also in
    // texts. A text whose word breaks come out empty gets no entry, because insertNonEmpty leaves
    // it out.
    if (text) {
        QJsonObject texts;
        QJsonObject breaks;
        for (auto it = text->begin(); it != text->end(); ++it) {
            texts.insert(it.key(), it.value());
            insertNonEmpty(breaks, it.key(), Text::wordBreaks(it.value()));
        }
        object.insert(QStringLiteral("text"), texts);
        // An empty breaks object is omitted, for example when no text yields any word breaks.
        if (!breaks.isEmpty())
            object.insert(QStringLiteral("breaks"), breaks);
    }
    if (emphasis)
        object.insert(QStringLiteral("emphasis"), arrayOf(*emphasis));
    insertOptional(object, QStringLiteral("words"), words);
    if (chapters)
        object.insert(QStringLiteral("chapters"), arrayOf(*chapters));
    if (inserts)
        object.insert(QStringLiteral("inserts"), arrayOf(*inserts));
    if (pins)
        object.insert(QStringLiteral("pins"), arrayOf(*pins));
    return object;
}

size_t qHash(const Edits::Emphasis &emphasis, size_t seed) noexcept
{
    // has_value is hashed along with the phrase, so an absent phrase and an empty one are hashed
    // from different inputs.
    return qHashMulti(seed, emphasis.id, emphasis.phrase.has_value(), emphasis.phrase.value_or(QString()));
}

size_t qHash(const Edits::ChapterBreak &chapter, size_t seed) noexcept
{
    return qHashMulti(seed, chapter.start, chapter.title);
}

size_t qHash(const Edits::Insert &insert, size_t seed) noexcept
{
    return qHashMulti(
        seed, insert.before, insert.kind, insert.text.has_value(), insert.text.value_or(QString()));
}

size_t qHash(const Edits::Pin &pin, size_t seed) noexcept
{
    return qHashMulti(seed, pin.id, pin.page);
}
