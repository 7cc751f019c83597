/*
 * Holds the rows of a search result list, each built once from a found message with its formatted
 * day, sender name, shown text, hidden and bold flags, and a badge saying where it stands in the
 * book. setRows replaces all rows inside a model reset, and data serves the text, a spoken summary
 * for accessibility and a day · sender tooltip. The static helpers split a query into words with
 * their accent forms and find every case-insensitive occurrence of them in a text, giving the
 * ranges the delegate highlights.
 */
#include "searchmodel.h"

#include "model/day.h"
#include "project/project.h"

void SearchModel::setRows(const QList<BookFile::Message> &found, const Project &project)
{
    const BookFile &book = project.book();
    // Hidden ids go into a set so each row's lookup is constant time.
    const QStringList hiddenList = book.edits.hidden.value_or(QStringList());
    const QSet<QString> hidden(hiddenList.cbegin(), hiddenList.cend());
    QSet<QString> bold;
    for (const Edits::Emphasis &emphasis : book.edits.emphasis.value_or(QList<Edits::Emphasis>())) {
        // Only emphasis that is not a phrase marks the whole message bold.
        if (!emphasis.phrase)
            bold.insert(emphasis.id);
    }
    // Formatting a date is slow next to everything else in a row, and rows
    // share days.
    QHash<QString, QString> days;
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(found.size());
    for (const BookFile::Message &message : found) {
        // The first ten characters of the timestamp serve as the day key, the same slice badgeOf
        // compares against the range.
        const QString day = message.at.left(10);
        auto formatted = days.find(day);
        if (formatted == days.end())
            formatted = days.insert(day, longDay(day));
        m_rows.append({ message, *formatted, senderOf(book, message), project.shownText(message),
            hidden.contains(message.id), bold.contains(message.id), badgeOf(project, message) });
    }
    endResetModel();
}

int SearchModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SearchModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.text;
    case Qt::AccessibleTextRole:
        return spoken(row);
    case Qt::ToolTipRole:
        return row.day + QStringLiteral(" · ") + row.sender;
    default:
        return {};
    }
}

QString SearchModel::spoken(const Row &row)
{
    // "p. 12" is for the eye; a listener hears the page as words.
    QString where;
    const QString page = QString::number(row.badge.page);
    switch (row.badge.kind) {
    case Badge::Kind::Pin:
        where = QStringLiteral("pinned to page ") + page;
        // The not-in-book case is read back from the badge text that badgeOf wrote.
        if (row.badge.text.endsWith(QLatin1String("not in book")))
            where += QStringLiteral(", not in book");
        break;
    case Badge::Kind::Page:
        where = QStringLiteral("page ") + page;
        break;
    case Badge::Kind::Outside:
        where = QStringLiteral("not in book");
        break;
    case Badge::Kind::None:
        break;
    }
    QStringList parts { row.day, row.sender };
    if (!where.isEmpty())
        parts.append(where);
    // Day, sender and place are joined by commas, then a colon precedes the text; with no badge,
    // only the day and sender come first.
    return parts.join(QStringLiteral(", ")) + QStringLiteral(": ") + row.text;
}

QString SearchModel::senderOf(const BookFile &book, const BookFile::Message &message)
{
    // The literal sender "me" is the user, without looking up people.
    if (message.from == QLatin1String("me"))
        return QStringLiteral("You");
    // In a group every other member writes too: the message names its own
    // sender, never simply the last person of the book.
    for (const BookFile::Person &person : book.people) {
        if (person.id == message.from)
            return person.me ? QStringLiteral("You") : person.name;
    }
    // With no matching person, the message's own name is used, then "Them".
    if (message.who && !message.who->isEmpty())
        return *message.who;
    return QStringLiteral("Them");
}

SearchModel::Badge SearchModel::badgeOf(const Project &project, const BookFile::Message &message)
{
    if (const std::optional<Edits::Pin> pin = project.pinFor(message)) {
        // A pin kept for a message the book leaves out holds no page.
        if (!project.isInBook(message))
            return { Badge::Kind::Pin, QStringLiteral("p. %1, not in book").arg(pin->page), true, pin->page };
        const std::optional<Layout::PinResult> result = project.pinResult(message.id);
        // Failed only when the layout holds a result for this pin and it is not ok; no result yet
        // counts as not failed.
        return { Badge::Kind::Pin, QStringLiteral("p. %1").arg(pin->page), result && !result->ok, pin->page };
    }
    const QString day = message.at.left(10);
    // Days compare as text, which matches date order for year-month-day strings of equal length.
    if (day < project.from() || day > project.to())
        return { Badge::Kind::Outside, QStringLiteral("Not in book"), false };
    if (const std::optional<int> page = project.pageOf(day))
        return { Badge::Kind::Page, QStringLiteral("p. %1").arg(*page), false, *page };
    return {};
}

QList<std::pair<int, int>> SearchModel::highlights(const QString &text, const QString &query)
{
    return highlights(text, queryWords(query));
}

QList<QStringList> SearchModel::queryWords(const QString &query)
{
    QList<QStringList> words;
    // Splits on single spaces; runs of spaces yield no empty words.
    for (const QString &typed : query.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The search finds "café" whether its accent is typed as one
        // character or two, and so must the marks, in the text's own form.
        QStringList forms { typed };
        // Each word keeps its typed form plus its NFC and NFD forms without duplicates, so a word
        // with no accents keeps a single form.
        for (const QString &form : { typed.normalized(QString::NormalizationForm_C),
                 typed.normalized(QString::NormalizationForm_D) }) {
            if (!forms.contains(form))
                forms.append(form);
        }
        words.append(forms);
    }
    return words;
}

QList<std::pair<int, int>> SearchModel::highlights(const QString &text, const QList<QStringList> &words)
{
    QList<std::pair<int, int>> found;
    for (const QStringList &forms : words) {
        for (const QString &word : forms) {
            qsizetype from = 0;
            for (;;) {
                // Within one form, matches don't overlap: the search resumes after each hit, so
                // "aa" in "aaaa" marks 0 and 2.
                const qsizetype at = text.indexOf(word, from, Qt::CaseInsensitive);
                if (at < 0)
                    break;
                found.append({ int(at), int(word.size()) });
                from = at + word.size();
            }
        }
    }
    // Ranges from different words or forms may overlap and are not sorted; textBlock finds the
    // earliest itself.
    return found;
}
