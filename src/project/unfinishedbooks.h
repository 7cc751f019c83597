#pragma once

#include "model/folderlock.h"

#include <QString>
#include <QStringView>
#include <qcorotask.h>

// A book's folder holds a book once "book.json" is in it. Until then the
// window that exports the conversation into it claims it (FolderLock), so
// a folder without a book that nobody claims is an export a killed or
// failed run left: the whole conversation, maybe, in "book.json.part",
// with no book beside it for the user to delete.
namespace UnfinishedBooks {

// Claims folder, made if missing, for a first export; while another
// export holds it, waits for that one to end. Throws FileError when the
// folder can't be made or claimed.
QCoro::Task<FolderLock> claim(QString folder);

// The start of the name of a typesetting run's folder in a book's folder:
// the run claims it while it works in it.
inline constexpr QStringView runPrefix = u"typesetting-";

// Removes every folder of the books folder that never became a book and
// that no running window is writing, and in every book what a typesetting
// that was killed left (a copy of the book, a PDF part-written): its run
// folder, or the "book-" generation ".json" copy beside "book.json" that
// earlier versions made. At the start, before anything opens.
void sweep();

} // namespace UnfinishedBooks
