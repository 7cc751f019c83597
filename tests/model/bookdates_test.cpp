#include "model/bookdates.h"
#include "model/json.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using TestSupport::ScopedLocale;

namespace {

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
        EXPECT_EQ(BookDates::ofLocale().day, "EEEE, d. MMMM");
        EXPECT_EQ(BookDates::ofLocale().date, "d. MMMM y");
        EXPECT_EQ(BookDates::ofLocale().time, "HH:mm");
    }
}

TEST(BookDates, MendChangesTheBookOnlyWhenTheLocaleWritesOtherwise)
{
    const ScopedLocale british(QLocale(QLocale::English, QLocale::UnitedKingdom));
    BookFile book = emptyBook();
    EXPECT_TRUE(BookDates::mend(book));
    ASSERT_TRUE(book.dates);
    EXPECT_EQ(book.dates->date, "d MMMM y");
    EXPECT_FALSE(BookDates::mend(book));

    const ScopedLocale american(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(BookDates::mend(book));
    EXPECT_EQ(book.dates->date, "MMMM d, y");
}

TEST(BookDates, CarryTheWordsDigitsAndYearsOfTheUsersLocale)
{
    struct Case
    {
        QLocale locale;
        const char *march; // in a date, wide
        const char *friday; // wide
        const char *afternoon;
        const char *seven;
        int yearOffset;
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
        EXPECT_EQ(words.months.value(0).value(2), QString::fromUtf8(c.march));
        EXPECT_EQ(words.weekdays.value(0).value(4), QString::fromUtf8(c.friday));
        EXPECT_EQ(words.periods.value(1), QString::fromUtf8(c.afternoon));
        EXPECT_EQ(words.digits.value(7), QString::fromUtf8(c.seven));
        EXPECT_EQ(words.yearOffset, c.yearOffset);
        EXPECT_EQ(words.firstWeekday, c.firstWeekday);
        // What the book document carries reads back whole.
        const QJsonObject stored = dates.toJson();
        EXPECT_TRUE(BookFile::Dates::fromJson(stored) == dates);
    }
    // A list of the wrong length is no set of names.
    const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    QJsonObject stored = BookDates::ofLocale().toJson();
    QJsonObject words = stored.value(QStringLiteral("words")).toObject();
    words.insert(QStringLiteral("periods"), QJsonArray { QStringLiteral("AM") });
    stored.insert(QStringLiteral("words"), words);
    EXPECT_THROW(BookFile::Dates::fromJson(stored), JsonError);
}
