/*
 * Checks how the global register of host table descriptions lays out records and how column values
 * are read from them. An expected catalogue of thirty tables is compared with what the two init
 * functions register, for one and for two bytes per character. registerAll empties the register
 * and sets three globals first, since they decide widths and optional columns at registration; the
 * tests then ask for positions, lengths and values by table and column name. Positions count from
 * 1, and a multibyte column is followed by a terminator. The register outlives a test, so cleanup
 * empties it.
 */
#include "PlatformDoubles.h"
#include "host/HostTables.h"
#include "host/TableDescriptions.h"
#include "model/Log.h"
#include "model/globals.h"

#include <algorithm>
#include <vector>

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// Start positions with the terminators of earlier columns counted in. start and start2 agree up to
// the first multibyte column of a table: in kxadv140, desc starts at 36 in both, while expi behind
// it starts at 36 + 70 + 1 = 107 or at 36 + 140 + 1 = 177.
struct ExpectedColumn
{
    const char *name;
    int width; // in host characters
    // 6 marks a column of fixed width, 11 a multibyte text, whose width is multiplied by the bytes
    // per character and which takes one terminator more.
    int type;
    int start; // one byte per character
    int start2; // two bytes per character
};

// The lengths include a terminator for each multibyte column: kxadv300 has 26 fixed characters, so
// 26 + 60 + 1 = 87, and 26 + 120 + 1 = 147 with two bytes.
struct ExpectedTable
{
    const char *name;
    int number;
    int length; // one byte per character
    int length2; // two bytes per character
    std::vector<ExpectedColumn> columns;
};

