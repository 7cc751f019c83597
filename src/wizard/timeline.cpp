/*
 * Shows the celebrations as a sideways-scrolling row of capsule chips, and clicking a chip opens a
 * popup card for that day. The order is not stored here: every read and write goes through the
 * Actions callbacks. refresh outlines each chip from the current order and passes that order to
 * any open card. Add-on marks are toggled by the static toggled, which uses pickAt to find a pick
 * by add-on, day and title with direction marks removed. m_chips and m_celebrations share their
 * indices, and both openCard and refresh rely on that.
 */
#include "timeline.h"

#include "insights/celebrations.h"
#include "model/day.h"
#include "ui/accessibility.h"
#include "ui/controlpainter.h"
#include "ui/focushalo.h"
#include "ui/sidescroll.h"
#include "ui/style.h"
#include "wizardlook.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

// One special day as a capsule: its emoji, title and date; outlined in the
// brand colour when something is marked for its day.
class Chip : public QAbstractButton
{
public:
    // The date text is worked out once here with chipDate and kept in m_date for painting.
    Chip(const Celebration &celebration, QWidget *parent)
        : QAbstractButton(parent)
        , m_emoji(celebration.emoji)
        , m_date(Timeline::chipDate(celebration))
    {
        // Picked reads as selected, as it is drawn.
        Accessibility::setKind(this, Accessibility::Kind::Shows);
        // Checkable so that isChecked can drive the brand outline in paintEvent.
        setCheckable(true);
        setText(celebration.title);
        setFont(WizardLook::withEmoji(Style::font(Style::Text::Callout)));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Picked is the chip's own ring; the keys' is a halo around it.
        FocusHalo::follow(this, sizeHint().height() / 2.0);
    }

    void setPicked(bool picked) { setChecked(picked); }

    // Adds 10 pixels of padding at each end, the emoji, a 5-pixel gap, the capped title, another
    // 5-pixel gap and the date. The height is one font line plus 10. An emoji of 16, a title of
    // 100 and a date of 60 give 10+16+5+100+5+60+10 = 206 pixels wide.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return { 10 + metrics.horizontalAdvance(m_emoji) + 5 + titleWidth() + 5
                + metrics.horizontalAdvance(m_date) + 10,
            metrics.height() + 10 };
    }

protected:
    // Picked follows the order, not a press: a press opens the day's card.
    void nextCheckState() override { }

    // Fills the capsule, outlines it (1.5-pixel brand colour when checked, 1-pixel card edge
    // otherwise) and lays a 6% primary wash over it while pressed. The text is then placed at the
    // same offsets that sizeHint adds up.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The one-pixel inset keeps the outline stroke inside the widget, where it would otherwise
        // be clipped.
        const QRectF capsule = QRectF(rect()).adjusted(1, 1, -1, -1);
        const qreal round = capsule.height() / 2;
        painter.setBrush(Style::cardFill());
        painter.setPen(isChecked() ? QPen(Style::brand(), 1.5) : QPen(Style::cardEdge(), 1));
        painter.drawRoundedRect(capsule, round, round);
        if (isDown()) {
            QColor pressed = Style::color(Style::Tone::Primary);
            pressed.setAlphaF(0.06);
            painter.setBrush(pressed);
            painter.setPen(Qt::NoPen);
            painter.drawRoundedRect(capsule, round, round);
        }

        const QFontMetrics metrics(font());
        painter.setFont(font());
        int x = 10;
        const QRect line(0, 0, width(), height());
        painter.setPen(Style::color(Style::Tone::Primary));
        painter.drawText(line.adjusted(x, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, m_emoji);
        x += metrics.horizontalAdvance(m_emoji) + 5;
        // The title is elided to titleWidth so that the date starts at the x that sizeHint
        // reserved for it.
        painter.drawText(line.adjusted(x, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
            metrics.elidedText(text(), Qt::ElideRight, titleWidth()));
        x += titleWidth() + 5;
        painter.setPen(Style::color(Style::Tone::Secondary));
        painter.drawText(line.adjusted(x, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, m_date);
    }

private:
    // Long titles are cut at 240 pixels; others keep their whole width.
    int titleWidth() const
    {
        // Keeps one pixel over the rounded-up advance, capped at 240: a 300-pixel title is cut to
        // 240.
        return std::min(int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 1, 240);
    }

    QString m_emoji;
    QString m_date;
};

} // namespace

// Holidays go through Celebrations::monthDay. Other days are parsed by Day::date, and if that
// parse fails the raw day string is shown as it is.
QString Timeline::chipDate(const Celebration &celebration)
{
    if (celebration.kind == Celebration::Kind::Holiday)
        return Celebrations::monthDay(celebration.day);
    const std::optional<QDateTime> date = Day::date(celebration.day);
    return date ? Day::format(*date, QStringLiteral("yMMMd")) : celebration.day;
}

