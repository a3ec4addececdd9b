// The batch fetchers against the simulated host itself, around the batch
// limits: the host answers from its dictionary what the rows hold, every
// element gets the answer to its own request, also across calls.

#include "StoreTestSupport.h"
#include "model/Domains.h"
#include "store/LabelFetchers.h"
#include "vemosim/CatalogueAnswers.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

QString labelCode(int n)
{
    return QStringLiteral("dmlbl.%1").arg(n);
}

QString labelText(int n)
{
    return QStringLiteral("Text %1").arg(n);
}

// The number goes into the code and the text alike, so row 7 holds dmlbl.7 and Text 7. An element
// that got the answer meant for its neighbour therefore shows a different text.
QVariantMap labelRow(int n)
{
    return {{"clan", "2"},         {"cpac", "dm"},   {"lhgt", 1},
            {"vers", "D01"},       {"rele", "00"},   {"cust", ""},
            {"clab", labelCode(n)}, {"desc", labelText(n)}, {"leng", 20},
            {"seak", QStringLiteral("TEXT%1").arg(n)}};
}

} // namespace

// Each data row runs one fetcher against a fixture of its own: the test creates it with the bytes
// per character of that row, and cleanup() destroys it again, so no element or logged call carries
// over to the next row.
class TestFetchHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void batchBoundaries_data();
    void batchBoundaries();

private:
    // The number of request records of each call of function, whose batch
    // is argument batchArgument, of layout.
    QList<int> recordsPerCall(const QString &function, int batchArgument,
                              const QString &layout) const;

    DesignHostFixture m;
};

void TestFetchHost::cleanup()
{
    // The prompts can only be checked where there is a platform; without one the step is skipped
    // and destroy() still runs.
    if (m.platform)
        QVERIFY(m.platform->prompts.verifyAllShown());
    m.destroy();
}

QList<int> TestFetchHost::recordsPerCall(const QString &function, int batchArgument,
                                         const QString &layout) const
{
    QList<int> counts;
    // The opening bracket closes the name, so a function whose longer name merely begins the same
    // way is not counted.
    for (const QString &call : m.callsOf(function + QLatin1Char('('))) {
        const sim::ParseResult parsed = sim::parseCallText(call);
        // A call that cannot be parsed, or that has too few arguments, counts as -1. No expected
        // list holds that value, so such a call fails the comparison instead of dropping out of
        // it. Otherwise the count is the length of the batch text divided by the record length of
        // the layout.
        if (!parsed.ok || parsed.call.arguments.size() <= batchArgument)
            counts << -1;
        else
            counts << int(parsed.call.arguments.at(batchArgument).text.size()
                          / mGetRecordLength(layout));
    }
    return counts;
}

void TestFetchHost::batchBoundaries_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<int>("elements");
    QTest::addColumn<QList<int>>("perCall");

    // The first row fills one call exactly. The next has one element more and must give a second
    // call with a single record: 342 becomes 341 and 1. The other kinds are tested only one past
    // their own limit.
    QTest::newRow("field labels 341") << "field labels" << 1 << 341 << QList<int> {341};
    QTest::newRow("field labels 342") << "field labels" << 1 << 342 << QList<int> {341, 1};
    // Two bytes per character lower the limit for the same labels from 341 to 197 records, so 198
    // elements already need two calls.
    QTest::newRow("field labels 198 at 2 bytes") << "field labels" << 2 << 198 << QList<int> {197, 1};
    QTest::newRow("picker labels 342") << "picker labels" << 1 << 342 << QList<int> {341, 1};
    QTest::newRow("group labels 204") << "group labels" << 1 << 204 << QList<int> {203, 1};
    QTest::newRow("table fields 489") << "table fields" << 1 << 489 << QList<int> {488, 1};
    QTest::newRow("domains 520") << "domains" << 1 << 520 << QList<int> {519, 1};
}

