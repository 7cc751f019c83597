/*
 * Paints the shapes of the app's controls (bezels, fields, focus rings and halos, chevrons, ticks,
 * popup panels, washes) from a Colors set built from a palette. colors() chooses dark or light
 * values from the window colour's lightness, and each drawing function takes that set with a
 * rectangle. Every function that changes pen, brush, opacity or hints saves and restores the
 * painter around those changes, so the caller's settings come back unchanged. The bezel and field
 * functions draw their fill and edge, restore, and only then call focusRing, so the ring is never
 * dimmed by a disabled control's opacity.
 */
#include "controlpainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <cmath>

namespace ControlPainter {

namespace {

QColor withAlpha(QColor color, qreal alpha)
{
    // The alpha replaces whatever alpha the colour had rather than scaling it; the colour is taken
    // by value, so the caller's stays as it was.
    color.setAlphaF(alpha);
    return color;
}

// A one-pixel line drawn on the pixel grid: half a pixel in from the edge.
QRectF hairlineBox(const QRectF &rect)
{
    // A one-pixel pen centred on a whole-pixel edge straddles two pixels and blurs; half a pixel
    // in, it fills exactly one row. A rect from 0,0 to 20,10 is stroked along 0.5,0.5 to 19.5,9.5.
    return rect.adjusted(0.5, 0.5, -0.5, -0.5);
}

} // namespace

Colors colors(const QPalette &palette)
{
    Colors c;
    // The choice rests on the window colour, not the button colour, so light buttons on a dark
    // window still take the dark branch.
    c.dark = palette.color(QPalette::Window).lightnessF() < 0.5;
    c.text = palette.color(QPalette::ButtonText);
    c.accent = palette.color(QPalette::Highlight);
    c.onAccent = palette.color(QPalette::HighlightedText);
    // Both appearances use the accent at three quarters opacity for focus.
    c.focus = withAlpha(c.accent, 0.75);
    if (c.dark) {
        // Fields are lit above the window and the cards on it: sunk below
        // them they read as holes.
        c.field = palette.color(QPalette::Window).lighter(135);
        c.face = palette.color(QPalette::Button);
        c.hover = c.face.lighter(115);
        c.pressed = c.face.lighter(135);
        // Dark edges and separators are translucent white, so they lighten whatever lies beneath
        // them rather than setting a fixed grey.
        c.edge = QColor(255, 255, 255, 0x24);
        // A step above the window, as a raised sheet of paper is lighter
        // in the dark; its outline is what keeps it off the window.
        c.popup = palette.color(QPalette::Window).lighter(128);
        c.popupEdge = QColor(255, 255, 255, 0x30);
        c.separator = QColor(255, 255, 255, 0x1c);
    } else {
        c.field = palette.color(QPalette::Base);
        c.face = palette.color(QPalette::Base);
        // Light hover and pressed fills are fixed greys, whatever the palette's Button colour is.
        c.hover = QColor(0xf4, 0xf4, 0xf3);
        c.pressed = QColor(0xe6, 0xe6, 0xe4);
        c.edge = QColor(0, 0, 0, 0x2a);
        c.popup = palette.color(QPalette::Base);
        c.popupEdge = QColor(0, 0, 0, 0x38);
        c.separator = QColor(0, 0, 0, 0x18);
    }
    return c;
}

void focusRing(QPainter *painter, const QRectF &rect, qreal radius, const Colors &colors)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(colors.focus, 1));
    // The outer ring is drawn in the focus colour; a second, fainter ring sits one pixel inside it
    // with its radius cut by one so the two curves stay parallel.
    painter->drawRoundedRect(hairlineBox(rect), radius, radius);
    painter->setPen(QPen(withAlpha(colors.accent, 0.3), 1));
    painter->drawRoundedRect(hairlineBox(rect).adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    painter->restore();
}

void focusHalo(QPainter *painter, const QRectF &rect, qreal radius, const Colors &colors)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    // Off the shape by a hair, so a chosen ring on the edge stays a line of
    // its own.
    const qreal middle = 1 + haloWidth / 2 - 0.5;
    // Strong enough to stand 3:1 against the window, a card or a picture
    // beside it, in either appearance.
    painter->setPen(QPen(withAlpha(colors.accent, 0.8), haloWidth - 1));
    painter->drawRoundedRect(
        rect.adjusted(-middle, -middle, middle, middle), radius + middle, radius + middle);
    painter->restore();
}

void bezel(QPainter *painter, const QRectF &rect, qreal radius, const Colors &colors, Touch touch,
    bool enabled, bool focused)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor fill = colors.face;
    // Hover and pressed fills apply only while enabled; a disabled bezel keeps the face colour and
    // is dimmed instead.
    if (enabled && touch == Touch::Hover)
        fill = colors.hover;
    else if (enabled && touch == Touch::Pressed)
        fill = colors.pressed;
    if (!enabled)
        painter->setOpacity(0.6);
    painter->setPen(QPen(colors.edge, 1));
    painter->setBrush(fill);
    painter->drawRoundedRect(hairlineBox(rect), radius, radius);
    painter->restore();
    // The ring is drawn after the restore, so the 0.6 opacity never reaches it, and a disabled
    // bezel gets none.
    if (focused && enabled)
        focusRing(painter, rect, radius, colors);
}

