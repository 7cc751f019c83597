#pragma once

#include <QTreeView>

// The sidebar's tree of sources and their conversations, drawn as a desktop
// sidebar draws it: section headers in small semibold type, two-line
// conversations and a rounded selection, with no branches and no
// style-drawn selection band. The keys move from conversation to
// conversation, over the headers and status lines between them.
class SidebarTree : public QTreeView
{
public:
    // Where text starts in every row.
    static constexpr int textStart = 18;

    explicit SidebarTree(QWidget *parent = nullptr);

protected:
    void drawRow(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool viewportEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QModelIndex hoveredIndex() const;
};
