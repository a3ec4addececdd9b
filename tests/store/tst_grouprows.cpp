/*
 * Checks the writer and the reader of kxadv315 rows against fixed texts and against each other.
 * mBuildGroupValues turns one element of gaGroups into the value text gsRecordValues, and
 * mParseGroupRecords turns row images back into elements of gaGroups, so both work on shared
 * globals. Rows for the reader come either from the writer's own text through imageOfValues or
 * from a map of columns through hostRow. Each test starts on a model that init has set up; a test
 * that needs another tiv or byte count tears that model down first.
 */
#include "StoreTestSupport.h"
#include "store/GroupRows.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

const QString kGroupTable = QStringLiteral("kxadv315");

// Grows the array on demand: index 2 on an array of one element adds elements 1 and 2. The resize
// may move the elements, so a reference taken earlier is not to be used after a call with a higher
// index; roundTrip finishes with each group before it asks for the next.
tGroup &groupAt(qint32 index)
{
    if (gaGroups.size() <= size_t(index)) {
        tGroup freeSlot;
        // Grpi -1 marks an element that holds no group, the same value the parser leaves in the
        // gaps between grpi numbers.
        freeSlot.Grpi = -1;
        gaGroups.resize(size_t(index) + 1, freeSlot);
    }
    return gaGroups[size_t(index)];
}

// The members a group row holds, one "name=value" each.
QStringList rowMembers(const tGroup &g)
{
    const auto b = [](bool v) { return v ? QStringLiteral("T") : QStringLiteral("F"); };
    // The four flags under misc are written without separators, so za_misc 5 shows as misc=TFTF.
    // The host copies, bStored and bChanged are left out, which lets a group filled by hand
    // compare equal to the same group after it was read.
    return {
        QStringLiteral("Grpi=%1").arg(g.Grpi),
        QStringLiteral("repe=") + b(g.bRepeatingGroup),
        QStringLiteral("levl=%1").arg(g.lGroupLevel),
        QStringLiteral("labl=") + g.sLabelCode,
        QStringLiteral("fram=") + b(g.bShowGroupBox),
        QStringLiteral("inso=") + b(g.bGroupInSingleOcc),
        QStringLiteral("inmo=") + b(g.bGroupInMultiOcc),
        QStringLiteral("pare=%1").arg(g.lParentGroup),
        QStringLiteral("prev=%1").arg(g.lPreviousGroup),
        QStringLiteral("next=%1").arg(g.lNextGroup),
        QStringLiteral("fld1=%1").arg(g.lFirstField),
        QStringLiteral("algr=%1").arg(g.lAlignmentGroupId),
        QStringLiteral("virt=") + b(g.bVirtualGroup),
        QStringLiteral("chld=%1").arg(g.lChildGroup),
        QStringLiteral("wdth=%1").arg(g.iGroupWidth),
        QStringLiteral("cbox=") + b(g.bCheckBoxesOnly),
        QStringLiteral("newp=") + b(g.bNewPage),
        QStringLiteral("besi=") + b(g.bPlaceBeside),
        QStringLiteral("misc=") + b(g.bCheckOnGroupBox) + b(g.bRichView) + b(g.bNewPageMO)
            + b(g.bButtonGroupOnDashboard),
        QStringLiteral("tabp=") + g.sParentTable,
        QStringLiteral("selg=") + b(g.bSelectionGroup),
    };
}

// The host copies as the members they copy.
QStringList hostCopies(const tGroup &g)
{
    // Compared with copiedMembers by position, so a member added here needs its partner at the
    // same place there.
    return {QString::number(g.nHostGrpi),          QString::number(g.nHostGroupLevel),
            QString::number(g.nHostParentGroup),   QString::number(g.nHostPreviousGroup),
            QString::number(g.nHostNextGroup),     QString::number(g.nHostFirstField),
            QString::number(g.nHostChildGroup),    QString::number(g.nHostGroupWidth),
            QString::number(g.bHostCheckBoxesOnly)};
}

// These are the values the host copies must equal straight after a read, while nothing has been
// edited yet.
QStringList copiedMembers(const tGroup &g)
{
    return {QString::number(g.Grpi),           QString::number(g.lGroupLevel),
            QString::number(g.lParentGroup),   QString::number(g.lPreviousGroup),
            QString::number(g.lNextGroup),     QString::number(g.lFirstField),
            QString::number(g.lChildGroup),    QString::number(g.iGroupWidth),
            QString::number(g.bCheckBoxesOnly)};
}

