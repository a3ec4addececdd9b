#pragma once

// Test doubles of the seams the model declares for the windows above it.

#include "model/MainWindowServices.h"
#include "model/TableFieldPickerServices.h"
#include "model/Messages.h"
#include "model/PropertySheetServices.h"
#include "model/Records.h"
#include "platform/NodeTree.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace qme::test {

// Records every message instead of showing it and answers from a script
// (vbOK when the script is empty). onShow runs while a message is "shown",
// so tests can do what a real service does meanwhile.
class RecordingMessageService : public MessageService
{
public:
    struct Record
    {
        quint8 kind;
        qint32 number;
        qint16 buttons;
        QString p1, p2, p3;
    };

    RecordingMessageService();
    ~RecordingMessageService() override;

    qint32 showMessage(quint8 kind, qint32 number, qint16 buttons, const QString &p1,
                       const QString &p2, const QString &p3) override;

    QList<Record> records;
    QList<qint32> answers;
    std::function<void(const Record &)> onShow;

private:
    MessageService *m_previous;
};

// Records the main window's unload, the program's end, enabling, focus and
// status lines; ending returns. Visibility is what the test sets.
class RecordingMainWindow : public MainWindowServices
{
public:
    RecordingMainWindow();
    ~RecordingMainWindow() override;

    void unloadMainWindow() override;
    void endProgram(int exitCode) override;
    bool isVisible() const override { return visible; }
    void setEnabled(bool enabled) override;
    void setFocus() override;
    void mToggleEnablingQME() override;
    // Recorded as "node <key>".
    void SetFocusToNode(const QString &sKey) override { calls << QStringLiteral("node ") + sKey; }
    void loadTableFieldPicker() override;
    void setStatusText(const QString &text) override;
    NodeTree &tvwGroups() override { return groups; }
    QString msGroupProps(qint16 groupIndex) override;
    // The node key and the trimmed field name: "<key> <name>".
    QString msFieldProps(qint32 fieldIndex, const QString &nodeKey) override;
    // Counted in fieldCommandsShown, not recorded in calls.
    bool mShowFieldCommands() override
    {
        ++fieldCommandsShown;
        return true;
    }
    void setMenuItemEnabled(const QString &name, bool enabled) override;
    void setToolbarButtonEnabled(const QString &key, bool enabled) override;
    // Recorded as "addSelection <table>", "renameSelection <old> <new>" and
    // "deleteSelection <table>"; they answer true.
    bool bAddSelectionField(const QString &isTableName) override;
    bool bRenameSelectionField(const QString &iOldTableName,
                               const QString &iNewTableName) override;
    bool bDeleteSelectionField(const QString &iTableName) override;
    // Recorded as "pasteGroups <index>" and "pasteFields <index> <0|1>";
    // onPasteGroups and onPasteFields, when set, do what the window would.
    void mPasteGroups(qint32 lCurGroupIndex) override;
    void mPasteFields(qint32 lCurFieldIndex, bool iOneLevelDeep) override;
    std::function<void(qint32)> onPasteGroups;
    std::function<void(qint32, bool)> onPasteFields;

    // "unload", "end <code>", "enable", "disable", "focus", "lock",
    // "unlock", "loadpicker", "menu <name> on|off", "button <key> on|off"
    QStringList calls;
    QStringList statusTexts; // every status line, in order
    NodeTree groups; // tvwGroups
    std::function<void()> onUnload;
    // The caption of a group node; unset, the group's trimmed frame text.
    std::function<QString(qint16)> groupProps;
    bool visible = true;
    bool enabled = true;
    bool editorLocked = false; // turned over by mToggleEnablingQME
    int fieldCommandsShown = 0;
    // What loading the picker does beyond the record; unset, nothing.
    std::function<void()> onLoadPicker;

private:
    MainWindowServices *m_previous;
};

// A loaded table-field picker that records what is asked of it, installed
// while it lives. Its calls go to log: its own list, or one shared with
// another double so that the order across both shows.
class RecordingTableFieldPicker : public TableFieldPickerServices
{
public:
    explicit RecordingTableFieldPicker(QStringList *log = nullptr);
    ~RecordingTableFieldPicker() override;

    NodeTree &tvwFields() override { return fields; }
    void cmdCancel_Click() override;
    void tvwFields_DblClick() override;
    void cmdApply_Click() override;
    bool listComplete() const override { return complete; }

    // "cmdCancel", "dblclick", "apply <row>"
    QStringList calls;
    // What listComplete answers.
    bool complete = true;
    QStringList *log;
    NodeTree fields; // tvwFields
    // The rows the picker's double-click appends to gaTableFields and lists
    // under the picker's selected row, when that row has no children yet.
    QList<tTableField> expansionRows;

private:
    TableFieldPickerServices *m_previous;
};

// Records the property sheet's enabling and the Tag of its session-table
// zoom button; visibility is what the test sets. Installed while it lives.
class RecordingPropertySheet : public PropertySheetServices
{
public:
    RecordingPropertySheet();
    ~RecordingPropertySheet() override;

    bool isVisible() const override { return visible; }
    void setEnabled(bool enabled) override;
    void setZoomSessionTableTag(const QString &tag) override;

    QStringList calls; // "enable", "disable"
    bool visible = true;
    bool enabled = true;
    QString zoomSessionTableTag; // cmdZoomSessionTable.Tag
    int zoomSessionTableTagWrites = 0;

private:
    PropertySheetServices *m_previous;
};

} // namespace qme::test
