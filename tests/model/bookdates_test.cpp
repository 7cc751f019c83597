/*
 * Checks that BookDates turns the current locale into a book's date patterns and localized words,
 * that mend writes them into a BookFile only when they differ, and that the stored form reads back
 * equal. Each test sets the locale with ScopedLocale before calling BookDates::ofLocale, so every
 * expectation is tied to that locale. The last test gathers every distinct dates object across all
 * locales, writes them to a temporary JSON file and has typst run the templates' date functions
 * over them. It then checks that each printed string holds the expected figures and names.
 */
#include "model/bookdates.h"
#include "model/helpers.h"
#include "model/json.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using TestSupport::ScopedLocale;

namespace {

// A book with only the required keys and no "dates" object, so the first mend has something to
// add.
BookFile emptyBook()
{
    return BookFile::fromJson(QJsonDocument::fromJson(R"({"format": 1, "style": "novel",
        "front": {"title": "T", "colophon": "", "dedication": []}, "people": [], "messages": [],
        "edits": {}})")
                                  .object());
}

} // namespace

TEST(BookDates, FollowTheOrderAndClockOfTheUsersLocale)
{
    {
        const ScopedLocale british(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // ofLocale reads the locale ScopedLocale just set, so these are the United Kingdom's
        // patterns.
        const BookFile::Dates dates = BookDates::ofLocale();
        // As British books print it: "Tuesday 14 June".
        EXPECT_EQ(dates.day, "EEEE d MMMM");
        EXPECT_EQ(dates.date, "d MMMM y");
        EXPECT_EQ(dates.month, "MMMM y");
        EXPECT_EQ(dates.time, "HH:mm");
    }
    {
        // What the book printed before it followed the locale.
        const ScopedLocale american(QLocale(QLocale::English, QLocale::UnitedStates));
        const BookFile::Dates dates = BookDates::ofLocale();
        EXPECT_EQ(dates.day, "EEEE, MMMM d");
        EXPECT_EQ(dates.date, "MMMM d, y");
        EXPECT_EQ(dates.month, "MMMM y");
        // Newer locale data puts a narrow no-break space before the "a".
        EXPECT_TRUE(dates.time == "h:mm a" || dates.time == QStringLiteral("h:mm\u202Fa"))
            << dates.time.toStdString();
    }
    {
        const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        // Each call reads the same German locale, so the three fields come from equal results.
        EXPECT_EQ(BookDates::ofLocale().day, "EEEE, d. MMMM");
        EXPECT_EQ(BookDates::ofLocale().date, "d. MMMM y");
        EXPECT_EQ(BookDates::ofLocale().time, "HH:mm");
    }
}

TEST(BookDates, MendChangesTheBookOnlyWhenTheLocaleWritesOtherwise)
{
    const ScopedLocale british(QLocale(QLocale::English, QLocale::UnitedKingdom));
    BookFile book = emptyBook();
    // The book starts without dates, so the first mend fills them and reports a change.
    EXPECT_TRUE(BookDates::mend(book));
    ASSERT_TRUE(book.dates);
    EXPECT_EQ(book.dates->date, "d MMMM y");
    // The locale is unchanged, so mend computes equal dates and reports no change.
    EXPECT_FALSE(BookDates::mend(book));

    // The American locale is set while the British one is still in scope, so mend now sees
    // different patterns, reports a change and rewrites the date.
    const ScopedLocale american(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(BookDates::mend(book));
    EXPECT_EQ(book.dates->date, "MMMM d, y");
}

TEST(BookDates, CarryTheWordsDigitsAndYearsOfTheUsersLocale)
{
    // Expected values for one locale, compared against the words ofLocale builds.
    struct Case
    {
        QLocale locale;
        const char *march; // in a date, wide
        const char *friday; // wide
        const char *afternoon;
        const char *seven;
        // Added to the Gregorian year: with 543 for Thailand, 2024 prints as 2567.
        int yearOffset;
        // A Qt::DayOfWeek number (Monday is 1, Sunday 7), so 7 means Sunday, 1 Monday and 6
        // Saturday.
        int firstWeekday;
    };
    const QList<Case> cases {
        // English day halves in the book's own case, as it has always printed them.
        { QLocale(QLocale::English, QLocale::UnitedStates), "March", "Friday", "pm", "7", 0, 7 },
        { QLocale(QLocale::German, QLocale::Germany), "März", "Freitag", "PM", "7", 0, 1 },
        // Russian names a month in a date in the genitive.
        { QLocale(QLocale::Russian, QLocale::Russia), "марта", "пятница", "PM", "7", 0, 1 },
        { QLocale(QLocale::Korean, QLocale::SouthKorea), "3월", "금요일", "오후", "7", 0, 7 },
        // Thailand counts the Buddhist era's years.
        { QLocale(QLocale::Thai, QLocale::Thailand), "มีนาคม", "วันศุกร์", "หลังเที่ยง", "7", 543, 7 },
        // Iran's calendar has months of its own: the book keeps Gregorian
        // days in Persian words.
        { QLocale(QLocale::Persian, QLocale::Iran), "مارس", "جمعه", "بعدازظهر", "۷", 0, 6 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale.bcp47Name().toStdString());
        const ScopedLocale reader(c.locale);
        const BookFile::Dates dates = BookDates::ofLocale();
        ASSERT_TRUE(dates.words);
        const BookFile::Dates::Words &words = *dates.words;
        // value() returns an empty string when an index is out of range, so a short list fails the
        // comparison instead of crashing. Index 0 is the first width list, index 2 within it is
        // March, and weekday index 4 is Friday.
        EXPECT_EQ(words.months.value(0).value(2), QString::fromUtf8(c.march));
        EXPECT_EQ(words.weekdays.value(0).value(4), QString::fromUtf8(c.friday));
        EXPECT_EQ(words.periods.value(1), QString::fromUtf8(c.afternoon));
        EXPECT_EQ(words.digits.value(7), QString::fromUtf8(c.seven));
        EXPECT_EQ(words.yearOffset, c.yearOffset);
        EXPECT_EQ(words.firstWeekday, c.firstWeekday);
        // What the book document carries reads back whole.
        const QJsonObject stored = dates.toJson();
        // toJson followed by fromJson must give an object equal to the original, words included.
        EXPECT_TRUE(BookFile::Dates::fromJson(stored) == dates);
    }
    // A list of the wrong length is no set of names.
    const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    QJsonObject stored = BookDates::ofLocale().toJson();
    QJsonObject words = stored.value(QStringLiteral("words")).toObject();
    // The periods list needs both halves of the day; a one-element list must be rejected.
    words.insert(QStringLiteral("periods"), QJsonArray { QStringLiteral("AM") });
    stored.insert(QStringLiteral("words"), words);
    // fromJson checks the list lengths and throws JsonError rather than accepting a partial set.
    EXPECT_THROW(BookFile::Dates::fromJson(stored), JsonError);
}

// Every locale's dates, as the app writes them into a book, are written
// whole by the templates, in the locale's figures: the day headings, dates,
// chapter titles and times of a few days and times of day, for each
// distinct set the locales give, in one typst run.
TEST(BookDates, EveryLocalesDatesAreWrittenWholeByTheTemplates)
{
    QJsonArray distinct;
    QSet<QByteArray> seen;
    const QList<QLocale> locales
        = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    for (const QLocale &locale : locales) {
        const ScopedLocale reader(locale);
        const QJsonObject dates = BookDates::ofLocale().toJson();
        // The compact JSON is the key for removing duplicates, so locales that give identical
        // dates share a single entry in the typst run.
        const QByteArray key = QJsonDocument(dates).toJson(QJsonDocument::Compact);
        if (!seen.contains(key)) {
            seen.insert(key);
            distinct.append(dates);
        }
    }
    // Fewer than 100 distinct sets would mean ofLocale had collapsed most locales into the same
    // patterns.
    ASSERT_GT(distinct.size(), 100) << locales.size() << " locales";

    QTemporaryDir dir;
    TestSupport::writeFile(dir.filePath(QStringLiteral("dates.json")), QJsonDocument(distinct).toJson());
    // The folder of the novel template, where the script below imports dates.typ from.
    const QString templates = QFileInfo(Helpers::templateFile(QStringLiteral("novel"))).absolutePath();
    // For each stored set the script pushes seven strings in a fixed order: a long day with and
    // without the weekday for each of two days (four strings), one month title, then clock times
    // at 00:05 and 23:59.
    TestSupport::writeFile(dir.filePath(QStringLiteral("written.typ")),
        QStringLiteral(R"(
#import "%1/dates.typ": read-dates, long-day, month-title, clock-time
#let written = ()
#for stored in json("%2") {
  let dates = read-dates((dates: stored))
  for day in ("2024-02-29", "2023-12-31") {
    written.push(long-day(day, dates, weekday: true))
    written.push(long-day(day, dates))
  }
  written.push(month-title("2024-03", dates, true))
  for at in ("2024-03-09T00:05:00", "2024-03-09T23:59:00") {
    written.push(clock-time(at, dates.time, dates.words))
  }
}
#metadata(written) <written>
)")
            .arg(templates, dir.filePath(QStringLiteral("dates.json")))
            .toUtf8());
    QProcess typst;
    // The root "/" lets typst read the absolute temporary paths. The query prints the metadata
    // value as JSON on standard output.
    typst.start(Helpers::typst(),
        { QStringLiteral("eval"), QStringLiteral("--root"), QStringLiteral("/"),
            QStringLiteral("query(<written>).first().value"), QStringLiteral("--in"),
            dir.filePath(QStringLiteral("written.typ")) });
    // The timeout is 120 seconds, since one run evaluates every distinct set.
    ASSERT_TRUE(typst.waitForFinished(120000));
    ASSERT_EQ(typst.exitCode(), 0) << typst.readAllStandardError().toStdString();
    const QJsonArray written = QJsonDocument::fromJson(typst.readAllStandardOutput()).array();
    // This must match the number of strings the script pushes per set, because results are indexed
    // as set * each + i.
    constexpr int each = 7;
    ASSERT_EQ(written.size(), distinct.size() * each);

    // What each should hold, in the locale's figures: the day, the year
    // as its calendar counts it, the minutes.
    const QList<QList<int>> numbers { { 29 }, { 29, 2024 }, { 31 }, { 31, 2023 }, { 2024 }, { 5 }, { 59 } };
    for (qsizetype set = 0; set < distinct.size(); ++set) {
        const QJsonObject words = distinct.at(set).toObject().value(QStringLiteral("words")).toObject();
        QStringList digits;
        for (const QJsonValue digit : words.value(QStringLiteral("digits")).toArray())
            digits.append(digit.toString());
        const int offset = words.value(QStringLiteral("yearOffset")).toInt();
        const auto figures = [&](int n, bool year) {
            // Years (n > 1000) get the calendar offset and every value is padded to two digits, so
            // 5 becomes "05" as in 00:05. Each ASCII digit is then swapped for the locale's digit,
            // and an empty digit list keeps ASCII. For example, Thai 2024 becomes "2567".
            const QString plain = QString::number(year ? n + offset : n).rightJustified(2, QLatin1Char('0'));
            QString out;
            for (const QChar digit : plain)
                out += digits.isEmpty() ? QString(digit) : digits.value(digit.digitValue());
            return out;
        };
        // The heading of the 29th of February names its weekday and month.
        const auto named = [&](const char *list, const char *alone, int index) {
            QStringList names;
            for (const char *key : { list, alone }) {
                const QJsonArray widths = words.value(QLatin1String(key)).toArray();
                for (const QJsonValue width : widths)
                    names.append(width.toArray().at(index).toString());
            }
            return names;
        };
        const QString heading = written.at(set * each).toString();
        // Sets without words have no names to look for, so only the figures are checked.
        if (!words.isEmpty()) {
            // Index 3 is Thursday (the weekday of 2024-02-29 in a Monday-first list) and month
            // index 1 is February.
            for (const QStringList &names :
                { named("weekdays", "weekdaysAlone", 3), named("months", "monthsAlone", 1) }) {
                EXPECT_TRUE(std::any_of(
                    names.begin(), names.end(), [&](const QString &name) { return heading.contains(name); }))
                    << heading.toStdString() << " names none of "
                    << names.join(QStringLiteral(", ")).toStdString();
            }
        }
        // A twelve-hour clock says which half of the day it is.
        QString unquoted = distinct.at(set).toObject().value(QStringLiteral("time")).toString();
        // Text inside single quotes is a literal, so it is removed before looking for pattern
        // letters.
        unquoted.remove(QRegularExpression(QStringLiteral("'[^']*'")));
        // a, b and B are the day-period letters, so only a twelve-hour pattern must show the
        // period words.
        if (!words.isEmpty() && unquoted.contains(QRegularExpression(QStringLiteral("[abB]")))) {
            const QJsonArray periods = words.value(QStringLiteral("periods")).toArray();
            for (const int half : { 0, 1 }) {
                // Output 5 is 00:05, which must hold periods[0]; output 6 is 23:59, which must
                // hold periods[1].
                const QString time = written.at(set * each + 5 + half).toString();
                EXPECT_TRUE(time.contains(periods.at(half).toString())) << time.toStdString();
            }
        }
        for (int i = 0; i < each; ++i) {
            const QString text = written.at(set * each + i).toString();
            for (const int n : numbers.at(i)) {
                // Numbers above 1000 are treated as years, so only they get the year offset.
                EXPECT_TRUE(text.contains(figures(n, n > 1000)))
                    << text.toStdString() << " lacks " << n << " in "
                    << QJsonDocument(distinct.at(set).toObject())
                           .toJson(QJsonDocument::Compact)
                           .toStdString();
            }
        }
    }
}