// A host row of kxadv315: every column 0 or empty but those given.
QString hostRow(const QVariantMap &columns)
{
    QVariantMap row;
    for (const sim::CatalogColumn &c : sim::findImageLayout(kGroupTable)->columns)
        row.insert(c.name, c.isNumber() ? QVariant(qint64(0)) : QVariant(QString()));
    // Inserting replaces the value of a key already in the map, so the given columns have to come
    // after the defaults.
    for (auto it = columns.begin(); it != columns.end(); ++it)
        row.insert(it.key(), it.value());
    return hostImage(kGroupTable, row, 1, ImageMode::Padded).image;
}

} // namespace

// Qt Test calls init and cleanup around every data row, not once per function, so each row gets
// its own setUp and tearDown.
class TestGroupRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m.setUp(); }
    void cleanup() { m.tearDown(); }

    void goldenValueString();
    void writerLogsTheLinks();
    void queryColumns_data();
    void queryColumns();
    void alignment_data();
    void alignment();
    void miscBits_data();
    void miscBits();
    void storedFormVersion_data();
    void storedFormVersion();
    void gapsBecomeFreeSlots();
    void tabPageColumnsNeedTiv1075();
    void roundTrip_data();
    void roundTrip();

private:
    StoreFixture m;
};

void TestGroupRows::goldenValueString()
{
    tGroup &g = groupAt(1);
    g = tGroup();
    // An element's index is its grpi less one, so group 2 belongs in element 1.
    g.Grpi = 2;
    g.bRepeatingGroup = true;
    g.lGroupLevel = 1;
    g.sLabelCode = QStringLiteral("dmgrp.ovw");
    g.bGroupInSingleOcc = true;
    g.bGroupInMultiOcc = true;
    g.lParentGroup = 1;
    g.lNextGroup = 3;
    g.lFirstField = 10;
    g.lAlignmentGroupId = -1;
    g.iGroupWidth = 1;

    mBuildGroupValues(1);

    // The whole text is compared, so the order of the columns is fixed too. A flag is written as 1
    // for true and 2 for false: bRepeatingGroup gives repe 1, while bShowGroupBox, not set here,
    // gives fram 2. The alignment group is shifted away from zero, -1 becoming -2.
    QCOMPARE(gsRecordValues,
             demoKeyPairs()
                 + q(", ''grpi'', 2, ''repe'', 1, ''levl'', 1, ''labl'', ''dmgrp.ovw'', "
                     "''fram'', 2, ''inso'', 1, ''inmo'', 1, ''pare'', 1, ''prev'', 0, "
                     "''next'', 3, ''fld1'', 10, ''algr'', -2, ''virt'', 2, ''chld'', 0, "
                     "''wdth'', 1, ''za_revi'', 13, ''za_cbox'', 2, ''za_newp'', 2, "
                     "''za_besi'', 2, ''za_misc'', 0, ''zb_tabp'', '''', ''zb_selg'', 2"));

    // A quote in the label code is written as four.
    g.sLabelCode = q("dm'grp");
    mBuildGroupValues(1);
    QVERIFY(gsRecordValues.contains(q("''labl'', ''dm''''grp''")));
}

void TestGroupRows::writerLogsTheLinks()
{
    tGroup &g = groupAt(2);
    g.Grpi = 3;
    g.lPreviousGroup = 2;
    g.lNextGroup = 4;
    g.lParentGroup = 1;
    g.lChildGroup = -5;
    g.lFirstField = 20;

    mBuildGroupValues(2);
    // The log is not switched on yet, so the first build must leave no lines behind.
    QVERIFY(m.logLines().isEmpty());

    m.logToFile();
    mBuildGroupValues(2);
    // The texts are matched to the character, with the leading tab and the blank before the colon
    // in the first line only. A negative link such as child -5 is logged as it stands.
    QCOMPARE(m.logLines(),
             QStringList({"\tPrevious : 2", "\tNext: 4", "\tParent: 1", "\tChild: -5",
                          "\tFirstField: 20"}));
}

