// The start keys built from the sheet's boxes as they stand and the table
// that the shown table field refers to, against the simulated host's table
// VRCs, with the picker's loading recorded by the main window's double.

#include "MemorySheetControls.h"
#include "ModelDoubles.h"
#include "SheetHostFixture.h"
#include "validation/SheetInventory.h"
#include "properties/SheetStartKeys.h"
#include "properties/SheetVariables.h"
#include "validation/globals.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

const QString kTableVrc = QStringLiteral("get.table.vrc");
const QString kLoadPicker = QStringLiteral("loadpicker");

// Writes padding as a count, so that key widths can be added up: "2dmdmorno" has 9 characters,
// blanks(11) adds 11 and "+1+01" adds 5, which gives the 25 that labelKeyBySheetKind checks.
QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

// Builds a row of table dmord100. With the default arguments all three reference parts stay empty,
// which is how a column without a reference table looks to msGetRefTable.
tTableField pickerRow(const char *name, const char *refPackage = "", const char *refModule = "",
                      const char *refNumber = "")
{
    tTableField row;
    row.sTableName = QStringLiteral("dmord100");
    row.sFieldName = QLatin1String(name);
    row.sRefPackage = QLatin1String(refPackage);
    row.sRefModule = QLatin1String(refModule);
    row.sRefTableNumber = QLatin1String(refNumber);
    return row;
}

// The rows the picker lists for the main table dmord100: the customer
// number refers to dmcom010.
std::vector<tTableField> demoPickerRows()
{
    // Element 0 is an empty placeholder and the columns start at index 1. refTable relies on this
    // order: cutting the vector to two elements keeps orno and drops cuno.
    return {tTableField(), pickerRow("orno"), pickerRow("cuno", "dm", "com", "010"),
            pickerRow("odat"), pickerRow("stat")};
}

} // namespace

// Each test fills boxes in m_controls and flags in m_sheet, then calls mSetKeyInBuf or
// msGetRefTable and compares the key or the table parts. Host calls are read back from m, picker
// loads from m_window. The picker's rows, their loaded flag and the zoom session table are
// globals, so init and cleanup both reset the last two.
class TestSheetStartKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void labelKeyBySheetKind_data();
    void labelKeyBySheetKind();
    void searchKeyOfAReferenceField();
    void searchKeyOfAFieldWithoutReference();
    void zoomReturnFieldKeyReadsTheSessionTable();
    void refTable_data();
    void refTable();

private:
    SheetHostFixture m;
    std::unique_ptr<RecordingMainWindow> m_window;
    std::unique_ptr<MemorySheetControls> m_controls;
    tSheetVariables m_sheet;
};

void TestSheetStartKeys::init()
{
    QVERIFY2(m.setUp(), qPrintable(m.reason()));
    m_window = std::make_unique<RecordingMainWindow>();
    // Runs in place of a real picker load. It fills the global rows but leaves gbTableFieldsLoaded
    // alone, so a test that finds the flag set knows that this hook did not set it.
    m_window->onLoadPicker = [] {
        gaTableFields = demoPickerRows();
        // The placeholder at index 0 is not counted: five elements give 4, which is also the last
        // valid index.
        giNrOfTableFields = qint16(gaTableFields.size() - 1);
    };
    m_controls = std::make_unique<MemorySheetControls>();
    m_sheet = tSheetVariables();
    // Globals outlive a data row. A flag left true by an earlier row would suppress the picker
    // load that the next one counts.
    gbTableFieldsLoaded = false;
    gsZoomSessionTable.clear();
}

void TestSheetStartKeys::cleanup()
{
    gbTableFieldsLoaded = false;
    gsZoomSessionTable.clear();
    // Released in the reverse order of init, with the host going last.
    m_controls.reset();
    m_window.reset();
    m.tearDown();
}

void TestSheetStartKeys::labelKeyBySheetKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("key");

    QTest::newRow("field, sizes 0") << kFieldSheet << "0"
                                    << "0" << "2dmdmorno" + blanks(11) + "+1+01";
    QTest::newRow("field, sizes given") << kFieldSheet << "2"
                                        << "20" << "2dmdmorno" + blanks(11) + "+2+20";
    // Height 2 and length 20 are typed here too, but those boxes belong to the field sheet. A
    // group or picture key ends in +1+01 whatever they hold.
    QTest::newRow("group: its own box, sizes 1") << kGroupSheet << "2"
                                                 << "20" << "2dmdmhead" + blanks(11) + "+1+01";
    QTest::newRow("picture: its own box, sizes 1") << kPictureSheet << "2"
                                                   << "20" << "2dmdmlogo" + blanks(11) + "+1+01";
}

