// A store of the changed demo design against the simulated host and its
// bundled seed that fails at each step in turn leaves the host's rows as
// they were once the transaction is aborted, and the model ready to send
// the same change again.

#include "DesignSaveRun.h"
#include "model/StoredRows.h"
#include "store/globals.h"
#include "vemosim/CatalogueAnswers.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

class TestFailedStore : public DesignSaveTest
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { cleanupRun(); }

    void failedStoreChangesNothing_data();
    void failedStoreChangesNothing();
};

void TestFailedStore::failedStoreChangesNothing_data()
{
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("nth");
    QTest::addColumn<QString>("box"); // empty: none

    const QString kirvError = QStringLiteral("KIrv error occurred : 101");
    for (int bytes : {1, 2}) {
        const char *table[] = {"kxadv315", "kxadv301", "kxadv302", "kxadv308", "kxadv316"};
        for (int n = 1; n <= 5; ++n) {
            QTest::addRow("%d byte(s): open of %s answers 0", bytes, table[n - 1])
                << bytes << Fault::OpenAnswersZero << n << QString();
        }
        QTest::addRow("%d byte(s): open of kxadv308 refused by the host", bytes)
            << bytes << Fault::OpenRefused << 4 << QString();
        QTest::addRow("%d byte(s): commit applies but is not taken", bytes)
            << bytes << Fault::CommitNotTaken << 1 << kirvError;
        QTest::addRow("%d byte(s): changed command whose row is gone", bytes)
            << bytes << Fault::CommandRowGone << 1 << QStringLiteral("KIrv error occurred : ");
        // The rows are read back inside the transaction, after the check's
        // four queries (one fetch each on the demo form): the fields' query
        // is the sixth of the store.
        QTest::addRow("%d byte(s): read-back of the fields' rows not defined", bytes)
            << bytes << Fault::ReadBackNotDefined << 6 << QString();
        QTest::addRow("%d byte(s): read-back of the fields' rows fails", bytes)
            << bytes << Fault::ReadBackFetchFails << 6 << QStringLiteral("Query fetch error: -1");
        QTest::addRow("%d byte(s): read-back of the form commands fails", bytes)
            << bytes << Fault::ReadBackFetchFails << 8 << QStringLiteral("Query fetch error: -1");
    }
    QTest::newRow("1 byte: the committing send refused")
        << 1 << Fault::SendRefused << 1 << kirvError;
    QTest::newRow("2 bytes: flush before the status text refused")
        << 2 << Fault::SendRefused << 1 << kirvError;
    QTest::newRow("2 bytes: flush before the new field's text refused")
        << 2 << Fault::SendRefused << 2 << kirvError;
    QTest::newRow("2 bytes: the committing send refused")
        << 2 << Fault::SendRefused << 3 << kirvError;
    QTest::newRow("2 bytes: direct update of the status text refused")
        << 2 << Fault::TextUpdateRefused << 1 << kirvError;
    QTest::newRow("2 bytes: direct update of the status text fails in the host")
        << 2 << Fault::TextUpdateHostError << 1 << QString();
    QTest::newRow("2 bytes: direct insert of the new field's text refused")
        << 2 << Fault::TextInsertRefused << 1 << kirvError;
}

