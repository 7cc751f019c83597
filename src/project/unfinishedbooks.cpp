#include "unfinishedbooks.h"

#include "fileerror.h"
#include "project.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <chrono>
#include <qcorotimer.h>

namespace {

bool isBook(const QString &folder)
{
    return QFileInfo::exists(folder + QStringLiteral("/book.json"));
}

// What killed typesetting runs left in a book: their folders that no
// running window claims, and the copies of the book earlier versions made.
void removeLeftRuns(const QString &book)
{
    static const QRegularExpression copy(QStringLiteral("^book-[0-9]+\\.json$"));
    const QFileInfoList entries
        = QDir(book).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue;
        if (entry.isDir() && entry.fileName().startsWith(UnfinishedBooks::runPrefix)) {
            if (FolderLock claim = FolderLock::claim(entry.filePath()); claim.isHeld())
                claim.removeFolder();
        } else if (entry.isFile() && copy.match(entry.fileName()).hasMatch()) {
            QFile::remove(entry.filePath());
        }
    }
}

void removeIfUnfinished(const QString &folder)
{
    const QFileInfo entry(folder);
    if (entry.isSymLink() || !entry.isDir())
        return;
    if (isBook(folder)) {
        removeLeftRuns(folder);
        return;
    }
    FolderLock claim = FolderLock::claim(folder);
    // Claimed, it can't become a book now: a window puts one in place only
    // while it holds the claim, and may have done so just before.
    if (claim.isHeld() && !isBook(folder))
        claim.removeFolder();
}

} // namespace

namespace UnfinishedBooks {

QCoro::Task<FolderLock> claim(QString folder)
{
    // A sweep in another window may remove the folder, still without a
    // book, in the moment before it is claimed: then it is made again.
    int missed = 0;
    for (;;) {
        if (!QDir().mkpath(folder))
            throw FileError(QStringLiteral("The book folder %1 couldn't be made.").arg(folder));
        FolderLock claimed = FolderLock::claim(folder);
        if (claimed.isHeld())
            co_return claimed;
        // Another export of the conversation, in this window or another,
        // holds it until it ends; whatever it made is then there to read.
        if (QFileInfo(FolderLock::lockFile(folder)).isFile())
            co_await QCoro::sleepFor(std::chrono::milliseconds(100));
        else if (++missed == 3)
            throw FileError(QStringLiteral("The book folder %1 can't be claimed.").arg(folder));
    }
}

void sweep()
{
    QDirIterator folders(Project::booksFolder(),
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    while (folders.hasNext())
        removeIfUnfinished(folders.next());
}

} // namespace UnfinishedBooks
