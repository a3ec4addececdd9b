// The contract between the simulated host and the editor: both describe the
// same record layouts, and what the host writes the editor reads back.
//
// The host's catalogue and the editor's table descriptions are written
// separately, each from the layouts of the host tables; this test is where
// a typing slip on either side shows.

#include "host/HostTables.h"
#include "host/TableDescriptions.h"
#include "model/globals.h"
#include "vemosim/HostCatalog.h"
#include "vemosim/RecordImage.h"

#include <QtTest>

using namespace qme;
using namespace qme::sim;

// Lets an ImageMode travel as a test data column through addColumn and QFETCH.
Q_DECLARE_METATYPE(qme::sim::ImageMode)

namespace {

// Every described name, as the editor's start-up registers them.
const QStringList kNames
    = {"kxadv400",   "kxadv422",   "kxadv316",       "kxadv315",      "kxadv301",     "kxadv302",
       "kxadv308",   "kxadv140",   "kxadv450",       "kxadv200",      "kxadv360",     "kxadv401",
       "kxadv402",   "kxadv300",   "kxadv422fields", "grouplabelset", "tabelveldset", "domainset",
       "kxadv450_2", "kxadv200_2", "kxadv360_2",     "kxadv422_2",    "kxadv140_2",   "kxadv400_2",
       "labelset",   "kxadv420",   "enum descs",     "enum set",      "kxdsk903",
       "kxadv230"};

// Registers the editor's descriptions with every conditional column.
void registerEditorDescriptions(int bytesPerChar)
{
    // The descriptions live in globals and each data row registers them anew, perhaps at another
    // width, so the old ones go first. The values below are set before the two init calls so that
    // the conditional columns are included.
    gResetTableDescriptions();
    glBytesPerChar = bytesPerChar;
    glSessionTiv = 1075;
    glBackendGeneration = 5;
    gInitFormTableDescriptions();
    gInitTableDescriptions();
}

// The empty cust and lanl show that a blank fixed column reads back as an empty text while still
// taking its full width.
QVariantMap formRow()
{
    return {{"clan", "2"},         {"cpac", "dm"},  {"cmod", "ord"},
            {"cfrm", "1110m0001"}, {"vers", "D01"}, {"rele", "00"},
            {"cust", ""},          {"lanl", ""},    {"desc", "Sales orders"}};
}

QVariantMap labelRow()
{
    // The small numbers show the zero padding: lhgt 1 is stored as 01 and leng 10 as 010,
    // following the column widths of 2 and 3.
    return {{"clan", "2"},  {"cpac", "dm"},     {"clab", "dmorno"},
            {"lhgt", 1},    {"leng", 10},       {"vers", "D01"},
            {"rele", "00"}, {"cust", ""},       {"desc", "Order \"number\""},
            {"expi", 2},    {"seak", "ORDERNR"}};
}

QVariantMap groupRow()
{
    QVariantMap row;
    // Fills every column of the layout first, numbers with 0 and texts with an empty text, so that
    // the expected list can name each column. The values below then replace a few of them.
    for (const CatalogColumn &column : findImageLayout("kxadv315")->columns)
        row.insert(column.name, column.isNumber() ? QVariant(0) : QVariant(QString()));
    row.insert("grpi", 3);
    // A minus sign takes one place of the column's width: -13 just fills the 3 places of levl, and
    // -4 becomes -004 in the 4 places of algr.
    row.insert("levl", -13);
    row.insert("algr", -4);
    row.insert("labl", "dmgrp");
    row.insert("zb_tabp", "tab1");
    row.insert("zb_selg", 2);
    return row;
}

} // namespace

class TestCatalogContract : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void sameNames_data();
    void sameNames();
    void sameLayouts_data();
    void sameLayouts();
    void editorReadsWhatTheHostWrites_data();
    void editorReadsWhatTheHostWrites();
};

// Puts the globals back to their unset values, so that no data row passes thanks to what an
// earlier one left behind.
void TestCatalogContract::cleanup()
{
    gResetTableDescriptions();
    glBytesPerChar = 0;
    glSessionTiv = 0;
    glBackendGeneration = 0;
}

void TestCatalogContract::sameNames_data()
{
    QTest::addColumn<int>("bytesPerChar");
    QTest::newRow("1 byte per character") << 1;
    QTest::newRow("2 bytes per character") << 2;
}

