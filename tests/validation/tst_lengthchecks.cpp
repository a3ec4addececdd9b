// The checks of the minimum and maximum lengths: the two comparisons while
// their link boxes are enabled, and the cut of an unlinked maximum to what
// the shown field's domain allows.

#include "FieldCheckFixture.h"
#include "model/Domains.h"
#include "validation/FieldChecks.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// These strings are the control names the tests pass to the fixture's controls to set and read
// them, so they must match the names the checks use. The spelling differs between them:
// "InpLength", "InpLen" and, in the display link, "Displ".
const QString kMin = QStringLiteral("txtMinInpLength");
const QString kMaxInp = QStringLiteral("txtMaxInpLen");
const QString kMaxDisp = QStringLiteral("txtMaxDispLen");
const QString kLinkInp = QStringLiteral("chkLinkMaxInpLenToDomain");
const QString kLinkDisp = QStringLiteral("chkLinkMaxDisplLenToDomain");

} // namespace

// Each test is table driven: a row fills the controls, one check runs, and three things are
// compared, namely its result, the messages shown and the text left in the checked box. The
// messages column serves twice, because a row without messages also expects the check to return
// true.
class TestLengthChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void minimum_data();
    void minimum();
    void maximumInput_data();
    void maximumInput();
    void maximumDisplay_data();
    void maximumDisplay();

private:
    // Gives the shown field a domain of the data type with these maxima.
    void domainOf(qint16 dataType, qint16 maxInput, qint16 maxDisplay);

    // Shared by all tests, but set up and torn down around each data row, so texts, link states
    // and domains set for one row do not carry into the next.
    FieldCheckFixture f;
};

void TestLengthChecks::init()
{
    if (!f.setUp())
        QFAIL(qPrintable(f.reason()));
}

void TestLengthChecks::cleanup()
{
    f.tearDown();
}

// Rows pass maxima of 20 and 40. They differ, so a cut that used the wrong one of the two would
// show in the resulting text.
void TestLengthChecks::domainOf(qint16 dataType, qint16 maxInput, qint16 maxDisplay)
{
    const qint16 index = giSetFieldDomain(FieldCheckFixture::kField, QString(), QStringLiteral("dmlen"));
    // The index must be positive before it is cast to size_t, since a negative value would become
    // a huge subscript into gaDomains.
    QVERIFY(index > 0);
    gaDomains[size_t(index)].lDataType = dataType;
    gaDomains[size_t(index)].iMaxInpLen = maxInput;
    gaDomains[size_t(index)].iMaxDispLen = maxDisplay;
}

void TestLengthChecks::minimum_data()
{
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("maxInput");
    QTest::addColumn<QString>("maxDisplay");
    QTest::addColumn<bool>("inputLinkEnabled");
    QTest::addColumn<bool>("displayLinkEnabled");
    QTest::addColumn<QStringList>("messages");

    const QStringList none;
    const QStringList aboveInput{QStringLiteral("2.21")};
    const QStringList aboveDisplay{QStringLiteral("2.22")};
    QTest::newRow("equal") << "5" << "5" << "9" << true << true << none;
    QTest::newRow("above the input maximum") << "5" << "4" << "9" << true << true << aboveInput;
    // An empty maximum is not skipped here: a minimum of 1 already counts as above it and gives
    // 2.21.
    QTest::newRow("empty input maximum") << "1" << "" << "9" << true << true << aboveInput;
    QTest::newRow("input link disabled, equal") << "5" << "5" << "9" << false << true << none;
    QTest::newRow("input link disabled, above") << "5" << "4" << "9" << false << true << none;
    // The same texts as in the enabled case pass, because a disabled link box switches off the
    // comparison with its maximum.
    QTest::newRow("input link disabled, empty maximum") << "1" << "" << "9" << false << true << none;
    QTest::newRow("empty minimum") << "" << "" << "" << true << true << none;
    QTest::newRow("above the display maximum") << "5" << "9" << "4" << true << true << aboveDisplay;
    // 5 exceeds both maxima of 4, yet only 2.21 is expected: the check stops at its first message,
    // so the order of the two comparisons matters.
    QTest::newRow("above both: the input test first") << "5" << "4" << "4" << true << true << aboveInput;
    QTest::newRow("display link disabled") << "5" << "9" << "4" << true << false << none;
    QTest::newRow("leading zeros read as the number") << "007" << "7" << "7" << true << true << none;
}

