// The simulated host's record images: the layouts of its catalogue, the
// images it writes and the images it reads from the editor.

#include "vemosim/HostCatalog.h"
#include "vemosim/RecordImage.h"

#include <QtTest>

using namespace qme;
using namespace qme::sim;

// Checks the record images in three steps: the shape of the catalogue's layouts, writing a row to
// an image and reading an image back, then both in sequence. A row is a map from column name to
// value, and an image is one string in which the columns stand in layout order without separators.
// Fixed columns keep their width, while multibyte columns end in a terminator and grow with the
// bytes per character. Most tests are tables of data rows, with the expected images put together
// by hand from the helper rows below. The declaration lets ImageMode be a data column and has to
// stand outside any namespace.
Q_DECLARE_METATYPE(qme::sim::ImageMode)

namespace {

// The character with code 1, not the digit "1". It closes each multibyte column in a written
// image, in both modes.
const QString kT = QString(QChar(1));

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// The demo form's row of kxadv300.
QVariantMap formRow()
{
    // Each of the nine columns of kxadv300 is present, because the writer refuses a row that lacks
    // one; an empty text is accepted. No text ends in blanks: the reader drops trailing blanks, so
    // such a value would not survive the round trip.
    return {{"clan", "2"},         {"cpac", "dm"},  {"cmod", "ord"},
            {"cfrm", "1110m0001"}, {"vers", "D01"}, {"rele", "00"},
            {"cust", ""},          {"lanl", ""},    {"desc", "Sales orders"}};
}

// A group row with negative numbers.
QVariantMap groupRow()
{
    // The negative values show where the sign goes. The level column is 3 wide, so -13 fills it
    // exactly, while algr is 4 wide and -4 is written as "-004", with the zeros between sign and
    // digit.
    return {{"grpi", 1},         {"repe", 2},    {"levl", -13},  {"labl", "dmgrp"}, {"fram", 1},
            {"inso", 2},         {"inmo", 2},    {"pare", 0},    {"prev", 0},       {"next", 3},
            {"chld", 0},         {"fld1", 12},   {"algr", -4},   {"virt", 2},       {"wdth", 80},
            {"za_revi", 0},      {"za_cbox", 2}, {"za_newp", 2}, {"za_besi", 2},    {"za_misc", 0},
            {"zb_tabp", "tab1"}, {"zb_selg", 2}};
}

// A label row: two multibyte columns with a fixed one between them.
QVariantMap labelRow()
{
    // The fixed column expi stands between desc and seak, so a reader that misjudges the end of
    // desc gets both expi and seak wrong.
    return {{"clan", "2"},     {"cpac", "dm"},  {"clab", "dmorno"}, {"lhgt", 1},
            {"leng", 10},      {"vers", "D01"}, {"rele", "00"},     {"cust", ""},
            {"desc", "Order"}, {"expi", 2},     {"seak", "ORDER"}};
}

// A field text row: two multibyte columns in a row.
QVariantMap textRow()
{
    // The empty inpc is followed directly by defa, so in a compact image only its terminator marks
    // that it is there. The quotes in defa must come through unchanged.
    return {
        {"cpac", "dm"}, {"sequ", 7}, {"za_prop", 1}, {"inpc", ""}, {"defa", "\"quoted\" default"}};
}

// The values as "column=value" texts, numbers in decimal.
QStringList describe(const QList<ColumnValue> &columns)
{
    QStringList out;
    for (const ColumnValue &c : columns) {
        // The type has to show in the text, or the number 7 and the text "7" would compare equal:
        // the first gives "sequ=#7", the second "sequ=7". Every value that is not a QString gets
        // the mark, an invalid one included.
        const QString kind
            = c.value.typeId() == QMetaType::QString ? QString() : QStringLiteral("#");
        out.append(c.column + QLatin1Char('=') + kind + c.value.toString());
    }
    return out;
}

// Gives the expected result of reading back a written row. It follows the column order of the
// layout, because the map sorts by name and the reader returns columns in image order. The layout
// must be known, since the pointer is used without a check.
QStringList describe(const QVariantMap &row, const QString &layout)
{
    QList<ColumnValue> columns;
    for (const CatalogColumn &column : findImageLayout(layout)->columns) {
        const QVariant value = row.value(column.name);
        // Number columns are brought to one integer type, while texts pass as they are. A text
        // missing from the row would be an invalid value and show as "#", so it would not match an
        // empty text.
        columns.append({column.name, column.isNumber() ? QVariant(value.toLongLong()) : value});
    }
    return describe(columns);
}

} // namespace

