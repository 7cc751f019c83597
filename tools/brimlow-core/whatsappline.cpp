#include "whatsappline.h"

#include "chattime.h"

#include <QDate>
#include <cstdio>

namespace Brimlow {

namespace {

// Marks that exports put before lines and names, invisible on screen:
// right-to-left exports also put them around the date's separators, and a
// file joined on Windows may carry a byte-order mark inside a line.
bool isInvisibleMark(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x061C)
        return false;
    return u == 0xFEFF || u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E)
        || (u >= 0x2066 && u <= 0x2069);
}

// The value of a digit of any script, as phones set to Arabic, Persian or
// Bengali write them, or -1.
int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u < 0x0660 || c.category() != QChar::Number_DecimalDigit)
        return -1;
    return c.digitValue();
}

QStringView withoutLeadingMarks(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isInvisibleMark(text.at(i)))
        ++i;
    return text.mid(i);
}

// Reads a line from left to right; each step either moves on or fails.
// Invisible marks are passed over wherever they stand.
class Cursor
{
public:
    explicit Cursor(QStringView text)
        : m_text(text)
    {
        skipMarks();
    }

    bool atEnd() const { return m_at >= m_text.size(); }
    QChar peek(qsizetype ahead = 0) const
    {
        if (ahead == 0)
            return m_at < m_text.size() ? m_text.at(m_at) : QChar();
        qsizetype at = m_at;
        for (; ahead > 0 && at < m_text.size(); --ahead) {
            ++at;
            while (at < m_text.size() && isInvisibleMark(m_text.at(at)))
                ++at;
        }
        return at < m_text.size() ? m_text.at(at) : QChar();
    }
    QStringView rest() const { return m_text.mid(m_at); }
    // Whether a number read had digits of a script other than Latin.
    bool readLocalDigits() const { return m_localDigits; }

    bool take(QChar c)
    {
        if (peek() != c)
            return false;
        skip(1);
        return true;
    }

    void skip(qsizetype count)
    {
        m_at = qMin(m_at + count, m_text.size());
        if (m_at < m_text.size() && m_text.at(m_at).unicode() >= 0x061C)
            skipMarks();
    }

    // Digits 0-9, and those of other scripts.
    std::optional<int> number(int least, int most, int *width = nullptr)
    {
        int value = 0;
        int count = 0;
        for (int digit = digitValue(peek()); count < most && digit >= 0; digit = digitValue(peek())) {
            m_localDigits = m_localDigits || peek().unicode() > u'9';
            value = value * 10 + digit;
            skip(1);
            ++count;
        }
        if (count < least)
            return std::nullopt;
        if (width)
            *width = count;
        return value;
    }

    // White space of any kind, narrow no-break spaces included.
    int spaces()
    {
        int count = 0;
        while (!atEnd() && (peek().isSpace() || peek() == QChar(0x202F))) {
            skip(1);
            ++count;
        }
        return count;
    }

    // A word that ends where it stands: "nachm." but not the "m" of "Maria".
    bool takeWord(QStringView word)
    {
        // Most lines hold none of the words: the first letter tells cheaply.
        const QStringView rest = m_text.mid(m_at);
        const char16_t c = rest.isEmpty() ? 0 : rest.front().unicode();
        if ((c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c) != word.front().unicode()
            || !rest.startsWith(word, Qt::CaseInsensitive)
            || (rest.size() > word.size() && rest.at(word.size()).isLetterOrNumber()))
            return false;
        skip(word.size());
        return true;
    }

private:
    void skipMarks()
    {
        while (m_at < m_text.size() && isInvisibleMark(m_text.at(m_at)))
            ++m_at;
    }

    QStringView m_text;
    qsizetype m_at = 0;
    bool m_localDigits = false;
};

