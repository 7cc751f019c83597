/*
 * Registers the font files the app ships with Qt's font database for this process, so the app's
 * own drawing can use them.
 */
#include "bookfonts.h"

#include "model/helpers.h"

#include <QDir>
#include <QFontDatabase>

namespace BookFonts {

void registerFonts()
{
    // The static local runs both folders' registration once, on the first call. Later calls do
    // nothing.
    static const QStringList registered
        = registerFonts(Helpers::fonts()) + registerFonts(Helpers::resources() + QStringLiteral("/screen-fonts"));
}

QStringList registerFonts(const QString &folder)
{
    QStringList registered;
    // Hidden files are included, and the files are taken in name order.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &file : files) {
        const QString suffix = file.suffix().toLower();
        if (suffix != QLatin1String("otf") && suffix != QLatin1String("ttf"))
            continue;
        // The colour emoji font is typst's alone; the app draws emoji with the system's.
        if (file.fileName().contains(QLatin1String("Emoji")))
            continue;
        // addApplicationFont returns a negative id for a file it can't load, so that file is
        // neither registered nor listed.
        if (QFontDatabase::addApplicationFont(file.absoluteFilePath()) >= 0)
            registered.append(file.fileName());
    }
    return registered;
}

} // namespace BookFonts