void accentBezel(QPainter *painter, const QRectF &rect, qreal radius, const Colors &colors, Touch touch,
    bool enabled, bool focused)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor fill = colors.accent;
    // A disabled prominent fill drops the accent for the text colour at 12%; touch is then
    // ignored.
    if (!enabled)
        fill = withAlpha(colors.text, 0.12);
    else if (touch == Touch::Hover)
        fill = colors.accent.lighter(110);
    else if (touch == Touch::Pressed)
        fill = colors.accent.darker(115);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    // No edge and no hairline inset: the fill covers the whole rect.
    painter->drawRoundedRect(rect, radius, radius);
    if (focused && enabled) {
        // A ring of the fill's own colour would vanish into it: the
        // words' colour inside the edge shows instead.
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(withAlpha(colors.onAccent, 0.85), 1.5));
        // The ring sits two pixels in (half a pixel plus 1.5) and its radius is cut by two to keep
        // the corners concentric.
        painter->drawRoundedRect(hairlineBox(rect).adjusted(1.5, 1.5, -1.5, -1.5), radius - 2, radius - 2);
    }
    painter->restore();
}

void onBezel(QPainter *painter, const QRectF &rect, qreal radius, const Colors &colors, Touch touch,
    bool enabled, bool focused)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!enabled)
        painter->setOpacity(0.6);
    // The wash steps from 0.14 at rest to 0.18 on hover and 0.24 pressed, chosen from touch alone,
    // whatever enabled is.
    const qreal wash = touch == Touch::Pressed ? 0.24 : touch == Touch::Hover ? 0.18 : 0.14;
    painter->setPen(QPen(colors.accent, 1));
    painter->setBrush(withAlpha(colors.accent, wash));
    painter->drawRoundedRect(hairlineBox(rect), radius, radius);
    painter->restore();
    if (focused && enabled)
        focusRing(painter, rect, radius, colors);
}

void field(QPainter *painter, const QRectF &rect, const Colors &colors, bool enabled, bool focused)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!enabled)
        painter->setOpacity(0.6);
    painter->setPen(QPen(colors.edge, 1));
    painter->setBrush(colors.field);
    // Fields always take fieldRadius; unlike the bezels, no radius is passed in.
    painter->drawRoundedRect(hairlineBox(rect), fieldRadius, fieldRadius);
    painter->restore();
    if (focused && enabled)
        focusRing(painter, rect, fieldRadius, colors);
}

void chevron(QPainter *painter, const QRectF &rect, int arrow, qreal size, const QColor &color)
{
    // Drawn as a wide, shallow V, the way symbol chevrons are, rather than
    // as a filled triangle.
    const qreal half = size / 2;
    // half is each arm's reach and depth a quarter of size: a size-8 down chevron runs from c.x -
    // 4, c.y - 2 through c.x, c.y + 2 to c.x + 4, c.y - 2, eight wide and four tall.
    const qreal depth = size / 4;
    const QPointF c = rect.center();
    QPolygonF v;
    switch (arrow) {
    case Qt::UpArrow:
        v << QPointF(c.x() - half, c.y() + depth) << QPointF(c.x(), c.y() - depth)
          << QPointF(c.x() + half, c.y() + depth);
        break;
    case Qt::LeftArrow:
        v << QPointF(c.x() + depth, c.y() - half) << QPointF(c.x() - depth, c.y())
          << QPointF(c.x() + depth, c.y() + half);
        break;
    case Qt::RightArrow:
        v << QPointF(c.x() - depth, c.y() - half) << QPointF(c.x() + depth, c.y())
          << QPointF(c.x() - depth, c.y() + half);
        break;
    // Any value other than up, left or right, Qt::DownArrow included, draws pointing down.
    default:
        v << QPointF(c.x() - half, c.y() - depth) << QPointF(c.x(), c.y() + depth)
          << QPointF(c.x() + half, c.y() - depth);
        break;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    // The stroke grows with size but never below 1.25: size 8 gives about 1.33, size 7 stays at
    // 1.25.
    painter->setPen(QPen(color, std::max(1.25, size / 6), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPolyline(v);
    painter->restore();
}

void tick(QPainter *painter, const QRectF &rect, const QColor &color, qreal width)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The three points are fractions of rect, so the tick scales with its box: a short stroke down
    // to 43%, 71%, then a long one up to 77%, 31%.
    const QPolygonF mark { QPointF(rect.left() + rect.width() * 0.24, rect.top() + rect.height() * 0.52),
        QPointF(rect.left() + rect.width() * 0.43, rect.top() + rect.height() * 0.71),
        QPointF(rect.left() + rect.width() * 0.77, rect.top() + rect.height() * 0.31) };
    painter->drawPolyline(mark);
    painter->restore();
}

void popupPanel(QPainter *painter, const QRectF &rect, const Colors &colors)
{
    // The panel is square-cornered: a plain fill and a hairline rectangle, no rounding.
    painter->fillRect(rect, colors.popup);
    outline(painter, rect, colors.popupEdge);
}

void outline(QPainter *painter, const QRectF &rect, const QColor &color)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(hairlineBox(rect));
    painter->restore();
}

void wash(QPainter *painter, const QRectF &rect, qreal radius, const QColor &color)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // No pen, so the fill covers exactly rect with no edge added.
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawRoundedRect(rect, radius, radius);
    painter->restore();
}

} // namespace ControlPainter
