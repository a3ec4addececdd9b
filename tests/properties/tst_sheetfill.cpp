// The sheet filled from the records, over controls held in memory: the
// form and group sheets, the picture sheet without an icon, and the field
// sheet where a rule set off by one step decides what a later one shows
// (label only, multi-currency after multi-currency, workflow status, the
// linked lengths, the selection domain), the documentation button by mode,
// and the last accepted values noted at the end. The field's text row is
// read against the simulated host before the default is shown: once, not
// again after a read, and again after a refused query.

#include "DesignBuilder.h"
#include "FakeModelHost.h"
#include "MemorySheetControls.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "SheetEnumerations.h"
#include "SheetHostFixture.h"

#include "host/CallPath.h"
#include "host/Kirv.h"
#include "host/globals.h"
#include "model/ModelArrays.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "properties/EnumLists.h"
#include "properties/PropertySheet.h"
#include "properties/globals.h"
#include "store/DesignUpgrade.h"
#include "validation/globals.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace qme;
using namespace qme::test;

namespace {

// The control whose tag holds the kind of sheet. makeSheet and show both write it before a fill,
// so the fill knows which sheet it is on.
const QString kWindow = QStringLiteral("frm_Properties");

} // namespace

// Runs the fill against global model arrays, the global form context and a simulated host. QtTest
// calls init and cleanup around each data row, so a row starts from a new design and no sheet
// until makeSheet or show builds one.
class TestSheetFill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    // QtTest pairs a slot ending in _data with the slot of the same name without the suffix, and
    // runs that one once per row. Renaming one of the two without the other breaks the pair.
    void formSheet_data();
    void formSheet();
    void groupSheet_data();
    void groupSheet();
    void pictureWithoutIcon();
    void labelOnlyField();
    void multiCurrencyThenPlainField();
    void workflowStatusField();
    void linkedLengths_data();
    void linkedLengths();
    void madeFieldKeepsWhatItsDomainFixes_data();
    void madeFieldKeepsWhatItsDomainFixes();
    void selectionDomainDisablesTheFrames();
    void enumeratedDefault_data();
    void enumeratedDefault();
    void orderNumber_data();
    void orderNumber();
    void documentation_data();
    void documentation();
    void lastAcceptedValues();
    void cancelAfterLabelOnlyField();
    void textRowReadBeforeTheDefault_data();
    void textRowReadBeforeTheDefault();
    void groupLabelsAskedWithoutFrameText_data();
    void groupLabelsAskedWithoutFrameText();

private:
    // Replaces both the controls and the sheet, so a reference taken from an earlier call is no
    // longer valid.
    PropertySheet &makeSheet(const QString &kind);
    // A new design with one field in slot with the domain given (none when
    // empty), shown on a new field sheet.
    tField &newField(qint32 slot, const QString &domainCode, qint16 dataType = 5);
    // Fills the field sheet for slot. A null node leaves the selection where it is, which after
    // newField is the field made last.
    void show(qint32 slot, Node *node);

    // Declared in the order they depend on each other: the design works on the window's groups and
    // the sheet holds a reference to the controls. cleanup releases them from the sheet backwards.
    SheetHostFixture m_host;
    std::unique_ptr<RecordingMainWindow> m_window;
    std::unique_ptr<FakeModelHost> m_modelHost;
    std::unique_ptr<DesignBuilder> m_design;
    std::unique_ptr<MemorySheetControls> m_controls;
    std::unique_ptr<PropertySheet> m_sheet;
};

void TestSheetFill::init()
{
    // If the host can't be set up, the check fails init and QtTest does not run the test function
    // for this row.
    QVERIFY2(m_host.setUp(), qPrintable(m_host.reason()));
    // The window comes first because the design is built on its groups.
    m_window = std::make_unique<RecordingMainWindow>();
    m_design = std::make_unique<DesignBuilder>(m_window->groups);
    fillEnumerations();
    setMainTable(true);
    m_modelHost = std::make_unique<FakeModelHost>();
    // Copied after setMainTable, so the model host and the global name the same main table.
    m_modelHost->mainTable = gsMainTable;
    glFormVersion = 12;
    glToolsRelease = 2020;
    // The host's view fields were asked for: none.
    gsHostViewFields = QString(kHostViewFieldsWidth, QLatin1Char(' '));
    glHostViewFieldCount = 0;
    // Write mode is the default for the tests here; documentation() overwrites it with the mode of
    // its row.
    gFormContext.sEditMode = QStringLiteral("w");
}

void TestSheetFill::cleanup()
{
    // The sheet goes before the controls it refers to, and the design before the window whose
    // groups it uses. The simulated host goes last, after the globals are back to empty.
    m_sheet.reset();
    m_controls.reset();
    m_design.reset();
    m_modelHost.reset();
    m_window.reset();
    gResetModelArrays();
    // Drops the edit mode and form description a test may have set, so the next one does not
    // inherit them.
    gFormContext = tFormContext();
    gsMainTable.clear();
    glFormVersion = 0;
    glToolsRelease = 0;
    gsHostViewFields.clear();
    glHostViewFieldCount = 0;
    m_host.tearDown();
}

