#pragma once

#include <QString>
#include <QtGlobal>

namespace qme {

class NodeTree;

// What the lower subsystems ask of the main window. The composition root
// installs the main window's implementation; tests install a recording fake.
class MainWindowServices
{
public:
    virtual ~MainWindowServices() = default;

    // Runs the main window's own unload handler.
    virtual void unloadMainWindow() = 0;
    // Ends the program. The production implementation never returns; a
    // caller still returns at once after asking.
    virtual void endProgram(int exitCode) = 0;

    // The window's own visibility, enabling and focus; a host session that
    // locks the editor disables the window while it runs.
    virtual bool isVisible() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void setFocus() = 0;
    // Locks the editor while a window that edits the design is open, and
    // unlocks it again: each call turns the lock over.
    virtual void mToggleEnablingQME() = 0;
    // Selects the node of the key in the main tree, highlights it and
    // scrolls it into view; a field key of a picture names its "p_" node.
    // A key without a node changes nothing. The focus is not moved.
    virtual void SetFocusToNode(const QString &sKey) = 0;
    // Loads the table-field picker, hidden, when it is not loaded yet, and
    // sets gbTableFieldsLoaded; a loaded picker fills again what its last
    // fill missed. The loaded picker answers through
    // tableFieldPickerServices().
    virtual void loadTableFieldPicker() = 0;

    // Puts text into the first panel of the status bar and repaints the
    // bar at once.
    virtual void setStatusText(const QString &text) = 0;

    // The main tree: every group, field and picture of the design, keyed
    // "g_", "f_" and "p_" and the index; the form's node "g_0" is the root.
    virtual NodeTree &tvwGroups() = 0;

    // The caption of the node of the group in element groupIndex of
    // gaGroups for the current group view: the group's trimmed frame text,
    // in the view "all" with the group number and " - " in front and its
    // further properties behind. Changes nothing.
    virtual QString msGroupProps(qint16 groupIndex) = 0;
    // The caption of the node nodeKey of the field or picture in slot
    // fieldIndex of gaFields for the current field view. Changes nothing.
    virtual QString msFieldProps(qint32 fieldIndex, const QString &nodeKey) = 0;
    // The form commands were read again: the nodes that show a field's
    // form command in the current field view show the list as read now.
    // False when a text of theirs could not be read from the host (it
    // would stand in by its code): the nodes keep the texts they had.
    [[nodiscard]] virtual bool mShowFieldCommands() = 0;

    // The Enabled state of a menu item, named as the window names it
    // ("mnuEInsertGroup"), and of the Toolbar1 button with that key.
    virtual void setMenuItemEnabled(const QString &name, bool enabled) = 0;
    virtual void setToolbarButtonEnabled(const QString &key, bool enabled) = 0;

    // The paste entries of the tree: the node of the first pasted group
    // (with its sub-groups, fields and next groups through the records'
    // links) or field (with its child chain unless iOneLevelDeep) added at
    // the selected node, which is selected again afterwards. A field where
    // the selected node takes none gets no node.
    virtual void mPasteGroups(qint32 lCurGroupIndex) = 0;
    virtual void mPasteFields(qint32 lCurFieldIndex, bool iOneLevelDeep) = 0;

    // The selection field of a selection group, kept by the property sheet
    // while the group is the selected node: added for the group's parent
    // table (false when a live field already bears its name), renamed when
    // the table changes, and left in the design when the group stops being
    // a selection group. The rename and the delete answer true.
    virtual bool bAddSelectionField(const QString &isTableName) = 0;
    virtual bool bRenameSelectionField(const QString &iOldTableName,
                                       const QString &iNewTableName) = 0;
    virtual bool bDeleteSelectionField(const QString &iTableName) = 0;
};

// Returns the previous services so that callers can restore them.
MainWindowServices *installMainWindowServices(MainWindowServices *services);
// The installed services; none installed is a programming error.
MainWindowServices &mainWindowServices();
// The installed services, or null when none are installed: for callers
// that skip what they would ask of a window that is not there.
MainWindowServices *installedMainWindowServices();

} // namespace qme