void TestCatalogContract::sameNames()
{
    QFETCH(int, bytesPerChar);
    registerEditorDescriptions(bytesPerChar);

    QStringList editor = gcolTables.keys();
    QStringList host;
    for (const ImageLayout &layout : imageLayouts())
        host.append(layout.name);
    // Comparing both sides with a third list also catches a name that is missing from both. The
    // order of the tables is not part of the contract, hence the sorting.
    QStringList expected = kNames;
    editor.sort();
    host.sort();
    expected.sort();
    QCOMPARE(editor, expected);
    QCOMPARE(host, expected);
}

void TestCatalogContract::sameLayouts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("bytesPerChar");
    // 30 names at two widths give 60 data rows, so a failure names the table and the width it
    // occurs at.
    for (const int bytesPerChar : {1, 2}) {
        for (const QString &name : kNames) {
            QTest::addRow("%s at %d", qPrintable(name), bytesPerChar) << name << bytesPerChar;
        }
    }
}

void TestCatalogContract::sameLayouts()
{
    QFETCH(QString, name);
    QFETCH(int, bytesPerChar);
    registerEditorDescriptions(bytesPerChar);

    const ImageLayout *layout = findImageLayout(name);
    QVERIFY(layout);
    QVERIFY(gcolTables.contains(name));
    const qint16 number = gcolTables.value(name);
    // Table numbers count from 1. The check keeps the index into gasTableFieldNames below within
    // range.
    QVERIFY(number >= 1 && number <= kMaxTableNumber);

    // Column by column: name, width, type and start in both layouts.
    QStringList editorColumns;
    // Columns count from 1 as well, and the first empty name ends the table's list.
    for (int sequence = 1; sequence <= kMaxTableColumns; ++sequence) {
        const QString column = gasTableFieldNames[size_t(number)][size_t(sequence)];
        if (column.isEmpty())
            break;
        editorColumns.append(column);
    }
    QStringList hostColumns;
    // Starts count from 1 and are followed in two layouts, as a multibyte column may have one
    // terminator byte after it. In kxadv140 at 1 byte per character desc starts at 36 and is 70
    // wide, so expi starts at 107 with terminators and at 106 without.
    int start = 1;
    int startWithoutTerminators = 1;
    for (const CatalogColumn &column : layout->columns) {
        hostColumns.append(column.name);
        // Kept in a named variable because the checks below take a bare pointer into it.
        const QByteArray what = (name + QLatin1Char('.') + column.name).toUtf8();
        QVERIFY2(glGetFieldLength(name, column.name) == column.valueWidth(bytesPerChar),
                 what.constData());
        QVERIFY2(giGetFieldType(name, column.name)
                     == (column.multibyte ? kFieldTypeMultibyte : kFieldTypeFixed),
                 what.constData());
        QVERIFY2(glGetFieldStart(name, column.name, false) == start, what.constData());
        QVERIFY2(glGetFieldStart(name, column.name, true) == startWithoutTerminators,
                 what.constData());
        start += column.valueWidth(bytesPerChar) + (column.multibyte ? 1 : 0);
        startWithoutTerminators += column.valueWidth(bytesPerChar);
    }
    // The loop visits the host's columns only. This comparison catches a column that just the
    // editor has, and a different column order.
    QCOMPARE(editorColumns, hostColumns);
    QCOMPARE(int(mGetRecordLength(name)), layout->recordLength(bytesPerChar));
}