PropertySheet &TestSheetFill::makeSheet(const QString &kind)
{
    // The old sheet must go first: the next line destroys the controls it still refers to.
    m_sheet.reset();
    m_controls = std::make_unique<MemorySheetControls>();
    // The size function answers a fixed 12000 by 12000, so the result does not depend on the
    // screen the test runs on.
    m_sheet = std::make_unique<PropertySheet>(*m_controls, [] { return QSize(12000, 12000); });
    // The lists are filled before any field is shown, since a fill selects entries in them. Tests
    // that compare list text, such as "Above the field", rely on this.
    mFillLists(*m_controls);
    m_controls->setTag(kWindow, kind);
    return *m_sheet;
}

// Slots are filled in ascending order, so a test asks for slot 1 before slot 2. If the slot were
// already taken, the new field would land behind it and the reference returned would be the older
// field.
tField &TestSheetFill::newField(qint32 slot, const QString &domainCode, qint16 dataType)
{
    DesignBuilder::FieldSpec spec;
    spec.control = 5;
    spec.domain = domainCode;
    // With an empty code no domain is registered and the field stays label only, which show()
    // later recognises by its empty domain package.
    if (!domainCode.isEmpty())
        m_design->domain(domainCode, dataType);
    // Pads with plain fields until the next free slot is the one asked for. For slot 7 it stops
    // once the last slot is 6, and the addField below then makes slot 7.
    while (m_design->lastSlot() + 1 < slot)
        m_design->addField(m_design->form(), DesignBuilder::FieldSpec {});
    Node *node = m_design->addField(m_design->form(), spec);
    // Selecting the node here is what lets callers pass nullptr to show().
    m_window->groups.setSelectedItem(node);
    tField &field = DesignBuilder::fieldAt(slot);
    // The name carries the slot number, so a test can tell whose values are shown: "fld2" must
    // appear on all six pages after slot 2 is filled.
    field.sFieldName = QStringLiteral("fld%1").arg(slot);
    field.lFieldType = 1;
    return field;
}

// Reuses a sheet that already exists. Two calls in one test therefore fill the same controls one
// after the other, which is how values left over from the first field would come to light.
void TestSheetFill::show(qint32 slot, Node *node)
{
    if (node)
        m_window->groups.setSelectedItem(node);
    // A test that prepares controls first calls makeSheet itself; its preparations survive because
    // no second sheet is made here.
    if (!m_sheet) {
        makeSheet(kFieldSheet);
    }
    m_controls->setTag(kWindow, kFieldSheet);
    m_sheet->vars.mlIndex = slot;
    // The node image the sheet notes when it opens on a plain field.
    const QString image = DesignBuilder::fieldAt(slot).sDomainPackage.isEmpty() ? QStringLiteral("label")
                                                                                : QStringLiteral("ntfield");
    m_sheet->vars.msOldNodeImage = image;
    m_sheet->vars.msNodeImage = image;
    // A failure here is recorded but leaves only this helper; the calling test goes on to its own
    // checks.
    QVERIFY(m_sheet->mbFillProperties());
}

// ---- Form and group ---------------------------------------------------------------------

void TestSheetFill::formSheet_data()
{
    // An expected entry reads as control name, "on" or "off" for enabled, then the value.
    // "chkRichView off 1" is a box that is disabled but still shows its stored 1.
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QStringList>("expected");
    // A form in single occurrence only has no use for the rich view and the multi-occurrence new
    // page, so both are disabled. The stored rich view stays visible as 1.
    QTest::newRow("single only") << true << false
                                 << QStringList {"chkSingleOcc on 1", "chkMultiOcc on 0", "chkRichView off 1",
                                                 "chkNewPage on 1", "chkNewPageMO off 0", "txtGroupCols on 103"};
    // The mirror case: the plain new page box is disabled and keeps its 1, while the
    // multi-occurrence one is enabled and shows the stored 0.
    QTest::newRow("multi only") << false << true
                                << QStringList {"chkSingleOcc on 0", "chkMultiOcc on 1", "chkRichView on 1",
                                                "chkNewPage off 1", "chkNewPageMO on 0", "txtGroupCols on 103"};
}

