/*
 * Shows the search panel: a header counting the matches, a Replace link, and a list of found
 * messages that SearchModel holds and SearchDelegate draws, with a "no results" notice stacked in
 * the same grid cell. A query comes in through setQuery and is applied at once or after a resting
 * timer. Changes to the project queue a refresh for the next turn of the event loop, unless a
 * resting refresh is already pending. refresh runs the project's search again only when the query
 * or the book's messages or texts have changed; it always rebuilds the rows and keeps the selected
 * message by its id. A click on a row asks for a jump to that row's day. The row's menu button or
 * a context click opens a menu of actions, each run against the project only while the project
 * still exists.
 */
#include "searchresults.h"

#include "project/project.h"
#include "replacesheet.h"
#include "searchdelegate.h"
#include "searchmodel.h"
#include "ui/contentunavailable.h"
#include "ui/keyboardfocus.h"
#include "ui/style.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// The list, telling a click on a row's menu button from a click on the row.
class SearchResults::List : public QListView
{
public:
    // Return jumps to the current row's message; the handler returns false when no row is current
    // and true after the jump.
    explicit List(SearchResults *results)
        : m_results(results)
    {
        KeyboardFocus::onReturn(this, [this] {
            if (!currentIndex().isValid())
                return false;
            m_results->go(m_results->m_model->row(currentIndex().row()).message);
            return true;
        });
    }

protected:
    // A left release within 4 pixels around a row's menu button opens the menu and returns before
    // the list sees the event, so the row is neither selected nor jumped to. A w×h button is
    // therefore hit over (w+8)×(h+8). Any other left release on a row lets the list select the row
    // first, then jumps to its message.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const QPoint at = event->position().toPoint();
        const QModelIndex index = indexAt(at);
        if (event->button() == Qt::LeftButton && index.isValid()
            && SearchDelegate::menuRect(visualRect(index)).adjusted(-4, -4, 4, 4).contains(at)) {
            m_results->showMenu(index.row(), viewport()->mapToGlobal(at));
            event->accept();
            return;
        }
        QListView::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && index.isValid())
            m_results->go(m_results->m_model->row(index.row()).message);
    }

private:
    SearchResults *m_results;
};

SearchResults::SearchResults(Project *project, QWidget *parent)
    : QWidget(parent)
    , m_project(project)
    , m_header(Style::label(QString(), Style::Text::Subheadline, Style::Tone::Secondary))
    , m_replace(new QPushButton(QStringLiteral("Replace\u2026")))
    , m_list(new List(this))
    , m_model(new SearchModel(this))
    , m_delegate(new SearchDelegate(this))
    , m_empty(new ContentUnavailable(QStringLiteral("magnifyingglass"), QString(),
          QStringLiteral("Check the spelling or try a new search.")))
    , m_resting(new QTimer(this))
    , m_changed(new QTimer(this))
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(14, 10, 10, 6);
    m_header->setWordWrap(false);
    m_header->setFont(Style::font(Style::Text::Subheadline, Style::Weight::Semibold));
    top->addWidget(m_header);
    top->addStretch(1);
    Style::setLink(m_replace);
    m_replace->setFont(Style::font(Style::Text::Subheadline));
    top->addWidget(m_replace);
    layout->addLayout(top);

    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    // Adjust lays the rows out again when the width changes, so wrapped text fits the new width.
    m_list->setResizeMode(QListView::Adjust);
    // Rows are measured a few dozen at a time, so the first ones show at
    // once even when hundreds came back.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(30);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAutoFillBackground(false);
    // The list and the notice share one cell, so the notice sits centred over the empty list
    // instead of taking its place.
    auto *stack = new QGridLayout;
    stack->addWidget(m_list, 0, 0);
    stack->addWidget(m_empty, 0, 0, Qt::AlignCenter);
    layout->addLayout(stack, 1);

    // m_resting waits out the pause after typing. m_changed has a zero interval, so it fires on
    // the next turn of the event loop. Both are single-shot, and restarting one only pushes back
    // its one refresh.
    m_resting->setSingleShot(true);
    m_resting->setInterval(pause);
    m_changed->setSingleShot(true);
    m_changed->setInterval(0);
    connect(m_resting, &QTimer::timeout, this, &SearchResults::refresh);
    connect(m_changed, &QTimer::timeout, this, &SearchResults::refresh);
    connect(m_replace, &QPushButton::clicked, this, &SearchResults::replace);
    connect(m_list, &QListView::customContextMenuRequested, this, [this](const QPoint &at) {
        const QModelIndex index = m_list->indexAt(at);
        if (index.isValid())
            showMenu(index.row(), m_list->viewport()->mapToGlobal(at));
    });
    // Typing in the panel beside fires a change per keystroke: one refresh
    // per turn of the event loop covers them all.
    connect(project, &Project::bookChanged, this, &SearchResults::scheduleRefresh);
    connect(project, &Project::layoutChanged, this, &SearchResults::scheduleRefresh);
    connect(project, &Project::pdfChanged, this, &SearchResults::scheduleRefresh);
    // Before the panel is shown this returns at once, and showEvent does the first real refresh.
    refresh();
}

