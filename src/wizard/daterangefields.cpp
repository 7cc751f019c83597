#include "daterangefields.h"

#include "model/day.h"
#include "project/clock.h"
#include "project/project.h"
#include "wizardmodel.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace {

QDate dayOrToday(const QString &day)
{
    if (const std::optional<QDateTime> date = Day::date(day))
        return date->date();
    return Clock::current().now().date();
}

// The locale's own short date with the year written out: "dd/MM/yyyy" for
// a British user, "M/d/yyyy" for an American one, "dd.MM.yyyy" for a
// German one. Each field is typed in digits, in the order the user writes
// dates; a year of two digits would leave its century to a guess.
QString fieldFormat(const QLocale &locale)
{
    static const QRegularExpression year(QStringLiteral("y+"));
    QString format = locale.dateFormat(QLocale::ShortFormat);
    format.replace(year, QStringLiteral("yyyy"));
    return format;
}

// A date field typed into as a date is written, left to right with its
// separators, from where a click left the cursor. A digit typed in front
// of a part's digits (its day, month or year) replaces that part, as it
// does when Tab selects it: a plain field puts it in front, "314/05/2024",
// refuses that and keeps the day it showed. And a separator typed after a
// part that filled up, once the field has moved on to the next part by
// itself, is the one the field already passed: a plain field moves on
// again, skipping the month and dropping a day past the range's end
// typed on the way ("31" of "31/08" while it still shows December).
class TypedDateEdit : public QDateEdit
{
public:
    using QDateEdit::QDateEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString text = lineEdit()->text();
        const QString typed = event->text();
        const bool digit = typed.size() == 1 && typed.front().isDigit();
        const int at = lineEdit()->cursorPosition();
        const int start = lineEdit()->selectionStart();
        const bool afterDigit = std::exchange(m_afterDigit, digit);
        if (digit && !lineEdit()->hasSelectedText() && at < text.size() && text.at(at).isDigit())
            setSelectedSection(currentSection());
        else if (typed.size() == 1 && afterDigit && start > 0 && text.at(start - 1) == typed.front()) {
            event->accept();
            return;
        }
        QDateEdit::keyPressEvent(event);
    }

private:
    bool m_afterDigit = false;
};

QDateEdit *dateField(QWidget *parent)
{
    auto *field = new TypedDateEdit(parent);
    field->setCalendarPopup(true);
    // Only a finished day counts: typing "1" on the way to "12" must not
    // write a day the user never chose.
    field->setKeyboardTracking(false);
    field->setDisplayFormat(fieldFormat(field->locale()));
    field->setMinimumWidth(132);
    return field;
}

} // namespace

DateRangeFields::DateRangeFields(WizardModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_from(dateField(this))
    , m_to(dateField(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Each word tied to its field, so that a screen reader names the field.
    auto *fromLabel = new QLabel(QStringLiteral("From"));
    fromLabel->setBuddy(m_from);
    row->addWidget(fromLabel);
    row->addWidget(m_from);
    row->addSpacing(10);
    auto *toLabel = new QLabel(QStringLiteral("To"));
    toLabel->setBuddy(m_to);
    row->addWidget(toLabel);
    row->addWidget(m_to);
    row->addStretch(1);

    refresh();
    connect(m_from, &QDateEdit::dateChanged, this,
        [this](const QDate &date) { m_model->setFrom(Day::iso(date.startOfDay())); });
    connect(m_to, &QDateEdit::dateChanged, this,
        [this](const QDate &date) { m_model->setTo(Day::iso(date.startOfDay())); });
    connect(model, &WizardModel::fromChanged, this, &DateRangeFields::refresh);
    connect(model, &WizardModel::toChanged, this, &DateRangeFields::refresh);
}

QDate DateRangeFields::lowest() const
{
    const QList<BookFile::Message> &messages = m_model->project()->book().messages;
    const QDate low = dayOrToday(messages.isEmpty() ? QString() : messages.first().at.left(10));
    // With only the first day unreadable, today may lie past the last day:
    // the range then shrinks to the last day.
    return std::min(low, highest());
}

QDate DateRangeFields::highest() const
{
    return dayOrToday(m_model->project()->lastDay());
}

void DateRangeFields::refresh()
{
    // Showing the model's days is not choosing them: nothing of this goes
    // back, even where a field clamps a day into its range.
    for (auto [field, day] : { std::pair { m_from, m_model->from() }, std::pair { m_to, m_model->to() } }) {
        if (field->hasFocus())
            continue;
        const QSignalBlocker quiet(field);
        field->setDateRange(lowest(), highest());
        field->setDate(dayOrToday(day));
    }
}
