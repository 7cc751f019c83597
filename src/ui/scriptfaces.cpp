#include "scriptfaces.h"

namespace ScriptFaces {

QStringList families(Kind kind)
{
    static const QStringList scripts { QStringLiteral("Hebrew"), QStringLiteral("Devanagari"),
        QStringLiteral("Bengali"), QStringLiteral("Tamil"), QStringLiteral("Telugu"),
        QStringLiteral("Gujarati"), QStringLiteral("Gurmukhi"), QStringLiteral("Kannada"),
        QStringLiteral("Malayalam"), QStringLiteral("Sinhala"), QStringLiteral("Khmer"),
        QStringLiteral("Lao"), QStringLiteral("Myanmar"), QStringLiteral("Georgian"),
        QStringLiteral("Armenian"), QStringLiteral("Ethiopic") };
    const auto made = [](const QString &style, const QString &arabic) {
        // The plain family first: Greek, Cyrillic, and the punctuation a
        // display face may lack, drawn to go with Latin.
        QStringList list { QStringLiteral("Noto ") + style, arabic };
        for (const QString &script : scripts)
            list.append(QStringLiteral("Noto ") + style + u' ' + script);
        return list;
    };
    // A serif face takes a Naskh, the book hand of Arabic.
    // Chinese and Japanese beside a serif face in Noto's serif Han, as the
    // book sets them; the sans faces leave them to the system's fallback.
    static const QStringList serif = made(QStringLiteral("Serif"), QStringLiteral("Noto Naskh Arabic"))
        + QStringList { QStringLiteral("Noto Serif CJK SC") };
    static const QStringList sans = made(QStringLiteral("Sans"), QStringLiteral("Noto Sans Arabic"));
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