// "AM", "pm", "a.m.", "p. m.", "vorm.", "nachm.", Arabic "ص" and "م",
// Persian "ق.ظ." and "ب.ظ.", Greek "π.μ." and "μ.μ.".
bool takeMeridiem(Cursor &cursor, WhatsAppLine &line)
{
    static const std::pair<QStringView, QChar> words[]
        = { { u"vorm.", u'a' }, { u"nachm.", u'p' }, { u"\u0635", u'a' }, { u"\u0645", u'p' },
              { u"\u0642.\u0638.", u'a' }, { u"\u0628.\u0638.", u'p' }, { u"\u0642.\u0638", u'a' },
              { u"\u0628.\u0638", u'p' }, { u"\u03C0.\u03BC.", u'a' }, { u"\u03BC.\u03BC.", u'p' } };
    const char16_t written = cursor.peek().unicode();
    const char16_t first = written >= u'A' && written <= u'Z' ? written + (u'a' - u'A') : written;
    for (const auto &[word, letter] : words) {
        if (first == word.front().unicode() && cursor.takeWord(word)) {
            line.meridiem = letter;
            line.clock = WhatsAppLine::Clock::LocalMeridiem;
            return true;
        }
    }
    const QChar letter = cursor.peek().toLower();
    if (letter != QLatin1Char('a') && letter != QLatin1Char('p'))
        return false;
    const QChar upper = cursor.peek();
    Cursor probe = cursor;
    probe.take(upper);
    const bool dot = probe.take(QLatin1Char('.'));
    if (dot)
        probe.spaces();
    const QChar m = probe.peek();
    if (m != QLatin1Char('m') && m != QLatin1Char('M'))
        return false;
    probe.take(m);
    const bool closingDot = probe.take(QLatin1Char('.'));
    // "9:41 am" must not take the "a" of "am I late?" in a message.
    if (!probe.atEnd() && probe.peek().isLetterOrNumber())
        return false;
    line.meridiem = letter;
    line.clock = upper.isUpper() && m.isUpper() && !dot && !closingDot ? WhatsAppLine::Clock::PlainMeridiem
                                                                       : WhatsAppLine::Clock::LocalMeridiem;
    cursor = probe;
    return true;
}

struct Date
{
    int year = 0;
    int month = 0;
    int day = 0;
};

std::optional<Date> dateIn(const WhatsAppLine &line, WhatsAppLine::DateOrder order)
{
    Date date;
    const int a = line.fields[0];
    const int b = line.fields[1];
    const int c = line.fields[2];
    switch (order) {
    case WhatsAppLine::DateOrder::YearFirst:
        date = { a, b, c };
        break;
    case WhatsAppLine::DateOrder::DayMonth:
        date = { c, b, a };
        break;
    case WhatsAppLine::DateOrder::MonthDay:
        date = { c, a, b };
        break;
    }
    if (order != WhatsAppLine::DateOrder::YearFirst && line.widths[2] <= 2)
        date.year += 2000;
    if (!QDate::isValid(date.year, date.month, date.day))
        return std::nullopt;
    return date;
}

// The day's half where a language writes it before the time: Chinese,
// Japanese and Korean ("下午9:06"), and Tamil ("பிற்பகல் 9:06").
std::optional<ChatTime::DayHalf> dayHalfBefore(QStringView text)
{
    static const std::pair<QStringView, bool> tamil[]
        = { { u"\u0BAE\u0BC1\u0BB1\u0BCD\u0BAA\u0B95\u0BB2\u0BCD", false },
              { u"\u0BAA\u0BBF\u0BB1\u0BCD\u0BAA\u0B95\u0BB2\u0BCD", true } };
    if (text.isEmpty() || text.front().unicode() < 0x0B80)
        return std::nullopt;
    for (const auto &[word, afternoon] : tamil) {
        if (text.startsWith(word))
            return ChatTime::DayHalf { word.size(), afternoon };
    }
    return ChatTime::dayHalfAt(text);
}

