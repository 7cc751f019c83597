// The window worked with the keys: where the focus shows on a card, a
// theme swatch, a conversation row and the add bar, in both appearances.
#include "app/contentview.h"
#include "app/conversationlist.h"
#include "app/mainwindow.h"
#include "gallery.h"
#include "samplewindow.h"
#include "ui/card.h"
#include "ui/windowtoolbar.h"
#include "uitestsupport.h"
#include "wizard/wizardmodel.h"
#include "wizard/wizardview.h"
#include "wrapped/themeswatch.h"
#include "wrapped/wrappedinspector.h"
#include "wrapped/wrappedview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeView>

using Gallery::atEverySize;

namespace {

// The window as a keyboard user has it: active, its focus moved by keys.
void byKeys(QWidget *window)
{
    // Making the window active and marking its focus changes as keyboard-driven lets the styles
    // draw focus the way they do after a Tab press rather than after a click.
    QApplication::setActiveWindow(window);
    window->setAttribute(Qt::WA_KeyboardFocusChange);
}

// Focuses widget as a Tab press would. It first scrolls only the nearest enclosing QScrollArea so
// the widget is in the shot; if there is no scroll area, nothing is scrolled. It then settles the
// event loop so the focus frame is painted before the picture is taken.
void focusByTab(QWidget *widget)
{
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(up)) {
            area->ensureWidgetVisible(widget);
            break;
        }
    }
    // The reason is passed on purpose, because widgets and styles can treat tab focus differently
    // from mouse or other focus.
    widget->setFocus(Qt::TabFocusReason);
    Gallery::settle();
}

} // namespace

// Opens the wizard's typeface step. At every size it shows focus on an unchosen card, then on the
// chosen one, then on the sidebar's first child row, and then on its add button.
TEST(KeysScreens, TheFocusOnACardARowAndTheAddBar)
{
    Gallery::inBothAppearances([] {
        SampleWindow sample;
        WizardView *wizard = sample.wizard();
        ASSERT_TRUE(wizard);
        MainWindow *window = sample.window();
        byKeys(window);
        wizard->model()->setStep(WizardModel::Step::Typeface);
        // The step change puts up a child named stepTransition. Waiting until it is gone keeps the
        // shots from catching the slide part of the way through.
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return !wizard->findChild<QWidget *>(QStringLiteral("stepTransition")); }))
            << "the typeface step slid in";
        const QList<Card *> cards = wizard->stepView()->findChildren<Card *>();
        ASSERT_GE(cards.size(), 2);
        Card *other = nullptr;
        Card *chosen = nullptr;
        // Each card goes to chosen or other by its selected state. When several cards share a
        // state, the last one wins, so other is just one unselected card.
        for (Card *card : cards)
            (card->isSelected() ? chosen : other) = card;
        ASSERT_TRUE(other && chosen);
        atEverySize(window, QStringLiteral("keys-wizard-typeface"), QStringLiteral("focus-on-another-card"),
            [&] { focusByTab(other); });
        atEverySize(window, QStringLiteral("keys-wizard-typeface"),
            QStringLiteral("focus-on-the-chosen-card"), [&] { focusByTab(chosen); });

        ConversationList *list = sample.content()->conversationList();
        // The row gets focus by being made current without being selected, so the shot shows the
        // focus frame and not a selection highlight.
        atEverySize(window, QStringLiteral("keys-sidebar"), QStringLiteral("focus-on-a-row"), [&] {
            QTreeView *rows = list->view();
            rows->setFocus(Qt::TabFocusReason);
            // index(0, 0) under index(0, 0) is the first child of the first top-level row.
            // NoUpdate moves the current index without touching the selection, and clearSelection
            // then drops any selection already there.
            rows->selectionModel()->setCurrentIndex(
                rows->model()->index(0, 0, rows->model()->index(0, 0)), QItemSelectionModel::NoUpdate);
            rows->selectionModel()->clearSelection();
            Gallery::settle();
        });
        atEverySize(window, QStringLiteral("keys-sidebar"), QStringLiteral("focus-on-add-messages"),
            [&] { focusByTab(list->addButton()); });
    });
}

TEST(KeysScreens, TheFocusOnAThemeSwatch)
{
    Gallery::inBothAppearances([] {
        SampleWindow sample;
        WrappedView *view = sample.wrapped();
        ASSERT_TRUE(view);
        byKeys(sample.window());
        QList<ThemeSwatch *> swatches = view->inspector()->findChildren<ThemeSwatch *>();
        ASSERT_GE(swatches.size(), 2);
        // Takes the second swatch unless it shows the theme the settings already use, in which
        // case it takes the third. This keeps the focus off the chosen swatch.
        ThemeSwatch *target = swatches[1]->theme() == view->settings().theme ? swatches[2] : swatches[1];
        atEverySize(sample.window(), QStringLiteral("keys-wrapped"), QStringLiteral("focus-on-a-swatch"),
            [&] { focusByTab(target); });
        atEverySize(
            sample.window(), QStringLiteral("keys-wrapped"), QStringLiteral("focus-on-save-cards"), [&] {
                focusByTab(
                    qobject_cast<QWidget *>(TestSupport::findText(view, QStringLiteral("Save Cards…"))));
            });
        atEverySize(sample.window(), QStringLiteral("keys-wrapped"),
            QStringLiteral("focus-on-make-it-a-book"),
            [&] { focusByTab(WindowToolbar::of(view)->widgetForAction(view->bookAction())); });
        atEverySize(
            sample.window(), QStringLiteral("keys-wrapped"), QStringLiteral("focus-on-a-thumbnail"), [&] {
                // Focuses the first visible, unchecked, checkable button that is not a checkbox
                // and is not inside the inspector. If no button matches, focus stays where the
                // previous step left it.
                for (QAbstractButton *thumbnail : view->findChildren<QAbstractButton *>()) {
                    if (thumbnail->isCheckable() && thumbnail->isVisible() && !thumbnail->isChecked()
                        && !qobject_cast<QCheckBox *>(thumbnail)
                        && !view->inspector()->isAncestorOf(thumbnail)) {
                        focusByTab(thumbnail);
                        break;
                    }
                }
            });
    });
}
