#pragma once

#include "bookfile.h"

// How the book writes dates for its reader: the date patterns of the user's
// locale, from the same skeletons the screens use, and ICU's names, day
// halves, digits and calendar years that fill them, so that a German reader
// whose screens say "5. Februar 2026" finds "Donnerstag, 5. Februar" in the
// book too. The book document carries them to the templates, so that
// every run (the pages, the covers, the print files, the ebook) and the
// typesetting cache see them.
namespace BookDates {

// The patterns of the user's current locale.
BookFile::Dates ofLocale();

// A Gregorian year as the book writes it for the user: counted in the
// locale's calendar, in its digits ("2567" in Thailand, "٢٠٢٤" in Egypt).
QString year(int gregorian);

// Puts the user's patterns in the book; true when that changed it.
bool mend(BookFile &book);

} // namespace BookDates