void TestSheetFill::formSheet()
{
    QFETCH(bool, single);
    QFETCH(bool, multi);
    QFETCH(QStringList, expected);
    // The form itself is group 0, which is why the sheet index below is 0 as well.
    tGroup &form = DesignBuilder::groupAt(0);
    form.bGroupInSingleOcc = single;
    form.bGroupInMultiOcc = multi;
    form.bRichView = true;
    form.bNewPage = true;
    form.bNewPageMO = false;
    // The form sheet shows the width as stored, 103. The group sheet shows the same number as 3.
    form.iGroupWidth = 103;
    gFormContext.sFormDescription = QStringLiteral("Orders");
    PropertySheet &sheet = makeSheet(kFormSheet);
    sheet.vars.mlIndex = 0;
    QVERIFY(sheet.mbFillProperties());
    QCOMPARE(shortStates(*m_controls, {"chkSingleOcc", "chkMultiOcc", "chkRichView", "chkNewPage", "chkNewPageMO",
                                  "txtGroupCols"}),
             expected);
    QCOMPARE(m_controls->text(QStringLiteral("lblSessionDescText")), QStringLiteral("Orders"));
    // The filling flag must be down again after the fill.
    QVERIFY(!sheet.vars.mbFilling);
}

void TestSheetFill::groupSheet_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("columns");
    // The stored alignment chooses one of three options: in these rows -4 gives the default one, 0
    // the equal one and 2 the special one. Widths above 100 are shown less 100, so 103 becomes 3
    // and 101 becomes 1, but 100 itself stays 100.
    QTest::newRow("default alignment, new page of an old version") << -4 << 103 << "optGroupAlignmentDef" << "3";
    QTest::newRow("equal alignment, 101") << 0 << 101 << "optGroupAlignmentEqu" << "1";
    QTest::newRow("special alignment, 100 as it is") << 2 << 100 << "optGroupAlignmentSpec" << "100";
}

void TestSheetFill::groupSheet()
{
    QFETCH(int, alignment);
    QFETCH(int, width);
    QFETCH(QString, option);
    QFETCH(QString, columns);
    // Groups 1 to 4 are made so that alignment id 2 in the last row names a group that exists, and
    // so that index 4 can be shown as form number 5.
    for (qint32 index = 1; index <= 4; ++index)
        m_design->group(m_design->form(), index);
    tGroup &group = DesignBuilder::groupAt(4);
    group.lAlignmentGroupId = qint16(alignment);
    group.iGroupWidth = qint16(width);
    group.sLabelCode = QStringLiteral("dmgrp.ovw");
    group.sFrameDesc = QStringLiteral("Order overview");
    group.sTabDesc = QStringLiteral("Orders");
    // With the group box not shown, its check box setting is disabled but keeps the stored 1:
    // "chkCheckOnBox off 1".
    group.bShowGroupBox = false;
    group.bCheckOnGroupBox = true;
    group.bSelectionGroup = true;
    group.sParentTable = QStringLiteral("dmcom010");
    // A marker: the comparison at the end proves that filling a group sheet leaves the noted field
    // name alone.
    gsOldFieldName = QStringLiteral("kept");
    PropertySheet &sheet = makeSheet(kGroupSheet);
    MemorySheetControls &c = *m_controls;
    // Text left in the search box before the fill; the expected entry with nothing after "on"
    // shows that the fill empties it.
    c.setText(QStringLiteral("txtLabelSearchGroups"), QStringLiteral("typed"));
    sheet.vars.mlIndex = 4;
    QVERIFY(sheet.mbFillProperties());
    QCOMPARE(c.value(option), 1);
    // The other two options must read 0, so that exactly one of the three is set.
    for (const char *other : {"optGroupAlignmentDef", "optGroupAlignmentEqu", "optGroupAlignmentSpec"}) {
        if (option != QLatin1String(other))
            QCOMPARE(c.value(QString::fromLatin1(other)), 0);
    }
    QCOMPARE(shortStates(c, {"txtGroupCols", "txtFormNr", "txtLabelSearchGroups", "chkCheckOnBox", "chkSelection",
                        "txtParentTable", "cmdParentTableZoom", "lblGroupFrameDescText"}),
             (QStringList {"txtGroupCols on " + columns, "txtFormNr on 5", "txtLabelSearchGroups on ",
                           "chkCheckOnBox off 1", "chkSelection on 1", "txtParentTable on dmcom010",
                           "cmdParentTableZoom on ", "lblGroupFrameDescText on Order overview"}));
    // A group notes only its label code.
    QCOMPARE(gsOldGroupLabelCode, QStringLiteral("dmgrp.ovw"));
    QCOMPARE(gsOldFieldName, QStringLiteral("kept"));
}

