#include "tooltips.h"

#include "textwrap.h"

#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace ToolTips {

namespace {

// Qt sets a plain tool tip on one line however long it is; a tip wider
// than this is broken into balanced lines, about fifty characters at most.
constexpr int tipWidth = 320;

class Wrapper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        const QString tip = widget->toolTip();
        if (tip.isEmpty() || Qt::mightBeRichText(tip))
            return false;
        const QString lines = TextWrap::broken(tip, QToolTip::font(), tipWidth, TextWrap::Lines::Balanced);
        if (lines == tip)
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), lines, widget, QRect(), widget->toolTipDuration());
        return true;
    }
};

} // namespace

QObject *wrapper(QObject *parent)
{
    return new Wrapper(parent);
}

} // namespace ToolTips
