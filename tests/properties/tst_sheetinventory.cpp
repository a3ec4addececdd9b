// The property sheet's inventory: every control the sheet's rules name is
// there with a kind its name agrees with, the counts by kind, the order of
// the window's own controls and the containers' blocks, the design-time
// settings, the look-up by name and the run conditions of the gating.

#include "model/FormVersions.h"
#include "model/globals.h"
#include "validation/SheetInventory.h"

#include <QSet>
#include <QtTest>

using namespace qme;

namespace {

using K = SheetControlKind;

// The controls the sheet's rules name, by what they do: the look-ups,
// zooms and checks of the property boxes; the window, its kinds, the
// gating and the structural enabling; the fill and the store; the frames
// the domain, label and focus rules walk through.
const char *const kLookUpAndCheckControls[] = {
    "cboDataAli",
    "cboLabelPosPict",
    "cboLabelPosition",
    "cmdZoomSessionTable",
    "txtFieldZoomTo",
    "cboFieldType",
    "cboFieldZoom",
    "chkLinkDisplFormatToDomain",
    "chkLinkLabLenToDispLen",
    "chkLinkMaxDisplLenToDomain",
    "chkLinkMaxInpLenToDomain",
    "chkNoControl",
    "cmdDomainZoom",
    "cmdFieldNameZoom",
    "cmdGroupLabelsZoom",
    "cmdIconZoom",
    "cmdLabelSearch",
    "cmdLabelSearchGroups",
    "cmdLabelSearchPict",
    "cmdLabelsZoom",
    "cmdLabelsZoomPict",
    "cmdMessageZoom",
    "cmdZoomFieldZoom",
    "cmdZoomSearchDesc",
    "lblLabelDescMOText",
    "lblLabelDescSOText",
    "lblLabelDescTextPict",
    "optStrNormal",
    "optStrUrlArea",
    "txtDefaultValue",
    "txtDisplayFormat",
    "txtDomainCode",
    "txtDomainPackage",
    "txtElement",
    "txtFieldName",
    "txtFieldNamePict",
    "txtGroupCols",
    "txtGroupLabelCode",
    "txtIcon",
    "txtInpRefExpr",
    "txtLabelCode",
    "txtLabelCodePict",
    "txtLabelHeightMO",
    "txtLabelHeightSO",
    "txtLabelLengthMO",
    "txtLabelLengthSO",
    "txtLabelSearchGroups",
    "txtLabelSearchPict",
    "txtLabelSearchString",
    "txtLangUnitExpr",
    "txtMaxDispLen",
    "txtMaxInpLen",
    "txtMessage",
    "txtMinInpLength",
    "txtParentTable",
    "txtSearchDesc",
    "txtStartPosOfString",
    "txtZoomReturnField",
    "txtZoomToParallelMenus",
};

// A name belongs in just one of the four lists: each entry becomes one data row of
// namedControlsResolve, with the name as tag and value, so a second entry would only repeat the
// same check.
const char *const kWindowAndGatingControls[] = {
    "cboDefaultValue",
    "cboLinkedValue",
    "chkAutoEnable",
    "chkDashboard",
    "chkDependent",
    "chkDragDropPict",
    "chkFieldInMultiOcc",
    "chkFieldInSingleOcc",
    "chkGroupInMultiOcc",
    "chkGroupInSingleOcc",
    "chkGrpBeside",
    "chkImmediateBehind",
    "chkImmediateBehindPict",
    "chkInitHidden",
    "chkInitHiddenDetails",
    "chkInitHiddenOverview",
    "chkMultiOcc",
    "chkMultiOccPict",
    "chkRepeatingGroup",
    "chkRichView",
    "chkSegmented",
    "chkSelection",
    "chkSingleOcc",
    "chkSingleOccPict",
    "cmdCancel",
    "cmdHelp",
    "cmdNext",
    "cmdOk",
    "cmdParentTableZoom",
    "cmdPrev",
    "fraForm",
    "fraGroups",
    "fraPictures",
    "fraStringType",
    "lblCommand",
    "lblCommandLabel",
    "lblFieldId",
    "lblFieldIdLabel",
    "lblInitHidden",
    "lblParentTable",
    "lblPictureHeight",
    "lblPictureWidth",
    "lblUUID",
    "lblUUIDLabel",
    "optCheckbox",
    "optGroupAlignmentDef",
    "optGroupAlignmentEqu",
    "optGroupAlignmentSpec",
    "optListbox",
    "optOptionset",
    "tabProperties",
    "txtPictureHeight",
    "txtPictureWidth",
};

const char *const kFillAndStoreControls[] = {
    "cboYesValue",
    "chkCheckOnBox",
    "chkDefault",
    "chkDocu",
    "chkEchoField",
    "chkGrid",
    "chkMandatoryInput",
    "chkMultiCurrency",
    "chkNewPage",
    "chkNewPageMO",
    "chkOccIndependent",
    "chkShowGroupBox",
    "chkSyncField",
    "chkViewField",
    "cmdDocuText",
    "fraIconPreview",
    "imgIcon",
    "lblDataTypeText",
    "lblGroupFrameDescText",
    "lblGroupTabDescText",
    "lblSessionDescText",
    "lblTableDefaultVal",
    "optStrCombo",
    "optStrList",
    "txtDispHeight",
    "txtFormNr",
    "txtLabelHghtPict",
    "txtLabelLenPict",
    "txtZoomInd",
    "lblTableDefault",
};

// An index is part of the name here. The look-up takes "fraProperties(3)" as one string, so each
// element of a control array needs its own entry. The page frames run from 1 to 7, the two label
// arrays from 1 to 6.
const char *const kFramesOfTheRules[] = {
    "fraDisplayFormat",
    "fraEnumType",
    "fraMaxDispLen",
    "fraMaxInpLen",
    "fraDefault",
    "fraGroupLabels",
    "fraLabelMO",
    "fraLabelPict",
    "fraLabelSO",
    "fraGroupAlignment",
    "fraProperties(1)",
    "fraProperties(2)",
    "fraProperties(3)",
    "fraProperties(4)",
    "fraProperties(5)",
    "fraProperties(6)",
    "fraProperties(7)",
    // The field name and element shown at the top of pages 2 to 7.
    "lblFieldNameText(1)",
    "lblFieldNameText(2)",
    "lblFieldNameText(3)",
    "lblFieldNameText(4)",
    "lblFieldNameText(5)",
    "lblFieldNameText(6)",
    "lblElementText(1)",
    "lblElementText(2)",
    "lblElementText(3)",
    "lblElementText(4)",
    "lblElementText(5)",
    "lblElementText(6)",
};

// The kinds a control's name prefix allows.
QList<K> kindsOfPrefix(const QString &name)
{
    // The prefixes are matched with their case, and no two of them can match the same name, so the
    // order of these tests does not matter. "cmdOk" gives Button and ZoomButton; which of the two
    // the row has is left open.
    if (name.startsWith(QLatin1String("cmd")))
        return {K::Button, K::ZoomButton};
    if (name.startsWith(QLatin1String("txt")))
        return {K::TextBox, K::MultiLineTextBox};
    if (name.startsWith(QLatin1String("chk")))
        return {K::CheckBox};
    if (name.startsWith(QLatin1String("opt")))
        return {K::OptionButton};
    if (name.startsWith(QLatin1String("cbo")))
        return {K::DropDownList, K::ComboBox};
    if (name.startsWith(QLatin1String("lbl")))
        return {K::Label, K::FramedLabel};
    if (name.startsWith(QLatin1String("fra")))
        return {K::Frame, K::BorderlessFrame};
    if (name.startsWith(QLatin1String("img")))
        return {K::Image};
    if (name.startsWith(QLatin1String("tab")))
        return {K::TabStrip};
    // An unknown prefix gives an empty list, which contains no kind, so namedControlsResolve fails
    // for a name that follows none of the prefixes instead of letting it pass.
    return {};
}

// The kinds whose caption the sheet shows and translates.
QList<K> kindsWithCaption()
{
    // FramedLabel, ZoomButton and BorderlessFrame are left out on purpose of the rule: a row of
    // such a kind with a non-empty caption turns up in the "caption on a kind without one" case,
    // which expects none.
    return {K::Label, K::CheckBox, K::Frame, K::OptionButton, K::Button};
}

// An entry per row that holds, its name unless told otherwise, in the
// inventory's order.
QStringList entriesWhere(
    const std::function<bool(const SheetControlRow &)> &holds,
    const std::function<QString(const SheetControlRow &)> &entry
    = [](const SheetControlRow &row) { return QString::fromLatin1(row.name); })
{
    // The result keeps the order of the rows, and designSettings compares whole lists, so an
    // expected list must name its controls in inventory order, not just contain the right ones.
    QStringList entries;
    for (const SheetControlRow &row : sheetInventory()) {
        // The entry function is called only for rows that passed the filter, so it may rely on
        // what the filter has established, such as a text that is not empty.
        if (holds(row))
            entries << entry(row);
    }
    return entries;
}

} // namespace

