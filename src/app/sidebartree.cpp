/*
 * Paints the sidebar tree entirely through a delegate that switches on each row's Kind from the
 * model. Headers, conversations and the read-from-Mac row have fixed heights, while error and
 * notice rows take the height of their wrapped text. The tree's drawRow recomputes each row's
 * open, selected, hovered and focused state itself, then hands the delegate a full-width rect with
 * no style-drawn background. Keyboard moves skip rows the model marks unselectable. A width change
 * re-lays out the rows, so wrapped status heights follow the viewport.
 */
#include "sidebartree.h"

#include "conversationlistmodel.h"
#include "ui/controlpainter.h"
#include "ui/icons.h"
#include "ui/style.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTextLayout>

namespace {

using Kind = ConversationListModel::Kind;

// Where text starts in every row, and the inset of the selection.
constexpr int leading = SidebarTree::textStart;
// The selection and hover bubble is inset this far from the row's edges. Text stays at leading, so
// it sits leading minus inset inside the bubble.
constexpr int inset = 8;

// The sidebar's rows, drawn as a desktop sidebar draws them: section
// headers in small semibold type, two-line conversations, and a rounded
// selection.
class SidebarDelegate : public QStyledItemDelegate
{
public:
    explicit SidebarDelegate(QTreeView *view)
        : QStyledItemDelegate(view)
        , m_view(view)
    { }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Heights use the viewport width, not option.rect, because drawRow paints every row at
        // full viewport width.
        const int width = m_view->viewport()->width();
        switch (ConversationListModel::kind(index)) {
        case Kind::Section:
            return { width, 34 };
        case Kind::Conversation:
            // Two text lines, a 1-pixel gap and 14 pixels of padding: the same stack that
            // paintConversation centres in its bubble.
            return { width, nameMetrics().height() + 1 + detailMetrics().height() + 14 };
        case Kind::Loading:
        case Kind::Empty:
            return { width, 28 };
        case Kind::Error:
        case Kind::Notice: {
            // Wraps the text exactly as paintStatus does, so height and drawing agree. For
            // example, three lines at a line spacing of 17 give 3*17+12 = 63. The max keeps at
            // least one line's height.
            const int lines = int(wrapped(index.data().toString(), textWidth()).size());
            return { width, std::max(1, lines) * detailMetrics().lineSpacing() + 12 };
        }
        case Kind::ReadFromMac:
            return { width, 40 };
        }
        return QStyledItemDelegate::sizeHint(option, index);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The save/restore pair brackets every branch, so the pen, font and antialiasing set for
        // one row do not leak to the next.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        switch (ConversationListModel::kind(index)) {
        case Kind::Section:
            paintSection(painter, option, index);
            break;
        case Kind::Conversation:
            paintConversation(painter, option, index);
            break;
        case Kind::Loading:
            break; // the spinner is a widget of its own
        case Kind::Error:
        case Kind::Empty:
        case Kind::Notice:
            paintStatus(painter, option, index);
            break;
        case Kind::ReadFromMac:
            paintReadFromMac(painter, option, index);
            break;
        }
        painter->restore();
    }

