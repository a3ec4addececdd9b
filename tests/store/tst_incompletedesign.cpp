// A design the host gave only in part: the load says so (its result and
// gbDesignIncomplete), a later command load that fails says so as well, and
// the store then sends nothing at all. The faults are those of the
// simulated host on the seeded demo design, among them a stored value too
// long for its column, whose fetch the host refuses.

#include "StoreTestSupport.h"

#include <QSqlQuery>
#include <QtTest>

#include <algorithm>

using namespace qme;
using namespace qme::test;

namespace {

// Faults of one part of the load.
enum Fault { None, NotDefined, FetchRefused, CountBeyondRows, ValueTooLong };

// The query of each design table in the load's order, and its stored row
// made too long for its column.
struct DesignTable
{
    const char *name;
    int query;
    const char *column;
    const char *keyColumn;
    int key;
    QString overlong;
};

const DesignTable kTables[] = {
    {"groups", 1, "labl", "grpi", 2, QStringLiteral("dmgrp.overview.x18")},
    {"fields", 2, "fldn", "sequ", 1, QStringLiteral("dmord100.orno.x.18")},
    {"texts", 3, "inpc", "sequ", 1, QString(66, QLatin1Char('x'))},
    {"commands", 4, "mscf", "sern", 3, QStringLiteral("Customer details, too long")},
};

const DesignTable &table(const QString &name)
{
    for (const DesignTable &t : kTables) {
        if (name == QLatin1String(t.name))
            return t;
    }
    return kTables[0];
}

QString tableCode(const QString &name)
{
    static const QHash<QString, QString> codes {{"groups", "kxadv315"},
                                                {"fields", "kxadv301"},
                                                {"texts", "kxadv302"},
                                                {"commands", "kxadv316"}};
    return codes.value(name);
}

} // namespace

class TestIncompleteDesign : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void loadReportsEveryFailure_data();
    void loadReportsEveryFailure();
    void laterCommandLoadThatFailsKeepsTheList_data();
    void laterCommandLoadThatFailsKeepsTheList();
    void incompleteDesignIsNotStored_data();
    void incompleteDesignIsNotStored();

private:
    // Writes the row of t with a value one longer than its column takes,
    // past the dictionary's own checks, as an older host could have left it.
    bool storeOverlongValue(const DesignTable &t);
    void inject(const QString &part, Fault fault);
    bool designNotLoadedLogged() const
    {
        return m.logLines().contains(QStringLiteral("Design not loaded completely"));
    }

    DesignHostFixture m;
};

void TestIncompleteDesign::init()
{
    QVERIFY2(m.create(1, DesignHostFixture::Contents::Seeded), qPrintable(m.reason()));
    m.logToFile();
}

void TestIncompleteDesign::cleanup()
{
    QVERIFY(m.platform->prompts.verifyAllShown());
    m.destroy();
}

bool TestIncompleteDesign::storeOverlongValue(const DesignTable &t)
{
    QSqlQuery update(m.dictionary.dictionary().database());
    // The development VRC's row: the released form keeps a copy of the design.
    update.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE cfrm = ? AND vers = 'D01' AND %3 = ?")
                       .arg(tableCode(QLatin1String(t.name)), QLatin1String(t.column),
                            QLatin1String(t.keyColumn)));
    update.addBindValue(t.overlong);
    update.addBindValue(kDemoForm);
    update.addBindValue(t.key);
    return update.exec() && update.numRowsAffected() == 1;
}

void TestIncompleteDesign::inject(const QString &part, Fault fault)
{
    // The table-field definitions and the domains are asked for by calls
    // of their own.
    if (part == QLatin1String("table fields") || part == QLatin1String("domains")) {
        m.host->injectHostError(kLibExtInt,
                                part == QLatin1String("domains")
                                    ? QStringLiteral("get.domains")
                                    : QStringLiteral("get.tablefield.set"));
        return;
    }
    const DesignTable &t = table(part);
    switch (fault) {
    case None:
        break;
    case NotDefined:
        m.host->injectReturnValue(kLibSam, QStringLiteral("am_define_full_query"), t.query,
                                  QStringLiteral("0"));
        break;
    case FetchRefused:
        // Every query of the demo design takes one fetch.
        m.host->injectHostError(kLibSam, QStringLiteral("am_query_fetch"), t.query);
        break;
    case CountBeyondRows:
        m.kirv().injectFetchResult(t.query, 1000000);
        break;
    case ValueTooLong:
        QVERIFY(storeOverlongValue(t));
        break;
    }
}

