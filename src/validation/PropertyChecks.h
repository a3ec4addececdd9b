#pragma once

// The property checks as the sheet calls them (model/SheetChecks.h), over
// the controls of the loaded sheet. The composition root installs one in
// place of the checks that pass everything; tests install their own.

#include "model/SheetChecks.h"

namespace qme {

class PropertyChecks : public SheetChecks
{
public:
    // Each stops the program when no sheet has installed its controls: the
    // sheet is the only caller, and it is loaded while it calls.
    bool gbValidateControl(const QString &control, qint16 iLevel, const QString &sType) override;
    bool gbValidateFieldProps() override;
    bool gbValidateGroupProps() override;
};

} // namespace qme
