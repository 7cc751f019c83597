#include "csvtable.h"

#include "textlines.h"

#include <optional>
#include <utility>

namespace Brimlow::CsvTable {

namespace {

// One row, fed a line at a time: a quoted field may run over lines.
class Row
{
public:
    // True when the row ends with this line; a line given in pieces is fed
    // each, lineEnds with its last.
    bool feed(QStringView line, bool lineEnds = true)
    {
        qsizetype at = 0;
        // A quote closed the piece before: a second one is a quote in the text.
        if (std::exchange(m_quoteEndedPiece, false)) {
            if (!line.isEmpty() && line.front() == QLatin1Char('"')) {
                m_field.append(QLatin1Char('"'));
                at = 1;
            } else {
                m_quoted = false;
            }
        }
        while (at < line.size()) {
            if (m_quoted) {
                const qsizetype quote = line.indexOf(QLatin1Char('"'), at);
                if (quote < 0) {
                    m_field.append(line.mid(at));
                    break;
                }
                m_field.append(line.mid(at, quote - at));
                at = quote + 1;
                if (at < line.size() && line.at(at) == QLatin1Char('"')) {
                    m_field.append(QLatin1Char('"'));
                    ++at;
                } else if (at == line.size() && !lineEnds) {
                    m_quoteEndedPiece = true;
                } else {
                    m_quoted = false;
                }
                continue;
            }
            // Runs of plain characters are taken whole.
            qsizetype end = at;
            while (end < line.size() && line.at(end) != QLatin1Char(',') && line.at(end) != QLatin1Char('"'))
                ++end;
            if (end > at) {
                m_field.append(line.mid(at, end - at));
                m_fieldStarted = true;
            }
            at = end;
            if (at >= line.size())
                break;
            const QChar c = line.at(at++);
            if (c == QLatin1Char('"') && !m_fieldStarted) {
                m_quoted = true;
                m_fieldStarted = true;
            } else if (c == QLatin1Char('"')) {
                m_field.append(c);
            } else {
                m_fields.append(m_field);
                m_field.clear();
                m_fieldStarted = false;
            }
        }
        if (!lineEnds)
            return false;
        if (m_quoted) {
            m_field.append(QLatin1Char('\n'));
            return false;
        }
        return true;
    }

    QStringList take()
    {
        m_fields.append(m_field);
        QStringList fields = std::move(m_fields);
        *this = Row();
        return fields;
    }

    // What followed the quote left open, as the file has it: the quote and
    // every doubled quote written again. The row goes on from the quote,
    // now a character of its field like any other.
    QString reopenLiterally()
    {
        QString written = std::move(m_field);
        if (written.endsWith(QLatin1Char('\n')))
            written.chop(1);
        written.replace(QLatin1Char('"'), QLatin1String("\"\""));
        written.prepend(QLatin1Char('"'));
        m_field.clear();
        m_quoted = false;
        m_fieldStarted = true;
        return written;
    }

private:
    QStringList m_fields;
    QString m_field;
    bool m_quoted = false;
    bool m_fieldStarted = false;
    bool m_quoteEndedPiece = false;
};

// Feeds lines to the row, giving each row it ends; true while a row is
// still open after the last line.
template<typename Next> bool feedAll(Row &current, Next &&next, const std::function<void(QStringList &)> &row)
{
    bool pending = false;
    while (const auto line = next()) {
        pending = true;
        if (!current.feed(line->first, line->second))
            continue;
        pending = false;
        QStringList fields = current.take();
        if (fields.size() == 1 && fields.first().isEmpty())
            continue; // a blank line
        row(fields);
    }
    return pending;
}

} // namespace

bool forEachRow(TextLines &lines, const std::function<void(QStringList &)> &row)
{
    lines.cutInTheMiddle();
    lines.inPieces();
    Row current;
    bool pending = feedAll(
        current,
        [&]() -> std::optional<std::pair<QStringView, bool>> {
            if (!lines.next())
                return std::nullopt;
            return std::pair(lines.line(), !lines.lineGoesOn());
        },
        row);
    if (!pending)
        return true;
    // A quote that never closed was no quote: the rows it took in are read
    // again from its line with the quote as a character of its field,
    // until no quote is left open.
    while (pending) {
        const QString rest = current.reopenLiterally();
        qsizetype at = 0;
        pending = feedAll(
            current,
            [&]() -> std::optional<std::pair<QStringView, bool>> {
                if (at > rest.size())
                    return std::nullopt;
                qsizetype end = rest.indexOf(QLatin1Char('\n'), at);
                if (end < 0)
                    end = rest.size();
                const QStringView line = QStringView(rest).sliced(at, end - at);
                at = end + 1;
                return std::pair(line, true);
            },
            row);
    }
    return false;
}

} // namespace Brimlow::CsvTable
