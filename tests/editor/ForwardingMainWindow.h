/*
 * Swaps itself in as the installed main window services on construction and puts the earlier ones
 * back on destruction. In between, a call made through the installed services lands here and goes
 * on to the window with its arguments and result unchanged. Calls made directly on the window
 * bypass this object, so an override does not see them.
 */
#pragma once

// The main window's services passed on to a real main window, installed
// while the object lives, so that a test can watch one of them on its way
// (override it and call the base) while the window does the work.
//
// Header only, for the test executables of this folder.

#include "editor/MainWindow.h"
#include "model/MainWindowServices.h"

namespace qme::test {

class ForwardingMainWindow : public MainWindowServices
{
public:
    // The install call returns the services it replaces, which the destructor needs.
    explicit ForwardingMainWindow(frm_QuillmarEditor &window)
        : m_window(window), m_previous(installMainWindowServices(this))
    {
    }
    // Nested objects must end in reverse order: with A installed, then B, B restores A and A
    // restores the first services. Were A to end first, B would reinstall a destroyed object.
    ~ForwardingMainWindow() override { installMainWindowServices(m_previous); }

    // A copy would hold the same earlier services and reinstall them when it ended, while the
    // first object still lived.
    ForwardingMainWindow(const ForwardingMainWindow &) = delete;
    ForwardingMainWindow &operator=(const ForwardingMainWindow &) = delete;

    void unloadMainWindow() override { m_window.unloadMainWindow(); }
    void endProgram(int exitCode) override { m_window.endProgram(exitCode); }
    bool isVisible() const override { return m_window.isVisible(); }
    void setEnabled(bool enabled) override { m_window.setEnabled(enabled); }
    void setFocus() override { m_window.setFocus(); }
    void mToggleEnablingQME() override { m_window.mToggleEnablingQME(); }
    void SetFocusToNode(const QString &sKey) override { m_window.SetFocusToNode(sKey); }
    void loadTableFieldPicker() override { m_window.loadTableFieldPicker(); }
    void setStatusText(const QString &text) override { m_window.setStatusText(text); }
    NodeTree &tvwGroups() override { return m_window.tvwGroups(); }
    QString msGroupProps(qint16 groupIndex) override { return m_window.msGroupProps(groupIndex); }
    QString msFieldProps(qint32 fieldIndex, const QString &nodeKey) override
    {
        return m_window.msFieldProps(fieldIndex, nodeKey);
    }
    bool mShowFieldCommands() override { return m_window.mShowFieldCommands(); }
    void setMenuItemEnabled(const QString &name, bool enabled) override
    {
        m_window.setMenuItemEnabled(name, enabled);
    }
    void setToolbarButtonEnabled(const QString &key, bool enabled) override
    {
        m_window.setToolbarButtonEnabled(key, enabled);
    }
    void mPasteGroups(qint32 lCurGroupIndex) override { m_window.mPasteGroups(lCurGroupIndex); }
    void mPasteFields(qint32 lCurFieldIndex, bool iOneLevelDeep) override
    {
        m_window.mPasteFields(lCurFieldIndex, iOneLevelDeep);
    }
    bool bAddSelectionField(const QString &table) override
    {
        return m_window.bAddSelectionField(table);
    }
    bool bRenameSelectionField(const QString &oldTable, const QString &newTable) override
    {
        return m_window.bRenameSelectionField(oldTable, newTable);
    }
    bool bDeleteSelectionField(const QString &table) override
    {
        return m_window.bDeleteSelectionField(table);
    }

protected:
    // Not owned, so the window must outlive this object. Declared before m_previous so that it is
    // bound before the constructor installs this object.
    frm_QuillmarEditor &m_window;

private:
    MainWindowServices *m_previous;
};

} // namespace qme::test
