/*
 * The sidebar: a tree over the conversation model, with a section per source holding conversation,
 * loading and read-from-Mac rows, and a bar at the foot whose menu offers the ways to add
 * messages. Selection runs both ways: a user's pick emits selectionChanged once per new id, while
 * setSelection from the content mirrors an id without echoing it back. The m_syncing flag marks
 * every change the code makes itself, so model resets and programmatic expands neither emit nor
 * rewrite the set of collapsed source ids. After each reset, afterReset restores expansion,
 * loading spinners, the selection by id and the scroll position.
 */
#include "conversationlist.h"

#include "conversationlistmodel.h"
#include "model/library.h"
#include "project/forgetting.h"
#include "sidebartree.h"
#include "sourceadder.h"
#include "ui/controlpainter.h"
#include "ui/hairline.h"
#include "ui/icons.h"
#include "ui/keyboardfocus.h"
#include "ui/question.h"
#include "ui/spinner.h"
#include "ui/style.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

using Kind = ConversationListModel::Kind;

// The bar at the sidebar's foot: the whole width is the button, its symbol
// and title at the leading edge.
class AddBar : public QPushButton
{
public:
    AddBar(const QString &symbol, const QString &text, QWidget *parent)
        : QPushButton(text, parent)
        , m_symbol(symbol)
    {
        // Hover events make the widget repaint as the pointer enters and leaves, so paintEvent's
        // underMouse tint follows it.
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The height is one text line plus 10 pixels above and below; the 200 width is only a hint, as
    // the expanding policy stretches the bar across the sidebar.
    QSize sizeHint() const override { return { 200, fontMetrics().height() + 2 * padding.height() }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A faint tint of the primary colour marks hover (5%) and a stronger one marks a press
        // (10%).
        if (underMouse() || isDown()) {
            QColor fill = Style::color(Style::Tone::Primary);
            fill.setAlphaF(isDown() ? 0.1 : 0.05);
            painter.fillRect(rect(), fill);
        }
        // The ring shows only when focus arrived by keyboard, not after a mouse click.
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange))
            ControlPainter::focusRing(&painter, rect().adjusted(4, 3, -4, -3), ControlPainter::buttonRadius,
                ControlPainter::colors(palette()));
        const int size = 16;
        const QColor tone = Style::color(Style::Tone::Primary);
        // The 16-pixel symbol sits at the left padding, centred vertically; the text starts after
        // it and a 6-pixel gap, at 14 + 16 + 6 = 36 pixels.
        painter.drawPixmap(
            QRect(padding.width(), (height() - size) / 2, size, size), Icons::pixmap(m_symbol, size, tone));
        painter.setPen(tone);
        painter.setFont(font());
        painter.drawText(rect().adjusted(padding.width() + size + 6, 0, -padding.width(), 0),
            Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    static constexpr QSize padding { 14, 10 };
    QString m_symbol;
};

} // namespace

