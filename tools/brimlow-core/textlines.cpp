#include "textlines.h"

#include "chatfile.h"

#include <cstring>
#include <utility>

namespace Brimlow {

namespace {

qsizetype longestLine = -1; // bytes decoded of a line at most; -1 for all

} // namespace

TextLines::LongLinesCut::LongLinesCut(qsizetype bytes)
    : m_before(std::exchange(longestLine, bytes))
{ }

TextLines::LongLinesCut::~LongLinesCut()
{
    longestLine = m_before;
}

TextLines::TextLines(const QByteArray &bytes, Fallback fallback)
    : m_bytes(bytes)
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
    if (longestLine >= 0 && bytes.size() > longestLine) {
        // Not inside a character.
        const auto backToACharacter = [&](qsizetype at) {
            while (at > 0 && (uchar(bytes.at(at)) & 0xC0) == 0x80)
                --at;
            return at;
        };
        qsizetype cut = backToACharacter(m_middle ? longestLine / 2 : longestLine);
        if (!m_middle) {
            bytes = bytes.first(cut);
        } else {
            qsizetype resume = backToACharacter(bytes.size() - longestLine / 2);
            while (cut > 0 && bytes.at(cut - 1) == '"')
                --cut;
            while (resume < bytes.size() && bytes.at(resume) == '"')
                ++resume;
            ends = bytes.first(cut).toByteArray().append(bytes.sliced(resume));
            bytes = ends;
        }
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

} // namespace Brimlow