// Qt Test runs the private slots as tests in the order of declaration and calls a test once for
// each row of the slot with the same name plus "_data". A new case therefore needs only a data
// row, and a new test needs a slot declared here. Each QFETCH must use the name and type of a
// column added in the data slot.
class TestRecordImage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layouts_data();
    void layouts();
    void unknownLayout();

    void write_data();
    void write();
    void writeRefusals_data();
    void writeRefusals();

    void read_data();
    void read();
    void readRefusals_data();
    void readRefusals();

    void roundTrip_data();
    void roundTrip();
};

void TestRecordImage::layouts_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("length1"); // record length at 1 byte per character
    QTest::addColumn<int>("length2"); // and at 2
    QTest::addColumn<QString>("numbers"); // the number columns

    // The fixed columns take 26 characters and desc takes 60 plus its terminator, so the length is
    // 26 + 61 = 87. At 2 bytes per character desc grows to 120 and the terminator stays one
    // character: 26 + 121 = 147.
    QTest::newRow("kxadv300") << "kxadv300" << 9 << 87 << 147 << "";
    // Equal lengths at 1 and 2 mean that the layout has no multibyte column.
    QTest::newRow("kxadv200") << "kxadv200" << 12 << 46 << 46 << "stsc";
    QTest::newRow("kxadv315")
        << "kxadv315" << 22 << 78 << 78
        << "grpi repe levl fram inso inmo pare prev next chld fld1 algr virt wdth za_revi "
           "za_cbox za_newp za_besi za_misc zb_selg";
    QTest::newRow("kxadv301")
        << "kxadv301" << 28 << 214 << 214
        << "sequ xpos ypos elem typf difl mini maxd mxdl maxi mxil sttp zoom defa echo flen "
           "mand omod";
    QTest::newRow("kxadv302") << "kxadv302" << 5 << 140 << 270 << "sequ za_prop";
    QTest::newRow("kxadv308")
        << "kxadv308" << 31 << 159 << 159
        << "grpi pare next chld fwup behi inso inmo lali lxpo depe lpos llso lhso llmo lhmo "
           "xend colu optx za_hght za_view za_yesv za_cnst za_zind ctrl za_adju za_able za_misc";
    QTest::newRow("kxadv316") << "kxadv316" << 4 << 38 << 38 << "btyp sern sequ";
    QTest::newRow("kxadv400") << "kxadv400" << 11 << 129 << 189 << "leng lene digb diga";
    QTest::newRow("kxadv400_2") << "kxadv400_2" << 2 << 14 << 14 << "";
    QTest::newRow("kxadv420") << "kxadv420" << 6 << 18 << 18 << "";
    QTest::newRow("kxadv422") << "kxadv422" << 27 << 139 << 169 << "fdno comb dept mand acti";
    QTest::newRow("kxadv422_2") << "kxadv422_2" << 4 << 16 << 16 << "";
    QTest::newRow("kxadv422fields")
        << "kxadv422fields" << 14 << 96 << 126 << "fdno acti dept mand comb";
    // Two multibyte columns grow here, by 70 and 10 characters, but not their two terminators: 118
    // + 80 = 198.
    QTest::newRow("kxadv140") << "kxadv140" << 11 << 118 << 198 << "lhgt leng expi";
    QTest::newRow("kxadv140_2") << "kxadv140_2" << 3 << 22 << 22 << "leng lhgt";
    QTest::newRow("kxadv450") << "kxadv450" << 8 << 159 << 291 << "expi";
    QTest::newRow("kxadv450_2") << "kxadv450_2" << 1 << 12 << 12 << "";
    QTest::newRow("kxadv200_2") << "kxadv200_2" << 6 << 21 << 21 << "";
    QTest::newRow("kxadv360") << "kxadv360" << 8 << 25 << 25 << "";
    QTest::newRow("kxadv360_2") << "kxadv360_2" << 4 << 14 << 14 << "";
    QTest::newRow("kxdsk903") << "kxdsk903" << 2 << 32 << 32 << "";
    QTest::newRow("kxadv401") << "kxadv401" << 3 << 31 << 31 << "cnst";
    QTest::newRow("kxadv402") << "kxadv402" << 1 << 41 << 81 << "";
    QTest::newRow("labelset") << "labelset" << 5 << 96 << 166 << "leng lhgt";
    QTest::newRow("grouplabelset") << "grouplabelset" << 4 << 161 << 301 << "";
    QTest::newRow("tabelveldset") << "tabelveldset" << 7 << 67 << 97 << "mand nrel";
    QTest::newRow("domainset") << "domainset" << 10 << 63 << 63
                               << "dtyp chkb digb diga leng difl segm ncns";
    QTest::newRow("enum set") << "enum set" << 6 << 77 << 117 << "yesv cnst";
    QTest::newRow("enum descs") << "enum descs" << 4 << 59 << 99 << "cnst";
}