// Every description with its conditional columns, as the catalogue lists it.
// clang-format off
const std::vector<ExpectedTable> kExpectedTables = {
    {"kxadv300", 16, 87, 147, {
        {"clan", 1, 6, 1, 1}, {"cpac", 2, 6, 2, 2}, {"cmod", 3, 6, 4, 4}, {"cfrm", 9, 6, 7, 7},
        {"vers", 4, 6, 16, 16}, {"rele", 2, 6, 20, 20}, {"cust", 4, 6, 22, 22},
        {"lanl", 1, 6, 26, 26}, {"desc", 60, 11, 27, 27}
    }},
    {"kxadv200", 12, 46, 46, {
        {"cpac", 2, 6, 1, 1}, {"cmod", 3, 6, 3, 3}, {"cses", 8, 6, 6, 6}, {"vers", 4, 6, 14, 14},
        {"rele", 2, 6, 18, 18}, {"cust", 4, 6, 20, 20}, {"stsc", 3, 6, 24, 24},
        {"cmop", 3, 6, 27, 27}, {"cprs", 9, 6, 30, 30}, {"mpac", 2, 6, 39, 39},
        {"mmod", 3, 6, 41, 41}, {"mfln", 3, 6, 44, 44}
    }},
    {"kxadv315", 4, 78, 78, {
        {"grpi", 4, 6, 1, 1}, {"repe", 1, 6, 5, 5}, {"levl", 3, 6, 6, 6}, {"labl", 17, 6, 9, 9},
        {"fram", 1, 6, 26, 26}, {"inso", 1, 6, 27, 27}, {"inmo", 1, 6, 28, 28},
        {"pare", 4, 6, 29, 29}, {"prev", 4, 6, 33, 33}, {"next", 4, 6, 37, 37},
        {"chld", 4, 6, 41, 41}, {"fld1", 5, 6, 45, 45}, {"algr", 4, 6, 50, 50},
        {"virt", 1, 6, 54, 54}, {"wdth", 4, 6, 55, 55}, {"za_revi", 4, 6, 59, 59},
        {"za_cbox", 1, 6, 63, 63}, {"za_newp", 1, 6, 64, 64}, {"za_besi", 1, 6, 65, 65},
        {"za_misc", 4, 6, 66, 66}, {"zb_tabp", 8, 6, 70, 70}, {"zb_selg", 1, 6, 78, 78}
    }},
    {"kxadv301", 5, 214, 214, {
        {"sequ", 5, 6, 1, 1}, {"xpos", 4, 6, 6, 6}, {"ypos", 4, 6, 10, 10},
        {"fldn", 17, 6, 14, 14}, {"elem", 4, 6, 31, 31}, {"pacd", 2, 6, 35, 35},
        {"cdom", 12, 6, 37, 37}, {"typf", 3, 6, 49, 49}, {"difo", 30, 6, 52, 52},
        {"difl", 1, 6, 82, 82}, {"mini", 4, 6, 83, 83}, {"maxd", 4, 6, 87, 87},
        {"mxdl", 1, 6, 91, 91}, {"maxi", 4, 6, 92, 92}, {"mxil", 1, 6, 96, 96},
        {"sttp", 4, 6, 97, 97}, {"zoom", 3, 6, 101, 101}, {"zprg", 15, 6, 104, 104},
        {"zopm", 1, 6, 119, 119}, {"zret", 17, 6, 120, 120}, {"defa", 1, 6, 137, 137},
        {"cmes", 12, 6, 138, 138}, {"echo", 1, 6, 150, 150}, {"flen", 4, 6, 151, 151},
        {"mand", 1, 6, 155, 155}, {"dcex", 20, 6, 156, 156}, {"labl", 34, 6, 176, 176},
        {"omod", 5, 6, 210, 210}
    }},
    {"kxadv302", 6, 140, 270, {
        {"cpac", 2, 6, 1, 1}, {"sequ", 5, 6, 3, 3}, {"za_prop", 1, 6, 8, 8},
        {"inpc", 65, 11, 9, 9}, {"defa", 65, 11, 75, 140}
    }},
    {"kxadv308", 7, 159, 159, {
        {"grpi", 4, 6, 1, 1}, {"pare", 5, 6, 5, 5}, {"next", 5, 6, 10, 10}, {"chld", 5, 6, 15, 15},
        {"fwup", 1, 6, 20, 20}, {"behi", 1, 6, 21, 21}, {"inso", 1, 6, 22, 22},
        {"inmo", 1, 6, 23, 23}, {"lali", 3, 6, 24, 24}, {"lxpo", 4, 6, 27, 27},
        {"depe", 1, 6, 31, 31}, {"lpos", 3, 6, 32, 32}, {"llso", 4, 6, 35, 35},
        {"lhso", 4, 6, 39, 39}, {"llmo", 4, 6, 43, 43}, {"lhmo", 4, 6, 47, 47},
        {"xend", 4, 6, 51, 51}, {"colu", 4, 6, 55, 55}, {"optx", 4, 6, 59, 59},
        {"za_hght", 4, 6, 63, 63}, {"za_view", 1, 6, 67, 67}, {"za_yesv", 4, 6, 68, 68},
        {"za_srch", 17, 6, 72, 72}, {"za_cnst", 4, 6, 89, 89}, {"za_icon", 16, 6, 93, 93},
        {"za_zind", 4, 6, 109, 109}, {"ctrl", 3, 6, 113, 113}, {"za_adju", 3, 6, 116, 116},
        {"za_able", 1, 6, 119, 119}, {"za_misc", 4, 6, 120, 120}, {"zb_uuid", 36, 6, 124, 124}
    }},
    {"kxadv316", 3, 38, 38, {
        {"btyp", 3, 6, 1, 1}, {"sern", 5, 6, 4, 4}, {"mscf", 25, 6, 9, 9}, {"sequ", 5, 6, 34, 34}
    }},
    {"kxadv400", 1, 129, 189, {
        {"cpac", 2, 6, 1, 1}, {"cdom", 12, 6, 3, 3}, {"vers", 4, 6, 15, 15},
        {"rele", 2, 6, 19, 19}, {"cust", 4, 6, 21, 21}, {"desc", 60, 11, 25, 25},
        {"leng", 4, 6, 86, 146}, {"lene", 4, 6, 90, 150}, {"difo", 30, 6, 94, 154},
        {"digb", 3, 6, 124, 184}, {"diga", 3, 6, 127, 187}
    }},
    {"kxadv400_2", 27, 14, 14, {
        {"cpac", 2, 6, 1, 1}, {"cdom", 12, 6, 3, 3}
    }},
    {"kxadv420", 30, 18, 18, {
        {"cpac", 2, 6, 1, 1}, {"cmod", 3, 6, 3, 3}, {"flno", 3, 6, 6, 6}, {"vers", 4, 6, 9, 9},
        {"rele", 2, 6, 13, 13}, {"cust", 4, 6, 15, 15}
    }},
    {"kxadv422", 2, 139, 169, {
        {"cpac", 2, 6, 1, 1}, {"cmod", 3, 6, 3, 3}, {"flno", 3, 6, 6, 6}, {"vers", 4, 6, 9, 9},
        {"rele", 2, 6, 13, 13}, {"cust", 4, 6, 15, 15}, {"fdnm", 8, 6, 19, 19},
        {"fdno", 4, 6, 27, 27}, {"comb", 1, 6, 31, 31}, {"pacd", 2, 6, 32, 32},
        {"cdom", 12, 6, 34, 34}, {"repf", 1, 6, 46, 46}, {"dept", 3, 6, 47, 47},
        {"mand", 1, 6, 50, 50}, {"iniv", 30, 11, 51, 51}, {"acti", 1, 6, 82, 112},
        {"rfpa", 2, 6, 83, 113}, {"rfmo", 3, 6, 85, 115}, {"rffn", 3, 6, 88, 118},
        {"rffd", 8, 6, 91, 121}, {"refm", 3, 6, 99, 129}, {"rfin", 1, 6, 102, 132},
        {"rfup", 3, 6, 103, 133}, {"rfde", 3, 6, 106, 136}, {"rfmc", 12, 6, 109, 139},
        {"rfmp", 2, 6, 121, 151}, {"clab", 17, 6, 123, 153}
    }},
    {"kxadv422_2", 25, 16, 16, {
        {"cpac", 2, 6, 1, 1}, {"cmod", 3, 6, 3, 3}, {"flno", 3, 6, 6, 6}, {"fdnm", 8, 6, 9, 9}
    }},
    {"kxadv422fields", 17, 96, 126, {
        {"fdno", 4, 6, 1, 1}, {"fdnm", 8, 6, 5, 5}, {"acti", 1, 6, 13, 13}, {"dept", 3, 6, 14, 14},
        {"clab", 17, 6, 17, 17}, {"pacd", 2, 6, 34, 34}, {"cdom", 12, 6, 36, 36},
        {"rfpa", 2, 6, 48, 48}, {"rfmo", 3, 6, 50, 50}, {"rffn", 3, 6, 53, 53},
        {"rffd", 8, 6, 56, 56}, {"mand", 1, 6, 64, 64}, {"iniv", 30, 11, 65, 65},
        {"comb", 1, 6, 96, 126}
    }},
    {"kxadv140", 9, 118, 198, {
        {"clan", 1, 6, 1, 1}, {"cpac", 2, 6, 2, 2}, {"clab", 17, 6, 4, 4}, {"lhgt", 2, 6, 21, 21},
        {"leng", 3, 6, 23, 23}, {"vers", 4, 6, 26, 26}, {"rele", 2, 6, 30, 30},
        {"cust", 4, 6, 32, 32}, {"desc", 70, 11, 36, 36}, {"expi", 1, 6, 107, 177},
        {"seak", 10, 11, 108, 178}
    }},
    {"kxadv140_2", 26, 22, 22, {
        {"clab", 17, 6, 1, 1}, {"leng", 3, 6, 18, 18}, {"lhgt", 2, 6, 21, 21}
    }},
    {"kxadv450", 11, 159, 291, {
        {"clan", 1, 6, 1, 1}, {"cpac", 2, 6, 2, 2}, {"cmes", 12, 6, 4, 4}, {"vers", 4, 6, 16, 16},
        {"rele", 2, 6, 20, 20}, {"cust", 4, 6, 22, 22}, {"expi", 1, 6, 26, 26},
        {"mess", 132, 11, 27, 27}
    }},
    {"kxadv450_2", 22, 12, 12, {
        {"cmes", 12, 6, 1, 1}
    }},
    {"kxadv200_2", 23, 21, 21, {
        {"cpac", 2, 6, 1, 1}, {"cmod", 3, 6, 3, 3}, {"cses", 8, 6, 6, 6}, {"mpac", 2, 6, 14, 14},
        {"mmod", 3, 6, 16, 16}, {"mfln", 3, 6, 19, 19}
    }},
    {"kxadv360", 13, 25, 25, {
        {"clan", 1, 6, 1, 1}, {"cpac", 2, 6, 2, 2}, {"cmod", 3, 6, 4, 4}, {"cmen", 8, 6, 7, 7},
        {"parm", 1, 6, 15, 15}, {"vers", 4, 6, 16, 16}, {"rele", 2, 6, 20, 20},
        {"cust", 4, 6, 22, 22}
    }},
    {"kxadv360_2", 24, 14, 14, {
        {"cpac", 2, 6, 1, 1}, {"cmod", 3, 6, 3, 3}, {"cmen", 8, 6, 6, 6}, {"parm", 1, 6, 14, 14}
    }},
    {"kxdsk903", 33, 32, 32, {
        {"icgp", 16, 6, 1, 1}, {"icon", 16, 6, 17, 17}
    }},
    {"kxadv230", 34, 14, 14, {
        {"cpac", 2, 6, 1, 1}, {"cmod", 3, 6, 3, 3}, {"cprs", 9, 6, 6, 6}
    }},
    {"kxadv401", 14, 31, 31, {
        {"cdom", 12, 6, 1, 1}, {"ctnm", 15, 6, 13, 13}, {"cnst", 4, 6, 28, 28}
    }},
    {"kxadv402", 15, 41, 81, {
        {"edes", 40, 11, 1, 1}
    }},
    {"labelset", 28, 96, 166, {
        {"cpac", 2, 6, 1, 1}, {"clab", 17, 6, 3, 3}, {"leng", 3, 6, 20, 20},
        {"lhgt", 3, 6, 23, 23}, {"desc", 70, 11, 26, 26}
    }},
    {"grouplabelset", 18, 161, 301, {
        {"cpac", 2, 6, 1, 1}, {"clab", 17, 6, 3, 3}, {"tdsc", 70, 11, 20, 20},
        {"fdsc", 70, 11, 91, 161}
    }},
    {"tabelveldset", 19, 67, 97, {
        {"fldn", 16, 6, 1, 1}, {"pacd", 2, 6, 17, 17}, {"cdom", 12, 6, 19, 19},
        {"mand", 1, 6, 31, 31}, {"pcrf", 2, 6, 32, 32}, {"nrel", 3, 6, 34, 34},
        {"iniv", 30, 11, 37, 37}
    }},
    {"domainset", 20, 63, 63, {
        {"pacd", 14, 6, 1, 1}, {"dtyp", 2, 6, 15, 15}, {"chkb", 1, 6, 17, 17},
        {"difo", 30, 6, 18, 18}, {"digb", 3, 6, 48, 48}, {"diga", 3, 6, 51, 51},
        {"leng", 3, 6, 54, 54}, {"difl", 3, 6, 57, 57}, {"segm", 1, 6, 60, 60},
        {"ncns", 3, 6, 61, 61}
    }},
    {"enum set", 32, 77, 117, {
        {"cpac", 2, 6, 1, 1}, {"cdom", 12, 6, 3, 3}, {"yesv", 3, 6, 15, 15},
        {"cnst", 4, 6, 18, 18}, {"ctnm", 15, 6, 22, 22}, {"edes", 40, 11, 37, 37}
    }},
    {"enum descs", 31, 59, 99, {
        {"cpac", 2, 6, 1, 1}, {"cdom", 12, 6, 3, 3}, {"cnst", 4, 6, 15, 15},
        {"edes", 40, 11, 19, 19}
    }},
};
// clang-format on

