#pragma once

#include "model/MainWindowServices.h"

namespace qme {

// The main window's services until the main window itself provides them:
// unloading runs what the window's unload does (detach from the host), and
// ending flushes the standard streams and ends the process at once. There is
// no window yet: it is never visible, and enabling and focus do nothing.
class ProcessMainWindowServices : public MainWindowServices
{
public:
    void unloadMainWindow() override;
    [[noreturn]] void endProgram(int exitCode) override;
    bool isVisible() const override { return false; }
    void setEnabled(bool) override { }
    void setFocus() override { }
};

// Registers the automation classes of the host.
void registerHostClasses();

} // namespace qme
