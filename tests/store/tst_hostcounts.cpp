// The readers of host answers take the count the host gives only as far as
// the answer holds rows: a count beyond them (up to 2^31 - 1) or below 0 is
// logged, reported and counted as a missed answer, the rows that came are
// read as ever, and nothing is read from the blanks that fill the rest of
// the placeholder.

#include "StoreTestSupport.h"
#include "model/Domains.h"
#include "store/BatchFetch.h"
#include "store/CommandRows.h"
#include "store/LabelFetchers.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

const QString kGroupTable = QStringLiteral("kxadv315");
const QString kFieldTable = QStringLiteral("kxadv301");
const QString kPlacementTable = QStringLiteral("kxadv308");
const QString kTextTable = QStringLiteral("kxadv302");
const QString kCommandTable = QStringLiteral("kxadv316");

// One byte per character and padded columns, so every row of a layout has the same length and rows
// can simply be joined.
QString image(const QString &layout, const QVariantMap &row)
{
    return hostImage(layout, row, 1, ImageMode::Padded).image;
}

// Row n (from 1) of each design table as the data-access fetch gives it.
QString hostRow(const QString &parser, int n)
{
    // Group n gets grpi n + 1 and so lands in element n. Element 0 belongs to the root, which
    // parse does not count.
    if (parser == QLatin1String("groups"))
        return image(kGroupTable, {{"grpi", n + 1}, {"labl", QStringLiteral("dmgrp.g%1").arg(n)}});
    if (parser == QLatin1String("fields")) {
        // One map serves both layouts, because a fetched field record is the field row with its
        // placement row directly behind it.
        const QVariantMap row {{"sequ", n},
                               {"fldn", QStringLiteral("dmord100.f%1").arg(n)},
                               {"omod", n * 10},
                               {"grpi", 1}};
        return image(kFieldTable, row) + image(kPlacementTable, row);
    }
    // The sequ n matches the lFieldId that init gives to field n, so each text finds a live field.
    if (parser == QLatin1String("texts"))
        return image(kTextTable,
                     {{"cpac", "dm"},
                      {"sequ", n},
                      {"za_prop", 2},
                      {"inpc", QStringLiteral("text %1").arg(n)},
                      {"defa", ""}});
    return image(kCommandTable,
                 {{"btyp", 3},
                  {"sern", n},
                  {"mscf", QStringLiteral("Command %1").arg(n)},
                  {"sequ", n * 10}});
}

// Has to agree with what hostRow builds for the same parser. For fields it is the sum of two
// layouts, as the reader steps over both with one record.
qint32 recordLength(const QString &parser)
{
    if (parser == QLatin1String("groups"))
        return mGetRecordLength(kGroupTable);
    if (parser == QLatin1String("fields"))
        return mGetRecordLength(kFieldTable) + mGetRecordLength(kPlacementTable);
    if (parser == QLatin1String("texts"))
        return mGetRecordLength(kTextTable);
    return mGetRecordLength(kCommandTable);
}

// The name under which a reader reports a wrong count; the two tables of a field record are joined
// by a comma and a blank.
QString answerName(const QString &parser)
{
    if (parser == QLatin1String("groups"))
        return kGroupTable;
    if (parser == QLatin1String("fields"))
        return kFieldTable + QStringLiteral(", ") + kPlacementTable;
    if (parser == QLatin1String("texts"))
        return kTextTable;
    return kCommandTable;
}