const QChar kTerm(0x0001);

// Writes a value as the host's fixed columns hold it, blanks on the right: "dmorno" at width 17
// gets 11. A text longer than the width stays uncut, because QString makes an empty string of a
// negative count.
QString padded(const QString &text, int width)
{
    return text + QString(width - text.size(), QLatin1Char(' '));
}

// Registers the whole catalogue the way the start-up does.
void registerAll(int bytesPerChar, int sessionTiv = 1075, int generation = 5)
{
    // Emptied first: columns left from an earlier registration could still be found, for instance
    // zb_uuid after a change to generation 4.
    gResetTableDescriptions();
    // Set before the init calls: a multibyte width is fixed with the value glBytesPerChar has at
    // registration, and the other two decide which optional columns come in.
    glBytesPerChar = bytesPerChar;
    glSessionTiv = sessionTiv;
    glBackendGeneration = generation;
    gInitFormTableDescriptions();
    gInitTableDescriptions();
}

// The registered columns of a table, in sequence order.
QStringList registeredColumns(const QString &table)
{
    QStringList names;
    const qint16 number = gcolTables.value(table);
    // Slots count from 1, as sequence number 0 is refused. The walk ends at the first empty name,
    // so a gap would hide the columns behind it.
    for (int i = 1; i <= kMaxTableColumns && !gasTableFieldNames[number][i].isEmpty(); ++i)
        names.append(gasTableFieldNames[number][i]);
    return names;
}

