#pragma once

#include <QString>
#include <QStringView>

namespace qme {

// The kinds of control a property sheet is made of.
enum class SheetControlKind {
    Window,          // the sheet window itself ("frm_Properties")
    Label,
    FramedLabel,     // a label with a sunken frame
    CheckBox,
    OptionButton,
    TextBox,
    MultiLineTextBox,
    DropDownList,    // a list the user picks from only
    ComboBox,        // a list with an editable text
    Button,
    ZoomButton,      // a small button with a picture
    Frame,
    BorderlessFrame,
    Image,
    TabStrip,
};

// The events a sheet's controls report, by control name.
enum class SheetEvent { Click, Change, GotFocus, LostFocus, KeyPress, KeyDown };

// Receives every event of the sheet's controls. KeyPress passes the typed
// character, which the rule may change or set to 0 to cancel it (Ctrl+C,
// Ctrl+V and Ctrl+X arrive as 3, 22 and 24); KeyDown passes the key code and
// the modifier mask (1 Shift, 2 Ctrl, 4 Alt), which the rule may set to 0.
class SheetEventSink
{
public:
    virtual ~SheetEventSink() = default;

    virtual void sheetClick(const QString &control) = 0;
    virtual void sheetChange(const QString &control) = 0;
    virtual void sheetGotFocus(const QString &control) = 0;
    virtual void sheetLostFocus(const QString &control) = 0;
    virtual void sheetKeyPress(const QString &control, int &keyAscii) = 0;
    virtual void sheetKeyDown(const QString &control, int &keyCode, int &shift) = 0;
    // A character of text pasted, dropped or inserted any other way than by
    // a key: it passes the control's own KeyPress rule only. The window's
    // key preview reads keys, and a pasted character is none, so a pasted
    // line break never presses a button. A sink without a key preview of
    // its own treats it as a typed character.
    virtual void sheetPastedKeyPress(const QString &control, int &keyAscii)
    {
        sheetKeyPress(control, keyAscii);
    }
    // The focus rules kept moving the focus and the move was ended, the
    // focus left on control (see SheetFocusProtocol). Nothing by default.
    virtual void sheetFocusNotSettled(const QString &control) { Q_UNUSED(control); }
    // A press of the mouse on control that the focus rules sent elsewhere
    // before it reached the control: no click ends it. Nothing by default.
    virtual void sheetPressWithoutClick(const QString &control) { Q_UNUSED(control); }
};

// Whether a text box can hold the character at all, typed or pasted: no
// control character (C0, DEL and C1), as typed keys give none; a
// multi-line box also holds the line feed and the tab. A box's KeyPress
// rule may let fewer characters through.
bool gbBoxTakesCharacter(QChar c, bool multiLine);
// Whether a box can hold every character of text.
bool gbBoxTakesText(QStringView text, bool multiLine);

// The part of a pasted text a box takes, before each character passes the
// box's KeyPress rule and maximum length: a multi-line box takes every line
// break (CR LF, CR or LF) as one line feed; a one-line box holds one line,
// so its paste ends at the first line break, as it ends at the box's width.
// Characters no box holds (gbBoxTakesCharacter) are left out.
QString sheetPastedText(const QString &text, bool multiLine);

// The property sheet's controls, by name. An element of a control array is
// named with its index in parentheses ("lblFieldName(3)", "fraProperties(5)");
// tab i of the tab strip is "tabProperties(i)" wherever a tab caption is read
// or set. The window itself is "frm_Properties": its tag holds the sheet's
// kind, its text the window caption, its geometry the outer frame. An unknown
// name is a programming error and stops the program.
//
// What every implementation guarantees:
// - A value that code sets (check box, option button, a list's index, the tab
//   strip's selected tab) runs the control's Click rule at once, before the
//   setter returns, and only when the value changes. A user's click always
//   runs it, also on the option already selected, the entry already picked
//   or the tab already shown: the rule's own guards decide.
// - Code that sets a value never sees the control's own change signals; user
//   changes come from clicks, picks, typing and pasting only.
// - The option buttons of one frame form one group: selecting one clears the
//   others without running their rules; setting one to 0 clears it without a
//   rule.
// - A check box holds 0, 1 or 2 (2, grey, only from code); a user's click
//   toggles between 0 and 1.
// - A list index of -1 is no entry. Adding, removing and clearing entries run
//   no rule; adding leaves the selection as it was (a list filled afresh has
//   none) and clearing leaves -1.
// - Setting a box's text in code runs its Change rule when the text differs;
//   typed or pasted input runs it at every edit.
// - The maximum length limits typed and pasted input only; text set in code
//   is kept whole.
// - Every typed character reaches the window's key preview and the control's
//   KeyPress rule before the control, also one that shows nothing and each
//   unit of a character of two; text inserted any other way (a paste by
//   key or menu, a drop, an input method's commit) is cut as
//   sheetPastedText says and passes the control's own rule character by
//   character (sheetPastedKeyPress, never the key preview) and the maximum
//   length. No character goes into a box without its rule.
// - Focus: GotFocus and LostFocus follow focus changes inside the sheet,
//   whether the user or code moves the focus. The sheet remembers the control
//   that last had the focus; when the focus comes back to another control,
//   the remembered one's LostFocus runs then, and nothing runs when it comes
//   back to the same control. Activation, message boxes and pop-up lists run
//   nothing; hiding the sheet forgets the remembered control. LostFocus of the
//   old control runs first, while activeControl() already names the control
//   receiving the focus; GotFocus of the new one follows. A focus move asked
//   for while a focus rule runs is applied when that rule returns: the
//   control that was receiving the focus gets no GotFocus, the asked-for
//   control gets it.
//   Rules that keep moving the focus (more than a hundred moves for one
//   arrival) do not settle: the move ends with the focus on the control the
//   first rule asked for, and sheetFocusNotSettled reports it.
// - When the focus move of a mouse press ends elsewhere than on the pressed
//   control (a check sent it back), the press has no further effect.
// - Esc runs cmdCancel's Click.
// - enabled() and visible() are the control's own settings: a control inside
//   a disabled or hidden frame keeps its own.
// - Geometry is in twips.
class SheetControls
{
public:
    virtual ~SheetControls() = default;