private:
    static QFontMetrics nameMetrics() { return QFontMetrics(Style::font(Style::Text::Body)); }
    static QFontMetrics detailMetrics() { return QFontMetrics(Style::font(Style::Text::Subheadline)); }
    // Floors at 40 pixels, so even a very narrow sidebar wraps to a positive width.
    int textWidth() const { return std::max(40, m_view->viewport()->width() - 2 * leading); }

    void paintSection(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        const QRect rect = option.rect;
        const QColor tone = Style::color(Style::Tone::Secondary);
        const int iconSize = 14;
        const QFont font = Style::font(Style::Text::Callout, Style::Weight::Semibold);
        const QFontMetrics metrics(font);
        // The header sits low in its row, close to what it heads.
        const int baseline = rect.bottom() - 9;
        // Centres the 14-pixel icon on the font's ascent above the baseline, shifted 1 pixel down.
        const int iconTop = baseline - metrics.ascent() + (metrics.ascent() - iconSize) / 2 + 1;
        painter->drawPixmap(QRect(rect.left() + leading, iconTop, iconSize, iconSize),
            Icons::pixmap(index.data(ConversationListModel::SymbolRole).toString(), iconSize, tone));
        const int textLeft = rect.left() + leading + iconSize + 7;
        const bool hovered = option.state & QStyle::State_MouseOver;
        const int chevron = 10;
        // While hovered, the text is elided earlier to leave room for the chevron plus a 6-pixel
        // gap.
        const int textRight = rect.right() - leading - (hovered ? chevron + 6 : 0);
        painter->setFont(font);
        painter->setPen(tone);
        painter->drawText(QPoint(textLeft, baseline),
            metrics.elidedText(index.data().toString(), Qt::ElideRight, textRight - textLeft));
        if (hovered) {
            // SidebarTree::drawRow sets State_Open from isExpanded, and the chevron shows only
            // while hovered.
            const bool open = option.state & QStyle::State_Open;
            painter->drawPixmap(
                QRect(rect.right() - leading - chevron, baseline - chevron + 1, chevron, chevron),
                Icons::pixmap(open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                    chevron, Style::color(Style::Tone::Tertiary)));
        }
    }

    void paintConversation(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        const QRect bubble = option.rect.adjusted(inset, 1, -inset, -1);
        const bool selected = option.state & QStyle::State_Selected;
        // Uses the view's focus, not the row's State_HasFocus, so the whole selection dims when
        // the list loses focus. The focus handlers repaint the viewport for this.
        const bool focused = m_view->hasFocus();
        QColor name = Style::color(Style::Tone::Primary);
        QColor detail = Style::color(Style::Tone::Secondary);
        if (selected) {
            QPainterPath path;
            path.addRoundedRect(bubble, 6, 6);
            if (focused) {
                painter->fillPath(path, Style::brand());
                name = detail = QColor(Qt::white);
                detail.setAlphaF(0.82);
                // In dark appearance, both lines on the brand fill are drawn near-black instead of
                // white, which also drops the detail's reduced alpha.
                if (Style::appearance() == Color::Appearance::Dark)
                    name = detail = QColor(0x1d, 0x1d, 0x1f);
            } else {
                painter->fillPath(path, Style::surface(Style::Surface::Selection));
            }
        } else if (option.state & QStyle::State_MouseOver) {
            QPainterPath path;
            path.addRoundedRect(bubble, 6, 6);
            QColor fill = Style::color(Style::Tone::Primary);
            fill.setAlphaF(0.05);
            painter->fillPath(path, fill);
        }
        // The row the keys are on; a chosen one says so with its fill.
        if ((option.state & QStyle::State_HasFocus) && !selected
            && m_view->window()->testAttribute(Qt::WA_KeyboardFocusChange))
            ControlPainter::focusRing(painter, bubble, 6, ControlPainter::colors(m_view->palette()));
        const QFontMetrics names = nameMetrics();
        const QFontMetrics details = detailMetrics();
        // Text runs from leading to the bubble's right edge less the same offset; for example, a
        // bubble 200 wide gives 200 - 2*(18-8) = 180.
        const int width = bubble.width() - 2 * (leading - inset);
        // Centres both lines and the 1-pixel gap between them vertically inside the bubble.
        const int top = bubble.top() + (bubble.height() - names.height() - 1 - details.height()) / 2;
        painter->setFont(Style::font(Style::Text::Body));
        painter->setPen(name);
        painter->drawText(QPoint(option.rect.left() + leading, top + names.ascent()),
            names.elidedText(index.data().toString(), Qt::ElideRight, width));
        painter->setFont(Style::font(Style::Text::Subheadline));
        painter->setPen(detail);
        painter->drawText(QPoint(option.rect.left() + leading, top + names.height() + 1 + details.ascent()),
            details.elidedText(
                index.data(ConversationListModel::DetailRole).toString(), Qt::ElideRight, width));
    }

    void paintStatus(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        const QFontMetrics metrics = detailMetrics();
        QRect text(
            option.rect.left() + leading, option.rect.top() + 6, textWidth(), option.rect.height() - 12);
        painter->setFont(Style::font(Style::Text::Subheadline));
        painter->setPen(Style::color(Style::Tone::Secondary));
        // Uses the same wrapping and width as sizeHint, so the row was sized for exactly these
        // lines.
        const QStringList lines = wrapped(index.data().toString(), text.width());
        for (int line = 0; line < lines.size(); ++line)
            painter->drawText(
                QPoint(text.left(), text.top() + line * metrics.lineSpacing() + metrics.ascent()),
                lines[line]);
    }

    // A status text wrapped to width, all of it: a source that doesn't read
    // says why in the tool's sentence, and the end of it is often the part
    // that says what to do.
    static QStringList wrapped(QString text, int width)
    {
        // Newlines become Unicode line separators, which the layout treats as forced breaks.
        text.replace(u'\n', QChar::LineSeparator);
        QTextLayout layout(text, Style::font(Style::Text::Subheadline));
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Every line gets the full width. Trimming drops spaces left at a break.
            line.setLineWidth(width);
            lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        return lines;
    }

    void paintReadFromMac(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        const bool hovered = option.state & QStyle::State_MouseOver;
        const QColor tone = Style::color(hovered ? Style::Tone::Primary : Style::Tone::Secondary);
        const int iconSize = 14;
        // Drops 8 pixels from the top, so the icon and text centre in the lower part of the
        // 40-pixel row, set apart from the section above.
        const QRect rect = option.rect.adjusted(0, 8, 0, 0);
        const QFontMetrics metrics(Style::font(Style::Text::Body));
        const int middle = rect.center().y();
        painter->drawPixmap(QRect(rect.left() + leading, middle - iconSize / 2, iconSize, iconSize),
            Icons::pixmap(index.data(ConversationListModel::SymbolRole).toString(), iconSize, tone));
        painter->setFont(Style::font(Style::Text::Body));
        painter->setPen(tone);
        const int left = rect.left() + leading + iconSize + 7;
        painter->drawText(QPoint(left, middle - metrics.height() / 2 + metrics.ascent()),
            metrics.elidedText(index.data().toString(), Qt::ElideRight, rect.right() - leading - left));
    }

    QTreeView *m_view;
};

} // namespace

