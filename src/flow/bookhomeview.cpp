/*
 * Builds and keeps up to date the home page of one book: a cover beside, or above, a column
 * holding the title, facts, a volume note, the actions, a rewards line, the extras, the add-ons
 * and the keeping section, all inside a scroll area. arrange lays the page out again each time the
 * scroll area's viewport is resized. refresh rewrites the words and enabled states from the
 * project on each of the project's change signals and on a change of rewards status, and ends by
 * asking refreshCover to redraw only when the cover's key has changed. The first show starts the
 * work that needs the page on screen: the first cover render, then loading prices and, after them,
 * rewards. The coroutines check a QPointer after every wait so they stop once the page is gone,
 * and each cover render carries a ticket so only the newest one lands.
 */
#include "bookhomeview.h"

#include "addpagesheet.h"
#include "bookhomeparts.h"
#include "bookpage.h"
#include "model/coverrender.h"
#include "model/day.h"
#include "namessheet.h"
#include "ordersheet.h"
#include "ordertotal.h"
#include "project/bookhome.h"
#include "project/fileerror.h"
#include "project/project.h"
#include "service/rewards.h"
#include "ui/desktop.h"
#include "ui/errors.h"
#include "ui/icons.h"
#include "ui/keyboardfocus.h"
#include "ui/spinner.h"
#include "ui/style.h"
#include "ui/textwrap.h"
#include "ui/tintedpanel.h"
#include "ui/windowtoolbar.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// The widest the column may grow; arrange also caps the stacked column at this.
constexpr int columnWidth = 440;
// Below these the page changes its arrangement: the column keeps room for
// its row of actions, and a smaller cover stands beside it; with less room
// still the cover goes above the column.
constexpr int narrowColumn = 410;
// When less than this is left beside the column, the cover moves above it.
constexpr int smallestCover = 180;

// The rewards line: the whole row takes the click; its words can still be
// copied from its menu.
class ClickableRow : public QWidget
{
public:
    using QWidget::QWidget;
    // May be left empty, in which case a click does nothing.
    std::function<void()> clicked;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only a left-button release that is still inside the row counts, so pressing and dragging
        // off the row cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && clicked)
            clicked();
    }
};

} // namespace