void TestRecordImage::layouts()
{
    QFETCH(QString, layout);
    QFETCH(int, columns);
    QFETCH(int, length1);
    QFETCH(int, length2);
    QFETCH(QString, numbers);

    const ImageLayout *found = findImageLayout(layout);
    // Stops the test on an unknown name before the pointer is used below.
    QVERIFY(found);
    QCOMPARE(found->columns.size(), columns);
    QCOMPARE(found->recordLength(1), length1);
    QCOMPARE(found->recordLength(2), length2);
    QStringList numberColumns;
    QVariantMap emptyRow;
    for (const CatalogColumn &column : found->columns) {
        if (column.isNumber())
            numberColumns.append(column.name);
        // The value must have the type of its column, as the writer refuses a text for a number
        // and a number for a text. A null QString still makes a valid variant of text type, so it
        // counts as an empty text and not as a missing one.
        emptyRow.insert(column.name, column.isNumber() ? QVariant(0) : QVariant(QString()));
    }
    // Compares the order too, so the names in the data must stand in layout order.
    QCOMPARE(numberColumns.join(QLatin1Char(' ')), numbers);

    // A padded image always has the record length.
    for (const int bytesPerChar : {1, 2}) {
        const ImageWrite image
            = writeRecordImage(layout, emptyRow, bytesPerChar, ImageMode::Padded);
        QVERIFY2(image.ok(), qPrintable(image.reason));
        QCOMPARE(image.image.size(), bytesPerChar == 1 ? length1 : length2);
    }
    // Counts the whole catalogue, so adding or removing a layout means changing this number. The
    // check is repeated for each data row.
    QCOMPARE(imageLayouts().size(), 30);
}

void TestRecordImage::unknownLayout()
{
    QVERIFY(!findImageLayout("kxadv999"));
    // Layout names are case sensitive.
    QVERIFY(!findImageLayout("KXADV300"));
    // A layout is not necessarily a stored table: labelset is found as a layout in the test above
    // but has no table of its own. This is why the two counts differ.
    QVERIFY(!findStoredTable("labelset"));
    QCOMPARE(storedTables().size(), 18);
}

