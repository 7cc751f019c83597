/*
 * Streams JSON into a QIODevice without building a document in memory. Callers open containers and
 * write keys and values in order, and the writer adds the quotes, colons and commas. Output
 * collects in a byte buffer that goes to the device once it holds at least 64 KiB, checked after
 * each container closes and after each piece of a string, and again at destruction. Where commas
 * go is decided by a stack with one flag per open container, true while nothing has been written
 * in it, plus a flag set after a key so that its value gets no comma. Once a device write fails,
 * every later flush drops its bytes.
 */
#include "jsonwriter.h"

#include <QIODevice>
#include <QLocale>
#include <cmath>

namespace {
// Buffered bytes go to the device once they reach this size, 65536. It is also the length in
// characters of each piece a long string is written in.
constexpr qsizetype FlushSize = 1 << 16;
}

JsonWriter::JsonWriter(QIODevice *device)
    : m_device(device)
{
    m_buffer.reserve(FlushSize + 1024);
}

// Writes what remains, but the result is discarded, so only a flush() called before destruction
// tells whether all the output reached the device.
JsonWriter::~JsonWriter()
{
    flush();
}

// Writes the comma an element needs, if any. Right after a key it only clears the flag, and at top
// level, with no open container, it writes nothing. The first element of a container flips the
// container's flag and writes nothing, and each later one gets a comma. For beginObject, key("a"),
// value(1), key("b") the output is {"a":1,"b":.
void JsonWriter::separate()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_first.isEmpty())
        return;
    if (m_first.last())
        m_first.last() = false;
    else
        m_buffer.append(',');
}

void JsonWriter::beginObject()
{
    separate();
    m_buffer.append('{');
    m_first.append(true);
}

// Expects a matching beginObject, since removeLast pops that container's flag.
void JsonWriter::endObject()
{
    m_buffer.append('}');
    m_first.removeLast();
    flushWhenFull();
}

void JsonWriter::beginArray()
{
    separate();
    m_buffer.append('[');
    m_first.append(true);
}

void JsonWriter::endArray()
{
    m_buffer.append(']');
    m_first.removeLast();
    flushWhenFull();
}

void JsonWriter::key(const char *name)
{
    separate();
    // Keys are the writers' own plain names, thousands to a document: they
    // go straight in, without a text made of each.
    const char *end = name;
    // Stops at the first byte that would need escaping or at the terminating zero. Reaching the
    // zero means the whole name can be copied as it is.
    while (*end >= 0x20 && *end != '"' && *end != '\\')
        ++end;
    if (*end == '\0') {
        m_buffer.append('"').append(name, end - name).append('"');
    } else {
        appendString(QString::fromUtf8(name));
    }
    m_buffer.append(':');
    m_afterKey = true;
}

void JsonWriter::value(const QString &text)
{
    separate();
    appendString(text);
}

void JsonWriter::value(qint64 number)
{
    separate();
    m_buffer.append(QByteArray::number(number));
}

void JsonWriter::value(double number)
{
    separate();
    // JSON has no NaN or infinity, so such numbers are written as 0.
    if (!std::isfinite(number))
        number = 0;
    // The shortest digits that read back as the same double, so 0.1 is written as "0.1".
    m_buffer.append(QByteArray::number(number, 'g', QLocale::FloatingPointShortest));
}

void JsonWriter::value(bool flag)
{
    separate();
    m_buffer.append(flag ? "true" : "false");
}

void JsonWriter::value(const QStringList &texts)
{
    beginArray();
    for (const QString &text : texts)
        value(text);
    endArray();
}

void JsonWriter::member(const char *name, const QString &text)
{
    key(name);
    value(text);
}

void JsonWriter::member(const char *name, qint64 number)
{
    key(name);
    value(number);
}

void JsonWriter::member(const char *name, double number)
{
    key(name);
    value(number);
}

void JsonWriter::member(const char *name, bool flag)
{
    key(name);
    value(flag);
}

void JsonWriter::member(const char *name, const QStringList &texts)
{
    key(name);
    value(texts);
}

void JsonWriter::appendString(const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    m_buffer.append('"');
    // A long text goes out a piece at a time, so that neither it nor its
    // UTF-8 is held a second time. A piece never ends inside a surrogate
    // pair.
    const QChar *chars = text.constData();
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = qMin(from + FlushSize, text.size());
        // Backs off one character when the cut would fall between a high and a low surrogate, so
        // each pair is turned into UTF-8 in one call.
        if (to < text.size() && chars[to - 1].isHighSurrogate() && chars[to].isLowSurrogate())
            --to;
        // Most of a book is plain ASCII; only the rest goes through UTF-8.
        qsizetype plain = from;
        // Copies the leading run of printable ASCII that needs no escaping straight into the
        // buffer. From the first other character on, the rest of the piece goes through UTF-8 and
        // the switch below, ASCII included.
        while (plain < to && chars[plain].unicode() >= 0x20 && chars[plain].unicode() < 0x80
            && chars[plain] != QLatin1Char('"') && chars[plain] != QLatin1Char('\\'))
            ++plain;
        const qsizetype start = m_buffer.size();
        m_buffer.resize(start + plain - from);
        char *out = m_buffer.data() + start;
        for (qsizetype i = from; i < plain; ++i)
            *out++ = char(chars[i].unicode());
        const QByteArray utf8 = QStringView(chars + plain, to - plain).toUtf8();
        for (const char c : utf8) {
            const auto byte = static_cast<unsigned char>(c);
            switch (byte) {
            case '"':
                m_buffer.append("\\\"");
                break;
            case '\\':
                m_buffer.append("\\\\");
                break;
            case '\n':
                m_buffer.append("\\n");
                break;
            case '\r':
                m_buffer.append("\\r");
                break;
            case '\t':
                m_buffer.append("\\t");
                break;
            default:
                if (byte < 0x20) {
                    m_buffer.append("\\u00");
                    m_buffer.append(hex[byte >> 4]);
                    m_buffer.append(hex[byte & 0xf]);
                } else {
                    m_buffer.append(c);
                }
            }
        }
        from = to;
        // Flushing after each piece keeps the buffer from holding the whole of a long text.
        flushWhenFull();
    }
    m_buffer.append('"');
}

void JsonWriter::flushWhenFull()
{
    if (m_buffer.size() >= FlushSize)
        flush();
}

// Once a write fails, m_failed stays set, so later buffers are thrown away unwritten and every
// call returns false. The buffer is cleared in either case.
bool JsonWriter::flush()
{
    if (!m_buffer.isEmpty() && !m_failed) {
        if (m_device->write(m_buffer) != m_buffer.size())
            m_failed = true;
    }
    m_buffer.clear();
    return !m_failed;
}
