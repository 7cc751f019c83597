/*
 * Builds the popup card for one celebration: a header, a book button, an optional share link, and
 * a list of the "made" add-ons with an add button for each available one. The buttons only call
 * the Actions callbacks and change no order themselves. refresh takes the order from outside and
 * sets each add button's text and checked state from it. Each add button carries its add-on id as
 * a property, which links it back to m_made and to Timeline::pickAt.
 */
#include "timelinecard.h"

#include "timeline.h"
#include "ui/clampedlabel.h"
#include "ui/hairline.h"
#include "ui/icons.h"
#include "ui/style.h"
#include "wizardlook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

// Qt::Popup makes the frame a top-level popup window that closes when the user clicks outside it.
TimelineCard::TimelineCard(
    const Celebration &celebration, const QList<Pricing::Addon> &made, Actions actions, QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_celebration(celebration)
    , m_made(made)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("timelineCard"));
    setWindowTitle(celebration.title);
    // With the width fixed, the caller's adjustSize can only settle the height.
    setFixedWidth(340);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *emoji = new QLabel(celebration.emoji);
    emoji->setFont(WizardLook::withEmoji(Style::font(Style::Text::Title)));
    emoji->setAlignment(Qt::AlignTop);
    header->addWidget(emoji, 0, Qt::AlignTop);
    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    auto *title = Style::label(celebration.title, Style::Text::Headline);
    title->setFont(WizardLook::withEmoji(title->font()));
    words->addWidget(title);
    words->addWidget(Style::label(celebration.detail, Style::Text::Callout, Style::Tone::Secondary));
    header->addLayout(words, 1);
    stack->addLayout(header);

    // The icon is drawn near-black in the dark appearance and white otherwise.
    auto *book = new QPushButton(
        Icons::icon(QStringLiteral("book.closed"),
            Style::appearance() == Color::Appearance::Dark ? QColor(0x1d, 0x1d, 0x1f) : QColor(Qt::white)),
        bookLabel(celebration));
    book->setAutoDefault(false);
    Style::setProminent(book);
    book->setMinimumHeight(28);
    // The card passes no celebration; the callback that Timeline supplies already holds one.
    connect(book, &QPushButton::clicked, this, [this] { m_actions.onBook(); });
    stack->addWidget(book, 0, Qt::AlignLeft);

    if (m_actions.onShare) {
        auto *share = new QPushButton(Icons::icon(QStringLiteral("square.and.arrow.up"), Style::brand()),
            QStringLiteral("Share It as a Story Card"));
        Style::setLink(share);
        connect(share, &QPushButton::clicked, this, [this] { m_actions.onShare(); });
        stack->addWidget(share, 0, Qt::AlignLeft);
    }

    // The separator and heading appear only when there is at least one made add-on.
    if (!m_made.isEmpty()) {
        stack->addWidget(new Hairline(Qt::Horizontal));
        auto *heading = Style::label(
            QStringLiteral("Made from this day"), Style::Text::Caption, Style::Tone::Secondary);
        heading->setFont(Style::font(Style::Text::Caption, Style::Weight::Semibold));
        stack->addWidget(heading);
        for (const Pricing::Addon &addon : m_made) {
            // Only the status "available" gets an add button. Any other status shows "Soon" and
            // stays out of m_addButtons, so refresh never touches that row.
            const bool available = addon.status == QLatin1String("available");
            auto *row = new QHBoxLayout;
            row->setSpacing(10);
            auto *text = new QVBoxLayout;
            text->setSpacing(1);
            text->addWidget(Style::label(
                addon.name, Style::Text::Body, available ? Style::Tone::Primary : Style::Tone::Secondary));
            // The detail is clamped to two lines.
            auto *detail = new ClampedLabel(addon.detail, 2);
            Style::setStyle(detail, Style::Text::Caption, Style::Tone::Secondary);
            text->addWidget(detail);
            row->addLayout(text, 1);
            if (available) {
                auto *add = new QPushButton;
                add->setAutoDefault(false);
                // On once added, washed in the brand colour.
                add->setCheckable(true);
                // The id is stored on the button so that refresh can find the add-on's price and
                // pick.
                add->setProperty("addon", addon.id);
                add->setMinimumHeight(24);
                // A click flips the checked state by itself, but the toggle leads to refresh,
                // which sets the state again from the order.
                connect(add, &QPushButton::clicked, this, [this, id = addon.id] { m_actions.toggle(id); });
                m_addButtons.append(add);
                row->addWidget(add, 0, Qt::AlignVCenter);
            } else {
                row->addWidget(
                    Style::label(QStringLiteral("Soon"), Style::Text::Callout, Style::Tone::Tertiary), 0,
                    Qt::AlignVCenter);
            }
            stack->addLayout(row);
        }
    }
}

QString TimelineCard::bookLabel(const Celebration &celebration)
{
    // from equal to to means the celebration covers one day, which gives the singular label.
    return celebration.from == celebration.to ? QStringLiteral("Make a Book of This Day")
                                              : QStringLiteral("Make a Book of These Days");
}

void TimelineCard::refresh(const Order &order)
{
    const QList<Order::MomentPick> moments = order.moments.value_or(QList<Order::MomentPick>());
    for (QPushButton *button : m_addButtons) {
        const QString id = button->property("addon").toString();
        // A button counts as added when the order holds a pick for this add-on, day and unmarked
        // title.
        const bool added = Timeline::pickAt(moments, id, m_celebration) >= 0;
        int price = 0;
        // Looks up the price by id, with the last match winning. An id with no match keeps 0 and
        // reads "Add · " followed by dollars(0).
        for (const Pricing::Addon &addon : m_made) {
            if (addon.id == id)
                price = addon.price;
        }
        button->setText(
            added ? QStringLiteral("Added") : QStringLiteral("Add \u00B7 ") + WizardLook::dollars(price));
        // The checked state follows the order and overrides whatever the click left.
        button->setChecked(added);
    }
}

void TimelineCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Style::cardFill());
    painter.setPen(QPen(Style::cardEdge().darker(150), 1));
    // The half-pixel inset places the 1-pixel edge exactly on the outermost pixel row and column.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
