#pragma once

#include <QList>
#include <functional>

class QAbstractButton;
class QEvent;
class QObject;
class QWidget;

// Where the keyboard's focus goes when a screen changes under it: onto the
// new screen's first control, so the user reads on from the top and never
// finds the focus left in another pane or on nothing at all.
namespace KeyboardFocus {

// The first control of root that Tab stops at, in Tab order: visible,
// enabled, taking focus by Tab. nullptr when root has none.
QWidget *firstControl(QWidget *root);
// The controls below root that Tab stops at, in the order they read:
// along each layout's items (a column top down, a row from the left),
// into a scrolled view's content, and in the order they were made where
// a widget places its children by hand.
QList<QWidget *> readingOrder(QWidget *root);
// Makes Tab go through root's controls in the order they read, from
// after, when given; returns the last, or after when root has none.
QWidget *orderAsRead(QWidget *root, QWidget *after = nullptr);
// Puts the focus on root's first control; on root itself when it has none,
// so the focus stays on what shows and Tab goes on from there.
void enter(QWidget *root);
// Whether the focus of root's window is on root or inside it, also while
// a sheet over the window has the keys.
bool isWithin(const QWidget *root);
// Whether the focus of root's window is lost: on no widget, or on one
// that doesn't show.
bool isAdrift(const QWidget *root);

// Whether the keys are with area, asked before the screen in it is
// replaced (hiding it hands its focus on): area shows and the focus is in
// it, on its window's toolbar (whose buttons its screen put there), or on
// nothing that shows.
bool holds(const QWidget *area);
// After a new screen took the place of the old: when the keys were with
// it (held), puts them on screen's first control, or on fallback's when
// screen has none yet, or on screen itself.
void handOver(bool held, QWidget *screen, QWidget *fallback = nullptr);
// A screen whose controls came after it showed: the focus left on it, or
// on what holds it, goes on to its first control once there is one.
void settle(QWidget *screen, QWidget *fallback = nullptr);
// Where one control gives way to another in its place (a menu's button to
// the news of what it started, and back): called once to shows, before
// from is hidden or disabled. When the keys were on either, they go on to
// to, not to the next control, which the next Space would press.
void passOn(QWidget *from, QWidget *to);

// An event filter for the application with the rules of the keys in every
// window: Return presses the focused button of a window that is no dialog
// (a sheet's buttons it leaves to the sheet, which calls pressedByReturn),
// and a control that takes focus other than by a click is scrolled into
// view.
QObject *applicationKeys(QObject *parent);
// Whether event is Return pressed: Return or Enter, without a modifier
// (the keypad's aside).
bool isReturn(const QEvent *event);

// How far a screen's Return reaches.
enum class ReturnReach {
    // Return pressed on widget or inside it, not taken on the way (by a
    // field or list that wants it, by a focused button).
    Within,
    // Return anywhere in widget's window while widget shows, before the
    // focused control.
    Window,
};
// The one way a screen says what Return does: action runs when Return is
// pressed within reach of widget, and the key is taken when it says so (a
// window-wide Return is always taken).
void onReturn(QWidget *widget, std::function<bool()> action, ReturnReach reach = ReturnReach::Within);

// The one rule of Return on a button: when event is Return or Enter
// pressed on button without a modifier (the keypad's aside), clicks it if
// it is enabled and says the key was taken.
bool pressedByReturn(QAbstractButton *button, QEvent *event);

} // namespace KeyboardFocus
