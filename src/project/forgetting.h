#pragma once

#include "model/conversation.h"
#include "model/source.h"

#include <QList>
#include <QString>
#include <qcorotask.h>

class Library;

// Forgetting an added source for good. Its copied files or unlocked
// backup, its key and its place in the saved list go, and so does every
// conversation opened from it that never became a book: the book folder
// with its typesettings, and the conversation's consent, name and Wrapped
// settings. A book made from it stays where it is, with its settings and a
// record of the conversation it was made from, by which it is listed,
// opened and deleted without the source.
//
// A journal naming the source is written first and removed last, so that a
// run ended midway leaves nothing the next start doesn't finish.
namespace Forgetting {

// The library drops the source (its screens close first), then the books
// are sorted out and the library told which are kept. A source the
// library can't forget (the computer's own) is left alone.
QCoro::Task<void> forget(Library *library, Source source);

// Finishes every forget a run left unfinished. At the start, before the
// library reads the saved list and before the sweeps.
QCoro::Task<void> resume();

// The conversations of the books kept from forgotten sources, in the
// order of their folders' names.
QList<Conversation> kept();

// Tells the library which books are kept: at the start, and after each
// forget.
void listKept(Library *library);

// Whether the book in folder is one kept from a forgotten source.
bool isKept(const QString &folder);

// The book of a conversation was deleted. If it was kept from a forgotten
// source, it leaves the library's kept books, and the settings of its
// conversation go as well unless a source lists the conversation again:
// nothing else reads them any more.
void bookDeleted(Library *library, const QString &conversationId);

// Where the journals are: "Forgetting" in the support folder.
QString journalFolder();

} // namespace Forgetting
