/*
 * Reads chat export files and resolves the paths they name, from disk or from an in-memory map of
 * absolute paths that setInMemory() installs and that each reading function checks first. head()
 * and bytes() fetch raw content. decode(), fromWindows1252() and fromCodePage() turn bytes into
 * text, while isUtf8() and firstChar() look at bytes without decoding them. inside() and
 * insideAbove() keep a named path within the export's root. A file that cannot be read makes
 * head() or bytes() throw Failure, with the sentences unreadable() and damaged() build.
 */
#include "chatfile.h"

#include "failure.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <unicode/ucnv.h>

namespace Brimlow::ChatFile {

namespace {

// More than any real export; keeps a stray disk image out of memory.
constexpr qint64 MaxFileSize = qint64(1) << 30;

// The separator check stops a sibling such as "/a/bc" from counting as within "/a/b".
bool isWithin(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

const QHash<QString, QByteArray> *memory = nullptr;

// The file in memory at path, when files are held there.
const QByteArray *inMemory(const QString &path)
{
    // Keys are matched after the path is made absolute and clean, so "x/../chat.txt" finds the
    // same entry as "chat.txt".
    const auto found = memory->constFind(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    return found == memory->constEnd() ? nullptr : &found.value();
}

} // namespace

void setInMemory(const QHash<QString, QByteArray> *files)
{
    memory = files;
}

QByteArray head(const QString &path, qsizetype size)
{
    if (memory) {
        const QByteArray *file = inMemory(path);
        if (!file)
            throw Failure(unreadable(path));
        return file->left(size);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(unreadable(path));
    return file.read(size);
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    if (memory) {
        const QString top = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        for (auto it = memory->constBegin(); it != memory->constEnd(); ++it) {
            // The folder's own key is skipped; every other key below it, at any depth, is listed.
            if (it.key() != top && isWithin(it.key(), top))
                files.append(it.key());
        }
    } else {
        QDirIterator it(
            folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (!QFileInfo(file).isSymLink())
                files.append(file);
        }
    }
    // Sorted so that both sources give the same name order; the in-memory hash has none of its
    // own.
    files.sort();
    return files;
}

QByteArray bytes(const QString &path)
{
    if (memory) {
        const QByteArray *file = inMemory(path);
        if (!file)
            throw Failure(unreadable(path));
        return *file;
    }
    QFile file(path);
    // The size is checked before the file is opened. A missing file reports size 0 here, then
    // fails to open and gets the unreadable message.
    if (file.size() > MaxFileSize)
        throw Failure(QStringLiteral("The chat file %1 is too big to read.").arg(QFileInfo(path).fileName()));
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(unreadable(path));
    return file.readAll();
}

QString decode(const QByteArray &bytes)
{
    // A UTF-16 byte-order mark picks the byte order and is dropped; anything else is read as
    // UTF-8, and a leading UTF-8 mark is removed after decoding.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(
            bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString fromWindows1252(QByteArrayView bytes)
{
    // 0x80 to 0x9F; the five the code page leaves out stay as Latin-1 has them.
    static constexpr char16_t high[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C,
        0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    // Each byte becomes exactly one UTF-16 unit, so the string is sized up front; only bytes 0x80
    // to 0x9F go through the table.
    for (const char byte : bytes) {
        const uchar c = uchar(byte);
        *out++ = QChar(c >= 0x80 && c < 0xA0 ? high[c - 0x80] : char16_t(c));
    }
    return text;
}

bool isUtf8(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    // Looked at byte by byte: a large file is not decoded only to learn this.
    qsizetype at = 0;
    while (at < bytes.size()) {
        const uchar lead = uchar(bytes.at(at));
        // The lead byte gives the number of continuation bytes; 0x80 to 0xC1 and 0xF5 upward are
        // refused at once. For "é", C3 A9: C3 asks for one follower, A9 starts with bits 10, and
        // the walk moves on two bytes.
        const int following = lead < 0x80 ? 0
            : lead >= 0xC2 && lead < 0xE0 ? 1
            : lead >= 0xE0 && lead < 0xF0 ? 2
            : lead >= 0xF0 && lead < 0xF5 ? 3
                                          : -1;
        if (following < 0)
            return false;
        for (int i = 1; i <= following; ++i) {
            // A sequence cut off by the end of the bytes is accepted, since a head may stop
            // mid-character.
            if (at + i >= bytes.size())
                return true;
            if ((uchar(bytes.at(at + i)) & 0xC0) != 0x80)
                return false;
        }
        at += following + 1;
    }
    return true;
}

QString fromCodePage(QByteArrayView bytes, const char *codePage)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open(codePage, &status);
    if (U_FAILURE(status))
        return {};
    // The buffer is one unit longer than the bytes, leaving room for the terminating zero that
    // ucnv_toUChars writes when there is space; the returned length trims it off.
    QString text(bytes.size() + 1, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter, reinterpret_cast<UChar *>(text.data()),
        int32_t(text.size()), bytes.data(), int32_t(bytes.size()), &status);
    ucnv_close(converter);
    // A conversion error, a buffer overflow among them, gives an empty string, as an unknown code
    // page does.
    if (U_FAILURE(status))
        return {};
    text.truncate(length);
    return text;
}

char firstChar(const QByteArray &bytes)
{
    // A UTF-8 mark is skipped by its three bytes, then spaces, tabs and line breaks; empty or
    // all-blank input gives '\0'.
    qsizetype at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < bytes.size()
        && (bytes.at(at) == ' ' || bytes.at(at) == '\n' || bytes.at(at) == '\r' || bytes.at(at) == '\t'))
        ++at;
    return at < bytes.size() ? bytes.at(at) : '\0';
}

QString inside(const QString &root, const QString &folder, const QString &relative)
{
    QString name = relative.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.contains(QChar(0)) || QDir::isAbsolutePath(name)
        || name.startsWith(QLatin1Char('~')) || name.contains(QLatin1String("://")))
        return {};
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Any ".." part is refused outright, rather than resolved and then checked for where it lands.
    if (parts.contains(QLatin1String("..")))
        return {};
    const QFileInfo info(QDir(folder).filePath(name));
    if (memory) {
        // Nothing in memory is a link.
        const QString path = QDir::cleanPath(info.absoluteFilePath());
        return memory->contains(path) && isWithin(path, QDir::cleanPath(QFileInfo(root).absoluteFilePath()))
            ? path
            : QString();
    }
    if (!info.isFile())
        return {};
    // Links may point anywhere; only what really lies under the root counts.
    const QString real = info.canonicalFilePath();
    const QString top = QFileInfo(root).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not resolve, and such a path is refused.
    // The path returned is the absolute one, not the canonical one.
    if (real.isEmpty() || top.isEmpty() || !isWithin(real, top))
        return {};
    return info.absoluteFilePath();
}

QString insideAbove(const QString &root, const QString &folder, const QString &relative)
{
    const QString top = QFileInfo(root).absoluteFilePath();
    QDir dir(folder);
    // At most twelve levels are tried, stopping at root, at a folder outside root, or where cdUp()
    // fails.
    for (int level = 0; level < 12; ++level) {
        const QString found = inside(root, dir.absolutePath(), relative);
        if (!found.isEmpty())
            return found;
        if (!isWithin(dir.absolutePath(), top) || dir.absolutePath() == top || !dir.cdUp())
            break;
    }
    return {};
}

QString unreadable(const QString &path)
{
    return QStringLiteral("The chat file %1 can't be read.").arg(QFileInfo(path).fileName());
}

QString damaged(const QString &path)
{
    return QStringLiteral("The chat file %1 is damaged and can't be read.").arg(QFileInfo(path).fileName());
}

} // namespace Brimlow::ChatFile