void TestIncompleteDesign::loadReportsEveryFailure_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("complete");

    QTest::newRow("well-formed answers") << "groups" << int(None) << true;
    QTest::newRow("a form without rows") << "" << int(None) << true;
    for (const DesignTable &t : kTables) {
        // A command query that is not defined is tried again before the
        // commands are used (see the later load below).
        if (QLatin1String(t.name) != QLatin1String("commands"))
            QTest::addRow("%s: query not defined", t.name) << t.name << int(NotDefined) << false;
        QTest::addRow("%s: fetch refused", t.name) << t.name << int(FetchRefused) << false;
        QTest::addRow("%s: 1000000 rows claimed", t.name)
            << t.name << int(CountBeyondRows) << false;
        QTest::addRow("%s: a value too long for its column", t.name)
            << t.name << int(ValueTooLong) << false;
    }
    QTest::newRow("table-field definitions refused")
        << "table fields" << int(FetchRefused) << false;
    QTest::newRow("domains refused") << "domains" << int(FetchRefused) << false;
}

void TestIncompleteDesign::loadReportsEveryFailure()
{
    QFETCH(QString, part);
    QFETCH(int, fault);
    QFETCH(bool, complete);
    if (part.isEmpty())
        gFormContext.sFormCode = QStringLiteral("1120m0001");
    QVERIFY2(m.startHost(), qPrintable(m.reason()));
    inject(part, Fault(fault));

    QCOMPARE(gLoadDesignDefinitions(), complete);

    QCOMPARE(gbDesignIncomplete, !complete);
    QCOMPARE(designNotLoadedLogged(), !complete);
    // The rest of the load ran all the same.
    QCOMPARE(m.statusTexts(5).last(), QStringLiteral("90%"));
}

void TestIncompleteDesign::laterCommandLoadThatFailsKeepsTheList_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("commands"); // in the list afterwards

    QTest::newRow("loaded") << int(None) << 4;
    QTest::newRow("query not defined again") << int(NotDefined) << 3;
    QTest::newRow("fetch refused") << int(FetchRefused) << 3;
    QTest::newRow("1000000 rows claimed") << int(CountBeyondRows) << 3;
}