SearchResults::~SearchResults() = default;

QListView *SearchResults::list() const
{
    return m_list;
}

// An unchanged query starts no timer. Otherwise When::Immediately refreshes now, and any other
// choice restarts the resting timer, so a burst of keystrokes gives one refresh a pause after the
// last of them.
void SearchResults::setQuery(const QString &query, When when)
{
    if (query == m_query)
        return;
    m_query = query;
    if (when == When::Immediately)
        refresh();
    else
        m_resting->start();
}

// A pending resting refresh reads the project anyway, so no second refresh is queued while it
// waits.
void SearchResults::scheduleRefresh()
{
    if (!m_resting->isActive())
        m_changed->start();
}

// Catches up on every refresh skipped while the panel was hidden.
void SearchResults::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

void SearchResults::refresh()
{
    // Both timers are stopped, so a refresh still queued doesn't run the whole thing again.
    m_resting->stop();
    m_changed->stop();
    // Hidden, it waits: it is refreshed when it shows again.
    if (!m_project || !isVisible())
        return;
    const BookFile &book = m_project->book();
    // The query, the messages' data pointer and count, and the edited texts together stand for
    // what was last searched, without comparing the messages one by one.
    const Searched searched { m_query, book.messages.constData(), book.messages.size(), book.edits.text };
    if (searched.query != m_searched.query || searched.messages != m_searched.messages
        || searched.count != m_searched.count || searched.texts != m_searched.texts) {
        // A change of layout or PDF alone reuses m_found, but the rows below are still rebuilt,
        // because their badges come from the layout. At most limit messages come back.
        m_found = m_project->search(m_query, limit);
        m_searched = searched;
    }
    // The selection is kept by message id because rebuilding the rows shifts their indexes. If
    // that message is no longer found, the loop selects nothing.
    const QString selected = m_list->currentIndex().isValid()
        ? m_model->row(m_list->currentIndex().row()).message.id
        : QString();
    m_model->setQuery(m_query);
    m_model->setRows(m_found, *m_project);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->row(row).message.id == selected) {
            m_list->setCurrentIndex(m_model->index(row));
            break;
        }
    }
    m_header->setText(header());
    // Replace is only offered when there are rows to replace in.
    m_replace->setEnabled(m_model->rowCount() > 0);
    m_empty->setTitle(QStringLiteral("No Results for \u201C") + m_query + QStringLiteral("\u201D"));
    m_empty->setVisible(m_model->rowCount() == 0);
}

QString SearchResults::header() const
{
    const int n = count();
    // Reaching limit means the search may have stopped short, so the header says "First" instead
    // of giving a count. For example, 37 rows read "37 matches".
    if (n == limit)
        return QStringLiteral("First %1 matches").arg(limit);
    return Style::number(n) + QStringLiteral(" matches");
}

int SearchResults::count() const
{
    return m_model->rowCount();
}

void SearchResults::go(const BookFile::Message &message)
{
    if (!m_project)
        return;
    // The first ten characters of message.at are the key the layout's days use. A message whose
    // day the layout doesn't hold emits nothing.
    const auto day = m_project->layout().days.constFind(message.at.left(10));
    if (day != m_project->layout().days.cend())
        emit jumpRequested(day->index);
}

