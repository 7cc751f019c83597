// Opening the wizard on a book of 200,000 messages over six years, priced
// by the stand-in service: from building the wizard to its first step
// painted (the insights read and the prices loaded side by side, off the
// window's thread), until both are in, the time each move to the next step
// takes until the new step is painted, and on the touches step, with the
// first "I love you" pinned, each key typed in the dedication until the
// field shows it. Five runs; the first opening, the best one, the worst
// step change and the slowest key are reported.
#include "benchbook.h"
#include "model/helpers.h"
#include "paintwatch.h"
#include "project/project.h"
#include "ui/style.h"
#include "wizard/bookfonts.h"
#include "wizard/wizardview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int messageCount = 200'000;
constexpr double firstPaintBudgetMs = 300;
constexpr double stepBudgetMs = 50;
// A frame at 60 Hz.
constexpr double keyBudgetMs = 16;
constexpr int runs = 5;

// Six years of a couple's messages, about 91 a day.
BookFile generatedBook()
{
    static const QStringList lines { QStringLiteral("hey what are you doing tonight"),
        QStringLiteral("haha that's so funny \U0001F602"), QStringLiteral("on my way, be there in 10"),
        QStringLiteral("ok"), QStringLiteral("love you"), QStringLiteral("did you eat yet? pasta again?"),
        QStringLiteral("happy birthday my love \U0001F382"), QStringLiteral("merry christmas \U0001F384"),
        QStringLiteral(
            "I miss you already. Tell me about your day when you can, I want to hear everything.") };
    QRandomGenerator random(7);
    BookFile book;
    book.format = 1;
    book.style = QStringLiteral("novel");
    book.front.title = QStringLiteral("You & Sam");
    book.people = { { QStringLiteral("me"), QStringLiteral("Alex"), true },
        { QStringLiteral("them"), QStringLiteral("Sam"), false } };
    QDateTime at(QDate(2019, 1, 1), QTime(8, 0));
    for (int i = 0; i < messageCount; ++i) {
        at = at.addSecs(30 + random.bounded(1870));
        BookFile::Message message;
        message.id = QString::number(i);
        message.at = at.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
        message.from = random.bounded(2) ? QStringLiteral("me") : QStringLiteral("them");
        message.text = lines[random.bounded(lines.size())];
        book.messages.append(message);
    }
    return book;
}