void TestRecordImage::write_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<ImageMode>("mode");
    QTest::addColumn<QString>("image");

    // The first seven columns, 25 characters: clan 1, cpac 2, cmod 3, cfrm 9, vers 4, rele 2 and
    // cust 4. The blank after D01 is the padding of vers, and the last four blanks are the empty
    // cust.
    const QString formKey = QStringLiteral("2dmord1110m0001D01 00    ");
    // The blank before "Sales orders" is the empty lanl and not part of the text. The 12
    // characters of desc are filled up with 48 blanks to 60, and the terminator comes after the
    // padding.
    QTest::newRow("form padded") << "kxadv300" << formRow() << 1 << ImageMode::Padded
                                 << formKey + " Sales orders" + blanks(48) + kT;
    QTest::newRow("form compact") << "kxadv300" << formRow() << 1 << ImageMode::Compact
                                  << formKey + " Sales orders" + kT;
    // At 2 bytes per character the same text is filled up to 120, hence 120 - 12 = 108 blanks.
    QTest::newRow("form padded at 2") << "kxadv300" << formRow() << 2 << ImageMode::Padded
                                      << formKey + " Sales orders" + blanks(108) + kT;
    // The same image as at 1 byte per character: the factor changes only the room for a text, and
    // compact mode leaves out the padding.
    QTest::newRow("form compact at 2")
        << "kxadv300" << formRow() << 2 << ImageMode::Compact << formKey + " Sales orders" + kT;

    // One list entry for each column, so the widths can be read off: numbers are filled with zeros
    // on the left, texts with blanks on the right. Together they make 78 characters.
    QTest::newRow("group with negative numbers")
        << "kxadv315" << groupRow() << 1 << ImageMode::Padded
        << QStringList({"0001",     "2",    "-13",  "dmgrp            ",
                        "1",        "2",    "2",    "0000",
                        "0000",     "0003", "0000", "00012",
                        "-004",     "2",    "0080", "0000",
                        "2",        "2",    "2",    "0000",
                        "tab1    ", "2"})
               .join(QString());

    // The 35 characters before desc. "01010" is two numbers, lhgt as "01" and leng as "010"; the
    // 11 blanks before it fill clab up to 17.
    const QString labelKey = "2dmdmorno" + blanks(11) + "01010D01 00" + blanks(4);
    QTest::newRow("label padded") << "kxadv140" << labelRow() << 1 << ImageMode::Padded
                                  << labelKey + "Order" + blanks(65) + kT + "2" + "ORDER"
            + blanks(5) + kT;
    QTest::newRow("label compact") << "kxadv140" << labelRow() << 1 << ImageMode::Compact
                                   << labelKey + "Order" + kT + "2" + "ORDER" + kT;
    QTest::newRow("label padded at 2")
        << "kxadv140" << labelRow() << 2 << ImageMode::Padded
        << labelKey + "Order" + blanks(135) + kT + "2" + "ORDER" + blanks(15) + kT;

    // "dm000071" is cpac "dm", sequ "00007" and za_prop "1". The first terminator ends the empty
    // inpc, the second ends defa.
    QTest::newRow("text row compact: empty multibyte text, quotes kept single")
        << "kxadv302" << textRow() << 1 << ImageMode::Compact
        << QStringLiteral("dm000071") + kT + "\"quoted\" default" + kT;

    QVariantMap full = formRow();
    full.insert("desc", QString(60, QLatin1Char('d')));
    // Three of the four blanks after the "c" in the image belong to cust, the fourth is lanl. At
    // 60 characters desc is full, so its terminator follows without padding.
    full.insert("cust", "c   ");
    QTest::newRow("texts at their full widths, trailing blanks not counted")
        << "kxadv300" << full << 1 << ImageMode::Padded
        << "2dmord1110m0001D01 00c" + blanks(4) + QString(60, QLatin1Char('d')) + kT;

    // The sign takes up a position of the width: leng is 3 wide and holds up to 999, lhgt is 2
    // wide and goes down only to -9.
    QTest::newRow("widest numbers")
        << "kxadv140_2" << QVariantMap({{"clab", ""}, {"leng", 999}, {"lhgt", -9}}) << 1
        << ImageMode::Padded << blanks(17) + "999-9";
    // The layout has the single column cmes, 12 wide. The writer takes values by column name, so
    // mess leaves no trace in the image.
    QTest::newRow("extra values are ignored")
        << "kxadv450_2" << QVariantMap({{"cmes", "dmmes"}, {"mess", 5}}) << 1 << ImageMode::Padded
        << "dmmes" + blanks(7);
}

void TestRecordImage::write()
{
    QFETCH(QString, layout);
    QFETCH(QVariantMap, row);
    QFETCH(int, bytesPerChar);
    QFETCH(ImageMode, mode);
    QFETCH(QString, image);

    const ImageWrite written = writeRecordImage(layout, row, bytesPerChar, mode);
    QVERIFY2(written.ok(), qPrintable(written.reason));
    QCOMPARE(written.image, image);
}

