#pragma once

#include "model/MainWindowServices.h"
#include "platform/NodeTree.h"

namespace qme {

// The main window's services until the main window itself provides them:
// unloading runs what the window's unload does (detach from the host), and
// ending flushes the standard streams and ends the process at once. There is
// no window yet: it is never visible, and enabling, focus and status lines
// do nothing.
class ProcessMainWindowServices : public MainWindowServices
{
public:
    void unloadMainWindow() override;
    [[noreturn]] void endProgram(int exitCode) override;
    bool isVisible() const override { return false; }
    void setEnabled(bool) override { }
    void setFocus() override { }
    void setStatusText(const QString &) override { }

    // The trees live here, headless, until the windows show them. The
    // picker's buttons have no window to act on: closing only clears
    // gbTableFieldsVisible, and the menu and toolbar have nothing to enable.
    NodeTree &tvwGroups() override { return m_groups; }
    // The group's trimmed frame text: no view setting exists yet.
    QString msGroupProps(qint16 groupIndex) override;
    NodeTree &tvwFields() override { return m_fields; }
    void cmdCancel_Click() override;
    void tvwFields_DblClick() override { }
    void cmdApply_Click() override { }
    void setMenuItemEnabled(const QString &, bool) override { }
    void setToolbarButtonEnabled(const QString &, bool) override { }
    // Without a tree there is no group to hold a selection field.
    bool bAddSelectionField(const QString &) override { return false; }
    bool bRenameSelectionField(const QString &, const QString &) override { return true; }
    bool bDeleteSelectionField(const QString &) override { return true; }

private:
    NodeTree m_groups;
    NodeTree m_fields;
};

// Registers the automation classes of the host.
void registerHostClasses();

} // namespace qme
