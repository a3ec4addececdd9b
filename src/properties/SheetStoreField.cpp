// The store of the field and picture sheets: every value the sheet shows
// goes back into the record through the compare-assign-log step, then the
// node's text and image in the main tree are rebuilt.

#include "properties/PropertySheet.h"

#include "host/FormData.h"
#include "model/Domains.h"
#include "model/FieldSheetRules.h"
#include "model/FormVersions.h"
#include "model/Items.h"
#include "model/MainWindowServices.h"
#include "model/Messages.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "properties/DisplayLength.h"
#include "properties/LabelSupport.h"
#include "validation/SheetChoices.h"
#include "validation/SheetInventory.h"
#include "properties/EnumLists.h"
#include "model/SheetChecks.h"

#include <QScopedValueRollback>

namespace qme {

// Names the field for the log as name, " - " and label description, with blanks trimmed at both
// ends only. Name "qty" without a description gives "qty -". An index outside gaFields gives an
// empty name instead of a read past the array.
QString PropertySheet::msFieldLogName() const
{
    if (vars.mlIndex < 0 || size_t(vars.mlIndex) >= gaFields.size())
        return QString();
    const tField &field = gaFields[size_t(vars.mlIndex)];
    return (field.sFieldName + QStringLiteral(" - ") + field.sLabelDescSO).trimmed();
}

// Works as msFieldLogName does, but on gaGroups: the label code stands in front of the frame
// description. The same vars.mlIndex is an index into a different array here, so it must belong to
// a group or form sheet.
QString PropertySheet::msGroupLogName() const
{
    if (vars.mlIndex < 0 || size_t(vars.mlIndex) >= gaGroups.size())
        return QString();
    const tGroup &group = gaGroups[size_t(vars.mlIndex)];
    return (group.sLabelCode + QStringLiteral(" - ") + group.sFrameDesc).trimmed();
}

} // namespace qme

namespace qme {

namespace {

// A box text the store turns into a 16-bit member: blanks around it aside,
// an optional sign followed by decimal digits, within 16 bits.
bool isShortNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) ? 1 : 0;
    // Refuses an empty box and a sign with nothing behind it, so a blank number box never counts
    // as 0.
    if (i >= t.size())
        return false;
    for (qsizetype k = i; k < t.size(); ++k) {
        // isDigit also accepts the decimal digits of other scripts; the bound at '9' leaves only 0
        // to 9, which toInt can read.
        if (!t.at(k).isDigit() || t.at(k).unicode() > '9')
            return false;
    }
    bool ok = false;
    const int value = t.toInt(&ok);
    // toInt fails beyond 32 bits, and the range test catches the rest: "40000" parses but is
    // refused, "-32768" passes.
    return ok && value >= -32768 && value <= 32767;
}

// The number at the start of a box text, 0 when it starts with none.
qint32 leadingNumber(const QString &text)
{
    // Reads "12 cols" as 12 and "-5x" as -5, while "abc" or a lone sign gives 0. Digits that
    // overflow 32 bits also give 0, because toInt returns 0 on failure.
    const QString t = text.trimmed();
    qsizetype end = (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) ? 1 : 0;
    while (end < t.size() && t.at(end).isDigit() && t.at(end).unicode() <= '9')
        ++end;
    return t.left(end).toInt();
}

// Unlike leadingNumber the whole text must be a number: "12x" gives 0, not 12. The cast does not
// keep values beyond 16 bits, so a box whose value matters has to pass mbBoxesHoldNumbers first.
qint16 shortOf(const QString &text)
{
    return qint16(text.trimmed().toInt());
}

// The page of box shown and the focus put in it, after a box that told
// why OK stored nothing. While the page is brought forward, pageShownQuiet
// is set: after a host answer of the command was missed, the page's own
// rule then asks the host nothing that could add a second box.
void showRefusedBox(SheetControls &c, bool &pageShownQuiet, const QString &box)
{
    // The rollback puts back the value the flag had before, not plain false, and does so only when
    // the function ends, so the focus change below is covered too.
    const QScopedValueRollback quietPage(pageShownQuiet, true);
    gShowSheetPageOf(c, box);
    // A box that cannot take the focus, such as a disabled one, still gets its page shown.
    if (c.canTakeFocus(box))
        c.setFocus(box);
}

} // namespace

