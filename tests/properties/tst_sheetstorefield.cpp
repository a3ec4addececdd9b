// The field and picture sheets' store over controls held in memory: the
// compare-assign-log step by member and value kind, the MO label rule, the
// control type chosen by the option buttons, a picture whose text-row
// write was pending, and a number box that refuses the store.

#include "DesignBuilder.h"
#include "LogLines.h"
#include "MemorySheetControls.h"
#include "ModelDoubles.h"
#include "SheetHostFixture.h"
#include "SheetStoreCase.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "properties/PropertySheet.h"
#include "properties/globals.h"

#include <memory>

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// Index of the one field record the tests work on. The builder places the record there and mlIndex
// points the sheet at it, so both must use the same value.
constexpr qint32 kSlot = 3;

} // namespace

// Each test calls makeSheet for a design with one field or picture, sets boxes in m_controls, runs
// a store or a single step of it on the sheet, and then reads the record at kSlot, its change
// flags and the log. The sheet works on the very object in m_controls, so boxes set after
// makeSheet are seen by the next store.
class TestSheetStoreField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void assignStep_data();
    void assignStep();
    void controlType_data();
    void controlType();
    void pendingTextRowKeepsPictureChanged();
    void pictureWithoutIconTakesSizes();
    void notANumberRefusesFieldStore_data();
    void notANumberRefusesFieldStore();
    void labelRules_data();
    void labelRules();
    void forcedValues_data();
    void forcedValues();

private:
    // The boxes of a plain field whose numbers all read 1, with the
    // record's name, so that a store changes only what a case sets.
    void plainBoxes();
    PropertySheet &makeSheet(bool picture);

    SheetHostFixture m_host;
    std::unique_ptr<RecordingMainWindow> m_window;
    std::unique_ptr<MemorySheetControls> m_controls;
    std::unique_ptr<PropertySheet> m_sheet;
};

void TestSheetStoreField::init()
{
    QVERIFY2(m_host.setUp(), qPrintable(m_host.reason()));
    m_window = std::make_unique<RecordingMainWindow>();
    // Opens the state shared by the store tests; cleanup closes it with gEndStoreCase, so the two
    // calls have to stay paired.
    gStartStoreCase();
}

void TestSheetStoreField::cleanup()
{
    // The sheet goes first because it refers to the controls, and the controls go before the
    // window.
    m_sheet.reset();
    m_controls.reset();
    m_window.reset();
    gEndStoreCase();
    m_host.tearDown();
}

// Builds form, group and node, puts a sheet over fresh controls and selects the node. It has to
// run before a test touches m_controls, which is null until then, and once per test, since the
// sheet refers to the controls created here.
PropertySheet &TestSheetStoreField::makeSheet(bool picture)
{
    DesignBuilder design(m_window->groups);
    Node *group = design.group(design.form(), 1);
    Node *node = picture ? design.picture(group, kSlot, 10) : design.field(group, kSlot, 10);
    tField &f = DesignBuilder::fieldAt(kSlot);
    // Name and description form the prefix of every log line for this record: "Field 'abc.def -
    // Amount' : ".
    f.sFieldName = QStringLiteral("abc.def");
    f.sLabelDescSO = QStringLiteral("Amount");
    // Cleared after building, so that a flag found set later was raised by the store or by the
    // test itself.
    f.bChanged = f.bChanged301 = f.bChanged302 = f.bChanged308 = false;
    m_controls = std::make_unique<MemorySheetControls>();
    m_sheet = std::make_unique<PropertySheet>(*m_controls, [] { return QSize(12000, 12000); });
    m_sheet->Form_Load();
    // The selected node and mlIndex must denote the same record; the store writes to the one at
    // kSlot.
    m_window->groups.setSelectedItem(node);
    m_sheet->vars.mlIndex = kSlot;
    return *m_sheet;
}

