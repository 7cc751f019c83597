/*
 * Keeps named settings in one JSON object file that several windows share. Reads are served from a
 * cached copy, which is read again only when the file's stat version changes. Each change takes an
 * exclusive flock on a sidecar ".lock" file, rereads the file, applies the edit to the fresh
 * contents and writes the whole object through QSaveFile. A change whose write fails is kept in
 * m_unwritten and laid over the file's values, so this process still sees it. Byte values are
 * stored as objects holding base64 text under "data". Every public member takes m_mutex first.
 */
#include "defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString dataKey = QStringLiteral("data");

QString standardFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Quorvel/defaults.json");
}

// The lock every window takes while it reads the file to change it and
// writes it back. The kernel lets it go however its process ends. Where no
// lock can be had, the change goes ahead without one: the write then fails
// by itself when the folder can't be written.
class FileLock
{
public:
    // O_CREAT makes the lock file on first use. The lock lasts as long as the descriptor, which
    // the destructor closes.
    explicit FileLock(const QString &path)
        : m_descriptor(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_descriptor < 0)
            return;
        // A wait interrupted by a signal is retried. Any other failure leaves the change to go
        // ahead unlocked.
        while (::flock(m_descriptor, LOCK_EX) != 0 && errno == EINTR) { }
    }
    ~FileLock()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
    int m_descriptor;
};

// Returns nothing only when the key is missing. A stored JSON null still comes back as a value.
std::optional<QJsonValue> valueIn(const QJsonObject &object, const QString &key)
{
    const auto found = object.constFind(key);
    return found == object.constEnd() ? std::nullopt : std::optional(*found);
}

// An empty value removes the key, which is how edits and pending entries express deletion.
void put(QJsonObject &object, const QString &key, const std::optional<QJsonValue> &value)
{
    if (value)
        object.insert(key, *value);
    else
        object.remove(key);
}

