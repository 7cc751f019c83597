/*
 * Builds the shipping step: a two-way recipient choice, one clickable card for each shipping
 * option in the model's pricing, and a note about which address checkout will ask for. Each choice
 * copies the model's order, changes one field and writes the whole order back through setOrder.
 * The model's changed signal then runs refresh, which sets the segment, the card selection and the
 * note from that order. The cards are rebuilt only when the pricing differs from the pricing they
 * were built for, so changing the recipient or the shipping keeps the same card widgets.
 */
#include "shippingstep.h"

#include "model/day.h"
#include "model/text.h"
#include "project/clock.h"
#include "ui/card.h"
#include "ui/segmentedcontrol.h"
#include "ui/style.h"
#include "wizardlook.h"
#include "wizardmodel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ShippingStep::ShippingStep(WizardModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_recipient(new SegmentedControl)
    , m_cards(new QVBoxLayout)
    , m_note(Style::label(QString(), Style::Text::Callout, Style::Tone::Secondary))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // 300 wide, and wider when a long name needs it.
    m_recipient->setWidths(SegmentedControl::Widths::Fitted);
    m_recipient->setMinimumWidth(300);
    m_recipient->setAccessibleName(QStringLiteral("Recipient"));
    column->addWidget(m_recipient, 0, Qt::AlignLeft);
    m_cards->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_cards);
    column->addWidget(m_note);

    // Index 0 means "me" and any other index means "someone". Writing the whole order back
    // triggers changed, and refresh then redraws from it.
    connect(m_recipient, &SegmentedControl::activated, this, [this](int index) {
        Order order = m_model->order();
        order.recipient = index == 0 ? QStringLiteral("me") : QStringLiteral("someone");
        m_model->setOrder(order);
    });
    connect(model, &WizardModel::changed, this, &ShippingStep::refresh);
    // Runs once here so the controls show the model's state before any change is signalled.
    refresh();
}

// Gives an empty string unless days holds exactly two offsets. For days {3, 5}, the result is the
// date now plus 3 days and the date now plus 5 days, each formatted with "MMMd" and joined by an
// en dash.
QString ShippingStep::arrival(const QList<int> &days)
{
    if (days.size() != 2)
        return {};
    const QDateTime now = Clock::current().now();
    const QDateTime start = now.addDays(days[0]);
    const QDateTime end = now.addDays(days[1]);
    // If either date is invalid, the result is an empty string rather than half a range.
    if (!start.isValid() || !end.isValid())
        return {};
    return Day::format(start, QStringLiteral("MMMd")) + QStringLiteral(" \u2013 ")
        + Day::format(end, QStringLiteral("MMMd"));
}

QString ShippingStep::them() const
{
    // Falls back to "Them" when the model has no insights; otherwise the name is passed through
    // Text::isolated.
    return m_model->insights() ? Text::isolated(m_model->insights()->them) : QStringLiteral("Them");
}

void ShippingStep::rebuild()
{
    // Deleting the old box also deletes the cards inside it as its children, so the rows that
    // point at those cards are cleared straight after.
    delete m_cardsBox;
    m_rows.clear();
    m_built = true;
    // Remembers which pricing the cards were built for, so refresh can skip the rebuild while it
    // stays equal.
    m_builtFor = m_model->pricing();
    m_cardsBox = new QWidget;
    auto *column = new QVBoxLayout(m_cardsBox);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_cards->addWidget(m_cardsBox);
    // Without pricing, the empty box is hidden and m_rows stays empty, so refresh has no card to
    // select.
    m_cardsBox->setVisible(m_builtFor.has_value());
    if (!m_builtFor)
        return;
    for (const Pricing::Shipping &option : m_builtFor->shipping) {
        auto *card = new Card;
        auto *row = new QHBoxLayout;
        auto *words = new QVBoxLayout;
        words->setSpacing(3);
        words->addWidget(Style::label(option.name, Style::Text::Headline));
        words->addWidget(Style::label(
            QStringLiteral("Arrives ") + arrival(option.days), Style::Text::Callout, Style::Tone::Secondary));
        row->addLayout(words, 1);
        auto *price = Style::label(WizardLook::shippingPrice(option.price), Style::Text::Title3);
        price->setFont(Style::font(Style::Text::Title3, Style::Weight::Semibold));
        price->setWordWrap(false);
        row->addWidget(price, 0, Qt::AlignVCenter);
        card->content()->addLayout(row);
        // The option's id is captured by value, so each card keeps setting its own option after
        // the loop has moved on.
        connect(card, &Card::clicked, this, [this, id = option.id] {
            Order order = m_model->order();
            order.shipping = id;
            m_model->setOrder(order);
        });
        column->addWidget(card);
        m_rows.append({ option.id, card });
    }
}

void ShippingStep::refresh()
{
    // The rebuild runs first so that the selection loop below walks the current cards.
    if (!m_built || m_builtFor != m_model->pricing())
        rebuild();
    const Order &order = m_model->order();
    m_recipient->setLabels({ QStringLiteral("To me"), QStringLiteral("Straight to ") + them() });
    // A recipient that is neither "me" nor "someone", including an empty one, selects no segment
    // (-1).
    m_recipient->setCurrentIndex(order.recipient == QLatin1String("me") ? 0
            : order.recipient == QLatin1String("someone")               ? 1
                                                                        : -1);
    for (const Row &row : m_rows)
        row.card->setSelected(order.shipping == row.id);
    // Only "someone" gets the note that names the other person; any other value gets the "your
    // address" note.
    m_note->setText(order.recipient == QLatin1String("someone")
            ? QStringLiteral("We'll ask for ") + them()
                + QStringLiteral("'s address at checkout. The packing slip carries no prices.")
            : QStringLiteral("We'll ask for your address at checkout."));
}
