// The check before a store against the simulated host and its bundled
// seed: the demo design is loaded as the start-up loads it, another editor's
// store is played into the dictionary, and this run's change is stored.
// Rows that are no longer those the load read send nothing; rows as this
// run left them, its own earlier stores included, store as before.

#include "StoreTestSupport.h"
#include "model/StoredRows.h"
#include "store/StoredRowsCheck.h"
#include "vemosim/CatalogueAnswers.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

constexpr qint32 kThirdAddressSlot = 12; // dmord100.dlad( 3)

// The demo form's rows are the development VRC's; the released copy has
// other key values.
const QString kDemoRows
    = QStringLiteral("cfrm = '1110m0001' AND vers = 'D01' AND cpac = 'dm' AND cmod = 'ord'");

// A change as the property sheet makes it: the member and its flags.
void toggleMandatory(qint32 slot)
{
    tField &f = gaFields[size_t(slot)];
    f.bMandatoryInput = !f.bMandatoryInput;
    f.bChanged = true;
    f.bChanged301 = true;
    gbDesignChanged = true;
}

// The mand column of the row of slot; -1 when there is none.
qint64 mandatoryColumn(const QList<QVariantMap> &rows, qint32 slot)
{
    for (const QVariantMap &row : rows) {
        if (row.value(QStringLiteral("sequ")).toLongLong() == slot)
            return row.value(QStringLiteral("mand")).toLongLong();
    }
    return -1;
}

QStringList callNames(const sim::VemoSimulator &host, qsizetype from)
{
    QStringList names;
    const QList<sim::CallLogEntry> &log = host.callLog();
    for (qsizetype i = from; i < log.size(); ++i)
        names << log.at(i).callText.section(QLatin1Char('('), 0, 0);
    return names;
}

} // namespace

class TestStoredRowsCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void anotherEditorsRowsAreNotStoredOver_data();
    void anotherEditorsRowsAreNotStoredOver();
    void ownStoresAreComparedWithWhatTheyStored();
    void rowsThatCannotBeReadStoreNothing_data();
    void rowsThatCannotBeReadStoreNothing();
    void failedCommitKeepsWhatWasNoted();
    void storeWithNothingToWriteReadsNothing();
    void designMadeWithoutLoadIsNotCompared();

private:
    bool startDemo();
    // Runs the statements on the dictionary, as another editor's committed
    // store changes it.
    void play(const QStringList &statements);

    DesignHostFixture m;
};

void TestStoredRowsCheck::cleanup()
{
    if (m.platform)
        QVERIFY(m.platform->prompts.verifyAllShown());
    m.destroy();
}

bool TestStoredRowsCheck::startDemo()
{
    m.destroy();
    if (!m.create(1, DesignHostFixture::Contents::Seeded) || !m.startHost() || !m.startUp())
        return false;
    m.buildTree();
    m.logToFile();
    return !gbDesignChanged;
}

void TestStoredRowsCheck::play(const QStringList &statements)
{
    for (const QString &statement : statements) {
        QSqlQuery query(m.dictionary.shared()->database());
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
        QVERIFY2(query.numRowsAffected() > 0, qPrintable(statement));
    }
}

void TestStoredRowsCheck::anotherEditorsRowsAreNotStoredOver_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("stored");

    const auto demo
        = [](const QString &statement) { return QStringList {statement.arg(kDemoRows)}; };
    QTest::newRow("no other store") << QStringList() << true;
    QTest::newRow("a group's label")
        << demo(QStringLiteral("UPDATE kxadv315 SET labl = 'dmgrp.other' WHERE %1 AND grpi = 2"))
        << false;
    QTest::newRow("a field's link")
        << demo(QStringLiteral("UPDATE kxadv308 SET next = 140 WHERE %1 AND sequ = 12")) << false;
    QTest::newRow("a field's order number")
        << demo(QStringLiteral("UPDATE kxadv301 SET omod = 145 WHERE %1 AND sequ = 13")) << false;
    QTest::newRow("a field's text")
        << demo(QStringLiteral("UPDATE kxadv302 SET inpc = 'other' WHERE %1 AND sequ = 1"))
        << false;
    QTest::newRow("a form command")
        << demo(QStringLiteral("UPDATE kxadv316 SET mscf = 'dmord.other' WHERE %1 AND sern = 3"))
        << false;
    QTest::newRow("a field deleted")
        << QStringList {QStringLiteral("DELETE FROM kxadv301 WHERE %1 AND sequ = 4").arg(kDemoRows),
                        QStringLiteral("DELETE FROM kxadv308 WHERE %1 AND sequ = 4").arg(kDemoRows)}
        << false;
    QTest::newRow("a form command added")
        << QStringList {QStringLiteral("INSERT INTO kxadv316 (clan, cpac, vers, rele, cust, cmod, "
                                       "cfrm, btyp, sern, mscf, sequ) VALUES ('2', 'dm', 'D01', "
                                       "'00', '', 'ord', '1110m0001', 1, 9, 'dmord.extra', 0)")}
        << false;
    QTest::newRow("changed and changed back") << QStringList {
        QStringLiteral("UPDATE kxadv301 SET xpos = xpos + 3 WHERE %1 AND sequ = 4").arg(kDemoRows),
        QStringLiteral("UPDATE kxadv301 SET xpos = xpos - 3 WHERE %1 AND sequ = 4")
            .arg(kDemoRows)} << true;
    QTest::newRow("the released copy of the form")
        << QStringList {QStringLiteral("UPDATE kxadv301 SET xpos = xpos + 3 WHERE cfrm = "
                                       "'1110m0001' AND vers <> 'D01' AND sequ = 4")}
        << true;
}