void TestLengthChecks::minimum()
{
    QFETCH(QString, minimum);
    QFETCH(QString, maxInput);
    QFETCH(QString, maxDisplay);
    QFETCH(bool, inputLinkEnabled);
    QFETCH(bool, displayLinkEnabled);
    QFETCH(QStringList, messages);
    f.controls->setText(kMin, minimum);
    f.controls->setText(kMaxInp, maxInput);
    f.controls->setText(kMaxDisp, maxDisplay);
    f.controls->setEnabled(kLinkInp, inputLinkEnabled);
    f.controls->setEnabled(kLinkDisp, displayLinkEnabled);

    QCOMPARE(mbValidateMinInpLen(*f.controls), messages.isEmpty());
    QCOMPARE(f.shown(), messages);
    // The minimum check only compares. "007" is read as 7 but must remain "007" in the box, unlike
    // in the maximum input check, which rewrites it.
    QCOMPARE(f.controls->text(kMin), minimum);
}

void TestLengthChecks::maximumInput_data()
{
    // Cells must have exactly the column's type, which is why the rows write qint16(6) and not a
    // bare 6, which would be an int.
    QTest::addColumn<qint16>("dataType");
    QTest::addColumn<int>("link");
    QTest::addColumn<bool>("linkEnabled");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("messages");

    const QStringList none;
    // The domain allows 20.
    QTest::newRow("unlinked string, cut") << qint16(6) << 0 << true << "" << "30" << "20" << none;
    // 7 is within the 20 allowed, so nothing is cut, but the number is still written back without
    // its zeros.
    QTest::newRow("unlinked string, leading zeros") << qint16(6) << 0 << true << "" << "007" << "7" << none;
    QTest::newRow("unlinked string, 0 stays") << qint16(6) << 0 << true << "" << "0" << "0" << none;
    QTest::newRow("unlinked string, within") << qint16(6) << 0 << true << "" << "15" << "15" << none;
    QTest::newRow("unlinked byte, cut") << qint16(1) << 0 << true << "" << "30" << "20" << none;
    QTest::newRow("unlinked multibyte string, cut") << qint16(11) << 0 << true << "" << "30" << "20" << none;
    QTest::newRow("unlinked date, kept") << qint16(9) << 0 << true << "" << "30" << "30" << none;
    QTest::newRow("unlinked, no domain, kept") << qint16(0) << 0 << true << "" << "30" << "30" << none;
    // The link's value decides the cut and its enabled state decides the comparison. With value 0
    // the box is unlinked, so 30 still becomes 20 although it is disabled.
    QTest::newRow("unlinked and disabled, cut") << qint16(6) << 0 << false << "" << "30" << "20" << none;
    QTest::newRow("linked, only compared") << qint16(6) << 1 << true << "" << "30" << "30" << none;
    // Value 2, the partly checked state, counts as linked here, so 30 is not cut to the domain's
    // 20.
    QTest::newRow("grey link, only compared") << qint16(6) << 2 << true << "" << "30" << "30" << none;
    QTest::newRow("below the minimum") << qint16(6) << 0 << true << "8" << "4" << "4"
                                       << QStringList{QStringLiteral("2.21")};
    QTest::newRow("below the minimum, link disabled") << qint16(6) << 0 << false << "8" << "4" << "4" << none;
    QTest::newRow("equal to the minimum") << qint16(6) << 1 << true << "8" << "8" << "8" << none;
    // An empty maximum passes even against a minimum of 8, whereas the minimum check reports an
    // empty maximum.
    QTest::newRow("empty") << qint16(6) << 0 << true << "8" << "" << "" << none;
}