// The load could not define the command query: the commands count as not
// loaded yet, and the load as complete. Their load before the first use
// decides: a load that was not answered whole leaves the list, the notes of
// its rows and the fields' links to it as they were, and the list due, with
// one box; the design is not marked incomplete, which belongs to the
// start's load. Between the two reads the host's list gained a command of
// the order number, as the form commands' session adds one.
void TestIncompleteDesign::laterCommandLoadThatFailsKeepsTheList()
{
    QFETCH(int, fault);
    QFETCH(int, commands);
    QVERIFY2(m.startHost(), qPrintable(m.reason()));
    inject(QStringLiteral("commands"), NotDefined);
    QVERIFY(gLoadDesignDefinitions());
    QVERIFY(gbCommandsNotLoaded);
    QVERIFY(!gbDesignIncomplete);
    // Read once, and due again (as after the form commands' session).
    QVERIFY(gLoadSpecificCommands());
    QCOMPARE(int(gaSpecificCommands.size()) - 1, 3);
    gbCommandsNotLoaded = true;
    QSqlQuery added(m.dictionary.dictionary().database());
    QVERIFY(added.exec(QStringLiteral(
        "INSERT INTO kxadv316 (clan, cpac, vers, rele, cust, cmod, cfrm, btyp, sern, mscf, sequ) "
        "VALUES ('2', 'dm', 'D01', '00', '', 'ord', '1110m0001', 3, 7, 'Check the order', 10)")));
    const qint32 orno = 1;
    QCOMPARE(gaFields[orno].nOmod, qint16(10));
    QCOMPARE(gaFields[orno].lCommandIndex, -1);

    // The next query and fetch are the commands'.
    switch (Fault(fault)) {
    case NotDefined:
        m.host->injectReturnValue(kLibSam, QStringLiteral("am_define_full_query"), 1,
                                  QStringLiteral("0"));
        break;
    case FetchRefused:
        m.host->injectHostError(kLibSam, QStringLiteral("am_query_fetch"));
        break;
    case CountBeyondRows:
        m.kirv().injectFetchResult(1, 1000000);
        break;
    default:
        break;
    }
    const std::vector<tSpecificCommand> listBefore = gaSpecificCommands;
    const tRowsPrint notedBefore = storedRowsOf(gaStoredRows, StoredQuery::Commands);
    // The fields' links to the list, which the load rewrites.
    QList<qint32> linksBefore;
    for (const tField &f : gaFields)
        linksBefore << f.lCommandIndex;
    QVERIFY(std::any_of(linksBefore.cbegin(), linksBefore.cend(),
                        [](qint32 link) { return link > 0; }));
    if (fault != None)
        m.platform->prompts.expectMessage(kFormCommandsNotReadText, vbExclamation | vbOKOnly);
    const bool loaded = gLoadSpecificCommands();

    QCOMPARE(loaded, fault == None);
    QVERIFY(m.platform->prompts.verifyAllShown());
    QVERIFY(!gbDesignIncomplete);
    QCOMPARE(gbCommandsNotLoaded, fault != None);
    QCOMPARE(m.logLines().contains(kFormCommandsNotReadText), fault != None);
    QCOMPARE(int(gaSpecificCommands.size()) - 1, commands);
    const tRowsPrint &notedAfter = storedRowsOf(gaStoredRows, StoredQuery::Commands);
    QVERIFY(notedAfter.state == tRowsPrint::State::Read);
    if (fault != None) {
        for (size_t i = 0; i < listBefore.size(); ++i) {
            QCOMPARE(gaSpecificCommands[i].sSpecificCommand, listBefore[i].sSpecificCommand);
            QCOMPARE(gaSpecificCommands[i].lFieldId, listBefore[i].lFieldId);
        }
        QVERIFY(notedAfter.answers == notedBefore.answers);
        QCOMPARE(qsizetype(gaFields.size()), linksBefore.size());
        for (size_t i = 0; i < gaFields.size(); ++i)
            QCOMPARE(gaFields[i].lCommandIndex, linksBefore[qsizetype(i)]);
    } else {
        const qint32 link = gaFields[orno].lCommandIndex;
        QVERIFY(link > 0 && size_t(link) < gaSpecificCommands.size());
        QCOMPARE(gaSpecificCommands[size_t(link)].sSpecificCommand.trimmed(),
                 QStringLiteral("Check the order"));
    }
}

void TestIncompleteDesign::incompleteDesignIsNotStored_data()
{
    QTest::addColumn<QString>("part");
    for (const DesignTable &t : kTables)
        QTest::newRow(t.name) << QString::fromLatin1(t.name);
}

// The reported case: one stored value of the demo design too long for its
// column. The load is incomplete, and a store of the design as it was
// loaded, every record changed, sends nothing.
void TestIncompleteDesign::incompleteDesignIsNotStored()
{
    QFETCH(QString, part);
    QVERIFY(storeOverlongValue(table(part)));
    QVERIFY2(m.startHost(), qPrintable(m.reason()));
    QVERIFY(!gLoadDesignDefinitions());
    QVERIFY(gbDesignIncomplete);

    for (tGroup &g : gaGroups)
        g.bChanged = g.Grpi != -1;
    for (qint32 slot = 1; slot <= giNrOfFields; ++slot) {
        tField &f = gaFields[size_t(slot)];
        f.bChanged = f.bChanged301 = f.bChanged302 = f.bChanged308 = f.lFieldId != -1;
    }
    for (tSpecificCommand &c : gaSpecificCommands)
        c.bChanged = true;
    const DesignRows before = m.designRows();
    m.host->clearCallLog();

    QVERIFY(!gbStoreDesignDefinitions());

    QCOMPARE(m.host->callLog().size(), qsizetype(0));
    QCOMPARE(m.designRows(), before);
    QVERIFY(m.logLines().contains(QStringLiteral("Design not loaded completely; nothing stored")));
}

QTEST_GUILESS_MAIN(TestIncompleteDesign)
#include "tst_incompletedesign.moc"
