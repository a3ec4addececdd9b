#pragma once

// The captions and the version gating of the property sheet, over its
// controls by name, so that they run on any implementation of the controls.

namespace qme {

class SheetControls;

// Gives every control whose design caption holds a label code (it begins
// with exactly "kx", "qm", "FF", "do" or "te") the host's text of that
// label, for the labels, framed labels, check boxes, frames, option buttons
// and buttons of the sheet in the order of the form, except the controls
// whose caption stays a code in this run; then the seven tabs their texts,
// always. One host call per caption; made again, it asks the same codes.
void mTranslateCaptions(SheetControls &controls);

// Hides every control that the run's form version, tools release or session
// script TIV does not allow (it never shows one), and below tools release
// 2020 shortens fraStringType to 1350 twips and moves chkSegmented up to
// Top 3600 into the room of the missing URL option.
void mApplyVersionGating(SheetControls &controls);

} // namespace qme