// Qt Test calls each slot ending in _data once to build the table for the slot of the same name,
// then runs that slot once per row. A slot without such a partner runs once. The inventory is only
// read; the three globals set by conditionHolds are the only state the cases change.
class TestSheetInventory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void namedControlsResolve_data();
    void namedControlsResolve();
    void countsByKind_data();
    void countsByKind();
    void namesUniqueAndFound();
    void unknownNamesNotFound_data();
    void unknownNamesNotFound();
    void windowFirstThenOneBlockPerContainer();
    void designSettings_data();
    void designSettings();
    void conditionHolds_data();
    void conditionHolds();
};

// Qt Test runs this after every test function and after each data row, also when a check has
// failed and left the function early. The globals conditionHolds sets therefore never carry over
// into the next case.
void TestSheetInventory::cleanup()
{
    glFormVersion = 0;
    glToolsRelease = 0;
    glSessionTiv = 0;
}

void TestSheetInventory::namedControlsResolve_data()
{
    QTest::addColumn<QString>("name");
    // The four arrays have different lengths and so different types. Wrapping each in a span gives
    // the braced list one element type, which the loop needs. A new list of names has to be added
    // here to be tested at all.
    for (const auto &names : {std::span<const char *const>(kLookUpAndCheckControls),
                              std::span<const char *const>(kWindowAndGatingControls),
                              std::span<const char *const>(kFillAndStoreControls),
                              std::span<const char *const>(kFramesOfTheRules)}) {
        // The control's name is also the row's tag, so a failing run names the control and a
        // single one can be run by its tag.
        for (const char *name : names)
            QTest::newRow(name) << QString::fromLatin1(name);
    }
}