// Announces one warning. Qt Test uses up an announced message with its first match and fails the
// test when it does not come, so this is called once per expected warning.
void expectUndescribedWarning()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not described")));
}

} // namespace

class TestTableDescriptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void catalogue_data();
    void catalogue();
    void tableNumbersInUse();
    void formTablesFirst();
    void conditionalColumns_data();
    void conditionalColumns();
    void fieldDataLoadedLoggedOnce();
    void layoutPositions_data();
    void layoutPositions();
    void terminatorDistance_data();
    void terminatorDistance();
    void readers_data();
    void readers();
    void refusedRegistration_data();
    void refusedRegistration();
    void undescribedNames_data();
    void undescribedNames();
    void layoutFollowsRegistration();

private:
    std::unique_ptr<TestPlatform> m_platform;
};

void TestTableDescriptions::init()
{
    m_platform = std::make_unique<TestPlatform>();
    gsTempPath = m_platform->files->tempPath();
    gbLogging = false;
}

void TestTableDescriptions::cleanup()
{
    // Besides the register, the globals that steer registration go back to zero, so a test that
    // does not set them does not inherit a neighbour's values.
    gResetTableDescriptions();
    glBytesPerChar = 0;
    glSessionTiv = 0;
    glBackendGeneration = 0;
    gbLogging = false;
    gbLogFirstWrite = false;
    m_platform.reset();
}

void TestTableDescriptions::catalogue_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("bytesPerChar");
    for (size_t i = 0; i < kExpectedTables.size(); ++i) {
        for (int bytesPerChar : {1, 2})
            QTest::addRow("%s, %d byte(s) per character", kExpectedTables[i].name, bytesPerChar)
                << int(i) << bytesPerChar;
    }
}

void TestTableDescriptions::catalogue()
{
    QFETCH(int, table);
    QFETCH(int, bytesPerChar);
    const ExpectedTable &expected = kExpectedTables[size_t(table)];
    const QString name = QString::fromLatin1(expected.name);
    registerAll(bytesPerChar);

    QCOMPARE(int(gcolTables.value(name)), expected.number);
    QStringList names;
    for (const ExpectedColumn &column : expected.columns)
        names.append(QString::fromLatin1(column.name));
    // The names are compared as a list, which also catches an extra or a misplaced column; the
    // loop below looks up the expected ones only.
    QCOMPARE(registeredColumns(name), names);
    for (const ExpectedColumn &column : expected.columns) {
        const QString columnName = QString::fromLatin1(column.name);
        // The expected width is in characters: desc of kxadv300 has 60, so 120 with two bytes.
        // Fixed columns keep their width.
        const int width
            = column.type == kFieldTypeMultibyte ? column.width * bytesPerChar : column.width;
        QCOMPARE(int(giGetFieldType(name, columnName)), column.type);
        QCOMPARE(glGetFieldLength(name, columnName), width);
        QCOMPARE(glGetFieldStart(name, columnName, false),
                 bytesPerChar == 1 ? column.start : column.start2);
    }
    QCOMPARE(int(mGetRecordLength(name)), bytesPerChar == 1 ? expected.length : expected.length2);
}

void TestTableDescriptions::tableNumbersInUse()
{
    registerAll(1);
    QCOMPARE(gcolTables.size(), 30);
    QList<int> numbers;
    for (qint16 number : std::as_const(gcolTables))
        numbers.append(number);
    // Sorted to make the comparison independent of the container's order. The full list also shows
    // that no number serves two tables; 8, 10, 21 and 29 are free.
    std::sort(numbers.begin(), numbers.end());
    const QList<int> expected {1,  2,  3,  4,  5,  6,  7,  9,  11, 12, 13, 14, 15, 16, 17,
                               18, 19, 20, 22, 23, 24, 25, 26, 27, 28, 30, 31, 32, 33, 34};
    QCOMPARE(numbers, expected);
}

void TestTableDescriptions::formTablesFirst()
{
    // Registers without registerAll, to see the state after the first of the two init calls; it
    // relies on the empty register cleanup leaves behind.
    glBytesPerChar = 1;
    gInitFormTableDescriptions();
    QStringList names = gcolTables.keys();
    names.sort();
    QCOMPARE(names, QStringList({"kxadv200", "kxadv300"}));
    QCOMPARE(int(mGetRecordLength("kxadv300")), 87);
    QCOMPARE(int(mGetRecordLength("kxadv200")), 46);
}