// Parses batch with the reader of parser; rows are the rows it took in.
bool parse(const QString &parser, const QString &batch, qint32 claimed, int &rows)
{
    // The four readers return only whether the answer was whole, so the number of rows taken in is
    // worked out from what each leaves in the model. Element 0 is never counted, whether through
    // begin() + 1 or through the size less one.
    const qint32 length = recordLength(parser);
    bool result = false;
    if (parser == QLatin1String("groups")) {
        result = mParseGroupRecords(batch, claimed, length);
        rows = int(std::count_if(gaGroups.begin() + 1, gaGroups.end(),
                                 [](const tGroup &g) { return g.bStored; }));
    } else if (parser == QLatin1String("fields")) {
        result = mParseFieldRecords(batch, claimed, length);
        rows = int(gaOmodList.size()) - 1;
    } else if (parser == QLatin1String("texts")) {
        qint32 sequence = 0;
        result = gParse302Records(batch, claimed, length, sequence);
        rows = int(std::count_if(gaFields.begin() + 1, gaFields.end(),
                                 [](const tField &f) { return f.b302Exists; }));
    } else {
        qint32 next = 1;
        result = mParseSpecificCommandRecords(next, batch, claimed, length);
        rows = int(gaSpecificCommands.size()) - 1;
    }
    return result;
}

// The readers also log other lines, such as one for each group loaded, and these would upset an
// exact comparison.
QStringList countLines(const QStringList &lines)
{
    return lines.filter(QStringLiteral(" rows expected, "));
}

} // namespace

class TestHostCounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void designRowsStopAtTheEndOfTheBatch_data();
    void designRowsStopAtTheEndOfTheBatch();
    void shortBatchAnswersLeaveTheirElementsMissing_data();
    void shortBatchAnswersLeaveTheirElementsMissing();

private:
    StoreFixture m;
};

void TestHostCounts::init()
{
    m.setUp();
    // The tests compare log lines, so the log has to be on before any reader runs.
    m.logToFile();
    gaCommandTypes.assign(4, tEnumEntry());
    const char *types[] = {"", "session", "group", "field"};
    for (int i = 1; i < 4; ++i)
        gaCommandTypes[size_t(i)].sName = QLatin1String(types[i]);
    // One entry at index 0 is what parse takes off again when it counts the commands.
    gaSpecificCommands.assign(1, tSpecificCommand());
    // Three live fields for the texts to land in.
    gaFields.resize(4);
    // Field ids equal their index and start at 1, which leaves element 0 unused; giNrOfFields is
    // therefore one less than the size of gaFields.
    for (qint16 slot = 1; slot <= 3; ++slot) {
        gaFields[size_t(slot)].lFieldId = slot;
        gaFields[size_t(slot)].sFieldName = QStringLiteral("dmord100.f%1").arg(slot);
    }
    giNrOfFields = 3;
}

void TestHostCounts::cleanup()
{
    // Drops the three names that init put in, leaving a single default entry.
    gaCommandTypes.assign(1, tEnumEntry());
    m.tearDown();
}

void TestHostCounts::designRowsStopAtTheEndOfTheBatch_data()
{
    QTest::addColumn<QString>("parser");
    QTest::addColumn<int>("claimed");
    QTest::addColumn<int>("present"); // rows in the batch, blanks after them
    QTest::addColumn<int>("parsed");
    QTest::addColumn<bool>("result");

    // Each of the four readers has to pass the same seven cases. The rows parsed are the smaller
    // of claimed and present, with a negative claim taken as 0, and the result is true only if the
    // claim is not negative and the batch holds that many rows.
    for (const char *parser : {"groups", "fields", "texts", "commands"}) {
        QTest::addRow("%s: as many as claimed", parser) << parser << 3 << 3 << 3 << true;
        QTest::addRow("%s: no rows", parser) << parser << 0 << 0 << 0 << true;
        // A surplus is no error: the third row is left unread and nothing is reported.
        QTest::addRow("%s: one more than claimed", parser) << parser << 2 << 3 << 2 << true;
        QTest::addRow("%s: three claimed, one came", parser) << parser << 3 << 1 << 1 << false;
        QTest::addRow("%s: 1000000 claimed", parser) << parser << 1000000 << 3 << 3 << false;
        // This is the largest qint32, so multiplying it by a record length of 2 or more no longer
        // fits 32 bits. The reader must still stop after the one row that came.
        QTest::addRow("%s: 2^31 - 1 claimed", parser) << parser << 2147483647 << 1 << 1 << false;
        // Two rows are present but none may be read, and the count is still reported.
        QTest::addRow("%s: negative count", parser) << parser << -1 << 2 << 0 << false;
    }
}