// The control is in the inventory, and its kind is one its prefix allows.
void TestSheetInventory::namedControlsResolve()
{
    QFETCH(QString, name);

    const SheetControlRow *row = findSheetControl(name);
    // A failed QVERIFY2 returns from the function, so the null check has to stand before the lines
    // that read through the pointer.
    QVERIFY2(row, qPrintable(name));
    // Comparing the name again catches a look-up that settles for a near match, for example one
    // that ignores case.
    QCOMPARE(QLatin1String(row->name), name);
    QVERIFY2(kindsOfPrefix(name).contains(row->kind), qPrintable(name));
}

// The counts overlap: a row for a pair of kinds includes the row for its special kind. Of 38 text
// boxes 2 are multi-line, which leaves 36 plain ones. The wide groups add up to the whole: 40 + 38
// + 10 + 8 + 22 + 87 + 23 + 2 = 230. Adding a control therefore means changing its group, its
// special kind if it has one, and the total.
void TestSheetInventory::countsByKind_data()
{
    QTest::addColumn<QList<K>>("kinds");
    QTest::addColumn<int>("count");

    QTest::newRow("check boxes") << QList<K> {K::CheckBox} << 40;
    QTest::newRow("text boxes") << QList<K> {K::TextBox, K::MultiLineTextBox} << 38;
    QTest::newRow("multi-line text boxes") << QList<K> {K::MultiLineTextBox} << 2;
    QTest::newRow("option buttons") << QList<K> {K::OptionButton} << 10;
    QTest::newRow("lists") << QList<K> {K::DropDownList, K::ComboBox} << 8;
    QTest::newRow("combo boxes") << QList<K> {K::ComboBox} << 1;
    QTest::newRow("buttons and zoom buttons") << QList<K> {K::Button, K::ZoomButton} << 22;
    QTest::newRow("zoom buttons") << QList<K> {K::ZoomButton} << 11;
    QTest::newRow("labels and framed labels") << QList<K> {K::Label, K::FramedLabel} << 87;
    QTest::newRow("framed labels") << QList<K> {K::FramedLabel} << 23;
    QTest::newRow("frames") << QList<K> {K::Frame, K::BorderlessFrame} << 23;
    QTest::newRow("borderless frames") << QList<K> {K::BorderlessFrame} << 11;
    QTest::newRow("image and tab strip") << QList<K> {K::Image, K::TabStrip} << 2;
    // The window appears in the inventory only as a container name, never as a row of its own.
    QTest::newRow("no window row") << QList<K> {K::Window} << 0;
    // The kinds are written out rather than the rows simply counted, so a row of a kind missing
    // from this list makes the count fall short of 230.
    QTest::newRow("every row") << QList<K> {K::CheckBox,     K::TextBox,      K::MultiLineTextBox,
                                            K::OptionButton, K::DropDownList, K::ComboBox,
                                            K::Button,       K::ZoomButton,   K::Label,
                                            K::FramedLabel,  K::Frame,        K::BorderlessFrame,
                                            K::Image,        K::TabStrip,     K::Window}
                               << 230;
}