void TestTableDescriptions::conditionalColumns_data()
{
    QTest::addColumn<int>("sessionTiv");
    QTest::addColumn<int>("generation");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("columnCount");
    QTest::addColumn<int>("recordLength");
    QTest::addColumn<QString>("lastColumn");

    // The two tab page columns zb_tabp (8) and zb_selg (1) come with TIV 1075: 69 + 9 = 78, and 20
    // columns become 22.
    QTest::newRow("TIV 1074: no tab page columns")
        << 1074 << 5 << "kxadv315" << 20 << 69 << "za_misc";
    QTest::newRow("TIV 1075: tab page columns") << 1075 << 5 << "kxadv315" << 22 << 78 << "zb_selg";
    // zb_uuid adds 36 characters from generation 5 on: 123 + 36 = 159.
    QTest::newRow("generation 4: no uuid") << 1075 << 4 << "kxadv308" << 30 << 123 << "za_misc";
    QTest::newRow("generation 5: uuid") << 1074 << 5 << "kxadv308" << 31 << 159 << "zb_uuid";
    // A generation far beyond 5 gets the column too: the condition is a lower bound, not an
    // equality.
    QTest::newRow("generation 99: uuid") << 1074 << 99 << "kxadv308" << 31 << 159 << "zb_uuid";
}

void TestTableDescriptions::conditionalColumns()
{
    QFETCH(int, sessionTiv);
    QFETCH(int, generation);
    QFETCH(QString, table);
    QFETCH(int, columnCount);
    QFETCH(int, recordLength);
    QFETCH(QString, lastColumn);
    registerAll(1, sessionTiv, generation);

    const QStringList columns = registeredColumns(table);
    QCOMPARE(columns.size(), columnCount);
    // The optional columns stand at the end of their tables, so the last name tells whether they
    // came in.
    QCOMPARE(columns.last(), lastColumn);
    QCOMPARE(int(mGetRecordLength(table)), recordLength);
}

void TestTableDescriptions::fieldDataLoadedLoggedOnce()
{
    gResetLogClock();
    gbLogging = true;
    gbLogFirstWrite = true;
    glBytesPerChar = 1;
    const QString logPath = gsTempPath + QStringLiteral("/QuilmrEd.txt");

    // Registers the form tables without writing to the log; the file must still be missing before
    // the second call.
    gInitFormTableDescriptions();
    QVERIFY(!QFile::exists(logPath));

    gInitTableDescriptions();
    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Lines end with CR LF; the empty part behind the last one is skipped, so the size is the
    // number of lines written.
    const QStringList lines
        = QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().endsWith(QStringLiteral(") - Field Data Loaded")),
             qPrintable(lines.first()));
}

void TestTableDescriptions::layoutPositions_data()
{
    // The last three columns are the start with the terminators of earlier columns counted, the
    // start without them, and the end, which for a multibyte column is the position of its own
    // terminator.
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("startWithoutTerminators");
    QTest::addColumn<int>("end");

    QTest::newRow("first column") << 1 << "kxadv140"
                                  << "clan" << 1 << 1 << 1;
    QTest::newRow("fixed column") << 1 << "kxadv140"
                                  << "clab" << 4 << 4 << 20;
    // 70 characters fill 36 to 105, and the terminator stands at 106.
    QTest::newRow("multibyte column ends on its terminator") << 1 << "kxadv140"
                                                             << "desc" << 36 << 36 << 106;
    // The terminator of desc accounts for the difference between 107 and 106.
    QTest::newRow("after one multibyte column") << 1 << "kxadv140"
                                                << "expi" << 107 << 106 << 107;
    QTest::newRow("last multibyte column") << 1 << "kxadv140"
                                           << "seak" << 108 << 107 << 118;
    QTest::newRow("after one multibyte column, 2 bytes") << 2 << "kxadv140"
                                                         << "expi" << 177 << 176 << 177;
    QTest::newRow("last multibyte column, 2 bytes") << 2 << "kxadv140"
                                                    << "seak" << 178 << 177 << 198;
    QTest::newRow("second of two multibyte columns") << 1 << "grouplabelset"
                                                     << "fdsc" << 91 << 90 << 161;
    // 9 + 130 + 1 = 140, and the column's own terminator ends the record at 140 + 130 = 270.
    QTest::newRow("second of two multibyte columns, 2 bytes") << 2 << "kxadv302"
                                                              << "defa" << 140 << 139 << 270;
}

void TestTableDescriptions::layoutPositions()
{
    QFETCH(int, bytesPerChar);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, start);
    QFETCH(int, startWithoutTerminators);
    QFETCH(int, end);
    registerAll(bytesPerChar);

    QCOMPARE(glGetFieldStart(table, column, false), start);
    // The flag true leaves out the terminators of the columns before this one.
    QCOMPARE(glGetFieldStart(table, column, true), startWithoutTerminators);
    QCOMPARE(glGetFieldEnd(table, column), end);
}

