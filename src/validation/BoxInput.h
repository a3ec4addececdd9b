#pragma once

// What the property sheet's text boxes let in, kept below the sheet so that
// the sheet's rules and the check of a pasted design are the same rules: a
// value that no box lets in could not have been entered on the sheet.
//
// A box holds no control character (gbBoxTakesCharacter, platform/); its
// KeyPress rule may let fewer characters through (the digit filter, the
// code filter, the language or unit expression without the double quote);
// and the checks of the field and picture names refuse what mbIsAscii
// refuses. What a box does to its text when it is left (normalising a
// number, keeping a label height within 1 to 3) changes a value but never
// refuses one, and where
// the sheet's rules fill a box with a length of the host (a domain's, or
// the field's display length) the box holds as many digits as that length
// has; neither is a part of what a box lets in only by typing.

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <span>

namespace qme {

// The KeyPress filter of a box that takes digits only: "0" to "9", Enter
// (13) and Backspace (8) pass; every other character becomes 0, so nothing
// is inserted. That includes Ctrl+C, Ctrl+V and Ctrl+X (3, 22, 24); pasted
// and dropped text reaches the rule character by character.
void gDigitFilter(int &keyAscii);

// The KeyPress filter of a box that takes a name or code: the printable
// ASCII characters, blank (32) to tilde (126), pass, and so do the keys
// below 32 (Enter, Backspace, Ctrl+C, Ctrl+V, Ctrl+X and the box's other
// editing keys); every other character becomes 0, so nothing is inserted.
// Pasted and dropped text reaches the rule character by character: its
// ASCII characters go in, the others are left out, as a digits-only box
// keeps the digits of a paste.
void gCodeFilter(int &keyAscii);

// The KeyPress filter of the language or unit expression: the double quote
// (34) is cancelled, every other character passes.
void gNoDoubleQuoteFilter(int &keyAscii);

// The boxes whose KeyPress rule is the digit filter; the display height's
// rule adds its limit of two digits to it. The sheet registers the rules
// of these boxes from this list.
std::span<const char *const> gDigitsOnlyBoxes();
bool gbTakesDigitsOnly(QStringView box);

// The boxes of several lines, which hold line breaks and tabs.
bool gbIsMultiLineBox(QStringView box);

// The boxes of names and codes (field, picture, domain, label, message,
// zoom target and return field, icon, search field, parent table), whose
// KeyPress rule is the code filter, and whether a text holds only the
// characters they take: the printable ASCII characters, blank to tilde.
// The sheet registers the rules of these boxes from this list; the field
// name's own rule applies the filter too.
std::span<const char *const> gCodeBoxes();
bool gbIsCodeBox(QStringView box);
bool gbIsCodeText(QStringView text);
// The field and picture names, whose checks test their characters
// themselves once the text is lowered.
bool gbIsNameBox(QStringView box);

// A label is 1 to 3 lines high and 0 (no label) to 70 characters long: a
// label size box keeps its number within these when it is left.
inline constexpr qint16 kLowestLabelHeight = 1;
inline constexpr qint16 kHighestLabelHeight = 3;
inline constexpr qint16 kLowestLabelLength = 0;
inline constexpr qint16 kHighestLabelLength = 70;

// The digits the display height's box takes: its KeyPress rule refuses a
// third, though the box's maximum length would hold it.
inline constexpr qsizetype kDisplayHeightDigits = 2;
inline constexpr const char *kDisplayHeightBox = "txtDispHeight";

// The most digits a digits-only box holds: for the maximum display and
// input lengths and the MO label length, which the sheet's rules fill from
// a domain's length or the field's display length, the width of the host
// column that length comes from; for the display height the digits its
// KeyPress rule takes (kDisplayHeightDigits); for every other one its
// maximum length in the sheet's inventory. 0 (no bound) for a box that
// takes more than digits.
qsizetype glLongestNumberOf(QStringView box);

// Whether text could stand in the box as the sheet lets it in: every
// character one the box holds and its KeyPress rule lets through unchanged
// (so a code box's characters are printable ASCII), no more digits than a
// digits-only box holds (glLongestNumberOf), and for the field and picture
// names a text their checks do not refuse for its characters.
bool gbBoxCouldHold(QStringView box, QStringView text);

} // namespace qme
