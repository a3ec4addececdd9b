/*
 * Builds a start key for a table from what the property sheet shows. The sheet's mSetKeyInBuf
 * copies the box texts into a tStartKeySources and hands it, with a look-up object, to the
 * overload that fills the buffer. Through that object the overload can ask for the reference
 * table, which msGetRefTable finds in gaTableFields, loading the picker's list first when needed.
 */
#include "properties/SheetStartKeys.h"

#include "host/Catalogue.h"
#include "host/StartKeys.h"
#include "model/MainWindowServices.h"
#include "model/TableFieldPickerServices.h"
#include "model/globals.h"
#include "platform/SheetControls.h"
#include "validation/SheetInventory.h"
#include "properties/SheetVariables.h"
#include "validation/globals.h"

namespace qme {

namespace {

// The host's table VRCs and the sheet's reference table.
class SheetStartKeyLookups : public HostStartKeyLookups
{
public:
    SheetStartKeyLookups(SheetControls &controls, const tSheetVariables &sheet)
        : m_controls(controls), m_sheet(sheet)
    {
    }

    bool msGetRefTable(QString &sPack, QString &sMod, QString &sTableNr) override
    {
        // The qualifier is needed: inside the class the plain name finds only this three-argument
        // member.
        return qme::msGetRefTable(m_controls, m_sheet, sPack, sMod, sTableNr);
    }

private:
    SheetControls &m_controls;
    const tSheetVariables &m_sheet;
};

tStartKeySources sheetSources(const SheetControls &controls)
{
    const auto box = [&controls](const char *name) {
        return controls.text(QLatin1String(name));
    };
    tStartKeySources sources;
    sources.sTag = controls.tag(QLatin1String(kSheetWindowName));
    sources.txtLabelCode = box("txtLabelCode");
    sources.txtLabelHeightSO = box("txtLabelHeightSO");
    sources.txtLabelLengthSO = box("txtLabelLengthSO");
    sources.txtGroupLabelCode = box("txtGroupLabelCode");
    sources.txtLabelCodePict = box("txtLabelCodePict");
    sources.txtDomainPackage = box("txtDomainPackage");
    sources.txtDomainCode = box("txtDomainCode");
    sources.txtIcon = box("txtIcon");
    sources.txtMessage = box("txtMessage");
    sources.txtFieldZoomTo = box("txtFieldZoomTo");
    sources.txtZoomToParallelMenus = box("txtZoomToParallelMenus");
    sources.txtFieldName = box("txtFieldName");
    sources.txtZoomReturnField = box("txtZoomReturnField");
    // The one source taken from a global instead of the sheet's controls.
    sources.gsZoomSessionTable = gsZoomSessionTable;
    return sources;
}

} // namespace

void mSetKeyInBuf(SheetControls &controls, const tSheetVariables &sheet,
                  const QString &sTableName, QString &sBuf, bool bZoomFieldName)
{
    SheetStartKeyLookups lookups(controls, sheet);
    // The look-ups live on this stack frame, so the pointer is good for this call only.
    mSetKeyInBuf(sTableName, sBuf, bZoomFieldName, sheetSources(controls), &lookups);
}

// The three outputs are written only when the result is true; on false they keep the caller's
// values.
bool msGetRefTable(SheetControls &controls, const tSheetVariables &sheet, QString &sPack,
                   QString &sMod, QString &sTableNr)
{
    const QString name = controls.text(QStringLiteral("txtFieldName"));
    if (!sheet.mbCurrentIsTableField || !sheet.mbCurrentTableRef)
        return false;
    // The picker's list is loaded, or filled again where its last fill
    // missed a host answer.
    const TableFieldPickerServices *picker = tableFieldPickerServices();
    if (!gbTableFieldsLoaded || (picker && !picker->listComplete())) {
        mainWindowServices().loadTableFieldPicker();
        // Set whatever the load brought; a list left incomplete is caught by listComplete() at the
        // next call.
        gbTableFieldsLoaded = true;
    }

    // Only the part after the first dot is compared: "abc.def" looks for "def", "a.b.c" for "b.c",
    // and a name without a dot is used whole.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString fieldName = dot < 0 ? name : name.mid(dot + 1);
    // Row 0 is passed over.
    for (size_t row = 1; row < gaTableFields.size(); ++row) {
        const tTableField &field = gaTableFields[row];
        if (field.sFieldName != fieldName)
            continue;
        // The first row with the name decides, even when it has no reference; later rows of the
        // same name are not tried.
        if (field.sRefPackage.isEmpty())
            return false;
        sPack = field.sRefPackage;
        sMod = field.sRefModule;
        sTableNr = field.sRefTableNumber;
        return true;
    }
    return false;
}

} // namespace qme