void TestSheetStoreField::assignStep_data()
{
    QTest::addColumn<int>("member"); // 0 text, 1 16-bit number, 2 Boolean
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown"); // a text; for a Boolean "1" or "0" as a value
    QTest::addColumn<QString>("line");   // empty: no line and no flag
    QTest::addColumn<QString>("after");

    QTest::newRow("text equal") << 0 << "abc" << "abc" << "" << "abc";
    // Texts are compared with case, so abc against ABC counts as a change.
    QTest::newRow("text case differs") << 0 << "abc" << "ABC" << "P changed from abc to ABC" << "ABC";
    QTest::newRow("number equal") << 1 << "5" << "5" << "" << "5";
    // Numbers are compared as text: the stored 5 reads "5", which differs from "05". The step logs
    // a change and raises the flag although the number stored afterwards is still 5.
    QTest::newRow("number with a leading zero") << 1 << "5" << "05" << "P changed from 5 to 05" << "5";
    QTest::newRow("number changed") << 1 << "5" << "-7" << "P changed from 5 to -7" << "-7";
    QTest::newRow("Boolean equal") << 2 << "1" << "1" << "" << "1";
    QTest::newRow("Boolean cleared") << 2 << "1" << "0" << "P changed from True to False" << "0";
}

void TestSheetStoreField::assignStep()
{
    QFETCH(int, member);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, line);
    QFETCH(QString, after);
    PropertySheet &sheet = makeSheet(false);
    tField &f = DesignBuilder::fieldAt(kSlot);
    bool flag = false;
    QString now;
    // The record member passed in selects the value kind: a text, a 16-bit number or a Boolean.
    // For a number the box's text is handed over unconverted, which is why a leading zero can
    // count as a difference.
    if (member == 0) {
        f.sMessage = stored;
        sheet.mAssignFieldAndSetChanged(flag, f.sMessage, shown, QStringLiteral("P"));
        now = f.sMessage;
    } else if (member == 1) {
        f.iMinInpLen = qint16(stored.toInt());
        sheet.mAssignFieldAndSetChanged(flag, f.iMinInpLen, shown, QStringLiteral("P"));
        now = QString::number(f.iMinInpLen);
    } else {
        f.bEchoField = stored == QLatin1String("1");
        sheet.mAssignFieldAndSetChanged(flag, f.bEchoField, shown == QLatin1String("1"), QStringLiteral("P"));
        now = f.bEchoField ? QStringLiteral("1") : QStringLiteral("0");
    }
    // The step writes its line and raises the flag together or does neither, so an empty expected
    // line also means that the flag stays false.
    const QStringList expected = line.isEmpty()
        ? QStringList() : QStringList{QStringLiteral("Field 'abc.def - Amount' : ") + line};
    QCOMPARE(logLines(QStringLiteral("changed from")), expected);
    QCOMPARE(flag, !line.isEmpty());
    QCOMPARE(now, after);
}

void TestSheetStoreField::controlType_data()
{
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("release");
    QTest::addColumn<int>("type");

    // Two groups of option buttons. A row enables one group or neither, and the type is taken from
    // the selected button: 1 to 3 for the first group, 6 to 10 for the second.
    const QStringList enums = {"optCheckbox", "optListbox", "optOptionset"};
    const QStringList strings = {"optStrNormal", "optStrList", "optStrCombo", "optStrUrlArea"};
    QTest::newRow("check box") << enums << "optCheckbox" << 2020 << 1;
    QTest::newRow("list box") << enums << "optListbox" << 2020 << 2;
    QTest::newRow("option set") << enums << "optOptionset" << 2020 << 3;
    // With both groups disabled only chkNoControl decides: 5 when it is checked, 0 when it is not.
    QTest::newRow("label only") << QStringList() << "chkNoControl" << 2020 << 5;
    QTest::newRow("no control") << QStringList() << "" << 2020 << 0;
    QTest::newRow("string list") << strings << "optStrList" << 2020 << 7;
    QTest::newRow("string combo") << strings << "optStrCombo" << 2020 << 8;
    QTest::newRow("URL at 2020") << strings << "optStrUrlArea" << 2020 << 10;
    // The URL area exists as type 10 at release 2020. At 2019 the same selection falls back to 6,
    // the type of the normal string field.
    QTest::newRow("URL at 2019") << strings << "optStrUrlArea" << 2019 << 6;
    QTest::newRow("normal") << strings << "optStrNormal" << 2020 << 6;
}

