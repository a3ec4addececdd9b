/*
 * Keeps the installed property sheet services, not owned here, and answers with a do-nothing sheet
 * while none is installed, so callers need no null test.
 */
#include "model/PropertySheetServices.h"

namespace qme {

namespace {

class NoPropertySheet : public PropertySheetServices
{
public:
    bool isVisible() const override { return false; }
    void setEnabled(bool) override { }
    void setZoomSessionTableTag(const QString &) override { }
};

NoPropertySheet g_noSheet;
PropertySheetServices *g_sheet = nullptr;

} // namespace

PropertySheetServices *installPropertySheetServices(PropertySheetServices *services)
{
    PropertySheetServices *previous = g_sheet;
    g_sheet = services;
    return previous;
}

PropertySheetServices &propertySheetServices()
{
    // Looked up at each call, so a reference kept from before an installation would still reach
    // the old sheet.
    if (!g_sheet)
        return g_noSheet;
    return *g_sheet;
}

} // namespace qme
