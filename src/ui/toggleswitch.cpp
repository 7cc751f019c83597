/*
 * A checkable button drawn as a rounded track with a white knob. When checked, the track takes the
 * brand colour and the knob rests at the right end; unchecked, the track is a faint primary tone
 * and the knob rests at the left.
 */
#include "toggleswitch.h"

#include "focushalo.h"
#include "style.h"

#include <QPainter>

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // A ring inside the track would vanish into it when on: the keys'
    // focus is a halo around it.
    FocusHalo::follow(this, sizeHint().height() / 2.0);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor off = Style::color(Style::Tone::Primary);
    off.setAlphaF(0.16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? Style::brand() : off);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The knob is the track's height less 4, inset 2 from its end. A dark copy half a pixel lower,
    // drawn first, is its shadow.
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(QRectF(x, track.top() + 2.5, knob, knob));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}
