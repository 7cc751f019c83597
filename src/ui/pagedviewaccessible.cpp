/*
 * Presents a PagedView to assistive tools as a document: its description is the page label, its
 * value is the spoken text of the pages showing, and its next and previous page actions call
 * nextRow and previousRow.
 */
#include "pagedviewaccessible.h"

#include "pagedview.h"

PagedViewAccessible::PagedViewAccessible(QWidget *widget, PagedView *pages)
    : QAccessibleWidget(widget, QAccessible::Document)
    , m_pages(pages)
{ }

QString PagedViewAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Description:
        return m_pages->pageLabel();
    case QAccessible::Value:
        return m_pages->spokenText();
    default:
        return QAccessibleWidget::text(t);
    }
}

QStringList PagedViewAccessible::actionNames() const
{
    return { QAccessibleActionInterface::nextPageAction(), QAccessibleActionInterface::previousPageAction() };
}

void PagedViewAccessible::doAction(const QString &action)
{
    // Any other action name does nothing; only the two names actionNames offers are acted on.
    if (action == QAccessibleActionInterface::nextPageAction())
        m_pages->nextRow();
    else if (action == QAccessibleActionInterface::previousPageAction())
        m_pages->previousRow();
}
