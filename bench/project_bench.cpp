// The open book's typesetting on a generated 20,000-message book: a cold
// run (compile and layout side by side) against one bare typst compile of
// the same document, a cache hit, and ten quick edits; and what the page
// design costs, on that book and on a book of the size people print most.
#include "generatedbook.h"
#include "model/helpers.h"
#include "project/clock.h"
#include "project/project.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <qcorotask.h>

namespace {

constexpr int messageCount = 20000;
// The book's compile against the plain reference: what the page design
// costs, its second round of layout (for the running heads, the shares of
// a page's spare space and the pins) and its rules. The design may cost
// as much again as setting the text, and no more.
constexpr double designAim = 2.0;
// The same on the shipped sample told over six years, some 450 pages: the
// templates that first shared a page's spare space at every change of
// speaker took 3.89 x; the aim is a third less.
constexpr double sixYearsAim = 3.89 * 2 / 3;

// The system clock, timing each alarm's call: a cache hit publishes inside it.
class TimingClock : public Clock
{
public:
    QDateTime now() const override { return Clock::system().now(); }
    std::unique_ptr<Alarm> after(std::chrono::milliseconds delay, std::function<void()> fire) override
    {
        return Clock::system().after(delay, [this, fire = std::move(fire)] {
            fired.start();
            fire();
            lastCallMs = fired.nsecsElapsed() / 1e6;
        });
    }

