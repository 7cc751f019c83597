/*
 * Lays out and paints each search result row: a first line with the day, sender, an optional page
 * or pin badge and a menu icon, then up to four lines of message text with matched words given a
 * highlight background. Text layout goes through linesOf, which keeps one ClampedText::Lines per
 * row index and reuses it while width, text, bold, hidden, highlight colour and query are
 * unchanged. Both sizeHint and paint call linesOf, so the layout made while measuring a row can
 * serve its painting. The kept layouts are dropped together when the model's query changes or when
 * they reach their cap.
 */
#include "searchdelegate.h"

#include "searchmodel.h"
#include "tones.h"
#include "ui/clampedtext.h"
#include "ui/controlpainter.h"
#include "ui/icons.h"
#include "ui/style.h"

#include <QAbstractItemView>
#include <QPainter>

namespace {

// Horizontal inset of the row's content from its edges, shared by menuRect and the separator line.
constexpr int sidePadding = 14;
constexpr int topPadding = 8;
constexpr int lineGap = 4;
// Side of the square menu icon; the first line is never shorter than this.
constexpr int menuSize = 16;

QFont dayFont()
{
    return Style::font(Style::Text::Caption, Style::Weight::Medium);
}

QFont captionFont()
{
    return Style::font(Style::Text::Caption);
}

// The taller of the day font and the menu icon, so the icon never overflows the first line.
int firstLineHeight()
{
    return std::max(QFontMetrics(dayFont()).height(), menuSize);
}

ClampedText::Block textBlock(const SearchModel::Row &row, const QList<QStringList> &query)
{
    QFont font = Style::font(Style::Text::Body, row.bold ? Style::Weight::Bold : Style::Weight::Regular);
    font.setStrikeOut(row.hidden);
    QList<QTextLayout::FormatRange> formats;
    int first = -1;
    int firstEnd = -1;
    for (const auto &[start, length] : SearchModel::highlights(row.text, query)) {
        QTextLayout::FormatRange range;
        range.start = start;
        range.length = length;
        range.format.setBackground(Tones::highlight());
        formats.append(range);
        // highlights returns ranges word by word rather than in text order, so the earliest start
        // is found by comparison; e.g. ranges at 30 and then 5 leave first = 5.
        if (first < 0 || start < first) {
            first = start;
            firstEnd = start + length;
        }
    }
    // A word found past the fourth line is why the message is listed: the
    // row shows the part of the message that holds it.
    ClampedText::Block block { row.text, font, 4, formats };
    // With no match, keepFrom and keepTo stay -1.
    block.keepFrom = first;
    block.keepTo = firstEnd;
    return block;
}

const SearchModel *modelOf(const QModelIndex &index)
{
    // Null when the index belongs to another model; sizeHint and paint return early on that before
    // linesOf dereferences it.
    return qobject_cast<const SearchModel *>(index.model());
}

// Rows kept laid out; a longer list lays out again what scrolls back in.
constexpr qsizetype mostLaid = 2000;

} // namespace

const ClampedText::Lines &SearchDelegate::linesOf(const QModelIndex &index, int width) const
{
    const SearchModel *model = modelOf(index);
    const SearchModel::Row &row = model->row(index.row());
    // A new query invalidates every kept layout, because the highlights come from it; the query is
    // split into words once here rather than once per row.
    if (model->query() != m_query) {
        m_query = model->query();
        m_queryWords = SearchModel::queryWords(m_query);
        m_laid.clear();
    }
    const QColor highlight = Tones::highlight();
    // A kept layout is reused only if every input that shaped it still matches, including the
    // highlight colour, which follows the appearance.
    const auto kept = m_laid.constFind(index.row());
    if (kept != m_laid.cend() && kept->width == width && kept->bold == row.bold && kept->hidden == row.hidden
        && kept->highlight == highlight && kept->text == row.text)
        return kept->lines;
    // Past the cap, the whole cache is dropped rather than single rows, and rows scrolling back in
    // are laid out again.
    if (m_laid.size() >= mostLaid)
        m_laid.clear();
    // Inserts an entry for a new row or overwrites a stale one; the returned reference points into
    // the hash, so it lasts only until the next insert or clear.
    Laid &laid = m_laid[index.row()];
    laid = { row.text, row.bold, row.hidden, highlight, width,
        ClampedText::Lines(textBlock(row, m_queryWords), width) };
    return laid.lines;
}

QRect SearchDelegate::menuRect(const QRect &row)
{
    const int line = firstLineHeight();
    // Right-aligned inside the side padding and centred vertically in the first line; e.g. with a
    // 20 px line, the 16 px icon sits 2 px below topPadding.
    return QRect(row.right() - sidePadding - menuSize + 1, row.top() + topPadding + (line - menuSize) / 2,
        menuSize, menuSize);
}

