/*
 * Tests how the text rows of kxadv302 are written and loaded: msBuild302Values turns a field slot
 * into a value string, and gLoadTable302 reads rows through the simulated host into gaFields. A
 * test fills slots with fieldAt, puts rows made by hostRow or imageOfValues into m_query->rows or
 * injects an error, runs the load, and compares the slots as rendered by texts. Rows, errors and
 * expected prompts have to be in place before the load runs. The helpers and the tested code meet
 * in globals such as gaFields, giNrOfFields and gFormContext, so init and cleanup set up and tear
 * down around each run.
 */
#include "StoreTestSupport.h"
#include "store/FormKeyCondition.h"
#include "store/TextRows.h"

#include <QRegularExpression>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

const QString kTextTable = QStringLiteral("kxadv302");
const QString kDefineCall = QStringLiteral("am_define_full_query");
const QString kFetchCall = QStringLiteral("am_query_fetch");

// The condition for a load of all fields: seven key parts, text parts in quotes and blank-padded
// where short, as in 'D01 '. A load of one field adds its sequence number as an eighth, unquoted
// part.
const QString kDemoCondition
    = QStringLiteral("kxadv302._index1 = {'2','dm','D01 ','00','    ','ord','1110m0001'}");

// Puts a fresh field into the slot and returns it for further settings. The reference goes stale
// when a later call makes gaFields grow, so take the higher slot last or use the reference at
// once.
tField &fieldAt(qint32 slot)
{
    if (gaFields.size() <= size_t(slot)) {
        // Slots skipped on the way up are marked free with -1. With fieldAt(1) followed by
        // fieldAt(3), slot 2 comes out free.
        tField freeSlot;
        freeSlot.lFieldId = -1;
        gaFields.resize(size_t(slot) + 1, freeSlot);
    }
    tField &f = gaFields[size_t(slot)];
    // Assigning a new tField wipes what an earlier call left in the slot; roundTrip relies on this
    // to empty its fields before reading them back.
    f = tField();
    f.lFieldId = qint16(slot);
    f.sFieldName = QStringLiteral("field%1").arg(slot);
    // The count grows but does not shrink here; a test that wants slots beyond the count lowers
    // giNrOfFields itself afterwards.
    giNrOfFields = qMax<qint16>(giNrOfFields, qint16(slot));
    return f;
}

// The text members of a slot: loaded, exists, sync, input expression, default.
QString texts(qint32 slot)
{
    const tField &f = gaFields[size_t(slot)];
    // Both strings go through one arg() call, so a percent sequence inside the input expression is
    // not taken for a placeholder of the default.
    return QStringLiteral("%1 %2 %3 [%4] [%5]")
        .arg(int(f.b302Loaded))
        .arg(int(f.b302Exists))
        .arg(int(f.bSyncField))
        .arg(f.sInpRefExpr, f.sDefaultValue);
}

// A host row of kxadv302 as the data-access fetch gives it.
QString hostRow(const QString &cpac, qint32 sequ, qint32 prop, const QString &inpc,
                const QString &defa, qint32 bytesPerChar = 1, ImageMode mode = ImageMode::Compact)
{
    // The cpac value decides more than a key: an empty one stands for a field without texts in
    // rowsIntoTheirSlots. In za_prop, 1 loads as bSyncField true and 2 as false.
    return hostImage(
               kTextTable,
               {{"cpac", cpac}, {"sequ", sequ}, {"za_prop", prop}, {"inpc", inpc}, {"defa", defa}},
               bytesPerChar, mode)
        .image;
}

// The log lines of the load itself, without those of the host calls.
QStringList ownLines(const QStringList &lines)
{
    // The pattern is anchored at the line start, so a host call that merely mentions Table 302
    // further along is not picked up.
    return lines.filter(QRegularExpression(QStringLiteral("^(-----|Table 302)")));
}

} // namespace

