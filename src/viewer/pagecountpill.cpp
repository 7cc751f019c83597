/*
 * Draws a rounded pill holding a line of text into a kept image, then stamps that image centred
 * near the bottom of the given area. The image is rebuilt only when the text or the device pixel
 * ratio differs from the last call, so repeated paints with the same text only copy the stored
 * image. Clearing the kept text with forget forces a rebuild on the next paint.
 */
#include "pagecountpill.h"

#include "ui/style.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

void PageCountPill::paint(QPainter &painter, const QString &text, const QRect &area, int inset, qreal ratio)
{
    // Empty text paints nothing and leaves the kept image as it was.
    if (text.isEmpty())
        return;
    if (text != m_text || !qFuzzyCompare(m_image.devicePixelRatio(), ratio)) {
        m_text = text;
        const QFont font = Style::font(Style::Text::Subheadline, Style::Weight::Medium);
        const QFontMetrics metrics(font);
        // Pads 10 px on each side and 4 px above and below the text, in device-independent pixels;
        // e.g. text 80 wide and 16 high gives a 100×24 pill.
        const QSize size(metrics.horizontalAdvance(text) + 20, metrics.height() + 8);
        // Allocated in device pixels so the pill stays sharp: a 100×24 pill at ratio 2 becomes a
        // 200×48 image.
        m_image = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(ratio);
        m_image.fill(Qt::transparent);
        QPainter pill(&m_image);
        pill.setRenderHint(QPainter::Antialiasing);
        // Dark glass over light pages; on the dark desk a lighter one with
        // an edge, or it sinks into the desk.
        const bool dark = Style::appearance() == Color::Appearance::Dark;
        pill.setPen(dark ? QPen(QColor(255, 255, 255, 40), 1) : Qt::NoPen);
        pill.setBrush(dark ? QColor(0x52, 0x52, 0x56, 240) : QColor(20, 20, 22, 170));
        const QRectF shape(QPointF(0, 0), QSizeF(size));
        // A half-pixel inset keeps the 1 px edge pen wholly inside the image, and a radius of half
        // the height makes both ends fully round.
        const QRectF edge = shape.adjusted(0.5, 0.5, -0.5, -0.5);
        pill.drawRoundedRect(edge, edge.height() / 2.0, edge.height() / 2.0);
        pill.setFont(font);
        pill.setPen(QColor(255, 255, 255, 235));
        pill.drawText(shape, Qt::AlignCenter, text);
    }
    const QSizeF size = m_image.deviceIndependentSize();
    // The horizontal position is rounded to a whole pixel; the pill's bottom sits 14 px plus inset
    // above the area's foot.
    painter.drawImage(QPointF(area.left() + std::round((area.width() - size.width()) / 2),
                          area.top() + area.height() - size.height() - 14 - inset),
        m_image);
}