void SearchResults::showMenu(int row, const QPoint &global)
{
    // Guards against a row index that is stale or out of range.
    if (row < 0 || row >= m_model->rowCount())
        return;
    actions(m_model->row(row).message, this)->popup(global);
}

QMenu *SearchResults::actions(const BookFile::Message &message, QWidget *parent)
{
    // The menu deletes itself when it closes. Each action holds the project through a QPointer, so
    // an action triggered after the project has gone does nothing.
    auto *menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setTitle(QStringLiteral("Message"));
    if (!m_project)
        return menu;
    Project &project = *m_project;
    QPointer<Project> book(m_project);
    QPointer<SearchResults> self(this);
    const QString day = message.at.left(10);
    // act captures by reference, which holds only because it is called before this function
    // returns. The slot itself copies book and action.
    const auto act = [&](const QString &text, std::function<void(Project &)> action) {
        QAction *entry = menu->addAction(text);
        connect(entry, &QAction::triggered, menu, [book, action] {
            if (book)
                action(*book);
        });
        return entry;
    };

    // Starting at day also moves the end forward to day when the book ended before it, so the
    // range never runs backwards. Days compare as strings.
    act(QStringLiteral("Start the Book Here"), [day](Project &p) { p.setRange(day, std::max(p.to(), day)); });
    // Likewise the start moves back to day when it was later than day.
    act(QStringLiteral("End the Book Here"), [day](Project &p) { p.setRange(std::min(p.from(), day), day); });
    menu->addSeparator();

    const QList<Edits::Emphasis> emphasis = project.book().edits.emphasis.value_or(QList<Edits::Emphasis>());
    // Only an emphasis of the whole message, one without a phrase, counts as bold. Emphasis on a
    // phrase inside the message doesn't.
    const bool bold = std::any_of(emphasis.cbegin(), emphasis.cend(),
        [&](const Edits::Emphasis &e) { return e.id == message.id && !e.phrase; });
    act(bold ? QStringLiteral("Unbold") : QStringLiteral("Bold"),
        [message](Project &p) { p.toggleBold(message); });
    const bool hidden = project.book().edits.hidden.value_or(QStringList()).contains(message.id);
    act(hidden ? QStringLiteral("Show in Book") : QStringLiteral("Leave Out of Book"),
        [message](Project &p) { p.toggleHidden(message); });
    menu->addSeparator();

    // Turns one of this panel's signals into a project action. The action emits the signal with
    // its own copy of the message, and only while the panel still exists.
    const auto ask = [self](void (SearchResults::*signal)(const BookFile::Message &), BookFile::Message m) {
        return [self, signal, m](Project &) {
            if (self)
                emit(self->*signal)(m);
        };
    };
    if (const std::optional<Edits::Pin> pin = project.pinFor(message)) {
        act(QStringLiteral("Change Pin (page %1)\u2026").arg(pin->page),
            ask(&SearchResults::pinRequested, message));
        act(QStringLiteral("Remove Pin"), [message](Project &p) { p.unpin(message.id); });
    } else {
        act(QStringLiteral("Pin to a Page\u2026"), ask(&SearchResults::pinRequested, message));
    }
    // A chapter can only open at a message the book prints within its range:
    // one outside it would never print, yet would end the monthly chapters.
    QAction *chapter
        = act(QStringLiteral("Start a Chapter Here\u2026"), ask(&SearchResults::chapterRequested, message));
    // The day is compared as a string against the book's from and to, both ends included.
    chapter->setEnabled(day >= project.from() && day <= project.to());
    return menu;
}

void SearchResults::replace()
{
    // Does nothing without a project or with no matches.
    if (!m_project || m_model->rowCount() == 0)
        return;
    // m_replacement carries the last typed replacement from one sheet to the next, because the
    // field writes it back on each edit.
    auto *sheet = new ReplaceSheet(m_query, m_replacement, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The query is fixed when the sheet opens, so accepting replaces what the sheet showed, even
    // if the panel's query has changed since.
    const QString query = m_query;
    QPointer<Project> book(m_project);
    connect(sheet->withField(), &QLineEdit::textChanged, this,
        [this](const QString &text) { m_replacement = text; });
    connect(sheet, &QDialog::accepted, this, [this, book, query] {
        if (book)
            book->replaceAll(query, m_replacement);
    });
    sheet->present();
}