void TestSheetStartKeys::labelKeyBySheetKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, height);
    QFETCH(QString, length);
    QFETCH(QString, key);

    // The tag on the sheet window says which kind of sheet is open. All three label boxes are
    // filled with different codes, so a key built from the wrong box shows up in the comparison.
    m_controls->setTag(QLatin1String(kSheetWindowName), kind);
    m_controls->setText("txtLabelCode", "dmorno");
    m_controls->setText("txtLabelHeightSO", height);
    m_controls->setText("txtLabelLengthSO", length);
    m_controls->setText("txtGroupLabelCode", "dmhead");
    m_controls->setText("txtLabelCodePict", "dmlogo");

    QString buffer;
    mSetKeyInBuf(*m_controls, m_sheet, "kxadv140_2", buffer, false);
    QCOMPARE(buffer, key);
    // The parts are "2dm" with 3 characters, the code padded to 17, a signed height of 2 and a
    // signed length of 3.
    QCOMPARE(buffer.size(), 25);
    // The label key comes from the boxes alone, without asking the host.
    QVERIFY(m.calls().isEmpty());

    // The box as it stands at the next call.
    m_controls->setText("txtLabelCode", "dmcuno");
    // The other two boxes change as well, because the data row decides which of the three is read.
    m_controls->setText("txtGroupLabelCode", "dmcuno");
    m_controls->setText("txtLabelCodePict", "dmcuno");
    buffer.clear();
    mSetKeyInBuf(*m_controls, m_sheet, "kxadv140_2", buffer, false);
    // Skips the leading "2dm" and takes the six characters of the code.
    QCOMPARE(buffer.mid(3, 6), QStringLiteral("dmcuno"));
}

void TestSheetStartKeys::searchKeyOfAReferenceField()
{
    m_controls->setTag(QLatin1String(kSheetWindowName), kFieldSheet);
    m_controls->setText("txtFieldName", "dmord100.cuno");
    // Both flags are needed before a reference is looked up; refTable has a row for each of them
    // being false.
    m_sheet.mbCurrentIsTableField = true;
    m_sheet.mbCurrentTableRef = true;

    QString package, module, number;
    // The column name behind the dot, cuno, is searched in the picker's rows. They are not loaded
    // yet, so this call has to trigger the load first.
    QVERIFY(msGetRefTable(*m_controls, m_sheet, package, module, number));
    QCOMPARE(QStringList({package, module, number}), QStringList({"dm", "com", "010"}));
    QVERIFY(gbTableFieldsLoaded);
    QCOMPARE(m_window->calls.count(kLoadPicker), 1);

    QString buffer;
    mSetKeyInBuf(*m_controls, m_sheet, "searchdesc", buffer, false);
    // Eight characters of table code are followed by ten of VRC. The three blank arguments in the
    // logged call have 4, 2 and 4 characters, the same ten in total.
    QCOMPARE(buffer, QStringLiteral("dmcom010D01 00    "));
    QCOMPARE(m.calls(kTableVrc),
             QStringList {QStringLiteral("get.table.vrc(\"dm\",\"com\",\"010\",1,\"    \",\"  \",\"    \")")});
    // The picker stays loaded: it is not loaded again.
    QCOMPARE(m_window->calls.count(kLoadPicker), 1);
}

void TestSheetStartKeys::searchKeyOfAFieldWithoutReference()
{
    m_controls->setTag(QLatin1String(kSheetWindowName), kFieldSheet);
    m_controls->setText("txtFieldName", "dmord100.orno");
    m_sheet.mbCurrentIsTableField = true;
    m_sheet.mbCurrentTableRef = false;

    QString buffer;
    mSetKeyInBuf(*m_controls, m_sheet, "searchdesc", buffer, false);
    // No reference table: blanks, and the form's VRC, since the host has
    // none for the blank table.
    QCOMPARE(buffer, blanks(8) + QStringLiteral("D01 00    "));
    QCOMPARE(m.calls(kTableVrc).size(), 1);
    // The host answered 1 for the blank table, and the key still carries a VRC, so it cannot have
    // come from that answer.
    QCOMPARE(m.host->callLog().constLast().returnValue, QStringLiteral("1"));
    // With the reference flag off the lookup ends before it needs the rows, and the picker is left
    // unloaded.
    QVERIFY(!m_window->calls.contains(kLoadPicker));
    QVERIFY(!gbTableFieldsLoaded);
}

