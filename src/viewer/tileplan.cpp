/*
 * Plans which page tiles to render for a view of the spread layout and in what order. Tiles on
 * screen come first, with no limit. Then areas ahead are added in turn: the next row's top, the
 * screen below, the previous row's top, and the screen above. Each is added until a tile would
 * push the running byte total past aheadBytes. wanted holds every tile once, and missing filters
 * that order by what the cache lacks.
 */
#include "tileplan.h"

#include "spreadlayout.h"

TilePlan::TilePlan(
    const SpreadLayout &layout, int document, const QRect &visible, int row, qreal ratio, qint64 aheadBytes)
    : m_layout(layout)
    , m_document(document)
    , m_ratio(ratio)
    , m_aheadBytes(aheadBytes)
{
    want(visible, false);
    // A screen-sized area whose top is the row's top less the layout margin, as paging to that row
    // would show it.
    const auto topOf = [&](int r) {
        const QRect rect = m_layout.rowRect(r);
        return QRect(visible.left(), rect.top() - SpreadLayout::margin, visible.width(), visible.height());
    };
    if (row + 1 < m_layout.rowCount())
        want(topOf(row + 1), true);
    want(visible.translated(0, visible.height()), true);
    if (row > 0)
        want(topOf(row - 1), true);
    want(visible.translated(0, -visible.height()), true);
}

// Keeps the plan's order, so tiles on screen are asked for before tiles ahead.
QList<PageRenderer::Request> TilePlan::missing(const PageCache &cache) const
{
    QList<PageRenderer::Request> requests;
    for (const PageRenderer::Request &request : m_order) {
        if (!cache.contains(request.key))
            requests.append(request);
    }
    return requests;
}

// m_bytes also counts the tiles on screen, so they use up part of the ahead budget. The first
// ahead tile that would overflow the budget ends this whole area.
void TilePlan::want(const QRect &area, bool ahead)
{
    if (area.isEmpty())
        return;
    const int last = m_layout.rowAt(area.bottom());
    for (int row = m_layout.rowAt(area.top()); row <= last; ++row) {
        for (int page = m_layout.firstPage(row); page <= m_layout.lastPage(row); ++page) {
            const QRect rect = m_layout.pageRect(page);
            // The part of the page under the area, in the page's own coordinates.
            const QRect part = area.intersected(rect).translated(-rect.topLeft());
            if (part.isEmpty())
                continue;
            const QSize size = rect.size() * m_ratio;
            const QRect device(part.topLeft() * m_ratio, part.size() * m_ratio);
            for (const PageCache::Key &key : PageCache::tilesOf(m_document, page, size, device)) {
                if (m_wanted.contains(key))
                    continue;
                const QRect tile = PageCache::tileRect(key, size);
                // Each tile costs 4 bytes per device pixel; a 256×256 tile, for example, costs
                // 262144 bytes.
                const qint64 cost = qint64(tile.width()) * tile.height() * 4;
                if (ahead && m_bytes + cost > m_aheadBytes)
                    return;
                m_bytes += cost;
                m_wanted.insert(key);
                m_order.append({ key, size });
            }
        }
    }
}
