/*
 * Shows a typeset PDF as rows of pages in a scroll area. A PageRenderer opens the file and renders
 * tiles, which come back through signals tagged with a document number and go into a PageCache of
 * limited size. Each document asked for gets a new number in m_document, and replies for other
 * numbers are dropped. The reader's place is an Anchor, a page and a share of its row, not a
 * scroll offset. After a resize, zoom or new page sizes, relayout restores that place. Each layout
 * or scroll change restarts one zero-delay timer, whose sendRequests asks only for tiles the plan
 * wants and the cache lacks.
 */
#include "bookpreview.h"

#include "pagerenderer.h"
#include "paperlight.h"
#include "tileplan.h"
#include "ui/controlpainter.h"
#include "ui/style.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// Zoom steps multiply by this.
constexpr qreal zoomStep = 1.25;
// Arrow keys and the wheel move by this much.
constexpr int lineStep = 48;
// Pages ahead are drawn while they fit in this share of the cache.
constexpr qreal aheadShare = 0.75;

// The desk the pages lie on: a step darker than the window in either
// appearance, so it never passes for the panes beside it.
QColor groundColor()
{
    return Style::appearance() == Color::Appearance::Dark ? QColor(0x19, 0x19, 0x1b)
                                                          : QColor(0xe3, 0xe3, 0xe6);
}

} // namespace

