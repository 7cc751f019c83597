#include "widgetpolish.h"

#include "calendarlook.h"
#include "controlpainter.h"
#include "controlparts.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

using ControlParts::isTextEditor;

void WidgetPolish::polish(QWidget *widget)
{
    if (isTextEditor(widget)) {
        // The field drawn as the editor's frame is its background.
        static_cast<QAbstractScrollArea *>(widget)->viewport()->setAutoFillBackground(false);
        widget->installEventFilter(this);
        // Every text area here is a field of a form: Tab goes on to the
        // next control, or a keyboard could never leave it forwards.
        if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
            plain->setTabChangesFocus(true);
        else if (auto *rich = qobject_cast<QTextEdit *>(widget))
            rich->setTabChangesFocus(true);
    }
    if (qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)
        || qobject_cast<QAbstractButton *>(widget))
        widget->setAttribute(Qt::WA_Hover);
    if (auto *calendar = qobject_cast<QCalendarWidget *>(widget))
        CalendarLook::calm(calendar);
    if (widget->inherits("QCalendarPopup")) {
        // A date field's calendar opens in a bare window: it gets the
        // outline of the app's other popups.
        if (widget->layout())
            widget->layout()->setContentsMargins(1, 1, 1, 1);
        widget->installEventFilter(this);
    }
}

void WidgetPolish::unpolish(QWidget *widget)
{
    if (isTextEditor(widget) || widget->inherits("QCalendarPopup"))
        widget->removeEventFilter(this);
}

bool WidgetPolish::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched->inherits("QCalendarPopup")) {
        auto *popup = static_cast<QWidget *>(watched);
        QPainter painter(popup);
        ControlPainter::popupPanel(&painter, popup->rect(), ControlPainter::colors(popup->palette()));
        return false;
    }
    // An editor's frame shows its focus; Qt repaints only the text area.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        static_cast<QWidget *>(watched)->update();
    return false;
}
