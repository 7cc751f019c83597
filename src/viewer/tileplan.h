#pragma once

#include "pagecache.h"
#include "pagerenderer.h"

#include <QList>
#include <QRect>
#include <QSet>

class SpreadLayout;

// Which tiles of the pages to have drawn: those on screen first, then
// ahead of the reader (the next row's top as paging would show it, the
// screen below, then the same above) while they fit in a budget.
class TilePlan
{
public:
    // The tiles of document's pages seen through visible (in layout
    // coordinates, row the one being read) at ratio device pixels a pixel,
    // ahead ones up to aheadBytes.
    TilePlan(const SpreadLayout &layout, int document, const QRect &visible, int row, qreal ratio,
        qint64 aheadBytes);

    // The tiles wanted, to keep in the cache.
    const QSet<PageCache::Key> &wanted() const { return m_wanted; }
    // The wanted tiles cache lacks, in the order to draw them.
    QList<PageRenderer::Request> missing(const PageCache &cache) const;

private:
    // Adds the tiles of the pages under area, nearest the top first; ahead
    // ones until the next would pass the budget.
    void want(const QRect &area, bool ahead);

    const SpreadLayout &m_layout;
    int m_document;
    qreal m_ratio;
    qint64 m_aheadBytes;
    qint64 m_bytes = 0;
    QSet<PageCache::Key> m_wanted;
    QList<PageRenderer::Request> m_order;
};