void TestTableDescriptions::terminatorDistance_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("start");
    // From the start to the next terminator, or the negated start when none follows. As positions
    // count from 1, the negative result cannot be confused with the 0 of an empty text.
    QTest::addColumn<int>("expected");

    QTest::newRow("terminator at the start") << QString(kTerm) << 1 << 0;
    QTest::newRow("three characters before it") << QStringLiteral("ABC") + kTerm << 1 << 3;
    // Position 4 is the C; the terminator at 3 lies before the start and does not count, the next
    // one is at 6: 6 - 4 = 2.
    QTest::newRow("from the middle") << QStringLiteral("AB") + kTerm + "CD" + kTerm << 4 << 2;
    QTest::newRow("none follows") << QStringLiteral("ABC") << 1 << -1;
    QTest::newRow("none follows the start") << QStringLiteral("A") + kTerm + "BC" << 3 << -3;
    QTest::newRow("start beyond the end") << QStringLiteral("AB") << 5 << -5;
}

void TestTableDescriptions::terminatorDistance()
{
    QFETCH(QString, record);
    QFETCH(int, start);
    QFETCH(int, expected);
    QCOMPARE(glGetVarFieldLength(record, start), expected);
}

void TestTableDescriptions::readers_data()
{
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("column");
    // Sequential rows read from a given position and do not look at what lies before it; the
    // others find the column's start in the image by the table's layout.
    QTest::addColumn<bool>("sequential");
    QTest::addColumn<int>("position"); // where a sequential read starts
    QTest::addColumn<QVariant>("expected");
    // The position behind the value and its terminator, where a following sequential read would
    // start.
    QTest::addColumn<int>("next");

    // An invalid value: the column could not be read. It differs from text(""), which is a column
    // read and found blank.
    const QVariant none;
    auto text = [](const QString &value) { return QVariant(value); };

    // labelset: cpac 2, clab 17, leng 3, lhgt 3, desc multibyte 70 (starts at 26).
    const QString label = QStringLiteral("dm") + padded("dmorno", 17) + "012" + "001";
    QTest::newRow("fixed column") << 1 << "labelset" << label + "Order number" + kTerm << "clab"
                                  << false << 0 << text("dmorno") << 20;
    QTest::newRow("number column keeps its zeros")
        << 1 << "labelset" << label + kTerm << "leng" << false << 0 << text("012") << 23;
    // 12 characters from 26 put the terminator at 38, so reading goes on at 39, although the
    // column is 70 wide.
    QTest::newRow("multibyte text") << 1 << "labelset" << label + "Order number" + kTerm << "desc"
                                    << false << 0 << text("Order number") << 39;
    QTest::newRow("terminator at the column's start")
        << 1 << "labelset" << label + kTerm << "desc" << false << 0 << text("") << 27;
    QTest::newRow("ABC and terminator")
        << 1 << "labelset" << label + "ABC" + kTerm << "desc" << false << 0 << text("ABC") << 30;
    // Without a terminator there is no value, and the position moves on by the full width and
    // terminator: 26 + 70 + 1 = 97.
    QTest::newRow("no terminator") << 1 << "labelset" << label + "ABC"
                                   << "desc" << false << 0 << none << 97;
    QTest::newRow("no terminator, sequential") << 1 << "labelset" << label + "ABC"
                                               << "desc" << true << 26 << none << 97;
    QTest::newRow("fixed column of blanks")
        << 1 << "labelset" << QStringLiteral("dm") + padded("", 17) + "012001" + kTerm << "clab"
        << false << 0 << text("") << 20;
    // Read by name, a doubled quote becomes one; read in sequence it stays doubled. The position
    // moves by the width in the image in both cases, 1 + 12 = 13.
    QTest::newRow("doubled quotes by name")
        << 1 << "kxadv450_2" << padded("a\"\"b", 12) << "cmes" << false << 0 << text("a\"b") << 13;
    QTest::newRow("doubled quotes sequentially")
        << 1 << "kxadv450_2" << padded("a\"\"b", 12) << "cmes" << true << 1 << text("a\"\"b") << 13;
    QTest::newRow("doubled quotes in multibyte text by name")
        << 1 << "labelset" << label + "say \"\"hi\"\"" + kTerm << "desc" << false << 0
        << text("say \"hi\"") << 37;
    QTest::newRow("doubled quotes in multibyte text sequentially")
        << 1 << "labelset" << label + "say \"\"hi\"\"" + kTerm << "desc" << true << 26
        << text("say \"\"hi\"\"") << 37;
    // The text is 13 characters with its outer blanks, so the terminator is at 39; trimming
    // changes the value, not the position.
    QTest::newRow("outer blanks go, inner ones stay")
        << 1 << "labelset" << label + "  two  words " + kTerm << "desc" << false << 0
        << text("two  words") << 40;

    // kxadv300 written padded and compact: "2", "dm", "ord", "1110m0001",
    // "D01", "00", "", "", "Sales orders".
    const QString form = QStringLiteral("2dmord1110m0001") + "D01 " + "00" + "    " + " ";
    // form fills the 26 characters before desc. The same record is written with desc filled to its
    // width for one byte, for two bytes, and with no filling.
    const QString padded1 = form + padded("Sales orders", 60) + kTerm;
    const QString padded2 = form + padded("Sales orders", 120) + kTerm;
    const QString compact = form + "Sales orders" + kTerm;
    QTest::newRow("padded image: version")
        << 1 << "kxadv300" << padded1 << "vers" << false << 0 << text("D01") << 20;
    QTest::newRow("padded image: blank customer")
        << 1 << "kxadv300" << padded1 << "cust" << false << 0 << text("") << 26;
    // Terminator at 27 + 60 = 87, so 88 follows; the compact image has it at 27 + 12 = 39 and the
    // two-byte one at 27 + 120 = 147.
    QTest::newRow("padded image: description")
        << 1 << "kxadv300" << padded1 << "desc" << false << 0 << text("Sales orders") << 88;
    QTest::newRow("compact image: description")
        << 1 << "kxadv300" << compact << "desc" << false << 0 << text("Sales orders") << 40;
    QTest::newRow("padded image, 2 bytes: description")
        << 2 << "kxadv300" << padded2 << "desc" << false << 0 << text("Sales orders") << 148;
    // The image ends at 17, within vers (16 to 19). What is there is returned, and the position
    // still moves by the full width, to 20.
    QTest::newRow("column cut at the image's end")
        << 1 << "kxadv300" << QStringLiteral("2dmord1110m0001D0") << "vers" << false << 0
        << text("D0") << 20;
    // cust would start at 22. A fixed column beyond the image reads as a valid empty text, unlike
    // a multibyte one without its terminator.
    QTest::newRow("column beyond the image's end")
        << 1 << "kxadv300" << QStringLiteral("2dmord1110m0001D0") << "cust" << false << 0
        << text("") << 26;
    QTest::newRow("sequential column beyond the image's end")
        << 1 << "kxadv300" << QStringLiteral("2dm") << "cmod" << true << 4 << text("") << 7;

    // kxadv140: the columns after desc move with its text.
    const QString labelRow
        = QStringLiteral("2dm") + padded("dmorno", 17) + "01" + "025" + "D01 00    ";
    // desc starts at 36 and "Label" ends at 40, with the terminator at 41; expi is therefore found
    // at 42 and not at its layout position 107.
    QTest::newRow("column after a multibyte text")
        << 1 << "kxadv140" << labelRow + "Label" + kTerm + "1" + "SEARCH" + kTerm << "expi" << false
        << 0 << text("1") << 43;
    QTest::newRow("second multibyte text")
        << 1 << "kxadv140" << labelRow + "Label" + kTerm + "1" + "SEARCH" + kTerm << "seak" << false
        << 0 << text("SEARCH") << 50;
    // With no terminator to step over, expi is sought at the start of desc, 36, and reads the L
    // there.
    QTest::newRow("start stays before a multibyte text without terminator")
        << 1 << "kxadv140" << labelRow + "Label"
        << "expi" << false << 0 << text("L") << 37;

    // Two bytes per character: desc is 140 wide.
    QTest::newRow("2 bytes: multibyte text")
        << 2 << "labelset" << label + QString::fromUtf8("Größe") + kTerm << "desc" << false << 0
        << text(QString::fromUtf8("Größe")) << 32;
    QTest::newRow("2 bytes: no terminator") << 2 << "labelset" << label + "ABC"
                                            << "desc" << false << 0 << none << 167;
    // enum set read sequentially: cpac, cdom, yesv once, then cnst, ctnm, edes per constant.
    const QString enumAnswer = QStringLiteral("dm") + padded("yesno", 12) + "001" + "0001"
        + padded("yes", 15) + "Ja" + kTerm + "0002" + padded("no", 15) + "Nein" + kTerm;
    // 2 + 12 + 3 + 4 + 15 = 36 characters come before edes. "Ja" takes 37 and 38, the terminator
    // 39.
    QTest::newRow("2 bytes: sequential multibyte text")
        << 2 << "enum set" << enumAnswer << "edes" << true << 37 << text("Ja") << 40;
    // Here cnst of the second constant is read at 40, where the previous read ended; by name the
    // layout would give the first constant's, at 18.
    QTest::newRow("2 bytes: sequential after a multibyte text")
        << 2 << "enum set" << enumAnswer << "cnst" << true << 40 << text("0002") << 44;
    QTest::newRow("2 bytes: sequential without terminator")
        << 2 << "enum set" << enumAnswer.left(38) << "edes" << true << 37 << none << 118;
}

