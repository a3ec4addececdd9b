/*
 * Translates Qt key values by ranges and a switch, without keeping any state. Both functions
 * answer 0 for a key they do not map, so callers can use 0 as "no key".
 */
#include "platform/KeyCodes.h"

#include <Qt>

namespace qme {

int giKeyCode(int qtKey, bool withModifiers)
{
    // Qt numbers these keys by their ASCII codes, so Key_A is already 65 and Key_0 already 48.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    // F5, for example, lies 4 past F1 and gives 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab, so both must share one code.
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return withModifiers ? 16 : 0;
    case Qt::Key_Control: return withModifiers ? 17 : 0;
    case Qt::Key_Alt: return withModifiers ? 18 : 0;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

int giDigitKeyOf(int qtKey, unsigned nativeScanCode, bool xcb)
{
    constexpr unsigned kFirstDigitCode = 10; // the 1; the 0 follows the 9
    // Code 12 gives '1' + 2, which is '3'; code 19 is tested apart because the 0 comes last.
    if (xcb && nativeScanCode >= kFirstDigitCode && nativeScanCode <= kFirstDigitCode + 9)
        return nativeScanCode == kFirstDigitCode + 9 ? '0' : int('1' + (nativeScanCode - kFirstDigitCode));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    return 0;
}

} // namespace qme