// Each step of the store failing in turn: the store answers False, every
// set it opened is closed, the abort answers 0, the host's design rows are
// those before the store, the roll-back leaves the model's flags as they
// were and the design changed; a following save without the fault stores
// what a clean save stores.
void TestFailedStore::failedStoreChangesNothing()
{
    QFETCH(int, bytesPerChar);
    QFETCH(Fault, fault);
    QFETCH(int, nth);
    QFETCH(QString, box);
    const DesignRows clean = cleanStoreRows(bytesPerChar);
    QVERIFY(!clean.isEmpty());

    QVERIFY2(startDemo(bytesPerChar), qPrintable(m.reason()));
    applyChangeSet();
    m.prepare();
    QVariantMap goneCommand;
    if (fault == Fault::CommandRowGone) {
        goneCommand = m.rowsOf("kxadv316").first();
        QCOMPARE(goneCommand.value("sern").toInt(), kSessionCommand);
        const QVariantList key {"2", "dm", "D01", "00", "", "ord", kDemoForm, kSessionCommand};
        QVERIFY(m.dictionary.dictionary().remove("kxadv316", key).ok());
        // As though the row went after the check before the store that
        // compares the stored rows with what this run read: the store
        // itself meets the missing row.
        gRereadStoredRows();
        gaSpecificCommands[size_t(kSessionCommand)].bChanged = true;
    }
    const DesignRows before = m.designRows();
    const QStringList flags = storeFlags();
    const QList<qint32> setsBefore = m.kirv().objectSets();
    switch (fault) {
    case Fault::OpenAnswersZero:
        m.kirv().injectOpenRefusal(nth);
        break;
    case Fault::OpenRefused:
        m.host->injectHostError(kLibSam, QStringLiteral("am_open_object_set"), nth);
        break;
    case Fault::SendRefused:
        m.kirv().injectSetFailure(nth, 101);
        break;
    case Fault::CommitNotTaken:
        m.kirv().injectCommitFailure(nth, 101);
        break;
    case Fault::TextInsertRefused:
        m.host->injectReturnValue(kLibExtInt, QStringLiteral("insert.kxadv302"), nth,
                                  QStringLiteral("101"));
        break;
    case Fault::TextUpdateRefused:
        m.host->injectReturnValue(kLibExtInt, QStringLiteral("update.kxadv302"), nth,
                                  QStringLiteral("101"));
        break;
    case Fault::TextUpdateHostError:
        m.host->injectHostError(kLibExtInt, QStringLiteral("update.kxadv302"), nth);
        break;
    case Fault::CommandRowGone:
        break;
    case Fault::ReadBackNotDefined: {
        sim::HandlerResult none;
        none.returnValue = QStringLiteral("0");
        sim::CatalogueAnswers::of(*m.host)->overrideAnswer(
            kLibSam, QStringLiteral("am_define_full_query"), nth, none);
        break;
    }
    case Fault::ReadBackFetchFails:
        m.kirv().injectFetchResult(nth, -1);
        break;
    }
    const tStoredRows noted = gaStoredRows;
    if (!box.isEmpty())
        m.platform->prompts.expectMessage(box, 0);
    const qsizetype warnings = m.messages->records.size();

    QVERIFY(!m.storeAsSave());

    QVERIFY(m.platform->prompts.verifyAllShown());
    QCOMPARE(m.abortAnswer, 0);
    QCOMPARE(m.kirv().objectSets(), setsBefore);
    QCOMPARE(m.designRows(), before);
    QCOMPARE(storeFlags(), flags);
    QVERIFY(gbDesignChanged);
    // What the next store's check compares with is what is stored.
    QVERIFY(gaStoredRows == noted);
    const bool readBack = fault == Fault::ReadBackNotDefined || fault == Fault::ReadBackFetchFails;
    QCOMPARE(gbStoredRowsNotReadBack, readBack);
    // A refusal of the host itself is reported by the call path.
    bool warned = false;
    for (qsizetype i = warnings; i < m.messages->records.size(); ++i)
        warned = warned || m.messages->records.at(i).kind == 3;
    QCOMPARE(warned, fault == Fault::OpenRefused || fault == Fault::TextUpdateHostError);

    if (fault == Fault::CommandRowGone) {
        QVERIFY(m.dictionary.insert("kxadv316", {goneCommand}));
        // The row is back as the load read it.
        gRereadStoredRows();
    }
    QVERIFY(m.save());
    QVERIFY(!gbDesignChanged);
    QCOMPARE(m.designRows(), clean);
}

QTEST_GUILESS_MAIN(TestFailedStore)
#include "tst_failedstore.moc"