    // The sink that receives the controls' events; null sends them nowhere.
    virtual void setEventSink(SheetEventSink *sink) = 0;

    virtual bool hasControl(const QString &name) const = 0;
    virtual SheetControlKind kind(const QString &name) const = 0;
    // The name of the frame (or "frm_Properties") the control lies in; ""
    // for the window itself.
    virtual QString container(const QString &name) const = 0;

    virtual QString text(const QString &name) const = 0;
    virtual void setText(const QString &name, const QString &text) = 0;

    // A check box 0, 1 or 2; an option button 0 or 1; the tab strip its
    // selected tab, 1 to 7.
    virtual int value(const QString &name) const = 0;
    virtual void setValue(const QString &name, int value) = 0;

    virtual bool enabled(const QString &name) const = 0;
    virtual void setEnabled(const QString &name, bool enabled) = 0;
    virtual bool visible(const QString &name) const = 0;
    virtual void setVisible(const QString &name, bool visible) = 0;

    virtual int listCount(const QString &name) const = 0;
    virtual QString listText(const QString &name, int index) const = 0;
    virtual int itemData(const QString &name, int index) const = 0;
    virtual int listIndex(const QString &name) const = 0;
    virtual void setListIndex(const QString &name, int index) = 0;
    virtual void addItem(const QString &name, const QString &text, int data) = 0;
    virtual void removeItem(const QString &name, int index) = 0;
    virtual void clearList(const QString &name) = 0;

    virtual QString tag(const QString &name) const = 0;
    virtual void setTag(const QString &name, const QString &tag) = 0;

    virtual void setFocus(const QString &name) = 0;
    // The control that has the focus, "" when none has or the focus is
    // outside the sheet.
    virtual QString activeControl() const = 0;
    // True when the control and every frame it lies in are enabled and
    // visible, so that it can take the focus.
    virtual bool canTakeFocus(const QString &name) const = 0;
    // Selects the whole text of an enabled box that holds text.
    virtual void selectAllText(const QString &name) = 0;
    virtual void setTabStop(const QString &name, bool tabStop) = 0;

    virtual int left(const QString &name) const = 0;
    virtual int top(const QString &name) const = 0;
    virtual int width(const QString &name) const = 0;
    virtual int height(const QString &name) const = 0;
    virtual void setLeft(const QString &name, int twips) = 0;
    virtual void setTop(const QString &name, int twips) = 0;
    virtual void setWidth(const QString &name, int twips) = 0;
    virtual void setHeight(const QString &name, int twips) = 0;

    // Shows the picture file in an image control; "" clears it, and so does
    // a file that is no readable picture.
    virtual void setPicture(const QString &name, const QString &path) = 0;
    // An image control shows its picture at the picture's own size from its
    // top left corner, clipped by the control, or stretched to the control.
    virtual bool stretch(const QString &name) const = 0;
    virtual void setStretch(const QString &name, bool stretched) = 0;
    // Gives the control the mouse cursor that the control `from` carries.
    virtual void setCursorFrom(const QString &name, const QString &from) = 0;
    virtual void repaint(const QString &name) = 0;
    // Lets the event loop run once.
    virtual void yield() = 0;
};

// Returns the previous controls so that callers can restore them; nullptr
// removes the installed ones.
SheetControls *installSheetControls(SheetControls *controls);
// The loaded sheet's controls, or null while no sheet is loaded.
SheetControls *installedSheetControls();

} // namespace qme
