/*
 * Chooses which cards a Wrapped share includes and which card is in view, and writes the texts
 * that go with a share: a spoken description of a card, a file-name prefix and a caption. A
 * selection is a list of card ids. kept() drops ids that are no longer cards and falls back to the
 * defaults; opening() puts a focused card first; included() adds or removes one card in card
 * order; shown() picks the card to display. The texts pass people through WrappedSettings::named
 * and display, so they follow the names setting.
 */
#include "wrappedshare.h"

#include "insights/characters.h"
#include "model/namelimit.h"
#include "model/text.h"
#include "wrappedfooter.h"

#include <QRegularExpression>
#include <QSet>

namespace WrappedShare {

namespace {

// Bytes kept free after a file prefix for a card's number, id and shape.
constexpr qsizetype suffixRoom = 64;

QSet<QString> cardIds(const Wrapped &wrapped)
{
    QSet<QString> ids;
    for (const Wrapped::Card &card : wrapped.cards)
        ids.insert(card.id);
    return ids;
}

// The eyebrow, written in capitals on the card, in sentence case: the
// first character as it is, the rest lower-cased, a lone "i" back to "I".
QString sentenceCase(const QString &eyebrow)
{
    const QList<qsizetype> ends = Characters::ends(eyebrow);
    if (ends.isEmpty())
        return eyebrow;
    QString text = eyebrow.left(ends.first()) + eyebrow.mid(ends.first()).toLower();
    static const QRegularExpression loneI(
        QStringLiteral("\\bi\\b"), QRegularExpression::UseUnicodePropertiesOption);
    text.replace(loneI, QStringLiteral("I"));
    return text;
}

// Adds a full stop only when no terminal mark is present: "3 hours" gives "3 hours.", while "Who?"
// stays as it is.
QString sentence(const QString &text)
{
    if (text.endsWith(u'.') || text.endsWith(u'?') || text.endsWith(u'!'))
        return text;
    return text + u'.';
}

} // namespace

// Saved ids that are still cards keep their saved order, duplicates included. If none survive, the
// wrapped's default selection is taken in card order, and the result can be empty when there are
// no defaults.
QStringList kept(const Wrapped &wrapped, const QStringList &selection)
{
    const QSet<QString> ids = cardIds(wrapped);
    QStringList kept;
    for (const QString &id : selection) {
        if (ids.contains(id))
            kept.append(id);
    }
    if (!kept.isEmpty())
        return kept;
    for (const Wrapped::Card &card : wrapped.cards) {
        if (wrapped.defaultSelection.contains(card.id))
            kept.append(card.id);
    }
    return kept;
}

// The focus is put first only if it names an existing card that is not already selected, so the
// opening card is also the share's first.
QStringList opening(const Wrapped &wrapped, const QStringList &saved, const std::optional<QString> &focus)
{
    QStringList selection = kept(wrapped, saved);
    if (focus && wrapped.card(*focus) && !selection.contains(*focus))
        selection.prepend(*focus);
    return selection;
}

// Tries the wanted card, then the first selected id, then the first card. With no cards at all it
// returns an empty id.
QString shown(const Wrapped &wrapped, const QStringList &selection, const QString &wanted)
{
    if (wrapped.card(wanted))
        return wanted;
    if (!selection.isEmpty())
        return selection.first();
    if (!wrapped.cards.isEmpty())
        return wrapped.cards.first().id;
    return {};
}

// Turning a card off removes every copy of the id and keeps the rest in order. Turning one on
// rebuilds the list in card order, which drops selected ids that are no longer cards; an id that
// is not a card adds nothing.
QStringList included(const Wrapped &wrapped, const QStringList &selection, const QString &id, bool on)
{
    if (!on) {
        QStringList rest = selection;
        rest.removeAll(id);
        return rest;
    }
    QStringList ordered;
    for (const Wrapped::Card &card : wrapped.cards) {
        if (card.id == id || selection.contains(card.id))
            ordered.append(card.id);
    }
    return ordered;
}

// Builds "Eyebrow: big unit. Detail. Name value, name value." Each part gets its closing mark from
// sentence(). For example, eyebrow "MESSAGES", big "12,345", unit "messages" and no detail or rows
// give "Messages: 12,345 messages.". A row whose person is unknown starts with a bare space before
// its value.
QString describe(const Wrapped::Card &card, const Wrapped &wrapped, const WrappedSettings &settings)
{
    QStringList value;
    for (const QString &part :
        { settings.named(card.big, wrapped.people), settings.named(card.unit, wrapped.people) }) {
        if (!part.isEmpty())
            value.append(part);
    }
    QStringList sentences { sentenceCase(card.eyebrow) + QStringLiteral(": ") + value.join(u' ') };
    if (!card.detail.isEmpty())
        sentences.append(settings.named(card.detail, wrapped.people));
    if (!card.rows.isEmpty()) {
        QStringList rows;
        for (const Wrapped::Row &row : card.rows) {
            const Wrapped::Person *person = wrapped.person(row.who);
            rows.append((person ? Text::isolated(settings.display(*person, wrapped.people)) : QString())
                + u' ' + row.value);
        }
        sentences.append(rows.join(QStringLiteral(", ")));
    }
    for (QString &text : sentences)
        text = sentence(text);
    return sentences.join(u' ');
}

QString filePrefix(const Wrapped &wrapped, const WrappedSettings &settings)
{
    // The title is lower-cased and cut into runs of letters and digits, and any other character
    // ends a run. "Our 2024, in numbers!" gives "our-2024-in-numbers-wrapped"; a title with no
    // letters or digits gives "wrapped-wrapped".
    const QString title = Characters::lowered(settings.named(wrapped.title, wrapped.people));
    QStringList runs;
    QString run;
    qsizetype start = 0;
    for (const qsizetype end : Characters::ends(title)) {
        const QStringView character = QStringView(title).mid(start, end - start);
        if (Characters::isLetter(character) || Characters::isNumber(character)) {
            run += character;
        } else if (!run.isEmpty()) {
            runs.append(run);
            run.clear();
        }
        start = end;
    }
    if (!run.isEmpty())
        runs.append(run);
    if (runs.isEmpty())
        runs.append(QStringLiteral("wrapped"));
    // A title may run longer than a file name can hold: the prefix is cut as
    // a book's folder name is, leaving room for what the cards and the video
    // add after it ("-12-busiest-story.png").
    static const QString suffix = QStringLiteral("-wrapped");
    // suffix.size() counts UTF-16 units, which equal bytes here because the suffix is ASCII.
    return NameLimit::cut(runs.join(u'-'), NameLimit::bytes - suffixRoom - suffix.size()) + suffix;
}

// With disclose on, a group chat with year 2024 starts "#ad Our group chat from 2024, in numbers."
// and then the fixed closing line. That line ends with the fully encoded invite link, or with the
// footer's site name when there is no invite.
QString caption(const Wrapped &wrapped, const WrappedSettings &settings, const std::optional<QUrl> &invite)
{
    QString text = settings.disclose ? QStringLiteral("#ad ") : QString();
    text += wrapped.group ? QStringLiteral("Our group chat") : QStringLiteral("Our texts");
    if (wrapped.year)
        text += QStringLiteral(" from ") + QString::number(*wrapped.year);
    text += QStringLiteral(", in numbers. Made with Quorvel: ");
    text += invite ? invite->toString(QUrl::FullyEncoded) : WrappedFooter::siteName();
    return text;
}

} // namespace WrappedShare