void TestRecordImage::writeRefusals_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>(
        "column"); // changed in the form row, removed when the value is invalid
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<int>("error");

    // In these rows 7 goes with an unknown layout or a missing column, 6 with a value too wide for
    // its column, and 4 with a value of the wrong kind or a bad number of bytes per character.
    QTest::newRow("unknown layout") << "kxadv999"
                                    << "" << QVariant() << 1 << 7;
    QTest::newRow("row without a column") << "kxadv300"
                                          << "lanl" << QVariant() << 1 << 7;
    QTest::newRow("fixed text one too long") << "kxadv300"
                                             << "cfrm" << QVariant("1110m00010") << 1 << 6;
    // The limit is the width without the terminator: 60 at 1 byte per character and 120 at 2, so
    // 61 and 121 are the first lengths refused.
    QTest::newRow("multibyte text one too long")
        << "kxadv300"
        << "desc" << QVariant(QString(61, QLatin1Char('d'))) << 1 << 6;
    QTest::newRow("multibyte text one too long at 2")
        << "kxadv300"
        << "desc" << QVariant(QString(121, QLatin1Char('d'))) << 2 << 6;
    QTest::newRow("number too wide") << "kxadv315"
                                     << "levl" << QVariant(1000) << 1 << 6;
    // -99 would still fit the 3 positions of levl; -100 needs 4 because of its sign.
    QTest::newRow("negative number too wide") << "kxadv315"
                                              << "levl" << QVariant(-100) << 1 << 6;
    // The text "13" would convert to a number and fit the width, but the writer goes by the type
    // of the value.
    QTest::newRow("text for a number") << "kxadv315"
                                       << "levl" << QVariant("13") << 1 << 4;
    QTest::newRow("number for a text") << "kxadv300"
                                       << "cpac" << QVariant(12) << 1 << 4;
    // Three characters fit into cfrm, so it is the content that is refused. The rule holds for
    // fixed columns too, although they have no terminator of their own.
    QTest::newRow("terminator in a text") << "kxadv300"
                                          << "cfrm" << QVariant(QStringLiteral("ab\x01")) << 1 << 4;
    QTest::newRow("0 bytes per character") << "kxadv300"
                                           << "" << QVariant() << 0 << 4;
    QTest::newRow("5 bytes per character") << "kxadv300"
                                           << "" << QVariant() << 5 << 4;
}

void TestRecordImage::writeRefusals()
{
    QFETCH(QString, layout);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(int, bytesPerChar);
    QFETCH(int, error);

    // Starts from a row that is valid for its layout, so that the one change below is the only
    // reason for a refusal.
    QVariantMap row = layout == QLatin1String("kxadv315") ? groupRow() : formRow();
    if (!column.isEmpty()) {
        // An invalid value stands for "take the column out". An empty text could not do this,
        // since it is a valid value for a text column.
        if (value.isValid())
            row.insert(column, value);
        else
            row.remove(column);
    }
    // Both modes must refuse alike. Compact mode leaves out padding but does not lift the width
    // limits.
    for (const ImageMode mode : {ImageMode::Padded, ImageMode::Compact}) {
        const ImageWrite written = writeRecordImage(layout, row, bytesPerChar, mode);
        QCOMPARE(written.error, error);
        QVERIFY(!written.reason.isEmpty());
        // A refused row gives no partial image, even when the columns before the bad one could be
        // written.
        QCOMPARE(written.image, QString());
    }
}

