#pragma once

#include <QStringList>
#include <functional>

namespace Brimlow {

class TextLines;

// Comma-separated text as spreadsheets and exporters write it: fields in
// double quotes may hold commas, line breaks and doubled quotes.
namespace CsvTable {

// Every row of the lines in turn, blank lines left out. A quote left open
// at the end was no quote: the rows from its line on are read again with
// it as a character of its field, and the table, which was damaged, says
// so: false.
bool forEachRow(TextLines &lines, const std::function<void(QStringList &)> &row);

} // namespace CsvTable

} // namespace Brimlow
