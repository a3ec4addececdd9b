#pragma once

// The property sheet's controls held in memory, with the semantics every
// SheetControls implementation guarantees, and user actions for tests.

#include "platform/SheetControls.h"
#include "platform/SheetFocusProtocol.h"
#include "validation/SheetInventory.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <span>

namespace qme::test {

// Built from rows of the inventory (all of them by default, or a small
// table a test gives). Besides the rows it knows the window
// "frm_Properties" (tag, caption, outer geometry, visibility) and the tab
// captions "tabProperties(1)" to "tabProperties(7)".
//
// The focus: activeControl() is the control that has the focus, "" while
// the focus is outside the window (leaveWindow) or the window is hidden.
// canTakeFocus() looks at the control and its frames, not at the window's
// own visibility: code may put the focus on a control of the hidden window,
// as it may on a widget of a window not shown yet.
class MemorySheetControls : public SheetControls
{
public:
    MemorySheetControls() : MemorySheetControls(sheetInventory()) { }
    explicit MemorySheetControls(std::span<const SheetControlRow> rows);

    void setEventSink(SheetEventSink *sink) override;

    bool hasControl(const QString &name) const override;
    SheetControlKind kind(const QString &name) const override;
    QString container(const QString &name) const override;

    QString text(const QString &name) const override;
    void setText(const QString &name, const QString &text) override;
    int value(const QString &name) const override;
    void setValue(const QString &name, int value) override;

    bool enabled(const QString &name) const override;
    void setEnabled(const QString &name, bool enabled) override;
    bool visible(const QString &name) const override;
    void setVisible(const QString &name, bool visible) override;

    int listCount(const QString &name) const override;
    QString listText(const QString &name, int index) const override;
    int itemData(const QString &name, int index) const override;
    int listIndex(const QString &name) const override;
    void setListIndex(const QString &name, int index) override;
    void addItem(const QString &name, const QString &text, int data) override;
    void removeItem(const QString &name, int index) override;
    void clearList(const QString &name) override;

    QString tag(const QString &name) const override;
    void setTag(const QString &name, const QString &tag) override;

    void setFocus(const QString &name) override;
    QString activeControl() const override;
    bool canTakeFocus(const QString &name) const override;
    void selectAllText(const QString &name) override;
    void setTabStop(const QString &name, bool tabStop) override;

    int left(const QString &name) const override;
    int top(const QString &name) const override;
    int width(const QString &name) const override;
    int height(const QString &name) const override;
    void setLeft(const QString &name, int twips) override;
    void setTop(const QString &name, int twips) override;
    void setWidth(const QString &name, int twips) override;
    void setHeight(const QString &name, int twips) override;

    void setPicture(const QString &name, const QString &path) override;
    bool stretch(const QString &name) const override;
    void setStretch(const QString &name, bool stretched) override;
    void setCursorFrom(const QString &name, const QString &from) override;
    void repaint(const QString &name) override;
    void yield() override;

    // --- What the user does. A control the user cannot reach (disabled or
    // hidden, itself or a frame it lies in) ignores the action.

    // A mouse click: the focus moves to the control when it takes the focus;
    // when the focus move ends elsewhere the click has no further effect.
    // Otherwise a button runs Click, a check box toggles between 0 and 1,
    // an option button is selected, each running Click; a control that takes
    // no focus (label, frame, image) runs Click.
    void click(const QString &name);
    // A click on tab 1 to 7 of the tab strip: the strip takes the focus, then
    // the tab is selected and Click runs, also on the tab already shown.
    void clickTab(int tab);
    // Picks entry index of a list: Click runs, also on the entry already
    // selected; a combo box's text becomes the entry's.
    void pick(const QString &name, int index);
    // Types text into a box: the focus moves to it, then each character
    // passes KeyPress (0 cancels it, another character replaces it) and the
    // maximum length, and every inserted character runs Change. A control
    // character the rules leave is a key, inserted only where the box holds
    // it (gbBoxTakesCharacter).
    void type(const QString &name, const QString &text);
    // Pastes text into a box (a menu or mouse paste): the focus moves to it,
    // the text is cut as the box takes it (sheetPastedText), each character
    // passes the box's own KeyPress rule (not the window's key preview) and
    // the maximum length, and Change runs once when anything was inserted.
    void paste(const QString &name, const QString &text);
    // Presses a key in the focused control: KeyDown (virtual key code and
    // modifier mask); returns the key code the rules left.
    int pressKey(int keyCode, int shift = 0);
    // Moves the focus to a control as the Tab key or a click does.
    void moveFocus(const QString &name);
    // Esc: cmdCancel's Click, when cmdCancel can be reached.
    void pressEscape();
    // The focus goes to another window: nothing runs, the sheet remembers
    // the control; returnTo brings it back to a control of the sheet.
    void leaveWindow();
    void returnTo(const QString &name);

    // --- Counters and hooks.
    int yields() const { return m_yields; }
    int repaints(const QString &name) const;
    // Runs at every yield, as the events that a real yield would deliver.
    std::function<void()> onYield;
    // The text selected by selectAllText, "" when none.
    QString selectedText(const QString &name) const;
    // Whether the control is in the tab order.
    bool tabStop(const QString &name) const;
    // The picture file an image control shows, "" when none.
    QString picture(const QString &name) const;
    // The mouse cursor of a control, as a Qt::CursorShape: the arrow until
    // set; the two hidden cursor buttons carry the preview's cursors as the
    // widget sheet gives them.
    int cursorShape(const QString &name) const;

private:
    struct Control
    {
        QString name;
        SheetControlKind kind = SheetControlKind::Label;
        QString container;
        QString text;
        int value = 0;
        bool enabled = true;
        bool visible = true;
        bool readOnly = false;
        bool tabStop = true;
        int maxLength = 0;
        QStringList items;
        QList<int> itemData;
        int listIndex = -1;
        QString tag;
        int left = 0, top = 0, width = 0, height = 0;
        QString picture;
        bool stretched = false;
        int cursor = 0; // Qt::ArrowCursor
        int repaints = 0;
        bool allSelected = false;
    };

    Control &at(const QString &name);
    const Control &at(const QString &name) const;
    Control &list(const QString &name);
    const Control &list(const QString &name) const;
    bool reachable(const Control &control) const;
    // Moves the focus for a user action; true when it ended on the control.
    bool userFocus(const QString &name);
    // Inserts text typed or pasted, character by character; returns how many
    // characters went in. Typed characters run Change each; pasted text is
    // cut as the box takes it and reaches the box's own rule only.
    int insertTyped(Control &box, const QString &text, bool pasted);
    void runClick(const QString &name);
    void runChange(const QString &name);
    void selectOption(Control &option);

    QList<Control> m_controls;
    QHash<QString, int> m_index;
    SheetEventSink *m_sink = nullptr;
    SheetFocusProtocol m_focus;
    QString m_active;
    int m_yields = 0;
};

} // namespace qme::test