void TestSheetStoreField::controlType()
{
    QFETCH(QStringList, enabled);
    QFETCH(QString, selected);
    QFETCH(int, release);
    QFETCH(int, type);
    PropertySheet &sheet = makeSheet(false);
    // Every button is set explicitly, so nothing that Form_Load left behind can influence the
    // type.
    for (const char *box : {"optCheckbox", "optListbox", "optOptionset", "optStrNormal", "optStrList",
                            "optStrCombo", "optStrUrlArea"}) {
        m_controls->setEnabled(QLatin1String(box), enabled.contains(QLatin1String(box)));
        m_controls->setValue(QLatin1String(box), 0);
    }
    m_controls->setValue(QStringLiteral("chkNoControl"), 0);
    // An empty name in the data means that nothing is selected, so there is no control to set.
    if (!selected.isEmpty())
        m_controls->setValue(selected, 1);
    glToolsRelease = release;
    QCOMPARE(sheet.mlControlType(), type);
}

void TestSheetStoreField::pendingTextRowKeepsPictureChanged()
{
    PropertySheet &sheet = makeSheet(true);
    tField &f = DesignBuilder::fieldAt(kSlot);
    f.sIconName = QStringLiteral("ordlogo");
    f.sLabelCode.clear();
    // Without a label code the lengths are 0 and the heights 1. The record already holds these
    // values, so the store has no label member to change.
    f.iLabelLengthSO = f.iLabelLengthMO = 0;
    f.iLabelHeightSO = f.iLabelHeightMO = 1;
    // Stands for a text-row write that is still due from before. The store must not lose it, even
    // though it finds no difference of its own.
    f.bChanged302 = true;
    f.bChanged = true;
    // From here on the boxes repeat the record, including flags whose values the builder chose.
    // One box that differed would add a log line and break the check for none.
    m_controls->setText(QStringLiteral("txtFieldNamePict"), f.sFieldName);
    m_controls->setText(QStringLiteral("txtIcon"), f.sIconName);
    m_controls->setText(QStringLiteral("txtLabelLenPict"), QStringLiteral("0"));
    m_controls->setValue(QStringLiteral("chkSingleOccPict"), f.bFieldInSingleOcc ? 1 : 0);
    m_controls->setValue(QStringLiteral("chkMultiOccPict"), f.bFieldInMultiOcc ? 1 : 0);
    m_controls->setValue(QStringLiteral("chkImmediateBehindPict"), f.bImmediateBehind ? 1 : 0);
    // An index of -1 means that no entry of the list is selected.
    m_controls->setListIndex(QStringLiteral("cboLabelPosPict"), -1);
    m_controls->setListIndex(QStringLiteral("cboFieldType"), -1);
    QVERIFY(sheet.mbSavePictureProperties());
    QCOMPARE(logLines(QStringLiteral("changed from")), QStringList());
    // The two flags that a changed member would raise stay false, while bChanged survives because
    // bChanged302 was already set. The design counts as changed for the same pending write.
    QVERIFY(!f.bChanged301);
    QVERIFY(!f.bChanged308);
    QVERIFY(f.bChanged);
    QVERIFY(gbDesignChanged);
}