// Qt Test calls init and cleanup around each data row as well as each plain test, so no row sees
// the query rows of the one before.
class TestTextRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m.setUp();
        // The query host is built on the host that setUp has just made, so this order cannot be
        // turned round.
        m_query = std::make_unique<QueryHost>(*m.host);
    }
    void cleanup()
    {
        // Released before tearDown, because it was built on the fixture's host. Tests that rebuild
        // the fixture repeat the same order.
        m_query.reset();
        m.tearDown();
    }

    void goldenValueString();
    void loadCallTexts_data();
    void loadCallTexts();
    void noRowsMarksEverySlot();
    void rowsIntoTheirSlots();
    void oneFieldFindingNothingChangesNothing();
    void fullBatchesFetchAgain_data();
    void fullBatchesFetchAgain();
    void failedReadMarksNothing_data();
    void failedReadMarksNothing();
    void unsafeKeysDefineNoQuery_data();
    void unsafeKeysDefineNoQuery();
    void roundTrip_data();
    void roundTrip();

private:
    StoreFixture m;
    std::unique_ptr<QueryHost> m_query;
};

void TestTextRows::goldenValueString()
{
    tField &f = fieldAt(5);
    f.sInpRefExpr = q("a'b");
    f.sDefaultValue = QStringLiteral("dmstat.open");
    f.bSyncField = false;

    // Two quote marks delimit a text value and four stand for one mark inside it, so a'b is
    // written as ''a''''b''. The trailing za_prop is 2 because bSyncField is false.
    QCOMPARE(msBuild302Values(5),
             demoKeyPairs()
                 + q(", ''sequ'', 5, ''conv'', 0, ''adju'', 0, ''ille'', '''', ''lega'', '''', "
                     "''divf'', 0, ''rndm'', 0, ''rang'', '''', ''ranm'', '''', ''itfo'', '''', "
                     "''inpc'', ''a''''b'', ''defa'', ''dmstat.open'', ''cnow'', '''', "
                     "''za_prop'', 2, ''zb_mgui'', 1, ''zc_mcur'', 2"));
    // The builder also leaves its result in the global gsRecordValues, which has to agree with
    // what it returns.
    QCOMPARE(gsRecordValues, msBuild302Values(5));

    // The default is written whatever bDefault says; za_prop follows the flag.
    f.bSyncField = true;
    QVERIFY(msBuild302Values(5).endsWith(q("''za_prop'', 1, ''zb_mgui'', 1, ''zc_mcur'', 2")));
}

void TestTextRows::loadCallTexts_data()
{
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<int>("fieldSequence");
    QTest::addColumn<QString>("condition");
    // The batch size depends on the character width: 233 rows at one byte per character, 121 at
    // two.
    QTest::addColumn<int>("rowsPerBatch");

    QTest::newRow("all fields") << 1 << 0 << kDemoCondition << 233;
    QTest::newRow("one field")
        << 1 << 5 << "kxadv302._index1 = {'2','dm','D01 ','00','    ','ord','1110m0001',5}" << 233;
    QTest::newRow("all fields, 2 bytes") << 2 << 0 << kDemoCondition << 121;
}

void TestTextRows::loadCallTexts()
{
    QFETCH(int, bytesPerChar);
    QFETCH(int, fieldSequence);
    QFETCH(QString, condition);
    QFETCH(int, rowsPerBatch);

    // init has already built a fixture with the default character width; it is replaced here by
    // one with the width of the data row.
    m_query.reset();
    m.tearDown();
    m.setUp(bytesPerChar);
    m_query = std::make_unique<QueryHost>(*m.host);
    m.logToFile();
    fieldAt(5);

    gLoadTable302(fieldSequence);

    const qint32 length = mGetRecordLength(kTextTable);
    QStringList calls;
    for (const sim::CallLogEntry &e : m.host->callLog())
        calls << e.callText;
    // The whole call log is compared, so an additional host call fails the test just as a changed
    // text does. The fetch passes a blank buffer large enough for a full batch, which is
    // rowsPerBatch times the record length.
    QCOMPARE(calls,
             QStringList({q("am_define_full_query(1,'kxadv302.cpac, kxadv302.sequ, "
                            "kxadv302.za_prop,kxadv302.inpc,kxadv302.defa','kxadv302','")
                              + condition + q("','')"),
                          QStringLiteral("am_query_fetch(1,3,1,%1,0,\"").arg(rowsPerBatch)
                              + QString(rowsPerBatch * length, u' ') + QStringLiteral("\")"),
                          QStringLiteral("am_query_close(1,3)")}));
    QCOMPARE(ownLines(m.logLines()),
             QStringList({"----- Loading Table 302 -----", "----- Table 302 Loaded -----"}));
    // The busy state goes on once and off once, also when the query finds no rows.
    QCOMPARE(m.platform->busy.changes, QList<bool>({true, false}));
}

