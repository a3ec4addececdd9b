/*
 * Keeps one program-wide pointer to the installed sheet checks and falls back to a static object
 * that passes everything, so callers need no null test. The pointer does not own its object, which
 * must outlive its installation.
 */
#include "model/SheetChecks.h"

namespace qme {

namespace {

class PassingChecks : public SheetChecks
{
public:
    bool gbValidateControl(const QString &, qint16, const QString &) override { return true; }
    bool gbValidateFieldProps() override { return true; }
    bool gbValidateGroupProps() override { return true; }
};

PassingChecks g_passing;
SheetChecks *g_checks = nullptr;

} // namespace

SheetChecks *installSheetChecks(SheetChecks *checks)
{
    SheetChecks *previous = g_checks;
    g_checks = checks;
    return previous;
}

SheetChecks &sheetChecks()
{
    return g_checks ? *g_checks : g_passing;
}

} // namespace qme