BookPreview::BookPreview(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_renderer(new PageRenderer(this))
    , m_requests(new QTimer(this))
{
    setAccessibleName(QStringLiteral("Book pages"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Frame and viewport fill every pixel with the ground, so Qt need not clear them before
    // painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(lineStep);
    horizontalScrollBar()->setSingleStep(lineStep);

    // A single-shot, zero-interval timer folds a burst of scrolls and relayouts into one
    // sendRequests once control returns to the event loop.
    m_requests->setSingleShot(true);
    m_requests->setInterval(0);
    connect(m_requests, &QTimer::timeout, this, &BookPreview::sendRequests);
    connect(m_renderer, &PageRenderer::opened, this, &BookPreview::opened);
    connect(m_renderer, &PageRenderer::sizesRead, this, &BookPreview::sizesRead);
    connect(m_renderer, &PageRenderer::rendered, this, &BookPreview::rendered);
}

BookPreview::~BookPreview() = default;

void BookPreview::setUrl(const QString &path)
{
    if (path.isEmpty() || path == m_url)
        return;
    m_url = path;
    // The pre-increment numbers the document before the renderer hears of it, so isLoading stays
    // true until opened answers with that number.
    m_renderer->open(++m_document, path);
}

void BookPreview::opened(int document, int pageCount, QSizeF firstPage)
{
    if (document != m_document)
        return;
    m_shown = document;
    // Every page takes the first page's size until sizesRead brings the real ones. The anchor is
    // clamped into the new book: anchor page 200 in a book of 157 pages becomes 156.
    m_sizes = QList<QSizeF>(pageCount, firstPage);
    if (pageCount > 0)
        m_anchor.page = std::min(m_anchor.page, pageCount - 1);
    else
        m_anchor = {};
    relayout();
    // A jump waiting on this document is taken now, or dropped when this book lacks the page too.
    applyJump(true);
    emit documentShown();
    emit currentPageChanged(m_anchor.page);
    announcePages();
}

void BookPreview::sizesRead(int document, const QList<QSizeF> &sizes)
{
    // A book's pages are usually all the size of its first: nothing moves.
    if (document != m_shown || sizes == m_sizes)
        return;
    m_sizes = sizes;
    relayout();
}

void BookPreview::rendered(const PageCache::Key &key, const QImage &image)
{
    if (key.document != m_shown)
        return;
    QImage tile = image;
    // Marked with the screen's pixel ratio, the tile is drawn at its device size rather than
    // scaled up.
    tile.setDevicePixelRatio(devicePixelRatioF());
    // m_keep is the set of tiles the last plan wanted, passed along with the tile.
    m_cache.insert(key, tile, m_keep);
    viewport()->update();
}

void BookPreview::jump(int page)
{
    m_jump = page;
    applyJump(false);
}

void BookPreview::applyJump(bool loaded)
{
    // While a document loads, the jump waits in m_jump; opened calls this again with loaded set.
    if (!m_jump || isLoading())
        return;
    if (*m_jump >= 0 && *m_jump < pageCount()) {
        const int page = *m_jump;
        m_jump.reset();
        goToRow(m_layout.rowOf(page));
    } else if (loaded) {
        // Typesetting that lacked this page: the request was for a book
        // that no longer exists.
        m_jump.reset();
    }
}

void BookPreview::setZoom(qreal zoom)
{
    // Zoom stays within [0.5, 4], and a value fuzzily equal to the current one does nothing.
    zoom = std::clamp(zoom, smallestZoom, largestZoom);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    // The middle of the view stays where it is across the width.
    const qreal across = m_layout.contentSize().width() > 0
        ? (horizontalScrollBar()->value() + viewport()->width() / 2.0) / m_layout.contentSize().width()
        : 0.5;
    m_zoom = zoom;
    relayout();
    // Worked: content 1000 wide, scroll 200, view 400 gives across (200+200)/1000 = 0.4. At twice
    // the zoom the content is 2000 wide, and the scroll becomes 0.4*2000-200 = 600. m_scrolling
    // keeps scrollContentsBy from taking this as the reader's scroll.
    m_scrolling = true;
    horizontalScrollBar()->setValue(int(across * m_layout.contentSize().width() - viewport()->width() / 2.0));
    m_scrolling = false;
}

void BookPreview::zoomIn()
{
    setZoom(m_zoom * zoomStep);
}

void BookPreview::zoomOut()
{
    setZoom(m_zoom / zoomStep);
}

void BookPreview::zoomToFit()
{
    setZoom(1);
}

void BookPreview::setPageOne(std::optional<int> index)
{
    if (index == m_pageOne)
        return;
    m_pageOne = index;
    viewport()->update();
}

std::pair<int, int> BookPreview::shownPages() const
{
    if (m_sizes.isEmpty())
        return { -1, -1 };
    const int row = currentRow();
    return { m_layout.firstPage(row), m_layout.lastPage(row) };
}

void BookPreview::nextRow()
{
    const auto [first, last] = shownPages();
    // The page after the row's last is jumped to, and jump finds its row.
    if (last >= 0 && last + 1 < pageCount())
        jump(last + 1);
}

void BookPreview::previousRow()
{
    const auto [first, last] = shownPages();
    // Only when the row shown doesn't start the book does this go to the first page of the row
    // before.
    if (first > 0)
        jump(m_layout.firstPage(currentRow() - 1));
}

void BookPreview::setSpokenText(std::function<QString(int, int)> text)
{
    m_spokenText = std::move(text);
}

QString BookPreview::spokenText() const
{
    const auto [first, last] = shownPages();
    return m_spokenText && first >= 0 ? m_spokenText(first, last) : QString();
}

void BookPreview::announcePages()
{
    const QString label = pageLabel();
    // A listener hears only a change of label, so scrolling within one row stays quiet.
    if (label == m_announced)
        return;
    m_announced = label;
    for (const QAccessible::Event change : { QAccessible::DescriptionChanged, QAccessible::ValueChanged }) {
        QAccessibleEvent event(this, change);
        QAccessible::updateAccessibility(&event);
    }
}

QString BookPreview::pageLabel() const
{
    if (m_sizes.isEmpty())
        return {};
    const int row = currentRow();
    // Worked: page one at index 2 and a row of indices 1–2 give first max(1,2)-2+1 = 1 and last 1,
    // so "Page 1 of N". A row of indices 0–1 gives last 0, and only the count is named.
    const int pageOne = m_pageOne.value_or(0);
    // Only the numbered pages of the row are named: a front page beside
    // page 1 has none.
    const int first = std::max(m_layout.firstPage(row), pageOne) - pageOne + 1;
    const int last = m_layout.lastPage(row) - pageOne + 1;
    if (last < 1)
        return Style::number(pageCount()) + QStringLiteral(" pages");
    const QString of = QStringLiteral(" of ") + Style::number(pageCount());
    if (first == last)
        return QStringLiteral("Page ") + Style::number(first) + of;
    return QStringLiteral("Pages ") + Style::number(first) + QStringLiteral("\u2013") + Style::number(last)
        + of;
}

void BookPreview::setBottomInset(int pixels)
{
    if (m_bottomInset == pixels)
        return;
    m_bottomInset = pixels;
    viewport()->update();
}

void BookPreview::relayout()
{
    // The layout is rebuilt from page sizes, view size and zoom.
    m_layout = SpreadLayout(m_sizes, viewport()->size(), m_zoom);
    const QSize content = m_layout.contentSize();
    // Setting ranges can clamp the scroll value; m_scrolling stops that from moving the anchor,
    // and scrollToAnchor then puts the view back.
    m_scrolling = true;
    verticalScrollBar()->setRange(0, std::max(0, content.height() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    m_scrolling = false;
    scrollToAnchor();
    // Tiles for the new size may not exist yet.
    m_complete = false;
    viewport()->update();
    scheduleRequests();
}

void BookPreview::scrollToAnchor()
{
    if (m_layout.pageCount() == 0)
        return;
    const int row = m_layout.rowOf(m_anchor.page);
    const QRect rect = m_layout.rowRect(row);
    const int top = rect.top() - SpreadLayout::margin;
    // Worked: a row whose top is 500 and height 800, with offset 0.25, scrolls to 500 - margin +
    // 0.25*(800 + margin).
    const int y = top + int(std::lround(m_anchor.offset * (rect.height() + SpreadLayout::margin)));
    m_scrolling = true;
    verticalScrollBar()->setValue(y);
    m_scrolling = false;
}

int BookPreview::currentRow() const
{
    return m_layout.rowOf(m_anchor.page);
}

void BookPreview::anchorFromScroll()
{
    if (m_layout.pageCount() == 0)
        return;
    const int y = verticalScrollBar()->value();
    int row = m_layout.rowAt(y);
    // Once most of a row has gone by above, the reader is on the next one.
    const QRect rect = m_layout.rowRect(row);
    // Worked: with a row 800 high and a view 600 high, seen is min(400, 150) = 150. Once fewer
    // than 150 pixels of the row remain below the view's top, the next row is current.
    const int seen = std::min(rect.height() / 2, viewport()->height() / 4);
    if (rect.bottom() - y < seen && row + 1 < m_layout.rowCount())
        ++row;
    const QRect current = m_layout.rowRect(row);
    const int top = current.top() - SpreadLayout::margin;
    // This is the inverse of scrollToAnchor. After the step to the next row the offset is
    // negative, since the view's top is still above it.
    setAnchor({ m_layout.firstPage(row), qreal(y - top) / (current.height() + SpreadLayout::margin) });
}

void BookPreview::setAnchor(const Anchor &anchor)
{
    const bool moved = anchor.page != m_anchor.page;
    m_anchor = anchor;
    if (moved)
        emit currentPageChanged(m_anchor.page);
    announcePages();
}

void BookPreview::goToRow(int row)
{
    if (m_layout.pageCount() == 0)
        return;
    // Clamping lets callers pass one row past either end: row + 1 on the last row stays there.
    row = std::clamp(row, 0, m_layout.rowCount() - 1);
    setAnchor({ m_layout.firstPage(row), 0 });
    scrollToAnchor();
    viewport()->update();
    scheduleRequests();
}

QRect BookPreview::visibleArea() const
{
    return QRect(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()), viewport()->size());
}

void BookPreview::scheduleRequests()
{
    m_requests->start();
}

void BookPreview::sendRequests()
{
    if (isLoading() || m_layout.pageCount() == 0)
        return;
    // The plan works from the visible area, current row and pixel ratio, with three quarters of
    // the cache as its budget for pages ahead.
    const TilePlan plan(m_layout, m_shown, visibleArea(), currentRow(), devicePixelRatioF(),
        qint64(cacheCapacity * aheadShare));
    m_keep = plan.wanted();
    m_renderer->request(plan.missing(m_cache));
}

bool BookPreview::event(QEvent *event)
{
    // The scroll bars stand beside the pages, on the same desk.
    if (event->type() == QEvent::Paint) {
        QPainter painter(this);
        painter.fillRect(rect(), groundColor());
    }
    // The ring drawn in paintFocus comes and goes with focus, so the viewport repaints.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        viewport()->update();
    return QAbstractScrollArea::event(event);
}

void BookPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), groundColor());

    // The keys on the pages (the arrows turn them) show as a ring just
    // inside the desk's edge, over whatever page lies there.
    const bool ringed = hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
    if (m_layout.pageCount() == 0) {
        m_complete = false;
        if (ringed)
            paintFocus(painter);
        return;
    }
    const QRect visible = visibleArea();
    painter.save();
    painter.translate(-visible.topLeft());
    bool complete = true;
    // Only rows from the one at the view's top to the one at its bottom are painted. complete
    // stays true only if each page in them had all its tiles.
    const int last = m_layout.rowAt(visible.bottom());
    for (int row = m_layout.rowAt(visible.top()); row <= last; ++row)
        paintRow(painter, row, visible, complete);
    painter.restore();
    // During loading the tiles shown belong to the old document, so no paint counts as complete.
    m_complete = complete && !isLoading();
    // Drawn after restore, the pill is in view coordinates, over the pages, raised by the bottom
    // inset.
    m_pill.paint(painter, pageLabel(), viewport()->rect(), m_bottomInset, devicePixelRatioF());
    if (ringed)
        paintFocus(painter);
}

void BookPreview::paintFocus(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    ControlPainter::focusRing(&painter, QRectF(viewport()->rect()).adjusted(2, 2, -2, -2),
        ControlPainter::buttonRadius, ControlPainter::colors(palette()));
}

void BookPreview::paintRow(QPainter &painter, int row, const QRect &visible, bool &complete)
{
    const QRect rect = m_layout.rowRect(row);
    // Rows within 12 pixels of the view still paint, so what PaperLight draws around them reaches
    // the edge.
    if (!rect.adjusted(-12, -12, 12, 12).intersects(visible))
        return;
    m_light.paintShadow(painter, rect);
    const int first = m_layout.firstPage(row);
    const int last = m_layout.lastPage(row);
    for (int page = first; page <= last; ++page)
        paintPage(painter, page, visible, complete);
    // The spine is drawn only between two facing pages in one row.
    if (m_layout.pages() == SpreadLayout::Pages::Facing && last == first + 1)
        m_light.paintSpine(painter, m_layout.pageRect(first), m_layout.pageRect(last));
}

void BookPreview::paintPage(QPainter &painter, int page, const QRect &visible, bool &complete)
{
    const QRect rect = m_layout.pageRect(page);
    // part is the visible piece of the page in the page's own coordinates. The white fill covers
    // the whole page even when part is empty.
    const QRect part = visible.intersected(rect).translated(-rect.topLeft());
    painter.fillRect(rect, Qt::white);
    if (part.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize size = rect.size() * ratio;
    // Worked: at ratio 2, a page 400×600 needs tiles for 800×1200, and its visible piece doubles
    // likewise.
    const QRect device(part.topLeft() * ratio, part.size() * ratio);
    const QList<PageCache::Key> keys = PageCache::tilesOf(m_shown, page, size, device);

    const bool whole = std::all_of(
        keys.cbegin(), keys.cend(), [&](const PageCache::Key &key) { return m_cache.contains(key); });
    if (!whole) {
        complete = false;
        // Until the right tiles arrive, what is at hand stands in for them,
        // stretched: the page before typesetting ran again, or at the zoom
        // before this one.
        painter.save();
        painter.setClipRect(rect);
        for (const PageCache::Tile &tile : m_cache.others(m_shown, page, size.width())) {
            // Worked: a tile made for a page 800 device pixels wide, drawn into a rect 400 wide,
            // is scaled by 0.5, its position included.
            const qreal stretch = qreal(rect.width()) / tile.key.width;
            const QRectF target(rect.left() + tile.key.column * PageCache::tileSize * stretch,
                rect.top() + tile.key.row * PageCache::tileSize * stretch, tile.image.width() * stretch,
                tile.image.height() * stretch);
            painter.drawImage(target, tile.image, QRectF(tile.image.rect()));
        }
        painter.restore();
    }
    for (const PageCache::Key &key : keys) {
        const QImage tile = m_cache.find(key);
        if (tile.isNull())
            continue;
        // tileRect gives the corner in device pixels; dividing by the ratio brings it back to view
        // coordinates.
        const QPoint corner = PageCache::tileRect(key, size).topLeft();
        painter.drawImage(QPointF(rect.left() + corner.x() / ratio, rect.top() + corner.y() / ratio), tile);
    }
}

void BookPreview::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void BookPreview::scrollContentsBy(int, int)
{
    // Scrolls the code makes itself keep their anchor; only the reader's scrolls move it. Nothing
    // is shifted by pixels: the whole viewport repaints from the layout.
    if (!m_scrolling)
        anchorFromScroll();
    m_complete = false;
    viewport()->update();
    scheduleRequests();
}

void BookPreview::keyPressEvent(QKeyEvent *event)
{
    const int row = currentRow();
    const QRect visible = visibleArea();
    const QRect rect = m_layout.rowRect(row);
    // A row taller than the view is read a screen at a time; others a
    // spread at a time.
    const bool tall = rect.height() > visible.height();
    const bool moreBelow = tall && rect.bottom() > visible.bottom();
    const bool moreAbove = tall && rect.top() < visible.top();
    const bool wide = horizontalScrollBar()->maximum() > 0;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;

    if (modifiers == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoomIn();
            return;
        case Qt::Key_Minus:
            zoomOut();
            return;
        case Qt::Key_0:
            zoomToFit();
            return;
        default:
            break;
        }
    }
    // Shift+Space is taken as Page Up.
    const bool back = modifiers == Qt::ShiftModifier && event->key() == Qt::Key_Space;
    switch (back ? int(Qt::Key_PageUp) : event->key()) {
    case Qt::Key_PageDown:
    case Qt::Key_Space:
        // Within a tall row, a screen down keeps lineStep pixels of the old view in sight.
        if (moreBelow)
            verticalScrollBar()->setValue(visible.top() + visible.height() - lineStep);
        else
            goToRow(row + 1);
        return;
    case Qt::Key_PageUp:
        // Within a tall row, back goes first to that row's own top.
        if (moreAbove)
            goToRow(row);
        else
            goToRow(row - 1);
        return;
    case Qt::Key_Right:
        // When the content is wider than the view, the arrows go to the base class and scroll
        // sideways.
        if (wide)
            break;
        goToRow(row + 1);
        return;
    case Qt::Key_Left:
        if (wide)
            break;
        goToRow(row - 1);
        return;
    case Qt::Key_Home:
        goToRow(0);
        return;
    case Qt::Key_End:
        goToRow(m_layout.rowCount() - 1);
        return;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void BookPreview::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const int delta = event->angleDelta().y();
        // Worked: one wheel notch of 120 zooms by 1.25; a half notch of 60 zooms by its square
        // root.
        if (delta != 0)
            setZoom(m_zoom * std::pow(zoomStep, delta / 120.0));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void BookPreview::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The page count's pill is drawn in the appearance's colours.
        m_pill.forget();
        // Both repaint, since event() paints the frame's ground as well as the viewport's.
        update();
        viewport()->update();
    }
}
