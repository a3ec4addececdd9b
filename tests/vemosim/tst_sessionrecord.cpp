// The records of the host's sessions: the return record a pick writes and
// the row a start key opens a session on.

#include "VemoDictionaryFixture.h"
#include "vemosim/SessionRecord.h"

#include <QtTest>

using namespace qme;
using namespace qme::sim;
using namespace qme::sim::test;

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so the enum is declared
// to it here. The macro has to stand outside every namespace and before the first use of the type
// in a column, hence the fully qualified name.
Q_DECLARE_METATYPE(qme::sim::ImageMode)

namespace {

// The character with code 1, not the digit "1". The expected records below use it as the separator
// between columns.
const QString kChr1 = QString(QChar(1));

QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

// A label start key: language 2, package, the code at its width, then
// height and length as written.
QString labelKey(const QString &clab, const QString &lhgt, const QString &leng)
{
    // leftJustified pads but doesn't cut: a code longer than 17 characters would push height and
    // length out of their places in the key.
    return "2dm" + clab.leftJustified(17) + lhgt + leng;
}

// Only package, code, height and length vary; the fixed columns give the return record tests known
// text, such as the 12 characters of "Order number".
QVariantMap labelRow(const QString &cpac, const QString &clab, qint64 lhgt, qint64 leng)
{
    return {{"clan", "2"},  {"cpac", cpac},        {"clab", clab},
            {"lhgt", lhgt}, {"leng", leng},        {"vers", "D01"},
            {"rele", "00"}, {"cust", ""},          {"desc", "Order number"},
            {"expi", 2},    {"seak", "ORDERNUMBE"}};
}

} // namespace

class TestSessionRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs slots by name: each _data slot fills the table, then its namesake runs once
    // per row. Renaming one without the other breaks the pair.
    void columnList_data();
    void columnList();
    void returnRecord_data();
    void returnRecord();
    void refusedColumns_data();
    void refusedColumns();
    void startRow_data();
    void startRow();
    void unreadableStartKey();
};

void TestSessionRecord::columnList_data()
{
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("names trimmed") << "clab ,leng ,lhgt" << QStringList {"clab", "leng", "lhgt"};
    QTest::newRow("form selection")
        << "clan ,cpac,cmod ,cfrm ,vers ,rele ,cust ,lanl ,desc"
        << QStringList {"clan", "cpac", "cmod", "cfrm", "vers", "rele", "cust", "lanl", "desc"};
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("only blanks") << "   " << QStringList();
    // The empty name must survive the split, because refusedColumns expects the same list to be
    // refused rather than shortened to two columns.
    QTest::newRow("empty name between commas") << "clab,,leng" << QStringList {"clab", "", "leng"};
}

void TestSessionRecord::columnList()
{
    QFETCH(QString, columns);
    QFETCH(QStringList, names);
    QCOMPARE(splitColumnList(columns), names);
}

void TestSessionRecord::returnRecord_data()
{
    QTest::addColumn<QString>("columns");
    QTest::addColumn<int>("bufferLength");
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<qme::sim::ImageMode>("mode");
    QTest::addColumn<QString>("record");

    const ImageMode padded = ImageMode::Padded;
    const ImageMode compact = ImageMode::Compact;
    // Numbers come back zero-filled and without a separator: 17 characters of code, "020" for
    // length and "01" for height make 22, and 78 blanks fill the buffer of 100.
    QTest::newRow("label zoom") << "clab ,leng ,lhgt" << 100 << 1 << padded
                                << "dmorno           02001" + blanks(78);
    // Columns follow the order asked, not that of the key, and a repeated name is written again: 2
    // + 17 + 2 fills the 21 exactly.
    QTest::newRow("order asked, a name twice")
        << "lhgt,clab,lhgt" << 21 << 1 << padded << "01dmorno           01";
    QTest::newRow("cut to the buffer") << "clab" << 5 << 1 << padded << "dmorn";
    // Here a separator stands between the columns. Padded mode first fills the description to 70
    // characters, so 70 + 1 + 1 leaves 3 blanks of 75; compact mode below drops that fill, and 12
    // + 1 + 1 leaves 6 of 20.
    QTest::newRow("multibyte padded") << "desc,expi" << 75 << 1 << padded
                                      << "Order number" + blanks(58) + kChr1 + "2" + blanks(3);
    QTest::newRow("multibyte compact")
        << "desc,expi" << 20 << 1 << compact << "Order number" + kChr1 + "2" + blanks(6);
    // The length counts characters, not bytes: 20 for the padded seak, the separator, "dm" and 7
    // blanks make 30, though each character takes two bytes.
    QTest::newRow("two bytes per character")
        << "seak,cpac" << 30 << 2 << padded << "ORDERNUMBE" + blanks(10) + kChr1 + "dm" + blanks(7);
    // An empty column list is no error, yet the buffer isn't blank-filled either: the record stays
    // empty.
    QTest::newRow("empty list writes nothing") << " " << 40 << 1 << padded << QString();
}

