// The field and picture sheets' store over controls held in memory: the
// compare-assign-log step by member and value kind, the MO label rule, the
// control type chosen by the option buttons, a picture whose text-row
// write was pending, and a number box that refuses the store.

#include "DesignBuilder.h"
#include "LogLines.h"
#include "MemorySheetControls.h"
#include "ModelDoubles.h"
#include "SheetHostFixture.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "properties/PropertySheet.h"
#include "properties/globals.h"

#include <memory>

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

constexpr qint32 kSlot = 3;

} // namespace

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

private:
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
    glFormVersion = 13;
    glToolsRelease = 2020;
    gbTreeVisible = true;
    gbDesignChanged = false;
    gbLogging = true;
}

void TestSheetStoreField::cleanup()
{
    m_sheet.reset();
    m_controls.reset();
    m_window.reset();
    gbLogging = false;
    gbDesignChanged = false;
    m_host.tearDown();
    gbPropertiesLoaded = false;
}

PropertySheet &TestSheetStoreField::makeSheet(bool picture)
{
    DesignBuilder design(m_window->groups);
    Node *group = design.group(design.form(), 1);
    Node *node = picture ? design.picture(group, kSlot, 10) : design.field(group, kSlot, 10);
    tField &f = DesignBuilder::fieldAt(kSlot);
    f.sFieldName = QStringLiteral("abc.def");
    f.sLabelDescSO = QStringLiteral("Amount");
    f.bChanged = f.bChanged301 = f.bChanged302 = f.bChanged308 = false;
    m_controls = std::make_unique<MemorySheetControls>();
    m_sheet = std::make_unique<PropertySheet>(*m_controls, [] { return QSize(12000, 12000); });
    m_sheet->Form_Load();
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
    QTest::newRow("text case differs") << 0 << "abc" << "ABC" << "P changed from abc to ABC" << "ABC";
    QTest::newRow("number equal") << 1 << "5" << "5" << "" << "5";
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

    const QStringList enums = {"optCheckbox", "optListbox", "optOptionset"};
    const QStringList strings = {"optStrNormal", "optStrList", "optStrCombo", "optStrUrlArea"};
    QTest::newRow("check box") << enums << "optCheckbox" << 2020 << 1;
    QTest::newRow("list box") << enums << "optListbox" << 2020 << 2;
    QTest::newRow("option set") << enums << "optOptionset" << 2020 << 3;
    QTest::newRow("label only") << QStringList() << "chkNoControl" << 2020 << 5;
    QTest::newRow("no control") << QStringList() << "" << 2020 << 0;
    QTest::newRow("string list") << strings << "optStrList" << 2020 << 7;
    QTest::newRow("string combo") << strings << "optStrCombo" << 2020 << 8;
    QTest::newRow("URL at 2020") << strings << "optStrUrlArea" << 2020 << 10;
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
    for (const char *box : {"optCheckbox", "optListbox", "optOptionset", "optStrNormal", "optStrList",
                            "optStrCombo", "optStrUrlArea"}) {
        m_controls->setEnabled(QLatin1String(box), enabled.contains(QLatin1String(box)));
        m_controls->setValue(QLatin1String(box), 0);
    }
    m_controls->setValue(QStringLiteral("chkNoControl"), 0);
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
    f.iLabelLengthSO = f.iLabelLengthMO = 0;
    f.iLabelHeightSO = f.iLabelHeightMO = 1;
    f.bChanged302 = true;
    f.bChanged = true;
    m_controls->setText(QStringLiteral("txtFieldNamePict"), f.sFieldName);
    m_controls->setText(QStringLiteral("txtIcon"), f.sIconName);
    m_controls->setText(QStringLiteral("txtLabelLenPict"), QStringLiteral("0"));
    m_controls->setValue(QStringLiteral("chkSingleOccPict"), f.bFieldInSingleOcc ? 1 : 0);
    m_controls->setValue(QStringLiteral("chkMultiOccPict"), f.bFieldInMultiOcc ? 1 : 0);
    m_controls->setValue(QStringLiteral("chkImmediateBehindPict"), f.bImmediateBehind ? 1 : 0);
    m_controls->setListIndex(QStringLiteral("cboLabelPosPict"), -1);
    m_controls->setListIndex(QStringLiteral("cboFieldType"), -1);
    QVERIFY(sheet.mbSavePictureProperties());
    QCOMPARE(logLines(QStringLiteral("changed from")), QStringList());
    QVERIFY(!f.bChanged301);
    QVERIFY(!f.bChanged308);
    QVERIFY(f.bChanged);
    QVERIFY(gbDesignChanged);
}

void TestSheetStoreField::pictureWithoutIconTakesSizes()
{
    PropertySheet &sheet = makeSheet(true);
    tField &f = DesignBuilder::fieldAt(kSlot);
    f.sIconName.clear();
    f.iPictureWidth = 4;
    f.iPictureHeight = 2;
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
    m_controls->setText(box, text);
    m_controls->setText(QStringLiteral("txtFieldName"), QStringLiteral("abc.ghi"));
    const tField before = DesignBuilder::fieldAt(kSlot);
    QVERIFY(!sheet.mbSaveFieldProperties());
    const tField &after = DesignBuilder::fieldAt(kSlot);
    QCOMPARE(after.sFieldName, before.sFieldName);
    QVERIFY(!after.bChanged301 && !after.bChanged308 && !after.bChanged);
    QVERIFY(!gbDesignChanged);
    QCOMPARE(logLines(QStringLiteral("changed from")), QStringList());
    QCOMPARE(m_host.messages->records.size(), qsizetype(1));
    QCOMPARE(m_host.messages->records.first().number, 23);
}

QTEST_MAIN(TestSheetStoreField)
#include "tst_sheetstorefield.moc"