void TestGroupRows::queryColumns_data()
{
    QTest::addColumn<int>("tiv");
    QTest::addColumn<QString>("columns");

    // The order differs from that of the value text: chld comes before fld1 here but after virt
    // there, so one list cannot serve for the other.
    const QString common = "kxadv315.grpi, kxadv315.repe, kxadv315.levl, kxadv315.labl, "
                           "kxadv315.fram, kxadv315.inso, kxadv315.inmo, kxadv315.pare, "
                           "kxadv315.prev, kxadv315.next, kxadv315.chld, kxadv315.fld1, "
                           "kxadv315.algr, kxadv315.virt, kxadv315.wdth, kxadv315.za_revi, "
                           "kxadv315.za_cbox, kxadv315.za_newp, kxadv315.za_besi, "
                           "kxadv315.za_misc";
    QTest::newRow("1075") << 1075 << common + ", kxadv315.zb_tabp, kxadv315.zb_selg";
    QTest::newRow("1074") << 1074 << common;
}

void TestGroupRows::queryColumns()
{
    QFETCH(int, tiv);
    QFETCH(QString, columns);

    // The model from init has to go first, because the tiv is chosen in setUp.
    m.tearDown();
    m.setUp(1, tiv);
    QCOMPARE(gsGroupQueryColumns(), columns);
    // The parser's record is exactly what the query names.
    qint32 described = 0;
    // A column missing from the list, or one too many, makes the sum of the field lengths differ
    // from the record length.
    for (const QString &name : gGroupQueryColumnNames())
        described += glGetFieldLength(kGroupTable, name);
    QCOMPARE(described, qint32(mGetRecordLength(kGroupTable)));
}

void TestGroupRows::alignment_data()
{
    QTest::addColumn<QVariant>("member"); // invalid: the row comes from the host
    QTest::addColumn<int>("algr");
    QTest::addColumn<int>("read");

    // Zero and positive members are stored one higher and negative ones one lower, so 2 becomes 3
    // and -3 becomes -4. That keeps 0 out of what is written here, and a host row that does hold 0
    // reads as -1.
    QTest::newRow("0") << QVariant(0) << 1 << 0;
    QTest::newRow("default of group 3") << QVariant(-3) << -4 << -3;
    QTest::newRow("special 2") << QVariant(2) << 3 << 2;
    QTest::newRow("host 0") << QVariant() << 0 << -1;
}