void TestSessionRecord::returnRecord()
{
    QFETCH(QString, columns);
    QFETCH(int, bufferLength);
    QFETCH(int, bytesPerChar);
    QFETCH(ImageMode, mode);
    QFETCH(QString, record);

    const ReturnRecord written = formatReturnRecord("kxadv140", labelRow("dm", "dmorno", 1, 20),
                                                    {columns, bufferLength, bytesPerChar, mode});
    QVERIFY2(written.ok(), qPrintable(written.reason));
    QCOMPARE(written.record, record);
}

void TestSessionRecord::refusedColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");

    QTest::newRow("unknown name") << "kxadv140"
                                  << "clab,nope";
    QTest::newRow("empty name") << "kxadv140"
                                << "clab,,leng";
    // Being stored in the table isn't enough for a column to be returned; it must also be in the
    // layout.
    QTest::newRow("stored column outside the layout") << "kxadv301"
                                                      << "sequ,clan";
    QTest::newRow("table without a layout") << "kxadv150"
                                            << "text";
}

void TestSessionRecord::refusedColumns()
{
    QFETCH(QString, table);
    QFETCH(QString, columns);

    // The check made before a pick and the formatting itself must refuse the same lists with the
    // same error.
    QCOMPARE(checkReturnColumns(table, columns).error, HostError::UnknownTableOrColumn);
    const ReturnRecord written
        = formatReturnRecord(table, labelRow("dm", "dmorno", 1, 20), {columns, 40, 1, {}});
    QCOMPARE(written.error, HostError::UnknownTableOrColumn);
    // A refusal leaves no partial record, even where "clab" comes before the unknown name.
    QCOMPARE(written.record, QString());
}

void TestSessionRecord::startRow_data()
{
    QTest::addColumn<QString>("startKey");
    QTest::addColumn<int>("row");

    // Rows in key order: 0 dmorda 1/10, 1 dmorno 1/10, 2 dmorno 1/20,
    // 3 dmorno 2/20, 4 dmpart 1/30, 5 xx aaa 1/5.
    QTest::newRow("no key") << "" << 0;
    QTest::newRow("full key, equal") << "2dmdmorno           +1+20" << 2;
    // The session opens on the first row not below the key: 1/15 lies between 1/10 and 1/20, so
    // row 2 is taken.
    QTest::newRow("number between") << labelKey("dmorno", "+1", "+15") << 2;
    // Height ranks before length: 1/21 is past both rows of height 1, so the next is 2/20 in row
    // 3, although its length is smaller than 21.
    QTest::newRow("number above the last of its height") << labelKey("dmorno", "+1", "+21") << 3;
    QTest::newRow("numbers without plus") << labelKey("dmorno", " 2", " 20") << 3;
    QTest::newRow("blank numbers read 0") << labelKey("dmorno", "  ", "   ") << 1;
    // "dmorn" sorts after "dmorda" and before "dmorno", so a shortened code lands on the first row
    // that continues it.
    QTest::newRow("text cut by the key's end") << "2dmdmorn" << 1;
    QTest::newRow("package only") << "2dm" << 0;
    QTest::newRow("next package") << "2dn" << 5;
    // No row has a language of 3 or above, and -1 reports that instead of an index.
    QTest::newRow("past every row") << "3" << -1;
}

void TestSessionRecord::startRow()
{
    QFETCH(QString, startKey);
    QFETCH(int, row);

    // A new dictionary for every data row, so the six labels are inserted into an empty table each
    // time.
    VemoDictionaryFixture fixture;
    QVERIFY2(fixture.create(), qPrintable(fixture.reason()));
    // Inserted out of order: the dictionary gives them in key order.
    QVERIFY2(fixture.insert("kxadv140",
                            {labelRow("xx", "aaa", 1, 5), labelRow("dm", "dmorno", 2, 20),
                             labelRow("dm", "dmorno", 1, 20), labelRow("dm", "dmpart", 1, 30),
                             labelRow("dm", "dmorno", 1, 10), labelRow("dm", "dmorda", 1, 10)}),
             qPrintable(fixture.reason()));
    QList<QVariantMap> rows;
    QVERIFY(fixture.dictionary().select("kxadv140", {}, &rows).ok());

    const StartKey key = readStartKey("kxadv140", startKey, 1);
    QVERIFY2(key.ok(), qPrintable(key.reason));
    // The expected number is an index into the selected list, so it holds only while select
    // returns the rows in key order.
    QCOMPARE(startRowOf(rows, key.values), row);
}

void TestSessionRecord::unreadableStartKey()
{
    // A number that can't be read is an argument error, unlike the blank one in startRow, which
    // counts as 0. A table without a layout fails with the error refusedColumns expects for it.
    QCOMPARE(readStartKey("kxadv140", labelKey("dmorno", "+x", "+20"), 1).error,
             HostError::WrongArguments);
    QCOMPARE(readStartKey("kxadv150", "dm", 1).error, HostError::UnknownTableOrColumn);
}

// As the Q_OBJECT class is defined in this source file, moc's output has to be included after it;
// without that include the test wouldn't link.
QTEST_MAIN(TestSessionRecord)
#include "tst_sessionrecord.moc"
