#pragma once

// What a refused look-up puts back into its box. The checks of the
// picture's label code and the group's columns compare with their last
// accepted values, which they keep from sheet to sheet; a refusal must not
// put another record's value into this record's box, so the box gets back
// the text it held when this sheet was filled, or the text its check
// accepted since. The fill notes them beside the last accepted values;
// each check moves its own on when it accepts.

#include <QString>

namespace qme {

class SheetControls;

// Notes the set-back texts of the sheet just filled, kind being the
// sheet's Tag: the picture sheet's label code, the group sheet's columns,
// each as its box holds it now. The form and field sheets note nothing.
void gNoteSetBackValues(const SheetControls &controls, const QString &kind);

// The text a refusal puts back into control; "" when none was noted.
QString gsSetBack(const QString &control);
// Moves control's set-back text on, when its check accepts a text.
void gSetSetBack(const QString &control, const QString &text);

// Forgets every set-back text.
void gClearSetBackValues();

} // namespace qme