void TestGroupRows::alignment()
{
    QFETCH(QVariant, member);
    QFETCH(int, algr);
    QFETCH(int, read);

    QString row;
    if (member.isValid()) {
        tGroup &g = groupAt(1);
        g.Grpi = 2;
        g.lAlignmentGroupId = qint16(member.toInt());
        mBuildGroupValues(1);
        QCOMPARE(valueOf(gsRecordValues, "algr"), QVariant(qint64(algr)));
        QString error;
        row = imageOfValues(kGroupTable, gsRecordValues, 1, ImageMode::Padded, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    } else {
        row = hostRow({{"grpi", 2}, {"algr", algr}});
    }
    // Without the reset the check below could pass on the value left over from writing.
    gResetModelArrays();

    mParseGroupRecords(row, 1, mGetRecordLength(kGroupTable));

    QCOMPARE(gaGroups[1].lAlignmentGroupId, qint16(read));
}

void TestGroupRows::miscBits_data()
{
    QTest::addColumn<int>("misc");
    QTest::addColumn<QString>("members"); // check on box, rich view, new page MO, dashboard

    QTest::newRow("0") << 0 << "FFFF";
    // 5 is 1 + 4 and sets the first and third flag; 10 is 2 + 8 and sets the other two.
    QTest::newRow("5") << 5 << "TFTF";
    QTest::newRow("10") << 10 << "FTFT";
    QTest::newRow("15") << 15 << "TTTT";
}

void TestGroupRows::miscBits()
{
    QFETCH(int, misc);
    QFETCH(QString, members);

    mParseGroupRecords(hostRow({{"grpi", 2}, {"za_misc", misc}}), 1, mGetRecordLength(kGroupTable));
    QCOMPARE(rowMembers(gaGroups[1]).filter("misc="), QStringList {"misc=" + members});

    // Written from the group just parsed, with no reset between, so the bits must survive reading
    // and writing.
    mBuildGroupValues(1);
    QCOMPARE(valueOf(gsRecordValues, "za_misc"), QVariant(qint64(misc)));
}

void TestGroupRows::storedFormVersion_data()
{
    QTest::addColumn<int>("rootRevision"); // 0: no root row
    QTest::addColumn<int>("rootLevel");
    QTest::addColumn<int>("otherLevel");
    QTest::addColumn<int>("stored");

    // The result is the higher of the root's revision and a negative level taken without its sign.
    // Revision 9 with level -11 gives 11, and level -12 on another group lifts revision 10 to 12.
    // Without a root row 13 is expected.
    QTest::newRow("revision 9, level -11") << 9 << -11 << 1 << 11;
    QTest::newRow("revision 12, level 0") << 12 << 0 << 1 << 12;
    QTest::newRow("a group's level above it") << 10 << 0 << -12 << 12;
    QTest::newRow("no root row") << 0 << 0 << 2 << 13;
}

void TestGroupRows::storedFormVersion()
{
    QFETCH(int, rootRevision);
    QFETCH(int, rootLevel);
    QFETCH(int, otherLevel);
    QFETCH(int, stored);

    QString batch;
    if (rootRevision != 0)
        batch += hostRow({{"grpi", 1}, {"za_revi", rootRevision}, {"levl", rootLevel}});
    // Only the root's revision counts.
    batch += hostRow({{"grpi", 2}, {"za_revi", 5}, {"levl", otherLevel}});

    // The count has to match the rows appended above, as the root row is left out when
    // rootRevision is 0.
    mParseGroupRecords(batch, rootRevision != 0 ? 2 : 1, mGetRecordLength(kGroupTable));

    QCOMPARE(glStoredFormVersion, stored);
}

void TestGroupRows::gapsBecomeFreeSlots()
{
    m.logToFile();
    gFormContext.sFormDescription = QStringLiteral("Orders");
    // No column of the row carries this member, so it survives only if the parser fills element 0
    // in place.
    gaGroups[0].sTabDesc = QStringLiteral("kept");
    const QString batch = hostRow({{"grpi", 1}, {"za_revi", 13}, {"virt", 1}})
        + hostRow({{"grpi", 0}, {"labl", "dmgrp.zero"}})
        + hostRow({{"grpi", 2}, {"labl", "dmgrp.a"}, {"next", 5}, {"za_cbox", 1}})
        + hostRow({{"grpi", 5}, {"labl", "dmgrp.b"}, {"prev", 2}, {"wdth", 3}});

    mParseGroupRecords(batch, 4, mGetRecordLength(kGroupTable));

    // The highest grpi sets the size, not the count of rows: 1, 2 and 5 need five elements, and 3
    // and 4 stay free.
    QCOMPARE(gaGroups.size(), size_t(5));
    QCOMPARE(gaGroups[2].Grpi, qint16(-1));
    QCOMPARE(gaGroups[3].Grpi, qint16(-1));
    QVERIFY(!gaGroups[2].bStored && !gaGroups[3].bStored);
    QCOMPARE(gaGroups[4].Grpi, qint16(5));
    QCOMPARE(gaGroups[4].sLabelCode, QStringLiteral("dmgrp.b"));
    QCOMPARE(gaGroups[0].sTabDesc, QStringLiteral("kept"));
    QVERIFY(gaGroups[0].bVirtualGroup);
    for (const int index : {0, 1, 4}) {
        const tGroup &g = gaGroups[size_t(index)];
        QVERIFY(g.bStored);
        QVERIFY(!g.bChanged);
        QCOMPARE(hostCopies(g), copiedMembers(g));
    }
    // The root row is logged under the form description, the others under their label code. The
    // row with grpi 0 is counted among the four but takes no element.
    QCOMPARE(m.logLines(),
             QStringList({"Group Orders Loaded", "Group row with grpi 0 passed over",
                          "Group dmgrp.a Loaded", "Group dmgrp.b Loaded"}));
}

void TestGroupRows::tabPageColumnsNeedTiv1075()
{
    m.tearDown();
    m.setUp(1, 1074);
    tGroup &g = groupAt(1);
    g.Grpi = 2;
    g.bSelectionGroup = true;
    g.sParentTable = QStringLiteral("dmord100");

    mBuildGroupValues(1);
    QVERIFY(!gsRecordValues.contains(QStringLiteral("zb_")));
    // With tiv 1074 the text ends at za_misc, although both members behind the zb_ columns are
    // set.
    QVERIFY(gsRecordValues.endsWith(q(", ''za_misc'', 0")));

    // The host has the columns, but the query does not name them.
    QString row = hostRow({{"grpi", 2}, {"zb_tabp", "dmord100"}, {"zb_selg", 1}});
    // The image is just as long as the record without the zb_ columns, so the values given for
    // them cannot reach the parser.
    QCOMPARE(row.size(), qsizetype(mGetRecordLength(kGroupTable)));
    gResetModelArrays();
    mParseGroupRecords(row, 1, mGetRecordLength(kGroupTable));
    QCOMPARE(gaGroups[1].sParentTable, QString());
    QVERIFY(!gaGroups[1].bSelectionGroup);
}

void TestGroupRows::roundTrip_data()
{
    addBytesAndModeRows();
}

// Written, read back into an emptied model, written again: the same rows.
void TestGroupRows::roundTrip()
{
    QFETCH(int, bytesPerChar);
    QFETCH(ImageMode, mode);

    m.tearDown();
    m.setUp(bytesPerChar);
    // Element 0 is there from setUp on, so it is put back to defaults before it is filled.
    tGroup &form = groupAt(0);
    form = tGroup();
    form.Grpi = 1;
    form.bVirtualGroup = true;
    form.lChildGroup = 2;
    form.iGroupWidth = 1;
    form.bRichView = true;
    form.sLabelCode = q("a''b");
    tGroup &a = groupAt(1);
    a.Grpi = 2;
    a.bRepeatingGroup = true;
    a.lGroupLevel = 2;
    a.sLabelCode = q("a'b");
    a.bShowGroupBox = true;
    a.bGroupInMultiOcc = true;
    a.lParentGroup = 1;
    a.lNextGroup = 3;
    a.lFirstField = 120;
    a.lAlignmentGroupId = -3;
    a.iGroupWidth = 2;
    a.bCheckBoxesOnly = true;
    a.bPlaceBeside = true;
    a.bCheckOnGroupBox = true;
    a.bNewPageMO = true;
    a.sParentTable = q("a'b");
    a.bSelectionGroup = true;
    tGroup &b = groupAt(2);
    b.Grpi = 3;
    b.lGroupLevel = 2;
    // A quote followed by a comma looks like the end of a value in the text, and must still come
    // back as part of the label.
    b.sLabelCode = q("x',y");
    b.bGroupInSingleOcc = true;
    b.lParentGroup = 1;
    b.lPreviousGroup = 2;
    b.lAlignmentGroupId = 4;
    b.iGroupWidth = 1;
    b.bNewPage = true;
    b.bButtonGroupOnDashboard = true;
    b.sParentTable = q("a'b");

    QList<QStringList> members;
    QStringList written;
    QString batch;
    // Each build overwrites gsRecordValues, so its text is kept and turned into an image before
    // the next group is written.
    for (qint16 i = 0; i < 3; ++i) {
        members << rowMembers(gaGroups[size_t(i)]);
        mBuildGroupValues(i);
        written << gsRecordValues;
        QString error;
        batch += imageOfValues(kGroupTable, gsRecordValues, bytesPerChar, mode, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    gResetModelArrays();
    glStoredFormVersion = 13;

    mParseGroupRecords(batch, 3, mGetRecordLength(kGroupTable));

    QCOMPARE(gaGroups.size(), size_t(3));
    for (qint16 i = 0; i < 3; ++i) {
        const tGroup &g = gaGroups[size_t(i)];
        QCOMPARE(rowMembers(g), members.at(i));
        QCOMPARE(hostCopies(g), copiedMembers(g));
        QVERIFY(g.bStored && !g.bChanged);
        mBuildGroupValues(i);
        QCOMPARE(gsRecordValues, written.at(i));
    }
    // The root row was written with za_revi 13 and no group has a negative level, so the version
    // stays at 13.
    QCOMPARE(glStoredFormVersion, 13);
}

// No test needs a window, so a core application is enough. The moc output is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestGroupRows)
#include "tst_grouprows.moc"