// Stops at the first box that fails, so the user gets one message and the order of the list
// decides which box is named. An empty list passes. The field, picture, group and form stores all
// call this before they write to their record.
bool PropertySheet::mbBoxesHoldNumbers(const QStringList &boxes)
{
    for (const QString &box : boxes) {
        if (isShortNumber(m_c.text(box)))
            continue;
        glShowMessage(2, 23, 48);
        showRefusedBox(m_c, m_boxMarks.bPageForRefusedBox, box);
        return false;
    }
    return true;
}

// Only checks, despite its name: nothing is written to the record here. True means that the size
// may be stored or that there is nothing to look up. The caller must have checked vars.mlIndex,
// since gaFields is indexed without a test, and must have checked the number boxes.
bool PropertySheet::mbMoLabelSizeStored(qint16 fieldLength)
{
    // A one-line MO label is stored in the size the label page and the next
    // load look it up in: linked, the field's length; else at least the
    // field's length, also where the length box already says so. A size in
    // which the label does not exist is told here, at every OK, and OK
    // stores nothing until the user gives a size in which it does (a
    // look-up the host did not answer has been told by the call path). An
    // MO label of two lines or more is stored as its boxes say.
    constexpr qint16 kLabelTextOption = 1;
    const QString code = m_c.text(labels::kCode);
    // Without a label code, a main table or a domain package no look-up is made, and the sizes are
    // accepted as they stand.
    if (code.trimmed().isEmpty() || gbMainTableUnavailable()
        || m_c.text(labels::kDomainPackage).isEmpty())
        return true;
    // When the label is linked this box has not been checked for a number and may read as 0; the
    // length is then not used below.
    const qint16 length = shortOf(m_c.text(labels::kLengthMO));
    const qint16 height = shortOf(m_c.text(labels::kHeightMO));
    const bool linked = labels::moLengthLinked(m_c);
    if (height >= 2 || (!linked && length == 0))
        return true;
    // With a field length of 20, a box length of 12 is looked up as 20 and one of 30 as 30.
    // Linked, the size is 20 whatever the box says.
    const qint16 size = linked ? fieldLength : qMax(length, fieldLength);
    // The size the record holds already (the same code, length, height and,
    // linked, field length) is no size OK stores: it asks the host nothing.
    constexpr qint32 kLinkedLength = 999;
    const tField &f = gaFields[size_t(vars.mlIndex)];
    // A linked record holds 999 instead of a real length, so the field length has to be compared
    // as well: a field that grows from 20 to 25 keeps 999 but needs a new look-up.
    if (f.sLabelCode == code && f.iLabelLengthMO == (linked ? kLinkedLength : qint32(size))
        && f.iLabelHeightMO == height && (!linked || f.iFieldLength == fieldLength))
        return true;
    if (labels::lookUpMoLabel(m_c, code, size, height, kLabelTextOption))
        return true;
    // Linked, the length box is disabled: the link is what the user changes.
    showRefusedBox(m_c, m_boxMarks.bPageForRefusedBox, linked ? labels::kLink : labels::kLengthMO);
    m_boxMarks.bNotStoredTold = true;
    return false;
}

