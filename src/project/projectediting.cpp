// The edits a user makes to an open book, and saving it.
#include "insights/insights.h"
#include "model/colophon.h"
#include "model/day.h"
#include "model/text.h"
#include "ownnames.h"
#include "project.h"

#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <algorithm>

namespace {

// Lists the edits keep are absent, never empty.
template<typename List> void storeList(std::optional<List> &field, const List &list)
{
    if (list.isEmpty())
        field.reset();
    else
        field = list;
}

// The list with item appended when absent, or with every copy of it
// removed when present.
std::optional<QStringList> toggled(const QStringList &list, const QString &item)
{
    QStringList result = list;
    if (result.contains(item))
        result.removeAll(item);
    else
        result.append(item);
    // Example: toggling "b" in [a, b, b] gives [a], and toggling "a" in [a] gives no list at all,
    // matching storeList's rule that the field is absent rather than empty.
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

// Ascending by Unicode scalar values: every capital before every small letter.
bool byScalars(const QString &a, const QString &b)
{
    // Compares the code point lists element by element, so "Zoe" sorts before "adam" (90 < 97),
    // and a string sorts before any longer string it begins.
    return a.toUcs4() < b.toUcs4();
}

} // namespace

// QSaveFile writes to a temporary file and replaces the book only on commit, so a failed save
// leaves the previous book.json whole. Typesetting is requested even then and reads what is on
// disk. Each call replaces the pending alarm, so a burst of edits typesets once, 350 ms after the
// last.
void Project::saveAndTypeset()
{
    QSaveFile file(bookPath());
    const bool saved
        = file.open(QIODevice::WriteOnly) && file.write(m_book.toJsonBytes()) >= 0 && file.commit();
    if (saved) {
        m_saveError.reset();
    } else {
        // Kept in m_saveError as well as shown, because publish shows it again after each typeset.
        m_saveError = QStringLiteral("The book couldn't be saved: %1.").arg(file.errorString());
        setError(m_saveError);
    }
    typesetSoon(std::chrono::milliseconds(350));
}

void Project::refreshReceipt()
{
    // A book without a design has nowhere to keep receipt lines, so none are computed.
    if (!m_book.design)
        return;
    m_book.design->receiptLines = receiptLines(m_book, from(), to());
}

QList<QStringList> Project::receiptLines(const BookFile &book, const QString &first, const QString &last)
{
    // Works on a copy, so m_book keeps every message. Only messages in range and not hidden reach
    // Insights, the same rule isInBook and firstMessageInRange apply.
    BookFile shown = book;
    shown.messages.clear();
    const QStringList hiddenList = book.edits.hidden.value_or(QStringList());
    const QSet<QString> hidden(hiddenList.cbegin(), hiddenList.cend());
    for (const BookFile::Message &message : book.messages) {
        if (inRange(message, first, last) && !hidden.contains(message.id))
            shown.messages.append(message);
    }
    return Insights::receiptOf(shown);
}

bool Project::isInBook(const BookFile::Message &message) const
{
    return inRange(message, from(), to()) && !isHidden(message.id);
}

void Project::setNames(const QString &me, const QString &them)
{
    // Only a name the user changed is theirs: one saved as it stood may be
    // the very name that opening the book is still to mend.
    OwnNames changed;
    // A name that is empty after trimming leaves that person unchanged. A name equal to the stored
    // one is written back but not recorded in changed, so only real changes are passed to keep.
    for (BookFile::Person &person : m_book.people) {
        const QString name = Text::trimmedSpaces(person.me ? me : them);
        if (name.isEmpty())
            continue;
        if (name != person.name)
            (person.me ? changed.me : changed.them) = name;
        person.name = name;
    }
    changed.keep(m_folder);
    refreshReceipt();
    emit bookChanged();
    saveAndTypeset();
}

// Walks the messages in stored order, skipping those out of range, hidden, or with neither shown
// text nor media. The day is the first ten characters of at, compared as a string with day. It
// returns the first such message on or after day; otherwise it returns the first message of the
// last day seen.
const BookFile::Message *Project::pageTarget(
    const QString &day, const QString &first, const QString &last) const
{
    const QStringList hiddenList = m_book.edits.hidden.value_or(QStringList());
    const QSet<QString> hidden(hiddenList.cbegin(), hiddenList.cend());
    const BookFile::Message *lastDaysFirst = nullptr;
    for (const BookFile::Message &message : m_book.messages) {
        if (!inRange(message, first, last) || hidden.contains(message.id)
            || (shownText(message).isEmpty() && message.media.value_or(QStringList()).isEmpty()))
            continue;
        if (message.at.left(10) >= day)
            return &message;
        // Replaced only when the message opens a new day, so it ends as the first message of the
        // last printed day. Example: printed days A and C, asked for a day after C, gives C's
        // first message.
        if (!lastDaysFirst || !lastDaysFirst->at.startsWith(message.at.left(10)))
            lastDaysFirst = &message;
    }
    return lastDaysFirst;
}

void Project::addPage(const QString &beforeDay, const QString &text)
{
    // Any calendar day of the range can be picked, most of them without
    // messages: the page then goes before the next day that has some. It
    // must stand before a message the book prints, or it is never printed:
    // past the range's last such day it goes before that day's first. A
    // range that prints nothing still keeps what was written, for when it
    // prints again.
    const BookFile::Message *before = pageTarget(beforeDay, from(), to());
    // The range prints nothing, so the page is anchored in the whole book instead and is kept for
    // when the range prints again.
    if (!before)
        before = pageTarget(beforeDay, firstDay(), lastDay());
    // The book has no printable message at all, so the page is not added.
    if (!before)
        return;
    QList<Edits::Insert> inserts = m_book.edits.inserts.value_or(QList<Edits::Insert>());
    // The page is tied to the id of the message it precedes, not to a day.
    inserts.append({ before->id, QStringLiteral("page"), text });
    m_book.edits.inserts = inserts;
    emit bookChanged();
    saveAndTypeset();
}

void Project::addWord(const QString &word)
{
    const QString trimmed = Text::trimmedSpaces(word);
    if (trimmed.isEmpty())
        return;
    QStringList words = m_book.edits.words.value_or(QStringList());
    // The check ignores case: adding "Paris" when "paris" is listed leaves the list as it was, but
    // the book is still saved and typeset.
    if (!words.contains(trimmed, Qt::CaseInsensitive)) {
        words.append(trimmed);
        m_book.edits.words = words;
    }
    emit bookChanged();
    saveAndTypeset();
}

void Project::removeWord(const QString &word)
{
    QStringList words = m_book.edits.words.value_or(QStringList());
    // Unlike addWord, removal matches the exact spelling and case, and removes every copy.
    words.removeAll(word);
    storeList(m_book.edits.words, words);
    emit bookChanged();
    saveAndTypeset();
}

void Project::showAllHidden()
{
    // Absent rather than an empty list, the same form storeList keeps.
    m_book.edits.hidden.reset();
    emit bookChanged();
    saveAndTypeset();
}

void Project::toggleHidden(const BookFile::Message &message)
{
    m_book.edits.hidden = toggled(m_book.edits.hidden.value_or(QStringList()), message.id);
    emit bookChanged();
    saveAndTypeset();
}

void Project::toggleBold(const BookFile::Message &message)
{
    QList<Edits::Emphasis> emphasis = m_book.edits.emphasis.value_or(QList<Edits::Emphasis>());
    // Only the whole-message entry, the one without a phrase, is toggled; phrase emphasis on the
    // same message stays.
    const auto whole = std::find_if(emphasis.begin(), emphasis.end(),
        [&](const Edits::Emphasis &entry) { return entry.id == message.id && !entry.phrase; });
    if (whole != emphasis.end())
        emphasis.erase(whole);
    else
        emphasis.append({ message.id, std::nullopt });
    storeList(m_book.edits.emphasis, emphasis);
    emit bookChanged();
    saveAndTypeset();
}

void Project::pin(const BookFile::Message &message, int page)
{
    QList<Edits::Pin> pins = m_book.edits.pins.value_or(QList<Edits::Pin>());
    // Keeps at most one pin per message: pinning again replaces the page and moves the pin to the
    // end.
    pins.removeIf([&](const Edits::Pin &pin) { return pin.id == message.id; });
    pins.append({ message.id, page });
    m_book.edits.pins = pins;
    emit bookChanged();
    saveAndTypeset();
}

void Project::unpin(const QString &id)
{
    QList<Edits::Pin> pins = m_book.edits.pins.value_or(QList<Edits::Pin>());
    pins.removeIf([&](const Edits::Pin &pin) { return pin.id == id; });
    storeList(m_book.edits.pins, pins);
    emit bookChanged();
    saveAndTypeset();
}

void Project::startChapter(const BookFile::Message &message, const QString &title)
{
    QList<Edits::ChapterBreak> breaks = m_book.edits.chapters.value_or(QList<Edits::ChapterBreak>());
    // A break already at this message is replaced, so starting a chapter there again only changes
    // its title.
    breaks.removeIf([&](const Edits::ChapterBreak &chapter) { return chapter.start == message.id; });
    if (breaks.isEmpty()) {
        // The messages before the new break get an opening chapter.
        const std::optional<BookFile::Message> first = firstMessageInRange();
        // Example: with no other breaks and the first visible message in range m1, a break at m5
        // "Summer" gives [m1 titled longDay(from()), m5 "Summer"]. A break at m1 itself gets no
        // opening chapter.
        if (first && first->id != message.id)
            breaks.append({ first->id, longDay(from()) });
    }
    breaks.append({ message.id, title });

    // Each start is looked up once, so a start named twice is harmless.
    QHash<QString, QString> times;
    for (const Edits::ChapterBreak &chapter : breaks) {
        if (!times.contains(chapter.start)) {
            const std::optional<BookFile::Message> start = this->message(chapter.start);
            // A start whose message is gone gets an empty time, which sorts before every real
            // time.
            times.insert(chapter.start, start ? start->at : QString());
        }
    }
    // Stable, so breaks with equal times keep their list order.
    std::stable_sort(
        breaks.begin(), breaks.end(), [&](const Edits::ChapterBreak &a, const Edits::ChapterBreak &b) {
            return times.value(a.start) < times.value(b.start);
        });
    m_book.edits.chapters = breaks;
    emit bookChanged();
    saveAndTypeset();
}

void Project::renameChapter(const QString &start, const QString &title)
{
    // An unknown start changes nothing, yet the book is still saved and typeset.
    if (m_book.edits.chapters) {
        for (Edits::ChapterBreak &chapter : *m_book.edits.chapters) {
            if (chapter.start == start)
                chapter.title = title;
        }
    }
    emit bookChanged();
    saveAndTypeset();
}

void Project::removeChapter(const QString &start)
{
    QList<Edits::ChapterBreak> breaks = m_book.edits.chapters.value_or(QList<Edits::ChapterBreak>());
    breaks.removeIf([&](const Edits::ChapterBreak &chapter) { return chapter.start == start; });
    // The opening break alone divides nothing: the book goes back to its
    // chapters by month. A later break left alone is a chapter the user
    // still wants, and stays.
    const std::optional<BookFile::Message> first = firstMessageInRange();
    // Example: breaks [m1, m5] with m1 the first visible message. Removing m5 leaves [m1] and
    // clears all chapters, while removing m1 leaves [m5], which stays.
    const bool opening = breaks.size() == 1 && first && breaks.first().start == first->id;
    if (breaks.isEmpty() || opening)
        m_book.edits.chapters.reset();
    else
        m_book.edits.chapters = breaks;
    emit bookChanged();
    saveAndTypeset();
}

void Project::setRange(const std::optional<QString> &from, const std::optional<QString> &to)
{
    // Asked about the book before the range changes; only then is the colophon rebuilt from the
    // new range.
    const bool followed = Colophon::followsRange(m_book);
    Edits::DayRange range;
    // A bound equal to the book's own first or last day is stored as absent, so a range covering
    // the whole book leaves no range edit.
    if (from && *from != firstDay())
        range.from = from;
    if (to && *to != lastDay())
        range.to = to;
    if (range.from || range.to)
        m_book.edits.range = range;
    else
        m_book.edits.range.reset();
    if (followed)
        m_book.front.colophon = Colophon::ofRange(m_book);
    refreshReceipt();
    emit bookChanged();
    saveAndTypeset();
}

void Project::toggleAddon(const QString &id, const std::optional<QString> &required)
{
    Order order = m_book.order.value_or(Order());
    const QStringList current = order.addons.value_or(QStringList());
    QSet<QString> addons(current.cbegin(), current.cend());
    // A set, so ids stay unique whatever the order of toggles.
    if (addons.contains(id)) {
        addons.remove(id);
        // Colour coding needs colour pages.
        if (id == QLatin1String("colour"))
            addons.remove(QStringLiteral("colour-coding"));
    } else {
        addons.insert(id);
        if (required)
            addons.insert(*required);
    }
    // Sorted, so the stored order never depends on the set's hash order.
    QStringList sorted(addons.cbegin(), addons.cend());
    std::sort(sorted.begin(), sorted.end());
    storeList(order.addons, sorted);
    m_book.order = order;
    // The design's colour coding follows the addon: true when it is chosen, absent otherwise.
    if (m_book.design) {
        if (addons.contains(QStringLiteral("colour-coding")))
            m_book.design->colourCoding = true;
        else
            m_book.design->colourCoding.reset();
    }
    emit bookChanged();
    saveAndTypeset();
}

void Project::applyWizard(const WizardChoices &choices)
{
    // An empty title keeps the current one, while the other fields are replaced even by empty
    // values.
    if (!choices.title.isEmpty())
        m_book.front.title = choices.title;
    m_book.front.colophon = choices.colophon;
    m_book.front.colophonTyped = choices.colophonTyped;
    m_book.front.dedication = choices.dedication;
    m_book.design = choices.design;
    m_book.order = choices.order;

    Edits::DayRange range;
    if (choices.from != firstDay())
        range.from = choices.from;
    if (choices.to != lastDay())
        range.to = choices.to;
    if (range.from || range.to)
        m_book.edits.range = range;
    else
        m_book.edits.range.reset();

    // The chosen words are merged with the listed ones, duplicates (by exact case) dropped, and
    // the whole list sorted by byScalars.
    if (!choices.words.isEmpty()) {
        QStringList words = m_book.edits.words.value_or(QStringList()) + choices.words;
        words.removeDuplicates();
        std::sort(words.begin(), words.end(), byScalars);
        m_book.edits.words = words;
    }
    if (choices.pin) {
        QList<Edits::Pin> pins = m_book.edits.pins.value_or(QList<Edits::Pin>());
        // As in pin, a pin already on that message gives way to the chosen one.
        pins.removeIf([&](const Edits::Pin &pin) { return pin.id == choices.pin->id; });
        pins.append(*choices.pin);
        m_book.edits.pins = pins;
    }
    refreshReceipt();
    emit bookChanged();
    saveAndTypeset();
}

std::optional<Edits::Pin> Project::pinFor(const BookFile::Message &message) const
{
    for (const Edits::Pin &pin : m_book.edits.pins.value_or(QList<Edits::Pin>())) {
        if (pin.id == message.id)
            return pin;
    }
    return std::nullopt;
}

std::optional<Layout::PinResult> Project::pinResult(const QString &id) const
{
    // Reads the last published layout, so it reflects the book as of the last finished typeset.
    for (const Layout::PinResult &result : m_layout.pins) {
        if (result.id == id)
            return result;
    }
    return std::nullopt;
}

std::optional<BookFile::Message> Project::message(const QString &id) const
{
    for (const BookFile::Message &message : m_book.messages) {
        if (message.id == id)
            return message;
    }
    return std::nullopt;
}

std::optional<BookFile::Message> Project::firstMessageInRange() const
{
    const QString first = from();
    const QString last = to();
    // The first in stored order that isHidden and the range both allow.
    for (const BookFile::Message &message : m_book.messages) {
        if (inRange(message, first, last) && !isHidden(message.id))
            return message;
    }
    return std::nullopt;
}
