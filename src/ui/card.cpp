/*
 * A rounded button whose own QVBoxLayout holds its content and decides its size. The size hints
 * and height-for-width all defer to that layout. Selection and availability are flags the card
 * paints and announces to accessibility as state changes. A press counts only inside the rounded
 * shape.
 */
#include "card.h"

#include "accessibility.h"
#include "focushalo.h"
#include "style.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The same radius shapes the fill, the edge, the selection ring, the hit area and the focus halo.
constexpr qreal radius = 12;

} // namespace

Card::Card(QWidget *parent)
    : QAbstractButton(parent)
    , m_content(new QVBoxLayout(this))
{
    m_content->setContentsMargins(14, 14, 14, 14);
    m_content->setSpacing(3);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    FocusHalo::follow(this, radius);
    // One of a set, which one chosen: a choice to the keys and to a listener.
    Accessibility::setKind(this, Accessibility::Kind::Choice);
}

void Card::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
    // A screen reader hears the card as a radio item: being chosen is its
    // checked state.
    QAccessible::State state;
    // A state-change event names which state changed, not its new value, so "true" here announces
    // both selecting and clearing.
    state.checked = true;
    QAccessibleStateChangeEvent event(this, state);
    QAccessible::updateAccessibility(&event);
}

void Card::setAvailable(bool available)
{
    if (m_available == available)
        return;
    m_available = available;
    // Being unavailable does not disable the button: it still takes clicks, and only the cursor
    // and what a listener hears change.
    setCursor(available ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAccessible::State state;
    state.disabled = true;
    QAccessibleStateChangeEvent event(this, state);
    QAccessible::updateAccessibility(&event);
}

QSize Card::sizeHint() const
{
    return m_content->sizeHint();
}

QSize Card::minimumSizeHint() const
{
    return m_content->minimumSize();
}

bool Card::hasHeightForWidth() const
{
    return m_content->hasHeightForWidth();
}

int Card::heightForWidth(int width) const
{
    // A layout without height-for-width keeps the hint's height at any width.
    return m_content->hasHeightForWidth() ? m_content->totalHeightForWidth(width) : sizeHint().height();
}

void Card::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel edge on pixel centres, so it draws sharp and inside
    // the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, Style::cardFill());
    if (isDown() && isEnabled()) {
        QColor pressed = Style::color(Style::Tone::Primary);
        pressed.setAlphaF(0.05);
        painter.fillPath(shape, pressed);
    }
    if (m_selected) {
        // Inside the edge, 2 pixels wide.
        const QRectF ring = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(Style::brand(), 2));
        painter.drawRoundedRect(ring, radius - 1, radius - 1);
    } else {
        painter.setPen(QPen(Style::cardEdge(), 1));
        painter.drawPath(shape);
    }
}

bool Card::hitButton(const QPoint &position) const
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    // A press in a corner outside the rounded shape does not count as a press.
    return shape.contains(position);
}
