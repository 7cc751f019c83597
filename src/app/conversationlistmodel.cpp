/*
 * Builds the sidebar's two-level tree model from the library. Top-level rows are the sections: one
 * per source, then a kept-books section, then a trailing read-from-Mac row while access is not
 * granted. Child rows are conversations or a single status line. Every listed library signal calls
 * rebuild, which recomputes all sections with sections() and resets the model only when the result
 * differs. An index's internal id encodes its level: 0 marks a section row, and the section number
 * plus one marks a child, so parent() and rowAt() recover the section from the index alone.
 */
#include "conversationlistmodel.h"

#include "model/day.h"
#include "model/library.h"
#include "model/text.h"

#include <QLocale>
#include <QSet>

namespace {

// The Mac source is matched by id first, so it gets the laptop symbol even if it also has a log.
// Other log sources get a document, and every other source gets a phone.
QString symbolOf(const Source &source)
{
    if (source.id == Source::mac().id)
        return QStringLiteral("laptopcomputer");
    if (source.log)
        return QStringLiteral("doc.text");
    return QStringLiteral("iphone");
}

} // namespace

ConversationListModel::ConversationListModel(Library *library, QObject *parent)
    : QAbstractItemModel(parent)
    , m_library(library)
{
    // Each of these seven signals rebuilds the whole list. Because rebuild compares before
    // resetting, a signal that changes nothing shown leaves views and their selection alone.
    for (auto changed :
        { &Library::sourcesChanged, &Library::listsChanged, &Library::loadingSourcesChanged,
            &Library::errorsChanged, &Library::namesChanged, &Library::accessChanged, &Library::keptChanged })
        connect(library, changed, this, &ConversationListModel::rebuild);
    // The first date formatted sets ICU up for the locale; done now, while
    // the message tool reads the list, the list shows sooner once it is in.
    monthYear(QStringLiteral("2001-01-01"));
    // Filled at once, so the first view to attach sees the sections. Without a library, rebuild
    // returns early.
    rebuild();
}

QString ConversationListModel::title(const Source &source)
{
    // Only a backup whose date parses as an internet date-time gets the day appended. An
    // unparsable date falls through to the bare name.
    if (source.backup && source.date) {
        if (const std::optional<QDateTime> made = Day::internetDateTime(*source.date))
            return Text::isolated(source.name) + QStringLiteral(", ")
                + Day::format(*made, QStringLiteral("yMMMd"));
    }
    return source.name;
}

QString ConversationListModel::monthYear(const QString &day)
{
    // Text that Day::date cannot read comes back unchanged, so a malformed day key shows as
    // itself.
    const std::optional<QDateTime> date = Day::date(day);
    if (!date)
        return day;
    return Day::format(*date, QStringLiteral("yMMM"));
}

QList<ConversationListModel::Section> ConversationListModel::sections() const
{
    QList<Section> sections;
    // Keyed by source id. A source with no entry gets an empty list from value(), which leads to a
    // status row below.
    const QHash<QString, QList<Conversation>> lists = m_library->lists();
    // Many conversations start on the same day; each day is written once.
    QHash<QString, QString> months;
    // Caches one formatted month per day key for this call only. The cache is shared by the source
    // sections and the kept section.
    const auto monthOf = [&](const QString &day) {
        auto it = months.constFind(day);
        if (it == months.cend())
            it = months.insert(day, monthYear(day));
        return *it;
    };
    for (const Source &source : m_library->sources()) {
        Section section { source, title(source), symbolOf(source), {} };
        QString notice;
        for (const Conversation &conversation : lists.value(source.id)) {
            // The first non-empty notice wins. This runs before the group check, so a notice
            // carried on a group chat still counts.
            if (notice.isEmpty())
                notice = conversation.notice.value_or(QString());
            if (conversation.group)
                continue;
            section.rows.append({ Kind::Conversation, m_library->displayName(conversation),
                QLocale().toString(qint64(conversation.messages)) + QStringLiteral(" messages since ")
                    + monthOf(conversation.first),
                conversation.id() });
        }
        // A section never ends without rows: with no one-to-one conversation it gets exactly one
        // status row. Loading takes precedence over an error, and an error over the empty text;
        // for example, a source that is both loading and in errors shows the loading row.
        if (section.rows.isEmpty()) {
            if (m_library->loadingSources().contains(source.id))
                section.rows.append({ Kind::Loading, {}, {}, {} });
            else if (m_library->errors().contains(source.id))
                section.rows.append({ Kind::Error, m_library->errors().value(source.id), {}, {} });
            else
                section.rows.append({ Kind::Empty, QStringLiteral("No one-to-one conversations"), {}, {} });
        }
        // A source read in part still lists what it gave; its last line
        // says that more was there.
        if (!notice.isEmpty())
            section.rows.append({ Kind::Notice, notice, {}, {} });
        sections.append(section);
    }
    // Books made from sources since forgotten, unless a source added again
    // lists their conversations.
    QSet<QString> listed;
    // Ids of every conversation the library has, group chats included, so a kept book whose
    // conversation is listed again drops out of the kept section.
    for (const Conversation &conversation : m_library->conversations())
        listed.insert(conversation.id());
    // Appended after all the sources and only when it has rows, so when present it is always the
    // last section.
    Section kept { keptSource(), keptSource().name, QStringLiteral("book.closed"), {} };
    for (const Conversation &conversation : m_library->kept()) {
        if (listed.contains(conversation.id()))
            continue;
        kept.rows.append({ Kind::Conversation, m_library->displayName(conversation),
            QLocale().toString(qint64(conversation.messages)) + QStringLiteral(" messages since ")
                + monthOf(conversation.first),
            conversation.id() });
    }
    if (!kept.rows.isEmpty())
        sections.append(kept);
    return sections;
}