ConversationList::ConversationList(Library *library, SourceAdder *adder, QWidget *parent)
    : QWidget(parent)
    , m_library(library)
    , m_adder(adder)
    , m_model(new ConversationListModel(library, this))
    , m_view(new SidebarTree(this))
    , m_add(new AddBar(QStringLiteral("plus"), QStringLiteral("Add Messages"), this))
{
    setObjectName(QStringLiteral("sidebar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    m_view->setModel(m_model);
    m_view->setAccessibleName(QStringLiteral("Conversations"));
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setAcceptDrops(true);
    // Drops land on the viewport, not the tree itself, so the viewport accepts them and
    // eventFilter handles them.
    m_view->viewport()->setAcceptDrops(true);
    m_view->viewport()->installEventFilter(this);

    auto *menu = new QMenu(m_add);
    menu->addAction(Icons::icon(QStringLiteral("iphone")), QStringLiteral("iPhone Backup…"), this,
        [this] { m_adder->addBackup(this); });
    menu->addAction(Icons::icon(QStringLiteral("doc.text")), QStringLiteral("Chat File…"), this,
        [this] { m_adder->chooseFile(this); });
    menu->addAction(Icons::icon(QStringLiteral("doc.on.clipboard")), QStringLiteral("Paste a Chat…"), this,
        [this] { m_adder->paste(this); });
    m_add->setMenu(menu);
    m_add->setToolTip(
        QStringLiteral("Add an iPhone backup, a chat exported from WhatsApp, Telegram, Instagram "
                       "or Discord, an Android SMS backup, or paste one in"));

    auto *rule = new Hairline(Qt::Horizontal, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(rule);
    layout->addWidget(m_add);

    // Resetting collapses and reselects rows; flagging it first keeps those signals from counting
    // as the user's. afterReset clears the flag.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_syncing = true; });
    connect(m_model, &QAbstractItemModel::modelReset, this, &ConversationList::afterReset);
    connect(m_view, &QTreeView::clicked, this, &ConversationList::clicked);
    KeyboardFocus::onReturn(m_view, [this] {
        // Returning false leaves the key unhandled when no row is current.
        if (!m_view->currentIndex().isValid())
            return false;
        pressReturn(m_view->currentIndex());
        return true;
    });
    connect(m_view, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        // Only expands and collapses the user makes change the remembered set, keyed by source id
        // so it outlives resets.
        if (!m_syncing)
            m_collapsed.remove(index.data(ConversationListModel::IdRole).toString());
    });
    connect(m_view, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        if (!m_syncing)
            m_collapsed.insert(index.data(ConversationListModel::IdRole).toString());
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_syncing)
            return;
        const QModelIndexList chosen = m_view->selectionModel()->selectedIndexes();
        // Picks of section, loading or other rows are ignored, leaving the last conversation
        // selected as far as the content knows; picking the same id again emits nothing.
        if (chosen.isEmpty() || ConversationListModel::kind(chosen.first()) != Kind::Conversation)
            return;
        const QString id = chosen.first().data(ConversationListModel::IdRole).toString();
        if (m_selection == id)
            return;
        m_selection = id;
        emit selectionChanged(id);
    });
    connect(m_view, &QWidget::customContextMenuRequested, this, &ConversationList::showSectionMenu);
    afterReset();
}

void ConversationList::afterReset()
{
    m_syncing = true;
    // Expanding sections and adding row widgets can move the scroll bar, so its value is read
    // first and put back at the end.
    const int scrolled = m_view->verticalScrollBar()->value();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex section = m_model->index(row, 0);
        if (ConversationListModel::kind(section) != Kind::Section)
            continue;
        // Sections are expanded unless the user collapsed them, so new sources open expanded.
        m_view->setExpanded(
            section, !m_collapsed.contains(section.data(ConversationListModel::IdRole).toString()));
        for (int child = 0; child < m_model->rowCount(section); ++child) {
            const QModelIndex index = m_model->index(child, 0, section);
            if (ConversationListModel::kind(index) != Kind::Loading)
                continue;
            // A loading row shows a small spinner, indented to where row text starts.
            auto *holder = new QWidget;
            auto *row = new QHBoxLayout(holder);
            row->setContentsMargins(SidebarTree::textStart, 0, 0, 0);
            row->addWidget(new Spinner(Spinner::Size::Small), 0, Qt::AlignVCenter);
            row->addStretch(1);
            m_view->setIndexWidget(index, holder);
        }
    }
    // Indexes don't survive a reset, so the selection is found again by id; if the conversation
    // has gone, the view's selection clears but m_selection keeps the id, and a later reset that
    // brings it back selects it again.
    const QModelIndex selected = m_selection ? m_model->indexOf(*m_selection) : QModelIndex();
    if (selected.isValid())
        m_view->selectionModel()->select(selected, QItemSelectionModel::ClearAndSelect);
    else
        m_view->selectionModel()->clearSelection();
    m_view->verticalScrollBar()->setValue(scrolled);
    m_syncing = false;
}

void ConversationList::setSelection(const std::optional<QString> &id)
{
    m_selection = id;
    // Mirroring the content's selection must not emit it back to the content.
    m_syncing = true;
    const QModelIndex index = id ? m_model->indexOf(*id) : QModelIndex();
    if (index.isValid()) {
        m_view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        // The current index moves without touching the selection, so arrow keys continue from the
        // chosen row.
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        m_view->scrollTo(index);
    } else {
        m_view->selectionModel()->clearSelection();
    }
    m_syncing = false;
}

