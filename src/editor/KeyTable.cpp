// The keys the main window handles before its controls: one table of
// rows (key, when it applies, what it runs, whether the tree still sees it,
// whether the focus stays where it is), the filter through which the window
// sees its controls' keys, and the Edit menu's enabling that every key with
// Shift or Ctrl runs first, also before a menu shortcut acts.

#include "editor/MainWindow.h"

#include "model/CommandScope.h"
#include "platform/KeyCodes.h"
#include "platform/NodeTreeView.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>

namespace qme {

namespace {

// One key the window handles while the tree is the active control: the key
// with its modifiers, when it applies, what it does, whether the tree still
// sees it, and whether the tree is left without the focus afterwards (none:
// the tree takes the focus back). The last is judged before the key acts.
struct KeyRow
{
    QKeyCombination key;
    bool (*applies)(frm_QuillmarEditor &window);
    void (*run)(frm_QuillmarEditor &window);
    bool (*consumed)(frm_QuillmarEditor &window);
    bool (*leavesFocus)(frm_QuillmarEditor &window) = nullptr;
    // For Shift with a digit: the digit on the key, which the row takes
    // whatever character the keyboard layout gives it with Shift; the key
    // above is that character on a US layout.
    char digit = 0;
};

bool always(frm_QuillmarEditor &)
{
    return true;
}

bool never(frm_QuillmarEditor &)
{
    return false;
}

bool nodeSelected(frm_QuillmarEditor &window)
{
    return window.tvwGroups().selectedItem() != nullptr;
}

bool itemEnabled(frm_QuillmarEditor &window, const char *name)
{
    const QAction *item = window.menuItem(QString::fromLatin1(name));
    return item && item->isEnabled();
}

// The Move keys act on a selected node while the Move menu is enabled, and
// are the window's whenever it is, so that the tree never moves its current
// row on them.
bool moveApplies(frm_QuillmarEditor &window)
{
    return window.tvwGroups().selectedItem() && itemEnabled(window, "mnuMove");
}

bool moveConsumed(frm_QuillmarEditor &window)
{
    return itemEnabled(window, "mnuMove");
}

template <void (frm_QuillmarEditor::*handler)()>
void runIfEnabled(frm_QuillmarEditor &window, const char *name)
{
    if (itemEnabled(window, name))
        (window.*handler)();
}

// The clipboard keys follow Cut, Copy and Paste, which the Edit menu's
// enabling has just set for the key (every Shift or Ctrl key runs it first).
template <void (frm_QuillmarEditor::*handler)()>
KeyRow clipboardKey(QKeyCombination key, bool (*enabled)(frm_QuillmarEditor &))
{
    return {key, enabled, [](frm_QuillmarEditor &w) { (w.*handler)(); }, enabled};
}

const QList<KeyRow> &keyRows()
{
    static const QList<KeyRow> rows = {
        {QKeyCombination(Qt::AltModifier, Qt::Key_Up), moveApplies,
         [](frm_QuillmarEditor &w) { runIfEnabled<&frm_QuillmarEditor::mnuMUp_Click>(w, "mnuMUp"); },
         moveConsumed},
        {QKeyCombination(Qt::AltModifier, Qt::Key_Down), moveApplies,
         [](frm_QuillmarEditor &w) {
             runIfEnabled<&frm_QuillmarEditor::mnuMDown_Click>(w, "mnuMDown");
         },
         moveConsumed},
        {QKeyCombination(Qt::AltModifier, Qt::Key_Left), moveApplies,
         [](frm_QuillmarEditor &w) {
             runIfEnabled<&frm_QuillmarEditor::mnuMLeft_Click>(w, "mnuMLeft");
         },
         moveConsumed},
        {QKeyCombination(Qt::AltModifier, Qt::Key_Right), moveApplies,
         [](frm_QuillmarEditor &w) {
             runIfEnabled<&frm_QuillmarEditor::mnuMRight_Click>(w, "mnuMRight");
         },
         moveConsumed},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_1),
         [](frm_QuillmarEditor &w) { return itemEnabled(w, "mnuInsertPicture"); },
         [](frm_QuillmarEditor &w) { w.mnuInsertPicture_Click(); },
         [](frm_QuillmarEditor &w) { return itemEnabled(w, "mnuInsertPicture"); }},
        // F5 rewrites every node text; the focus stays where it is.
        {QKeyCombination(Qt::NoModifier, Qt::Key_F5), nullptr,
         [](frm_QuillmarEditor &w) {
             w.mShowPropertyView(true, true);
             w.mShowPropertyView(false, true);
         },
         never, always},
        // The pop-up Edit menu; without a current node nothing, and the
        // focus stays where it is.
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_F10), nodeSelected,
         [](frm_QuillmarEditor &w) {
             w.mUpdateCommandStates();
             w.mPopupEditMenu(QCursor::pos());
         },
         always, [](frm_QuillmarEditor &w) { return !nodeSelected(w); }},
        // The clipboard's keys beside Ctrl+X, Ctrl+C and Ctrl+V.
        clipboardKey<&frm_QuillmarEditor::mnuEPaste_Click>(
            QKeyCombination(Qt::ShiftModifier, Qt::Key_Insert),
            [](frm_QuillmarEditor &w) { return itemEnabled(w, "mnuEPaste"); }),
        clipboardKey<&frm_QuillmarEditor::mnuECut_Click>(
            QKeyCombination(Qt::ShiftModifier, Qt::Key_Delete),
            [](frm_QuillmarEditor &w) { return itemEnabled(w, "mnuECut"); }),
        clipboardKey<&frm_QuillmarEditor::mnuECopy_Click>(
            QKeyCombination(Qt::ControlModifier, Qt::Key_Insert),
            [](frm_QuillmarEditor &w) { return itemEnabled(w, "mnuECopy"); }),
        // Shift+6, the debug view of the selected node: "^" on a US keyboard.
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_AsciiCircum),
         [](frm_QuillmarEditor &w) { return w.tvwGroups().selectedItem() != nullptr; },
         [](frm_QuillmarEditor &w) { w.mShowDebugView(); },
         [](frm_QuillmarEditor &) { return true; }, nullptr, '6'},
        // Shift+0, the hidden overview copies: ")" on a US keyboard.
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_ParenRight), nullptr,
         [](frm_QuillmarEditor &w) { w.treeCommands().mAddHiddenOverviewCopies(); },
         [](frm_QuillmarEditor &) { return false; }, nullptr, '0'},
        // Shift+9: the key gives the character above the 9, "(" on a US keyboard.
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_ParenLeft), nullptr,
         [](frm_QuillmarEditor &w) { w.treeCommands().mInsertHiddenTableFields(); },
         [](frm_QuillmarEditor &) { return false; }, nullptr, '9'},
        // Alt+Enter opens the property sheet of the selected node.
        {QKeyCombination(Qt::AltModifier, Qt::Key_Return),
         [](frm_QuillmarEditor &w) {
             return w.tvwGroups().selectedItem() && itemEnabled(w, "mnuEProperties");
         },
         [](frm_QuillmarEditor &w) { w.mShowProperties(); },
         [](frm_QuillmarEditor &) { return true; }},
        {QKeyCombination(Qt::AltModifier | Qt::KeypadModifier, Qt::Key_Enter),
         [](frm_QuillmarEditor &w) {
             return w.tvwGroups().selectedItem() && itemEnabled(w, "mnuEProperties");
         },
         [](frm_QuillmarEditor &w) { w.mShowProperties(); },
         [](frm_QuillmarEditor &) { return true; }},
        // Enter would open the node for editing; the tree has no editing.
        {QKeyCombination(Qt::NoModifier, Qt::Key_Return), nullptr, nullptr,
         [](frm_QuillmarEditor &) { return true; }},
        {QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter), nullptr, nullptr,
         [](frm_QuillmarEditor &) { return true; }},
    };
    return rows;
}

