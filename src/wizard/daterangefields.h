#pragma once

#include <QDate>
#include <QLocale>
#include <QPointer>
#include <QWidget>
#include <optional>

class QDateEdit;
class QLabel;
class WizardModel;

// "From" and "To" as two date fields over the model's range. Both allow
// the book's first to last day. A field writes the model only when the
// user picks or types a day: what the field shows for a day outside the
// range, or for one that doesn't read, never goes back by itself. A date
// typed whole that doesn't read, or lies outside the range, is said below
// the fields, and the field keeps its last good date.
class DateRangeFields : public QWidget
{
    Q_OBJECT

public:
    explicit DateRangeFields(WizardModel *model, QWidget *parent = nullptr);

    QDateEdit *fromField() const { return m_from; }
    QDateEdit *toField() const { return m_to; }
    // The allowed days: the book's first message's day to its last day,
    // today where a day doesn't read; never an upper bound below the lower.
    QDate lowest() const;
    QDate highest() const;

    void refresh();
    // The sentence shown for the last date typed whole that wasn't taken;
    // empty when there is none.
    QString problem() const;

    // A date typed whole in the locale's short order with the year in four
    // digits, a day or month of one digit or two ("1/3/2025" or
    // "01/03/2025" for a British user, "15.09.2025" for a German one).
    static std::optional<QDate> read(const QString &text, const QLocale &locale);

private:
    QPointer<WizardModel> m_model;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QLabel *m_problem;
};
