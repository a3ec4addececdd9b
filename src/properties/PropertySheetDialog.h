#pragma once

// The property sheet's window: a modeless dialog of fixed size over the
// main window, made of the inventory's controls, whose rules are the
// sheet's (PropertySheet). It installs itself as the sheet the lower
// subsystems see and its controls as the sheet's controls while it is
// loaded.

#include "properties/PropertySheetWindow.h"

#include <QDialog>

#include <memory>

namespace qme {

class PropertySheet;
class SheetHelpFilter;
class WidgetSheetControls;

class PropertySheetDialog : public QDialog, public PropertySheetWindow
{
    Q_OBJECT

public:
    // Makes the window and runs its load.
    explicit PropertySheetDialog(QWidget *mainWindow);
    ~PropertySheetDialog() override;

    PropertySheet &sheet() { return *m_sheet; }
    WidgetSheetControls &controls() { return *m_controls; }
    // The context help's filter over the input controls; null once unloaded.
    SheetHelpFilter *helpFilter() const { return m_helpFilter.get(); }

    // ---- PropertySheetWindow -------------------------------------------------------
    bool isVisible() const override;
    void mLoad(bool bAlreadyVisible) override;
    void setFocus() override;
    // Exit's unload: the sheet lets go of what it installed and the window
    // goes.
    void unload() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void uninstall();

    std::unique_ptr<WidgetSheetControls> m_controls;
    std::unique_ptr<PropertySheet> m_sheet;
    std::unique_ptr<SheetHelpFilter> m_helpFilter;
    bool m_installed = false;
};

} // namespace qme
