#pragma once

#include <QImage>
#include <QString>

class QPainter;
class QRect;

// The pill at the foot of the pages that says which show ("Pages 2–3 of
// 58"): dark glass over light pages, a lighter glass with an edge on the
// dark desk. Drawn once per text and kept: setting type on every frame of
// a scroll costs more than the pages themselves.
class PageCountPill
{
public:
    // Paints text centred near the foot of area, raised by inset.
    void paint(QPainter &painter, const QString &text, const QRect &area, int inset, qreal ratio);
    // Drops what was drawn: the appearance changed.
    void forget() { m_text.clear(); }

private:
    QString m_text;
    QImage m_image;
};