void TestHostCounts::designRowsStopAtTheEndOfTheBatch()
{
    QFETCH(QString, parser);
    QFETCH(int, claimed);
    QFETCH(int, present);
    QFETCH(int, parsed);
    QFETCH(bool, result);

    // The placeholder of one fetch, filled with blanks after the rows.
    const qint32 length = recordLength(parser);
    QString batch;
    for (int n = 1; n <= present; ++n)
        batch += hostRow(parser, n);
    // The blanks fill the batch to a whole number of records: with a length of 300 and a limit of
    // 1000 it would be 900 characters. Its size alone therefore suggests more rows than came, and
    // the reader has to tell blank records from real ones.
    batch = batch.leftJustified(qsizetype(kMaxBatchLength / length) * length);

    int rows = -1;
    // Only the difference is checked, so the counter need not start at zero.
    const quint64 missedBefore = glHostAnswersMissed;
    QCOMPARE(parse(parser, batch, claimed, rows), result);
    // A count the batch does not hold is no whole answer.
    QCOMPARE(glHostAnswersMissed - missedBefore, quint64(result ? 0 : 1));

    QCOMPARE(rows, parsed);
    // With 3 claimed and 1 present, the groups reader logs "kxadv315: 3 rows expected, 1
    // received". For the claim of -1 the line says 0 received, although the batch holds two rows.
    const QStringList expected = result
        ? QStringList()
        : QStringList {QStringLiteral("%1: %2 rows expected, %3 received")
                           .arg(answerName(parser))
                           .arg(claimed)
                           .arg(parsed)};
    QCOMPARE(countLines(m.logLines()), expected);
}

// A batch answer of the fetchers that ends before the records asked for:
// what it holds is read, the rest stays to be asked for again.
void TestHostCounts::shortBatchAnswersLeaveTheirElementsMissing_data()
{
    QTest::addColumn<QString>("fetch");
    QTest::addColumn<int>("answered"); // records of the answer kept
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("lines");

    const QStringList none;
    QTest::newRow("table fields, whole") << "table fields" << 2 << true << none;
    // The expected count is the number of fields asked for, not a number sent by the host.
    QTest::newRow("table fields, one of two")
        << "table fields" << 1 << false
        << QStringList {"get.tablefield.set: 2 rows expected, 1 received"};
    QTest::newRow("table fields, nothing")
        << "table fields" << 0 << false
        << QStringList {"get.tablefield.set: 2 rows expected, 0 received"};
    QTest::newRow("domains, whole") << "domains" << 3 << true << none;
    QTest::newRow("domains, one of three")
        << "domains" << 1 << false << QStringList {"get.domains: 3 rows expected, 1 received"};
    QTest::newRow("constants, whole") << "constants" << 2 << true << none;
    QTest::newRow("constants, the first domain only")
        << "constants" << 1 << false << QStringList {"get.enum.set: 2 rows expected, 1 received"};
    // With -1 the shortage lies within one domain's constants, so the line names dmstat instead of
    // counting domains.
    QTest::newRow("constants, cut inside the second domain")
        << "constants" << -1 << false
        << QStringList {"get.enum.set constants of dmstat: 2 rows expected, 1 received"};
}

