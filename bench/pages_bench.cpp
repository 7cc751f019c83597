// Typeset pages against the wizard's estimate: books of every common shape,
// each in the three faces, typeset by the real typst with the app's own
// arguments, and the page count set beside Insights' estimate. The wizard
// prices and plans volumes on the estimate, so a shape off by more than 10%,
// or all of them by more than 5% on average, fails the bench. The same
// books are then read as a reader holds them, a spread at a time: facing
// pages whose last lines stand apart, or whose air above their days differs
// by more than a line, and chapter openings that end short, are counted
// against their aims.
#include "bookshapes.h"
#include "model/helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QPdfDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <qcorotask.h>
#include <vector>

namespace {

const QStringList faces { QStringLiteral("pagella"), QStringLiteral("garamond"),
    QStringLiteral("libertinus") };
// typst runs at once: the machine is shared.
constexpr int parallelRuns = 4;
constexpr double shapeTolerance = 0.10;
constexpr double meanTolerance = 0.05;
// Of the spreads that hold neither a chapter's last page nor an opening:
// at most this share may end on different lines, and this share may have
// the air above one day more than a line taller than above another.
constexpr double apartAim = 0.05;
constexpr double unevenAim = 0.01;
// The body's grid: the distance of its baselines, and where the text block
// starts below the running head, in points.
constexpr double pitch = 11.7;
constexpr double bodyTop = 59.04;

struct Row
{
    QString shape;
    QString face;
    int messages = 0;
    int estimate = 0;
    QString book;
    QString pdf;
    int pages = 0;
    QString error;
};

QCoro::Task<void> typesetRow(Row *row)
{
    try {
        co_await Helpers::typeset(row->book, QStringLiteral("novel"), row->pdf);
        QPdfDocument document;
        if (document.load(row->pdf) == QPdfDocument::Error::None)
            row->pages = document.pageCount();
    } catch (const std::exception &e) {
        row->error = QString::fromUtf8(e.what());
    }
}

QCoro::Task<void> typesetAll(QList<Row> *rows)
{
    for (qsizetype start = 0; start < rows->size(); start += parallelRuns) {
        std::vector<QCoro::Task<void>> running;
        for (qsizetype i = start; i < std::min(rows->size(), start + parallelRuns); ++i)
            running.push_back(typesetRow(&(*rows)[i]));
        for (QCoro::Task<void> &run : running)
            co_await run;
    }
}

// A line of a page: where its words stand and whether they are the body's.
struct Line
{
    double y = 0;
    bool body = false;
    QString text;
};

// The lines of each page's text block, as pdftotext places their words.
QList<QList<Line>> pageLines(const QString &pdf)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
    reader.waitForFinished(60000);
    const QString html = QString::fromUtf8(reader.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re"));
    struct Word
    {
        double top, bottom;
        QString text;
    };
    QList<QList<Word>> pages;
    QMap<int, int> heights; // tenths of a point, to how many words are that tall
    for (const QString &page : html.split(QStringLiteral("<page ")).mid(1)) {
        QList<Word> words;
        for (auto it = word.globalMatch(page); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const Word w { m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3) };
            if (w.top > bodyTop - 2) {
                words.append(w);
                heights[int(std::lround((w.bottom - w.top) * 10))] += 1;
            }
        }
        std::sort(words.begin(), words.end(), [](const Word &a, const Word &b) { return a.bottom < b.bottom; });
        pages.append(words);
    }
    int bodyHeight = 0;
    for (auto it = heights.cbegin(); it != heights.cend(); ++it) {
        if (it.value() > heights.value(bodyHeight))
            bodyHeight = it.key();
    }
    QList<QList<Line>> lines;
    for (const QList<Word> &words : pages) {
        QList<Line> page;
        double last = -100;
        for (const Word &w : words) {
            const bool body = std::abs(int(std::lround((w.bottom - w.top) * 10)) - bodyHeight) <= 2;
            if (page.isEmpty() || w.bottom - last >= 2.5) {
                page.append({ w.bottom, body, w.text });
                last = w.bottom;
                continue;
            }
            Line &line = page.last();
            // A line stands where its body's words do: an emoji or small
            // capitals reach lower.
            if (body && !line.body)
                line.y = w.bottom;
            line.body = line.body || body;
            line.text += QLatin1Char(' ') + w.text;
        }
        lines.append(page);
    }
    return lines;
}

