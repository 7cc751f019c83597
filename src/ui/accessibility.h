#pragma once

class QAbstractButton;
class QAction;
class QString;
class QLineEdit;
class QWidget;

// How the kit's self-drawn controls read to a screen reader. The desktop's
// own controls say what they are and which is chosen; ours draw that
// themselves, so they tell the accessibility bus through interfaces of
// their own, handed out by one factory.
namespace Accessibility {

// What a self-drawn button is to a listener.
enum class Kind {
    // One of a set of which one is chosen (a design, a colour, a theme):
    // a radio item, checked when the button is.
    Choice,
    // A button that shows something (a card in a strip): selected while
    // the button is checked, never "checked" itself.
    Shows,
};

// Installs the factory, once, after the QApplication exists.
void install();

// Makes the button read as kind, from now on (an interface a listener
// met before is made again).
void setKind(QAbstractButton *button, Kind kind);

// Makes a widget holding choices (buttons made to read as Choice) read as
// one group, by its accessible name, with the chosen one's name as its
// value.
void setGroup(QWidget *container);

// Whether the button is a choice, not an action: a box, a radio button, a
// switch, or a button made to read as a kind (a card, a swatch, a chip).
// Space picks a choice; Return goes on to what the screen does with it.
bool isChoice(const QAbstractButton *button);

// Names the button a field draws for one of its actions (an icon at its
// edge), which has no words of its own.
void nameFieldButton(QLineEdit *field, const QAction *action, const QString &name);
// Names the clear button of a field that has one "Clear".
void nameClearButton(QLineEdit *field);

} // namespace Accessibility