void TestCatalogContract::editorReadsWhatTheHostWrites_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<ImageMode>("mode");
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("values"); // "column=value@next" in layout order

    // The number after @ is where the next column starts, counted from 1. These columns take one
    // byte per character at both widths, so the same 26 bytes open all four form images.
    const QStringList formKey = {"clan=2@2",    "cpac=dm@4",  "cmod=ord@7", "cfrm=1110m0001@16",
                                 "vers=D01@20", "rele=00@22", "cust=@26",   "lanl=@27"};
    // 26 bytes of key, 60 for desc and its terminator make 87; the next column would start at 88.
    QTest::newRow("form padded") << "kxadv300" << formRow() << 1 << ImageMode::Padded << 87
                                 << formKey + QStringList({"desc=Sales orders@88"});
    // A compact image stores desc at its own length: 26 + 12 + 1 = 39.
    QTest::newRow("form compact") << "kxadv300" << formRow() << 1 << ImageMode::Compact << 39
                                  << formKey + QStringList({"desc=Sales orders@40"});
    // Twice the bytes for desc, 26 + 120 + 1 = 147. The compact image of the next row stays at 39,
    // since the text itself is plain ASCII.
    QTest::newRow("form padded at 2") << "kxadv300" << formRow() << 2 << ImageMode::Padded << 147
                                      << formKey + QStringList({"desc=Sales orders@148"});
    QTest::newRow("form compact at 2") << "kxadv300" << formRow() << 2 << ImageMode::Compact << 39
                                       << formKey + QStringList({"desc=Sales orders@40"});

    // The columns after a multibyte column move with its text in a compact
    // image; a quote in the text comes back as it was written.
    const QStringList labelKey = {"clan=2@2",    "cpac=dm@4",   "clab=dmorno@21", "lhgt=01@23",
                                  "leng=010@26", "vers=D01@30", "rele=00@32",     "cust=@36"};
    // 35 bytes of key, desc with 70 + 1, expi with 1 and seak with 10 + 1 make 118.
    QTest::newRow("label padded") << "kxadv140" << labelRow() << 1 << ImageMode::Padded << 118
                                  << labelKey
            + QStringList({"desc=Order \"number\"@107", "expi=2@108", "seak=ORDERNR@119"});
    // desc shrinks to 14 + 1 bytes and seak to 7 + 1, so expi moves from 107 to 51 and the image
    // has 35 + 15 + 1 + 8 = 59 bytes.
    QTest::newRow("label compact")
        << "kxadv140" << labelRow() << 1 << ImageMode::Compact << 59
        << labelKey + QStringList({"desc=Order \"number\"@51", "expi=2@52", "seak=ORDERNR@60"});
    // desc takes 140 + 1 bytes and seak 20 + 1, so the image has 35 + 141 + 1 + 21 = 198 bytes.
    QTest::newRow("label padded at 2")
        << "kxadv140" << labelRow() << 2 << ImageMode::Padded << 198
        << labelKey + QStringList({"desc=Order \"number\"@177", "expi=2@178", "seak=ORDERNR@199"});

    QStringList group;
    const QStringList groupValues
        = {"grpi=0003@5",     "repe=0@6",      "levl=-13@9",   "labl=dmgrp@26", "fram=0@27",
           "inso=0@28",       "inmo=0@29",     "pare=0000@33", "prev=0000@37",  "next=0000@41",
           "chld=0000@45",    "fld1=00000@50", "algr=-004@54", "virt=0@55",     "wdth=0000@59",
           "za_revi=0000@63", "za_cbox=0@64",  "za_newp=0@65", "za_besi=0@66",  "za_misc=0000@70",
           "zb_tabp=tab1@78", "zb_selg=2@79"};
    QTest::newRow("group with negative numbers")
        << "kxadv315" << groupRow() << 1 << ImageMode::Padded << 78 << groupValues;
}

void TestCatalogContract::editorReadsWhatTheHostWrites()
{
    QFETCH(QString, layout);
    QFETCH(QVariantMap, row);
    QFETCH(int, bytesPerChar);
    QFETCH(ImageMode, mode);
    QFETCH(int, length);
    QFETCH(QStringList, values);

    registerEditorDescriptions(bytesPerChar);
    const ImageWrite written = writeRecordImage(layout, row, bytesPerChar, mode);
    QVERIFY2(written.ok(), qPrintable(written.reason));
    // Checked before the reading, so that a wrong size shows as such and not as a row of shifted
    // values.
    QCOMPARE(written.image.size(), length);

    QStringList read;
    for (const CatalogColumn &column : findImageLayout(layout)->columns) {
        // Starts at -1 so that a read which leaves it unset shows up as @-1 in the list.
        qint32 next = -1;
        const QVariant value = gvGetFieldValue(layout, column.name, written.image, next);
        // The value is compared as the text the editor gets, leading zeros included.
        read.append(QStringLiteral("%1=%2@%3").arg(column.name, value.toString()).arg(next));
    }
    QCOMPARE(read, values);
}

QTEST_GUILESS_MAIN(TestCatalogContract)
#include "tst_catalogcontract.moc"
