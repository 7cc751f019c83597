#pragma once

// A generated two-person book for the benchmarks: the same bytes every run.
#include "model/bookfile.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>

namespace Bench {

// The generated book's words, and the same words in Korean.
inline const QStringList englishWords { "garden", "tonight", "coffee", "really", "missed", "train", "laughing",
    "dinner", "remember", "weekend", "sunny", "tired", "love", "call", "later", "photo", "beach", "work", "home",
    "soon", "okay", "yes", "the", "and", "you", "we", "it", "was", "so", "good" };
inline const QStringList koreanWords { "정원", "오늘밤", "커피", "정말", "보고싶었어", "기차", "웃음", "저녁",
    "기억해", "주말", "맑음", "피곤해", "사랑", "전화", "나중에", "사진", "바다", "일", "집", "곧", "괜찮아", "응",
    "그", "그리고", "너", "우리", "그것", "였어", "너무", "좋아" };

// Spread over 80 days, so that all of it is one book without a default range.
inline BookFile generatedBook(int messageCount, const QStringList &words = englishWords)
{
    QRandomGenerator random(42);
    BookFile book;
    book.format = 1;
    book.style = QStringLiteral("novel");
    book.front.title = QStringLiteral("You & Sam");
    book.front.colophon = QStringLiteral("2024");
    book.people = { { "me", "Pat", true }, { "them", "Sam", false } };
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
    for (int i = 0; i < messageCount; ++i) {
        QStringList text;
        for (int w = 1 + int(random.bounded(24)); w > 0; --w)
            text << words[random.bounded(words.size())];
        BookFile::Message message;
        message.id = QStringLiteral("m%1").arg(i);
        message.at = start.addSecs(qint64(i) * 80 * 86400 / messageCount).toString(Qt::ISODate);
        message.from = random.bounded(2) ? QStringLiteral("me") : QStringLiteral("them");
        message.text = text.join(QLatin1Char(' '));
        book.messages.append(message);
    }
    book.stats = BookFile::Stats { messageCount, book.messages.first().at.left(10),
        book.messages.last().at.left(10) };
    return book;
}

} // namespace Bench
