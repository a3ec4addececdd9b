// The zoom buttons of the sheet: each Click runs its zoom session (the
// handlers live with the checks, in validation/ZoomSessions.h and
// validation/ZoomTargets.h) over the sheet's controls, with the sheet as the
// callbacks the zooms reach it through.

#include "properties/PropertySheet.h"
#include "properties/SheetStartKeys.h"
#include "validation/ZoomSessions.h"
#include "validation/ZoomTargets.h"

namespace qme {

const QList<SheetRule> &sheetZoomRules()
{
    using E = SheetEvent;
    static const QList<SheetRule> rules = {
        {"cmdFieldNameZoom", E::Click, nullptr, nullptr, nullptr,
         [](PropertySheet &s) { cmdFieldNameZoom_Click(s.controls(), s); }},
        {"cmdLabelsZoom", E::Click, nullptr, nullptr, nullptr,
         [](PropertySheet &s) { cmdLabelsZoom_Click(s.controls(), s); }},
        {"cmdGroupLabelsZoom", E::Click, nullptr, nullptr, nullptr,
         [](PropertySheet &s) { cmdGroupLabelsZoom_Click(s.controls(), s); }},
        {"cmdLabelsZoomPict", E::Click, nullptr, nullptr, nullptr,
         [](PropertySheet &s) { cmdLabelsZoomPict_Click(s.controls(), s); }},
        {"cmdDomainZoom", E::Click, nullptr, nullptr, nullptr,
         [](PropertySheet &s) { cmdDomainZoom_Click(s.controls(), s); }},
        {"cmdMessageZoom", E::Click, nullptr, nullptr, nullptr,
         [](PropertySheet &s) { cmdMessageZoom_Click(s.controls(), s); }},
        {"cmdParentTableZoom", E::Click, nullptr, nullptr, nullptr,
         [](PropertySheet &s) { cmdParentTableZoom_Click(s.controls(), s); }},
        {"cmdZoomSearchDesc", E::Click, nullptr, nullptr, nullptr,
         [](PropertySheet &s) { cmdZoomSearchDesc_Click(s.controls(), s); }},
        {"cmdZoomFieldZoom", E::Click, nullptr, nullptr, nullptr,
         [](PropertySheet &s) { cmdZoomFieldZoom_Click(s.controls(), s); }},
        {"cmdZoomSessionTable", E::Click, nullptr, nullptr, nullptr,
         [](PropertySheet &s) { cmdZoomSessionTable_Click(s.controls(), s); }},
    };
    return rules;
}

void PropertySheet::mSetKeyInBuf(const QString &sTableName, QString &sBuf, bool bZoomFieldName)
{
    qme::mSetKeyInBuf(m_c, vars, sTableName, sBuf, bZoomFieldName);
}

} // namespace qme
