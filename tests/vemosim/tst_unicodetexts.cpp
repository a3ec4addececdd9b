// Texts that are not valid Unicode (a surrogate without its partner) are
// refused wherever texts enter the host, exactly as a text holding Chr(1)
// is: the same check for every text column, the same answer to the update
// buffer and the direct writes, nothing stored. A valid surrogate pair is
// an ordinary text and is stored unchanged.

#include "SimulatorTestSupport.h"
#include "VemoDictionaryFixture.h"
#include "vemosim/CallText.h"
#include "vemosim/CatalogueAnswers.h"
#include "vemosim/HostCatalog.h"
#include "vemosim/VemoSimulator.h"

#include <functional>

#include <QtTest>

using namespace qme::sim;
using namespace qme::sim::test;

namespace {

constexpr QChar kHigh = QChar(0xD83D);
constexpr QChar kLow = QChar(0xDE00);

// The same text with every surrogate replaced by Chr(1).
QString withChr1(QString text)
{
    for (QChar &c : text) {
        if (c.isSurrogate())
            c = kImageTerminator;
    }
    return text;
}

// The same text with every surrogate replaced by a letter.
QString withLetters(QString text)
{
    for (QChar &c : text) {
        if (c.isSurrogate())
            c = QLatin1Char('x');
    }
    return text;
}

// The texts of every test, and whether the host must take them.
struct TextCase
{
    const char *name;
    QString text;
    bool valid;
};

QList<TextCase> textCases()
{
    return {
        {"lone high surrogate", QStringLiteral("a") + kHigh + QStringLiteral("b"), false},
        {"lone high surrogate at the end", QStringLiteral("ab") + kHigh, false},
        {"lone low surrogate", QStringLiteral("a") + kLow + QStringLiteral("b"), false},
        {"reversed pair", QStringLiteral("a") + kLow + kHigh + QStringLiteral("b"), false},
        {"valid pair", QStringLiteral("a") + kHigh + kLow + QStringLiteral("b"), true},
    };
}

void addTextColumns()
{
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
}

// A row for each text at 1 and 2 bytes per character: the columns leading
// gives, then those of addTextColumns().
void addTextRows(const QByteArray &prefix, const std::function<void(QTestData &)> &leading)
{
    for (const int bytesPerChar : {1, 2}) {
        for (const TextCase &c : textCases()) {
            QTestData &row
                = QTest::addRow("%s%s, %d byte(s)", prefix.constData(), c.name, bytesPerChar);
            leading(row);
            row << bytesPerChar << c.text << c.valid;
        }
    }
}

// The demo form key as the update buffer's prefix.
const QString kPrefix = QStringLiteral(
    "\"cpac\", \"dm\", \"cmod\", \"ord\", \"cfrm\", \"1110m0001\", \"clan\", \"2\", "
    "\"vers\", \"D01 \", \"rele\", \"00\", \"cust\", \"    \"");

QString record(char letter, int objectSet, const QString &data)
{
    return QLatin1Char(letter) + QString::number(data.size()).rightJustified(3, QLatin1Char('0'))
        + QStringLiteral("000") + QString::number(objectSet).rightJustified(3, QLatin1Char('0'))
        + data;
}

// An execute.kirv.set that inserts one row through object set 1, opened on
// its table, with text in column.
QString kirvInsert(const QString &keyPairs, const QString &column, const QString &text)
{
    const QString pairs = keyPairs + QStringLiteral(", %1, %2").arg(quoteLiteral(column),
                                                                    quoteLiteral(text));
    return QStringLiteral("execute.kirv.set(%1,1,0)")
        .arg(quoteLiteral(record('f', 0, kPrefix) + record('I', 1, pairs)));
}

// A way a text enters the dictionary: the call that writes text into column
// of table (empty before), and the table the object set 1 is opened on
// first, if any.
struct EntryPath
{
    const char *name;
    QString library;
    QString objectSetTable;
    QString table;
    QString column;
    std::function<QString(const QString &text)> call;
};

QList<EntryPath> textEntries()
{
    return {
        {"update buffer, fixed text", kExtInt, "kxadv315", "kxadv315", "labl",
         [](const QString &text) {
             return kirvInsert(QStringLiteral(", \"grpi\", 3"), QStringLiteral("labl"), text);
         }},
        {"update buffer, multibyte text", kExtInt, "kxadv302", "kxadv302", "inpc",
         [](const QString &text) {
             return kirvInsert(QStringLiteral(", \"sequ\", 5"), QStringLiteral("inpc"), text);
         }},
        {"insert.kxadv302", kExtInt, QString(), "kxadv302", "defa",
         [](const QString &text) {
             return QStringLiteral("insert.kxadv302(\"2\",\"dm\",\"ord\",\"1110m0001\",\"D01\","
                                   "\"00\",\"\",5,1,\"x\",%1)")
                 .arg(quoteLiteral(text));
         }},
        {"insert.kxadv140", kExtInt, QString(), "kxadv140", "desc",
         [](const QString &text) {
             return QStringLiteral(
                        "insert.kxadv140(\"2\",\"dm\",\"dmx\",1,1,\"D01\",\"00\",\"\",%1,\"X\")")
                 .arg(quoteLiteral(text));
         }},
    };
}

// What one call did: its answer, its call log entry and the column's values
// in the table afterwards.
struct Written
{
    qint32 lastError = -1;
    QString returnValue;
    CallLogEntry logged;
    bool inTransaction = false;
    QStringList stored;
};

} // namespace

class TestUnicodeTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyTextColumn_data();
    void everyTextColumn();
    void entryPaths_data();
    void entryPaths();

private:
    Written write(const EntryPath &path, int bytesPerChar, const QString &text);
};

void TestUnicodeTexts::everyTextColumn_data()
{
    addTextColumns();
    addTextRows(QByteArray(), [](QTestData &) {});
}

// Every text column of every stored table and image layout: an invalid text
// is refused as the same text with Chr(1) in place of its surrogates is; a
// valid pair is checked like any text of its length and kept as it is.
void TestUnicodeTexts::everyTextColumn()
{
    QFETCH(int, bytesPerChar);
    QFETCH(QString, text);
    QFETCH(bool, valid);

    QList<CatalogColumn> columns;
    for (const StoredTable &table : storedTables())
        columns += table.columns;
    for (const ImageLayout &layout : imageLayouts())
        columns += layout.columns;

    const QString twin = valid ? withLetters(text) : withChr1(text);
    int checked = 0;
    for (const CatalogColumn &column : std::as_const(columns)) {
        if (column.isNumber())
            continue;
        ++checked;
        const CheckedValue got = checkColumnValue(column, text, bytesPerChar);
        const CheckedValue expected = checkColumnValue(column, twin, bytesPerChar);
        QVERIFY2(got.error == expected.error,
                 qPrintable(QStringLiteral("%1: error %2, the twin text gives %3 (%4)")
                                .arg(column.name)
                                .arg(got.error)
                                .arg(expected.error)
                                .arg(got.reason)));
        if (!valid)
            QCOMPARE(got.error, HostError::WrongArguments);
        if (got.ok())
            QCOMPARE(got.value.toString(), text);
        else
            QVERIFY(!got.reason.isEmpty());
    }
    QVERIFY(checked > 0);
}

Written TestUnicodeTexts::write(const EntryPath &path, int bytesPerChar, const QString &text)
{
    Written written;
    VemoDictionaryFixture fixture;
    if (!fixture.create(bytesPerChar)) {
        written.returnValue = QStringLiteral("no dictionary: ") + fixture.reason();
        return written;
    }
    VemoSimulator host(fixture.config(bytesPerChar));
    if (!path.objectSetTable.isEmpty()) {
        const Outcome opened = call(
            host, kSamMain,
            QStringLiteral("am_open_object_set(%1)").arg(quoteLiteral(path.objectSetTable)));
        if (opened.returnValue != QLatin1String("1")) {
            written.returnValue = QStringLiteral("object set not opened");
            return written;
        }
    }
    const Outcome o = call(host, path.library, path.call(text));
    written.lastError = o.lastError;
    written.returnValue = o.returnValue;
    written.logged = host.callLog().last();
    written.inTransaction = CatalogueAnswers::of(host)->inWriteTransaction();
    QList<QVariantMap> rows;
    if (!fixture.dictionary().select(path.table, {}, &rows).ok())
        written.stored = QStringList {QStringLiteral("select failed")};
    for (const QVariantMap &row : std::as_const(rows))
        written.stored.append(row.value(path.column).toString());
    return written;
}

void TestUnicodeTexts::entryPaths_data()
{
    QTest::addColumn<int>("path");
    addTextColumns();
    const QList<EntryPath> paths = textEntries();
    for (int i = 0; i < paths.size(); ++i)
        addTextRows(QByteArray(paths.at(i).name) + ", ", [i](QTestData &row) { row << i; });
}

// Through the calls that write texts: an invalid text gets the answer and
// the call log entry the same call with Chr(1) gets, and nothing is stored;
// a valid pair is stored as sent.
void TestUnicodeTexts::entryPaths()
{
    QFETCH(int, path);
    QFETCH(int, bytesPerChar);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const EntryPath entry = textEntries().at(path);

    const Written written = write(entry, bytesPerChar, text);
    if (valid) {
        QCOMPARE(written.lastError, 0);
        QVERIFY2(written.returnValue == QLatin1String("0"), qPrintable(written.logged.reason));
        QCOMPARE(written.stored, QStringList {text});
        return;
    }
    const Written chr1 = write(entry, bytesPerChar, withChr1(text));
    QVERIFY2(chr1.logged.reason.contains(QLatin1String("Chr(1)")), qPrintable(chr1.logged.reason));
    QCOMPARE(written.lastError, chr1.lastError);
    QCOMPARE(written.returnValue, chr1.returnValue);
    QCOMPARE(written.inTransaction, chr1.inTransaction);
    QCOMPARE(written.logged.lastError, chr1.logged.lastError);
    QCOMPARE(written.logged.returnValue, chr1.logged.returnValue);
    QVERIFY(!written.logged.reason.isEmpty());
    QCOMPARE(written.stored, QStringList());
}

QTEST_GUILESS_MAIN(TestUnicodeTexts)
#include "tst_unicodetexts.moc"