void TestSheetStartKeys::zoomReturnFieldKeyReadsTheSessionTable()
{
    m_controls->setTag(QLatin1String(kSheetWindowName), kFieldSheet);
    // The session table is given as one string of package, module and number, and it enters the
    // key unchanged as the first eight characters.
    gsZoomSessionTable = QStringLiteral("dmcom010");

    QString buffer;
    mSetKeyInBuf(*m_controls, m_sheet, "kxadv422_2", buffer, false);
    QCOMPARE(buffer, QStringLiteral("dmcom010D01 00    "));

    // A zoom return field typed into its box wins over the session table.
    m_controls->setText("txtZoomReturnField", "dmord100");
    buffer.clear();
    mSetKeyInBuf(*m_controls, m_sheet, "kxadv422_2", buffer, false);
    QCOMPARE(buffer.left(8), QStringLiteral("dmord100"));
}

void TestSheetStartKeys::refTable_data()
{
    QTest::addColumn<bool>("tableField");
    QTest::addColumn<bool>("reference");
    QTest::addColumn<bool>("loaded"); // gbTableFieldsLoaded before, with the demo's rows
    // With "loaded": the picker's last fill of its list missed a host
    // answer; the rows loaded then lack the customer number.
    QTest::addColumn<bool>("missed");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("table"); // the outputs, "" when unchanged
    QTest::addColumn<int>("loads");     // of the picker

    QTest::newRow("no table field")
        << false << true << false << false << "dmord100.cuno" << false << "" << 0;
    // The field name would be found in the rows, so only the cleared flag can make this lookup
    // fail.
    QTest::newRow("no reference") << true << false << false << false << "dmord100.cuno" << false
                                  << "" << 0;
    QTest::newRow("found, picker loaded first")
        << true << true << false << false << "dmord100.cuno" << true << "dm com 010" << 1;
    QTest::newRow("found, picker loaded already")
        << true << true << true << false << "dmord100.cuno" << true << "dm com 010" << 0;
    QTest::newRow("a name without a dot")
        << true << true << true << false << "cuno" << true << "dm com 010" << 0;
    // Cutting at the first dot leaves "dmord100.cuno", which equals no column name. Cutting at the
    // last dot would leave "cuno" and find the row.
    QTest::newRow("the part behind the first dot")
        << true << true << true << false << "a.dmord100.cuno" << false << "" << 0;
    QTest::newRow("case counts") << true << true << true << false << "dmord100.CUNO" << false << ""
                                 << 0;
    QTest::newRow("found, the picker's list filled again")
        << true << true << true << true << "dmord100.cuno" << true << "dm com 010" << 1;
    // The orno row is found, but its package is empty. That counts as no reference, and the
    // outputs keep their old values.
    QTest::newRow("a row without reference package")
        << true << true << true << false << "dmord100.orno" << false << "" << 0;
}

void TestSheetStartKeys::refTable()
{
    QFETCH(bool, tableField);
    QFETCH(bool, reference);
    QFETCH(bool, loaded);
    QFETCH(bool, missed);
    QFETCH(QString, fieldName);
    QFETCH(bool, result);
    QFETCH(QString, table);
    QFETCH(int, loads);

    RecordingTableFieldPicker picker;
    if (loaded) {
        gaTableFields = demoPickerRows();
        gbTableFieldsLoaded = true;
    }
    if (missed) {
        // An incomplete fill must force a new load although gbTableFieldsLoaded is true. Only the
        // placeholder and orno remain after the resize, so cuno can be found only in freshly
        // loaded rows.
        picker.complete = false;
        gaTableFields.resize(2);
    }
    m_controls->setText("txtFieldName", fieldName);
    m_sheet.mbCurrentIsTableField = tableField;
    m_sheet.mbCurrentTableRef = reference;

    // Non-empty start values tell outputs that were left alone from outputs that were blanked.
    QString package = QStringLiteral("p"), module = QStringLiteral("m"),
            number = QStringLiteral("n");
    QCOMPARE(msGetRefTable(*m_controls, m_sheet, package, module, number), result);
    QCOMPARE(QStringList({package, module, number}).join(QLatin1Char(' ')),
             table.isEmpty() ? QStringLiteral("p m n") : table);
    QCOMPARE(m_window->calls.count(kLoadPicker), loads);
    // The flag ends up true if it was set beforehand or if the lookup loaded the picker; a lookup
    // that fails early must not set it.
    QCOMPARE(gbTableFieldsLoaded, loaded || loads > 0);
    QVERIFY(m.calls().isEmpty());
}

// No GUI application is needed, since the controls are held in memory. The moc include has to stay
// below, because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestSheetStartKeys)
#include "tst_sheetstartkeys.moc"
