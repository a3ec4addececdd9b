#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "model/ModelArrays.h"
#include "model/globals.h"
#include "store/DesignUpgrade.h"
#include "store/globals.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

class TestUpgrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void groupRules_data();
    void groupRules();
    void labelOnlyTableFieldShowsTheBox();

private:
    std::unique_ptr<TestPlatform> m_platform;
};

void TestUpgrade::init()
{
    m_platform = std::make_unique<TestPlatform>();
    gResetModelArrays();
    glFormVersion = 13;
    gbDesignChanged = false;
}

void TestUpgrade::cleanup()
{
    gResetModelArrays();
    m_platform.reset();
}

void TestUpgrade::groupRules_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("inSO");
    QTest::addColumn<bool>("inMO");
    QTest::addColumn<int>("parentWidth");
    QTest::addColumn<int>("widthAfter");
    QTest::addColumn<bool>("newPage");
    QTest::addColumn<bool>("newPageMO");
    QTest::addColumn<bool>("beside");

    QTest::newRow("4: width 0") << 4 << 0 << true << false << 1 << 1 << false << false << false;
    QTest::newRow("4: width 150 in both views") << 4 << 150 << true << true << 1 << 50 << true << true << false;
    QTest::newRow("4: width 150 in neither view") << 4 << 150 << false << false << 1 << 50 << false << false << false;
    QTest::newRow("4: framed under a wide parent") << 4 << 1 << true << false << 2 << 1 << false << false << true;
    QTest::newRow("4: parent names no group") << 4 << 1 << true << false << -1 << 1 << false << false << false;
    QTest::newRow("12: nothing applies") << 12 << 150 << true << true << 2 << 150 << false << false << false;
}

void TestUpgrade::groupRules()
{
    QFETCH(int, stored);
    QFETCH(int, width);
    QFETCH(bool, inSO);
    QFETCH(bool, inMO);
    QFETCH(int, parentWidth);
    QFETCH(int, widthAfter);
    QFETCH(bool, newPage);
    QFETCH(bool, newPageMO);
    QFETCH(bool, beside);
    glStoredFormVersion = stored;
    gaGroups.assign(2, tGroup());
    gaGroups[0].Grpi = 1;
    gaGroups[0].iGroupWidth = qint16(qMax(parentWidth, 1));
    gaGroups[0].bRepeatingGroup = true;
    tGroup &g = gaGroups[1];
    g.Grpi = 2;
    g.iGroupWidth = qint16(width);
    g.bGroupInSingleOcc = inSO;
    g.bGroupInMultiOcc = inMO;
    g.bShowGroupBox = true;
    g.lParentGroup = parentWidth < 0 ? qint16(40) : qint16(1);

    gUpgradeGroups();

    QCOMPARE(g.iGroupWidth, qint16(widthAfter));
    QCOMPARE(g.bNewPage, newPage);
    QCOMPARE(g.bNewPageMO, newPageMO);
    QCOMPARE(g.bPlaceBeside, beside);
    QCOMPARE(g.bChanged, stored < 5 && parentWidth >= 0); // the last rows: no rule applies
    QVERIFY(gaGroups[0].bChanged); // the form's record always
    QCOMPARE(gaGroups[0].lGroupLevel, qint16(stored < 5 ? -13 : 0));
    QCOMPARE(gaGroups[0].bRepeatingGroup, stored >= 5);
    QVERIFY(gbDesignChanged);
}

void TestUpgrade::labelOnlyTableFieldShowsTheBox()
{
    glStoredFormVersion = 12;
    gaDomains.assign(2, tDomain());
    gaDomains[1].lDataType = 6;
    gaFields.assign(2, tField());
    giNrOfFields = 1;
    tField &f = gaFields[1];
    f.lFieldId = 1;
    f.sFieldName = QStringLiteral("dmord100.note");
    f.lControl = 5;
    f.bIsTableField = true;
    f.nDomainIndex = 1;
    m_platform->prompts.expectMessage(
        QStringLiteral("Table field dmord100.note has Label-Only property set, please save session."), 0);

    gUpgradeFields();

    QVERIFY(m_platform->prompts.verifyAllShown());
    QCOMPARE(f.lControl, 6);
    QCOMPARE(f.iLabelHeightSO, qint16(1));
    QCOMPARE(f.iLabelHeightMO, qint16(1));
    QVERIFY(f.bChanged && f.bChanged308 && gbDesignChanged);
}

QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