void ConversationList::setExpanded(const QString &sourceId, bool expanded)
{
    // The wish is recorded even when the section isn't listed yet, so the next reset applies it.
    if (expanded)
        m_collapsed.remove(sourceId);
    else
        m_collapsed.insert(sourceId);
    const QModelIndex section = m_model->sectionIndex(sourceId);
    if (section.isValid()) {
        m_syncing = true;
        m_view->setExpanded(section, expanded);
        m_syncing = false;
    }
}

void ConversationList::clicked(const QModelIndex &index)
{
    switch (ConversationListModel::kind(index)) {
    case Kind::Section: {
        const QString id = index.data(ConversationListModel::IdRole).toString();
        // A click toggles the section: collapsed ones expand, expanded ones collapse.
        setExpanded(id, m_collapsed.contains(id));
        break;
    }
    case Kind::ReadFromMac:
        SourceAdder::openMessagesFolder(this);
        break;
    default:
        break;
    }
}

void ConversationList::pressReturn(const QModelIndex &index)
{
    // Section and read-from-Mac rows do on Return what a click does.
    if (ConversationListModel::kind(index) != Kind::Conversation) {
        clicked(index);
        return;
    }
    // The row is chosen as a click chooses it, then the keys go on into
    // what it opened.
    m_view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    // The selection handler runs inside select and records the id, so opened follows only when
    // this row really became the selection.
    if (m_selection == index.data(ConversationListModel::IdRole).toString())
        emit opened();
}

QMenu *ConversationList::sectionMenu(const QString &sourceId)
{
    // The built-in Mac source has no Forget item, so its menu stays empty and showSectionMenu
    // drops it.
    const std::optional<Source> source = m_model->source(m_model->sectionIndex(sourceId));
    auto *menu = new QMenu(this);
    // A shown menu frees itself once closed; one never shown is freed by showSectionMenu instead.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Opened from the section's header, not from a button: a listener
    // hears which source it is about before its items.
    menu->setTitle(m_model->sectionIndex(sourceId).data().toString());
    if (source && source->id != Source::mac().id) {
        menu->addAction(QStringLiteral("Forget…"), this, [this, source = *source] { askToForget(source); });
    }
    return menu;
}

void ConversationList::showSectionMenu(const QPoint &at)
{
    const QModelIndex index = m_view->indexAt(at);
    if (ConversationListModel::kind(index) != Kind::Section)
        return;
    QMenu *menu = sectionMenu(index.data(ConversationListModel::IdRole).toString());
    if (menu->isEmpty()) {
        menu->deleteLater();
        return;
    }
    menu->popup(m_view->viewport()->mapToGlobal(at));
}

void ConversationList::askToForget(const Source &source)
{
    // At most one forget question stays open: asking about another source closes the earlier one
    // first.
    if (m_forgetting)
        m_forgetting->close();
    // The answer comes later, so the library is checked to still exist before anything is
    // forgotten.
    QPointer<Library> library(m_library);
    QMessageBox *question = Question::askFirst(window(),
        { QStringLiteral("Forget"),
            QStringLiteral("Forget “") + ConversationListModel::title(source) + QStringLiteral("”?"),
            QStringLiteral("Quorvel deletes its copy of these messages. Books you've made from them stay."),
            QStringLiteral("Forget") },
        [library, source] {
            // Books made stay; every conversation opened that never became
            // one goes with the messages it copied.
            if (library)
                Forgetting::forget(library, source);
        });
    m_forgetting = question;
}

bool ConversationList::eventFilter(QObject *watched, QEvent *event)
{
    // Only the viewport's drag and drop events are handled here.
    if (watched != m_view->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        // Drags with files or links are accepted and consumed; others pass on, so the view can
        // refuse them.
        if (drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
        return false;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QList<QUrl> urls = drop->mimeData()->urls();
        if (urls.isEmpty())
            return false;
        // Each item gets its own add, in the order dropped.
        for (const QUrl &url : urls)
            m_adder->add(url.isLocalFile() ? url.toLocalFile() : url.toString(), this);
        drop->acceptProposedAction();
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}