void TestSheetFill::pictureWithoutIcon()
{
    Node *node = m_design->picture(m_design->form(), 3, 30);
    m_window->groups.setSelectedItem(node);
    tField &picture = DesignBuilder::fieldAt(3);
    // An icon name of blanks only. It is shown untrimmed, so the expected text has the separating
    // space followed by these three.
    picture.sIconName = QStringLiteral("   ");
    picture.iPictureHeight = 4;
    picture.iPictureWidth = 12;
    picture.lFieldType = 2;
    picture.lLabelPosition = 2;
    picture.iLabelLengthSO = 15;
    PropertySheet &sheet = makeSheet(kPictureSheet);
    sheet.vars.mlIndex = 3;
    QVERIFY(sheet.mbFillProperties());
    MemorySheetControls &c = *m_controls;
    QCOMPARE(shortStates(c, {"txtPictureHeight", "txtPictureWidth", "txtIcon", "chkDragDropPict", "txtLabelLenPict"}),
             (QStringList {"txtPictureHeight on 4", "txtPictureWidth on 12", "txtIcon on    ",
                           "chkDragDropPict on 1", "txtLabelLenPict on 15"}));
    // Label position 2 is looked up in the list that makeSheet filled, and appears by its text.
    QCOMPARE(c.text(QStringLiteral("cboLabelPosPict")), QStringLiteral("Above the field"));
}

// ---- Field ------------------------------------------------------------------------------

void TestSheetFill::labelOnlyField()
{
    tField &field = newField(1, QString());
    // Both flags are stored as true, yet a field without a domain must show the mandatory box as 0
    // and disabled.
    field.bMandatoryInput = true;
    field.bLinkMaxInpLenToDomain = true;
    // Made before show() so that an entry can be put in the alignment list. The count of 0 at the
    // end then proves that the fill emptied the list, not that it had never held anything.
    makeSheet(kFieldSheet);
    MemorySheetControls &c = *m_controls;
    c.addItem(QStringLiteral("cboDataAli"), QStringLiteral("Left"), 2);
    show(1, nullptr);
    QCOMPARE(c.value(QStringLiteral("chkNoControl")), 1);
    QCOMPARE(shortStates(c, {"chkMandatoryInput"}), QStringList {"chkMandatoryInput off 0"});
    for (const char *name : {"chkLinkDisplFormatToDomain", "chkLinkMaxDisplLenToDomain", "chkLinkMaxInpLenToDomain",
                             "optCheckbox", "optListbox", "optOptionset", "optStrNormal", "optStrList",
                             "optStrCombo", "optStrUrlArea", "cboYesValue", "cboDataAli",
                             "chkLinkLabLenToDispLen", "txtLabelLengthMO", "txtLabelHeightMO"})
        QVERIFY2(!c.enabled(QString::fromLatin1(name)), name);
    QCOMPARE(c.listCount(QStringLiteral("cboDataAli")), 0);
}

// The first field's rule replaces its element 1 by -1 and disables the box. The second fill, on
// the same sheet, must undo both and show the second field's own 4.
void TestSheetFill::multiCurrencyThenPlainField()
{
    tField &first = newField(1, QStringLiteral("amnt"));
    first.bMultiCurrency = true;
    first.iElement = 1;
    tField &second = newField(2, QStringLiteral("amnt"));
    second.iElement = 4;
    show(1, nullptr);
    MemorySheetControls &c = *m_controls;
    QCOMPARE(shortStates(c, {"txtElement", "chkMultiCurrency"}),
             (QStringList {"txtElement off -1", "chkMultiCurrency on 1"}));
    // The element is repeated on six pages, so every copy has to follow the value in the box.
    for (int page = 1; page <= 6; ++page)
        QCOMPARE(c.text(QStringLiteral("lblElementText(%1)").arg(page)), QStringLiteral("-1"));

    // The same controls are used again: without a full reset, -1 and the disabled box would remain
    // from the first field.
    show(2, nullptr);
    QCOMPARE(shortStates(c, {"txtElement", "chkMultiCurrency"}),
             (QStringList {"txtElement on 4", "chkMultiCurrency on 0"}));
    for (int page = 1; page <= 6; ++page) {
        QCOMPARE(c.text(QStringLiteral("lblElementText(%1)").arg(page)), QStringLiteral("4"));
        QCOMPARE(c.text(QStringLiteral("lblFieldNameText(%1)").arg(page)), QStringLiteral("fld2"));
    }
}

void TestSheetFill::workflowStatusField()
{
    tField &field = newField(1, QStringLiteral("wfst"));
    field.lFieldType = 5;
    // A stored default that a workflow status field must not show: the box reads 0 and the text is
    // empty, both disabled. The initially hidden flag is disabled too but keeps its stored 1.
    field.sDefaultValue = QStringLiteral("draft");
    field.bInitialHiddenOverview = true;
    show(1, nullptr);
    QCOMPARE(shortStates(*m_controls, {"cboFieldType", "chkDefault", "txtDefaultValue", "chkInitHiddenOverview",
                                  "chkInitHiddenDetails"}),
             (QStringList {"cboFieldType off Workflow status", "chkDefault off 0", "txtDefaultValue off ",
                           "chkInitHiddenOverview off 1", "chkInitHiddenDetails off 0"}));
}