void TestSheetInventory::countsByKind()
{
    QFETCH(QList<K>, kinds);
    QFETCH(int, count);

    QCOMPARE(
        entriesWhere([&](const SheetControlRow &row) { return kinds.contains(row.kind); }).size(),
        count);
}

// The look-up must return the inventory's own row, since addresses are compared and not contents.
// The loop has to bind by reference for that: the address of a copy would never match.
void TestSheetInventory::namesUniqueAndFound()
{
    QSet<QString> seen;
    for (const SheetControlRow &row : sheetInventory()) {
        const QString name = QLatin1String(row.name);
        // Checked before the look-up, so that a repeated name is reported as such and not as a
        // mismatch of two pointers.
        QVERIFY2(!seen.contains(name), qPrintable(name));
        seen.insert(name);
        QCOMPARE(findSheetControl(name), &row);
    }
    // The same total as the "every row" case of countsByKind; both change together when a control
    // is added or removed.
    QCOMPARE(seen.size(), 230);
}

// Each name here is close to a real one or has a meaning elsewhere, and the look-up must still
// return null. It matches the whole name exactly: no trimming, no folding of case, no falling back
// from an index to the array.
void TestSheetInventory::unknownNamesNotFound_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("the window") << QString::fromLatin1(kSheetWindowName);
    // Only the tab strip is a row; its single tabs are not controls of the inventory.
    QTest::newRow("a tab") << QStringLiteral("tabProperties(1)");
    QTest::newRow("another case") << QStringLiteral("cmdok");
    QTest::newRow("an array without index") << QStringLiteral("lblFieldName");
    QTest::newRow("an index beyond the array") << QStringLiteral("lblFieldName(9)");
    QTest::newRow("a page that is not there") << QStringLiteral("fraProperties(0)");
    QTest::newRow("blank after the name") << QStringLiteral("cmdOk ");
    QTest::newRow("empty") << QString();
}

void TestSheetInventory::unknownNamesNotFound()
{
    QFETCH(QString, name);
    QVERIFY(!findSheetControl(name));
}

