/*
 * Extracts a zip archive into a folder with libzip in three passes over its entries. First the
 * names are checked: no absolute paths, no ".." segments, no Unix links. Then the declared sizes
 * are checked against a byte limit and against a ratio to the archive's size on disk. Only then is
 * each entry unpacked, with its bytes counted as they come out. Every failure is thrown as an
 * Error whose Kind classifies it. The archive is opened read-only and discarded, never written.
 */
#include "ziparchive.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <memory>
#include <sys/stat.h>
#include <zip.h>

namespace ZipArchive {

namespace {

using Kind = Error::Kind;

struct ArchiveCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct EntryCloser
{
    void operator()(zip_file_t *entry) const { zip_fclose(entry); }
};

// Splits on both separators and refuses any segment that is exactly two dots: a/../b and a\..\b
// fail, while ..a passes.
bool isSafeName(const QString &name)
{
    if (name.startsWith(u'/') || name.startsWith(u'\\'))
        return false;
    // Backslashes count as separators too: archives made on Windows use them.
    for (const QStringView part : QStringView(name).split(u'/')) {
        for (const QStringView piece : part.split(u'\\')) {
            if (piece == u"..")
                return false;
        }
    }
    return true;
}

// For an entry made on Unix, the upper 16 bits of the external attributes hold the file mode,
// whose type bits mark a link. An entry from another system, or one whose attributes can't be
// read, counts as no link.
bool isLink(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

QString entryName(zip_t *archive, zip_uint64_t index)
{
    const char *name = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
    if (!name)
        throw Error(Kind::Damaged, QStringLiteral("The zip archive is damaged."));
    return QString::fromUtf8(name);
}

// What libzip says of an archive cut short in its download or copy, or
// spoilt in it; a zip archive the system can't read otherwise (a file
// that won't open, a password) is told in libzip's words.
Kind kindOf(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_EOF:
    case ZIP_ER_COMPRESSED_DATA:
        return Kind::Damaged;
    default:
        return Kind::Unreadable;
    }
}

using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// On failure, the libzip code both picks the Kind and yields the reason text.
Archive opened(const QString &path)
{
    int code = 0;
    Archive archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw Error(kindOf(code), QStringLiteral("The zip archive can't be opened: %1.").arg(reason));
    }
    return archive;
}

// Unpacks one open archive, checking it whole before anything is written
// and counting what comes out as it comes.
class Unpacker
{
public:
    // packed is the archive's size on disk, which extract makes at least 1, so the ratio divisions
    // never divide by zero.
    Unpacker(zip_t *archive, qint64 limit, qint64 packed)
        : m_archive(archive)
        , m_count(zip_get_num_entries(archive, 0))
        , m_limit(limit)
        , m_packed(packed)
    { }

    // Refuses names that reach outside the folder, and links.
    void checkNames() const
    {
        for (zip_int64_t i = 0; i < m_count; ++i) {
            const QString name = entryName(m_archive, zip_uint64_t(i));
            if (!isSafeName(name) || isLink(m_archive, zip_uint64_t(i)))
                throw Error(
                    Kind::Unsafe, QStringLiteral("The zip archive holds a link or a path outside itself."));
        }
    }

    // The sizes the archive declares, against the limit and its own size.
    void checkDeclaredSizes()
    {
        qint64 declared = 0;
        for (zip_int64_t i = 0; i < m_count; ++i) {
            zip_stat_t stat;
            zip_stat_init(&stat);
            const bool known = zip_stat_index(m_archive, zip_uint64_t(i), 0, &stat) == 0
                && (stat.valid & ZIP_STAT_SIZE) && stat.size <= zip_uint64_t(m_limit) + 1;
            // An entry with no readable size, or one above the limit, counts as limit + 1, so the
            // running total passes the limit at once: with a limit of 100, an entry declaring 500
            // counts as 101 and throws TooLarge.
            const qint64 size = known ? qint64(stat.size) : m_limit + 1;
            // Sizes are stored in entry index order, and unpackFile looks them up by index, so
            // this check must run before unpackInto.
            m_declaredSizes.append(size);
            declared += size;
            if (declared > m_limit)
                throw tooLarge();
        }
        if (isInflated(declared))
            throw Error(Kind::Inflated,
                QStringLiteral("The zip archive unpacks to %1 times its size.").arg(declared / m_packed));
    }

