#include "properties/SheetCaptions.h"

#include "host/HostTexts.h"
#include "platform/SheetControls.h"
#include "validation/SheetInventory.h"

#include <QString>

namespace qme {

namespace {

// The option of get.label that the sheet's captions are asked with.
constexpr qint16 kCaptionLabelOption = 11;

// Before tools release 2020 the string type frame has no URL option.
constexpr SheetCondition kWithoutUrlArea {SheetCondition::ToolsReleaseBelow2020};
constexpr int kStringTypeHeightWithoutUrlArea = 1350;
constexpr int kSegmentedTopWithoutUrlArea = 3600;

// The kinds of control whose caption can hold a label code.
bool mbHasCaption(SheetControlKind kind)
{
    switch (kind) {
    case SheetControlKind::Label:
    case SheetControlKind::FramedLabel:
    case SheetControlKind::CheckBox:
    case SheetControlKind::Frame:
    case SheetControlKind::OptionButton:
    case SheetControlKind::Button:
        return true;
    default:
        return false;
    }
}

// A label code begins with one of the host's label prefixes, case and all.
bool mbIsLabelCode(const QString &caption)
{
    for (const char *prefix : {"kx", "qm", "FF", "do", "te"}) {
        if (caption.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

} // namespace

void mTranslateCaptions(SheetControls &controls)
{
    for (const SheetControlRow &row : sheetInventory()) {
        if (!mbHasCaption(row.kind) || sheetConditionHolds(row.untranslatedWhen))
            continue;
        // The design caption, not the one shown: a translation made again
        // asks for the code, whatever an earlier one put there.
        const QString caption = QLatin1String(row.caption);
        if (mbIsLabelCode(caption))
            controls.setText(QLatin1String(row.name), gsGetLabel(caption, kCaptionLabelOption));
    }
    for (int tab = 1; tab <= 7; ++tab) {
        const QString name
            = QStringLiteral("%1(%2)").arg(QLatin1String(kSheetTabStripName)).arg(tab);
        controls.setText(
            name, gsGetLabel(QLatin1String(kSheetTabCaptions[tab - 1]), kCaptionLabelOption));
    }
}

void mApplyVersionGating(SheetControls &controls)
{
    for (const SheetControlRow &row : sheetInventory()) {
        if (sheetConditionHolds(row.hiddenWhen))
            controls.setVisible(QLatin1String(row.name), false);
    }
    if (sheetConditionHolds(kWithoutUrlArea)) {
        controls.setHeight(QStringLiteral("fraStringType"), kStringTypeHeightWithoutUrlArea);
        controls.setTop(QStringLiteral("chkSegmented"), kSegmentedTopWithoutUrlArea);
    }
}

} // namespace qme
