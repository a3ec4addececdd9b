#pragma once

#include <QString>
#include <QtGlobal>

namespace qme {

// The checks of the property sheet's controls, as the sheet calls them:
// the check of one control by name (level bit 1: the text must not equal
// the type text; bit 2: the control's own check), and the sequences run
// before a field or a group sheet is stored. Each check shows its own
// message. Until the property checks are installed, every check passes,
// as a control without a check of its own does.
class SheetChecks
{
public:
    virtual ~SheetChecks() = default;

    virtual bool gbValidateControl(const QString &control, qint16 iLevel,
                                   const QString &sType) = 0;
    virtual bool gbValidateFieldProps() = 0;
    virtual bool gbValidateGroupProps() = 0;
};

// Returns the previous checks so that callers can restore them; nullptr
// puts back the checks that pass everything.
SheetChecks *installSheetChecks(SheetChecks *checks);
// The installed checks, or those that pass everything.
SheetChecks &sheetChecks();

} // namespace qme