// Stores the field sheet in two stages. First come the checks that can refuse, each returning
// false before this method has assigned a member of the record; then the assignments, the change
// flags and the node texts. A new check belongs in the first stage, or a refused OK would leave
// the record half stored.
bool PropertySheet::mbSaveFieldProperties()
{
    if (!sheetChecks().gbValidateFieldProps())
        return false;
    // No record behind the sheet means nothing to store, which counts as success. The validation
    // above has already run by then and can still refuse.
    if (vars.mlIndex < 0 || size_t(vars.mlIndex) >= gaFields.size())
        return true;

    // A label counts as blank when its code is empty and its length does not start with a positive
    // number. "abc" without a code is therefore blank and gets no message, while "12x" is not
    // blank and is refused by the number check below.
    const bool soBlank = leadingNumber(m_c.text(QStringLiteral("txtLabelLengthSO"))) <= 0
                         && m_c.text(QStringLiteral("txtLabelCode")).trimmed().isEmpty();
    const bool moBlank = leadingNumber(m_c.text(QStringLiteral("txtLabelLengthMO"))) <= 0
                         && m_c.text(QStringLiteral("txtLabelCode")).trimmed().isEmpty();
    const bool moLinked = m_c.value(QStringLiteral("chkLinkLabLenToDispLen")) == 1;
    // These boxes must hold a number at every store, so an empty one is refused. The label boxes
    // join the list only when their text is going to be stored.
    QStringList numbers = {QStringLiteral("txtElement"),       QStringLiteral("txtMinInpLength"),
                           QStringLiteral("txtMaxDispLen"),    QStringLiteral("txtMaxInpLen"),
                           QStringLiteral("txtStartPosOfString"), QStringLiteral("txtZoomInd"),
                           QStringLiteral("txtDispHeight")};
    if (!soBlank)
        numbers << QStringLiteral("txtLabelLengthSO") << QStringLiteral("txtLabelHeightSO");
    if (!moBlank) {
        // A linked label takes its length from the field, so the text of its own length box must
        // not stop the store.
        if (!moLinked)
            numbers << QStringLiteral("txtLabelLengthMO");
        numbers << QStringLiteral("txtLabelHeightMO");
    }
    // This has to come before the label size check, which reads its boxes through shortOf and
    // would take bad text for 0.
    if (!mbBoxesHoldNumbers(numbers))
        return false;
    // The field's length from the boxes (a display format's asks the host
    // once), for the MO label's size and the record.
    const qint16 displayLength = mCalculateFieldLength();
    if (!moBlank && !mbMoLabelSizeStored(displayLength))
        return false;

    tField &f = gaFields[size_t(vars.mlIndex)];
    const qint32 slot = vars.mlIndex;
    auto text = [this](const char *box) { return m_c.text(QString::fromLatin1(box)); };
    auto ticked = [this](const char *box) { return m_c.value(QString::fromLatin1(box)) != 0; };
    // A list index below 0 means no entry is selected. The assignments guarded by this leave the
    // record's value alone instead of storing data of no entry.
    auto selected = [this](const char *box) { return m_c.listIndex(QString::fromLatin1(box)) >= 0; };
    auto data = [this](const char *box) { return miGetItemData(m_c, QString::fromLatin1(box)); };

    // The table-field data follow a new name; an empty domain makes a label.
    if (text("txtFieldName") != f.sFieldName) {
        // The block must stay ahead of the assignment of sFieldName: once that has run the names
        // are equal, and the table data of the old name would remain.
        f.bIsTableField = vars.mbCurrentIsTableField;
        f.bTableFieldChecked = true;
        if (vars.mbCurrentIsTableField) {
            f.bTableMandatory = vars.mbTableMandatory;
            f.sTableDefault = vars.msTableDefault;
            f.bTableRef = vars.mbTableRef;
            f.nTableNrOfElements = vars.miTableNrOfElements;
            vars.msNodeImage = f.bTableRef ? QStringLiteral("reffield") : QStringLiteral("tablefield");
        } else {
            vars.msNodeImage = QStringLiteral("ntfield");
        }
        // The button form of an image is its name with a suffix, so "reffield" becomes
        // "reffieldbutton".
        if (gbFieldIsButton(slot))
            vars.msNodeImage += QStringLiteral("button");
    }
    // An empty domain overrides the image chosen for a new name. The whole string is replaced, so
    // the button suffix has to be added again.
    if (text("txtDomainCode").isEmpty()) {
        vars.msNodeImage = QStringLiteral("label");
        if (gbFieldIsButton(slot))
            vars.msNodeImage += QStringLiteral("button");
    }
    mSetLabelAlignEnum();

    // A reference, so the compare step works on the record's own flag. The members are split over
    // three such flags, and bChanged is derived from them at the end; a new member must be
    // assigned with the flag of its own row.
    bool &c301 = f.bChanged301;
    mAssignFieldAndSetChanged(c301, f.sFieldName, text("txtFieldName"), QStringLiteral("FieldName"));
    // The value is widened to 32 bits before qAbs, so -32768 becomes 32768 without overflow. The
    // sign is dropped: -5 is stored as 5.
    mAssignFieldAndSetChanged(c301, f.iElement, qint32(qAbs(qint32(shortOf(text("txtElement"))))),
                              QStringLiteral("Element"));
    mAssignFieldAndSetChanged(c301, f.sDomainPackage, text("txtDomainPackage"), QStringLiteral("DomainPackage"));
    mAssignFieldAndSetChanged(c301, f.sDomainCode, text("txtDomainCode"), QStringLiteral("DomainCode"));
    if (selected("cboFieldType"))
        mAssignFieldAndSetChanged(c301, f.lFieldType, qint32(data("cboFieldType")), QStringLiteral("FieldType"));
    mAssignFieldAndSetChanged(c301, f.sDisplayFormat, text("txtDisplayFormat"), QStringLiteral("Display Format"));
    mAssignFieldAndSetChanged(c301, f.bLinkDisplFormatToDomain, ticked("chkLinkDisplFormatToDomain"),
                              QStringLiteral("LinkDisplayFormat"));
    // The box text is handed over as it is for a number member; mbBoxesHoldNumbers has made sure
    // above that it is a 16-bit number.
    mAssignFieldAndSetChanged(c301, f.iMinInpLen, text("txtMinInpLength"), QStringLiteral("Min Input Length"));
    mAssignFieldAndSetChanged(c301, f.iMaxDispLen, text("txtMaxDispLen"), QStringLiteral("Max Display Length"));
    // Index 0 or one past the end of gaDomains counts as no domain and gives data type 0.
    const qint16 dataType = f.nDomainIndex > 0 && size_t(f.nDomainIndex) < gaDomains.size()
        ? gaDomains[size_t(f.nDomainIndex)].lDataType
        : qint16(0);
    // A tick is stored only when gbDisplayLengthLinkStored accepts the data type; otherwise the
    // link is stored as off even with the box ticked.
    mAssignFieldAndSetChanged(c301, f.bLinkMaxDisplLenToDomain,
                              gbDisplayLengthLinkStored(dataType) && ticked("chkLinkMaxDisplLenToDomain"),
                              QStringLiteral("Link Max Display Length"));
    mAssignFieldAndSetChanged(c301, f.iMaxInpLen, text("txtMaxInpLen"), QStringLiteral("Max Input Length"));
    mAssignFieldAndSetChanged(c301, f.bLinkMaxInpLenToDomain, ticked("chkLinkMaxInpLenToDomain"),
                              QStringLiteral("Link Max Inp Length"));
    mAssignFieldAndSetChanged(c301, f.iStartPosOfString, text("txtStartPosOfString"),
                              QStringLiteral("StartPos String"));
    mAssignFieldAndSetChanged(c301, f.bDefault, ticked("chkDefault"), QStringLiteral("Default"));
    mAssignFieldAndSetChanged(c301, f.sMessage, text("txtMessage"), QStringLiteral("Message"));
    mAssignFieldAndSetChanged(c301, f.bEchoField, ticked("chkEchoField"), QStringLiteral("Echo"));
    // The same length that mbMoLabelSizeStored used, so the stored field length and the label size
    // looked up for it agree.
    mAssignFieldAndSetChanged(c301, f.iFieldLength, qint32(displayLength), QStringLiteral("Field Length"));
    // When the table itself makes the field mandatory, the field's own flag is stored as off,
    // ticked or not. The table flags read here may just have been refreshed for a new name, so
    // this has to follow that block.
    mAssignFieldAndSetChanged(c301, f.bMandatoryInput,
                              !(f.bTableMandatory && f.bIsTableField) && ticked("chkMandatoryInput"),
                              QStringLiteral("Mandatory"));
    mAssignFieldAndSetChanged(c301, f.sLanguageUnitExpression, text("txtLangUnitExpr"),
                              QStringLiteral("Lang Unit Expression"));
    mAssignFieldAndSetChanged(c301, f.sLabelCode, text("txtLabelCode"), QStringLiteral("LabelCode"));
    if (selected("cboFieldZoom"))
        mAssignFieldAndSetChanged(c301, f.nZoomField, qint32(data("cboFieldZoom")), QStringLiteral("Zoom Type"));
    mAssignFieldAndSetChanged(c301, f.sZoomTo, text("txtFieldZoomTo"), QStringLiteral("Zoom To"));
    mAssignFieldAndSetChanged(c301, f.sZoomReturnField, text("txtZoomReturnField"),
                              QStringLiteral("Zoom Return Field"));
    mAssignFieldAndSetChanged(c301, f.sZoomToParallelMenus, text("txtZoomToParallelMenus"),
                              QStringLiteral("Parallel Menu"));
    mAssignFieldAndSetChanged(c301, f.bMultiCurrency, ticked("chkMultiCurrency"), QStringLiteral("Multi Currency"));

    bool &c302 = f.bChanged302;
    mAssignFieldAndSetChanged(c302, f.sInpRefExpr, text("txtInpRefExpr"), QStringLiteral("Input Ref Expression"));
    mAssignFieldAndSetChanged(c302, f.bSyncField, ticked("chkSyncField"), QStringLiteral("Synchronized Field"));
    mAssignFieldAndSetChanged(c302, f.sDefaultValue, text("txtDefaultValue"), QStringLiteral("Default Value"));

    // The prefix test also covers "labelbutton" and "ntfieldbutton". Neither kind has a table
    // field, so the index goes back to 0; this is set directly, without a log entry or a change
    // flag.
    if (vars.msNodeImage.startsWith(QLatin1String("label"))
        || vars.msNodeImage.startsWith(QLatin1String("ntfield")))
        f.iTableFieldIndex = 0;
    NodeTree &tree = mainWindowServices().tvwGroups();
    if (Node *node = tree.selectedItem())
        node->setImage(vars.msNodeImage);

    bool &c308 = f.bChanged308;
    mAssignFieldAndSetChanged(c308, f.bImmediateBehind, ticked("chkImmediateBehind"), QStringLiteral("Immediate Behind"));
    mAssignFieldAndSetChanged(c308, f.bFieldInSingleOcc, ticked("chkFieldInSingleOcc"),
                              QStringLiteral("Field In SingleOcc"));
    mAssignFieldAndSetChanged(c308, f.bFieldInMultiOcc, ticked("chkFieldInMultiOcc"), QStringLiteral("Field In MultiOcc"));
    mAssignFieldAndSetChanged(c308, f.iZoomIndex, text("txtZoomInd"), QStringLiteral("Zoom Index"));
    mAssignFieldAndSetChanged(c308, f.sSearchField, text("txtSearchDesc"), QStringLiteral("Field to search with"));
    mAssignFieldAndSetChanged(c308, f.iYesValue, qint32(data("cboYesValue")), QStringLiteral("Yes Value"));
    mAssignFieldAndSetChanged(c308, f.iLinkedConst, qint32(data("cboLinkedValue")), QStringLiteral("Linked Value"));
    mAssignFieldAndSetChanged(c308, f.lControl, mlControlType(), QStringLiteral("Control type"));
    mAssignFieldAndSetChanged(c308, f.iFieldHeight, text("txtDispHeight"), QStringLiteral("Display height"));
    mAssignFieldAndSetChanged(c308, f.bAutoEnable, ticked("chkAutoEnable"), QStringLiteral("Auto en/disable children"));
    // A disabled alignment box stores 0. An enabled one without a selection keeps what the record
    // holds.
    const bool aliEnabled = m_c.enabled(QStringLiteral("cboDataAli"));
    if (!aliEnabled)
        mAssignFieldAndSetChanged(c308, f.iDataAli, qint32(0), QStringLiteral("Data alignment"));
    else if (selected("cboDataAli"))
        mAssignFieldAndSetChanged(c308, f.iDataAli, qint32(data("cboDataAli")), QStringLiteral("Data alignment"));
    // Without the main table both view settings keep the record's values, whatever their boxes
    // show.
    if (!gbMainTableUnavailable()) {
        // A disabled box counts as not ticked, so a tick left in it is not stored.
        mAssignFieldAndSetChanged(c308, f.bIsViewField,
                                  m_c.enabled(QStringLiteral("chkViewField")) && ticked("chkViewField"),
                                  QStringLiteral("View field"));
        mAssignFieldAndSetChanged(c308, f.bOccIndependentViewField, ticked("chkOccIndependent"),
                                  QStringLiteral("Occ independent"));
    }
    mAssignFieldAndSetChanged(c308, f.bDependent, ticked("chkDependent"), QStringLiteral("Dependent"));
    if (selected("cboLabelPosition"))
        mAssignFieldAndSetChanged(c308, f.lLabelPosition, qint32(data("cboLabelPosition")),
                                  QStringLiteral("Label Position"));
    // The texts of a blank label were never checked as numbers, so fixed values are stored in
    // their place: length 0 and height 1.
    if (soBlank) {
        mAssignFieldAndSetChanged(c308, f.iLabelLengthSO, qint32(0), QStringLiteral("Label Length SO"));
        mAssignFieldAndSetChanged(c308, f.iLabelHeightSO, qint32(1), QStringLiteral("Label Height SO"));
    } else {
        mAssignFieldAndSetChanged(c308, f.iLabelLengthSO, text("txtLabelLengthSO"), QStringLiteral("Label Length SO"));
        mAssignFieldAndSetChanged(c308, f.iLabelHeightSO, text("txtLabelHeightSO"), QStringLiteral("Label Height SO"));
    }
    if (moBlank) {
        mAssignFieldAndSetChanged(c308, f.iLabelLengthMO, qint32(0), QStringLiteral("Label Length MO"));
        mAssignFieldAndSetChanged(c308, f.iLabelHeightMO, qint32(1), QStringLiteral("Label Height MO"));
    } else {
        // The result has to match what mbMoLabelSizeStored expects in the record, including 999
        // for a linked label; otherwise its test for an unchanged size would not recognise a
        // stored one.
        const qint32 length = glMoLabelLengthStored(moLinked, shortOf(text("txtLabelLengthMO")),
                                                    shortOf(text("txtLabelHeightMO")), displayLength);
        mAssignFieldAndSetChanged(c308, f.iLabelLengthMO, length, QStringLiteral("Label Length MO"));
        mAssignFieldAndSetChanged(c308, f.iLabelHeightMO, text("txtLabelHeightMO"), QStringLiteral("Label Height MO"));
    }
    mAssignFieldAndSetChanged(c308, f.bInGrid, ticked("chkGrid"), QStringLiteral("Field in grid"));
    mAssignFieldAndSetChanged(c308, f.bInitialHidden, ticked("chkInitHidden"), QStringLiteral("Field intially hidden"));
    mAssignFieldAndSetChanged(c308, f.bInitialHiddenOverview, ticked("chkInitHiddenOverview"),
                              QStringLiteral("Field intially hidden overview"));
    mAssignFieldAndSetChanged(c308, f.bInitialHiddenDetails, ticked("chkInitHiddenDetails"),
                              QStringLiteral("Field intially hidden details"));

    // The descriptions are copied without the compare step, so a different description alone
    // raises no change flag.
    f.sLabelDescSO = text("lblLabelDescSOText");
    f.sLabelDescMO = text("lblLabelDescMOText");
    // Recomputed rather than only raised. The row flags are not cleared here, so one left set by
    // an earlier store keeps bChanged true even when this store changes nothing.
    f.bChanged = f.bChanged301 || f.bChanged302 || f.bChanged308;
    // Runs after the assignments so that the node texts are asked for when the record already
    // holds the new values.
    mRebuildFieldNodeTexts();
    // Only raised, never cleared, because other records may have changed the design before.
    if (f.bChanged)
        gbDesignChanged = true;
    return true;
}