double elapsedMs(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// The processor time the calling thread has used: on a machine that others
// share, what a key costs the window's thread, whatever the waits between.
double threadMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Types text into the dedication key by key; each key's time from its press
// to the field's next paint, and the window thread's processor time for it.
QList<double> typeDedication(QWidget *step, const QString &text, QList<double> &processor)
{
    QList<double> took;
    auto *field = step->findChild<QPlainTextEdit *>(QStringLiteral("dedication"));
    if (!field)
        return took;
    field->setFocus();
    Bench::PaintWatch paint;
    for (const QChar c : text) {
        QCoreApplication::processEvents();
        paint.watch(field->viewport());
        QElapsedTimer clock;
        clock.start();
        const double used = threadMs();
        const int key = c == u' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &release);
        Bench::waitUntil([&] { return paint.painted; });
        took.append(elapsedMs(clock));
        processor.append(threadMs() - used);
    }
    return took;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    QApplication app(argc, argv);
    Helpers::setPackageRoot(QStringLiteral(QUORVEL_BENCH_STAGE));
    BookFonts::registerFonts();
    Style::apply();

    QProcess service;
    if (!Bench::startPricing(service, dir, "wizard_bench"))
        return 1;

    const Conversation conversation = Bench::messagesConversation(QStringLiteral("long"));
    if (!Bench::placeBook(dir.filePath(QStringLiteral("books")), conversation, generatedBook().toJsonBytes()))
        return 1;
    std::shared_ptr<Project> project = QCoro::waitFor(Project::open(conversation, QStringLiteral("Sam")));
    // Typesetting 200,000 messages is not the wizard's; it would only
    // compete for the processor.
    project->setTypesetter({ [](QString, QString, QString) -> QCoro::Task<void> { co_return; },
        [](QString, QString) -> QCoro::Task<Layout> { co_return Layout(); } });

    // The window is up before any book opens: a screen of text and buttons
    // has been painted, as the conversation list would have been.
    {
        QElapsedTimer warm;
        warm.start();
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(Style::label(QStringLiteral("Conversations"), Style::Text::Headline));
        layout->addWidget(
            Style::label(QStringLiteral("Maya \u2764\uFE0F"), Style::Text::Body, Style::Tone::Secondary));
        layout->addWidget(new QPushButton(QStringLiteral("Open")));
        window.resize(980, 780);
        Bench::PaintWatch first;
        first.watch(&window);
        window.show();
        Bench::waitUntil([&] { return first.painted; });
        std::printf(
            "a plain window first painted in %.0f ms (Qt's own start, not timed below)\n", elapsedMs(warm));
    }

    double coldFirstPaint = -1;
    double bestFirstPaint = -1;
    double bestLoaded = -1;
    double worstStep = 0;
    double coverMs = 0;
    QList<double> steps;
    QList<double> keys;
    QList<double> keysProcessor;
    // The slowest move to each step, by its heading.
    QMap<QString, double> slowestTo;
    QString worstStepName;
    Bench::PaintWatch paint;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        WizardModel model(project, WizardModel::Resuming::No);
        WizardView view(&model, WizardView::CanCancel::No);
        view.resize(980, 780);
        paint.watch(view.stepView());
        view.show();
        Bench::waitUntil([&] { return paint.painted; });
        const double firstPaint = elapsedMs(clock);
        Bench::waitUntil([&] { return model.insights() && model.pricing(); });
        const double loaded = elapsedMs(clock);
        if (run == 0)
            coldFirstPaint = firstPaint;
        if (bestFirstPaint < 0 || firstPaint < bestFirstPaint)
            bestFirstPaint = firstPaint;
        if (bestLoaded < 0 || loaded < bestLoaded)
            bestLoaded = loaded;

        model.setFoundReady(true);
        for (int step = 1; step < WizardModel::stepCount; ++step) {
            // The cover's renders run typst over the whole book; they are
            // the cover step's work, not the moves', and are let finish.
            if (step == int(WizardModel::Step::Cover) + 1) {
                QElapsedTimer rendering;
                rendering.start();
                Bench::waitUntil([&] {
                    return (model.coverPreview() && !model.gallery().isEmpty())
                        || rendering.elapsed() > 120000;
                });
                coverMs = std::max(coverMs, double(rendering.elapsed()));
            }
            clock.restart();
            view.go(1);
            paint.watch(view.stepView());
            Bench::waitUntil([&] { return paint.painted; });
            const double took = elapsedMs(clock);
            // The step left is deleted later, which the app's event loop
            // does at once; events processed from here never would, and
            // every step left would go on answering every change.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            steps.append(took);
            slowestTo[view.heading()] = std::max(slowestTo.value(view.heading()), took);
            if (took > worstStep) {
                worstStep = took;
                worstStepName = view.heading();
            }
            if (model.step() == WizardModel::Step::Touches) {
                model.setPinLove(true);
                keys += typeDedication(view.stepView(), QStringLiteral("For Sam, always"), keysProcessor);
            }
        }
        std::printf("run %d: first step painted after %.0f ms, insights and prices in after %.0f ms\n",
            run + 1, firstPaint, loaded);
    }
    service.terminate();
    service.waitForFinished(5000);

    std::printf("wizard on %d messages: first step painted in %.0f ms the first time, %.0f ms at best "
                "(budget %.0f ms); insights and prices loaded in %.0f ms\n",
        messageCount, coldFirstPaint, bestFirstPaint, firstPaintBudgetMs, bestLoaded);
    std::sort(steps.begin(), steps.end());
    std::printf("switching steps (%d moves): median %.1f ms, slowest %.1f ms, to \"%s\" (budget %.0f ms)\n",
        int(steps.size()), steps[steps.size() / 2], worstStep, qPrintable(worstStepName), stepBudgetMs);
    for (auto it = slowestTo.cbegin(); it != slowestTo.cend(); ++it)
        std::printf("  slowest move to \"%s\": %.1f ms\n", qPrintable(it.key()), it.value());
    std::sort(keys.begin(), keys.end());
    std::sort(keysProcessor.begin(), keysProcessor.end());
    const double slowestKey = keys.isEmpty() ? -1 : keys.last();
    if (!keys.isEmpty()) {
        std::printf("a key typed in the dedication to its repaint (%d keys, the first \u201CI love you\u201D "
                    "pinned): median %.1f ms, slowest %.1f ms (budget %.0f ms); the window's thread busy "
                    "%.1f ms a key at the median, %.1f ms at most\n",
            int(keys.size()), keys[keys.size() / 2], slowestKey, keyBudgetMs,
            keysProcessor[keysProcessor.size() / 2], keysProcessor.last());
    }
    std::printf("cover preview and designs rendered by typst, beside the wizard: %.0f ms at most\n", coverMs);
    return coldFirstPaint <= firstPaintBudgetMs && worstStep <= stepBudgetMs && !keys.isEmpty()
            && slowestKey <= keyBudgetMs
        ? 0
        : 1;
}