void TestTextRows::noRowsMarksEverySlot()
{
    fieldAt(1);
    fieldAt(3).bDefault = true;
    // Slot 2 is a free slot inside the counted range; it is expected to be marked as loaded like
    // the used ones.
    gaFields[2].lFieldId = -1;
    fieldAt(4);
    // fieldAt(4) raised the count to 4. Set back to 3, it leaves slot 4 outside the range, and
    // texts(4) shows that the load does not touch it.
    giNrOfFields = 3;

    gLoadTable302(0);

    QCOMPARE(texts(1), QStringLiteral("1 0 0 [] []"));
    QCOMPARE(texts(2), QStringLiteral("1 0 0 [] []"));
    QCOMPARE(texts(3), QStringLiteral("1 0 0 [] []"));
    QCOMPARE(texts(4), QStringLiteral("0 0 0 [] []"));
}

void TestTextRows::rowsIntoTheirSlots()
{
    m.logToFile();
    fieldAt(1).sDefaultValue = QStringLiteral("kept");
    fieldAt(2).sDefaultValue = QStringLiteral("cleared");
    fieldAt(3).bDefault = true;
    fieldAt(4).bDefault = true;
    // The rows cover a field without bDefault, an empty cpac, sequence numbers outside 1 to 4, and
    // texts with quotes and a comma. The two outside rows must be skipped without ending the load,
    // since the row for slot 4 comes after them.
    m_query->rows = {hostRow("dm", 1, 1, "dmord100.orno", "from the host"),
                     hostRow("", 2, 1, "ignored", "ignored"),
                     hostRow("dm", 3, 2, "", "dmstat.open"),
                     hostRow("dm", 9, 1, "beyond", "the fields"),
                     hostRow("dm", 0, 1, "below", "the fields"),
                     hostRow("dm", 4, 1, q("a'b"), q("x',y"))};

    gLoadTable302(0);

    // Without bDefault the field keeps its own default.
    QCOMPARE(texts(1), QStringLiteral("1 1 1 [dmord100.orno] [kept]"));
    // The row with the empty cpac counts as loaded but not existing: its texts are not taken, the
    // expression becomes 1, the default is cleared, and sync stays off although za_prop was 1.
    QCOMPARE(texts(2), QStringLiteral("1 0 0 [1] []"));
    QCOMPARE(texts(3), QStringLiteral("1 1 0 [] [dmstat.open]"));
    QCOMPARE(texts(4), q("1 1 1 [a'b] [x',y]"));
    QCOMPARE(ownLines(m.logLines()),
             QStringList({"----- Loading Table 302 -----", "Table 302 for field field1 Loaded",
                          "Table 302 for field field2 Loaded", "Table 302 for field field3 Loaded",
                          "Table 302 row with sequ 9 passed over",
                          "Table 302 row with sequ 0 passed over",
                          "Table 302 for field field4 Loaded", "----- Table 302 Loaded -----"}));
}

void TestTextRows::oneFieldFindingNothingChangesNothing()
{
    fieldAt(3);
    tField &f = fieldAt(5);
    f.sInpRefExpr = QStringLiteral("before");

    // Unlike a load of all fields, a load of one field that finds no row must not set b302Loaded,
    // and the old expression stays.
    gLoadTable302(5);

    QCOMPARE(texts(5), QStringLiteral("0 0 0 [before] []"));
    QCOMPARE(texts(3), QStringLiteral("0 0 0 [] []"));

    // Found, the one field is loaded and no other is marked.
    m_query->rows = {hostRow("dm", 5, 2, "after", "")};
    gLoadTable302(5);
    QCOMPARE(texts(5), QStringLiteral("1 1 0 [after] []"));
    QCOMPARE(texts(3), QStringLiteral("0 0 0 [] []"));
}

