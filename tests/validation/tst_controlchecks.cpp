// The check of one control by name: the level's mandatory test and own
// check, the look-up of the own check across the three families of rows,
// and the controls that have none, on a field shown in memory against the
// simulated host.

#include "FieldCheckFixture.h"
#include "validation/CheckRows.h"
#include "validation/ControlChecks.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

// Each row of the levels table puts a text in one control, calls gbValidateControl once with a
// level and a type text, and compares the answer, the messages shown, the control's text
// afterwards and the host calls. A second test holds the three families of check rows against a
// list of names written out here, so a control that gains or loses a check must be changed in both
// places. Qt Test runs init and cleanup around each data row, not just around each test function.
class TestControlChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void levels_data();
    void levels();
    void everyNamedControlHasOneRow();

private:
    FieldCheckFixture f;
};

void TestControlChecks::init()
{
    // A failure here makes Qt Test skip the test body, so no check runs on a fixture that is half
    // set up.
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
}

void TestControlChecks::cleanup()
{
    f.tearDown();
}

void TestControlChecks::levels_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    // The level is a set of bits: 1 asks for the mandatory test, 2 for the control's own check, 3
    // for both. The type column is the text that the mandatory test takes as not filled in.
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("calls");

    const QStringList none;
    const QStringList mandatory{"2.10"};
    QTest::newRow("mandatory: empty message box")
        << "txtMessage" << "" << 1 << "" << false << mandatory << "" << none;
    QTest::newRow("mandatory and own: only the mandatory message, no look-up")
        << "txtMessage" << "" << 3 << "" << false << mandatory << "" << none;
    QTest::newRow("mandatory: one blank is not empty")
        << "txtMessage" << " " << 1 << "" << true << none << " " << none;
    // The mandatory test refuses a text equal to the type text, so "0" against "0" is refused
    // although the box is not empty.
    QTest::newRow("mandatory against a type text")
        << "txtStartPosOfString" << "0" << 1 << "0" << false << mandatory << "0" << none;
    QTest::newRow("level 0 checks nothing")
        << "txtLabelSearchString" << "" << 0 << "" << true << none << "" << none;
    // The search box's own check empties it: it shows whether it ran.
    QTest::newRow("own check runs at level 2")
        << "txtLabelSearchString" << "Order" << 2 << "" << true << none << "" << none;
    QTest::newRow("own check not run after a mandatory refusal")
        << "txtLabelSearchString" << "Order" << 3 << "Order" << false << mandatory << "Order" << none;
    // "Order" differs from the empty type text, so the mandatory test passes and the own check
    // goes on to empty the box.
    QTest::newRow("own check runs after a mandatory pass")
        << "txtLabelSearchGroups" << "Order" << 3 << "" << true << none << "" << none;
    // 4 has neither bit 1 nor bit 2 set. The text staying "Order" proves that the own check did
    // not run.
    QTest::newRow("other bits ignored")
        << "txtLabelSearchString" << "Order" << 4 << "" << true << none << "Order" << none;
    QTest::newRow("own check refuses: element out of range")
        << "txtElement" << "0" << 2 << "" << false << QStringList{"2.20"} << "0" << none;
    // 1000 passes the mandatory test first, so the one message is the range refusal.
    QTest::newRow("own check refuses at level 3 too")
        << "txtElement" << "1000" << 3 << "" << false << QStringList{"2.20"} << "1000" << none;
    QTest::newRow("no own check: picture search box")
        << "txtLabelSearchPict" << "Logo" << 2 << "" << true << none << "Logo" << none;
    QTest::newRow("no own check: parallel menus")
        << "txtZoomToParallelMenus" << "x" << 2 << "" << true << none << "x" << none;
    // levels() writes no text to a button, so this row's text column goes unused and "qmcmd.Ok" is
    // what the button already carries.
    QTest::newRow("no own check: a button")
        << "cmdOk" << "qmcmd.Ok" << 2 << "" << true << none << "qmcmd.Ok" << none;
    QTest::newRow("checks nothing: start position")
        << "txtStartPosOfString" << "abc" << 2 << "" << true << none << "abc" << none;
    QTest::newRow("checks nothing: label position")
        << "cboLabelPosition" << "" << 2 << "" << true << none << "" << none;
    // Both domain boxes check the pair with the package box's text as the
    // package.
    const QStringList domainCall{
        "get.domain.vrc(\"dm\",\"nope        \",0,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\")"};
    QTest::newRow("domain code box checks the pair")
        << "txtDomainCode" << "nope" << 2 << "" << false << QStringList{"3.6"} << "nope" << domainCall;
    // This row types only the package. The code "nope" in the expected call comes from the boxes
    // levels() fills beforehand.
    QTest::newRow("domain package box checks the pair")
        << "txtDomainPackage" << "dm" << 2 << "" << false << QStringList{"3.6"} << "dm" << domainCall;
    // A code holds printable ASCII only: any other character is refused
    // before the host is asked, without a message, as the names refuse it.
    const QString hidden = QStringLiteral("no\u200bpe");
    QTest::newRow("domain code with U+200B")
        << "txtDomainCode" << hidden << 2 << "" << false << none << hidden << none;
    const QString acute = QStringLiteral("d\u00e9");
    QTest::newRow("domain package with e acute")
        << "txtDomainPackage" << acute << 3 << "" << false << none << acute << none;
    const QString reversed = QStringLiteral("\u202edmord0001");
    QTest::newRow("message code with U+202E")
        << "txtMessage" << reversed << 2 << "" << false << none << reversed << none;
    QTest::newRow("zoom target with U+007F")
        << "txtFieldZoomTo" << QStringLiteral("x\u007f") << 2 << "" << false << none
        << QStringLiteral("x\u007f") << none;
    QTest::newRow("group label code with U+00A0")
        << "txtGroupLabelCode" << QStringLiteral("dm\u00a0grp") << 2 << "" << false << none
        << QStringLiteral("dm\u00a0grp") << none;
    // The mandatory test comes first.
    QTest::newRow("mandatory: empty domain code before its characters")
        << "txtDomainCode" << "" << 1 << "" << false << mandatory << "" << none;
}