// m_wrappedAction stays null unless the Wrapped button is to be shown; the rewards line and
// showEvent both check it.
BookHomeView::BookHomeView(std::shared_ptr<Project> project, WrappedButton wrapped, QWidget *parent)
    : QWidget(parent)
    , m_project(std::move(project))
    , m_cover(new CoverPicture(this))
    , m_pagesAction(new QAction(
          Icons::icon(QStringLiteral("book.pages")), QStringLiteral("Look Through the Pages"), this))
    , m_wrappedAction(nullptr)
{
    if (wrapped == WrappedButton::Shown) {
        m_wrappedAction
            = new QAction(Icons::icon(QStringLiteral("chart.bar")), QStringLiteral("Wrapped"), this);
        m_wrappedAction->setToolTip(QStringLiteral("Your conversation in numbers, as cards to share"));
        connect(m_wrappedAction, &QAction::triggered, this, &BookHomeView::wrappedRequested);
    }
    connect(m_pagesAction, &QAction::triggered, this, &BookHomeView::pagesRequested);

    // Kept so arrange can fix or free its width when the arrangement changes.
    auto *column = new QWidget;
    m_column = column;
    column->setMaximumWidth(columnWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *items = BookHomeParts::column(column, 18);
    items->addWidget(buildTitleBlock());
    auto *facts = new QWidget;
    m_facts = new QGridLayout(facts);
    m_facts->setContentsMargins(0, 0, 0, 0);
    m_facts->setHorizontalSpacing(16);
    m_facts->setVerticalSpacing(7);
    // The value column takes the spare width, so labels keep their natural width on the left.
    m_facts->setColumnStretch(1, 1);
    items->addWidget(facts);

    // Hidden by refresh whenever there is no volume note for the book.
    m_volumeNote = new TintedPanel(10);
    m_volumeNote->setObjectName(QStringLiteral("volumeNote"));
    auto *note = new QHBoxLayout(m_volumeNote);
    note->setContentsMargins(12, 12, 12, 12);
    note->setSpacing(8);
    auto *gift = new QLabel;
    gift->setPixmap(Icons::pixmap(QStringLiteral("gift"), 16, Style::brand()));
    note->addWidget(gift, 0, Qt::AlignTop);
    m_volumeText = Style::label(QString(), Style::Text::Body, Style::Tone::Primary);
    note->addWidget(m_volumeText, 1);
    items->addWidget(m_volumeNote);

    items->addWidget(buildActions());
    items->addWidget(buildRewardsLine());
    items->addWidget(BookHomeParts::divider(column));
    items->addWidget(buildExtras());
    items->addWidget(BookHomeParts::divider(column));
    m_addons = new QWidget;
    m_addonsLayout = BookHomeParts::column(m_addons, 14);
    items->addWidget(m_addons);
    m_addonsDivider = BookHomeParts::divider(column);
    items->addWidget(m_addonsDivider);
    items->addWidget(buildKeeping());
    items->addStretch(1);

    auto *page = new QWidget;
    // A plain QBoxLayout rather than a row or column layout, so arrange can turn it between side
    // by side and stacked.
    m_row = new QBoxLayout(QBoxLayout::LeftToRight, page);
    // The column starts pictureTop lower, level with the picture rather than with the shadow room
    // above it; arrange sets this again for each arrangement.
    items->setContentsMargins(0, CoverPicture::pictureTop, 0, 0);
    m_row->addStretch(1);
    m_row->addWidget(m_cover, 0, Qt::AlignTop);
    m_row->addWidget(column, 0, Qt::AlignTop);
    m_row->addStretch(1);
    // The cover was made as a child of the view; from here it belongs to the scrolled page.
    m_cover->setParent(page);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(page);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Tab stops at the controls inside, and the column follows them.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The page is laid out for its width: it scrolls down, never sideways.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Watching the viewport rather than the view gives arrange the width actually available, less
    // any vertical scroll bar.
    m_scroll->viewport()->installEventFilter(this);
    // A first arrangement from the view's current width; the viewport's resize events redo it with
    // the real one.
    arrange(width());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);

    // Any change to the book, its layout, its PDF, its typesetting or its error redraws the page
    // through refresh.
    for (auto signal : { &Project::bookChanged, &Project::layoutChanged, &Project::pdfChanged,
             &Project::typesettingChanged, &Project::errorChanged })
        connect(m_project.get(), signal, this, &BookHomeView::refresh);
    connect(&Rewards::shared(), &Rewards::statusChanged, this, &BookHomeView::refresh);

    refresh();
    // Tab goes through the screen as it reads, not in the order its parts
    // were made.
    KeyboardFocus::orderAsRead(this);
}

BookHomeView::~BookHomeView() = default;

// Takes a preview drawn elsewhere; if no front panel can be read from it nothing changes.
// Otherwise storing the current key stops refreshCover from drawing the same cover again, and
// bumping the ticket drops any render still in flight.
void BookHomeView::setCover(const QString &preview)
{
    const int pages = BookPage::coverPages(m_project->layout().pageCount);
    const std::optional<QImage> front = BookHome::frontPanel(preview, pages);
    if (!front)
        return;
    m_coverKey = BookPage::coverKey(m_project->book(), m_project->layout().pageCount);
    ++m_coverTicket;
    m_cover->setPicture(front);
}

QWidget *BookHomeView::buildTitleBlock()
{
    auto *block = new QWidget;
    auto *lines = BookHomeParts::column(block, 6);
    m_title = new QLabel;
    m_title->setFont(Style::bookFont(QStringLiteral("EB Garamond"), 40, true));
    m_title->setWordWrap(true);
    // The title is shown as typed, never read as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_range = Style::label(QString(), Style::Text::Title3, Style::Tone::Secondary);
    lines->addWidget(m_title);
    lines->addWidget(m_range);
    return block;
}

