#pragma once

// The one list of the property sheet's controls: every control is declared
// here, once, with what the window builder, the caption translation, the
// version gating and the memory double need to know of it.

#include "platform/SheetControls.h"

#include <QStringView>

#include <span>

namespace qme {

// A condition on the run's form version, tools release or session script
// TIV under which a control is hidden, or its caption left untranslated.
struct SheetCondition
{
    enum Kind {
        Never,
        FeatureBitMissing,   // gbFormVersionSupports(featureBit) is false
        SessionTivBelow1075, // glSessionTiv < 1075
        ToolsReleaseBelow2020, // glToolsRelease < 2020
    };
    Kind kind = Never;
    int featureBit = 0;
};

// One control of the sheet, in the order of the window's control collection.
struct SheetControlRow
{
    const char *name;       // "cmdOk"; an array element "lblFieldName(3)"
    SheetControlKind kind;
    const char *container;  // the frame it lies in, "frm_Properties" for the window's own
    const char *caption;    // design-time caption: a label code, "&<<", "Command1" or ""
    int maxLength = 0;      // longest typed or pasted text; 0 none
    bool hidden = false;    // hidden at design time
    bool disabled = false;  // disabled at design time
    bool readOnly = false;  // a box the user cannot type into
    const char *initialText = ""; // the text of a box at design time
    SheetCondition hiddenWhen;       // hidden by the version gating
    SheetCondition untranslatedWhen; // caption kept as its code
};

// The name of the window itself and of its tab strip.
inline constexpr const char *kSheetWindowName = "frm_Properties";
inline constexpr const char *kSheetTabStripName = "tabProperties";
// The frame of the field sheet's page under tab 1 to 7.
inline QString gsSheetPageFrame(qint32 tab)
{
    return QStringLiteral("fraProperties(%1)").arg(tab);
}
// The tab (1 to 7) of the field sheet's page a control lies on, through
// the frames that hold it; 0 for a control on no page.
qint32 glSheetPageOf(const SheetControls &c, const QString &control);
// Turns the tab strip to the page a control lies on; a control on no page
// leaves the page shown.
void gShowSheetPageOf(SheetControls &c, const QString &control);
// The design-time captions of the tab strip's tabs 1 to 7.
inline constexpr const char *kSheetTabCaptions[7] = {
    "qmtab.general", "qmtab.label", "qmtab.data", "qmtab.display",
    "qmtab.misc",    "qmtab.zoom",  "qmtab.appe",
};

// Every control of the sheet, the window's own first, then each
// container's, in the order of the form.
std::span<const SheetControlRow> sheetInventory();

// The row of a control, or null for a name the sheet does not have.
const SheetControlRow *findSheetControl(QStringView name);

// Whether a condition holds in this run (form version, tools release and
// session TIV as the start-up set them).
bool sheetConditionHolds(const SheetCondition &condition);

} // namespace qme