Timeline::Timeline(
    QList<Celebration> celebrations, std::optional<Pricing> pricing, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_celebrations(std::move(celebrations))
    , m_pricing(std::move(pricing))
    , m_actions(std::move(actions))
    , m_scroll(new SideScroll)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    // The chips' row keeps room around them for a focused chip's halo,
    // which the strip would cut off at its edges: the heading stands the
    // usual 6 pixels above the chips themselves.
    const int halo = int(std::ceil(ControlPainter::haloWidth)) + 1;
    // The strip below adds halo-wide margins, so the spacing is reduced by the same amount. With a
    // 3-pixel halo, the spacing is 3 and the margin adds 3, which gives the 6 pixels.
    stack->setSpacing(6 - halo);
    auto *heading
        = Style::label(QStringLiteral("On your timeline"), Style::Text::Caption, Style::Tone::Secondary);
    heading->setFont(Style::font(Style::Text::Caption, Style::Weight::Semibold));
    stack->addWidget(heading);

    auto *strip = new QWidget;
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(halo, halo, halo, halo);
    row->setSpacing(6);
    for (const Celebration &celebration : m_celebrations) {
        auto *chip = new Chip(celebration, strip);
        // Each chip captures its own celebration by value. A click opens the card; nextCheckState
        // is empty, so the click never checks the chip.
        connect(chip, &QAbstractButton::clicked, this, [this, celebration] { openCard(celebration); });
        row->addWidget(chip);
        m_chips.append(chip);
    }
    row->addStretch(1);
    m_scroll->setWidget(strip);
    m_scroll->setWidgetResizable(true);
    strip->setAutoFillBackground(false);
    // Fixed to the strip's natural height, halo margins included, so the whole row of chips fits
    // vertically.
    m_scroll->setFixedHeight(strip->sizeHint().height());
    stack->addWidget(m_scroll);
    refresh();
}

Timeline::~Timeline()
{
    // m_card is a QPointer, so if the card is already gone this deletes null and does nothing.
    delete m_card;
}

// Matches on the day only, ignoring add-on and title, so any mark for that day outlines the chip.
bool Timeline::picked(const Order &order, const Celebration &celebration)
{
    for (const Order::MomentPick &pick : order.moments.value_or(QList<Order::MomentPick>())) {
        if (pick.day == celebration.day)
            return true;
    }
    return false;
}

qsizetype Timeline::pickAt(
    const QList<Order::MomentPick> &picks, const QString &addon, const Celebration &celebration)
{
    // Strips U+2066 to U+2069, the Unicode isolate marks. A title saved with isolates around a
    // name therefore equals the bare title.
    const auto unmarked = [](QString title) {
        for (char16_t mark = 0x2066; mark <= 0x2069; ++mark)
            title.remove(QChar(mark));
        return title;
    };
    const QString title = unmarked(celebration.title);
    for (qsizetype i = 0; i < picks.size(); ++i) {
        const Order::MomentPick &pick = picks[i];
        // The add-on, the day and the unmarked title must all match; the first match wins.
        if (pick.addon == addon && pick.day == celebration.day && unmarked(pick.title) == title)
            return i;
    }
    return -1;
}

Order Timeline::toggled(Order order, const QString &addon, const Celebration &celebration)
{
    QList<Order::MomentPick> moments = order.moments.value_or(QList<Order::MomentPick>());
    const Order::MomentPick pick { addon, celebration.day, celebration.title };
    // A pick that is already present is removed; otherwise one is appended carrying the
    // celebration's current title. Removing the last pick sets moments to nullopt, so an order
    // without marks never holds an empty list.
    if (const qsizetype at = pickAt(moments, addon, celebration); at >= 0) {
        moments.removeAt(at);
        order.moments = moments.isEmpty() ? std::nullopt : std::optional(moments);
    } else {
        moments.append(pick);
        order.moments = moments;
    }
    return order;
}

QList<Pricing::Addon> Timeline::madeAddons(const std::optional<Pricing> &pricing)
{
    QList<Pricing::Addon> made;
    if (!pricing)
        return made;
    for (const Pricing::Addon &addon : pricing->addons) {
        // Keeps only add-ons whose group is "made", in price-list order; without pricing the list
        // is empty.
        if (addon.group == QLatin1String("made"))
            made.append(addon);
    }
    return made;
}

std::optional<Celebration> Timeline::open() const
{
    // A card that has been closed but not yet deleted does not count as open.
    if (m_card && m_card->isVisible())
        return m_card->celebration();
    return std::nullopt;
}

void Timeline::openCard(const Celebration &celebration)
{
    // Only one card exists at a time: the previous card is deleted before the new one is built.
    delete m_card;
    TimelineCard::Actions actions;
    // The card is closed before the celebration is handed to onBook.
    actions.onBook = [this, celebration] {
        m_card->close();
        m_actions.onBook(celebration);
    };
    // The card shows a share button only when its own onShare is set, so this forwards one only
    // when the timeline has one.
    if (m_actions.onShare) {
        actions.onShare = [this, celebration] {
            m_card->close();
            m_actions.onShare(celebration);
        };
    }
    actions.toggle = [this, celebration](const QString &addon) { toggle(addon, celebration); };
    // The card is refreshed with the current order before it is shown, so its add buttons start
    // out correct.
    m_card = new TimelineCard(celebration, madeAddons(m_pricing), std::move(actions), this);
    m_card->refresh(m_actions.order());
    const qsizetype index = m_celebrations.indexOf(celebration);
    // A celebration that is not in the list gives index -1, and value then falls back to this
    // widget as the anchor.
    QWidget *chip = m_chips.value(index, this);
    m_card->adjustSize();
    // The card is a popup window, so it is placed in global coordinates 6 pixels below the chip's
    // bottom-left corner.
    m_card->move(chip->mapToGlobal(QPoint(0, chip->height() + 6)));
    m_card->show();
}

void Timeline::toggle(const QString &addon, const Celebration &celebration)
{
    // refresh runs right after the write, so the chips and the open card follow the order that was
    // just set.
    m_actions.setOrder(toggled(m_actions.order(), addon, celebration));
    refresh();
}

void Timeline::setPricing(const std::optional<Pricing> &pricing)
{
    // Only cards opened later see the new pricing; an open card keeps the add-ons it was built
    // with.
    m_pricing = pricing;
}

void Timeline::refresh()
{
    const Order order = m_actions.order();
    for (int i = 0; i < m_chips.size(); ++i)
        static_cast<Chip *>(m_chips[i])->setPicked(picked(order, m_celebrations[i]));
    if (m_card)
        m_card->refresh(order);
}
