// The open book's typesetting on a generated 20,000-message book: a cold
// run (compile and layout side by side) against one bare typst compile of
// the same document, a cache hit, and ten quick edits.
#include "generatedbook.h"
#include "model/helpers.h"
#include "project/clock.h"
#include "project/project.h"

#include <QCoreApplication>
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
// a page's spare space and the pins) and its rules. The templates before
// the shares measured 2.7 x on this book, and these, sharing at changes of
// speaker too, 2.7 to 2.9 x; the aim holds them within 15% of the former.
constexpr double designAim = 3.1;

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
    // Best of two each, side by side in time, so that a busy machine weighs
    // on both alike.
    double reference = 0, design = 0;
    for (int round = 0; round < 2; ++round) {
        const double plain = timeReferenceCompile(bookJson, dir.filePath(QStringLiteral("reference.pdf")));
        const double book = timeBareCompile(bookJson, dir.filePath(QStringLiteral("bare.pdf")));
        reference = round == 0 ? plain : std::min(reference, plain);
        design = round == 0 ? book : std::min(design, book);
    }
    std::printf("book: %d messages, %d pages\n", messageCount, project->layout().pageCount);
    std::printf(
        "bare typst compile: %.0f ms before, %.0f ms after (mean %.0f ms)\n", bareBefore, bareAfter, bare);
    std::printf("the page design's own cost: the book's compile %.0f ms against %.0f ms for the same text set "
                "plainly (bench/reference-book.typ) = %.2f x (aim: at most %.2f x)\n",
        design, reference, design / reference, designAim);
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
    Clock::setCurrent(nullptr);
    return 0;
}
