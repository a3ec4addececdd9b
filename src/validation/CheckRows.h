#pragma once

// The checks by control name, in three families that each list their own
// rows: the field's name, element, type, length, domain, format and value
// checks; the checks that ask the host whether a code exists; the label,
// column and search-box checks. The check entry looks a control's name up
// in all three; a name no row has passes.

#include <QString>

#include <vector>

namespace qme {

class SheetControls;

struct CheckRow
{
    QString name;
    bool (*check)(SheetControls &controls);
};

std::vector<CheckRow> gFieldCheckRows();
std::vector<CheckRow> gHostCheckRows();
std::vector<CheckRow> gLabelCheckRows();

} // namespace qme