void TestTableDescriptions::readers()
{
    QFETCH(int, bytesPerChar);
    QFETCH(QString, table);
    QFETCH(QString, image);
    QFETCH(QString, column);
    QFETCH(bool, sequential);
    QFETCH(int, position);
    QFETCH(QVariant, expected);
    QFETCH(int, next);
    registerAll(bytesPerChar);

    // The sequential reader takes its start from this variable and writes the next one into it;
    // for the reader by name it is only a result, so -1 shows whether it was written.
    qint32 after = sequential ? position : -1;
    const QVariant value = sequential ? gvGetNextFieldValue(table, column, image, after)
                                      : gvGetFieldValue(table, column, image, after);
    QCOMPARE(value.isValid(), expected.isValid());
    QCOMPARE(value, expected);
    QCOMPARE(after, next);
}

void TestTableDescriptions::refusedRegistration_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("numbering"); // the table number is registered, else a column
    QTest::addColumn<int>("number"); // table number or sequence number
    QTest::addColumn<QString>("warning");

    // One above and one below the permitted range, for table numbers and for sequence numbers
    // alike.
    QTest::newRow("table number 35") << "extra" << true << 35 << "outside 1 to 34";
    QTest::newRow("table number 0") << "extra" << true << 0 << "outside 1 to 34";
    QTest::newRow("sequence number 61") << "kxadv400" << false << 61 << "outside 1 to 60";
    QTest::newRow("sequence number 0") << "kxadv400" << false << 0 << "outside 1 to 60";
    // The sequence number is valid here; the refusal comes from the table, which has to be
    // numbered before its columns.
    QTest::newRow("table without a number") << "extra" << false << 1 << "not described";
}