void TestControlChecks::levels()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(int, level);
    QFETCH(QString, type);
    QFETCH(bool, passes);
    QFETCH(QStringList, messages);
    QFETCH(QString, after);
    QFETCH(QStringList, calls);

    // Both domain boxes are filled before the control under test, so a row for one of them finds a
    // partner in the other. The row's own text then overwrites its half.
    f.controls->setText(QStringLiteral("txtDomainPackage"), QStringLiteral("dm"));
    f.controls->setText(QStringLiteral("txtDomainCode"), QStringLiteral("nope"));
    // A list control gets no text from the row: index -1 leaves nothing chosen, which reads back
    // as an empty text.
    if (f.controls->kind(control) == SheetControlKind::ComboBox
        || f.controls->kind(control) == SheetControlKind::DropDownList)
        f.controls->setListIndex(control, -1);
    else if (f.controls->kind(control) != SheetControlKind::Button)
        f.controls->setText(control, text);
    // Filling the boxes is setup. From here on the record holds only what the validation asks.
    f.clearCalls();

    QCOMPARE(gbValidateControl(*f.controls, control, qint16(level), type), passes);
    QCOMPARE(f.shown(), messages);
    QCOMPARE(f.controls->text(control), after);
    QStringList asked = f.calls();
    // Expected calls are cut on both sides to the text before the second comma, such as
    // get.domain.vrc("dm","nope with its padding. With no call expected nothing is cut, and
    // whatever was asked fails the comparison.
    if (!calls.isEmpty()) {
        // Only the call's function and its first two arguments matter here.
        for (QString &call : asked)
            call = call.section(QLatin1Char(','), 0, 1);
        for (QString &call : calls)
            call = call.section(QLatin1Char(','), 0, 1);
    }
    QCOMPARE(asked, calls);
}

// Comparing the sorted lists finds a missing row, an extra row and a name that stands twice,
// within one family or across two, since a duplicate makes the lists differ in length.
void TestControlChecks::everyNamedControlHasOneRow()
{
    // The controls with a check of their own; every other control passes.
    const QStringList named{
        "txtDefaultValue",  "txtDisplayFormat",     "txtDomainCode",        "txtDomainPackage",
        "txtElement",       "txtFieldName",         "cboFieldType",         "txtFieldNamePict",
        "txtGroupLabelCode", "txtGroupCols",        "txtIcon",              "txtInpRefExpr",
        "txtLabelCode",     "txtLabelCodePict",     "txtLabelHeightMO",     "txtLabelHeightSO",
        "txtLabelLengthMO", "txtLabelLengthSO",     "txtLabelLenPict",      "txtLabelHghtPict",
        "txtLabelSearchGroups", "txtLabelSearchString", "txtLangUnitExpr",  "txtMaxDispLen",
        "txtMaxInpLen",     "txtMessage",           "txtMinInpLength",      "txtSearchDesc",
        "txtStartPosOfString", "txtZoomReturnField", "txtFieldZoomTo",      "cboLabelPosition",
        "txtParentTable",   "optStrUrlArea"};
    QCOMPARE(named.size(), 34);
    QStringList rows;
    for (auto family : {gFieldCheckRows, gHostCheckRows, gLabelCheckRows}) {
        for (const CheckRow &row : family()) {
            // A row with no function behind it would still match by name, so the function is
            // tested separately.
            QVERIFY2(row.check, qPrintable(row.name));
            rows << row.name;
        }
    }
    QStringList sortedRows = rows;
    sortedRows.sort();
    QStringList sortedNamed = named;
    sortedNamed.sort();
    QCOMPARE(sortedRows, sortedNamed);
    // A misspelt name could stand in both lists and still match; the simulated sheet must know the
    // control as well.
    for (const QString &name : named)
        QVERIFY2(f.controls->hasControl(name), qPrintable(name));
}

QTEST_MAIN(TestControlChecks)
#include "tst_controlchecks.moc"