    QElapsedTimer fired;
    double lastCallMs = 0;
};

BookFile generatedBook()
{
    return Bench::generatedBook(messageCount);
}

// The shipped sample's year of messages told again in each of six years,
// 2019 to 2024; the 29th of February only in the leap years.
BookFile sampleOverSixYears()
{
    QFile file(QStringLiteral(QUORVEL_SOURCE_DIR "/samples/sample-book.json"));
    BookFile book = BookFile::fromJson(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    const QList<BookFile::Message> year = book.messages;
    book.messages.clear();
    for (int y = 2019; y <= 2024; ++y) {
        for (BookFile::Message message : year) {
            message.at = QString::number(y) + message.at.mid(4);
            if (message.at.startsWith(QStringLiteral("%1-02-29").arg(y)) && !QDate::isLeapYear(y))
                continue;
            message.id += QStringLiteral("-%1").arg(y);
            book.messages.append(message);
        }
    }
    if (!book.messages.isEmpty())
        book.stats = BookFile::Stats { int(book.messages.size()), book.messages.first().at.left(10),
            book.messages.last().at.left(10) };
    return book;
}

void waitUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QCoro::Task<void> bareCompile(QString book, QString pdf)
{
    co_await Helpers::typeset(book, QStringLiteral("novel"), pdf);
}

double timeBareCompile(const QString &book, const QString &pdf)
{
    QElapsedTimer clock;
    clock.start();
    QCoro::waitFor(bareCompile(book, pdf));
    return clock.nsecsElapsed() / 1e6;
}

// The same book through the plain reference template kept beside the
// benches: the same text, page and face without the page design.
QCoro::Task<void> referenceCompile(QString book, QString pdf)
{
    QStringList arguments { QStringLiteral("compile") };
    arguments += Helpers::typstArguments(book, QStringLiteral("novel"));
    arguments << QStringLiteral(QUORVEL_SOURCE_DIR "/bench/reference-book.typ") << pdf;
    co_await Helpers::run(Helpers::typst(), arguments);
}

double timeReferenceCompile(const QString &book, const QString &pdf)
{
    QElapsedTimer clock;
    clock.start();
    QCoro::waitFor(referenceCompile(book, pdf));
    return clock.nsecsElapsed() / 1e6;
}

// The book's compile against the plain reference's, best of two each, side
// by side in time, so that a busy machine weighs on both alike.
struct DesignCost
{
    double design = 0;
    double reference = 0;
};

DesignCost designCost(const QString &book, const QTemporaryDir &dir)
{
    DesignCost cost;
    for (int round = 0; round < 2; ++round) {
        const double plain = timeReferenceCompile(book, dir.filePath(QStringLiteral("reference.pdf")));
        const double designed = timeBareCompile(book, dir.filePath(QStringLiteral("bare.pdf")));
        cost.reference = round == 0 ? plain : std::min(cost.reference, plain);
        cost.design = round == 0 ? designed : std::min(cost.design, designed);
    }
    return cost;
}

struct RunTimes
{
    int compiles = 0;
    double compileMs = 0;
    double layoutMs = 0;
};

QCoro::Task<void> timedCompile(QString book, QString style, QString to, RunTimes *times)
{
    QElapsedTimer clock;
    clock.start();
    ++times->compiles;
    co_await Helpers::typeset(book, style, to);
    times->compileMs = clock.nsecsElapsed() / 1e6;
}

QCoro::Task<Layout> timedLayout(QString book, QString style, RunTimes *times)
{
    QElapsedTimer clock;
    clock.start();
    const Layout layout = co_await Helpers::layout(book, style);
    times->layoutMs = clock.nsecsElapsed() / 1e6;
    co_return layout;
}

// The real typst, counted and timed.
Project::Typesetter timed(RunTimes *times)
{
    return { [times](
                 QString book, QString style, QString to) { return timedCompile(book, style, to, times); },
        [times](QString book, QString style) { return timedLayout(book, style, times); } };
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Helpers::setPackageRoot(QStringLiteral(QUORVEL_BENCH_STAGE));
    QTemporaryDir dir;
    Project::setBooksFolder(dir.path());
    TimingClock clock;
    Clock::setCurrent(&clock);

    Conversation conversation;
    conversation.key = QStringLiteral("bench");
    conversation.source = Source::mac();
    const QString folder = dir.filePath(Project::folderName(conversation.id()));
    QDir().mkpath(folder);
    const QString bookJson = folder + QStringLiteral("/book.json");
    QFile file(bookJson);
    file.open(QIODevice::WriteOnly);
    file.write(generatedBook().toJsonBytes());
    file.close();

    const double bareBefore = timeBareCompile(bookJson, dir.filePath(QStringLiteral("bare.pdf")));

    // Opening asks for a run at once: the cold typeset, toolkit digest included.
    std::unique_ptr<Project> project = QCoro::waitFor(Project::open(conversation, QStringLiteral("Sam")));
    RunTimes times;
    project->setTypesetter(timed(&times));
    waitUntil([&] { return !project->pdf().isEmpty() || project->error(); });
    const double cold = clock.fired.nsecsElapsed() / 1e6;
    if (project->error()) {
        std::printf("typesetting failed: %s\n", qPrintable(*project->error()));
        return 1;
    }
    const double bareAfter = timeBareCompile(bookJson, dir.filePath(QStringLiteral("bare.pdf")));
    const double bare = (bareBefore + bareAfter) / 2;
    const DesignCost cost = designCost(bookJson, dir);
    std::printf("book: %d messages, %d pages\n", messageCount, project->layout().pageCount);
    std::printf(
        "bare typst compile: %.0f ms before, %.0f ms after (mean %.0f ms)\n", bareBefore, bareAfter, bare);
    std::printf("the page design's own cost: the book's compile %.0f ms against %.0f ms for the same text set "
                "plainly (bench/reference-book.typ) = %.2f x (aim: at most %.2f x)\n",
        cost.design, cost.reference, cost.design / cost.reference, designAim);
    std::printf("cold typeset, compile and layout side by side: %.0f ms = %.2f x bare compile (aim: at most "
                "1.25 x and 8000 ms)\n",
        cold, cold / bare);
    std::printf("  inside it: compile %.0f ms and layout %.0f ms side by side; the rest (reading, hashing, "
                "snapshot, page count, cache) %.0f ms\n",
        times.compileMs, times.layoutMs, cold - std::max(times.compileMs, times.layoutMs));

    // Undoing an edit brings back the bytes typeset above.
    const BookFile::Message first = project->book().messages.first();
    clock.lastCallMs = 0;
    project->toggleBold(first);
    project->toggleBold(first);
    const QString coldPdf = project->pdf();
    waitUntil([&] { return clock.lastCallMs > 0; });
    std::printf("cache hit published in %.1f ms (aim: under 50 ms); same PDF: %s; typst runs: %d\n",
        clock.lastCallMs, project->pdf() == coldPdf ? "yes" : "no", times.compiles);

    times.compiles = 0;
    for (int i = 0; i < 10; ++i)
        project->addWord(QStringLiteral("word%1").arg(i));
    waitUntil([&] { return times.compiles > 0 && !project->isTypesetting(); });
    // Anything still scheduled would have started by now.
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    std::printf("ten edits within the delay: %d typeset run(s) (aim: 1)\n", times.compiles);

    const QString sixYears = dir.filePath(QStringLiteral("six-years.json"));
    QFile sample(sixYears);
    sample.open(QIODevice::WriteOnly);
    sample.write(sampleOverSixYears().toJsonBytes());
    sample.close();
    const DesignCost printed = designCost(sixYears, dir);
    std::printf("the page design's own cost on the shipped sample over six years: %.0f ms against %.0f ms set "
                "plainly = %.2f x (aim: at most %.2f x)\n",
        printed.design, printed.reference, printed.design / printed.reference, sixYearsAim);
    Clock::setCurrent(nullptr);
    return 0;
}