void TestLengthChecks::maximumInput()
{
    QFETCH(qint16, dataType);
    QFETCH(int, link);
    QFETCH(bool, linkEnabled);
    QFETCH(QString, minimum);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(QStringList, messages);
    // Type 0 stands for a field without a domain, so none is assigned and there is no maximum to
    // cut to.
    if (dataType)
        domainOf(dataType, 20, 40);
    f.controls->setValue(kLinkInp, link);
    f.controls->setEnabled(kLinkInp, linkEnabled);
    f.controls->setText(kMin, minimum);
    f.controls->setText(kMaxInp, typed);

    QCOMPARE(mbValidateMaxInpLen(*f.controls), messages.isEmpty());
    QCOMPARE(f.shown(), messages);
    QCOMPARE(f.controls->text(kMaxInp), after);
}

void TestLengthChecks::maximumDisplay_data()
{
    QTest::addColumn<qint16>("dataType");
    QTest::addColumn<int>("link");
    QTest::addColumn<bool>("urlArea");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("messages");

    const QStringList none;
    // The domain shows 40.
    QTest::newRow("unlinked URL or text area, 255") << qint16(6) << 0 << true << "" << "300" << "255" << none;
    // The domain's 40 does not apply to a URL or text area: 100 stays, and only values above 255
    // are cut, as 300 is in the row before.
    QTest::newRow("unlinked URL or text area, within") << qint16(6) << 0 << true << "" << "100" << "100" << none;
    QTest::newRow("unlinked, the domain's maximum") << qint16(6) << 0 << false << "" << "300" << "40" << none;
    QTest::newRow("unlinked long, the domain's maximum") << qint16(3) << 0 << false << "" << "300" << "40" << none;
    // Type 7 is not cut although the domain has a display maximum of 40, so 300 stays.
    QTest::newRow("unlinked enumerated, kept") << qint16(7) << 0 << false << "" << "300" << "300" << none;
    QTest::newRow("unlinked, 0 stays") << qint16(6) << 0 << false << "" << "0" << "0" << none;
    // A linked box also escapes the limit of 255 for the URL or text area.
    QTest::newRow("linked, only compared") << qint16(6) << 1 << true << "" << "300" << "300" << none;
    QTest::newRow("below the minimum") << qint16(6) << 1 << false << "8" << "4" << "4"
                                       << QStringList{QStringLiteral("2.22")};
    QTest::newRow("empty") << qint16(6) << 0 << false << "8" << "" << "" << none;
}

void TestLengthChecks::maximumDisplay()
{
    QFETCH(qint16, dataType);
    QFETCH(int, link);
    QFETCH(bool, urlArea);
    QFETCH(QString, minimum);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(QStringList, messages);
    // Every row has a nonzero type, so the domain is assigned without a condition, even for rows
    // whose result must not depend on its maximum.
    domainOf(dataType, 20, 40);
    f.controls->setValue(kLinkDisp, link);
    // The option chosen here selects the limit for an unlinked maximum: 255 for the URL or text
    // area, otherwise the domain's. The link box's enabled state is left as the fixture set it,
    // and the 2.22 row relies on it being enabled.
    f.controls->setValue(urlArea ? QStringLiteral("optStrUrlArea") : QStringLiteral("optStrNormal"), 1);
    f.controls->setText(kMin, minimum);
    f.controls->setText(kMaxDisp, typed);

    QCOMPARE(mbValidateMaxDispLen(*f.controls), messages.isEmpty());
    QCOMPARE(f.shown(), messages);
    QCOMPARE(f.controls->text(kMaxDisp), after);
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// below it for its meta-object code to be compiled.
QTEST_MAIN(TestLengthChecks)
#include "tst_lengthchecks.moc"
