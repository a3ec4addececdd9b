// The form-version rules: generations and revisions of backend codes, the
// limits of backend, session and VRC, and the feature bits per version.

#include "PlatformDoubles.h"
#include "model/FormVersions.h"
#include "model/globals.h"

#include <QFile>
#include <QtTest>

using namespace qme;
using namespace qme::test;

class TestFormVersions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void generation_data();
    void generation();
    void revision_data();
    void revision();
    void backendLimit_data();
    void backendLimit();
    void sessionLimit_data();
    void sessionLimit();
    void vrcLimit_data();
    void vrcLimit();
    void featureBits_data();
    void featureBits();
    void limitsAreLogged();
};

// The limit functions take no arguments and read these globals, so a value left by one data row
// could decide the result of the next. Logging is turned off here as well, which also holds when
// the log test fails halfway.
void TestFormVersions::cleanup()
{
    glBackendGeneration = 0;
    glBackendRevision = 0;
    glScriptTiv = 0;
    glVrcTiv = 0;
    glFormVersion = 0;
    gbLogging = false;
}

void TestFormVersions::generation_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("generation");

    // The first character alone decides: g, v, w, x and y give 1 to 5, whatever digits follow.
    QTest::newRow("g") << "g001" << 0 << 1;
    QTest::newRow("v") << "v001" << 0 << 2;
    QTest::newRow("w") << "w999" << 0 << 3;
    QTest::newRow("x") << "x007" << 0 << 4;
    QTest::newRow("y") << "y007" << 0 << 5;
    // Unknown letters get 99, which lies above the known generations, so a comparison with a least
    // generation treats them as new: backendLimit_data() expects 13 for 99 as it does for 5. Case
    // matters, so "Y" is not "y".
    QTest::newRow("upper-case Y is unknown") << "Y007" << 0 << 99;
    QTest::newRow("z is unknown") << "z001" << 0 << 99;
    QTest::newRow("a digit is unknown") << "1007" << 0 << 99;
    // With a blank or nothing in first place the second argument comes back unchanged, here 4 and
    // then 0.
    QTest::newRow("blank keeps the generation") << " 007" << 4 << 4;
    QTest::newRow("empty keeps the generation") << "" << 0 << 0;
}

void TestFormVersions::generation()
{
    QFETCH(QString, code);
    QFETCH(int, current);
    QFETCH(int, generation);
    QCOMPARE(glBackendGenerationOf(code, current), generation);
}

void TestFormVersions::revision_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("revision");

    QTest::newRow("y007") << "y007" << 7;
    QTest::newRow("y999") << "y999" << 999;
    // Only the last three characters are read: "061" gives 61.
    QTest::newRow("last three of a longer code") << "x0061" << 61;
    // Reading stops at the first character that is no digit, so "0a7" gives 0 and not 7, while
    // leading blanks, as in " 12", are skipped.
    QTest::newRow("digits then a letter") << "y0a7" << 0;
    QTest::newRow("blanks before the digits") << "y 12" << 12;
    QTest::newRow("not a number") << "yabc" << 0;
    // With fewer than four characters the letter is among the last three, so "y7" starts with no
    // digit and gives 0.
    QTest::newRow("short code") << "y7" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestFormVersions::revision()
{
    QFETCH(QString, code);
    QFETCH(int, revision);
    QCOMPARE(glBackendRevisionOf(code), revision);
}

void TestFormVersions::backendLimit_data()
{
    QTest::addColumn<int>("revision");
    QTest::addColumn<int>("generation");
    QTest::addColumn<int>("limit");

    // Up to revision 5 the generation has no say, which is why these rows vary it: 0 and 2 give 8,
    // 3 gives 9, 4 and 5 give 10.
    QTest::newRow("revision 0") << 0 << 5 << 8;
    QTest::newRow("revision 2") << 2 << 99 << 8;
    QTest::newRow("revision 3") << 3 << 1 << 9;
    QTest::newRow("revision 4") << 4 << 4 << 10;
    QTest::newRow("revision 5") << 5 << 99 << 10;
    // From revision 6 on the generation counts too. Below 5 the limit stays at 11 even for
    // revision 7; from 5 on it is 12 for revision 6 and 13 for revision 7.
    QTest::newRow("revision 6, generation 4") << 6 << 4 << 11;
    QTest::newRow("revision 6, generation 0") << 6 << 0 << 11;
    QTest::newRow("revision 6, generation 5") << 6 << 5 << 12;
    QTest::newRow("revision 7, generation 4") << 7 << 4 << 11;
    QTest::newRow("revision 7, generation 5") << 7 << 5 << 13;
    QTest::newRow("revision 999, generation 99") << 999 << 99 << 13;
}

void TestFormVersions::backendLimit()
{
    QFETCH(int, revision);
    QFETCH(int, generation);
    QFETCH(int, limit);
    glBackendRevision = revision;
    glBackendGeneration = generation;
    QCOMPARE(mlGetBackendFormVersion(), limit);
}

void TestFormVersions::sessionLimit_data()
{
    QTest::addColumn<int>("scriptTiv");
    QTest::addColumn<int>("generation");
    QTest::addColumn<int>("limit");

    // Either condition is enough for 13: a script value of at least 1075 or a generation of at
    // least 5. If neither holds, the limit is 10. The first two rows fix the edge with a
    // generation too low to help.
    QTest::newRow("1074, generation 4") << 1074 << 4 << 10;
    QTest::newRow("1075, generation 4") << 1075 << 4 << 13;
    QTest::newRow("not asked, generation 5") << 0 << 5 << 13;
    QTest::newRow("not asked, generation 99") << 0 << 99 << 13;
    // Both values are 0, as after cleanup(), so nothing known about the backend gives the lower
    // limit.
    QTest::newRow("not asked, generation 0") << 0 << 0 << 10;
}

