#include "daterangefields.h"

#include "model/day.h"
#include "project/clock.h"
#include "project/project.h"
#include "ui/style.h"
#include "wizardmodel.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <functional>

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
//
// A date typed whole over the whole field (Ctrl+A, then "01/03/2025") is
// read whole when the user leaves the field or presses Return: a plain
// field takes it part by part as it comes and makes another date of it.
// One that doesn't read, or lies outside the range, is said and the field
// keeps the date it had.
class TypedDateEdit : public QDateEdit
{
public:
    using QDateEdit::QDateEdit;

    // Told the sentence for a date typed whole that the field didn't take;
    // an empty one once a typed date is taken.
    std::function<void(const QString &)> typed;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString text = lineEdit()->text();
        const QString typedText = event->text();
        const bool printable = typedText.size() == 1 && typedText.front().isPrint()
            && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        if (m_whole) {
            switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                takeWhole();
                QDateEdit::keyPressEvent(event);
                return;
            default:
                typeOnLine(event);
                return;
            }
        }
        if (printable && (text.isEmpty() || lineEdit()->selectedText() == text)) {
            m_whole = true;
            typeOnLine(event);
            return;
        }
        const bool digit = printable && typedText.front().isDigit();
        const int at = lineEdit()->cursorPosition();
        const int start = lineEdit()->selectionStart();
        const bool afterDigit = std::exchange(m_afterDigit, digit);
        if (digit && !lineEdit()->hasSelectedText() && at < text.size() && text.at(at).isDigit())
            setSelectedSection(currentSection());
        else if (typedText.size() == 1 && afterDigit && start > 0 && text.at(start - 1) == typedText.front()) {
            event->accept();
            return;
        }
        QDateEdit::keyPressEvent(event);
    }

    QValidator::State validate(QString &input, int &pos) const override
    {
        return m_whole ? QValidator::Intermediate : QDateEdit::validate(input, pos);
    }

    void fixup(QString &input) const override
    {
        if (!m_whole)
            QDateEdit::fixup(input);
    }

    bool focusNextPrevChild(bool next) override
    {
        if (!m_whole)
            return QDateEdit::focusNextPrevChild(next);
        // A date typed whole has no part to move on to: Tab leaves the field.
        takeWhole();
        return QAbstractSpinBox::focusNextPrevChild(next);
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        takeWhole();
        QDateEdit::focusOutEvent(event);
    }

private:
    // Straight to the line, past the parts a plain field edits: unheard, as
    // the field reads its line back into a date whenever the cursor moves.
    void typeOnLine(QKeyEvent *event)
    {
        const QSignalBlocker unheard(lineEdit());
        QAbstractSpinBox::keyPressEvent(event);
    }

    void takeWhole()
    {
        if (!std::exchange(m_whole, false))
            return;
        const QString text = lineEdit()->text().trimmed();
        const std::optional<QDate> date = DateRangeFields::read(text, locale());
        QString problem;
        if (!date)
            problem = QStringLiteral("\u201C%1\u201D isn't a date. Type one like %2.")
                          .arg(text, locale().toString(this->date(), displayFormat()));
        else if (*date < minimumDate() || *date > maximumDate())
            problem = QStringLiteral("%1 is outside the conversation, which runs from %2 to %3.")
                          .arg(locale().toString(*date, displayFormat()),
                              locale().toString(minimumDate(), displayFormat()),
                              locale().toString(maximumDate(), displayFormat()));
        // A date the field doesn't take leaves the last good one, shown again.
        setDate(problem.isEmpty() ? *date : this->date());
        if (typed)
            typed(problem);
    }

    bool m_afterDigit = false;
    bool m_whole = false;
};

TypedDateEdit *dateField(QWidget *parent)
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
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    column->addLayout(row);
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
    m_problem = Style::label(QString(), Style::Text::Caption, Style::Tone::Secondary);
    m_problem->setWordWrap(true);
    m_problem->hide();
    column->addWidget(m_problem);
    for (QDateEdit *field : { m_from, m_to })
        static_cast<TypedDateEdit *>(field)->typed = [this](const QString &problem) {
            m_problem->setText(problem);
            m_problem->setVisible(!problem.isEmpty());
        };

    refresh();
    connect(m_from, &QDateEdit::dateChanged, this,
        [this](const QDate &date) { m_model->setFrom(Day::iso(date.startOfDay())); });
    connect(m_to, &QDateEdit::dateChanged, this,
        [this](const QDate &date) { m_model->setTo(Day::iso(date.startOfDay())); });
    connect(model, &WizardModel::fromChanged, this, &DateRangeFields::refresh);
    connect(model, &WizardModel::toChanged, this, &DateRangeFields::refresh);
}

std::optional<QDate> DateRangeFields::read(const QString &text, const QLocale &locale)
{
    // The locale's order with its separators; a day or a month of one digit
    // reads as well as of two.
    static const QRegularExpression twice(QStringLiteral("(d|M)\\1"));
    QString format = fieldFormat(locale);
    format.replace(twice, QStringLiteral("\\1"));
    const QDate date = locale.toDate(text, format);
    if (!date.isValid())
        return std::nullopt;
    return date;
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

QString DateRangeFields::problem() const
{
    return m_problem->text();
}