void TestSheetStoreField::pictureWithoutIconTakesSizes()
{
    PropertySheet &sheet = makeSheet(true);
    tField &f = DesignBuilder::fieldAt(kSlot);
    // Without an icon the picture takes its size from the two boxes: width goes from 4 to 6 and
    // height from 2 to 3.
    f.sIconName.clear();
    f.iPictureWidth = 4;
    f.iPictureHeight = 2;
    // Set beforehand so that the check below proves the store clears it; a picture's display
    // length does not stay linked to a domain.
    f.bLinkMaxDisplLenToDomain = true;
    m_controls->setText(QStringLiteral("txtFieldNamePict"), f.sFieldName);
    m_controls->setText(QStringLiteral("txtPictureWidth"), QStringLiteral("6"));
    m_controls->setText(QStringLiteral("txtPictureHeight"), QStringLiteral("3"));
    QVERIFY(sheet.mbSavePictureProperties());
    QCOMPARE(f.iPictureWidth, qint16(6));
    QCOMPARE(f.iPictureHeight, qint16(3));
    QVERIFY(!f.bLinkMaxDisplLenToDomain);
    QVERIFY(f.bChanged301 && f.bChanged308 && f.bChanged);
}

void TestSheetStoreField::notANumberRefusesFieldStore_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::newRow("letters in the zoom index") << "txtZoomInd" << "abc";
    QTest::newRow("empty display height") << "txtDispHeight" << "";
    // 40000 is a valid number but exceeds 32767, the largest value of a signed 16-bit member, so
    // it is refused like letters or an empty box.
    QTest::newRow("beyond 16 bits") << "txtMinInpLength" << "40000";
}

void TestSheetStoreField::notANumberRefusesFieldStore()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    PropertySheet &sheet = makeSheet(false);
    for (const char *number : {"txtElement", "txtMinInpLength", "txtMaxDispLen", "txtMaxInpLen",
                               "txtStartPosOfString", "txtZoomInd", "txtDispHeight"})
        m_controls->setText(QLatin1String(number), QStringLiteral("1"));
    // Has to follow the loop, which would otherwise put a 1 over the bad text. Just one box is
    // wrong in each row.
    m_controls->setText(box, text);
    // A valid change next to the bad number. If the store wrote members before checking all number
    // boxes, the new name would turn up in the record.
    m_controls->setText(QStringLiteral("txtFieldName"), QStringLiteral("abc.ghi"));
    // A copy, not a reference; otherwise the comparison after the store would compare the record
    // with itself.
    const tField before = DesignBuilder::fieldAt(kSlot);
    QVERIFY(!sheet.mbSaveFieldProperties());
    const tField &after = DesignBuilder::fieldAt(kSlot);
    QCOMPARE(after.sFieldName, before.sFieldName);
    QVERIFY(!after.bChanged301 && !after.bChanged308 && !after.bChanged);
    QVERIFY(!gbDesignChanged);
    QCOMPARE(logLines(QStringLiteral("changed from")), QStringList());
    // The refusal is reported once, with message number 23, and is not repeated for the other
    // boxes.
    QCOMPARE(m_host.messages->records.size(), qsizetype(1));
    QCOMPARE(m_host.messages->records.first().number, 23);
}

// Takes the name from the record at kSlot and writes to m_controls, so makeSheet has to come
// first.
void TestSheetStoreField::plainBoxes()
{
    for (const char *number : {"txtElement", "txtMinInpLength", "txtMaxDispLen", "txtMaxInpLen",
                               "txtStartPosOfString", "txtZoomInd", "txtDispHeight"})
        m_controls->setText(QLatin1String(number), QStringLiteral("1"));
    m_controls->setText(QStringLiteral("txtFieldName"), DesignBuilder::fieldAt(kSlot).sFieldName);
    m_controls->setText(QStringLiteral("txtDomainPackage"), QStringLiteral("dm"));
    m_controls->setText(QStringLiteral("txtDomainCode"), QStringLiteral("amnt"));
}