void TestTextRows::fullBatchesFetchAgain_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("fetches"); // mode and rows answered

    // A batch that comes back full may have more behind it, so the load fetches again with mode 2.
    // With 232 rows one fetch is enough, 233 need a second that answers 0, and 234 bring their
    // last row with it.
    QTest::newRow("232") << 232 << QStringList {"1:232"};
    QTest::newRow("233") << 233 << QStringList {"1:233", "2:0"};
    QTest::newRow("234") << 234 << QStringList {"1:233", "2:1"};
}

void TestTextRows::fullBatchesFetchAgain()
{
    QFETCH(int, rows);
    QFETCH(QStringList, fetches);

    for (int slot = 1; slot <= rows; ++slot) {
        fieldAt(slot);
        // Padded: every row as long as the record.
        m_query->rows << hostRow("dm", slot, 1, QStringLiteral("e%1").arg(slot), QString(), 1,
                                 ImageMode::Padded);
    }

    gLoadTable302(0);

    QStringList seen;
    for (const sim::CallLogEntry &e : m.host->callLog()) {
        // Character 19 of the call text is the third argument, the fetch mode, as long as the two
        // arguments before it have one digit each: am_query_fetch(1,3, takes up positions 0 to 18.
        if (e.callText.startsWith(kFetchCall))
            seen << e.callText.mid(19, 1) + ':' + e.returnValue;
    }
    QCOMPARE(seen, fetches);
    // The highest slot is filled by the last row, so for 234 rows this shows that the second batch
    // is stored too.
    QCOMPARE(texts(rows), QStringLiteral("1 1 1 [e%1] []").arg(rows));
    QCOMPARE(texts(1), QStringLiteral("1 1 1 [e1] []"));
}

void TestTextRows::failedReadMarksNothing_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("refused fetch") << "refused fetch";
    QTest::newRow("error count") << "error count";
    QTest::newRow("refused query") << "refused query";
}

void TestTextRows::failedReadMarksNothing()
{
    QFETCH(QString, failure);

    // Two fields but a row for the first alone: after an error neither may be marked, whereas a
    // successful empty read would mark both.
    fieldAt(1);
    fieldAt(2);
    m_query->rows = {hostRow("dm", 1, 1, "x", "")};
    if (failure == QLatin1String("refused fetch")) {
        m.host->injectHostError(kLibSam, kFetchCall);
    } else if (failure == QLatin1String("error count")) {
        m_query->fetchAnswer = QStringLiteral("-5");
        m.platform->prompts.expectMessage(QStringLiteral("Query fetch error: -5"), vbOKOnly);
    } else {
        m.host->injectHostError(kLibSam, kDefineCall);
    }

    gLoadTable302(0);

    QCOMPARE(texts(1), QStringLiteral("0 0 0 [] []"));
    QCOMPARE(texts(2), QStringLiteral("0 0 0 [] []"));
    // A refused query leaves nothing to fetch or close. Once the query is defined, it is closed
    // even when the fetch fails.
    QCOMPARE(m.callTexts(kFetchCall).size(), failure == QLatin1String("refused query") ? 0 : 1);
    QCOMPARE(m.callTexts(QStringLiteral("am_query_close")).size(),
             failure == QLatin1String("refused query") ? 0 : 1);
    QVERIFY(m.platform->prompts.verifyAllShown());
}

void TestTextRows::unsafeKeysDefineNoQuery_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // Each row spoils one part of the form key with a character that has a meaning in the
    // condition text, or with a control character.
    QTest::newRow("quote in the form code") << "form code"
                                            << "1110m'01";
    QTest::newRow("brace in the module") << "module"
                                         << "o}d";
    QTest::newRow("opening brace in the package") << "package"
                                                  << "{d";
    QTest::newRow("comma in the version") << "version"
                                          << "D0,1";
    QTest::newRow("control character in the customer") << "customer" << QString("c\x01");
    QTest::newRow("line feed in the language") << "language" << QString("\n");
}

