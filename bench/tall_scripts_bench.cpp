// What the letters of the tall scripts cost the book: the generated
// 12,000-message book typeset in English, then the same book with its words
// in Korean, each a plain typst compile; wall time and the compile's peak
// memory.
#include "generatedbook.h"
#include "model/helpers.h"
#include "timedrun.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int messageCount = 12000;
// The Korean book may take a fifth more time and memory than the English.
constexpr double aim = 1.2;

// The better of two compiles of the book written with these words.
Bench::Run compile(const QTemporaryDir &dir, const QString &name, const QStringList &words)
{
    const QString book = dir.filePath(name + QStringLiteral(".json"));
    QFile file(book);
    file.open(QIODevice::WriteOnly);
    file.write(Bench::generatedBook(messageCount, words).toJsonBytes());
    file.close();
    std::vector<QByteArray> arguments { QFile::encodeName(Helpers::typst()), QByteArrayLiteral("compile") };
    for (const QString &argument : Helpers::typstArguments(book, QStringLiteral("novel")))
        arguments.push_back(argument.toUtf8());
    arguments.push_back(QFile::encodeName(Helpers::templateFile(QStringLiteral("novel"))));
    arguments.push_back(QFile::encodeName(dir.filePath(name + QStringLiteral(".pdf"))));
    return Bench::bestOf(2, arguments);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Helpers::setPackageRoot(QStringLiteral(QUORVEL_BENCH_STAGE));
    QTemporaryDir dir;
    const Bench::Run english = compile(dir, QStringLiteral("english"), Bench::englishWords);
    const Bench::Run korean = compile(dir, QStringLiteral("korean"), Bench::koreanWords);
    if (english.status != 0 || korean.status != 0) {
        std::printf("typesetting failed: English %d, Korean %d\n", english.status, korean.status);
        return 1;
    }
    std::printf("%d messages in English: %.2f s, %.0f MB at most\n", messageCount, english.seconds, english.peakMb);
    std::printf("the same in Korean: %.2f s = %.2f x (aim: at most %.1f x), %.0f MB = %.2f x (aim: at most %.1f x)\n",
        korean.seconds, korean.seconds / english.seconds, aim, korean.peakMb, korean.peakMb / english.peakMb, aim);
    return 0;
}
