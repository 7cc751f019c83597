/*
 * Turns the service's answers to discount and gift codes into the lines shown under the code
 * fields, and builds CodeRow, the field, button and line that ask for a code. Both line functions
 * give nothing before an answer, a failure line for an answer that isn't usable, and a success
 * line otherwise. A CodeRow emits codeEdited as the user types and checkRequested on Apply or
 * Return. The caller checks the code and shows the result with setLine, and it can fill the field
 * with setCode.
 */
#include "ordercodes.h"

#include "ui/keyboardfocus.h"
#include "ui/style.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace OrderCodes {

std::optional<Line> discountLine(const std::optional<Rewards::Discount> &discount)
{
    if (!discount)
        return std::nullopt;
    // An invalid answer, or one without a percent, gets the failure line.
    if (!discount->valid || !discount->percent)
        return Line::failure(QStringLiteral("That code doesn't work, or it's been used."));
    const QString percent = QString::number(*discount->percent);
    // Only the kind "referral" gets the referral wording. Any other kind reads as the discount
    // from sharing.
    if (discount->kind == QLatin1String("referral"))
        return Line::success(QStringLiteral("tag.fill"),
            QStringLiteral("Friends of Friends: ") + percent + QStringLiteral("% off the book."));
    return Line::success(
        QStringLiteral("tag.fill"), percent + QStringLiteral("% off the book, from sharing your Wrapped."));
}

std::optional<Line> giftLine(
    const std::optional<Ordering::Gift> &gift, const std::optional<OrderTotal::Price> &price, int percent)
{
    if (!gift)
        return std::nullopt;
    // An invalid card, or one without a balance, gets the failure line.
    if (!gift->valid || !gift->balanceCents)
        return Line::failure(
            QStringLiteral("That code doesn't work. Check it against the card, dashes and all."));
    const QString giver = gift->from ? QStringLiteral(" from ") + *gift->from : QString();
    const qint64 balance = *gift->balanceCents;
    // Without a price, the amount due counts as 0, so any balance covers it all. For example, 4500
    // cents due and a balance of 5000 leaves -500, which is all covered; a balance of 2000 leaves
    // 2500.
    const qint64 remaining = (price ? price->dueCents(percent) : 0) - balance;
    if (remaining < 1)
        return Line::success(QStringLiteral("gift.fill"),
            QStringLiteral("The gift card") + giver + QStringLiteral(" covers all of it."));
    // What a percentage leaves is said to the cent, as the order button and
    // the payment page say it.
    const QString left = percent != 0 ? Pricing::cents(int(remaining))
                                      : QStringLiteral("$") + QString::number(remaining / 100);
    return Line::success(QStringLiteral("gift.fill"),
        QStringLiteral("The gift card") + giver + QStringLiteral(" takes off $")
            + QString::number(balance / 100) + QStringLiteral(". ") + left + QStringLiteral(" left to pay."));
}

} // namespace OrderCodes

CodeRow::CodeRow(const QString &placeholder, QWidget *parent)
    : QWidget(parent)
    , m_field(new QLineEdit(this))
    , m_apply(new QPushButton(QStringLiteral("Apply"), this))
    , m_line(new StatusLine(Style::Text::Callout, this))
{
    // The fixed-pitch face gets the body text's pixel size, so it matches the size of the face the
    // placeholder uses.
    m_fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_fixed.setPixelSize(Style::font(Style::Text::Body).pixelSize());
    m_field->setPlaceholderText(placeholder);
    // A placeholder goes once the field is typed in; the name stays.
    m_field->setAccessibleName(placeholder);
    // This runs once for the empty field and then on every text change, setCode's included.
    fitFont();
    connect(m_field, &QLineEdit::textChanged, this, &CodeRow::fitFont);
    m_field->setClearButtonEnabled(false);
    m_apply->setAutoDefault(false);
    // Apply starts disabled and is enabled only while the field has text.
    m_apply->setEnabled(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(m_field, 1);
    row->addWidget(m_apply);
    column->addLayout(row);
    column->addWidget(m_line);

    // textEdited fires only on the user's edits, so setCode emits no codeEdited and sets Apply's
    // state itself.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &code) {
        m_apply->setEnabled(!code.isEmpty());
        emit codeEdited(code);
    });
    // Return here is the code's, all of it: let through, it would go on to
    // the sheet's default button and place the order. An empty field checks
    // too: the answer is none and the old line goes.
    KeyboardFocus::onReturn(m_field, [this] {
        emit checkRequested();
        return true;
    });
    // Apply and Return send the same signal, so the caller handles both in one place.
    connect(m_apply, &QPushButton::clicked, this, &CodeRow::checkRequested);
}

void CodeRow::setCode(const QString &code)
{
    // Setting identical text is skipped, so the cursor isn't moved while the user's own text is
    // echoed back.
    if (m_field->text() != code)
        m_field->setText(code);
    m_apply->setEnabled(!code.isEmpty());
}

void CodeRow::setLine(const std::optional<OrderCodes::Line> &line)
{
    m_line->setStatus(line);
}

void CodeRow::fitFont()
{
    // An empty field shows the placeholder in the body face. Any text switches the field to the
    // fixed-pitch face.
    m_field->setFont(m_field->text().isEmpty() ? Style::font(Style::Text::Body) : m_fixed);
}