void TestStoredRowsCheck::anotherEditorsRowsAreNotStoredOver()
{
    QFETCH(QStringList, statements);
    QFETCH(bool, stored);
    QVERIFY(startDemo());
    play(statements);
    const DesignRows before = m.designRows();
    toggleMandatory(kThirdAddressSlot);
    const bool mandatory = gaFields[kThirdAddressSlot].bMandatoryInput;
    const qsizetype mark = m.host->callLog().size();

    QCOMPARE(m.save(), stored);

    QCOMPARE(gbDesignStoredElsewhere, !stored);
    const QStringList calls = callNames(*m.host, mark);
    // The store's transaction is opened first (one send, no record), and
    // the rows are read again inside it before anything is written; rows of
    // another editor end the empty transaction.
    QVERIFY(calls.contains(QStringLiteral("execute.kirv.set")));
    QVERIFY(calls.indexOf(QStringLiteral("execute.kirv.set"))
            < calls.indexOf(QStringLiteral("am_define_full_query")));
    QCOMPARE(calls.count(QStringLiteral("execute.kirv.set")), stored ? 3 : 1);
    const QRegularExpression record(QStringLiteral("^(insert|update|delete) "));
    QCOMPARE(sentRecords(*m.host).filter(record).isEmpty(), !stored);
    QCOMPARE(calls.contains(QStringLiteral("am_abort_transaction")), !stored);
    QCOMPARE(calls.contains(QStringLiteral("am_open_object_set")), stored);
    QVERIFY(calls.indexOf(QStringLiteral("am_define_full_query"))
                < calls.indexOf(QStringLiteral("am_open_object_set"))
            || !stored);
    QCOMPARE(m.logLines().count(kStoredElsewhereLog), stored ? 0 : 1);
    if (stored) {
        QCOMPARE(mandatoryColumn(m.rowsOf(QStringLiteral("kxadv301")), kThirdAddressSlot),
                 mandatory ? 1 : 2);
    } else {
        QCOMPARE(m.designRows(), before);
        // The change is still the model's, flagged for the next store.
        QVERIFY(gbDesignChanged);
        QVERIFY(gaFields[kThirdAddressSlot].bChanged301);
    }
}

void TestStoredRowsCheck::ownStoresAreComparedWithWhatTheyStored()
{
    QVERIFY(startDemo());
    toggleMandatory(kThirdAddressSlot);
    QVERIFY(m.save());
    toggleMandatory(kThirdAddressSlot);
    QVERIFY(m.save());
    QVERIFY(!gbDesignStoredElsewhere);
    const tStoredRows noted = gaStoredRows;

    // What a new load of the stored design reads is what the stores noted.
    QVERIFY(startDemo());
    for (int kind = 0; kind < kStoredQueries; ++kind) {
        QCOMPARE(noted[size_t(kind)].state, tRowsPrint::State::Read);
        QVERIFY(noted[size_t(kind)].answers == gaStoredRows[size_t(kind)].answers);
    }

    // Another editor's store after this run's own is seen.
    toggleMandatory(kThirdAddressSlot);
    QVERIFY(m.save());
    play({QStringLiteral("UPDATE kxadv308 SET lxpo = lxpo + 1 WHERE %1 AND sequ = 2")
              .arg(kDemoRows)});
    toggleMandatory(kThirdAddressSlot);
    QVERIFY(!m.save());
    QVERIFY(gbDesignStoredElsewhere);
}

