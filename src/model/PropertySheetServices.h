#pragma once

namespace qme {

// What the lower subsystems ask of the property sheet: whether it is
// visible, and enabling or disabling it while a host session that locks the
// editor runs. The property sheet installs its implementation once it
// exists; tests install a recording fake.
class PropertySheetServices
{
public:
    virtual ~PropertySheetServices() = default;

    virtual bool isVisible() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

// Returns the previous services so that callers can restore them; nullptr
// removes the installed ones.
PropertySheetServices *installPropertySheetServices(PropertySheetServices *services);

// The installed services. Before a sheet is installed this is a sheet that
// is never visible and ignores enabling: with no sheet there is nothing to
// lock.
PropertySheetServices &propertySheetServices();

} // namespace qme
