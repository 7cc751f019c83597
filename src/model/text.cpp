#include "text.h"

#include <QList>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace Text {

bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimmedSpaces(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrTab(text.at(start)))
        ++start;
    while (end > start && isSpaceOrTab(text.at(end - 1)))
        --end;
    return text.mid(start, end - start).toString();
}

bool hasLetter(QStringView text)
{
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isLetter(c))
            return true;
    }
    return false;
}

bool isBlank(QStringView text)
{
    for (const QChar c : text) {
        if (!isSpaceOrTab(c))
            return false;
    }
    return true;
}

QString isolated(const QString &text)
{
    if (text.startsWith(QChar(0x2068)) && text.endsWith(QChar(0x2069)))
        return text;
    for (const char32_t c : text.toUcs4()) {
        const QChar::Direction direction = QChar::direction(c);
        if (direction == QChar::DirR || direction == QChar::DirAL)
            return QChar(0x2068) + text + QChar(0x2069);
    }
    return text;
}

namespace {

// A letter or mark of a script that spaces its phrases, not its words.
bool unspaced(QChar c)
{
    switch (c.script()) {
    case QChar::Script_Thai:
    case QChar::Script_Lao:
    case QChar::Script_Khmer:
    case QChar::Script_Myanmar:
        return true;
    default:
        return false;
    }
}

// Bytes of a UTF-16 code unit in UTF-8; a surrogate pair counts four on its
// first unit.
int utf8Length(char16_t unit)
{
    if (unit < 0x80)
        return 1;
    if (unit < 0x800)
        return 2;
    if (QChar::isLowSurrogate(unit))
        return 0;
    return QChar::isHighSurrogate(unit) ? 4 : 3;
}

} // namespace

QList<int> wordBreaks(QStringView text)
{
    QList<int> breaks;
    if (std::none_of(text.begin(), text.end(), unspaced))
        return breaks;
    // The dictionaries serve every locale; one iterator per thread, as
    // making one loads them.
    thread_local std::unique_ptr<icu::BreakIterator> words = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createWordInstance(icu::Locale("th"), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!words)
        return breaks;
    const icu::UnicodeString alias(false, text.utf16(), int32_t(text.size()));
    words->setText(alias);
    qsizetype at = 0;
    int bytes = 0;
    for (int32_t next = words->next(); next != icu::BreakIterator::DONE && next < text.size(); next = words->next()) {
        for (; at < next; ++at)
            bytes += utf8Length(text.at(at).unicode());
        if (unspaced(text.at(next - 1)) && unspaced(text.at(next)))
            breaks.append(bytes);
    }
    // The iterator holds the alias no longer than this call.
    words->setText(icu::UnicodeString());
    return breaks;
}

} // namespace Text