QSize SearchDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SearchModel *model = modelOf(index);
    if (!model)
        return {};
    int width = option.rect.width();
    // Inside a view, the viewport's width is used, so rows span the visible area rather than the
    // option's rect.
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        width = view->viewport()->width();
    // Text width never falls below 40, so a very narrow view still gets a usable layout.
    const int textWidth = std::max(40, width - 2 * sidePadding);
    const int text = linesOf(index, textWidth).height();
    // Height is padding, first line, gap, text and padding; e.g. a 16 px first line and 60 px of
    // text give 8+16+4+60+8 = 96.
    return { width, topPadding + firstLineHeight() + lineGap + text + topPadding };
}

void SearchDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SearchModel *model = modelOf(index);
    if (!model)
        return;
    const SearchModel::Row &row = model->row(index.row());
    const QPalette &palette = option.palette;
    const QRect rect = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // Inset 6 px at the sides and 2 px at the top and bottom, so boxes of adjacent selected rows
    // don't touch.
    const QRectF box = QRectF(rect).adjusted(6, 2, -6, -2);
    // The focus ring appears only when focus arrived by keyboard, not by a mouse click.
    const bool keyed
        = (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
    if (option.state & QStyle::State_Selected) {
        // A wash alone stands barely apart from the rows beside it: the
        // chosen row is edged in the brand colour too.
        QColor fill = Style::brand();
        fill.setAlphaF(0.14);
        painter->setPen(QPen(Style::brand(), 1.5));
        painter->setBrush(fill);
        // Inset by half the 1.5 px pen so the stroke stays inside the box.
        painter->drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    } else if (keyed) {
        // The row the keys are on, not yet chosen.
        ControlPainter::focusRing(painter, box, 6, ControlPainter::colors(palette));
    } else {
        // Rows that are neither selected nor keyboard-focused get a thin separator along their
        // bottom edge instead of a box.
        painter->setPen(QPen(Style::color(Style::Tone::Quaternary, palette), 1));
        painter->drawLine(QPointF(rect.left() + sidePadding, rect.bottom() + 0.5),
            QPointF(rect.right() - sidePadding, rect.bottom() + 0.5));
    }

    const QRect content = rect.adjusted(sidePadding, topPadding, -sidePadding, -topPadding);
    const int line = firstLineHeight();
    const QRect first(content.left(), content.top(), content.width(), line);

    // The menu button and the badge at the trailing end.
    const QRect menu = menuRect(rect);
    painter->drawPixmap(menu,
        Icons::pixmap(QStringLiteral("ellipsis.circle"), menuSize,
            Style::color(Style::Tone::Secondary, palette), painter->device()->devicePixelRatioF()));
    // trailing is the right limit for the leading text; it moves left past each item drawn at the
    // trailing end, keeping 8 px gaps.
    int trailing = menu.left() - 8;
    if (row.badge.kind != SearchModel::Badge::Kind::None) {
        const QFontMetrics metrics(captionFont());
        QColor colour = Style::color(Style::Tone::Secondary, palette);
        if (row.badge.kind == SearchModel::Badge::Kind::Pin)
            colour = row.badge.failed ? Style::warning(palette) : Style::brand();
        const int textWidth = metrics.horizontalAdvance(row.badge.text);
        painter->setFont(captionFont());
        painter->setPen(colour);
        const QRect text(trailing - textWidth, first.top(), textWidth, line);
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignRight, row.badge.text);
        trailing = text.left();
        if (row.badge.kind == SearchModel::Badge::Kind::Pin) {
            const int size = 11;
            const QRect pin(trailing - size - 3, first.top() + (line - size) / 2, size, size);
            painter->drawPixmap(pin,
                Icons::pixmap(
                    QStringLiteral("pin.fill"), size, colour, painter->device()->devicePixelRatioF()));
            trailing = pin.left();
        }
        trailing -= 8;
    }

    // The day and the sender at the leading end, cut short before the badge.
    const QFontMetrics dayMetrics(dayFont());
    // Clamped to zero, so a badge reaching the left edge elides the day to nothing instead of
    // passing a negative width.
    const QString day = dayMetrics.elidedText(row.day, Qt::ElideRight, std::max(0, trailing - first.left()));
    painter->setFont(dayFont());
    painter->setPen(Style::color(Style::Tone::Primary, palette));
    painter->drawText(first, Qt::AlignVCenter | Qt::AlignLeft, day);
    const int senderLeft = first.left() + dayMetrics.horizontalAdvance(day) + 6;
    // The sender is drawn only if room remains after the day and a 6 px gap.
    if (senderLeft < trailing) {
        const QFontMetrics metrics(captionFont());
        painter->setFont(captionFont());
        painter->setPen(Style::color(Style::Tone::Secondary, palette));
        painter->drawText(QRect(senderLeft, first.top(), trailing - senderLeft, line),
            Qt::AlignVCenter | Qt::AlignLeft,
            metrics.elidedText(row.sender, Qt::ElideRight, trailing - senderLeft));
    }

    painter->setPen(Style::color(row.hidden ? Style::Tone::Secondary : Style::Tone::Primary, palette));
    // This is the same width sizeHint used when the option rect spans the viewport, so the layout
    // measured there is reused; any other width lays the row out again.
    linesOf(index, std::max(1, content.width()))
        .paint(*painter, QPointF(content.left(), first.bottom() + 1 + lineGap));
    painter->restore();
}