// The window's own controls come first; then every container's controls
// stand together, each container a frame of the sheet.
void TestSheetInventory::windowFirstThenOneBlockPerContainer()
{
    const std::span<const SheetControlRow> rows = sheetInventory();
    const QString window = QString::fromLatin1(kSheetWindowName);

    qsizetype own = 0;
    // The bound is tested before the row is read, so the count also ends properly if every row
    // belonged to the window. It stops at the first row with another container; a later row of the
    // window is caught by the block check below.
    while (own < qsizetype(rows.size()) && window == QLatin1String(rows[size_t(own)].container))
        ++own;
    // This has to hold before the next two checks: it makes sure that there is a first row and
    // that index own - 1, here 15, exists.
    QCOMPARE(own, 16);
    QCOMPARE(QLatin1String(rows.front().name), QLatin1String("fraProperties(7)"));
    QCOMPARE(QLatin1String(rows[size_t(own - 1)].name), QLatin1String(kSheetTabStripName));

    // Collects each container once, in order of appearance. The list expected at the end has 23
    // names, the number of frames countsByKind finds, so no frame is left without controls.
    QStringList blocks;
    for (const SheetControlRow &row : rows.subspan(size_t(own))) {
        const QString container = QLatin1String(row.container);
        // A block starts where the container differs from the last one noted. Containers A, A, B
        // give the blocks A and B; a further A would differ from B, be found in the list already
        // and fail as coming back.
        if (blocks.isEmpty() || blocks.last() != container) {
            QVERIFY2(!blocks.contains(container), qPrintable(container + " comes back"));
            // The window is no row, so the look-up below would refuse it too, but this check comes
            // first and names the misplaced control.
            QVERIFY2(container != window, qPrintable(QLatin1String(row.name)));
            blocks << container;
        }
        const SheetControlRow *frame = findSheetControl(container);
        QVERIFY2(frame, qPrintable(container));
        QVERIFY2(frame->kind == K::Frame || frame->kind == K::BorderlessFrame,
                 qPrintable(container));
    }
    // Every frame holds controls, and the order of the containers is the
    // form's: the pages and frames as the window lists them, each followed
    // by the frames inside it.
    QCOMPARE(blocks,
             QStringList(
                 {"fraProperties(7)", "fraStringType",    "fraEnumType",      "fraPictures",
                  "fraIconPreview",   "fraLabelPict",     "fraGroups",        "fraGroupAlignment",
                  "fraGroupOptions",  "fraGroupLabels",   "fraProperties(3)", "fraProperties(4)",
                  "fraDisplayFormat", "fraMaxDispLen",    "fraMaxInpLen",     "fraProperties(1)",
                  "fraDefault",       "fraForm",          "fraProperties(2)", "fraLabelMO",
                  "fraLabelSO",       "fraProperties(5)", "fraProperties(6)"}));
}

// The settings that only a few controls have, on exactly those controls.
void TestSheetInventory::designSettings_data()
{
    // Both lists are built while the table is filled: the inventory is filtered here, and
    // designSettings only compares the results. An empty expected list means that no control may
    // have the setting.
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QStringList>("expected");

    using Row = const SheetControlRow &;
    // A text as name=text.
    const auto withText = [](Row r, const char *text) {
        return QLatin1String(r.name) + QLatin1Char('=') + QLatin1String(text);
    };
    QTest::newRow("hidden") << entriesWhere([](Row r) { return r.hidden; })
                            << QStringList {"cmdDummyUnstretchCursor", "cmdDummyStretchCursor",
                                            "txtZoomToParallelMenus"};
    QTest::newRow("disabled") << entriesWhere([](Row r) { return r.disabled; })
                              << QStringList {"chkSegmented", "chkNoControl", "chkDocu"};
    QTest::newRow("read-only") << entriesWhere([](Row r) { return r.readOnly; })
                               << QStringList {"txtFormNr"};
    // An empty string, not a null pointer, stands for no text, so the first character decides. The
    // second lambda replaces the default entry, which makes the case check the text as well as the
    // name.
    QTest::newRow("initial text") << entriesWhere([](Row r) { return *r.initialText != '\0'; },
                                                  [&](Row r) { return withText(r, r.initialText); })
                                  << QStringList {"txtElement=1",
                                                  "cboDefaultValue=cboDefaultValue"};
    QTest::newRow("captions that are no label code")
        << entriesWhere(
               [](Row r) {
                   // The empty test keeps controls without a caption out of the list. For cmdNext
                   // the caption "&>>" begins with "&>", which is not "qm", so it is listed.
                   return *r.caption != '\0'
                       && QLatin1String(r.caption).left(2) != QLatin1String("qm");
               },
               [&](Row r) { return withText(r, r.caption); })
        << QStringList {"cmdNext=&>>", "cmdPrev=&<<", "cmdDummyUnstretchCursor=Command2",
                        "cmdDummyStretchCursor=Command1"};
    QTest::newRow("longest input 65") << entriesWhere([](Row r) { return r.maxLength == 65; })
                                      << QStringList {"txtDefaultValue", "txtInpRefExpr"};
    QTest::newRow("longest input 1")
        << entriesWhere([](Row r) { return r.maxLength == 1; }) << QStringList {"txtGroupCols"};
    // A length of 0 counts as no limit set, so only a limit on something other than the two text
    // box kinds would show up here.
    QTest::newRow("longest input on a control that is no box") << entriesWhere([](Row r) {
        return r.maxLength != 0 && r.kind != K::TextBox && r.kind != K::MultiLineTextBox;
    }) << QStringList();
    QTest::newRow("caption on a kind without one") << entriesWhere([](Row r) {
        return *r.caption != '\0' && !kindsWithCaption().contains(r.kind);
    }) << QStringList();
}