void TestStoredRowsCheck::rowsThatCannotBeReadStoreNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("box");

    QTest::newRow("the check's query is not defined") << "define" << QString();
    QTest::newRow("the check's fetch fails") << "fetch"
                                             << "Query fetch error: -1";
}

void TestStoredRowsCheck::rowsThatCannotBeReadStoreNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, box);
    QVERIFY(startDemo());
    if (!box.isEmpty())
        m.platform->prompts.expectMessage(box, 0);
    sim::CatalogueAnswers *answers = sim::CatalogueAnswers::of(*m.host);
    if (fault == QLatin1String("define")) {
        sim::HandlerResult none;
        none.returnValue = QStringLiteral("0");
        answers->overrideAnswer(QStringLiteral("okxsammain"),
                                QStringLiteral("am_define_full_query"), 1, none);
    } else {
        m.kirv().injectFetchResult(1, -1);
    }
    const DesignRows before = m.designRows();
    toggleMandatory(kThirdAddressSlot);
    m.host->clearCallLog();
    const qsizetype mark = 0;

    QVERIFY(!m.save());

    QVERIFY(!gbDesignStoredElsewhere);
    const QStringList calls = callNames(*m.host, mark);
    // The check ran in the store's transaction, which ends empty.
    QCOMPARE(calls.count(QStringLiteral("execute.kirv.set")), 1);
    QVERIFY(!m.dictionary.dictionary().inTransaction());
    const QRegularExpression record(QStringLiteral("^(insert|update|delete) "));
    QCOMPARE(sentRecords(*m.host).filter(record), QStringList());
    QVERIFY(!calls.contains(QStringLiteral("am_open_object_set")));
    QVERIFY(calls.contains(QStringLiteral("am_define_full_query")));
    QCOMPARE(m.designRows(), before);
    QCOMPARE(
        m.logLines().count(QStringLiteral("Stored design could not be read again; nothing stored")),
        1);
    QVERIFY(gbDesignChanged);
}

void TestStoredRowsCheck::failedCommitKeepsWhatWasNoted()
{
    // When a store's commit does not go through and the transaction is
    // rolled back, what is stored is still what the load read, and so is
    // what is noted.
    QVERIFY(startDemo());
    const tStoredRows loaded = gaStoredRows;
    const DesignRows before = m.designRows();
    toggleMandatory(kThirdAddressSlot);
    m.platform->prompts.expectMessage(QStringLiteral("KIrv error occurred"), vbOKOnly);
    m.kirv().injectCommitFailure(1, 101);
    QVERIFY(!m.save());
    QCOMPARE(m.abortAnswer, 0);
    QCOMPARE(m.designRows(), before);
    for (int kind = 0; kind < kStoredQueries; ++kind)
        QVERIFY(gaStoredRows[size_t(kind)].answers == loaded[size_t(kind)].answers);

    // So the next Save of the same change is not taken for another
    // editor's store.
    QVERIFY(m.save());
    QVERIFY(!gbDesignStoredElsewhere);
    QVERIFY(m.designRows() != before);
}

void TestStoredRowsCheck::storeWithNothingToWriteReadsNothing()
{
    QVERIFY(startDemo());
    QVERIFY(gPrepareSave());
    for (tGroup &g : gaGroups)
        g.bChanged = false;
    play({QStringLiteral("UPDATE kxadv308 SET lxpo = lxpo + 1 WHERE %1 AND sequ = 2")
              .arg(kDemoRows)});
    const DesignRows before = m.designRows();
    const qsizetype mark = m.host->callLog().size();

    QVERIFY(gbStoreDesignDefinitions());

    QVERIFY(!callNames(*m.host, mark).contains(QStringLiteral("am_define_full_query")));
    QCOMPARE(m.designRows(), before);
}

void TestStoredRowsCheck::designMadeWithoutLoadIsNotCompared()
{
    QVERIFY(startDemo());
    gaStoredRows = tStoredRows();
    play({QStringLiteral("UPDATE kxadv308 SET lxpo = lxpo + 1 WHERE %1 AND sequ = 2")
              .arg(kDemoRows)});
    QCOMPARE(gCheckStoredRows(), StoredRowsCheck::Same);
    toggleMandatory(kThirdAddressSlot);
    const qsizetype mark = m.host->callLog().size();

    QVERIFY(m.save());

    QVERIFY(!callNames(*m.host, mark).contains(QStringLiteral("am_define_full_query")));
}

QTEST_MAIN(TestStoredRowsCheck)
#include "tst_storedrowscheck.moc"