struct Spreads
{
    int counted = 0;
    int apart = 0;
    int uneven = 0;
    // A chapter's opening pages that go on to another, and those of them
    // that end short of the grid's last line.
    int openings = 0;
    int openingsShort = 0;
};

// Facing pages, an even page on the left: whether they end on one level
// and how the air above their days compares.
Spreads facingPages(const QString &pdf)
{
    static const QRegularExpression dayHeading(
        QStringLiteral("^(mon|tues|wednes|thurs|fri|satur|sun)day,? \\w+ \\d+$"),
        QRegularExpression::CaseInsensitiveOption);
    const QList<QList<Line>> pages = pageLines(pdf);
    // A chapter's opening, or a page with nothing on it.
    const auto opening = [&](qsizetype i) {
        const QList<Line> &page = pages[i];
        return page.isEmpty() || page.first().y > bodyTop + 1.5 * pitch
            || page.first().text.split(QLatin1Char(' ')).contains(QStringLiteral("Chapter"));
    };
    // A page that ends short by right: a chapter's last or the book's.
    const auto endsShort
        = [&](qsizetype i) { return i + 1 >= pages.size() || opening(i + 1) || pages[i + 1].size() < 3; };
    const auto lastBody = [](const QList<Line> &page) {
        for (qsizetype i = page.size() - 1; i >= 0; --i) {
            if (page[i].body)
                return page[i].y;
        }
        return 0.0;
    };
    Spreads spreads;
    double gridEnd = 0;
    for (const QList<Line> &page : pages)
        gridEnd = std::max(gridEnd, lastBody(page));
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (pages[i].isEmpty() || !opening(i) || endsShort(i))
            continue;
        ++spreads.openings;
        if ((gridEnd - lastBody(pages[i])) / pitch > 0.1)
            ++spreads.openingsShort;
    }
    qsizetype first = 0;
    while (first < pages.size() && pages[first].size() <= 20)
        ++first;
    for (qsizetype left = first | 1; left + 1 < pages.size(); left += 2) {
        if (opening(left) || opening(left + 1) || endsShort(left) || endsShort(left + 1))
            continue;
        ++spreads.counted;
        if (std::abs(lastBody(pages[left]) - lastBody(pages[left + 1])) / pitch > 0.1)
            ++spreads.apart;
        QList<double> air;
        for (const QList<Line> &page : { pages[left], pages[left + 1] }) {
            for (qsizetype i = 1; i + 1 < page.size(); ++i) {
                if (page[i - 1].body && page[i + 1].body && dayHeading.match(page[i].text).hasMatch())
                    air.append((page[i + 1].y - page[i - 1].y) / pitch - 2);
            }
        }
        if (!air.isEmpty() && *std::max_element(air.cbegin(), air.cend()) - *std::min_element(air.cbegin(), air.cend()) > 1.05)
            ++spreads.uneven;
    }
    return spreads;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The emoji font's link goes into a support folder of the bench's own.
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    Helpers::setPackageRoot(QStringLiteral(QUORVEL_BENCH_STAGE));
    // QUORVEL_PAGES_KEEP=folder keeps the books and PDFs there, to look at.
    const QString keep = qEnvironmentVariable("QUORVEL_PAGES_KEEP");
    const QString out = keep.isEmpty() ? dir.path() : keep;
    QDir().mkpath(out);

    // The shipped sample too, in the look a new book starts with.
    QList<Bench::BookShape> shapes = Bench::bookShapes(Bench::ShapeSize::Full);
    QFile sample(QStringLiteral(QUORVEL_SOURCE_DIR "/samples/sample-book.json"));
    if (sample.open(QIODevice::ReadOnly)) {
        BookFile book = BookFile::fromJson(sample.readAll());
        book.design = Design();
        book.design->receiptLines = Insights::read(book).receiptLines;
        shapes.append({ QStringLiteral("the shipped sample"), book });
    }
    // And one with a message pinned 30 pages after where it falls: the
    // blank pages before it are printed and paid for too.
    shapes.append(Bench::pinnedLater(shapes.first(), 30));
    // And the sample in two chapters of the user's own.
    if (sample.isOpen())
        shapes.append(Bench::ownChapters(shapes.at(shapes.size() - 2)));

    QList<Row> rows;
    for (const Bench::BookShape &shape : shapes) {
        for (const QString &face : faces) {
            BookFile book = shape.book;
            book.design->font = face;
            const QString stem
                = QString(shape.name)
                      .replace(QRegularExpression(QStringLiteral("[^a-z]+")), QStringLiteral("-"))
                + QLatin1Char('-') + face;
            Row row { shape.name, face, int(book.messages.size()), Bench::estimatedPages(book),
                out + QLatin1Char('/') + stem + QStringLiteral(".json"),
                out + QLatin1Char('/') + stem + QStringLiteral(".pdf"), 0, {} };
            if (!write(row.book, book.toJsonBytes())) {
                std::fprintf(stderr, "pages_bench: could not write %s\n", qPrintable(row.book));
                return 1;
            }
            rows.append(row);
        }
    }

    QElapsedTimer clock;
    clock.start();
    QCoro::waitFor(typesetAll(&rows));

    std::printf("%-40s %-11s %8s %9s %6s %7s\n", "shape", "face", "messages", "estimate", "pages", "ratio");
    double deviations = 0;
    double worst = 0;
    bool failed = false;
    for (const Row &row : rows) {
        if (!row.error.isEmpty() || row.pages < 1 || row.estimate < 1) {
            std::printf("%-40s %-11s typesetting failed: %s\n", qPrintable(row.shape), qPrintable(row.face),
                qPrintable(row.error.isEmpty() ? QStringLiteral("no pages") : row.error));
            failed = true;
            continue;
        }
        const double ratio = double(row.pages) / row.estimate;
        const double off = std::abs(ratio - 1);
        deviations += off;
        worst = std::max(worst, off);
        std::printf("%-40s %-11s %8d %9d %6d %7.3f%s\n", qPrintable(row.shape), qPrintable(row.face),
            row.messages, row.estimate, row.pages, ratio,
            off > shapeTolerance ? "  << off by more than 10%" : "");
    }
    const double mean = rows.isEmpty() ? 0 : deviations / rows.size();
    std::printf(
        "%lld books typeset in %.1f s; mean deviation %.1f%% (aim: at most %.0f%%), worst %.1f%% (aim: at "
        "most %.0f%%)\n",
        static_cast<long long>(rows.size()), clock.elapsed() / 1000.0, 100 * mean, 100 * meanTolerance,
        100 * worst, 100 * shapeTolerance);
    failed = failed || worst > shapeTolerance || mean > meanTolerance;

    Spreads spreads;
    for (const Row &row : rows) {
        if (row.pages < 1)
            continue;
        const Spreads book = facingPages(row.pdf);
        spreads.counted += book.counted;
        spreads.apart += book.apart;
        spreads.uneven += book.uneven;
        spreads.openings += book.openings;
        spreads.openingsShort += book.openingsShort;
    }
    const double apart = spreads.counted ? double(spreads.apart) / spreads.counted : 0;
    const double uneven = spreads.counted ? double(spreads.uneven) / spreads.counted : 0;
    std::printf("%d spreads inside chapters: %d (%.1f%%) end on different lines (aim: at most %.0f%%), %d "
                "(%.1f%%) with the air above one day over a line taller than above another (aim: at most "
                "%.0f%%)\n",
        spreads.counted, spreads.apart, 100 * apart, 100 * apartAim, spreads.uneven, 100 * uneven,
        100 * unevenAim);
    const double openingsShort = spreads.openings ? double(spreads.openingsShort) / spreads.openings : 0;
    std::printf("%d chapter openings that go on: %d (%.1f%%) end short of the last line (aim: at most %.0f%%)\n",
        spreads.openings, spreads.openingsShort, 100 * openingsShort, 100 * apartAim);
    failed = failed || spreads.counted == 0 || apart > apartAim || uneven > unevenAim
        || openingsShort > apartAim;
    return failed ? 1 : 0;
}