void TestRecordImage::read_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("image");
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<QStringList>("values"); // "column=value", "#" before numbers

    // The reader returns only the columns that the image reaches. The four blanks of cust are
    // there, so it comes back empty, while lanl and desc lie beyond the end and are left out.
    QTest::newRow("start key of a form")
        << "kxadv300"
        << "2dmord1110m0001D01 00    " << 1
        << QStringList(
               {"clan=2", "cpac=dm", "cmod=ord", "cfrm=1110m0001", "vers=D01", "rele=00", "cust="});
    // A plus sign is accepted on reading: "+1" fills the 2 positions of lhgt and "+01" the 3 of
    // leng.
    QTest::newRow("start key of a label, numbers with a plus sign")
        << "kxadv140"
        << "2dmdmorno           +1+01" << 1
        << QStringList({"clan=2", "cpac=dm", "clab=dmorno", "lhgt=#1", "leng=#1"});
    QTest::newRow("start key of a session, blank code")
        << "kxadv200"
        << "dmord        " << 1 << QStringList({"cpac=dm", "cmod=ord", "cses="});
    // Only trailing blanks are dropped. The first column takes 16 characters, and the image ends
    // inside the second, whose leading blanks are kept as well.
    QTest::newRow("leading blanks stay") << "kxdsk903"
                                         << " form_dm" + blanks(8) + "  truck" << 1
                                         << QStringList({"icgp= form_dm", "icon=  truck"});
    // Blanks may stand before the sign: " -1" is leng in 3 positions and "-1" is lhgt in 2.
    QTest::newRow("negative numbers and blanks")
        << "kxadv140_2"
        << "dmorno" + blanks(11) + " -1-1" << 1
        << QStringList({"clab=dmorno", "leng=#-1", "lhgt=#-1"});
    QTest::newRow("blank number reads 0")
        << "kxadv140_2"
        << "dmorno" + blanks(16) << 1 << QStringList({"clab=dmorno", "leng=#0", "lhgt=#0"});
    // A terminator ends desc early, and leng starts right after it, not at the position it has in
    // a padded image.
    QTest::newRow("multibyte column ending at its terminator")
        << "kxadv400"
        << "dmorno" + blanks(8) + "D01 00" + blanks(4) + "Order" + kT + "0009" << 1
        << QStringList(
               {"cpac=dm", "cdom=orno", "vers=D01", "rele=00", "cust=", "desc=Order", "leng=#9"});
    // Here desc has its full 60 positions, 5 letters and 55 blanks, and one blank in place of the
    // terminator. The reader has to step over that 61st position, or leng would begin with the
    // blank.
    QTest::newRow("multibyte column of blanks and the blank the editor writes")
        << "kxadv400"
        << "dmorno" + blanks(8) + "D01 00" + blanks(4) + "Order" + blanks(55) + " 0009" << 1
        << QStringList(
               {"cpac=dm", "cdom=orno", "vers=D01", "rele=00", "cust=", "desc=Order", "leng=#9"});
    // The terminator may stand anywhere up to the position after the full width, here the 41st.
    QTest::newRow("terminator at the last position it may stand")
        << "kxadv402" << QString(40, QLatin1Char('e')) + kT << 1
        << QStringList({"edes=" + QString(40, QLatin1Char('e'))});
    // The "x" stands in the terminator's position and is dropped, so edes ends after 40
    // characters. The real terminator comes one position later and must not stretch the column to
    // 41.
    QTest::newRow("terminator beyond the column is not its end")
        << "enum descs"
        << "dmorno" + blanks(8) + "0001" + QString(40, QLatin1Char('e')) + "x" + kT << 1
        << QStringList(
               {"cpac=dm", "cdom=orno", "cnst=#1", "edes=" + QString(40, QLatin1Char('e'))});
    // The width is 40 * 2 = 80, and the blank in position 81 takes the place of the terminator.
    QTest::newRow("multibyte column at 2 bytes per character")
        << "kxadv402" << QString(80, QLatin1Char('e')) + " " << 2
        << QStringList({"edes=" + QString(80, QLatin1Char('e'))});
    QTest::newRow("empty multibyte text")
        << "kxadv302"
        << "dm000071" + kT + "x" + kT << 1
        << QStringList({"cpac=dm", "sequ=#7", "za_prop=#1", "inpc=", "defa=x"});
    // Only 5 of the 9 characters of cfrm are there. The column is returned with what it has, and
    // reading succeeds.
    QTest::newRow("image cut inside a column")
        << "kxadv300"
        << "2dmord1110m" << 1 << QStringList({"clan=2", "cpac=dm", "cmod=ord", "cfrm=1110m"});
    QTest::newRow("empty image") << "kxadv300"
                                 << "" << 1 << QStringList();
}

void TestRecordImage::read()
{
    QFETCH(QString, layout);
    QFETCH(QString, image);
    QFETCH(int, bytesPerChar);
    QFETCH(QStringList, values);

    const ImageRead read = readRecordImage(layout, image, bytesPerChar);
    QVERIFY2(read.ok(), qPrintable(read.reason));
    // The comparison covers the number and order of the columns as well, so a column returned
    // beyond the end of the image would fail the test.
    QCOMPARE(describe(read.columns), values);
}

