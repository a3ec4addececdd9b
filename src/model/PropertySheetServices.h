#pragma once

#include <QString>

namespace qme {

// What the lower subsystems ask of the property sheet: whether it is
// visible, enabling or disabling it while a host session that locks the
// editor runs, and noting the main table of a zoom session that the
// existence check found. The property sheet installs its implementation
// once it exists; tests install a recording fake.
class PropertySheetServices
{
public:
    virtual ~PropertySheetServices() = default;

    virtual bool isVisible() const = 0;
    virtual void setEnabled(bool enabled) = 0;

    // Puts the main table of a session (package, module and number run
    // together) into the Tag of the sheet's session-table zoom button
    // (cmdZoomSessionTable), where the sheet reads it later.
    virtual void setZoomSessionTableTag(const QString &tag) = 0;
};

// Returns the previous services so that callers can restore them; nullptr
// removes the installed ones.
PropertySheetServices *installPropertySheetServices(PropertySheetServices *services);

// The installed services. Before a sheet is installed this is a sheet that
// is never visible and ignores enabling and the Tag: with no sheet there is
// nothing to lock and no button to note a table on.
PropertySheetServices &propertySheetServices();

} // namespace qme