// The date and the space after it: "31/01/2025", "1/31/25", "31.01.25",
// "2025-01-31", "24. 12. 2019.".
bool takeDate(Cursor &cursor, WhatsAppLine &line)
{
    const auto first = cursor.number(1, 4, &line.widths[0]);
    line.separator = cursor.peek();
    if (!first
        || !(cursor.take(QLatin1Char('/')) || cursor.take(QLatin1Char('.')) || cursor.take(QLatin1Char('-'))))
        return false;
    const bool dotted = line.separator == QLatin1Char('.');
    if (dotted)
        cursor.spaces();
    const auto second = cursor.number(1, 2, &line.widths[1]);
    if (!second || !cursor.take(line.separator))
        return false;
    if (dotted)
        cursor.spaces();
    const auto third = cursor.number(1, 4, &line.widths[2]);
    if (!third)
        return false;
    if (dotted)
        cursor.take(QLatin1Char('.'));
    if (!cursor.take(QLatin1Char(',')))
        cursor.take(QChar(0x060C)); // the Arabic comma
    line.fields[0] = *first;
    line.fields[1] = *second;
    line.fields[2] = *third;
    return cursor.spaces() > 0;
}

// The time and the day's half, wherever a language writes it: "21:41",
// "9:41:02 PM", "21.41", "9:41 p. m.", "下午9:06", "09:05." closed by a dot.
bool takeTime(Cursor &cursor, WhatsAppLine &line)
{
    // Finnish puts its word for o'clock before the time, French its "at".
    if (!cursor.peek().isDigit() && (cursor.takeWord(u"klo") || cursor.takeWord(u"\u00E0")))
        cursor.spaces();
    if (const auto half = dayHalfBefore(cursor.rest())) {
        cursor.skip(half->length);
        cursor.spaces();
        line.meridiem = QLatin1Char(half->afternoon ? 'p' : 'a');
        line.clock = WhatsAppLine::Clock::LocalMeridiem;
    }
    const auto hour = cursor.number(1, 2);
    if (!hour || !(cursor.take(QLatin1Char(':')) || cursor.take(QLatin1Char('.'))))
        return false;
    const auto minute = cursor.number(2, 2);
    if (!minute)
        return false;
    std::optional<int> seconds = 0;
    if ((cursor.peek() == QLatin1Char(':') || cursor.peek() == QLatin1Char('.'))
        && digitValue(cursor.peek(1)) >= 0) {
        cursor.take(cursor.peek());
        seconds = cursor.number(2, 2);
        if (!seconds)
            return false;
        line.secondsWritten = true;
    }
    if (cursor.peek() == QLatin1Char('.') && cursor.peek(1).isSpace())
        cursor.take(QLatin1Char('.'));
    const Cursor beforeMark = cursor;
    cursor.spaces();
    if (!line.meridiem.isNull() || !takeMeridiem(cursor, line))
        cursor = beforeMark;
    line.hour = *hour;
    line.minute = *minute;
    line.second = *seconds;
    return true;
}

// What ends the date and time: a closing bracket, a colon, a dash or a
// space alone.
bool takeDelimiter(Cursor &cursor, bool bracketed, WhatsAppLine &line)
{
    using Delimiter = WhatsAppLine::Delimiter;
    if (bracketed) {
        if (!cursor.take(QLatin1Char(']')))
            return false;
        cursor.take(QLatin1Char(' '));
        line.delimiter = Delimiter::Bracket;
    } else if (cursor.take(QLatin1Char(':'))) {
        if (cursor.spaces() == 0)
            return false;
        line.delimiter = Delimiter::Colon;
    } else {
        if (cursor.spaces() == 0)
            return false;
        line.delimiter = cursor.take(QLatin1Char('-')) || cursor.take(QChar(0x2013)) ? Delimiter::Dash
                                                                                     : Delimiter::Space;
        if (line.delimiter == Delimiter::Dash)
            cursor.take(QLatin1Char(' '));
    }
    return true;
}

} // namespace