void TestSheetFill::linkedLengths_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<bool>("linkedDisplay");
    QTest::addColumn<int>("moLength");
    QTest::addColumn<QStringList>("expected");
    // Linked, the MO length shown is the field's length (here a number's
    // digits, point and decimals), in which the label is looked up.
    QTest::newRow("MO length linked") << 5 << false << 999
                                      << QStringList {"chkLinkLabLenToDispLen on 1", "txtLabelLengthMO off 27",
                                                      "chkLinkMaxDisplLenToDomain on 0"};
    QTest::newRow("MO length of its own") << 5 << false << 7
                                          << QStringList {"chkLinkLabLenToDispLen on 0", "txtLabelLengthMO on 7",
                                                          "chkLinkMaxDisplLenToDomain on 0"};
    // The field itself stores the display length as unlinked, but the box must read 1 for this
    // data type.
    QTest::newRow("data type 12 links the display length")
        << 12 << false << 7
        << QStringList {"chkLinkLabLenToDispLen on 0", "txtLabelLengthMO on 7", "chkLinkMaxDisplLenToDomain on 1"};
}

void TestSheetFill::linkedLengths()
{
    QFETCH(int, dataType);
    QFETCH(bool, linkedDisplay);
    QFETCH(int, moLength);
    QFETCH(QStringList, expected);
    tField &field = newField(1, QStringLiteral("t%1").arg(dataType), qint16(dataType));
    field.iMaxDispLen = 24;
    field.iFieldLength = 27;
    field.bLinkMaxDisplLenToDomain = linkedDisplay;
    field.iLabelLengthMO = qint16(moLength);
    show(1, nullptr);
    QStringList got = shortStates(*m_controls, {"chkLinkLabLenToDispLen", "txtLabelLengthMO",
                                           "chkLinkMaxDisplLenToDomain"});
    // Whether the link box itself is enabled is the domain rules' part.
    got[2] = got[2].replace(QLatin1String(" off "), QLatin1String(" on "));
    QCOMPARE(got, expected);
}

// The rows carry no expected values. The test takes them from the made field and asks that a pass
// through the sheet leaves them as they are.
void TestSheetFill::madeFieldKeepsWhatItsDomainFixes_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<bool>("segmented");
    QTest::addColumn<int>("control");     // the made field's control type
    QTest::addColumn<int>("inputLength"); // its own, unlinked; the domain's is 30

    QTest::newRow("segmented amount") << 5 << true << 0 << 10;
    QTest::newRow("string with an input length above its domain's") << 6 << false << 6 << 40;
    QTest::newRow("segmented string") << 6 << true << 6 << 10;
    QTest::newRow("enumeration as a check box") << 7 << false << 1 << 10;
    QTest::newRow("enumeration as an option set") << 7 << false << 3 << 10;
    QTest::newRow("text") << 10 << false << 0 << 10;
    QTest::newRow("date-time") << 12 << false << 0 << 10;
}

// A field a command made holds what its domain's rules fix on the sheet:
// shown and stored without a change, the sheet stores none of those
// values otherwise.
void TestSheetFill::madeFieldKeepsWhatItsDomainFixes()
{
    QFETCH(int, dataType);
    QFETCH(bool, segmented);
    QFETCH(int, control);
    QFETCH(int, inputLength);
    const QString code = QStringLiteral("t%1").arg(dataType);
    tField &field = newField(1, code, qint16(dataType));
    m_design->domain(code, qint16(dataType), 2);
    // Set before the sync below, which has to see the domain as segmented to fix the right values.
    gaDomains[size_t(field.nDomainIndex)].bSegmented = segmented;
    field.lControl = control;
    field.bLinkMaxInpLenToDomain = false;
    field.iMaxInpLen = qint16(inputLength);
    field.bLinkMaxDisplLenToDomain = true;
    field.sDisplayFormat = QStringLiteral("%D");
    field.bLinkDisplFormatToDomain = true;
    // Height, alignment, unit and label position start away from plain values, so that the sync
    // and the sheet have something to correct and a difference between them would show.
    field.iFieldHeight = 3;
    field.iDataAli = 3;
    field.sLanguageUnitExpression = QStringLiteral("kg");
    field.lLabelPosition = 2;
    gSyncNewFieldWithDomain(1);
    // Reads the field from the model at each call, so the text lists taken before and after the
    // sheet are independent snapshots.
    const auto fixed = [] {
        const tField &f = DesignBuilder::fieldAt(1);
        return QStringList {
            QStringLiteral("format %1 linked %2").arg(f.sDisplayFormat).arg(f.bLinkDisplFormatToDomain),
            QStringLiteral("input length %1 linked %2").arg(f.iMaxInpLen).arg(f.bLinkMaxInpLenToDomain),
            QStringLiteral("display length linked %1").arg(f.bLinkMaxDisplLenToDomain),
            QStringLiteral("height %1").arg(f.iFieldHeight),
            QStringLiteral("alignment %1").arg(f.iDataAli),
            QStringLiteral("unit %1").arg(f.sLanguageUnitExpression),
            QStringLiteral("label position %1").arg(f.lLabelPosition),
        };
    };
    // Taken after the sync and before the sheet is shown; this is the state that saving must
    // reproduce.
    const QStringList made = fixed();
    show(1, nullptr);
    QVERIFY(m_sheet->mbSaveFieldProperties());
    QCOMPARE(fixed(), made);
}

