#pragma once

class QCalendarWidget;

// How a calendar looks here: calm, one colour, with the chosen day as the
// one highlight.
namespace CalendarLook {

// Gives calendar that look, in place of Qt's header bar in the selection
// colour and red weekends.
void calm(QCalendarWidget *calendar);

} // namespace CalendarLook
