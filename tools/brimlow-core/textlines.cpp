#include "textlines.h"

#include "chatfile.h"

#include <cstring>
#include <utility>

namespace Brimlow {

namespace {

// On the last pass, a line longer than this is decoded in pieces, an
// eighth of the line or this at least, and let go of; a part of a line
// this long is taken, not copied.
constexpr qsizetype LongLine = 256 << 10;
constexpr qsizetype LongPart = 64 << 10;

// Not inside a character of bytes.
qsizetype backToACharacter(QByteArrayView bytes, qsizetype at)
{
    while (at > 0 && (uchar(bytes.at(at)) & 0xC0) == 0x80)
        --at;
    return at;
}

// The first piece of rest, of size bytes at most, ending where a character
// does (or at size, where no character ends before it).
QByteArrayView pieceOf(QByteArrayView rest, qsizetype size)
{
    if (rest.size() <= size)
        return rest;
    const qsizetype cut = backToACharacter(rest, size);
    return rest.first(cut == 0 ? size : cut);
}

} // namespace

TextLines::TextLines(QByteArray bytes, Fallback fallback)
    : m_bytes(std::move(bytes))
    , m_decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)
    , m_fallback(fallback)
{
    if (m_bytes.startsWith("\xFF\xFE") || m_bytes.startsWith("\xFE\xFF"))
        m_bytes = ChatFile::decode(m_bytes).toUtf8();
    else if (m_bytes.startsWith("\xEF\xBB\xBF"))
        m_start = 3;
    m_at = m_start;
}

TextLines::TextLines(const QString &text)
    : TextLines(text.toUtf8())
{ }

bool TextLines::next()
{
    if (m_pieceEnd >= 0) {
        nextPiece();
        return true;
    }
    const qsizetype size = m_bytes.size();
    if (m_at >= size)
        return false;
    const char *data = m_bytes.constData();
    // Line feeds are found a word at a time; carriage returns are rare.
    const char *feed = static_cast<const char *>(std::memchr(data + m_at, '\n', size_t(size - m_at)));
    qsizetype end = feed ? feed - data : size;
    const char *cr = static_cast<const char *>(std::memchr(data + m_at, '\r', size_t(end - m_at)));
    qsizetype after = feed ? end + 1 : size;
    if (cr) {
        end = cr - data;
        after = end + 1 < size && data[end + 1] == '\n' ? end + 2 : end + 1;
    }
    QByteArrayView bytes(data + m_at, end - m_at);
    QByteArray ends;
    if (m_longestLine >= 0 && bytes.size() > m_longestLine) {
        qsizetype cut = backToACharacter(bytes, m_middle ? m_longestLine / 2 : m_longestLine);
        if (!m_middle) {
            bytes = bytes.first(cut);
        } else {
            qsizetype resume = backToACharacter(bytes, bytes.size() - m_longestLine / 2);
            while (cut > 0 && bytes.at(cut - 1) == '"')
                --cut;
            while (resume < bytes.size() && bytes.at(resume) == '"')
                ++resume;
            ends = bytes.first(cut).toByteArray().append(bytes.sliced(resume));
            bytes = ends;
        }
    } else if (m_pieces && m_fallback == Fallback::Replacement && bytes.size() > LongLine) {
        m_pieceEnd = end;
        m_pieceAfter = after;
        nextPiece();
        return true;
    } else if (m_lastPass && bytes.size() > LongLine && m_bytes.isDetached()) {
        decodeLettingGo(end, after);
        return true;
    }
    m_at = after;
    m_line.resize(bytes.size());
    const QChar *written = m_decoder.appendToBuffer(m_line.data(), bytes);
    m_line.truncate(written - m_line.constData());
    if (m_decoder.hasError()) {
        m_decoder.resetState();
        if (m_fallback == Fallback::Windows1252)
            m_line = ChatFile::fromWindows1252(bytes);
    }
    return true;
}

void TextLines::decodeLettingGo(qsizetype end, qsizetype after)
{
    m_line.resize(end - m_at);
    QChar *out = m_line.data();
    bool windows1252 = false;
    const qsizetype pieceSize = qMax(LongLine, (end - m_at) / 8);
    while (m_at < end) {
        const QByteArrayView piece
            = pieceOf(QByteArrayView(m_bytes.constData() + m_at, end - m_at), pieceSize);
        if (!windows1252) {
            QChar *const before = out;
            out = m_decoder.appendToBuffer(out, piece);
            if (m_decoder.hasError()) {
                m_decoder.resetState();
                if (m_fallback == Fallback::Windows1252) {
                    // The whole line is read as Windows-1252, one character
                    // a byte: what was read as UTF-8 before this piece is
                    // its bytes again.
                    windows1252 = true;
                    const QByteArray read = QStringView(m_line.constData(), before).toUtf8();
                    out = m_line.data();
                    for (const QByteArrayView bytes : { QByteArrayView(read), piece }) {
                        const QString text = ChatFile::fromWindows1252(bytes);
                        out = std::copy(text.cbegin(), text.cend(), out);
                    }
                }
            }
        } else {
            const QString text = ChatFile::fromWindows1252(piece);
            out = std::copy(text.cbegin(), text.cend(), out);
        }
        m_at += piece.size();
        const qsizetype dropped = letGoOfWhatWasRead();
        end -= dropped;
        after -= dropped;
    }
    m_at = after;
    m_line.truncate(out - m_line.constData());
}

void TextLines::nextPiece()
{
    const QByteArrayView piece
        = pieceOf(QByteArrayView(m_bytes.constData() + m_at, m_pieceEnd - m_at), LongLine);
    m_line.resize(piece.size());
    const QChar *written = m_decoder.appendToBuffer(m_line.data(), piece);
    m_line.truncate(written - m_line.constData());
    m_decoder.resetState();
    m_at += piece.size();
    if (m_at >= m_pieceEnd) {
        m_at = m_pieceAfter;
        m_pieceEnd = -1;
    }
    letGoOfWhatWasRead();
}

qsizetype TextLines::letGoOfWhatWasRead()
{
    if (!m_lastPass || m_at * 2 < m_bytes.size() - m_at || !m_bytes.isDetached())
        return 0;
    const qsizetype dropped = m_at;
    m_bytes = m_bytes.sliced(dropped);
    if (m_pieceEnd >= 0) {
        m_pieceEnd -= dropped;
        m_pieceAfter -= dropped;
    }
    m_at = 0;
    m_start = 0;
    return dropped;
}

QString TextLines::take(QStringView part)
{
    // The line's buffer goes whatever the part's length, so that a view
    // kept into it past its taking fails on short lines as on long ones.
    QString line = std::exchange(m_line, QString());
    const QChar *begin = line.constData();
    if (part.size() < LongPart || part.data() < begin || part.data() + part.size() > begin + line.size())
        return part.toString();
    const qsizetype from = part.data() - begin;
    line.truncate(from + part.size());
    line.remove(0, from);
    return line;
}

} // namespace Brimlow
