#pragma once

#include <QFont>
#include <QStringList>

// The faces the app draws a chat's other scripts in, beside a display face
// that lacks them: Arabic, Hebrew, the Indic scripts, Khmer, Lao, Myanmar,
// Georgian, Armenian, Ethiopic, Greek and Cyrillic, and beside a serif
// face Chinese and Japanese. Without them Qt falls back on whatever the
// system finds first for a script, which for Arabic is a monospaced face.
// They are the book's, from the one list of them
// (templates/novel/script-faces.json), and staged with the book fonts, so a
// share card or a sample reads as the book prints it.
namespace ScriptFaces {

// What the display face is drawn like, and so which of Noto's families
// sit best beside it.
enum class Kind { Serif, Sans };

// The families of that kind, in the order they are tried.
QStringList families(Kind kind);

// The font trying its own family first, then the script faces, then the
// colour emoji font.
QFont withScripts(QFont font, Kind kind);

} // namespace ScriptFaces