// Stores the picture sheet into the same tField record the field sheet uses, but from its own
// boxes and without the sheet validation. As there, every refusal comes before the first
// assignment.
bool PropertySheet::mbSavePictureProperties()
{
    if (vars.mlIndex < 0 || size_t(vars.mlIndex) >= gaFields.size())
        return true;
    // Nothing checks the picture's name again before it is stored: a name
    // the load removes is refused here, with the box that names it.
    const QString nameBox = QStringLiteral("txtFieldNamePict");
    if (gbLoadRemovesField(m_c.text(nameBox))) {
        gTellLoadRemovesField(m_c.text(nameBox));
        if (m_c.canTakeFocus(nameBox))
            m_c.setFocus(nameBox);
        return false;
    }
    // An icon that gives the picture its size makes the width and height boxes irrelevant: they
    // are neither checked here nor stored below.
    const bool iconGiven = !gbPictureHasOwnSize(m_c.text(QStringLiteral("txtIcon")));
    // The sheet has one pair of label boxes for both the SO and the MO label, so a single blank
    // test serves both.
    const bool labelBlank = leadingNumber(m_c.text(QStringLiteral("txtLabelLenPict"))) <= 0
                            && m_c.text(QStringLiteral("txtLabelCodePict")).trimmed().isEmpty();
    QStringList numbers;
    if (!iconGiven)
        numbers << QStringLiteral("txtPictureWidth") << QStringLiteral("txtPictureHeight");
    if (!labelBlank)
        numbers << QStringLiteral("txtLabelLenPict") << QStringLiteral("txtLabelHghtPict");
    if (!mbBoxesHoldNumbers(numbers))
        return false;

    tField &f = gaFields[size_t(vars.mlIndex)];
    auto text = [this](const char *box) { return m_c.text(QString::fromLatin1(box)); };
    auto ticked = [this](const char *box) { return m_c.value(QString::fromLatin1(box)) != 0; };
    mSetLabelAlignEnum();

    bool &c301 = f.bChanged301;
    bool &c308 = f.bChanged308;
    mAssignFieldAndSetChanged(c301, f.sFieldName, text("txtFieldNamePict"), QStringLiteral("FieldName"));
    mAssignFieldAndSetChanged(c301, f.sLabelCode, text("txtLabelCodePict"), QStringLiteral("LabelCode"));
    mAssignFieldAndSetChanged(c308, f.bImmediateBehind, ticked("chkImmediateBehindPict"), QStringLiteral("Immediate Behind"));
    mAssignFieldAndSetChanged(c308, f.bFieldInSingleOcc, ticked("chkSingleOccPict"), QStringLiteral("Field In SingleOcc"));
    mAssignFieldAndSetChanged(c308, f.bFieldInMultiOcc, ticked("chkMultiOccPict"), QStringLiteral("Field In MultiOcc"));
    if (m_c.listIndex(QStringLiteral("cboLabelPosPict")) >= 0)
        mAssignFieldAndSetChanged(c308, f.lLabelPosition, qint32(miGetItemData(m_c, QStringLiteral("cboLabelPosPict"))),
                                  QStringLiteral("Label Position"));
    mAssignFieldAndSetChanged(c308, f.sIconName, text("txtIcon"), QStringLiteral("Icon name"));
    // Tests the name just stored, which is the text tested for iconGiven above. The width and
    // height are therefore stored exactly when they have been checked as numbers.
    if (gbPictureHasOwnSize(f.sIconName)) {
        mAssignFieldAndSetChanged(c301, f.bLinkMaxDisplLenToDomain, false, QStringLiteral("Link Max Display Length"));
        mAssignFieldAndSetChanged(c301, f.iPictureWidth, text("txtPictureWidth"), QStringLiteral("Picture Width"));
        mAssignFieldAndSetChanged(c308, f.iPictureHeight, text("txtPictureHeight"), QStringLiteral("Picture Height"));
    }
    // If the form version does not support this, or no entry is selected, the record keeps its
    // field type.
    if (gbFormVersionSupports(512) && m_c.listIndex(QStringLiteral("cboFieldType")) >= 0)
        mAssignFieldAndSetChanged(c301, f.lFieldType, qint32(miGetItemData(m_c, QStringLiteral("cboFieldType"))),
                                  QStringLiteral("FieldType"));
    if (labelBlank) {
        mAssignFieldAndSetChanged(c308, f.iLabelLengthSO, qint32(0), QStringLiteral("Label Length SO"));
        mAssignFieldAndSetChanged(c308, f.iLabelHeightSO, qint32(1), QStringLiteral("Label Height SO"));
        mAssignFieldAndSetChanged(c308, f.iLabelLengthMO, qint32(0), QStringLiteral("Label Length MO"));
        mAssignFieldAndSetChanged(c308, f.iLabelHeightMO, qint32(1), QStringLiteral("Label Height MO"));
    } else {
        // One length and one height go into both the SO and the MO members; a length of 10 and a
        // height of 2 give 10 by 2 for each.
        mAssignFieldAndSetChanged(c308, f.iLabelLengthSO, text("txtLabelLenPict"), QStringLiteral("Label Length SO"));
        mAssignFieldAndSetChanged(c308, f.iLabelHeightSO, text("txtLabelHghtPict"), QStringLiteral("Label Height SO"));
        mAssignFieldAndSetChanged(c308, f.iLabelLengthMO, text("txtLabelLenPict"), QStringLiteral("Label Length MO"));
        mAssignFieldAndSetChanged(c308, f.iLabelHeightMO, text("txtLabelHghtPict"), QStringLiteral("Label Height MO"));
    }
    f.sLabelDescSO = text("lblLabelDescTextPict");
    f.sLabelDescMO = f.sLabelDescSO;
    // All three row flags: a pending text-row write raised earlier stays.
    f.bChanged = f.bChanged301 || f.bChanged302 || f.bChanged308;
    mRebuildFieldNodeTexts();
    if (f.bChanged)
        gbDesignChanged = true;
    return true;
}

