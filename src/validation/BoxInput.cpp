#include "validation/BoxInput.h"

#include "platform/SheetControls.h"
#include "validation/Ascii.h"

#include <algorithm>
#include <iterator>

namespace qme {

namespace {

// The number boxes of the field, picture and group sheets, the never shown
// parallel-menus box, the display height and the six label sizes.
constexpr const char *kDigitsOnlyBoxes[] = {
    "txtElement",       "txtGroupCols",     "txtMaxDispLen",       "txtMaxInpLen",
    "txtMinInpLength",  "txtPictureWidth",  "txtPictureHeight",    "txtStartPosOfString",
    "txtDispHeight",    "txtLabelLengthSO", "txtLabelHeightSO",    "txtLabelLengthMO",
    "txtLabelHeightMO", "txtLabelLenPict",  "txtLabelHghtPict",    "txtZoomToParallelMenus",
};

constexpr const char *kMultiLineBoxes[] = {"txtDefaultValue", "txtInpRefExpr"};

// The boxes whose checks refuse a text that mbIsAscii refuses before they
// look at anything else.
constexpr const char *kNameBoxes[] = {"txtFieldName", "txtFieldNamePict"};

template <size_t N>
bool listed(const char *const (&boxes)[N], QStringView box)
{
    return std::any_of(std::begin(boxes), std::end(boxes),
                       [box](const char *name) { return box == QLatin1String(name); });
}

// The KeyPress filter of a box, null for a box whose rule lets every
// character through.
using KeyFilter = void (*)(int &keyAscii);

KeyFilter keyFilterOf(QStringView box)
{
    if (gbTakesDigitsOnly(box))
        return &gDigitFilter;
    if (box == u"txtLangUnitExpr")
        return &gNoDoubleQuoteFilter;
    return nullptr;
}

} // namespace

void gDigitFilter(int &keyAscii)
{
    const bool digit = keyAscii >= '0' && keyAscii <= '9';
    if (!digit && keyAscii != 13 && keyAscii != 8)
        keyAscii = 0;
}

void gNoDoubleQuoteFilter(int &keyAscii)
{
    if (keyAscii == '"')
        keyAscii = 0;
}

std::span<const char *const> gDigitsOnlyBoxes()
{
    return kDigitsOnlyBoxes;
}

bool gbTakesDigitsOnly(QStringView box)
{
    return listed(kDigitsOnlyBoxes, box);
}

bool gbIsMultiLineBox(QStringView box)
{
    return listed(kMultiLineBoxes, box);
}

bool gbBoxCouldHold(QStringView box, QStringView text)
{
    if (!gbBoxTakesText(text, gbIsMultiLineBox(box)))
        return false;
    if (const KeyFilter filter = keyFilterOf(box)) {
        for (const QChar c : text) {
            int keyAscii = c.unicode();
            filter(keyAscii);
            if (keyAscii != c.unicode())
                return false;
        }
    }
    return !listed(kNameBoxes, box) || mbIsAscii(text.toString());
}

} // namespace qme
