#pragma once

namespace qme {

// The key code a key-down of the given Qt key carries in the window
// system the editor's rules were written for: a letter its upper-case
// letter, a digit its digit, F1 to F12 the codes 112 to 123, and the
// editing and moving keys their own codes (Backspace 8, Tab 9, Enter 13,
// Esc 27, Space 32, Page Up 33 ... Delete 46). With withModifiers the
// Shift, Ctrl and Alt keys themselves give 16, 17 and 18; without, they
// give 0, as does any other key.
int giKeyCode(int qtKey, bool withModifiers = false);

// The digit written on the key pressed, '0' to '9', whatever character the
// keyboard layout puts on its shifted level ("^" or "&" for the 6); 0 for
// any other key. Under X (xcb) the key is known by its key code, the
// position on the keyboard (10 to 18 for the digits 1 to 9, 19 for 0);
// elsewhere, and for a key event made without one, by an unshifted digit
// as the Qt key.
int giDigitKeyOf(int qtKey, unsigned nativeScanCode, bool xcb);

} // namespace qme