QWidget *BookHomeView::buildRewardsLine()
{
    auto *line = new ClickableRow;
    // The row does something only when the Wrapped action exists, and the cursor below says so.
    line->clicked = [this] {
        if (m_wrappedAction)
            emit wrappedRequested();
    };
    line->setCursor(m_wrappedAction ? Qt::PointingHandCursor : Qt::ArrowCursor);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_rewardsSymbol = new QLabel;
    m_rewardsText = Style::label(QString(), Style::Text::Callout, Style::Tone::Secondary);
    // Lets a click on the words reach ClickableRow; the Copy action still gets the text from this
    // label.
    m_rewardsText->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_rewardsSymbol, 0, Qt::AlignTop);
    row->addWidget(m_rewardsText, 1);
    auto *copy = new QAction(QStringLiteral("Copy"), line);
    connect(copy, &QAction::triggered, this, [this] { Desktop::instance().copyText(m_rewardsText->text()); });
    line->addAction(copy);
    // Right-clicking the row shows its actions, here just Copy.
    line->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_rewards = line;
    return line;
}

QWidget *BookHomeView::buildExtras()
{
    auto *block = new QWidget;
    auto *column = BookHomeParts::column(block, 10);
    column->addWidget(BookHomeParts::heading(QStringLiteral("Make it yours"), block));

    m_names = new ExtraRow(QStringLiteral("person.2"), QStringLiteral("Names in the book"), QString(), block);
    auto *page = new ExtraRow(QStringLiteral("doc.richtext"), QStringLiteral("Add a page of your own"),
        QStringLiteral("A letter, a note, a date that matters, between any two days."), block);
    auto *find = new ExtraRow(QStringLiteral("magnifyingglass"), QStringLiteral("Find a moment"),
        QStringLiteral("Search every message, bold it, or pin it to a page."), block);
    // Kept so extra() can look a row up by its title.
    m_extras = { m_names, page, find };
    for (ExtraRow *extra : m_extras)
        column->addWidget(extra);
    connect(m_names, &QAbstractButton::clicked, this, [this] {
        // Each click makes a new sheet, which deletes itself when closed.
        auto *sheet = new NamesSheet(m_project, this);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->present();
    });
    connect(page, &QAbstractButton::clicked, this, [this] {
        auto *sheet = new AddPageSheet(m_project, this);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->present();
    });
    connect(find, &QAbstractButton::clicked, this, &BookHomeView::pagesRequested);

    // Not a button: the photo edition isn't here yet.
    auto *photos = new QHBoxLayout;
    photos->setSpacing(12);
    auto *symbol = new QLabel;
    symbol->setPixmap(
        Icons::pixmap(QStringLiteral("photo.on.rectangle"), 18, Style::color(Style::Tone::Secondary)));
    symbol->setFixedWidth(22);
    symbol->setAlignment(Qt::AlignCenter);
    photos->addWidget(symbol);
    auto *text = new QVBoxLayout;
    text->setSpacing(1);
    text->addWidget(Style::label(QStringLiteral("Photo edition"), Style::Text::Body, Style::Tone::Secondary));
    QLabel *soon = Style::label(
        QStringLiteral("Your photos printed in colour, in the line where they were sent. Coming soon."),
        Style::Text::Caption, Style::Tone::Tertiary);
    TextWrap::keep(soon, TextWrap::Lines::NoLoneWord);
    text->addWidget(soon);
    photos->addLayout(text, 1);
    column->addSpacing(4);
    column->addLayout(photos);
    return block;
}

