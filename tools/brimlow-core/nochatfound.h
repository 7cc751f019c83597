#pragma once

#include <QByteArray>
#include <QString>

class QFileInfo;

// What to tell the user when nothing chosen held a chat.
namespace Brimlow::NoChatFound {

// Why nothing was read, in words that fit what the user chose: a mailbox
// holds mails, not lines that start with a date; a JSON file, a web page,
// an XML file, a CSV file, a folder, an IRC log, an empty file and one in
// an encoding no reader knows each say what it looked like. head is the
// start of the chosen file, empty for a folder.
QString sentence(const QFileInfo &chosen, const QByteArray &head);

} // namespace Brimlow::NoChatFound
