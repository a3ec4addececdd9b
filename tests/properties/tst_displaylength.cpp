// The display length of the shown field from the sheet's boxes, against
// the simulated host's format function: the arithmetic without a format,
// the format linked to the domain or not, and a failed format call, which
// keeps the field's recorded length.

#include "MemorySheetControls.h"
#include "SheetHostFixture.h"
#include "host/CallPath.h"
#include "properties/DisplayLength.h"
#include "properties/SheetVariables.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

const QString kFormat = QStringLiteral("vemo.format");

// The recorded length of the shown field, which a failed call gives back.
constexpr qint16 kRecordedLength = 33;
// The display-format length of the shown field's domain.
constexpr qint16 kDomainFormatLength = 17;

} // namespace

class TestDisplayLength : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m.tearDown(); }

    void fromTheBoxes_data();
    void fromTheBoxes();
    void failedFormatCallKeepsTheRecordedLength_data();
    void failedFormatCallKeepsTheRecordedLength();
    void domainIsReadAtEveryCall();

private:
    // Shows a field of data type (0: without a domain) on the sheet and puts
    // the values into its boxes.
    void showField(int dataType, const QString &maxDisp, const QString &maxInp,
                   const QString &format, bool linked);

    SheetHostFixture m;
    MemorySheetControls m_controls;
    tSheetVariables m_sheet;
};

void TestDisplayLength::init()
{
    QVERIFY2(m.setUp(), qPrintable(m.reason()));
    gaDomains.resize(2);
    gaDomains[1] = tDomain();
    gaDomains[1].sDomain = QStringLiteral("dmdom");
    gaDomains[1].nDisplayFormatLength = kDomainFormatLength;
    gaFields.resize(2);
    gaFields[1] = tField();
    gaFields[1].lFieldId = 1;
    gaFields[1].sFieldName = QStringLiteral("dmord100.orno");
    gaFields[1].iFieldLength = kRecordedLength;
    m_sheet = tSheetVariables();
    m_sheet.mlIndex = 1;
}

void TestDisplayLength::showField(int dataType, const QString &maxDisp, const QString &maxInp,
                                  const QString &format, bool linked)
{
    gaFields[1].nDomainIndex = dataType == 0 ? 0 : 1;
    gaDomains[1].lDataType = qint16(dataType);
    m_controls.setText("txtMaxDispLen", maxDisp);
    m_controls.setText("txtMaxInpLen", maxInp);
    m_controls.setText("txtDisplayFormat", format);
    m_controls.setValue("chkLinkDisplFormatToDomain", linked ? 1 : 0);
    m.host->clearCallLog();
}

void TestDisplayLength::fromTheBoxes_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QString>("maxDisp");
    QTest::addColumn<QString>("maxInp");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("call"); // the vemo.format call sent, "" for none

    // Without a format.
    QTest::newRow("number 5 and 2") << 4 << "5" << "2" << "" << false << 8 << "";
    QTest::newRow("number 0 and 0") << 4 << "0" << "0" << "" << false << 1 << "";
    QTest::newRow("double 0 and 3") << 5 << "0" << "3" << "" << false << 5 << "";
    QTest::newRow("string 0") << 6 << "0" << "0" << "" << false << 0 << "";
    QTest::newRow("string 20, input 30 not counted") << 6 << "20" << "30" << "" << false << 20
                                                     << "";
    QTest::newRow("a format of blanks is none") << 9 << "8" << "0" << "   " << true << 8 << "";
    QTest::newRow("boxes without numbers") << 4 << "" << "" << "" << false << 1 << "";
    QTest::newRow("no domain") << 0 << "12" << "4" << "" << false << 12 << "";

    // Linked to the domain.
    QTest::newRow("linked date") << 9 << "8" << "0" << "dd-mm-yyyy" << true << 10
                                 << "vemo.format(9,\"dd-mm-yyyy\",0,0)";
    QTest::newRow("linked number, trimmed") << 4 << "5" << "2" << " ZZ9.99 " << true << 6
                                            << "vemo.format(4,\"ZZ9.99\",0,0)";
    QTest::newRow("linked type 8") << 8 << "9" << "0" << "XXX" << true << 9 << "";
    QTest::newRow("linked type 10") << 10 << "50" << "0" << "XXX" << true << 50 << "";
    QTest::newRow("linked string: the domain's format length")
        << 6 << "30" << "30" << "XXX" << true << int(kDomainFormatLength) << "";

    // Not linked: the host decides for every type, with both box values.
    QTest::newRow("unlinked string") << 6 << "12" << "3" << "99.99" << false << 5
                                     << "vemo.format(6,\"99.99\",12,3)";
    QTest::newRow("unlinked type 8") << 8 << "9" << "0" << "XXX" << false << 3
                                     << "vemo.format(8,\"XXX\",9,0)";
    QTest::newRow("an answer of 0 stands") << 6 << "12" << "3" << "9#9" << false << 0
                                           << "vemo.format(6,\"9#9\",12,3)";
}

void TestDisplayLength::fromTheBoxes()
{
    QFETCH(int, dataType);
    QFETCH(QString, maxDisp);
    QFETCH(QString, maxInp);
    QFETCH(QString, format);
    QFETCH(bool, linked);
    QFETCH(int, length);
    QFETCH(QString, call);

    showField(dataType, maxDisp, maxInp, format, linked);
    QCOMPARE(mCalculateFieldLength(m_controls, m_sheet), qint16(length));
    QCOMPARE(m.calls(kFormat), call.isEmpty() ? QStringList() : QStringList {call});
    QCOMPARE(m.calls().size(), call.isEmpty() ? 0 : 1);
    QCOMPARE(gaFields[1].iFieldLength, kRecordedLength);
}

void TestDisplayLength::failedFormatCallKeepsTheRecordedLength_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<bool>("linked");

    QTest::newRow("linked date") << 9 << true;
    QTest::newRow("unlinked string") << 6 << false;
}

void TestDisplayLength::failedFormatCallKeepsTheRecordedLength()
{
    QFETCH(int, dataType);
    QFETCH(bool, linked);

    showField(dataType, "12", "3", "dd-mm-yyyy", linked);
    m.host->injectHostError(kLibExtInt, kFormat);
    QCOMPARE(mCalculateFieldLength(m_controls, m_sheet), kRecordedLength);
    QCOMPARE(m.calls(kFormat).size(), 1);
    // The call path reported the host error itself.
    QCOMPARE(m.messages->records.size(), 1);
    m.messages->records.clear();

    // The next call that succeeds gives the host's length again.
    QCOMPARE(mCalculateFieldLength(m_controls, m_sheet), qint16(10));
}

void TestDisplayLength::domainIsReadAtEveryCall()
{
    showField(4, "5", "2", "", false);
    QCOMPARE(mCalculateFieldLength(m_controls, m_sheet), qint16(8));

    // The domain check changed the field's domain while the sheet is open.
    gaDomains.resize(3);
    gaDomains[2] = tDomain();
    gaDomains[2].lDataType = 6;
    gaFields[1].nDomainIndex = 2;
    QCOMPARE(mCalculateFieldLength(m_controls, m_sheet), qint16(5));

    // A domain index outside gaDomains counts as no domain.
    gaFields[1].nDomainIndex = 9;
    QCOMPARE(mCalculateFieldLength(m_controls, m_sheet), qint16(5));
}

QTEST_GUILESS_MAIN(TestDisplayLength)
#include "tst_displaylength.moc"
