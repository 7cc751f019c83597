#pragma once

#include <QObject>

class QWidget;

// What the app's style sets on a widget as it takes it on, beyond drawing
// it: a text area becomes a field of a form, whose frame is its background
// and shows its focus, and which Tab leaves; drop-downs, steppers and
// buttons answer the pointer over them; a calendar is calmed; a date
// field's calendar opens outlined as the app's other popups.
class WidgetPolish : public QObject
{
public:
    using QObject::QObject;

    void polish(QWidget *widget);
    void unpolish(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
