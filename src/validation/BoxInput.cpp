#include "validation/BoxInput.h"

#include "host/HostTables.h"
#include "platform/SheetControls.h"
#include "validation/Ascii.h"
#include "validation/SheetInventory.h"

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

// The boxes that take names and codes: the field and picture names, the
// domain package and code, the label codes, the message code, the zoom
// target, the zoom return field, the icon, the search field and the parent
// table. The host's keys are plain ASCII, so these take the printable ASCII
// characters only; descriptions, formats, expressions and default values
// are free texts.
constexpr const char *kCodeBoxes[] = {
    "txtFieldName",   "txtFieldNamePict",   "txtDomainPackage", "txtDomainCode",
    "txtLabelCode",   "txtLabelCodePict",   "txtGroupLabelCode", "txtMessage",
    "txtFieldZoomTo", "txtZoomReturnField", "txtIcon",          "txtSearchDesc",
    "txtParentTable",
};

// The digits-only boxes that the sheet's rules also fill with a length the
// host gives, with the host column that length comes from: the maximum
// display and input lengths from a domain's length (the domain information
// gives it at the full width of the domain's column), the MO label length
// from the field's display length, which the link and the store's rule
// for a one-line MO label put there. Such a box holds as many digits as
// that column, its own maximum length bounding only what is typed. The
// label lengths and heights a label sets are no longer than their boxes
// take.
struct FilledBox
{
    const char *box;
    const char *table;
    const char *column;
};
constexpr FilledBox kBoxesFilledByRules[] = {
    {"txtMaxDispLen", "kxadv400", "leng"},
    {"txtMaxInpLen", "kxadv400", "leng"},
    {"txtLabelLengthMO", "kxadv301", "flen"},
};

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
    if (gbIsCodeBox(box))
        return &gCodeFilter;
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

void gCodeFilter(int &keyAscii)
{
    if (keyAscii > 0x7E)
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

std::span<const char *const> gCodeBoxes()
{
    return kCodeBoxes;
}

bool gbIsCodeBox(QStringView box)
{
    return listed(kCodeBoxes, box);
}

bool gbIsNameBox(QStringView box)
{
    return listed(kNameBoxes, box);
}

bool gbIsCodeText(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E; });
}

qsizetype glLongestNumberOf(QStringView box)
{
    if (!gbTakesDigitsOnly(box))
        return 0;
    for (const FilledBox &filled : kBoxesFilledByRules) {
        if (box == QLatin1String(filled.box))
            return glCatalogueColumnWidth(QLatin1String(filled.table),
                                          QLatin1String(filled.column));
    }
    if (box == QLatin1String(kDisplayHeightBox))
        return kDisplayHeightDigits;
    const SheetControlRow *row = findSheetControl(box);
    return row ? row->maxLength : 0;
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
    if (const qsizetype longest = glLongestNumberOf(box); longest > 0 && text.size() > longest)
        return false;
    return !gbIsNameBox(box) || mbIsAscii(text.toString());
}

} // namespace qme
