/*
 * Holds the look of a conversation's Wrapped cards and moves it to and from JSON stored in the
 * standard defaults under a key made from the conversation id. Each enum is written as the name at
 * its index in a fixed name array and read back by searching that array, so enum order and array
 * order must agree. palette() turns the theme into three colours plus a faint ink. display(),
 * initials() and named() choose how each person appears on the cards: full name, a trimmed custom
 * name, or initials told apart from everyone else's.
 */
#include "wrappedsettings.h"

#include "insights/characters.h"
#include "model/color.h"
#include "model/defaults.h"
#include "model/json.h"
#include "model/phonenumbers.h"
#include "model/text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <array>

using namespace Json;

namespace {

// The conversation id is appended to this prefix, so each conversation keeps its own entry; an id
// "abc" is stored under "wrapped:abc".
const QString storageKey = QStringLiteral("wrapped:");

// Returns the enum whose value is the index of the matching name: with formatNames, "post" gives
// Format(1). The match is exact and case-sensitive. An unknown name throws JsonError naming the
// key, so the whole fromJson call fails rather than falling back to a default.
template<typename Enum, size_t N>
Enum enumNamed(const std::array<const char *, N> &names, const QJsonObject &object, const char *key)
{
    const QString text = requiredString(object, key);
    for (size_t i = 0; i < N; ++i) {
        if (text == QLatin1StringView(names[i]))
            return Enum(i);
    }
    throw JsonError(QStringLiteral("unknown value \u201C%1\u201D").arg(text), QString::fromLatin1(key));
}

// Each array's order must match its enum's values, because enumNamed casts the index to the enum
// and the *Name functions index the array by the enum.
constexpr std::array formatNames { "story", "post" };
constexpr std::array namesNames { "initials", "full", "custom" };
constexpr std::array themeNames { "oxblood", "paper", "ink", "blush", "custom" };
constexpr std::array typefaceNames { "instrument", "garamond", "pagella" };

// Space characters of any width and tabs; line breaks stay.
QString trimmedSpaces(const QString &text)
{
    // Separator_Space covers the no-break space and the other wide spaces. Newlines are control
    // characters, not separators, so they survive. A text made only of spaces comes back empty.
    const auto isSpace = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpace(text[start]))
        ++start;
    while (end > start && isSpace(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// The user-perceived characters of a text.
QStringList characters(QStringView text)
{
    QStringList made;
    qsizetype start = 0;
    // Characters::ends yields the end offset of each character, so each slice runs from the
    // previous end to this one. An empty text gives an empty list.
    for (const qsizetype end : Characters::ends(text)) {
        made.append(text.mid(start, end - start).toString());
        start = end;
    }
    return made;
}

// The words of a name that begin with a letter, split at plain spaces only.
QStringList letterWords(const QString &name)
{
    QStringList kept;
    // SkipEmptyParts keeps double spaces from making empty words. A tab or a no-break space does
    // not split, so "Ann\tLee" stays one word.
    for (const QString &word : name.split(u' ', Qt::SkipEmptyParts)) {
        if (Characters::isLetter(word))
            kept.append(word);
    }
    return kept;
}

// Takes the first character of the first word and, if present, of the second, each upper-cased and
// followed by a dot: "anna maria lopez" gives "A.M.". Later words are ignored. Callers must pass a
// non-empty list, because first() on an empty list is not allowed; initials() checks this before
// calling.
QString mark(const QStringList &words)
{
    QString made = characters(words.first()).value(0).toUpper() + u'.';
    if (words.size() > 1)
        made += characters(words.at(1)).value(0).toUpper() + u'.';
    return made;
}

} // namespace

// This function and the three below invert enumNamed: each indexes its name array by the enum's
// value. That is why toJson output reads back through fromJson.
QString WrappedSettings::formatName(Format format)
{
    return QString::fromLatin1(formatNames[size_t(format)]);
}

QString WrappedSettings::namesName(Names names)
{
    return QString::fromLatin1(namesNames[size_t(names)]);
}

QString WrappedSettings::themeName(Theme theme)
{
    return QString::fromLatin1(themeNames[size_t(theme)]);
}

QString WrappedSettings::typefaceName(Typeface typeface)
{
    return QString::fromLatin1(typefaceNames[size_t(typeface)]);
}

// Lists all five themes in the same order as themeNames; Custom comes last.
QList<WrappedSettings::Theme> WrappedSettings::themes()
{
    return { Theme::Oxblood, Theme::Paper, Theme::Ink, Theme::Blush, Theme::Custom };
}

QList<WrappedSettings::Typeface> WrappedSettings::typefaces()
{
    return { Typeface::Instrument, Typeface::Garamond, Typeface::Pagella };
}

QString WrappedSettings::label(Typeface typeface)
{
    // The labels are the names shown for each typeface. The empty return after the switch covers
    // values outside the enum.
    switch (typeface) {
    case Typeface::Instrument:
        return QStringLiteral("Instrument Serif");
    case Typeface::Garamond:
        return QStringLiteral("EB Garamond");
    case Typeface::Pagella:
        return QStringLiteral("Pagella");
    }
    return {};
}

QString WrappedSettings::family(Typeface typeface)
{
    // Only Pagella's family name differs from its label; every other typeface's family is its
    // label.
    return typeface == Typeface::Pagella ? QStringLiteral("TeX Gyre Pagella") : label(typeface);
}

QString WrappedSettings::sansFamily()
{
    return QStringLiteral("Instrument Sans");
}

// Every field is required and read in order, so the first bad or unknown field aborts the whole
// read. Each value inside "custom" must be a string, and it is read within a "custom" context so
// its error points there.
WrappedSettings WrappedSettings::fromJson(const QJsonObject &object)
{
    WrappedSettings settings;
    settings.format = enumNamed<Format>(formatNames, object, "format");
    settings.names = enumNamed<Names>(namesNames, object, "names");
    const QJsonObject custom = requiredObject(object, "custom");
    for (auto it = custom.begin(); it != custom.end(); ++it)
        settings.custom.insert(it.key(), within(u"custom", [&] { return requiredString(custom, it.key()); }));
    settings.theme = enumNamed<Theme>(themeNames, object, "theme");
    settings.typeface = enumNamed<Typeface>(typefaceNames, object, "typeface");
    settings.background = requiredString(object, "background");
    settings.ink = requiredString(object, "ink");
    settings.accent = requiredString(object, "accent");
    settings.disclose = requiredBool(object, "disclose");
    settings.selection = requiredStringList(object, "selection");
    return settings;
}

// Writes exactly the keys fromJson reads, with the enums as their names, so a saved object loads
// back equal. The custom map becomes a plain JSON object keyed by person id.
QJsonObject WrappedSettings::toJson() const
{
    QJsonObject names;
    for (auto it = custom.cbegin(); it != custom.cend(); ++it)
        names.insert(it.key(), it.value());
    return { { QStringLiteral("format"), formatName(format) },
        { QStringLiteral("names"), namesName(this->names) }, { QStringLiteral("custom"), names },
        { QStringLiteral("theme"), themeName(theme) }, { QStringLiteral("typeface"), typefaceName(typeface) },
        { QStringLiteral("background"), background }, { QStringLiteral("ink"), ink },
        { QStringLiteral("accent"), accent }, { QStringLiteral("disclose"), disclose },
        { QStringLiteral("selection"), QJsonArray::fromStringList(selection) } };
}

// Returns nullopt both when nothing is stored and when the stored bytes fail parseObject or
// fromJson. Only JsonError is caught.
std::optional<WrappedSettings> WrappedSettings::load(const QString &conversation)
{
    const std::optional<QByteArray> stored = Defaults::standard().data(storageKey + conversation);
    if (!stored)
        return std::nullopt;
    try {
        return fromJson(parseObject(*stored));
    } catch (const JsonError &) {
        return std::nullopt;
    }
}

// Compact JSON under the same key load reads, replacing whatever was stored before.
void WrappedSettings::save(const QString &conversation) const
{
    Defaults::standard().setData(
        storageKey + conversation, QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}

WrappedSettings::Palette WrappedSettings::palette() const
{
    // Background, ink and accent of each theme but the custom one.
    static const std::array<std::array<const char *, 3>, 4> themes { {
        { "#6B1F24", "#F6EFE6", "#E6B3AD" },
        { "#FBF7F0", "#1C1A17", "#6B1F24" },
        { "#141418", "#F3EFE6", "#E6B3AD" },
        { "#F3DCD8", "#3A0F13", "#6B1F24" },
    } };
    // A non-custom theme's value, 0 to 3, indexes the four-row table. Custom is the fifth name
    // (index 4) and never reaches the table.
    const QStringList texts = theme == Theme::Custom
        ? QStringList { background, ink, accent }
        : QStringList { QString::fromLatin1(themes[size_t(theme)][0]),
              QString::fromLatin1(themes[size_t(theme)][1]), QString::fromLatin1(themes[size_t(theme)][2]) };
    // Only a custom colour can fail to read.
    Palette palette { Color::fromHex(texts[0]).value_or(QColor(Qt::white)),
        Color::fromHex(texts[1]).value_or(QColor(Qt::black)),
        Color::fromHex(texts[2]).value_or(QColor(Qt::red)), {} };
    // faint is the ink at 16% opacity: with black ink it becomes black with alpha 0.16. It starts
    // from the already resolved ink, so a fallback ink carries over.
    palette.faint = palette.ink;
    palette.faint.setAlphaF(0.16f);
    return palette;
}

// With Custom, an empty or missing custom entry for the person's id falls back to initials, just
// as the initials setting does. Everyone's names are passed in, the person's own included;
// initials() skips the person's own name because it compares names for equality.
QString WrappedSettings::display(const Wrapped::Person &person, const QList<Wrapped::Person> &people) const
{
    if (names == Names::Full)
        return person.name;
    if (names == Names::Custom) {
        const QString typed = trimmedSpaces(custom.value(person.id));
        if (!typed.isEmpty())
            return typed;
    }
    QStringList all;
    for (const Wrapped::Person &other : people)
        all.append(other.name);
    return initials(person.name, all);
}

// A name with no letter words, such as a number, gives its last four digits; fewer than four
// digits are kept whole. For example, ten digits give mid(6), the last four. Otherwise the name's
// mark is compared with every differently written name's mark.
QString WrappedSettings::initials(const QString &name, const QStringList &names)
{
    const QStringList words = letterWords(name);
    if (words.isEmpty()) {
        // A number: its last four digits, as a card that may be posted
        // names a stranger. Two numbers may end alike; nothing tells them
        // apart here.
        const QStringList digits = PhoneNumbers::numerics(name);
        return digits.mid(std::max<qsizetype>(0, digits.size() - 4)).join(QString());
    }
    const QString own = mark(words);
    for (const QString &other : names) {
        if (other == name)
            continue;
        // The recursive call passes an empty list, so the other name's plain mark is used with no
        // further disambiguation, and the recursion stops at one level. A name equal to this one
        // was skipped above, so a duplicate name never counts as a clash.
        if (initials(other, {}) != own)
            continue;
        // Two people share the mark: two letters of the first word tell
        // them apart, most of the time.
        const QStringList letters = characters(words.first()).mid(0, 2);
        // "Sam Lee" clashing with "Sue Lam" (both "S.L.") gives "Sa.". A one-character first word
        // gives the same letter and dot as before.
        return letters.value(0).toUpper() + letters.mid(1).join(QString()).toLower() + u'.';
    }
    return own;
}

// Texts without '{' come back untouched. Each "{id}" is replaced by that person's display text
// wrapped by Text::isolated. A placeholder whose id is not among people stays as written.
QString WrappedSettings::named(const QString &text, const QList<Wrapped::Person> &people) const
{
    if (!text.contains(u'{'))
        return text;
    QString replaced = text;
    for (const Wrapped::Person &person : people)
        replaced.replace(u'{' + person.id + u'}', Text::isolated(display(person, people)));
    return replaced;
}