const Source &ConversationListModel::keptSource()
{
    // No source's id: theirs are "mac", a device's identifier or "file-"
    // and eight characters.
    static const Source kept { QStringLiteral("kept"), QStringLiteral("Kept Books"), std::nullopt,
        std::nullopt, QString(), false, std::nullopt };
    return kept;
}

void ConversationListModel::rebuild()
{
    if (!m_library)
        return;
    QList<Section> next = sections();
    // The read-from-Mac row shows whenever access is anything other than Granted.
    const bool readFromMac = m_library->access() != Library::Access::Granted;
    // Sections compare by value through the defaulted ==. Both parts are checked because the
    // trailing row depends only on access.
    if (next == m_sections && readFromMac == m_readFromMac)
        return;
    // A full reset invalidates every index and expansion state held by views, which is why an
    // identical result is skipped above.
    beginResetModel();
    m_sections = std::move(next);
    m_readFromMac = readFromMac;
    endResetModel();
}

ConversationListModel::Kind ConversationListModel::kind(const QModelIndex &index)
{
    // Reads the kind through data(), so it works on any index of this model. An invalid index
    // yields an invalid variant whose toInt() is 0, which is Kind::Section.
    return static_cast<Kind>(index.data(KindRole).toInt());
}

QModelIndex ConversationListModel::indexOf(const QString &id) const
{
    for (int s = 0; s < m_sections.size(); ++s) {
        const QList<Row> &rows = m_sections[s].rows;
        for (int r = 0; r < rows.size(); ++r) {
            // Only Conversation rows match. For example, the third row of section 0 is created
            // with row 2 and internal id 1.
            if (rows[r].kind == Kind::Conversation && rows[r].id == id)
                return createIndex(r, 0, quintptr(s + 1));
        }
    }
    return {};
}

QModelIndex ConversationListModel::sectionIndex(const QString &sourceId) const
{
    for (int s = 0; s < m_sections.size(); ++s) {
        // Finds the first section with that source id. The read-from-Mac row has no section, so it
        // is never returned.
        if (m_sections[s].source.id == sourceId)
            return createIndex(s, 0, quintptr(0));
    }
    return {};
}

std::optional<Source> ConversationListModel::source(const QModelIndex &section) const
{
    // Rejects child rows, which have a nonzero id, and the read-from-Mac row, whose row number
    // lies past the last section.
    if (!section.isValid() || section.internalId() != 0 || section.row() >= m_sections.size())
        return std::nullopt;
    // The kept books' section is no source: nothing to forget there.
    if (m_sections[section.row()].source == keptSource())
        return std::nullopt;
    return m_sections[section.row()].source;
}

QModelIndex ConversationListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    // The top-level count includes the read-from-Mac row, so row equal to m_sections.size() is
    // valid here while access is not granted.
    if (!parent.isValid())
        return row < rowCount() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    // Only section rows have children; the read-from-Mac row and child rows have none.
    if (parent.internalId() != 0 || parent.row() >= m_sections.size())
        return {};
    if (row >= m_sections[parent.row()].rows.size())
        return {};
    return createIndex(row, 0, quintptr(parent.row() + 1));
}

QModelIndex ConversationListModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // The child's id minus one is its section's row; for example, id 3 gives top-level row 2.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int ConversationListModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_sections.size()) + (m_readFromMac ? 1 : 0);
    if (parent.internalId() != 0 || parent.row() >= m_sections.size())
        return 0;
    return int(m_sections[parent.row()].rows.size());
}

int ConversationListModel::columnCount(const QModelIndex &) const
{
    return 1;
}

const ConversationListModel::Row *ConversationListModel::rowAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.internalId() == 0)
        return nullptr;
    const int section = int(index.internalId() - 1);
    // Guards against an index whose row or section no longer fits m_sections.
    if (section >= m_sections.size() || index.row() >= m_sections[section].rows.size())
        return nullptr;
    return &m_sections[section].rows[index.row()];
}

QVariant ConversationListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.internalId() == 0) {
        // A top-level row beyond the sections is the read-from-Mac row. It answers no IdRole, so
        // its id reads empty.
        if (index.row() >= m_sections.size()) {
            // The last row, while the computer's own messages can't be read.
            switch (role) {
            case KindRole:
                return int(Kind::ReadFromMac);
            case Qt::DisplayRole:
                return QStringLiteral("Read Messages from a Mac…");
            case SymbolRole:
                return QStringLiteral("lock.shield");
            default:
                return {};
            }
        }
        const Section &section = m_sections[index.row()];
        switch (role) {
        case KindRole:
            return int(Kind::Section);
        case Qt::DisplayRole:
            return section.title;
        case IdRole:
            return section.source.id;
        case SymbolRole:
            return section.symbol;
        default:
            return {};
        }
    }
    const Row *row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case KindRole:
        return int(row->kind);
    case Qt::DisplayRole:
        return row->text;
    case Qt::AccessibleTextRole:
        // Screen readers get both lines in one string: the name, a comma, then the message count
        // and month.
        return row->detail.isEmpty() ? row->text : row->text + QStringLiteral(", ") + row->detail;
    case DetailRole:
        return row->detail;
    case IdRole:
        return row->id;
    default:
        return {};
    }
}

Qt::ItemFlags ConversationListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Only conversation rows can be selected. Headers and status lines are enabled but not
    // selectable, and SidebarTree::moveCursor relies on this to skip them.
    if (kind(index) == Kind::Conversation)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled;
}
