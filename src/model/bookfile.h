#pragma once

#include "design.h"
#include "edits.h"
#include "order.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The book document, book.json: the messages as the message tool exported
// them, the user's edits, the book's look, the order choices and a few
// figures. Reading is strict and fills in nothing; unknown keys are
// dropped. No equality: other code compares its parts.
struct BookFile
{
    struct Front
    {
        QString title;
        // The line under the title.
        QString colophon;
        // One string per line; may be empty.
        QStringList dedication;
        // Whether the user wrote the line under the title; stored only when
        // true. Without it the line is the years of the book (Colophon).
        bool colophonTyped = false;

        static Front fromJson(const QJsonObject &object);
        QJsonObject toJson() const;
    };

    struct Person
    {
        // The sender identifier that messages' from refers to.
        QString id;
        QString name;
        // True for the user's own side.
        bool me = false;

        static Person fromJson(const QJsonObject &object);
        QJsonObject toJson() const;
    };

    struct Message
    {
        QString id;
        // "yyyy-MM-dd'T'HH:mm:ss"; its first ten characters are the day.
        QString at;
        QString from;
        std::optional<QString> who;
        std::optional<QString> text;
        // One kind word per attachment: "photo", "video", "voice memo", ...
        std::optional<QStringList> media;
        // File paths of the message's photos.
        std::optional<QStringList> photos;

        // The day key the message falls on.
        QString day() const { return at.left(10); }

        static Message fromJson(const QJsonObject &object);
        QJsonObject toJson() const;
    };

    // Figures of the message tool, kept as read.
    struct Stats
    {
        int messages = 0;
        std::optional<QString> first;
        std::optional<QString> last;

        static Stats fromJson(const QJsonObject &object);
        QJsonObject toJson() const;
    };

    // How the reader writes dates: date patterns of the user's locale and
    // the words and digits that fill them (BookDates). Without them a book
    // prints dates as a US English reader writes them.
    struct Dates
    {
        // ICU's words of the user's locale for the patterns' fields, so
        // that the templates write a date as the screens do.
        struct Words
        {
            // Wide, abbreviated and narrow names, twelve each from January:
            // as in a date ("MMMM"), and standing alone ("LLLL").
            QList<QStringList> months;
            QList<QStringList> monthsAlone;
            // Likewise, seven each from Monday ("EEEE", "cccc").
            QList<QStringList> weekdays;
            QList<QStringList> weekdaysAlone;
            // Before and after noon ("a").
            QStringList periods;
            // Zero to nine.
            QStringList digits;
            // The present era, abbreviated, wide and narrow ("G").
            QStringList eras;
            // The calendar's year less the Gregorian one (543 in Thailand).
            int yearOffset = 0;
            // The first day of the week, 1 for Monday to 7 for Sunday.
            int firstWeekday = 7;

            static Words fromJson(const QJsonObject &object);
            QJsonObject toJson() const;
            friend bool operator==(const Words &, const Words &) = default;
        };

        // Weekday, day and month: the heading of a day.
        QString day;
        // Day, month and year: running heads, the receipt, the covers.
        QString date;
        // Month and year: a month's chapter in a book of several years.
        QString month;
        // Hour and minute: a message's time.
        QString time;
        // Absent in documents written before the book had them: the
        // templates then write English words.
        std::optional<Words> words;

        static Dates fromJson(const QJsonObject &object);
        QJsonObject toJson() const;
        friend bool operator==(const Dates &, const Dates &) = default;
    };

    int format = 0;
    QString style;
    Front front;
    QList<Person> people;
    // In the order the message tool wrote them; the book keeps it.
    QList<Message> messages;
    Edits edits;
    // Absent until the user chose a look; its absence sends a book into the wizard.
    std::optional<Design> design;
    std::optional<Order> order;
    std::optional<Stats> stats;
    std::optional<Dates> dates;

    // Both throw JsonError when anything required is missing or mistyped.
    static BookFile fromJson(const QByteArray &bytes);
    static BookFile fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    // Compact JSON, "/" unescaped, as book.json is written.
    QByteArray toJsonBytes() const;
};
