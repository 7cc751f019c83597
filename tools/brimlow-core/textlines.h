#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

namespace Brimlow {

// The lines of a chat file, each decoded only when it is reached: a
// 100 MB export is never held whole as text. Lines end at a line feed, a
// carriage return and line feed, or a lone carriage return (old Mac files).
class TextLines
{
public:
    // What a line that is no UTF-8 is read as: with U+FFFD in place of what
    // isn't, or, for logs that older Windows programs wrote into, as
    // Windows-1252.
    enum class Fallback { Replacement, Windows1252 };

    // UTF-8, with or without a byte-order mark, or UTF-16 with one.
    explicit TextLines(QByteArray bytes, Fallback fallback = Fallback::Replacement);
    explicit TextLines(const QString &text);

    // Moves to the next line; false after the last.
    bool next();
    // The current line without its line break; valid until the next call,
    // or until a part of it is taken.
    QStringView line() const { return m_line; }
    // Back before the first line, for a second pass.
    void rewind()
    {
        m_at = m_start;
        m_pieceEnd = -1;
    }

    // A part of the current line (a view into line()) as text of its own.
    // Taking ends the line, whatever the part's length: line() is empty
    // after, and no view into it holds, so whatever else a reader needs of
    // the line is read before. A long part takes the line's own buffer
    // rather than a copy of it.
    QString take(QStringView part);

    // The last pass over the lines: the bytes of a long line are let go of
    // as it is decoded, so that a file of one line as long as itself is not
    // held whole beside its text. Once a line is read, no rewind() may
    // follow.
    void lastPass() { m_lastPass = true; }

    // Long lines given in pieces, each ending where a character does, for
    // readers that read a line as it comes: its text is never held whole.
    // Lines that are no UTF-8 read with U+FFFD in place of what isn't.
    void inPieces() { m_pieces = true; }
    // Whether the line given is a piece that more of its line follows.
    bool lineGoesOn() const { return m_pieceEnd >= 0; }

    // Long lines cut in their middle rather than at their end, for
    // comma-separated lines, whose quotes open and close at either end: the
    // cut leaves whole runs of quotes out, so a quote left open stays open
    // and one closed stays closed.
    void cutInTheMiddle() { m_middle = true; }

    // Lines decoded up to their first bytes bytes alone; -1, the default,
    // for whole lines. What counts messages or looks at the starts of lines
    // needs no more of a line, and a message of one line as long as the file
    // would take twice the file as text.
    void setLongestLine(qsizetype bytes) { m_longestLine = bytes; }
    qsizetype longestLine() const { return m_longestLine; }

private:
    // Decodes the line of the bytes from m_at to end into m_line a piece at
    // a time, letting go of each piece's bytes once decoded.
    void decodeLettingGo(qsizetype end, qsizetype after);
    // The next piece of the line being given in pieces.
    void nextPiece();
    // With lastPass(), lets go of the bytes read once they are a third of
    // those held: in all, no byte is copied more than twice. Returns how
    // many bytes went, by which every place in them moved back.
    qsizetype letGoOfWhatWasRead();

    QByteArray m_bytes;
    qsizetype m_start = 0;
    qsizetype m_at = 0;
    QString m_line;
    QStringDecoder m_decoder;
    Fallback m_fallback;
    qsizetype m_longestLine = -1;
    bool m_middle = false;
    bool m_lastPass = false;
    bool m_pieces = false;
    // While a line is given in pieces: where it ends, and where the next
    // line starts; -1 otherwise.
    qsizetype m_pieceEnd = -1;
    qsizetype m_pieceAfter = -1;
};

} // namespace Brimlow