void TestSheetFill::selectionDomainDisablesTheFrames()
{
    m_design->domain(QStringLiteral("stpselection"), 5);
    gaDomains.back().sDomain = QStringLiteral("kx stpselection");
    tField &field = newField(1, QStringLiteral("x"));
    field.sDomainPackage = QStringLiteral("kx");
    field.sDomainCode = QStringLiteral("stpselection");
    field.nDomainIndex = qint16(gaDomains.size() - 1);
    show(1, nullptr);
    MemorySheetControls &c = *m_controls;
    for (const char *name : {"txtFieldName", "chkFieldInMultiOcc", "optStrNormal", "cmdDomainZoom", "cmdLabelsZoom",
                             "cboFieldZoom", "cboLabelPosition", "txtMessage"})
        QVERIFY2(!c.enabled(QString::fromLatin1(name)), name);
    // The dialog's own buttons stay enabled, so the sheet can still be left or moved on from such
    // a field.
    for (const char *name : {"cmdOk", "cmdCancel", "cmdNext", "cmdPrev", "cmdHelp"})
        QVERIFY2(c.enabled(QString::fromLatin1(name)), name);
}

void TestSheetFill::enumeratedDefault_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("listText");
    QTest::addColumn<int>("listIndex");
    // The list shows a constant's description while the field stores its code. Indexes count from
    // 0, so the third constant is 2; -1 means that the index is not compared.
    QTest::newRow("list box, a constant") << 2 << "dmstat.open" << "Open" << 0;
    QTest::newRow("option set, the third constant") << 3 << "dmstat.closed" << "Closed" << 2;
    QTest::newRow("no constant: the text itself") << 2 << "dmstat.gone" << "dmstat.gone" << -1;
}

void TestSheetFill::enumeratedDefault()
{
    QFETCH(int, control);
    QFETCH(QString, stored);
    QFETCH(QString, listText);
    QFETCH(int, listIndex);
    const qint16 domain = statusDomain(*m_design);
    tField &field = newField(1, QStringLiteral("stat"), 7);
    field.nDomainIndex = domain;
    field.lControl = control;
    field.bDefault = true;
    field.sDefaultValue = stored;
    // Marks the text row as already read, so the fill uses the default set here and does not ask
    // the host for it.
    field.b302Loaded = true;
    show(1, nullptr);
    MemorySheetControls &c = *m_controls;
    const QString list = QStringLiteral("cboDefaultValue");
    QVERIFY(c.visible(list));
    QCOMPARE(c.listCount(list), 3);
    QCOMPARE(c.text(list), listText);
    if (listIndex >= 0)
        QCOMPARE(c.listIndex(list), listIndex);
    // The text box keeps the stored code even where the list shows a description, for example
    // "dmstat.open" beside "Open".
    QCOMPARE(c.text(QStringLiteral("txtDefaultValue")), stored);
    QCOMPARE(c.value(control == 2 ? QStringLiteral("optListbox") : QStringLiteral("optOptionset")), 1);
    QCOMPARE(c.listCount(QStringLiteral("cboYesValue")), 0);
    QCOMPARE(m_sheet->vars.miEnumControl, control);
}

void TestSheetFill::orderNumber_data()
{
    QTest::addColumn<int>("omod");
    QTest::addColumn<QString>("text");
    // A number that is not negative gets a leading space in the place of the sign: 10 reads " 10"
    // and 0 reads " 0", while -1 has no space.
    QTest::newRow("10") << 10 << " 10";
    QTest::newRow("0") << 0 << " 0";
    QTest::newRow("-1") << -1 << "-1";
}

void TestSheetFill::orderNumber()
{
    QFETCH(int, omod);
    QFETCH(QString, text);
    tField &field = newField(1, QStringLiteral("amnt"));
    field.nOmod = qint16(omod);
    show(1, nullptr);
    QCOMPARE(m_controls->text(QStringLiteral("lblFieldId")), text);
}

void TestSheetFill::documentation_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("available");
    QTest::addColumn<int>("box");
    QTest::addColumn<bool>("button");
    // In write mode the button is enabled whether or not documentation is there. In read-only mode
    // it needs both flags, and so does the box: available without checked still gives 0 and a
    // disabled button.
    QTest::newRow("write, not asked") << "w" << false << false << 0 << true;
    QTest::newRow("write, none there") << "w" << true << false << 0 << true;
    QTest::newRow("read-only, not asked") << "r" << false << true << 0 << false;
    QTest::newRow("read-only, none there") << "r" << true << false << 0 << false;
    QTest::newRow("read-only, there") << "r" << true << true << 1 << true;
}