void TestSheetInventory::designSettings()
{
    QFETCH(QStringList, found);
    QFETCH(QStringList, expected);
    QCOMPARE(found, expected);
}

// A feature-bit condition holds while the feature is missing, so false means that the version has
// it. The rows sit on both sides of each limit: bit 256 is missing at version 11 and there at 12,
// bit 512 is missing at 12 and there at 13.
void TestSheetInventory::conditionHolds_data()
{
    // The kind travels as a plain int and is cast back in conditionHolds. The values of every row
    // below must follow the order of these columns.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("featureBit");
    QTest::addColumn<int>("formVersion");
    QTest::addColumn<int>("toolsRelease");
    QTest::addColumn<int>("sessionTiv");
    QTest::addColumn<bool>("holds");

    const int bit = SheetCondition::FeatureBitMissing;
    // With all three globals at 0 the answer is still false, so it comes from the kind alone.
    QTest::newRow("never") << int(SheetCondition::Never) << 0 << 0 << 0 << 0 << false;
    QTest::newRow("bit 1 at version 8") << bit << 1 << 8 << 2020 << 1075 << false;
    QTest::newRow("bit 2 at version 8") << bit << 2 << 8 << 2020 << 1075 << true;
    QTest::newRow("bit 256 at version 12") << bit << 256 << 12 << 2020 << 1075 << false;
    QTest::newRow("bit 256 at version 11") << bit << 256 << 11 << 2020 << 1075 << true;
    QTest::newRow("bit 512 at version 12") << bit << 512 << 12 << 2020 << 1075 << true;
    QTest::newRow("bit 512 at version 13") << bit << 512 << 13 << 2020 << 1075 << false;
    QTest::newRow("bit 8 at every version") << bit << 8 << 13 << 2020 << 1075 << true;
    // The limit itself is not below: 1075 gives false and 1074 true. The feature bit is 0 because
    // this kind does not depend on it; the tools release rows work the same way around 2020.
    QTest::newRow("TIV 1075") << int(SheetCondition::SessionTivBelow1075) << 0 << 13 << 2020 << 1075
                              << false;
    QTest::newRow("TIV 1074") << int(SheetCondition::SessionTivBelow1075) << 0 << 13 << 2020 << 1074
                              << true;
    QTest::newRow("tools 2020") << int(SheetCondition::ToolsReleaseBelow2020) << 0 << 13 << 2020
                                << 1075 << false;
    QTest::newRow("tools 2019") << int(SheetCondition::ToolsReleaseBelow2020) << 0 << 13 << 2019
                                << 1075 << true;
}

void TestSheetInventory::conditionHolds()
{
    QFETCH(int, kind);
    QFETCH(int, featureBit);
    QFETCH(int, formVersion);
    QFETCH(int, toolsRelease);
    QFETCH(int, sessionTiv);
    QFETCH(bool, holds);

    // The condition carries only a kind and a bit; the versions it is judged against are read from
    // these globals, so they must be set before the call.
    glFormVersion = formVersion;
    glToolsRelease = toolsRelease;
    glSessionTiv = sessionTiv;
    QCOMPARE(sheetConditionHolds({SheetCondition::Kind(kind), featureBit}), holds);
}

// This main creates a QCoreApplication only, which is enough for reading a table. A case that
// creates widgets would need QTEST_MAIN instead.
QTEST_GUILESS_MAIN(TestSheetInventory)
#include "tst_sheetinventory.moc"
