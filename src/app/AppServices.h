#pragma once

#include "model/MainWindowServices.h"

namespace qme {

// The main window's services until the main window itself provides them:
// unloading runs what the window's unload does (detach from the host), and
// ending flushes the standard streams and ends the process at once.
class ProcessMainWindowServices : public MainWindowServices
{
public:
    void unloadMainWindow() override;
    [[noreturn]] void endProgram(int exitCode) override;
};

// Registers the automation classes of the host.
void registerHostClasses();

} // namespace qme