void BookHomeView::buildAddons()
{
    // Rebuilds from scratch: deleting the direct children removes the heading and every section
    // with its rows, and the map is cleared so refreshAddons never reaches a deleted row.
    qDeleteAll(m_addons->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    m_addonRows.clear();
    // With no pricing, or pricing without add-ons, the section and its divider are hidden and
    // nothing is built.
    const bool any = m_pricing && !m_pricing->addons.isEmpty();
    m_addons->setVisible(any);
    m_addonsDivider->setVisible(any);
    if (!any)
        return;
    QLabel *heading = BookHomeParts::heading(QStringLiteral("Add to it"), m_addons);
    m_addonsLayout->addWidget(heading);
    // Shown now rather than on the layout's next turn, as the page is already on screen when
    // prices arrive.
    heading->show();
    for (const BookPage::AddonGroup &group : BookPage::addonGroups(*m_pricing)) {
        auto *section = new QWidget(m_addons);
        auto *rows = BookHomeParts::column(section, 8);
        QLabel *title
            = Style::label(group.title.toUpper(), Style::Text::Caption, Style::Tone::Secondary, section);
        title->setFont(Style::font(Style::Text::Caption, Style::Weight::Semibold));
        rows->addWidget(title);
        for (const Pricing::Addon &addon : group.addons) {
            auto *row = new AddonRow(addon, section);
            connect(row, &AddonRow::toggled, this,
                [this, addon] { m_project->toggleAddon(addon.id, addon.requiredAddon); });
            m_addonRows.insert(addon.id, row);
            rows->addWidget(row);
        }
        m_addonsLayout->addWidget(section);
        section->show();
    }
    // Made after the rest, the rows would be reached last.
    KeyboardFocus::orderAsRead(this);
}

// The page is roomy when the width fits 48 px margins, the full cover, a 44 px gap and the narrow
// column, that is fullWidth + 550. Otherwise margins are 32 and the gap 28, so beside is width −
// 502: a 700 px viewport leaves 198 and the cover stands beside the column, while 660 leaves 158,
// under 180, and the page stacks.
void BookHomeView::arrange(int width)
{
    // The cover's widget has room for its shadow around the picture; the
    // gap and the page's margins are measured from the picture.
    const bool roomy = width >= 48 * 2 + CoverPicture::fullWidth + 44 + narrowColumn;
    const int margin = roomy ? 48 : 32;
    const int gap = roomy ? 44 : 28;
    const int beside = width - 2 * margin - gap - narrowColumn;
    const bool stacked = beside < smallestCover;
    // The left and top margins give back the cover's shadow room and the space above the picture,
    // so the picture itself, not its widget, sits margin from the edges.
    m_row->setContentsMargins(
        margin - CoverPicture::shadowRoom, margin - CoverPicture::pictureTop, margin, margin);
    if (stacked) {
        // The room under the picture for its shadow is the gap to the title.
        m_row->setDirection(QBoxLayout::TopToBottom);
        // No spacing, since the shadow room under the picture already separates it from the title.
        m_row->setSpacing(0);
        m_column->layout()->setContentsMargins(0, 0, 0, 0);
        m_row->setAlignment(m_cover, Qt::AlignHCenter);
        m_row->setAlignment(m_column, Qt::AlignHCenter);
        m_cover->setPictureWidth(std::min(CoverPicture::fullWidth, width - 2 * margin));
        // Stacked, the column takes the full width between the margins, up to columnWidth.
        m_column->setFixedWidth(std::min(columnWidth, width - 2 * margin));
        return;
    }
    m_row->setDirection(QBoxLayout::LeftToRight);
    // The cover widget's shadow room already adds to the gap, so it is taken off the spacing.
    m_row->setSpacing(gap - CoverPicture::shadowRoom);
    m_column->layout()->setContentsMargins(0, CoverPicture::pictureTop, 0, 0);
    m_row->setAlignment(m_cover, Qt::AlignTop);
    m_row->setAlignment(m_column, Qt::AlignTop);
    m_cover->setPictureWidth(std::min(CoverPicture::fullWidth, beside));
    // Side by side, this undoes the fixed width a stacked arrangement set, letting the column
    // shrink and grow up to columnWidth again.
    m_column->setMinimumWidth(0);
    m_column->setMaximumWidth(columnWidth);
}

bool BookHomeView::eventFilter(QObject *watched, QEvent *event)
{
    // Fires also when the vertical scroll bar appears or goes, which changes the viewport's width.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        arrange(m_scroll->viewport()->width());
    return QWidget::eventFilter(watched, event);
}

void BookHomeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The page's work starts when it comes on screen.
    if (!m_started) {
        m_started = true;
        refreshCover();
        loadPricesAndRewards();
    }
    if (WindowToolbar *toolbar = WindowToolbar::of(this)) {
        QList<QAction *> trailing { m_pagesAction };
        if (m_wrappedAction)
            trailing.append(m_wrappedAction);
        // Set on every show, not only the first, so the toolbar carries this page's actions each
        // time it comes back.
        toolbar->setItems(this, {}, trailing);
    }
}

