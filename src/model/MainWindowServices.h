#pragma once

namespace qme {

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
};

// Returns the previous services so that callers can restore them.
MainWindowServices *installMainWindowServices(MainWindowServices *services);
// The installed services; none installed is a programming error.
MainWindowServices &mainWindowServices();

} // namespace qme
