#pragma once

#include <QAccessibleWidget>

class PagedView;

// A paged view as a listener meets it (see PagedView).
class PagedViewAccessible : public QAccessibleWidget
{
public:
    PagedViewAccessible(QWidget *widget, PagedView *pages);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString &action) override;

private:
    PagedView *m_pages;
};
