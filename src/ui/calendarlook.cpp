#include "calendarlook.h"

#include "style.h"

#include <QCalendarWidget>
#include <QTextCharFormat>

namespace CalendarLook {

void calm(QCalendarWidget *calendar)
{
    // Qt's calendar heads itself with a bar in the selection colour and
    // marks weekends red; the desktop's calendars are calm, one colour,
    // with the chosen day as the one highlight.
    const QTextCharFormat plain;
    calendar->setWeekdayTextFormat(Qt::Saturday, plain);
    calendar->setWeekdayTextFormat(Qt::Sunday, plain);
    QTextCharFormat header;
    header.setForeground(Style::color(Style::Tone::Secondary, calendar->palette()));
    calendar->setHeaderTextFormat(header);
    if (auto *bar = calendar->findChild<QWidget *>(QStringLiteral("qt_calendar_navigationbar"))) {
        bar->setBackgroundRole(QPalette::Base);
        // The month and year buttons write in the selection's text colour
        // while they rest.
        QPalette palette = bar->palette();
        palette.setColor(QPalette::HighlightedText, palette.color(QPalette::ButtonText));
        bar->setPalette(palette);
        bar->setContentsMargins(4, 4, 4, 2);
    }
}

} // namespace CalendarLook