void TestFetchHost::batchBoundaries()
{
    QFETCH(QString, kind);
    QFETCH(int, bytesPerChar);
    QFETCH(int, elements);
    QFETCH(QList<int>, perCall);
    QVERIFY2(m.create(bytesPerChar), qPrintable(m.reason()));
    QVERIFY2(m.startHost(), qPrintable(m.reason()));
    gaFieldTypes.assign(1, tEnumEntry());
    gaDataTypes.assign(1, tEnumEntry());

    QList<QVariantMap> rows;
    // Three of the kinds end in "labels" and share the same dictionary rows; they differ only in
    // the model array that asks for them.
    if (kind.endsWith(QLatin1String("labels"))) {
        for (int n = 1; n <= elements; ++n)
            rows << labelRow(n);
        QVERIFY2(m.dictionary.insert("kxadv140", rows), qPrintable(m.dictionary.reason()));
    } else if (kind == QLatin1String("table fields")) {
        for (int n = 1; n <= elements; ++n)
            rows << QVariantMap {{"cpac", "dm"},  {"cmod", "ord"},  {"flno", "100"},
                                 {"vers", "D01"}, {"rele", "00"},   {"cust", ""},
                                 {"fdnm", QStringLiteral("c%1").arg(n)}, {"fdno", n},
                                 {"pacd", "dm"},  {"cdom", "orno"}, {"mand", 1}};
        QVERIFY2(m.dictionary.insert("kxadv422", rows), qPrintable(m.dictionary.reason()));
    } else {
        sim::CatalogueAnswers *answers = sim::CatalogueAnswers::of(*m.host);
        QVERIFY(answers);
        // A domain is answered from two places: the length comes from the kxadv400 row, the data
        // type from the catalogue answers. The length runs through 1 to 30, so neighbours differ:
        // domain 29 has 30, domain 30 has 1.
        for (int n = 1; n <= elements; ++n) {
            const QString code = QStringLiteral("d%1").arg(n);
            rows << QVariantMap {{"cpac", "dm"}, {"cdom", code}, {"vers", "D01"}, {"rele", "00"},
                                 {"cust", ""},   {"leng", n % 30 + 1}};
            sim::CatalogueAnswers::DomainData data;
            data.package = QStringLiteral("dm");
            data.code = code;
            data.dataType = 6;
            QVERIFY(answers->setDomainData(data).ok());
        }
        QVERIFY2(m.dictionary.insert("kxadv400", rows), qPrintable(m.dictionary.reason()));
    }

    // The model arrays count from 1, so each is resized to n + 1 and element 0 stays unused.
    for (int n = 1; n <= elements; ++n) {
        if (kind == QLatin1String("field labels") || kind == QLatin1String("table fields")) {
            gaFields.resize(size_t(n) + 1);
            tField &f = gaFields[size_t(n)];
            f.lFieldId = qint16(n);
            f.sFieldName = QStringLiteral("dmord100.c%1").arg(n);
            f.sLabelCode = labelCode(n);
            f.iLabelLengthSO = 20;
            f.iLabelHeightSO = 1;
            // Only the table field kind leaves the field unchecked, as its fetcher is the one that
            // has to look it up.
            f.bTableFieldChecked = kind != QLatin1String("table fields");
            giNrOfFields = qint16(n);
        } else if (kind == QLatin1String("picker labels")) {
            gaTableFields.resize(size_t(n) + 1);
            tTableField &r = gaTableFields[size_t(n)];
            r.sTableName = QStringLiteral("dmord100");
            r.sFieldName = QStringLiteral("c%1").arg(n);
            r.sLabelCode = labelCode(n);
            giNrOfTableFields = qint16(n);
        } else if (kind == QLatin1String("group labels")) {
            gaGroups.resize(size_t(n) + 1);
            // The group number is one above the index, so group 1 carries Grpi 2 and the two
            // cannot be mistaken for each other unnoticed.
            gaGroups[size_t(n)].Grpi = qint16(n + 1);
            gaGroups[size_t(n)].sLabelCode = labelCode(n);
        } else {
            // The name is the package dm followed by the code, so dmd7 belongs to the row with
            // code d7. Adding in ascending order is what puts domain n at index n, where the check
            // looks for it.
            giFindOrAddDomain(QStringLiteral("dmd%1").arg(n));
        }
    }
    // The log is emptied after the preparation, so that the counts below cover the fetcher's calls
    // alone.
    m.host->clearCallLog();

    QList<int> sent;
    // The batch sits at a different argument, counted from 0, and has a different record layout
    // for each function; a wrong pair would give wrong counts.
    if (kind == QLatin1String("field labels")) {
        gFetchFieldLabels(1, true);
        sent = recordsPerCall("get.label.set", 2, "labelset");
    } else if (kind == QLatin1String("picker labels")) {
        gFetchTableFieldLabels(-1);
        sent = recordsPerCall("get.label.set", 2, "labelset");
    } else if (kind == QLatin1String("group labels")) {
        gFetchGroupLabels();
        sent = recordsPerCall("get.group.labels.set", 2, "grouplabelset");
    } else if (kind == QLatin1String("table fields")) {
        gFetchTableFieldInfo();
        sent = recordsPerCall("get.tablefield.set", 3, "tabelveldset");
    } else {
        gFetchDomains();
        sent = recordsPerCall("get.domains", 0, "domainset");
    }

    QCOMPARE(sent, perCall);
    // Failing elements are collected by number, so that one run shows whether a whole batch or
    // only its edge went unanswered.
    QStringList unanswered;
    for (int n = 1; n <= elements; ++n) {
        bool answered = false;
        if (kind == QLatin1String("field labels"))
            answered = gaFields[size_t(n)].sLabelDescSO == labelText(n);
        else if (kind == QLatin1String("picker labels"))
            answered = gaTableFields[size_t(n)].sLabelDescSO == labelText(n);
        else if (kind == QLatin1String("group labels"))
            answered = gaGroups[size_t(n)].sTabDesc == labelText(n)
                && gaGroups[size_t(n)].sFrameDesc == labelText(n);
        else if (kind == QLatin1String("table fields"))
            answered = gaFields[size_t(n)].bIsTableField && gaFields[size_t(n)].bTableMandatory
                && gaFields[size_t(n)].sDomainCode == QLatin1String("orno");
        else
            answered = gaDomains[size_t(n)].lDataType == 6
                && gaDomains[size_t(n)].nLeng == n % 30 + 1;
        if (!answered)
            unanswered << QString::number(n);
    }
    QCOMPARE(unanswered, QStringList());
}

QTEST_GUILESS_MAIN(TestFetchHost)
#include "tst_fetchhost.moc"