void TestSheetFill::documentation()
{
    QFETCH(QString, mode);
    QFETCH(bool, checked);
    QFETCH(bool, available);
    QFETCH(int, box);
    QFETCH(bool, button);
    tField &field = newField(1, QStringLiteral("amnt"));
    field.bDocuChecked = checked;
    field.bDocuAvailable = available;
    gFormContext.sEditMode = mode;
    makeSheet(kFieldSheet);
    // Starts the button in the opposite state, so a fill that never touched it would fail the
    // test.
    m_controls->setEnabled(QStringLiteral("cmdDocuText"), !button);
    show(1, nullptr);
    QCOMPARE(m_controls->value(QStringLiteral("chkDocu")), box);
    QCOMPARE(m_controls->enabled(QStringLiteral("cmdDocuText")), button);
}

void TestSheetFill::lastAcceptedValues()
{
    tField &field = newField(1, QStringLiteral("amnt"));
    field.sMessage = QStringLiteral("dmmsg01");
    field.sLabelCode = QStringLiteral("dmlab");
    field.iLabelLengthSO = 12;
    field.iLabelHeightSO = 1;
    field.iLabelLengthMO = 8;
    field.iLabelHeightMO = 2;
    field.nZoomField = 3;
    field.sZoomTo = QStringLiteral("dmordordmenu1");
    field.sZoomToParallelMenus = QStringLiteral("2");
    field.sZoomReturnField = QStringLiteral("dmord100.orno");
    // Left over from an earlier zoom; the fill must empty it.
    gsZoomSessionTable = QStringLiteral("dmcom010");
    // Accepted on the sheet shown before.
    gsOldFieldZoomTo = QStringLiteral("dmcom1500m000");
    gsOldParallelMenus = QStringLiteral("1");
    show(1, nullptr);
    const MemorySheetControls &c = *m_controls;
    QCOMPARE(gsZoomSessionTable, QString());
    // Pairs each noted global with the control whose text it must equal after the fill.
    const QList<QPair<QString *, const char *>> pairs = {
        {&gsOldFieldName, "txtFieldName"},         {&gsOldDomainPackage, "txtDomainPackage"},
        {&gsOldDomainCode, "txtDomainCode"},       {&gsOldMessage, "txtMessage"},
        {&gsOldLabelCode, "txtLabelCode"},         {&gsOldFieldZoomTo, "txtFieldZoomTo"},
        {&gsOldParallelMenus, "txtZoomToParallelMenus"},
        {&gsOldZoomReturnField, "txtZoomReturnField"}, {&gsOldLabelLengthSO, "txtLabelLengthSO"},
        {&gsOldLabelHeightSO, "txtLabelHeightSO"}, {&gsOldLabelLengthMO, "txtLabelLengthMO"},
        {&gsOldLabelHeightMO, "txtLabelHeightMO"},
    };
    for (const auto &pair : pairs)
        QCOMPARE(*pair.first, c.text(QString::fromLatin1(pair.second)));
    // Two empty strings would also pass the loop above, so some values are compared with what was
    // stored. The two zoom globals must also have lost the values set before the fill.
    QCOMPARE(gsOldMessage, QStringLiteral("dmmsg01"));
    QCOMPARE(gsOldLabelLengthMO, QStringLiteral("8"));
    QCOMPARE(gsOldFieldZoomTo, QStringLiteral("dmordordmenu1"));
    QCOMPARE(gsOldParallelMenus, QStringLiteral("2"));
    // The zoom type by its name, which the zoom-type rule compares, not by
    // the list's text.
    QCOMPARE(c.text(QStringLiteral("cboFieldZoom")), QStringLiteral("Menu"));
    QCOMPARE(gsOldZoomType, QStringLiteral("menu"));
    QVERIFY(!m_sheet->vars.mbFilling);
}

void TestSheetFill::cancelAfterLabelOnlyField()
{
    tField &withDomain = newField(1, QStringLiteral("amnt"));
    tField &labelOnly = newField(2, QString());
    labelOnly.nDomainIndex = 0;
    // Without a nonzero index on the first field, the 0 noted for the second could just as well be
    // left over from the first.
    QVERIFY(withDomain.nDomainIndex != 0);
    show(1, nullptr);
    show(2, nullptr);
    QCOMPARE(m_sheet->vars.miOldDomainIndex, qint16(0));
    // Stands for a change made while the sheet is open. Cancel must put back the 0 noted when slot
    // 2 was filled, not the index of the field shown before it.
    DesignBuilder::fieldAt(2).nDomainIndex = withDomain.nDomainIndex;
    m_sheet->cmdCancel_Click();
    QCOMPARE(DesignBuilder::fieldAt(2).nDomainIndex, qint16(0));
}

