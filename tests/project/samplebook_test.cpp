// The shipped sample book, which `make run` opens: written as the message
// tool writes the book of a one-to-one conversation, so that the wizard's
// figures and the Wrapped's, both counted by who wrote each message, tell
// the same story of it.
//
// Fault mended: the sample named Maya by a phone number where the tool
// writes "them", so the wizard counted none of her messages ("You start
// the day 100% of the time", "9 you, 0 Maya" sorrys) while the Wrapped
// had her start 53% of the days.
#include "insights/insights.h"
#include "model/backups.h"
#include "model/chatfiles.h"
#include "model/library.h"
#include "model/scopeddefaults.h"
#include "model/wrapped.h"
#include "model/ziparchive.h"
#include "projecttest.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimeZone>
#include <unicode/smpdtfmt.h>

namespace {

QByteArray sampleBytes()
{
    return TestSupport::readFile(TestSupport::sourceDir() + QStringLiteral("/samples/sample-book.json"));
}

// The keys of every object in a JSON array, all of them together.
QSet<QString> keysOf(const QJsonArray &objects)
{
    QSet<QString> keys;
    for (const QJsonValue &object : objects) {
        const QStringList own = object.toObject().keys();
        keys.unite(QSet<QString>(own.begin(), own.end()));
    }
    return keys;
}

// The book the message tool exports from a short two-person chat file.
QJsonObject toolsBook()
{
    QTemporaryDir files;
    const QString chat = files.filePath(QStringLiteral("WhatsApp Chat with Maya.txt"));
    TestSupport::writeFile(chat,
        "3/5/24, 9:14 PM - Maya: sorry, running late\n"
        "3/5/24, 9:20 PM - Sam: no rush\n"
        "3/6/24, 8:02 AM - Maya: <Media omitted>\n");
    const Source source = TestSupport::await(ChatFiles::add(chat));
    Backups::save({ source });
    Library library { Library::Environment {} };
    TestSupport::await(library.load());
    const QList<Conversation> listed = library.lists().value(source.id);
    EXPECT_EQ(listed.size(), 1);
    const std::unique_ptr<Project> project
        = TestSupport::await(Project::open(listed.value(0), QStringLiteral("Maya")));
    return QJsonDocument::fromJson(project->book().toJsonBytes()).object();
}

QString receiptLine(const Insights &insights, const QString &label)
{
    for (const QStringList &line : insights.receiptLines) {
        if (line.value(0) == label)
            return line.value(1);
    }
    return {};
}

const Insights::Moment *moment(const Insights &insights, const QString &id)
{
    for (const Insights::Moment &moment : insights.moments) {
        if (moment.id == id)
            return &moment;
    }
    return nullptr;
}

// The letters of a text in their order, without blanks of any width and
// without the marks that only steer direction or hold letters together:
// text extraction puts blanks between runs of different faces, and keeps
// or drops the marks as it goes.
QString letters(QString text)
{
    static const QRegularExpression unread(
        QStringLiteral("[\\s\\x{00A0}\\x{2009}\\x{202F}\\x{200E}\\x{200F}\\x{2060}\\x{061C}\\x{202A}-\\x{"
                       "202E}\\x{2066}-\\x{2069}]"));
    return text.remove(unread);
}

// Whether a text holds what ICU wrote. pdftotext gives right-to-left
// runs in the order they stand on the page, so what holds right-to-left
// letters is looked for by its letters, in any order, within one line.
bool holds(const QString &text, const QString &written)
{
    static const QRegularExpression rightToLeft(QStringLiteral("[\\x{0590}-\\x{08FF}]"));
    const QString wanted = letters(written);
    if (!wanted.contains(rightToLeft))
        return letters(text).contains(wanted);
    const auto sorted = [](const QString &line) {
        QList<char32_t> all;
        for (const char32_t c : line.toUcs4())
            all.append(c);
        std::sort(all.begin(), all.end());
        return all;
    };
    const QList<char32_t> want = sorted(wanted);
    for (const QString &line : text.split(u'\n')) {
        const QList<char32_t> have = sorted(letters(line));
        if (std::includes(have.begin(), have.end(), want.begin(), want.end()))
            return true;
    }
    return false;
}

// ICU's own writing of a wall-clock time with a pattern, in an ICU locale.
QString icuWritten(const char *locale, const QString &pattern, const QString &at)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(
        icu::UnicodeString(reinterpret_cast<const UChar *>(pattern.utf16()), int32_t(pattern.size())),
        icu::Locale(locale), status);
    format.setTimeZone(*icu::TimeZone::getGMT());
    const QDateTime wallClock
        = QDateTime::fromString(at.size() == 10 ? at + QStringLiteral("T12:00:00") : at, Qt::ISODate);
    icu::UnicodeString text;
    format.format(
        UDate(QDateTime(wallClock.date(), wallClock.time(), QTimeZone::utc()).toMSecsSinceEpoch()), text);
    EXPECT_TRUE(U_SUCCESS(status)) << locale;
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

QString pdfText(const QString &pdf)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
    pdftotext.waitForFinished(60000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The words of an EPUB's pages, without their markup.
QString ebookText(const QString &epub)
{
    QTemporaryDir unpacked;
    ZipArchive::extract(epub, unpacked.path());
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString all;
    QDirIterator pages(
        unpacked.path(), { QStringLiteral("*.xhtml") }, QDir::Files, QDirIterator::Subdirectories);
    while (pages.hasNext()) {
        QString page = QString::fromUtf8(TestSupport::readFile(pages.next()));
        page.replace(tag, QStringLiteral(" "));
        page.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"));
        page.replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        all += page + u'\n';
    }
    return all;
}

class SampleBook : public ::testing::Test
{
protected:
    BooksFolder books;
    ScopedDefaults defaults;
};

} // namespace

TEST_F(SampleBook, IsWrittenAsTheMessageToolWritesABook)
{
    const QJsonObject sample = QJsonDocument::fromJson(sampleBytes()).object();
    const QJsonObject tool = toolsBook();
    ASSERT_FALSE(tool.isEmpty());

    const auto ids = [](const QJsonObject &book) {
        QStringList made;
        for (const QJsonValue &person : book.value(QStringLiteral("people")).toArray())
            made << person.toObject().value(QStringLiteral("id")).toString();
        return made;
    };
    EXPECT_EQ(ids(sample).join(u' ').toStdString(), ids(tool).join(u' ').toStdString());
    const QJsonArray messages = sample.value(QStringLiteral("messages")).toArray();
    // Nothing the tool never writes, and every message names its writer twice.
    EXPECT_TRUE(keysOf(tool.value(QStringLiteral("messages")).toArray()).contains(keysOf(messages)))
        << QStringList(keysOf(messages).values()).join(u' ').toStdString();
    const QStringList written = ids(sample);
    const QSet<QString> people(written.begin(), written.end());
    for (const QJsonValue &value : messages) {
        const QJsonObject message = value.toObject();
        ASSERT_TRUE(people.contains(message.value(QStringLiteral("from")).toString()))
            << message.value(QStringLiteral("id")).toString().toStdString();
        ASSERT_EQ(message.value(QStringLiteral("who")).toString().toStdString(),
            message.value(QStringLiteral("from")).toString().toStdString());
    }
    // The stats name days, as the tool's do.
    const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    for (const QJsonObject &book : { sample, tool }) {
        const QJsonObject stats = book.value(QStringLiteral("stats")).toObject();
        EXPECT_TRUE(day.match(stats.value(QStringLiteral("first")).toString()).hasMatch());
        EXPECT_TRUE(day.match(stats.value(QStringLiteral("last")).toString()).hasMatch());
    }
    EXPECT_EQ(sample.value(QStringLiteral("stats")).toObject().value(QStringLiteral("messages")).toInt(),
        messages.size());
}

TEST_F(SampleBook, ItsWizardAndItsWrappedTellTheSameStory)
{
    const BookFile book = BookFile::fromJson(sampleBytes());
    const Insights insights = Insights::read(book);
    ASSERT_EQ(insights.them, QStringLiteral("Maya"));
    EXPECT_EQ(insights.mine + insights.theirs, insights.total);
    EXPECT_GT(insights.theirs, insights.total / 3);

    const Wrapped wrapped = TestSupport::await(Wrapped::make(book));
    // Who starts the day: the same person, the same share of the days.
    const Wrapped::Card *starter = wrapped.card(QStringLiteral("starter"));
    const Insights::Moment *starts = moment(insights, QStringLiteral("starter"));
    ASSERT_TRUE(starter && starts);
    ASSERT_FALSE(starter->rows.isEmpty());
    const QString first = starter->rows.first().who;
    ASSERT_TRUE(wrapped.person(first));
    const QString starterName = first == QLatin1String("me")
        ? QStringLiteral("You start the day")
        : wrapped.person(first)->name + QStringLiteral(" starts the day");
    EXPECT_EQ(starts->title.toStdString(), starterName.toStdString());
    EXPECT_EQ(starts->detail.toStdString(),
        (QStringLiteral("First message of the day ") + starter->detail).toStdString());

    // Who writes how much: the Wrapped's people and the wizard's sides.
    for (const Wrapped::Person &person : wrapped.people)
        EXPECT_EQ(person.messages, person.id == QLatin1String("me") ? insights.mine : insights.theirs)
            << person.name.toStdString();

    // Both say sorry, and every sorry of the book is one of theirs.
    const QRegularExpression sorrys(QStringLiteral("^(\\d+) you, (\\d+) Maya$"));
    const QRegularExpressionMatch counted = sorrys.match(receiptLine(insights, QStringLiteral("Sorrys")));
    ASSERT_TRUE(counted.hasMatch()) << receiptLine(insights, QStringLiteral("Sorrys")).toStdString();
    EXPECT_GT(counted.captured(1).toInt(), 0);
    EXPECT_GT(counted.captured(2).toInt(), 0);
    int said = 0;
    for (const BookFile::Message &message : book.messages)
        said += message.text.value_or(QString()).contains(QLatin1String("sorry"), Qt::CaseInsensitive);
    EXPECT_EQ(counted.captured(1).toInt() + counted.captured(2).toInt(), said);
}

// Fault mended: the book filled the locale's patterns with typst's English
// names: "Wednesday, 1. October" for a German reader, "21 בJanuary" for a
// Hebrew one, "pm 12:10" for a Korean one, 2024 for a Thai one whose
// calendar counts 2567.
TEST_F(SampleBook, PrintsEveryDateAndTimeAsTheReadersLocaleWritesThem)
{
    // Two months' chapters over a leap day; mornings, and an afternoon after
    // an hour's silence, which prints its time again.
    const QString from = QStringLiteral("2024-02-27");
    const QString to = QStringLiteral("2024-03-03");
    for (const char *locale :
        { "de_DE", "fr_FR", "ru_RU", "he_IL", "ar_EG", "ko_KR", "ja_JP", "th_TH", "en_GB", "en_US" }) {
        SCOPED_TRACE(locale);
        const TestSupport::ScopedLocale reader { QLocale(QString::fromLatin1(locale)) };
        BookFile sample = BookFile::fromJson(sampleBytes());
        sample.edits.range = Edits::DayRange { from, to };
        sample.design = Design {};
        sample.design->cover.style = QStringLiteral("paper");
        sample.design->receiptLines = Project::receiptLines(sample, from, to);
        const std::unique_ptr<Project> project = openExisting(sample, QString::fromLatin1(locale));
        ASSERT_TRUE(waitFor([&] { return !project->pdf().isEmpty() && !project->isTypesetting(); }));
        ASSERT_FALSE(project->error()) << project->error()->toStdString();
        ASSERT_TRUE(project->book().dates);
        const BookFile::Dates dates = *project->book().dates;
        const QString pages = pdfText(project->pdf());
        const QString ebook = ebookText(TestSupport::await(project->makeEbook()));

        // Every day's heading, the first time of each day and the afternoon's.
        QString lastDay;
        QStringList times;
        for (const BookFile::Message &message : sample.messages) {
            if (message.day() < from || message.day() > to)
                continue;
            if (message.day() != lastDay || message.at == QLatin1String("2024-02-29T12:07:00")) {
                // The book writes day halves in its own case, as English
                // books print "9:14 pm".
                times << icuWritten(locale, dates.time, message.at).toLower();
                const QString heading = icuWritten(locale, dates.day, message.day());
                EXPECT_TRUE(holds(pages, heading)) << heading.toStdString() << "\n" << pages.toStdString();
                EXPECT_TRUE(holds(ebook, heading)) << heading.toStdString() << "\n" << ebook.toStdString();
            }
            lastDay = message.day();
        }
        for (const QString &time : times) {
            EXPECT_TRUE(holds(pages.toLower(), time)) << time.toStdString() << "\n" << pages.toStdString();
            EXPECT_TRUE(holds(ebook.toLower(), time)) << time.toStdString() << "\n" << ebook.toStdString();
        }
        // The chapters, named by their months standing alone, and the
        // stretch the book covers on its receipt.
        for (const QString &month : { from, to }) {
            const QString chapter = icuWritten(locale, QStringLiteral("LLLL"), month);
            EXPECT_TRUE(holds(pages, chapter)) << chapter.toStdString();
            EXPECT_TRUE(holds(ebook, chapter)) << chapter.toStdString();
        }
        const QString stretch = icuWritten(locale, dates.date, QStringLiteral("2024-02-28"))
            + QStringLiteral(" – ") + icuWritten(locale, dates.date, to);
        EXPECT_TRUE(holds(pages, stretch)) << stretch.toStdString() << "\n" << pages.toStdString();
    }
}