void TestSheetStoreField::labelRules_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("so");      // length, height as typed
    QTest::addColumn<int>("linked");
    QTest::addColumn<QStringList>("mo");      // length, height as typed
    QTest::addColumn<QList<int>>("stored");   // SO length, SO height, MO length, MO height

    // With no label code the typed heights 2 and 3 are both replaced by 1.
    QTest::newRow("no code and no lengths")
        << "" << QStringList {"0", "2"} << 0 << QStringList {"0", "3"} << QList<int> {0, 1, 0, 1};
    QTest::newRow("a code with no SO length keeps the texts")
        << "dmamnt" << QStringList {"0", "2"} << 0 << QStringList {"0", "3"} << QList<int> {0, 2, 0, 3};
    // The link check box overrides the typed length: 4 is ignored and 999 is stored for the MO
    // label.
    QTest::newRow("linked MO length")
        << "dmamnt" << QStringList {"5", "1"} << 1 << QStringList {"4", "1"} << QList<int> {5, 1, 999, 1};
    // The field displays 10 characters. A one-line MO label is widened to at least that, so 3
    // becomes 10, while the 12 of the next row is already wide enough and stays.
    QTest::newRow("one-line MO label narrower than the field")
        << "dmamnt" << QStringList {"5", "1"} << 0 << QStringList {"3", "1"} << QList<int> {5, 1, 10, 1};
    QTest::newRow("one-line MO label wider than the field")
        << "dmamnt" << QStringList {"5", "1"} << 0 << QStringList {"12", "1"} << QList<int> {5, 1, 12, 1};
    // The widening applies to one-line labels only; at height 2 the length of 3 is kept although
    // the field is 10 wide.
    QTest::newRow("two-line MO label keeps its length")
        << "dmamnt" << QStringList {"5", "1"} << 0 << QStringList {"3", "2"} << QList<int> {5, 1, 3, 2};
}

void TestSheetStoreField::labelRules()
{
    QFETCH(QString, code);
    QFETCH(QStringList, so);
    QFETCH(int, linked);
    QFETCH(QStringList, mo);
    QFETCH(QList<int>, stored);
    PropertySheet &sheet = makeSheet(false);
    plainBoxes();
    // Replaces the 1 set by plainBoxes, so it must come after that call. With a display length of
    // 1 no label in the data would be narrower than the field.
    m_controls->setText(QStringLiteral("txtMaxDispLen"), QStringLiteral("10"));
    m_controls->setText(QStringLiteral("txtLabelCode"), code);
    m_controls->setText(QStringLiteral("txtLabelLengthSO"), so.at(0));
    m_controls->setText(QStringLiteral("txtLabelHeightSO"), so.at(1));
    m_controls->setValue(QStringLiteral("chkLinkLabLenToDispLen"), linked);
    m_controls->setText(QStringLiteral("txtLabelLengthMO"), mo.at(0));
    m_controls->setText(QStringLiteral("txtLabelHeightMO"), mo.at(1));
    QVERIFY(sheet.mbSaveFieldProperties());
    const tField &f = DesignBuilder::fieldAt(kSlot);
    // The extra parentheses keep the commas of the braced list from being read as separate
    // arguments of the QCOMPARE macro.
    QCOMPARE((QList<int> {f.iLabelLengthSO, f.iLabelHeightSO, f.iLabelLengthMO, f.iLabelHeightMO}), stored);
}

void TestSheetStoreField::forcedValues_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("logged"); // the lines of the members the case forces

    QTest::newRow("a domain of data type 12 unlinks the max display length")
        << "type12" << QStringList {"Link Max Display Length changed from True to False"};
    QTest::newRow("a mandatory column is not mandatory input")
        << "mandatory column" << QStringList {"Mandatory changed from True to False"};
    QTest::newRow("a disabled alignment list stores no alignment")
        << "alignment" << QStringList {"Data alignment changed from 3 to 0"};
    QTest::newRow("without a main table the view flags stay") << "no main table" << QStringList();
}