// Gives nothing unless the value is an object whose "data" is a string that decodes as base64
// without error.
std::optional<QByteArray> decoded(const std::optional<QJsonValue> &value)
{
    if (!value || !value->isObject())
        return std::nullopt;
    const QJsonValue encoded = value->toObject().value(dataKey);
    if (!encoded.isString())
        return std::nullopt;
    const QByteArray::FromBase64Result bytes = QByteArray::fromBase64Encoding(
        encoded.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return std::nullopt;
    return *bytes;
}

// The object a file holds; an empty file holds an empty one, and nothing
// when the file can't be read or holds anything else.
std::optional<QJsonObject> objectIn(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // A file holding only whitespace counts as empty.
    if (bytes.trimmed().isEmpty())
        return QJsonObject();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QJsonValue encoded(const QByteArray &bytes)
{
    return QJsonObject { { dataKey, QString::fromLatin1(bytes.toBase64()) } };
}

} // namespace

// Nothing is read here; the first call to values() loads the file.
Defaults::Defaults(const QString &fileName)
    : m_fileName(fileName)
{ }

// One shared instance for the standard path, built on first use.
Defaults &Defaults::standard()
{
    static Defaults defaults(standardFileName());
    return defaults;
}

QString Defaults::fileName() const
{
    QMutexLocker lock(&m_mutex);
    return m_fileName;
}

// Drops the cache and any pending changes, so the next read loads the new file from scratch.
void Defaults::setFileName(const QString &fileName)
{
    QMutexLocker lock(&m_mutex);
    m_fileName = fileName;
    m_file.reset();
    m_unwritten.clear();
    m_damaged = false;
}

std::optional<QString> Defaults::string(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const QJsonValue value = values().value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

void Defaults::setString(const QString &key, const QString &value)
{
    QMutexLocker lock(&m_mutex);
    change(key, [&](const std::optional<QJsonValue> &) { return QJsonValue(value); });
}

// The change rereads the file under the lock, so a string that another window stored in the
// meantime is kept over the given one. After the change, m_values holds either the written value
// or the pending one, so the given value comes back even when the write fails.
QString Defaults::stringOr(const QString &key, const QString &value)
{
    QMutexLocker lock(&m_mutex);
    if (const QJsonValue stored = values().value(key); stored.isString())
        return stored.toString();
    change(key, [&](const std::optional<QJsonValue> &stored) {
        return stored && stored->isString() ? *stored : QJsonValue(value);
    });
    return m_values.value(key).toString();
}

std::optional<QByteArray> Defaults::data(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return decoded(valueIn(values(), key));
}

bool Defaults::setData(const QString &key, const QByteArray &value)
{
    QMutexLocker lock(&m_mutex);
    return change(key, [&](const std::optional<QJsonValue> &) { return encoded(value); });
}

bool Defaults::changeData(const QString &key, const DataChange &dataChange)
{
    QMutexLocker lock(&m_mutex);
    return change(key, [&](const std::optional<QJsonValue> &stored) -> std::optional<QJsonValue> {
        // The callback gets the current bytes, or nothing when the key is absent or its value
        // doesn't decode. Returning nothing removes the key.
        const std::optional<QByteArray> made = dataChange(decoded(stored));
        return made ? std::optional(encoded(*made)) : std::nullopt;
    });
}

void Defaults::remove(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    change(key, [](const std::optional<QJsonValue> &) { return std::nullopt; });
}

QStringList Defaults::keys() const
{
    QMutexLocker lock(&m_mutex);
    return values().keys();
}

const QJsonObject &Defaults::values() const
{
    // Another window's change puts a new file in place; only then is it
    // read again.
    if (!m_file || versionOf(m_fileName) != m_version)
        readFile();
    return m_values;
}

// The version combines the file's device, inode, size and modification time in nanoseconds; for
// example, 12 s and 5 ns give 12'000'000'005. A file that can't be stat'ed gives the empty
// version, so a file that stays missing is not read again.
Defaults::Version Defaults::versionOf(const QString &fileName)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return {};
    return { true, info.st_dev, info.st_ino, info.st_size,
        qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec };
}

// A missing file reads as empty and is not marked damaged. A file that exists but doesn't parse as
// an object also reads as empty, but sets m_damaged so that the next write moves it aside.
void Defaults::readFile() const
{
    m_version = versionOf(m_fileName);
    m_file = QJsonObject();
    m_damaged = false;
    if (QFile::exists(m_fileName)) {
        if (const std::optional<QJsonObject> object = objectIn(m_fileName))
            m_file = *object;
        else
            m_damaged = true;
    }
    mergeUnwritten();
}

// Pending entries overwrite the file's values, and pending removals delete them.
void Defaults::mergeUnwritten() const
{
    m_values = *m_file;
    for (auto it = m_unwritten.cbegin(); it != m_unwritten.cend(); ++it)
        put(m_values, it.key(), it.value());
}

// Callers hold m_mutex. The folder is created first so that the lock file can be opened.
bool Defaults::change(const QString &key, const Change &edit)
{
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    const FileLock lock(m_fileName + QStringLiteral(".lock"));
    // What the file holds now, whatever another window wrote since.
    readFile();
    const std::optional<QJsonValue> stored = valueIn(*m_file, key);
    const std::optional<QJsonValue> wanted = edit(stored);
    // When the edit leaves the stored value as it is, nothing is written, and the key counts as
    // written.
    bool written = wanted == stored;
    if (!written) {
        QJsonObject changed = *m_file;
        put(changed, key, wanted);
        written = write(changed);
        if (written) {
            m_file = changed;
            // Taking the version after our own write keeps values() from rereading the file just
            // written.
            m_version = versionOf(m_fileName);
        }
    }
    // A failed write keeps the wanted value, including a removal, pending. It then shows in
    // values() until a later change of that key succeeds or setFileName clears it.
    if (written)
        m_unwritten.remove(key);
    else
        m_unwritten.insert(key, wanted);
    mergeUnwritten();
    return written;
}

bool Defaults::write(const QJsonObject &values)
{
    // Unreadable contents are renamed to ".corrupt", replacing any earlier one, rather than
    // overwritten. If the rename fails, nothing is written.
    if (m_damaged && QFile::exists(m_fileName)) {
        const QString aside = m_fileName + QStringLiteral(".corrupt");
        QFile::remove(aside);
        if (!QFile::rename(m_fileName, aside))
            return false;
    }
    m_damaged = false;
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(values).toJson(QJsonDocument::Indented));
    // A failed write leaves the old file in place; the change lives on in
    // memory for this run.
    return file.commit();
}