const KeyRow *keyRow(const QKeyEvent *event)
{
    const QKeyCombination pressed = event->keyCombination();
    const int digit = event->modifiers() == Qt::ShiftModifier
        ? giDigitKeyOf(event->key(), event->nativeScanCode(),
                       QGuiApplication::platformName() == QLatin1String("xcb"))
        : 0;
    // A digit key is known by the digit on it; its row's character only
    // stands in for an event that does not tell the key.
    for (const KeyRow &row : keyRows()) {
        const bool matches = digit != 0 ? row.digit == digit : row.key == pressed;
        if (matches)
            return &row;
    }
    return nullptr;
}

} // namespace

QList<QKeyCombination> frm_QuillmarEditor::keyTableKeys()
{
    QList<QKeyCombination> keys;
    for (const KeyRow &row : keyRows())
        keys << row.key;
    return keys;
}

bool frm_QuillmarEditor::mbEditEnablingKey(const QKeyEvent *event)
{
    return event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
}

void frm_QuillmarEditor::mEnableEditBeforeShortcut(const QKeyEvent *event)
{
    // A key pressed with Shift or Ctrl first sets Cut, Copy and Paste for
    // the selected node and what the clipboard holds now, so that a paste
    // shortcut finds what another program has just put there. The override
    // comes before any shortcut acts; the key's press follows it only when
    // no shortcut took the key, and then does not run the enabling again.
    if (!mbEditEnablingKey(event))
        return;
    m_editEnabledFor = {event->keyCombination(), event->timestamp()};
    mnuEdit_Click();
}

void frm_QuillmarEditor::mEnableEditForKey(const QKeyEvent *event)
{
    if (!mbEditEnablingKey(event))
        return;
    const EditEnablingKey seen {event->keyCombination(), event->timestamp()};
    if (m_editEnabledFor == seen) {
        m_editEnabledFor.reset();
        return;
    }
    mnuEdit_Click();
}

bool frm_QuillmarEditor::mHandleKey(QKeyEvent *event, bool treeActive)
{
    // While the property sheet is shown a key only takes the user there.
    if (m_sheet && m_sheet->isVisible()) {
        m_sheet->setFocus();
        return true;
    }
    bool consumed = false;
    bool leavesFocus = false;
    if (treeActive)
        mEnableEditForKey(event);
    if (const KeyRow *row = keyRow(event); row && treeActive) {
        leavesFocus = row->leavesFocus && row->leavesFocus(*this);
        consumed = row->consumed(*this);
        if (row->run && (!row->applies || row->applies(*this))) {
            const CommandScope command;
            row->run(*this);
        }
    }
    // The tree takes the keyboard back after a key, unless the key leaves
    // the focus where it is.
    if (!leavesFocus && m_treeView->isEnabled() && !m_treeView->hasFocus())
        m_treeView->setFocus();
    return consumed;
}

bool frm_QuillmarEditor::eventFilter(QObject *watched, QEvent *event)
{
    // A shortcut is resolved before any key handler sees its key: the
    // Edit menu's enabling runs at the override of a key meant for the tree,
    // which is left unaccepted so that the shortcut goes on.
    if (event->type() == QEvent::ShortcutOverride && watched == m_treeView
        && QApplication::focusWidget() == m_treeView && !(m_sheet && m_sheet->isVisible()))
        mEnableEditBeforeShortcut(static_cast<QKeyEvent *>(event));
    // The window sees the keys of its controls before they do.
    if (event->type() == QEvent::KeyPress && watched != this
        && mHandleKey(static_cast<QKeyEvent *>(event), watched == m_treeView))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

} // namespace qme