void TestTextRows::unsafeKeysDefineNoQuery()
{
    QFETCH(QString, key);
    QFETCH(QString, value);

    m.logToFile();
    fieldAt(1);
    tFormContext &c = gFormContext;
    if (key == QLatin1String("form code"))
        c.sFormCode = value;
    else if (key == QLatin1String("module"))
        c.sModule = value;
    else if (key == QLatin1String("package"))
        c.sPackage = value;
    else if (key == QLatin1String("version"))
        c.sVrcVersion = value;
    else if (key == QLatin1String("customer"))
        c.sVrcCustomer = value;
    else
        c.sDesignLanguage = value;

    // Starts with old text to show that a refusal also empties the output, so a caller is not left
    // with an earlier condition.
    QString condition = QStringLiteral("stale");
    QVERIFY(!gbFormKeyCondition(kTextTable, condition));
    QCOMPARE(condition, QString());
    gLoadTable302(0);

    // The refusal comes before the first host call, and the field stays unmarked as after a failed
    // read.
    QVERIFY(m.host->callLog().isEmpty());
    QCOMPARE(texts(1), QStringLiteral("0 0 0 [] []"));
    QVERIFY(m.logLines().contains(QStringLiteral("Query on kxadv302 not defined: the ") + key
                                  + QStringLiteral(" of the form key holds a character that a "
                                                   "query condition cannot carry")));
}

void TestTextRows::roundTrip_data()
{
    addBytesAndModeRows();
}

// Written, read back through the data-access fetch into fields without
// texts, written again.
void TestTextRows::roundTrip()
{
    QFETCH(int, bytesPerChar);
    QFETCH(ImageMode, mode);

    m_query.reset();
    m.tearDown();
    m.setUp(bytesPerChar);
    m_query = std::make_unique<QueryHost>(*m.host);
    // A text of 65 * bytesPerChar characters that ends in a quote: for one byte, 62 times m plus
    // the three of a'b. Quoting and length are thus tried together at the end of the value.
    const QString full = QString(65 * bytesPerChar - 3, u'm') + q("a'b");
    // Columns: input expression, default, and the sync flag as 1 or 0. Entry i goes to slot i + 1,
    // since sequence 0 is passed over by the load.
    const QList<QStringList> originals {
        {q("a'b"), q("x',y"), "1"},
        {"", "", "0"},
        {full, q("'"), "1"},
        {q("''"), q("a''b"), "0"},
    };
    QStringList written;
    for (int i = 0; i < originals.size(); ++i) {
        tField &f = fieldAt(i + 1);
        f.sInpRefExpr = originals.at(i).at(0);
        f.sDefaultValue = originals.at(i).at(1);
        f.bSyncField = originals.at(i).at(2) == QLatin1String("1");
        f.bDefault = true;
        written << msBuild302Values(qint16(i + 1));
        QString error;
        m_query->rows << imageOfValues(kTextTable, written.last(), bytesPerChar, mode, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    // fieldAt resets the slots, so the texts found afterwards can come from the load alone.
    // bDefault has to be set again, as without it the stored default would not be taken over.
    for (int i = 0; i < originals.size(); ++i)
        fieldAt(i + 1).bDefault = true;

    gLoadTable302(0);

    for (int i = 0; i < originals.size(); ++i) {
        const tField &f = gaFields[size_t(i + 1)];
        QCOMPARE(QStringList({f.sInpRefExpr, f.sDefaultValue, f.bSyncField ? "1" : "0"}),
                 originals.at(i));
        QVERIFY(f.b302Loaded && f.b302Exists);
        // Building the string once more must give the same text, which shows that the loaded field
        // carries what the row was written from.
        QCOMPARE(msBuild302Values(qint16(i + 1)), written.at(i));
    }
}

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestTextRows)
#include "tst_textrows.moc"
