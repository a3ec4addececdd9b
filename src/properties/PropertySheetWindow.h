#pragma once

namespace qme {

// What the main window asks of the property sheet beyond the seam of the
// model: loading it (the argument says it is already visible), focus, and
// the unload at exit.
class PropertySheetWindow
{
public:
    virtual ~PropertySheetWindow() = default;
    virtual bool isVisible() const = 0;
    virtual void mLoad(bool bAlreadyVisible) = 0;
    virtual void setFocus() = 0;
    // Exit unloads the sheet; a sheet that holds nothing beyond its window
    // has nothing more to release.
    virtual void unload() { }
};

} // namespace qme