void TestFormVersions::sessionLimit()
{
    QFETCH(int, scriptTiv);
    QFETCH(int, generation);
    QFETCH(int, limit);
    glScriptTiv = scriptTiv;
    glBackendGeneration = generation;
    QCOMPARE(mlGetSessionFormVersion(), limit);
}

void TestFormVersions::vrcLimit_data()
{
    QTest::addColumn<int>("vrcTiv");
    QTest::addColumn<int>("limit");

    // The limit rises at 1600 and at 1700, and the rows stand on both sides of each edge. A failed
    // look-up leaves 0, which falls into the lowest range and needs no case of its own.
    QTest::newRow("failed look-up") << 0 << 11;
    QTest::newRow("1599") << 1599 << 11;
    QTest::newRow("1600") << 1600 << 12;
    QTest::newRow("1699") << 1699 << 12;
    QTest::newRow("1700") << 1700 << 13;
}

void TestFormVersions::vrcLimit()
{
    QFETCH(int, vrcTiv);
    QFETCH(int, limit);
    glVrcTiv = vrcTiv;
    QCOMPARE(mlGetVrcFormVersion(), limit);
}

void TestFormVersions::featureBits_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("supported");

    // 0 is the value cleanup() sets; it must allow nothing, even the bit that version 8 has.
    QTest::newRow("not determined") << 0 << 1 << false;
    QTest::newRow("7 allows nothing") << 7 << 1 << false;
    QTest::newRow("8: rich view") << 8 << 1 << true;
    QTest::newRow("8: button group") << 8 << 2 << false;
    // The argument is a mask, and one supported bit in it is enough: 3 is 1 and 2, of which
    // version 8 has just the first. A caller that needs both has to ask for each alone.
    QTest::newRow("8: rich view or button group") << 8 << 3 << true;
    QTest::newRow("9: linked form command") << 9 << 4 << true;
    QTest::newRow("9: sequence number") << 9 << 16 << true;
    // From here the rows come in pairs around the version that brings a bit: 32 is refused at 9
    // and allowed at 10, 128 changes at 11, 256 at 12 and 512 at 13.
    QTest::newRow("9: initially hidden") << 9 << 32 << false;
    QTest::newRow("10: initially hidden") << 10 << 32 << true;
    QTest::newRow("10: double input") << 10 << 64 << true;
    QTest::newRow("10: bit 128") << 10 << 128 << false;
    QTest::newRow("11: bit 128") << 11 << 128 << true;
    QTest::newRow("11: UUID") << 11 << 256 << false;
    QTest::newRow("12: UUID") << 12 << 256 << true;
    QTest::newRow("12: drag and drop") << 12 << 512 << false;
    QTest::newRow("13: drag and drop") << 13 << 512 << true;
    // Bit 8 is refused at both ends of the range, 8 and 13, so it doesn't follow the pattern of
    // the bits around it.
    QTest::newRow("13: bit 8") << 13 << 8 << false;
    QTest::newRow("8: bit 8") << 8 << 8 << false;
    // A version above 13 is not treated like 13 but allows nothing, the same as one below 8.
    QTest::newRow("14 allows nothing") << 14 << 1 << false;
    QTest::newRow("negative allows nothing") << -1 << 1 << false;
}

void TestFormVersions::featureBits()
{
    QFETCH(int, version);
    QFETCH(int, bits);
    QFETCH(bool, supported);
    glFormVersion = version;
    QCOMPARE(gbFormVersionSupports(bits), supported);
}

void TestFormVersions::limitsAreLogged()
{
    TestPlatform platform;
    gsTempPath = platform.files->tempPath();
    gbLogging = true;
    gbLogFirstWrite = false;
    // The values give three results that can be traced: revision 6 with generation 5 allows 12,
    // generation 5 lifts the session to 13 although 1074 alone would give 10, and 1650 lies
    // between 1600 and 1700, which gives 12.
    glBackendRevision = 6;
    glBackendGeneration = 5;
    glScriptTiv = 1074;
    glVrcTiv = 1650;
    // The results are dropped, since these calls are made for the log lines they write. Their
    // order is the order expected below.
    mlGetBackendFormVersion();
    mlGetSessionFormVersion();
    mlGetVrcFormVersion();

    QFile file(gsTempPath + QStringLiteral("/QuilmrEd.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))) {
        // Cuts off what the log puts before " - ", three characters long itself, so that the
        // comparison rests on the message alone. Lines without it, such as the empty rest after
        // the last line end, are left out.
        const qsizetype at = line.indexOf(QStringLiteral(" - "));
        if (at >= 0)
            lines << line.mid(at + 3);
    }
    // Comparing the whole list also fails on an extra, missing or repeated line, so each call must
    // log exactly once.
    QCOMPARE(lines, QStringList({"Form version supported by backend  12",
                                 "Form version supported by session  13",
                                 "Form version supported by VRC  12"}));
}

QTEST_GUILESS_MAIN(TestFormVersions)
#include "tst_formversions.moc"
