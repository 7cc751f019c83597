#pragma once

#include "ui/clampedtext.h"

#include <QColor>
#include <QHash>
#include <QStringList>
#include <QStyledItemDelegate>

// Paints one found message: its day, its sender, where it stands in the
// book, a menu button, and its text in up to four lines with the searched
// words marked. Painted as plain text, never as rich text. A row's text is
// laid out once for each width it is shown at, and the query's words read
// once, whichever row asks: the list measures and draws every row often.
class SearchDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where a row's "ellipsis.circle" menu button is.
    static QRect menuRect(const QRect &row);

private:
    struct Laid
    {
        QString text;
        bool bold = false;
        bool hidden = false;
        // The marks' colour, which follows the appearance.
        QColor highlight;
        int width = 0;
        ClampedText::Lines lines;
    };
    // The text of a row laid out at width, from the one kept when it still
    // shows the same text the same way.
    const ClampedText::Lines &linesOf(const QModelIndex &index, int width) const;

    mutable QHash<int, Laid> m_laid;
    mutable QString m_query;
    mutable QList<QStringList> m_queryWords;
};