void TestTableDescriptions::refusedRegistration()
{
    QFETCH(QString, table);
    QFETCH(bool, numbering);
    QFETCH(int, number);
    QFETCH(QString, warning);
    registerAll(1);
    // Copies, taken after the catalogue is registered, to show that a refusal changes neither the
    // descriptions nor the names.
    const auto fieldsBefore = gcolFieldDescriptions;
    const auto namesBefore = gasTableFieldNames;

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    if (numbering) {
        QVERIFY(!mAddTableNumber(table, qint16(number)));
        QVERIFY(!gcolTables.contains(table));
    } else {
        QVERIFY(!mAddFieldDescription(table, "added", number, 4, kFieldTypeFixed));
    }
    QVERIFY(gcolFieldDescriptions == fieldsBefore);
    QVERIFY(gasTableFieldNames == namesBefore);
}

void TestTableDescriptions::undescribedNames_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");

    QTest::newRow("unknown table") << "kxadv999"
                                   << "cpac";
    // One letter off cpac, which the table does have: a look-up has to match the whole name.
    QTest::newRow("unknown column") << "kxadv400"
                                    << "cpak";
    QTest::newRow("column of another table") << "kxadv400"
                                             << "clab";
}

void TestTableDescriptions::undescribedNames()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    registerAll(1);
    const QString record = QStringLiteral("dmorno");

    // One warning for each of the four look-ups and two reads below.
    for (int i = 0; i < 6; ++i)
        expectUndescribedWarning();
    QCOMPARE(glGetFieldLength(table, column), 0);
    QCOMPARE(glGetFieldStart(table, column, false), 0);
    QCOMPARE(glGetFieldEnd(table, column), 0);
    QCOMPARE(glGetFieldStartInRecord(table, column, record), 0);
    // A read of an undescribed column gives an invalid value and leaves the position as it was,
    // here 7.
    qint32 next = 7;
    QVERIFY(!gvGetFieldValue(table, column, record, next).isValid());
    QCOMPARE(next, 7);
    QVERIFY(!gvGetNextFieldValue(table, column, record, next).isValid());
    QCOMPARE(next, 7);
    // The record length asks for the table alone, so it warns only where the table itself is
    // unknown.
    if (!gcolTables.contains(table)) {
        expectUndescribedWarning();
        QCOMPARE(int(mGetRecordLength(table)), 0);
    }
}

// Positions follow every registration, also one after a look-up: a gap in
// the sequence numbers refuses the columns behind it until it is filled, and
// a multibyte width keeps the bytes per character of its registration.
void TestTableDescriptions::layoutFollowsRegistration()
{
    gResetTableDescriptions();
    glBytesPerChar = 2;
    const QString table = QStringLiteral("extra");
    QVERIFY(mAddTableNumber(table, 1));
    QVERIFY(mAddFieldDescription(table, "a", 1, 3, kFieldTypeFixed));
    // Sequence 3 while 2 is still free: accepted at registration, refused at look-up.
    QVERIFY(mAddFieldDescription(table, "c", 3, 2, kFieldTypeFixed));
    // This look-up comes before the last column is registered: positions worked out here must not
    // outlive the registration of b.
    QCOMPARE(glGetFieldStart(table, "a", false), 1);
    expectUndescribedWarning();
    QCOMPARE(glGetFieldStart(table, "c", false), 0);

    QVERIFY(mAddFieldDescription(table, "b", 2, 4, kFieldTypeMultibyte));
    glBytesPerChar = 1;
    // 4 characters of 2 bytes make 8, as registered. c then starts at 1 + 3 + 8 + 1 = 13, or 12
    // without the terminator, and its 2 characters end the record at 14.
    QCOMPARE(glGetFieldLength(table, "b"), 8);
    QCOMPARE(glGetFieldStart(table, "c", false), 13);
    QCOMPARE(glGetFieldStart(table, "c", true), 12);
    QCOMPARE(glGetFieldEnd(table, "c"), 14);
    QCOMPARE(int(mGetRecordLength(table)), 14);
    // a is "abc", b is "xy" at 4 and 5 with its terminator at 6, so c is at 7 in this image
    // instead of 13.
    const QString image = QStringLiteral("abcxy") + kTerm + QStringLiteral("cc");
    QCOMPARE(glGetFieldStartInRecord(table, "c", image), 7);
    qint32 next = 0;
    QCOMPARE(gvGetFieldValue(table, "b", image, next), QVariant(QStringLiteral("xy")));
    QCOMPARE(next, 7);
    QCOMPARE(gvGetFieldValue(table, "c", image, next), QVariant(QStringLiteral("cc")));
    QCOMPARE(next, 9);

    // The table under another number reads the column names of that number.
    QVERIFY(mAddTableNumber(table, 2));
    QVERIFY(mAddFieldDescription(table, "c", 1, 2, kFieldTypeFixed));
    QCOMPARE(glGetFieldStart(table, "c", false), 1);
    // b was registered with sequence 2 and was not moved, so under the new number it stands behind
    // the two characters of c: 1 + 2 = 3.
    QCOMPARE(glGetFieldStart(table, "b", false), 3);
}

QTEST_GUILESS_MAIN(TestTableDescriptions)
#include "tst_tabledescriptions.moc"