    void unpackInto(const QString &folder)
    {
        const QDir root(folder);
        for (zip_int64_t i = 0; i < m_count; ++i) {
            const QString name = entryName(m_archive, zip_uint64_t(i));
            const QString target = QDir::cleanPath(root.filePath(name));
            // A name ending in a slash is a folder. Any other entry gets its parent folders made
            // first.
            if (name.endsWith(u'/')) {
                if (!QDir().mkpath(target))
                    throw Error(Kind::Unwritable, QStringLiteral("The folder %1 can't be made.").arg(target));
                continue;
            }
            if (!QDir().mkpath(QFileInfo(target).path()))
                throw Error(Kind::Unwritable, QStringLiteral("The folder for %1 can't be made.").arg(target));
            unpackFile(zip_uint64_t(i), name, target);
        }
    }

private:
    void unpackFile(zip_uint64_t index, const QString &name, const QString &target)
    {
        std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(m_archive, index, 0));
        if (!entry)
            throw Error(kindOf(zip_error_code_zip(zip_get_error(m_archive))),
                QStringLiteral("The zip archive's %1 can't be read: %2.")
                    .arg(name, QString::fromUtf8(zip_strerror(m_archive))));
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw unwritable(out);
        qint64 entryWritten = 0;
        for (;;) {
            const zip_int64_t read = zip_fread(entry.get(), m_buffer.data(), zip_uint64_t(m_buffer.size()));
            if (read < 0)
                throw Error(kindOf(zip_error_code_zip(zip_file_get_error(entry.get()))),
                    QStringLiteral("The zip archive's %1 can't be read: %2.")
                        .arg(name, QString::fromUtf8(zip_file_strerror(entry.get()))));
            if (read == 0)
                break;
            // Counted as it comes out: the sizes an archive declares may lie.
            m_written += read;
            entryWritten += read;
            // Both checks run before the chunk is written, so a chunk that crosses the total
            // limit, its entry's declared size or the ratio is never written.
            if (m_written > m_limit)
                throw tooLarge();
            if (entryWritten > m_declaredSizes.at(qsizetype(index)) || isInflated(m_written))
                throw Error(Kind::Inflated,
                    QStringLiteral("The zip archive's %1 unpacks to more than it declares.").arg(name));
            if (out.write(m_buffer.constData(), read) != read)
                throw unwritable(out);
        }
        if (!out.flush())
            throw unwritable(out);
        // The day a file was last written dates logs that write days
        // without their year; unpacked, it is the archive's.
        zip_stat_t stat;
        zip_stat_init(&stat);
        // A missing modification time, or a failed setFileTime, leaves the file dated by its
        // unpacking.
        if (zip_stat_index(m_archive, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_MTIME))
            out.setFileTime(QDateTime::fromSecsSinceEpoch(stat.mtime), QFileDevice::FileModificationTime);
    }

    bool isInflated(qint64 unpacked) const
    {
        // True only past inflatedFloor bytes, and when the whole-number quotient of unpacked over
        // packed bytes exceeds inflatedRatio; for example, 150,000 bytes from a 1,000-byte archive
        // gives 150.
        return unpacked > inflatedFloor && unpacked / m_packed > inflatedRatio;
    }
    Error tooLarge() const
    {
        return Error(
            Kind::TooLarge, QStringLiteral("The zip archive unpacks to more than %1 bytes.").arg(m_limit));
    }
    static Error unwritable(const QFile &out)
    {
        return Error(Kind::Unwritable,
            QStringLiteral("%1 can't be written: %2.").arg(out.fileName(), out.errorString()));
    }

    zip_t *m_archive;
    zip_int64_t m_count;
    qint64 m_limit;
    qint64 m_packed;
    QList<qint64> m_declaredSizes;
    qint64 m_written = 0;
    QByteArray m_buffer = QByteArray(1 << 16, Qt::Uninitialized);
};

} // namespace

Error::Error(Kind kind, const QString &sentence)
    : std::runtime_error(sentence.toStdString())
    , m_kind(kind)
{ }

// Both checks cover the whole archive before anything is written. A failure during unpackInto
// leaves the files written so far in folder.
void extract(const QString &path, const QString &folder, qint64 limit)
{
    const Archive archive = opened(path);
    Unpacker unpacker(archive.get(), limit, qMax<qint64>(1, QFileInfo(path).size()));
    unpacker.checkNames();
    unpacker.checkDeclaredSizes();
    unpacker.unpackInto(folder);
}

} // namespace ZipArchive