// Matches the menu text exactly, ellipsis included, as in "PDF…"; null when no action has that
// text.
QAction *BookHomeView::saveAction(const QString &text) const
{
    for (QAction *action : m_save->menu()->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

ExtraRow *BookHomeView::extra(const QString &title) const
{
    for (ExtraRow *row : m_extras) {
        if (row->title() == title)
            return row;
    }
    return nullptr;
}

// Null for an unknown id, or before add-ons are built.
AddonRow *BookHomeView::addonRow(const QString &id) const
{
    return m_addonRows.value(id);
}

bool BookHomeView::hasCover() const
{
    return m_cover->hasPicture();
}

OrderTotal::Label BookHomeView::orderLabel() const
{
    return m_orderWords;
}

void BookHomeView::refresh()
{
    const BookFile &book = m_project->book();
    const int pages = m_project->layout().pageCount;
    m_title->setText(book.front.title);
    m_range->setText(longDay(m_project->from()) + QStringLiteral(" – ") + longDay(m_project->to()));
    refreshFacts();

    const std::optional<QString> note = BookPage::volumeNote(m_pricing, book, pages);
    m_volumeNote->setVisible(note.has_value());
    m_volumeText->setText(note.value_or(QString()));

    const bool typeset = !m_project->pdf().isEmpty();
    // Ordering needs a typeset PDF, and not while the book is being typeset again.
    m_order->setEnabled(typeset && !m_project->isTypesetting());
    m_orderWords = OrderTotal::label(m_pricing, book, pages, Rewards::shared().status());
    m_orderLabel->setText(m_orderWords.html());
    // The words are a label inside the button, which a listener doesn't
    // hear as the button's own.
    m_order->setAccessibleName(m_orderWords.plainText());
    // The words are set back to tertiary each time and only given the prominent colour while the
    // button is enabled, so a disabled button shows dimmed words.
    Style::setTone(m_orderLabel, Style::Tone::Tertiary);
    if (m_order->isEnabled()) {
        QPalette words = m_orderLabel->palette();
        words.setColor(QPalette::WindowText, Style::prominentText());
        m_orderLabel->setPalette(words);
    }
    // The focus goes to what the Save menu started, and back after.
    if (m_makingEbook) {
        m_ebookStatus->show();
        KeyboardFocus::passOn(m_save, m_ebookStatus);
    } else {
        // Enabled before passOn so the focus can land on it; the line after sets its final state
        // either way.
        m_save->setEnabled(typeset);
        KeyboardFocus::passOn(m_ebookStatus, m_save);
    }
    m_save->setEnabled(typeset && !m_makingEbook);
    m_ebookStatus->setVisible(m_makingEbook);
    // An empty string clears the error label when the project has no error.
    m_error->setError(m_project->error().value_or(QString()));
    // A book deleted while its ebook is written would be made again by it.
    m_delete->setEnabled(!m_makingEbook);

    const std::optional<BookPage::RewardsLine> rewards = BookPage::rewardsLine(Rewards::shared().status());
    m_rewards->setVisible(rewards.has_value());
    if (rewards) {
        m_rewardsSymbol->setPixmap(Icons::pixmap(rewards->symbol, 14, Style::brand()));
        m_rewardsText->setText(rewards->text);
    }
    m_names->setDetail(BookPage::names(book));
    refreshAddons();
    refreshCover();
}

void BookHomeView::refreshFacts()
{
    // Each item is taken out of the grid, and its label deleted with it, before the new facts are
    // added.
    while (QLayoutItem *item = m_facts->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<BookPage::Fact> facts = BookPage::facts(
        m_pricing, m_project->book(), m_project->messagesInRange(), m_project->layout().pageCount);
    QWidget *grid = m_facts->parentWidget();
    for (int i = 0; i < facts.size(); ++i) {
        // Shown at once, not on the layout's next turn: the page is read
        // right after it changes.
        m_facts->addWidget(
            Style::label(facts[i].label, Style::Text::Body, Style::Tone::Secondary, grid), i, 0);
        m_facts->addWidget(Style::label(facts[i].value, Style::Text::Body, Style::Tone::Primary, grid), i, 1);
    }
    // Every direct child of the grid is a fact label, so this shows all of them.
    for (QWidget *fact : grid->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        fact->show();
}

void BookHomeView::refreshAddons()
{
    const BookFile &book = m_project->book();
    // Empty when the book has no order yet or the order lists no add-ons.
    const QStringList chosen = book.order ? book.order->addons.value_or(QStringList()) : QStringList();
    const int pages = m_project->layout().pageCount;
    // Add-ons without a row are skipped; with no pricing the loop has nothing to do.
    for (const Pricing::Addon &addon : m_pricing ? m_pricing->addons : QList<Pricing::Addon>()) {
        if (AddonRow *row = m_addonRows.value(addon.id))
            row->setState(chosen.contains(addon.id), BookPage::addonPrice(addon, m_pricing, pages));
    }
}

void BookHomeView::refreshCover()
{
    // Before the first show nothing is drawn; showEvent makes the first call.
    if (!m_started)
        return;
    const QString key = BookPage::coverKey(m_project->book(), m_project->layout().pageCount);
    // An unchanged key means the shown cover is still right, so nothing is drawn again.
    if (key == m_coverKey)
        return;
    m_coverKey = key;
    drawCover(key);
}

QCoro::Task<void> BookHomeView::drawCover(QString key)
{
    // Every render and every setCover bumps the ticket, so after the wait only the newest render
    // may set the picture.
    const quint64 ticket = ++m_coverTicket;
    QPointer<BookHomeView> self(this);
    // Copied, so edits to the book during the render don't change what is drawn.
    const BookFile book = m_project->book();
    const int pages = BookPage::coverPages(m_project->layout().pageCount);
    std::optional<QImage> front;
    try {
        const QString preview = co_await Helpers::renderCoverPreview(book, pages, m_project->folder());
        // Read at once: the next preview drawn in this folder removes it.
        front = BookHome::frontPanel(preview, pages);
    } catch (const std::exception &) {
        // The placeholder stays; the next change of the key tries again.
    }
    // The page may be gone, or a newer render or setCover may have started meanwhile; either way
    // this result is dropped.
    if (!self || ticket != m_coverTicket)
        co_return;
    // Counted for every render that lands, even one that failed; an empty result puts the
    // placeholder and spinner back.
    ++m_coverRenders;
    m_cover->setPicture(front);
}

QCoro::Task<void> BookHomeView::loadPricesAndRewards()
{
    QPointer<BookHomeView> self(this);
    // Pricing may come back empty; the page still works, with add-ons hidden and no prices in its
    // words.
    std::optional<Pricing> pricing = co_await Pricing::load();
    if (!self)
        co_return;
    m_pricing = pricing;
    // Set even when the load gave nothing, as the question has been answered.
    m_pricesAsked = true;
    buildAddons();
    refresh();
    // Emitted as soon as prices are in, before rewards have loaded.
    emit pricesLoaded();
    co_await Rewards::shared().load();
    if (!self)
        co_return;
    // Only when that environment variable is set does the page order by itself.
    if (qEnvironmentVariableIsSet("QUORVEL_TEST_ORDER"))
        waitForTestOrder();
}

// Checks every 300 ms, and once at once, until a PDF exists and no typesetting runs, then stops
// the timer and opens the order sheet a single time.
void BookHomeView::waitForTestOrder()
{
    // Owned by the page, so the wait ends with it.
    m_testOrder = new QTimer(this);
    m_testOrder->setInterval(300ms);
    const auto check = [this] {
        if (m_project->pdf().isEmpty() || m_project->isTypesetting())
            return;
        m_testOrder->stop();
        order();
    };
    connect(m_testOrder, &QTimer::timeout, this, check);
    m_testOrder->start();
    check();
}