void TestRecordImage::readRefusals_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("image");
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<int>("error");

    QTest::newRow("unknown layout") << "kxadv999"
                                    << "x" << 1 << 7;
    // A valid clab, 6 characters and 11 blanks, so that the next 3 characters are leng and cause
    // the refusal.
    const QString code = "dmorno" + blanks(11);
    QTest::newRow("letter in a number") << "kxadv140_2" << code + "1a0" << 1 << 4;
    QTest::newRow("sign inside a number") << "kxadv140_2" << code + "1-0" << 1 << 4;
    // Blanks alone read as 0, but not once a sign stands before them.
    QTest::newRow("sign without digits") << "kxadv140_2" << code + "+  " << 1 << 4;
    QTest::newRow("blank between digits") << "kxadv140_2" << code + "1 0" << 1 << 4;
    QTest::newRow("0 bytes per character") << "kxadv300"
                                           << "2" << 0 << 4;
}

void TestRecordImage::readRefusals()
{
    QFETCH(QString, layout);
    QFETCH(QString, image);
    QFETCH(int, bytesPerChar);
    QFETCH(int, error);

    const ImageRead read = readRecordImage(layout, image, bytesPerChar);
    QCOMPARE(read.error, error);
    QVERIFY(!read.reason.isEmpty());
    // In the number cases clab was readable before leng failed, yet no column is returned: a
    // refusal gives no partial result.
    QVERIFY(read.columns.isEmpty());
}

void TestRecordImage::roundTrip_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<ImageMode>("mode");
    QTest::addColumn<int>("length");

    QTest::newRow("fixed and multibyte, padded")
        << "kxadv300" << formRow() << 1 << ImageMode::Padded << 87;
    // 26 fixed characters, the 12 of "Sales orders" and the terminator make 39. The compact row at
    // 2 bytes per character below expects the same.
    QTest::newRow("fixed and multibyte, compact")
        << "kxadv300" << formRow() << 1 << ImageMode::Compact << 39;
    QTest::newRow("fixed and multibyte, padded at 2")
        << "kxadv300" << formRow() << 2 << ImageMode::Padded << 147;
    QTest::newRow("fixed and multibyte, compact at 2")
        << "kxadv300" << formRow() << 2 << ImageMode::Compact << 39;
    // Compact mode gives the full record length of 78 here, because the layout has no multibyte
    // column to shorten.
    QTest::newRow("numbers with sign") << "kxadv315" << groupRow() << 1 << ImageMode::Compact << 78;
    QTest::newRow("two multibyte columns, padded")
        << "kxadv140" << labelRow() << 1 << ImageMode::Padded << 118;
    // 35 characters before desc, then "Order" and its terminator, expi, and "ORDER" and its
    // terminator: 35 + 6 + 1 + 6 = 48.
    QTest::newRow("two multibyte columns, compact at 2")
        << "kxadv140" << labelRow() << 2 << ImageMode::Compact << 48;
    QTest::newRow("multibyte columns in a row, padded at 2")
        << "kxadv302" << textRow() << 2 << ImageMode::Padded << 270;
    // 8 fixed characters, a lone terminator for inpc, and the 16 characters of defa with their
    // terminator: 8 + 1 + 17 = 26.
    QTest::newRow("multibyte columns in a row, compact")
        << "kxadv302" << textRow() << 1 << ImageMode::Compact << 26;
}

void TestRecordImage::roundTrip()
{
    QFETCH(QString, layout);
    QFETCH(QVariantMap, row);
    QFETCH(int, bytesPerChar);
    QFETCH(ImageMode, mode);
    QFETCH(int, length);

    const ImageWrite written = writeRecordImage(layout, row, bytesPerChar, mode);
    QVERIFY2(written.ok(), qPrintable(written.reason));
    // Checked before reading, because both modes read back to the same values: a writer that
    // ignored the mode would otherwise pass.
    QCOMPARE(written.image.size(), length);
    // The reader is not told the mode and has to find the column ends from the image. It does need
    // the same bytes per character as the writer, since the width of a multibyte column depends on
    // it.
    const ImageRead read = readRecordImage(layout, written.image, bytesPerChar);
    QVERIFY2(read.ok(), qPrintable(read.reason));
    QCOMPARE(describe(read.columns), describe(row, layout));
}

// Makes a main function with a core application only, so no display is needed. The moc file is
// included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestRecordImage)
#include "tst_recordimage.moc"