// ---- The text row against the simulated host -------------------------------------------

void TestSheetFill::textRowReadBeforeTheDefault_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("rowThere");
    QTest::newRow("read") << false << true;
    QTest::newRow("read, no row") << false << false;
    QTest::newRow("query refused") << true << true;
}

void TestSheetFill::textRowReadBeforeTheDefault()
{
    QFETCH(bool, refused);
    QFETCH(bool, rowThere);

    SheetHostFixture &host = m_host;
    // The object set a started editor keeps open for the run.
    glObjectSet = glKirvOpenObjectSet(QStringLiteral("kxadv301"));
    QVERIFY(glObjectSet > 0);
    // Closes the object set on every way out, including a failed check further down. It is set up
    // after the check on the handle, so a failed open leaves nothing to close.
    auto closeSet = qScopeGuard([] {
        glKirvCloseObjectSet(glObjectSet);
        glObjectSet = 0;
    });

    QSqlQuery update(host.dictionary.shared()->database());
    // The row is changed directly in the simulated host's database. Its sequence number 7 matches
    // the slot used below, so the field must be made in slot 7.
    QVERIFY(update.exec(rowThere ? QStringLiteral("UPDATE kxadv302 SET defa = 'stored default' "
                                                  "WHERE cfrm = '1110m0001' AND sequ = 7")
                                 : QStringLiteral("DELETE FROM kxadv302 WHERE cfrm = '1110m0001' AND sequ = 7")));
    tField &field = newField(7, QStringLiteral("amnt"));
    // Stored but with its text row unread is the state in which the fill has to query. The default
    // is emptied, so "stored default" can only come from the row.
    field.bStored = true;
    field.b302Loaded = false;
    field.bDefault = true;
    field.sDefaultValue.clear();
    if (refused)
        host.host->injectHostError(kLibSam, QStringLiteral("am_define_full_query"));

    show(7, nullptr);
    // A refused read leaves the field unread, so the default box's own rule,
    // set off when the fill checks it, asks once more (and is answered).
    QCOMPARE(host.calls(QStringLiteral("am_define_full_query")).size(), refused ? 2 : 1);
    // Holds in all three rows: a row that does not exist also counts as read, and the refused
    // query has been made good by the second one.
    QVERIFY(DesignBuilder::fieldAt(7).b302Loaded);
    const QString shown = m_controls->text(QStringLiteral("txtDefaultValue"));
    QCOMPARE(shown, DesignBuilder::fieldAt(7).sDefaultValue);
    if (rowThere)
        QCOMPARE(shown, QStringLiteral("stored default"));

    // Shown again: a read row is not asked for again.
    show(7, nullptr);
    // The calls add up over the test, so an unchanged count of 1 or 2 means the second fill sent
    // no query.
    QCOMPARE(host.calls(QStringLiteral("am_define_full_query")).size(), refused ? 2 : 1);
    QVERIFY(DesignBuilder::fieldAt(7).b302Loaded);
}

void TestSheetFill::groupLabelsAskedWithoutFrameText_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("shownFrame");
    QTest::addColumn<QString>("shownTab");
    // The frame and tab texts expected here come from the host's answer, as both are empty in the
    // group.
    QTest::newRow("no frame text: asked") << QString() << 1 << "Order overview" << "Orders";
    QTest::newRow("frame text: not asked") << "Kept" << 0 << "Kept" << "";
}

void TestSheetFill::groupLabelsAskedWithoutFrameText()
{
    QFETCH(QString, frame);
    QFETCH(int, asked);
    QFETCH(QString, shownFrame);
    QFETCH(QString, shownTab);

    SheetHostFixture &host = m_host;
    m_design->group(m_design->form(), 1);
    tGroup &group = DesignBuilder::groupAt(1);
    group.sLabelCode = QStringLiteral("dmgrp.ovw");
    group.sFrameDesc = frame;
    // The tab text is empty in both rows, which shows that the frame text alone decides: with
    // "Kept" there is no call and the tab stays empty.
    group.sTabDesc.clear();

    PropertySheet &sheet = makeSheet(kGroupSheet);
    sheet.vars.mlIndex = 1;
    QVERIFY(sheet.mbFillProperties());
    QCOMPARE(host.calls(QStringLiteral("get.group.labels")).size(), asked);
    QCOMPARE(m_controls->text(QStringLiteral("lblGroupFrameDescText")), shownFrame);
    QCOMPARE(m_controls->text(QStringLiteral("lblGroupTabDescText")), shownTab);
}

// The test class is declared in this source file, so its moc output has to be included below for
// the Q_OBJECT code to be compiled.
QTEST_MAIN(TestSheetFill)
#include "tst_sheetfill.moc"