std::optional<WhatsAppLine> WhatsAppLine::match(QStringView rawLine)
{
    const QStringView line = withoutLeadingMarks(rawLine);
    if (line.isEmpty() || !(line.at(0) == QLatin1Char('[') || line.at(0).isDigit()))
        return std::nullopt;
    Cursor cursor(line);
    WhatsAppLine result;
    const bool bracketed = cursor.take(QLatin1Char('['));
    if (!takeDate(cursor, result) || !takeTime(cursor, result) || !takeDelimiter(cursor, bracketed, result))
        return std::nullopt;
    result.rest = withoutLeadingMarks(cursor.rest());
    result.localDigits = cursor.readLocalDigits();
    // A 12-hour mark on an hour past 12 ("13:37 p.m.") is a 24-hour time.
    if (result.hour > 23 || result.minute > 59 || result.second > 59)
        return std::nullopt;
    return result;
}

QString WhatsAppLine::timestamp(DateOrder order) const
{
    // No locale writes a day or a month in four digits.
    const auto date = dateIn(*this, widths[0] == 4 ? DateOrder::YearFirst : order);
    if (!date)
        return {};
    // "13:37 p.m." is read as written.
    const int hour24
        = meridiem.isNull() || hour > 12 ? hour : ChatTime::hour24(hour, meridiem == QLatin1Char('p'));
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", date->year, date->month, date->day,
        hour24, minute, second);
    return QString::fromLatin1(text);
}

bool WhatsAppLine::namesSender() const
{
    return rest.contains(QLatin1String(": ")) || rest.endsWith(QLatin1Char(':'));
}

int WhatsAppLine::form() const
{
    return int(delimiter) | int(separator.unicode()) << 2 | (secondsWritten ? 1 << 18 : 0)
        | (meridiem.isNull() ? 0 : 1 << 19);
}

void WhatsAppDateOrder::add(const WhatsAppLine &line)
{
    ++m_lines;
    if (line.widths[0] == 4)
        ++m_yearFirst;
    for (const auto &[reading, order] : { std::pair { &m_dayMonth, WhatsAppLine::DateOrder::DayMonth },
             std::pair { &m_monthDay, WhatsAppLine::DateOrder::MonthDay } }) {
        const auto date = dateIn(line, order);
        if (!date) {
            ++reading->invalid;
            continue;
        }
        const int key = date->year * 10000 + date->month * 100 + date->day;
        if (key < reading->lastDate)
            ++reading->backwards;
        reading->lastDate = key;
    }
    const std::pair<int, int> fields { line.fields[0], line.fields[1] };
    if (m_lastFields && m_lastFields->second == fields.second && m_lastFields->first != fields.first)
        ++m_firstChanged;
    if (m_lastFields && m_lastFields->first == fields.first && m_lastFields->second != fields.second)
        ++m_secondChanged;
    m_lastFields = fields;
    m_dayFirstHint = m_dayFirstHint || line.separator == QLatin1Char('.')
        || line.clock == WhatsAppLine::Clock::LocalMeridiem || line.localDigits;
    m_plainMeridiem = m_plainMeridiem || line.clock == WhatsAppLine::Clock::PlainMeridiem;
}

WhatsAppLine::DateOrder WhatsAppDateOrder::order() const
{
    using Order = WhatsAppLine::DateOrder;
    if (m_yearFirst * 2 > m_lines)
        return Order::YearFirst;
    // A field above 12 anywhere can't be a month.
    if (m_dayMonth.invalid != m_monthDay.invalid)
        return m_dayMonth.invalid < m_monthDay.invalid ? Order::DayMonth : Order::MonthDay;
    // The field that changes from one day to the next is the day.
    if (m_firstChanged != m_secondChanged)
        return m_firstChanged > m_secondChanged ? Order::DayMonth : Order::MonthDay;
    if (m_dayMonth.backwards != m_monthDay.backwards)
        return m_dayMonth.backwards < m_monthDay.backwards ? Order::DayMonth : Order::MonthDay;
    // Nothing in the dates tells them apart: month first only for the
    // plain AM and PM of the United States, and nothing local beside it.
    if (m_dayFirstHint || !m_plainMeridiem)
        return Order::DayMonth;
    return Order::MonthDay;
}

} // namespace Brimlow