// Members whose stored value is not what their box shows.
void TestSheetStoreField::forcedValues()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, logged);
    PropertySheet &sheet = makeSheet(false);
    plainBoxes();
    tField &f = DesignBuilder::fieldAt(kSlot);
    // The record is brought in line with plainBoxes. The members below then start out false or 0,
    // and each case sets only those it needs, which lets the checks at the end hold for every
    // kind.
    f.iElement = 1;
    f.sDomainPackage = QStringLiteral("dm");
    f.sDomainCode = QStringLiteral("amnt");
    f.iMinInpLen = f.iMaxDispLen = f.iMaxInpLen = f.iStartPosOfString = f.iZoomIndex = f.iFieldHeight = 1;
    f.bLinkMaxDisplLenToDomain = false;
    f.bMandatoryInput = false;
    f.iDataAli = 0;
    f.bIsViewField = f.bOccIndependentViewField = false;
    if (kind == QLatin1String("type12")) {
        DesignBuilder design(m_window->groups);
        // The field is tied to a domain of data type 12 while both record and box say linked. Only
        // the domain's type can therefore explain why the store clears the link.
        f.nDomainIndex = design.domain(QStringLiteral("long"), 12);
        f.bLinkMaxDisplLenToDomain = true;
        m_controls->setValue(QStringLiteral("chkLinkMaxDisplLenToDomain"), 1);
    } else if (kind == QLatin1String("mandatory column")) {
        // The column itself is mandatory and the box is checked, yet the store must turn
        // bMandatoryInput off.
        f.bIsTableField = true;
        f.bTableMandatory = true;
        f.bMandatoryInput = true;
        m_controls->setValue(QStringLiteral("chkMandatoryInput"), 1);
    } else if (kind == QLatin1String("alignment")) {
        // The list is disabled, so its selection does not count and the stored 3 gives way to 0.
        f.iDataAli = 3;
        m_controls->setEnabled(QStringLiteral("cboDataAli"), false);
    } else {
        // Both boxes contradict the record: the view flag is true against 0, and the occurrence
        // flag is false against 1. With no main table neither box may be stored.
        gsMainTable.clear();
        f.bIsViewField = true;
        m_controls->setEnabled(QStringLiteral("chkViewField"), false);
        m_controls->setValue(QStringLiteral("chkViewField"), 0);
        m_controls->setValue(QStringLiteral("chkOccIndependent"), 1);
    }
    // Picks the log lines of the five members under test and cuts the field prefix. "Field
    // 'abc.def - Amount' : Mandatory changed from True to False" becomes "Mandatory changed from
    // True to False". Changes to other members are left out of the comparison.
    const auto forced = [&] {
        QStringList lines;
        for (const QString &line : logLines(QStringLiteral("changed from"))) {
            for (const char *member : {"Link Max Display Length", "Mandatory", "Data alignment", "View field",
                                       "Occ independent"}) {
                // The separator in front and " changed" behind make the whole member name match,
                // so a longer name that merely contains "Mandatory" is not taken.
                if (line.contains(QLatin1String(" : ") + QLatin1String(member) + QLatin1String(" changed")))
                    lines << line.mid(line.indexOf(QLatin1String(" : ")) + 3);
            }
        }
        return lines;
    };
    QVERIFY(sheet.mbSaveFieldProperties());
    QCOMPARE(forced(), logged);
    QVERIFY(!f.bLinkMaxDisplLenToDomain);
    QVERIFY(!f.bMandatoryInput);
    QCOMPARE(f.iDataAli, qint16(0));
    // The view flag was set only in the case without a main table and must survive there; in the
    // other cases it was false from the start.
    QCOMPARE(f.bIsViewField, kind == QLatin1String("no main table"));
    QCOMPARE(f.bOccIndependentViewField, false);
}

QTEST_MAIN(TestSheetStoreField)
#include "tst_sheetstorefield.moc"
