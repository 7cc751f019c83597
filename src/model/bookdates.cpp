#include "bookdates.h"

#include "day.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <cstring>
#include <memory>
#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace BookDates {

namespace {

using Words = BookFile::Dates::Words;

QString qt(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::Locale locale(const QString &name)
{
    return icu::Locale::createFromName(name.toUtf8().constData());
}

// A day's heading with its weekday. English that writes the day before the
// month sets no comma after the weekday ("Tuesday 14 June"), as British
// books and papers print it; the locale data's pattern carries the comma
// of its full date ("Tuesday, 14 June 2022"). American English keeps
// "Tuesday, June 14", and other languages keep their own.
QString dayPattern(const QString &name)
{
    QString day = Day::pattern(QStringLiteral("EEEEMMMMd"), name);
    if (std::strcmp(locale(name).getLanguage(), "en") == 0) {
        static const QRegularExpression commaBeforeDayNumber(QStringLiteral("^EEEE, (?=d)"));
        day.replace(commaBeforeDayNumber, QStringLiteral("EEEE "));
    }
    return day;
}

// The year a calendar counts less the Gregorian year, when its months and
// days and era are the Gregorian ones over the years books cover (the
// Gregorian calendar, Thailand's Buddhist one); none for a calendar of
// other months (Persian, Islamic, Hebrew) or of changing eras (Japanese).
std::optional<int> yearOffset(const icu::Calendar &calendar)
{
    std::unique_ptr<icu::Calendar> probe(calendar.clone());
    probe->setTimeZone(*icu::TimeZone::getGMT());
    std::optional<int> offset;
    int era = 0;
    for (const QDate date :
        { QDate(1900, 3, 1), QDate(2000, 2, 29), QDate(2024, 12, 31), QDate(2100, 1, 1) }) {
        UErrorCode status = U_ZERO_ERROR;
        probe->setTime(UDate(QDateTime(date, QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch()), status);
        const int year = probe->get(UCAL_YEAR, status);
        const int month = probe->get(UCAL_MONTH, status) + 1;
        const int day = probe->get(UCAL_DATE, status);
        const int thisEra = probe->get(UCAL_ERA, status);
        if (U_FAILURE(status) || month != date.month() || day != date.day())
            return std::nullopt;
        if (offset && (*offset != year - date.year() || thisEra != era))
            return std::nullopt;
        offset = year - date.year();
        era = thisEra;
    }
    return offset;
}

// Wide, abbreviated and narrow names from ICU's lists; weekdays come from
// ICU Sunday first at index 1, and go into the book Monday first.
template<typename List> QList<QStringList> widths(List &&list, bool weekdays)
{
    QList<QStringList> out;
    for (const auto width : { icu::DateFormatSymbols::WIDE, icu::DateFormatSymbols::ABBREVIATED,
             icu::DateFormatSymbols::NARROW }) {
        int32_t count = 0;
        const icu::UnicodeString *names = list(count, width);
        QStringList taken;
        if (weekdays) {
            for (int i = 2; i <= 8 && count == 8; ++i)
                taken << qt(names[i % 8 == 0 ? 1 : i]);
        } else {
            for (int i = 0; i < count && i < 12; ++i)
                taken << qt(names[i]);
        }
        out << taken;
    }
    return out;
}

// ICU's words for dates in a locale whose calendar counts Gregorian days;
// none when ICU has no data for it.
std::optional<Words> wordsOf(const icu::Locale &where, int offset)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::SimpleDateFormat formatter(icu::UnicodeString(u"y"), where, status);
    const icu::DateFormatSymbols *symbols = formatter.getDateFormatSymbols();
    const icu::NumberFormat *numbers = formatter.getNumberFormat();
    if (U_FAILURE(status) || !symbols || !numbers)
        return std::nullopt;
    Words words;
    words.yearOffset = offset;
    using S = icu::DateFormatSymbols;
    const auto months = [&](S::DtContextType context) {
        return widths(
            [&](int32_t &count, S::DtWidthType width) { return symbols->getMonths(count, context, width); },
            false);
    };
    const auto weekdays = [&](S::DtContextType context) {
        return widths(
            [&](int32_t &count, S::DtWidthType width) { return symbols->getWeekdays(count, context, width); },
            true);
    };
    words.months = months(S::FORMAT);
    words.monthsAlone = months(S::STANDALONE);
    words.weekdays = weekdays(S::FORMAT);
    words.weekdaysAlone = weekdays(S::STANDALONE);

    int32_t count = 0;
    const icu::UnicodeString *periods = symbols->getAmPmStrings(count);
    for (int i = 0; i < count && i < 2; ++i)
        words.periods << qt(periods[i]);
    // English books have always printed "9:14 pm".
    if (std::strcmp(where.getLanguage(), "en") == 0)
        words.periods = { words.periods.value(0).toLower(), words.periods.value(1).toLower() };

    for (int digit = 0; digit <= 9; ++digit) {
        icu::UnicodeString text;
        numbers->format(int32_t(digit), text);
        words.digits << qt(text);
    }

    std::unique_ptr<icu::Calendar> calendar(formatter.getCalendar()->clone());
    calendar->setTime(
        UDate(QDateTime(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch()), status);
    const int era = calendar->get(UCAL_ERA, status);
    for (const icu::UnicodeString *(S::*list)(int32_t &) const :
        { &S::getEras, &S::getEraNames, &S::getNarrowEras }) {
        const icu::UnicodeString *eras = (symbols->*list)(count);
        words.eras << (era >= 0 && era < count ? qt(eras[era]) : QString());
    }
    // ICU counts Sunday as 1; the book counts from Monday.
    words.firstWeekday = (int(calendar->getFirstDayOfWeek(status)) + 5) % 7 + 1;

    const bool whole = words.months.size() == 3 && words.months.first().size() == 12
        && words.periods.size() == 2 && words.weekdays.first().size() == 7
        && words.monthsAlone.first().size() == 12 && words.weekdaysAlone.first().size() == 7
        && words.digits.size() == 10;
    if (U_FAILURE(status) || !whole)
        return std::nullopt;
    return words;
}

} // namespace

BookFile::Dates ofLocale()
{
    // A calendar of other months than the Gregorian ones the templates
    // count in prints its dates in the Gregorian calendar of the locale's
    // language instead.
    QString name = Day::icuLocale();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale where = locale(name);
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(where, status));
    std::optional<int> offset = U_SUCCESS(status) ? yearOffset(*calendar) : std::nullopt;
    if (!offset) {
        status = U_ZERO_ERROR;
        where.setKeywordValue("calendar", "gregorian", status);
        name = QString::fromLatin1(where.getName());
        offset = 0;
    }
    // "j" is the hour of the locale's own clock, twelve or twenty-four.
    return { dayPattern(name), Day::pattern(QStringLiteral("yMMMMd"), name),
        Day::pattern(QStringLiteral("yMMMM"), name), Day::pattern(QStringLiteral("jmm"), name),
        wordsOf(where, *offset) };
}

QString year(int gregorian)
{
    const std::optional<Words> words = ofLocale().words;
    const QString figures = QString::number(gregorian + (words ? words->yearOffset : 0));
    if (!words)
        return figures;
    QString out;
    for (const QChar digit : figures)
        out += digit.isDigit() ? words->digits.value(digit.digitValue()) : QString(digit);
    return out;
}

bool mend(BookFile &book)
{
    BookFile::Dates dates = ofLocale();
    // ICU without its data gives no patterns: the book then keeps what it
    // has, rather than dates made of nothing.
    if (dates.day.isEmpty() || dates.date.isEmpty() || dates.month.isEmpty() || dates.time.isEmpty())
        return false;
    if (book.dates == dates)
        return false;
    book.dates = std::move(dates);
    return true;
}

} // namespace BookDates