// Relies on two things its callers provide: vars.mlIndex is within gaFields, and the node selected
// in the main tree is that of the field on the sheet. Without a selected node no text is changed.
void PropertySheet::mRebuildFieldNodeTexts()
{
    MainWindowServices &window = mainWindowServices();
    Node *node = window.tvwGroups().selectedItem();
    if (!node)
        return;
    node->setText(window.msFieldProps(vars.mlIndex, gaFields[size_t(vars.mlIndex)].sNodeKey));
    Node *parent = node->parent();
    // Only a parent that is itself a field gets a new text. Its index is the number behind the
    // first two characters of its key, so a key ending in 12 after those two means gaFields[12].
    if (parent && gbIsFieldKey(parent->key()))
        parent->setText(window.msFieldProps(parent->key().mid(2).toInt(), parent->key()));
}

// Decides in two steps: which set of options is enabled, then which option of that set is on. The
// order of the tests matters, because an option may still be on in a set that is disabled.
qint32 PropertySheet::mlControlType()
{
    auto on = [this](const char *box) { return m_c.value(QString::fromLatin1(box)) != 0; };
    auto usable = [this](const char *box) { return m_c.enabled(QString::fromLatin1(box)); };
    // The values come from the options' table, which the check of a pasted
    // design reads too.
    auto of = [](const char *option) { return glControlTypeOf(QString::fromLatin1(option)); };
    // One enabled option is enough to choose this set. If neither the check box nor the list box
    // option is on, optOptionset is the result, even when it is off itself.
    if (usable("optCheckbox") || usable("optListbox") || usable("optOptionset"))
        return on("optCheckbox") ? of("optCheckbox")
                                 : (on("optListbox") ? of("optListbox") : of("optOptionset"));
    // With neither set enabled only chkNoControl is left to decide.
    if (!usable("optStrNormal") && !usable("optStrList") && !usable("optStrCombo"))
        return on("chkNoControl") ? of("chkNoControl") : kNoControlType;
    if (on("optStrList"))
        return of("optStrList");
    if (on("optStrCombo"))
        return of("optStrCombo");
    // Below release 2020 a ticked optStrUrlArea is passed over and the result falls through to
    // optStrNormal.
    if (glToolsRelease >= 2020 && on("optStrUrlArea"))
        return of("optStrUrlArea");
    // The fallback for the string options, reached without testing that optStrNormal is on.
    return of("optStrNormal");
}

} // namespace qme