void TestHostCounts::shortBatchAnswersLeaveTheirElementsMissing()
{
    QFETCH(QString, fetch);
    QFETCH(int, answered);
    QFETCH(bool, result);
    QFETCH(QStringList, lines);

    // The host knows two table fields and three domains, two of them
    // enumerated with the constants 1 "open" and 2 "closed". The answer
    // under test keeps `answered` records (the constants answer: whole
    // domain answers, or with -1 the first one and the second one up to
    // its first constant), then blanks to the batch's length.
    using K = ArgKind;
    // keep is a number of characters, not of records. The text is cut there and filled with blanks
    // to the size of the caller's placeholder. The return value stays "0" even for a short answer,
    // so the fetcher has to notice the shortage from the text itself.
    const auto answer
        = [](const QString &batch, const QStringList &records, qsizetype keep, int output) {
              HandlerResult r;
              r.returnValue = QStringLiteral("0");
              r.textOutputs.insert(output,
                                   records.join(QString()).left(keep).leftJustified(batch.size()));
              return r;
          };
    // Only the fetch under test is cut short; the handler of any other fetch gives its full
    // answer.
    const int tableFieldsKept = fetch == QLatin1String("table fields") ? answered : 2;
    // The handlers hold the locals of this test by reference, so they may be called only while it
    // runs.
    m.host->registerFunction(
        kLibExtInt, QStringLiteral("get.tablefield.set"),
        {K::TextIn, K::TextIn, K::TextIn, K::TextOut}, [&](const CallArgs &a) {
            QStringList records;
            // The columns come in the order of the field slots, so cutting the answer after one
            // record leaves slot 2 without its data. The fldn here joins table and column without
            // the dot that sFieldName has.
            for (const char *column : {"orno", "cuno"})
                records << image(QStringLiteral("tabelveldset"),
                                 {{"fldn", QStringLiteral("dmord100") + QLatin1String(column)},
                                  {"pacd", "dm"},
                                  {"cdom", QLatin1String(column)},
                                  {"mand", 2},
                                  {"nrel", 1}});
            return answer(a.text(3), records,
                          tableFieldsKept * mGetRecordLength(QStringLiteral("tabelveldset")), 3);
        });
    const int domainsKept = fetch == QLatin1String("domains") ? answered : 3;
    m.host->registerFunction(
        kLibExtInt, QStringLiteral("get.domains"), {K::TextOut}, [&](const CallArgs &a) {
            QStringList records;
            for (const char *key : {"dmorno", "dmkind", "dmstat"}) {
                // dmorno is the plain domain, with type 6 and no constants; the other two have
                // type 7 and two constants each.
                const bool enumerated = QLatin1String(key) != QLatin1String("dmorno");
                records << image(QStringLiteral("domainset"),
                                 {{"pacd", QLatin1String(key)},
                                  {"dtyp", enumerated ? 7 : 6},
                                  {"chkb", 2},
                                  {"leng", 8},
                                  {"segm", 2},
                                  {"ncns", enumerated ? 2 : 0}});
            }
            return answer(a.text(0), records,
                          domainsKept * mGetRecordLength(QStringLiteral("domainset")), 0);
        });
    m.host->registerFunction(
        kLibExtInt, QStringLiteral("get.enum.set"), {K::TextOut, K::NumberIn},
        [&](const CallArgs &a) {
            // A domain answer is a head of 14 + 3 = 17 characters followed by entries of 4 + 15 +
            // 40 + 1 = 60, so one with two constants takes 137. These sums must follow the widths
            // used to build the records below.
            const qsizetype head = 14 + 3;
            const qsizetype entry = 4 + 15 + 40 + 1;
            QStringList records;
            for (const char *key : {"dmkind", "dmstat"})
                records << QString::fromLatin1(key).leftJustified(14) + QStringLiteral("000")
                        + QStringLiteral("0001") + QStringLiteral("open").leftJustified(15)
                        + QStringLiteral("Open").leftJustified(40) + QChar(1)
                        + QStringLiteral("0002") + QStringLiteral("closed").leftJustified(15)
                        + QStringLiteral("Closed").leftJustified(40) + QChar(1);
            // The whole answer is 2 * 137 = 274 characters. With -1 it is 2 * 17 + 3 * 60 = 214:
            // the first domain's 137, then the second head and its first constant.
            const qsizetype keep = fetch != QLatin1String("constants") ? 2 * (head + 2 * entry)
                : answered == -1                                       ? 2 * head + 3 * entry
                                 : answered * (head + 2 * entry);
            return answer(a.text(0), records, keep, 0);
        });

    const quint64 missedBefore = glHostAnswersMissed;
    bool complete = false;
    QStringList state;
    if (fetch == QLatin1String("table fields")) {
        gaFields[1].sFieldName = QStringLiteral("dmord100.orno");
        gaFields[2].sFieldName = QStringLiteral("dmord100.cuno");
        // Takes the third field out of the request, so that two rows are expected and not three.
        gaFields[3].lFieldId = -1;
        complete = gFetchTableFieldInfo();
        for (qint32 slot : {1, 2})
            state << QStringLiteral("%1 checked %2 table field %3")
                         .arg(slot)
                         .arg(gaFields[size_t(slot)].bTableFieldChecked)
                         .arg(gaFields[size_t(slot)].bIsTableField);
    } else {
        // Added in the order in which the handlers answer, so a cut answer loses the domains at
        // the end.
        for (const char *key : {"dmorno", "dmkind", "dmstat"})
            giFindOrAddDomain(QLatin1String(key));
        if (fetch == QLatin1String("domains")) {
            complete = gFetchDomains();
        } else {
            // The constants are asked for only after the domains are known, since their types tell
            // that dmkind and dmstat are enumerated and dmorno is not. This first fetch must be
            // whole, or the test would measure the wrong shortage.
            QVERIFY(gFetchDomains());
            complete = gFetchEnumConstants();
        }
        for (qint32 index = 1; index <= giNrOfDomains; ++index) {
            const tDomain &d = gaDomains[size_t(index)];
            // The first constant is shown next to the loaded flag because the two can differ when
            // an answer breaks off inside a domain.
            state << QStringLiteral("%1 type %2 constants loaded %3 [%4]")
                         .arg(d.sDomain)
                         .arg(d.lDataType)
                         .arg(d.bEnumsLoaded)
                         .arg(d.aConstName[1]);
        }
    }

    QCOMPARE(complete, result);
    QCOMPARE(countLines(m.logLines()), lines);
    // Each answer short of its count is one missed answer.
    QCOMPARE(glHostAnswersMissed - missedBefore, quint64(lines.size()));
    // Only the elements whose records came are taken.
    QStringList expected;
    if (fetch == QLatin1String("table fields")) {
        expected << QStringLiteral("1 checked %1 table field %1").arg(int(answered >= 1))
                 << QStringLiteral("2 checked %1 table field %1").arg(int(answered >= 2));
    } else if (fetch == QLatin1String("domains")) {
        // A domain whose record did not come keeps type 0, and fetching domains alone loads no
        // constants.
        expected
            << QStringLiteral("dmorno type 6 constants loaded 0 []")
            << QStringLiteral("dmkind type %1 constants loaded 0 []").arg(answered >= 2 ? 7 : 0)
            << QStringLiteral("dmstat type %1 constants loaded 0 []").arg(answered >= 3 ? 7 : 0);
    } else {
        // For the cut at -1, dmstat already has dmstat.open but its loaded flag stays 0, so its
        // constants remain to be fetched. With 1 nothing of dmstat came, and the name is empty.
        expected << QStringLiteral("dmorno type 6 constants loaded 0 []")
                 << QStringLiteral("dmkind type 7 constants loaded 1 [dmkind.open]")
                 << QStringLiteral("dmstat type 7 constants loaded %1 [%2]")
                        .arg(int(answered == 2))
                        .arg(answered != 1 ? QStringLiteral("dmstat.open") : QString());
    }
    QCOMPARE(state, expected);
}

QTEST_GUILESS_MAIN(TestHostCounts)
#include "tst_hostcounts.moc"
