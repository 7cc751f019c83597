// Debounced, cached typesetting: a request waits out its delay, a run
// looks the saved book up in the cache, and on a miss runs typst twice side
// by side (the PDF and the layout). Only the newest run publishes.
#include "model/folderlock.h"
#include "project.h"
#include "typesetcache.h"
#include "unfinishedbooks.h"

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QPointer>
#include <QUuid>
#include <cstdio>
#include <memory>

// What one run works on, fixed when it starts.
struct Project::Run
{
    qint64 generation = 0;
    QString folder;
    QString style;
    // The document both typst runs read.
    QString input;
    // The run's own folder in the book's, claimed while it runs, with the
    // copy of the saved book both typst runs read and the PDF they make:
    // removed after the run, or by the next start's sweep when the app was
    // killed meanwhile. None when it couldn't be made: the run then reads
    // the book itself and writes beside it.
    std::shared_ptr<FolderLock> work;
    QString out;
    std::optional<QString> key;
};

namespace {

struct Outcome
{
    std::optional<Layout> layout;
    QString failure;
};

QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Typesetting failed.");
    }
}

// Compile and layout side by side. A failed compile still waits for the
// layout's process, which can't be stopped, before it reports.
QCoro::Task<Outcome> compileAndLayout(
    Project::Typesetter typesetter, QString input, QString style, QString out)
{
    QCoro::Task<void> compile = typesetter.compile(input, style, out);
    QCoro::Task<Layout> layout = typesetter.layout(input, style);
    std::exception_ptr compileError;
    try {
        co_await std::move(compile);
    } catch (...) {
        compileError = std::current_exception();
    }
    if (compileError) {
        try {
            co_await std::move(layout);
        } catch (...) { }
        co_return Outcome { std::nullopt, describe(compileError) };
    }
    std::exception_ptr layoutError;
    try {
        co_return Outcome { co_await std::move(layout), {} };
    } catch (...) {
        layoutError = std::current_exception();
    }
    co_return Outcome { std::nullopt, describe(layoutError) };
}

int pageCountOf(const QString &pdf)
{
    QPdfDocument document;
    if (document.load(pdf) != QPdfDocument::Error::None)
        return 0;
    return document.pageCount();
}

} // namespace

void Project::setTypesetter(Typesetter typesetter)
{
    m_typesetter = std::move(typesetter);
}

void Project::typesetSoon(std::chrono::milliseconds delay)
{
    // Replacing the alarm cancels the request still waiting; a run already
    // under way goes on and is outdated by the next one.
    m_pending = Clock::current().after(delay, [this] { typeset(); });
}

std::optional<Project::Run> Project::prepareRun(qint64 generation)
{
    Run run { generation, m_folder, m_style, bookPath(), {}, {}, std::nullopt };
    QFile saved(bookPath());
    if (!saved.open(QIODevice::ReadOnly))
        return run;
    const QByteArray bytes = saved.readAll();
    const QString key = TypesetCache::keyOf(bytes, m_style);
    if (std::optional<TypesetCache::Entry> hit = TypesetCache::load(key, m_folder)) {
        publish(hit->pdf, hit->layout);
        return std::nullopt;
    }
    // Both typst runs read exactly the bytes the key was made from, so an
    // edit saved meanwhile can't be stored under this key.
    const QString folder
        = m_folder + u'/' + UnfinishedBooks::runPrefix.toString() + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!QDir().mkdir(folder))
        return run;
    auto work = std::make_shared<FolderLock>(FolderLock::claim(folder));
    const QString snapshot = folder + QStringLiteral("/book.json");
    QFile copy(snapshot);
    if (work->isHeld() && copy.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && copy.write(bytes) == bytes.size() && copy.flush()) {
        run.input = snapshot;
        run.work = std::move(work);
        run.key = key;
    } else if (work->isHeld()) {
        work->removeFolder();
    } else {
        QDir(folder).removeRecursively();
    }
    return run;
}

QCoro::Task<void> Project::typeset()
{
    const qint64 generation = ++m_generation;
    std::optional<Run> run = prepareRun(generation);
    if (!run)
        co_return;
    run->out = (run->work ? run->work->folder() : run->folder) + QStringLiteral("/book-%1.pdf").arg(generation);
    setTypesetting(true);

    QPointer<Project> self(this);
    const Outcome outcome = co_await compileAndLayout(m_typesetter, run->input, run->style, run->out);
    if (self)
        finishRun(*run, outcome.layout, outcome.failure);
    // Whatever the run made and nothing took goes: the book closed meanwhile
    // shows no PDF.
    if (run->work)
        run->work->removeFolder();
    else if (!self)
        QFile::remove(run->out);
}

void Project::finishRun(const Run &run, const std::optional<Layout> &layout, const QString &failure)
{
    const bool newest = m_generation == run.generation;
    // A deleted book shows nothing any more.
    const bool current = newest && !m_deleted;
    if (!layout) {
        // A failed run leaves no PDF behind, whatever it got to write.
        QFile::remove(run.out);
        if (current) {
            setError(failure);
            setTypesetting(false);
            emit typesetEnded(false);
            return;
        }
    } else if (!current) {
        QFile::remove(run.out);
    } else {
        Layout counted = *layout;
        // The layout query never knows the page count; the PDF does.
        counted.pageCount = pageCountOf(run.out);
        std::optional<QString> kept;
        if (run.key)
            kept = TypesetCache::store(*run.key, run.out, counted, run.folder);
        // Not cached, the PDF is the book's own until the next run: out of
        // the run's folder, which goes, into the book's.
        if (!kept && run.work) {
            const QString own = run.folder + QStringLiteral("/book-%1.pdf").arg(run.generation);
            if (std::rename(QFile::encodeName(run.out).constData(), QFile::encodeName(own).constData()) == 0)
                kept = own;
        }
        publish(kept.value_or(run.out), counted);
    }
    if (newest)
        setTypesetting(false);
}

void Project::publish(const QString &pdf, const Layout &layout)
{
    setPdf(pdf);
    setLayout(layout);
    // Typesetting does not clear a failed save: the book on disk is older
    // than the one on screen until a save succeeds.
    setError(m_saveError);
    setTypesetting(false);
    emit typesetEnded(true);
}
