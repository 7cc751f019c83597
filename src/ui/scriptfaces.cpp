#include "scriptfaces.h"

#include "ui/scriptfacelist.h"

#include <span>

namespace ScriptFaces {

namespace {

using Name = const char *ScriptFaceList::Face::*;

// The names of one kind the faces have, in their order.
QStringList names(std::span<const ScriptFaceList::Face> faces, Name kind)
{
    QStringList list;
    for (const ScriptFaceList::Face &face : faces) {
        if (face.*kind)
            list.append(QString::fromUtf8(face.*kind));
    }
    return list;
}

} // namespace

QStringList families(Kind kind)
{
    const auto made = [](Name name) {
        // The plain family first: Greek, Cyrillic, and the punctuation a
        // display face may lack, drawn to go with Latin.
        return names({ &ScriptFaceList::plain, 1 }, name) + names(ScriptFaceList::scripts, name);
    };
    // A serif face takes a Naskh, the book hand of Arabic, and Chinese and
    // Japanese in Noto's serif Han, as the book sets them; the sans faces
    // leave them to the system's fallback. Only the first of the Han faces:
    // the app can't keep a family to some letters, as the book does, and
    // that one, holding all of East Asia's scripts, draws Korean too.
    static const QStringList serif = made(&ScriptFaceList::Face::serif)
        + names({ ScriptFaceList::han, 1 }, &ScriptFaceList::Face::serif);
    static const QStringList sans = made(&ScriptFaceList::Face::sans);
    return kind == Kind::Serif ? serif : sans;
}

QFont withScripts(QFont font, Kind kind)
{
    QStringList list { font.family() };
    list += families(kind);
    list.append(QStringLiteral("Noto Color Emoji"));
    font.setFamilies(list);
    return font;
}

} // namespace ScriptFaces