SidebarTree::SidebarTree(QWidget *parent)
    : QTreeView(parent)
{
    // The delegate is parented to the tree and is deleted with it.
    setItemDelegate(new SidebarDelegate(this));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    // Row heights vary by kind, and status rows vary with width, so uniform heights cannot be
    // assumed.
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setExpandsOnDoubleClick(false);
    setFrameShape(QFrame::NoFrame);
    // Mouse tracking and the viewport's WA_Hover repaint rows as the pointer moves, so hover fills
    // and the header chevron follow it.
    setMouseTracking(true);
    setAnimated(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_Hover);
}

// The tree draws each row through the delegate alone: no branches, no
// style-drawn selection band.
void SidebarTree::drawRow(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem row = option;
    // Spans the whole viewport whatever the indentation or column geometry, the same width that
    // sizeHint assumed.
    row.rect.setLeft(0);
    row.rect.setWidth(viewport()->width());
    if (isExpanded(index))
        row.state |= QStyle::State_Open;
    // Selection, hover and focus are recomputed from the view instead of trusting the incoming
    // option, so the delegate sees exactly these three states.
    if (selectionModel()->isSelected(index))
        row.state |= QStyle::State_Selected;
    else
        row.state &= ~QStyle::State_Selected;
    // Hover comes from the cursor's current position, so no row shows it once the pointer leaves
    // the viewport.
    if (index == hoveredIndex())
        row.state |= QStyle::State_MouseOver;
    else
        row.state &= ~QStyle::State_MouseOver;
    // Only the current row, and only while the tree has focus, gets HasFocus; the delegate draws
    // its keyboard focus ring from it.
    if (hasFocus() && index == currentIndex())
        row.state |= QStyle::State_HasFocus;
    else
        row.state &= ~QStyle::State_HasFocus;
    itemDelegateForIndex(index)->paint(painter, row, index);
}

// The keys move from conversation to conversation, over the headers
// and status lines between them.
QModelIndex SidebarTree::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // QTreeView::moveCursor steps from the current index. The loop therefore makes each skipped
    // row current in order to step again from it, then restores start without touching the
    // selection.
    const QModelIndex start = currentIndex();
    QModelIndex next = QTreeView::moveCursor(action, modifiers);
    while (next.isValid() && !(model()->flags(next) & Qt::ItemIsSelectable)) {
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
        const QModelIndex further = QTreeView::moveCursor(action, modifiers);
        // A step that returns the same row means the edge was reached with nothing selectable
        // beyond, so the cursor stays at start. For example, Up on the first conversation walks to
        // its header, then finds no row above and stays put.
        next = further == next ? QModelIndex() : further;
    }
    selectionModel()->setCurrentIndex(start, QItemSelectionModel::NoUpdate);
    return next.isValid() ? next : start;
}

// A status line wraps at the list's width, so its height changes with
// the width; the tree keeps the heights it was given until told.
bool SidebarTree::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        // Only a width change re-lays out the rows, because height changes no wrapped line.
        if (resize->size().width() != resize->oldSize().width())
            scheduleDelayedItemsLayout();
    }
    return QTreeView::viewportEvent(event);
}

void SidebarTree::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    // The selection fill depends on the view's focus, so every visible row repaints, not just the
    // current one.
    viewport()->update();
}

void SidebarTree::focusOutEvent(QFocusEvent *event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

QModelIndex SidebarTree::hoveredIndex() const
{
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    // A row counts as hovered only when the cursor is inside the viewport's rect and the viewport
    // is under the mouse.
    return viewport()->rect().contains(at) && viewport()->underMouse() ? indexAt(at) : QModelIndex();
}
