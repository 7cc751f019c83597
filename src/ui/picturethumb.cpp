/*
 * A square, rounded, focusable button showing one picture. read decodes a file in Qt's thread pool
 * and returns a task for the image; setImage stores an image and repaints. Until an image is set,
 * or when it is null, a faint placeholder fills the square. Painting crops the image to cover the
 * square, darkens it while pressed, and rings it in the brand colour when selected, or more
 * faintly when it only has the focus.
 */
#include "picturethumb.h"

#include "style.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>

namespace {

// The picture shrunk as it is read, to cover a square of side pixels.
QImage readCovering(const QString &path, int side)
{
    QImageReader reader(path);
    // Turned as the file's orientation tag says, so the thumb shows it upright.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // A reader that can't tell the size beforehand reads the picture at full size.
    if (size.isValid() && !size.isEmpty()) {
        // The smallest size of the same shape that covers the square: a 4000×3000 photo with side
        // 200 gives 266×200.
        const QSize scaled = size.scaled(side, side, Qt::KeepAspectRatioByExpanding);
        // Only ever shrinks; a picture already smaller than the square is read at its own size.
        if (scaled.width() < size.width())
            reader.setScaledSize(scaled);
    }
    // A failed read gives a null image, which paintEvent draws as the placeholder.
    return reader.read();
}

} // namespace

PictureThumb::PictureThumb(const QString &path, int size, QWidget *parent)
    : QAbstractButton(parent)
    , m_path(path)
{
    setFixedSize(size, size);
    setToolTip(QFileInfo(path).fileName());
    setAccessibleName(QFileInfo(path).fileName());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

QCoro::Task<QImage> PictureThumb::read(QString path, int side)
{
    // The lambda captures path and side by value, since it runs on another thread while this
    // coroutine waits.
    co_return co_await QtConcurrent::run([path, side] { return readCovering(path, side); });
}

void PictureThumb::setImage(const QImage &image)
{
    m_image = image;
    m_loaded = true;
    update();
}

void PictureThumb::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void PictureThumb::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, 6, 6);
    if (m_image.isNull()) {
        QColor placeholder = Style::color(Style::Tone::Secondary);
        placeholder.setAlphaF(0.15);
        painter.fillPath(shape, placeholder);
    } else {
        painter.save();
        painter.setClipPath(shape);
        // Scaled to cover, then centred, so the clip cuts the overflow: a 400×300 image in a 100
        // square draws 133×100 starting at x −16.7.
        const QSizeF fill = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(box.center().x() - fill.width() / 2, box.center().y() - fill.height() / 2,
                              fill.width(), fill.height()),
            m_image);
        painter.restore();
    }
    if (isDown())
        painter.fillPath(shape, QColor(0, 0, 0, 40));
    if (m_selected) {
        painter.setPen(QPen(Style::brand(), 2.5));
        // Inset by half the pen's width, so the whole 2.5-pixel stroke lies inside the square.
        painter.drawRoundedRect(box.adjusted(1.25, 1.25, -1.25, -1.25), 5, 5);
    }
    if (hasFocus() && !m_selected) {
        QColor focus = Style::brand();
        focus.setAlphaF(0.8);
        painter.setPen(QPen(focus, 2));
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 5, 5);
    }
}
