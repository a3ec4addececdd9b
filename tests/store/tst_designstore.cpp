/*
 * Builds a small design in the model, stores it with gbStoreDesignDefinitions() and checks three
 * things against each other: the records sent, the rows the simulated host then holds, and the
 * flags left in gaGroups and gaFields. The flags decide whether a later store inserts, updates,
 * deletes or skips a row, so many tests store twice. After a failed store the host's transaction
 * has to be aborted and gRollBackStoredFlags() called, or the flags would describe rows that the
 * host no longer has. storeAsSave() covers that whole sequence, while other tests take the steps
 * one by one.
 */
#include "DesignBuilder.h"
#include "StoreTestSupport.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

class TestDesignStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void percentages_data();
    void percentages();
    void newDesignIsInsertedInOneTransaction();
    void manySlotsShowEachPercentageOnce();
    void failedCommitRollsBackTheFlags_data();
    void failedCommitRollsBackTheFlags();
    void rollBackTouchesOnlyTheFailedStore();
    void rollBackForgetsTheFirstTextRow_data();
    void rollBackForgetsTheFirstTextRow();
    void unopenedObjectSetFailsTheStore();
    void fieldPassRecords_data();
    void fieldPassRecords();

private:
    qsizetype rows(const QString &table) const { return m.rowsOf(table).size(); }
    QStringList callsOf(const QString &prefix) const { return m.callsOf(prefix); }
    // The form, group 1 under it and three new fields in it, all flagged.
    void buildNewDesign();

    DesignHostFixture m;
};

// The log is cleared after the start so that the calls counted in a test come from its store
// alone.
void TestDesignStore::init()
{
    QVERIFY2(m.create(), qPrintable(m.reason()));
    QVERIFY2(m.startHost(), qPrintable(m.reason()));
    m.host->clearCallLog();
}

// An announced message box that never appeared fails the test here, even if all its own checks
// passed.
void TestDesignStore::cleanup()
{
    QVERIFY(m.platform->prompts.verifyAllShown());
    m.destroy();
}

// The form takes group slot 0 and its group slot 1; the fields take slots 1 to 3 with omod 10, 20
// and 30. Nothing is marked as stored, so the next store has to insert all of it.
void TestDesignStore::buildNewDesign()
{
    DesignBuilder design(m.tree(), 10, 10);
    Node *group = design.group(design.form(), 1);
    design.field(group, 1, 10, 6, QStringLiteral("dmord100.orno"));
    design.field(group, 2, 20, 6, QStringLiteral("dmord100.cuno"));
    design.field(group, 3, 30, 6, QStringLiteral("dmord100.odat"));
    for (qint32 g : { 0, 1 })
        DesignBuilder::groupAt(g).bChanged = true;
    for (qint32 slot : { 1, 2, 3 }) {
        // bChanged marks the slot as a whole; the numbered flags select the tables to be written,
        // one for each of kxadv301, kxadv302 and kxadv308.
        tField &f = DesignBuilder::fieldAt(slot);
        f.bChanged = f.bChanged301 = f.bChanged302 = f.bChanged308 = true;
        // Changed texts are sent only if they count as loaded, as the "not loaded" row of
        // fieldPassRecords_data() shows.
        f.b302Loaded = true;
        // A text that is not empty gives each field something to put into a kxadv302 row.
        f.sInpRefExpr = QStringLiteral("1");
    }
    // The store walks the field slots up to this count, so it must cover the highest slot in use.
    giNrOfFields = 3;
}

void TestDesignStore::percentages_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");

    QTest::newRow("1 of 3") << 1 << 3 << "33%";
    QTest::newRow("2 of 3") << 2 << 3 << "67%";
    // 1 of 8 is 12.5 percent, which tells rounding half up from cutting off or rounding to even.
    QTest::newRow("1 of 8, half up") << 1 << 8 << "13%";
    QTest::newRow("14 of 14") << 14 << 14 << "100%";
}

void TestDesignStore::percentages()
{
    QFETCH(int, slot);
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(gsStorePercentage(slot, count), text);
}

void TestDesignStore::newDesignIsInsertedInOneTransaction()
{
    buildNewDesign();

    QVERIFY(gbStoreDesignDefinitions());

    // The form's record is stored as group 1.
    QCOMPARE(sentRecords(*m.host),
             storeTraffic({"insert kxadv315 1", "insert kxadv315 2", "insert kxadv301 1",
                           "insert kxadv302 1", "insert kxadv308 1", "insert kxadv301 2",
                           "insert kxadv302 2", "insert kxadv308 2", "insert kxadv301 3",
                           "insert kxadv302 3", "insert kxadv308 3"}));
    QCOMPARE(rows("kxadv315"), 2);
    QCOMPARE(rows("kxadv301"), 3);
    QCOMPARE(rows("kxadv302"), 3);
    QCOMPARE(rows("kxadv308"), 3);
    // Five sets are opened although records go to only four tables.
    QCOMPARE(callsOf("am_open_object_set(").size(), 5);
    QCOMPARE(callsOf("am_close_object_set(").size(), 5);
    // The transaction opened, the records sent, then committed once.
    const QStringList sends = callsOf("execute.kirv.set(");
    QCOMPARE(sends.size(), 3);
    QVERIFY(sends[0].endsWith(",0,0)"));
    QVERIFY(sends[1].endsWith(",0,0)"));
    QVERIFY(sends[2].endsWith(",1,0)"));
    for (qint32 slot : { 1, 2, 3 }) {
        const tField &f = DesignBuilder::fieldAt(slot);
        // bStoredToggled remembers that this store changed bStored, which is what a roll-back
        // needs to know.
        QVERIFY(f.bStored && f.b302Exists && f.bStoredToggled);
        QVERIFY(!f.bChanged && !f.bChanged301 && !f.bChanged302 && !f.bChanged308);
        QCOMPARE(f.nHostOmod, f.nOmod);
    }
    QStringList percentages;
    for (const auto &r : m.messages->records) {
        if (r.kind == 4 && r.number == 10)
            percentages.append(r.p1);
    }
    // The first text has no percentage; then slots 1, 2 and 3 of 3 follow.
    QCOMPARE(percentages, QStringList({ "", "33%", "67%", "100%" }));
}

void TestDesignStore::manySlotsShowEachPercentageOnce()
{
    // Three live fields in 300 slots: every slot counts in the percentage,
    // yet the status line (a message fetch from the host each) changes only
    // when the percentage does.
    buildNewDesign();
    // Slot 0 is not a field, so 300 slots need 301 elements. The added ones hold no live field.
    gaFields.resize(301);
    giNrOfFields = 300;

    QVERIFY(gbStoreDesignDefinitions());

    QStringList expected {QString()};
    // Slot 1 of 300 gives 0%, slots 2 to 4 all give 1%, and slot 300 gives 100%. With the opening
    // text that makes 102 entries instead of 301.
    for (int percent = 0; percent <= 100; ++percent)
        expected.append(QString::number(percent) + QLatin1Char('%'));
    QCOMPARE(m.statusTexts(10), expected);
}

void TestDesignStore::failedCommitRollsBackTheFlags_data()
{
    QTest::addColumn<int>("bytesPerChar");
    QTest::newRow("one byte per character") << 1;
    QTest::newRow("two bytes per character") << 2;
}

void TestDesignStore::failedCommitRollsBackTheFlags()
{
    QFETCH(int, bytesPerChar);
    // init() has already created a fixture with the default character width, so it is replaced by
    // one with the width of this row.
    m.destroy();
    QVERIFY2(m.create(bytesPerChar), qPrintable(m.reason()));
    QVERIFY2(m.startHost(), qPrintable(m.reason()));
    buildNewDesign();
    // The failure hits a single commit; the retry at the end of the test goes through.
    m.kirv().injectCommitFailure(1, 101);
    m.platform->prompts.expectMessage(QStringLiteral("KIrv error occurred : "), 0);

    QVERIFY(!gbStoreDesignDefinitions());
    // The store reports the failure but leaves the transaction to its caller: first abort it in
    // the host, then set the flags back to match.
    QCOMPARE(glKirvAbortTransaction(), 0);
    gRollBackStoredFlags();

    QCOMPARE(rows("kxadv315"), 0);
    QCOMPARE(rows("kxadv302"), 0);
    for (qint32 slot : { 1, 2, 3 }) {
        const tField &f = DesignBuilder::fieldAt(slot);
        // With bStored or b302Exists left on, the next store would try to update rows that the
        // abort has removed.
        QVERIFY(!f.bStored);
        QVERIFY(!f.b302Exists);
        QVERIFY(f.bChanged && f.bChanged302);
    }
    QVERIFY(!DesignBuilder::groupAt(1).bStored);

    // The same change goes through on the next try.
    QVERIFY(gbStoreDesignDefinitions());
    QCOMPARE(rows("kxadv302"), 3);
    QCOMPARE(rows("kxadv315"), 2);
}

void TestDesignStore::rollBackTouchesOnlyTheFailedStore()
{
    buildNewDesign();
    QVERIFY(gbStoreDesignDefinitions());

    // The second store deletes field 3 and fails at its commit.
    tField &gone = DesignBuilder::fieldAt(3);
    // An lFieldId of -1 marks the field as deleted while its slot stays in place.
    gone.lFieldId = -1;
    gone.bChanged = true;
    m.kirv().injectCommitFailure(1, 101);
    m.platform->prompts.expectMessage(QStringLiteral("KIrv error occurred : "), 0);
    QVERIFY(!gbStoreDesignDefinitions());
    QCOMPARE(glKirvAbortTransaction(), 0);
    gRollBackStoredFlags();

    // Fields 1 and 2 were stored by the earlier, committed store, so their mark must survive this
    // roll-back. Field 3 gets its mark back because its rows are still in the host.
    QVERIFY(DesignBuilder::fieldAt(1).bStored);
    QVERIFY(DesignBuilder::fieldAt(2).bStored);
    QVERIFY(DesignBuilder::fieldAt(3).bStored);
    QVERIFY(DesignBuilder::groupAt(1).bStored);
    QCOMPARE(rows("kxadv301"), 3);

    // The deletion is still pending after the roll-back, so the retry takes each table from three
    // rows to two.
    QVERIFY(gbStoreDesignDefinitions());
    QCOMPARE(rows("kxadv301"), 2);
    QCOMPARE(rows("kxadv302"), 2);
}

void TestDesignStore::rollBackForgetsTheFirstTextRow_data()
{
    QTest::addColumn<int>("bytesPerChar");
    QTest::newRow("one byte per character: through the buffer") << 1;
    QTest::newRow("two bytes per character: written directly") << 2;
}

// A stored field without a text row gets its first one in a store that
// fails at the commit: the abort removes the row again, so after the
// roll-back the next store must insert it, not update it.
void TestDesignStore::rollBackForgetsTheFirstTextRow()
{
    QFETCH(int, bytesPerChar);
    m.destroy();
    QVERIFY2(m.create(bytesPerChar), qPrintable(m.reason()));
    QVERIFY2(m.startHost(), qPrintable(m.reason()));
    buildNewDesign();
    tField &f = DesignBuilder::fieldAt(2);
    // With its flag off and its text empty, field 2 is stored without a kxadv302 row. Loaded but
    // not existing then means that the row is known to be missing.
    f.bChanged302 = false;
    f.sInpRefExpr.clear();
    QVERIFY(gbStoreDesignDefinitions());
    QVERIFY(f.bStored && f.b302Loaded && !f.b302Exists);
    QCOMPARE(rows("kxadv302"), 2);

    // The text holds a quote followed by a comma, so it also tests the quoting on both ways of
    // writing.
    f.sInpRefExpr = q("x',y");
    f.bChanged = f.bChanged302 = true;
    m.kirv().injectCommitFailure(1, 101);
    m.platform->prompts.expectMessage(QStringLiteral("KIrv error occurred : "), 0);
    QVERIFY(!m.storeAsSave());
    QCOMPARE(m.abortAnswer, 0);

    // The field's other rows come from the first store, so bStored stays on while the mark for the
    // text row is taken back.
    QVERIFY(f.bStored);
    QVERIFY(!f.b302Exists);
    QVERIFY(!f.b302ExistsToggled);
    QVERIFY(f.bChanged && f.bChanged302);
    QCOMPARE(rows("kxadv302"), 2);

    QVERIFY(m.storeAsSave());
    QVERIFY(f.b302Exists);
    const QList<QVariantMap> texts = m.rowsOf("kxadv302");
    QCOMPARE(texts.size(), 3);
    // The new row must lie between those of fields 1 and 3.
    QCOMPARE(texts.at(1).value("sequ").toInt(), 2);
    QCOMPARE(texts.at(1).value("inpc").toString(), q("x',y"));
}

void TestDesignStore::unopenedObjectSetFailsTheStore()
{
    buildNewDesign();
    // The third open is refused, so two sets are open at that moment and exactly those two must be
    // closed again.
    m.kirv().injectOpenRefusal(3);

    QVERIFY(!gbStoreDesignDefinitions());

    QCOMPARE(callsOf("am_close_object_set(").size(), 2);
    // Only the send that opened the transaction, with no record.
    QCOMPARE(sentRecords(*m.host), QStringList {"flush"});
    QCOMPARE(glKirvAbortTransaction(), 0);
    gRollBackStoredFlags();
    QVERIFY(!DesignBuilder::groupAt(0).bStored);
    QCOMPARE(rows("kxadv315"), 0);
}

// Each row names a change and what two stores in a row send for it. storeTraffic() adds the send
// that opens the transaction and the one that commits, so storeTraffic({}) means a transaction
// without records, which is not the same as the single commit in "nothing".
void TestDesignStore::fieldPassRecords_data()
{
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<QString>("change"); // what happens to slot 2 (and slot 4)
    QTest::addColumn<QStringList>("sent");
    // What the store right after it sends.
    QTest::addColumn<QStringList>("sentAgain");

    // Nothing left to write: no transaction is opened, the one send commits.
    const QStringList nothing {QStringLiteral("commit")};
    QTest::newRow("old text row removed, then inserted anew")
        << 1 << "replace" << storeTraffic({"delete kxadv302 2", "insert kxadv302 2"}) << nothing;
    // Nothing is written, yet the change counts as done: the second store finds nothing left to
    // do.
    QTest::newRow("texts changed, no row known, texts not loaded")
        << 1 << "not loaded" << storeTraffic({}) << nothing;
    QTest::newRow("changed slot without a node") << 1 << "no node" << storeTraffic({}) << nothing;
    // The slot without a node keeps its stored rows, so every store may
    // have them to delete: it opens its transaction, sends no record and
    // commits.
    QTest::newRow("deleted slot without a node")
        << 1 << "deleted, no node" << storeTraffic({}) << storeTraffic({});
    QTest::newRow("field inserted and deleted before any store")
        << 1 << "inserted and deleted" << storeTraffic({}) << nothing;
    QTest::newRow("deleted field keeping its node")
        << 1 << "deleted"
        << storeTraffic({"delete kxadv301 2", "delete kxadv302 2", "delete kxadv308 2"}) << nothing;
    // Loaded and not existing together tell the store to leave out the delete for kxadv302.
    QTest::newRow("deleted field whose text row is known to be missing")
        << 1 << "deleted, no text row" << storeTraffic({"delete kxadv301 2", "delete kxadv308 2"})
        << nothing;
    QTest::newRow("2 bytes: a default written directly after a flush")
        << 2 << "default" << storeTraffic({"flush", "direct update kxadv302 2"}) << nothing;
    // On a host with two bytes per character only a record that carries text is written directly;
    // empty texts need no flush.
    QTest::newRow("2 bytes: both texts empty go through the buffer")
        << 2 << "texts emptied" << storeTraffic({"update kxadv302 2"}) << nothing;
}

// A stored design of three fields; one store later, what the field pass
// sends for the change of slot 2 (or the new slot 4).
void TestDesignStore::fieldPassRecords()
{
    QFETCH(int, bytesPerChar);
    QFETCH(QString, change);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, sentAgain);
    m.destroy();
    QVERIFY2(m.create(bytesPerChar), qPrintable(m.reason()));
    QVERIFY2(m.startHost(), qPrintable(m.reason()));
    buildNewDesign();
    QVERIFY(gbStoreDesignDefinitions());
    // Kept for the cases in which the store must leave the host's rows exactly as they were.
    const DesignRows stored = m.designRows();
    m.host->clearCallLog();
    m.messages->records.clear();

    tField &f = DesignBuilder::fieldAt(2);
    f.bChanged = true;
    if (change == QLatin1String("replace")) {
        // bRemove302 asks for the old row to be deleted, and b302Exists off makes the new text an
        // insert. The delete must go first because both rows have the same key.
        f.bRemove302 = f.bChanged302 = f.b302Loaded = true;
        f.b302Exists = false;
        f.sInpRefExpr = QStringLiteral("new");
    } else if (change == QLatin1String("not loaded")) {
        f.bChanged302 = true;
        f.b302Loaded = f.b302Exists = false;
        f.sInpRefExpr = QStringLiteral("new");
    } else if (change == QLatin1String("no node")) {
        f.bChanged301 = f.bChanged302 = f.bChanged308 = true;
        f.sInpRefExpr = QStringLiteral("new");
        // A slot with an empty node key is passed over by the field pass, whatever its change
        // flags say.
        f.sNodeKey.clear();
    } else if (change == QLatin1String("deleted")) {
        gDeleteItem(QStringLiteral("field"), 2);
    } else if (change == QLatin1String("deleted, no node")) {
        f.lFieldId = -1;
        f.sNodeKey.clear();
    } else if (change == QLatin1String("inserted and deleted")) {
        // The change moves to slot 4, so slot 2 must not send anything of its own.
        f.bChanged = false;
        tField &gone = DesignBuilder::fieldAt(4);
        gone.lFieldId = -1;
        // The field never reached the host, so there is no row to delete.
        gone.bStored = false;
        // With a key the slot is not skipped as one without a node; only bStored keeps it from
        // sending deletes.
        gone.sNodeKey = QStringLiteral("f_4");
        gone.bChanged = true;
        giNrOfFields = 4;
    } else if (change == QLatin1String("deleted, no text row")) {
        f.lFieldId = -1;
        f.b302Loaded = true;
        f.b302Exists = false;
        // The host's row is removed as well, so that the flags set above tell the truth.
        QVERIFY(m.dictionary.dictionary()
                    .remove("kxadv302", {"2", "dm", "D01", "00", "", "ord", kDemoForm, 2})
                    .ok());
    } else if (change == QLatin1String("default")) {
        f.bChanged302 = true;
        f.sDefaultValue = QStringLiteral("dmstat.open");
    } else if (change == QLatin1String("texts emptied")) {
        f.bChanged302 = true;
        f.sInpRefExpr.clear();
    }

    QVERIFY(gbStoreDesignDefinitions());

    QCOMPARE(sentRecords(*m.host), sent);
    // Every slot counts in the percentage, with a node or not.
    QCOMPARE(m.statusTexts(10).size(), giNrOfFields + 1);
    QCOMPARE(m.statusTexts(10).last(), QStringLiteral("100%"));
    if (change == QLatin1String("replace")) {
        QVERIFY(f.b302Exists);
        QCOMPARE(m.rowsOf("kxadv302").at(1).value("inpc").toString(), QStringLiteral("new"));
    }
    // The first condition matches both "no node" and "deleted, no node".
    if (change.endsWith(QLatin1String("no node")) || change == QLatin1String("inserted and deleted"))
        QCOMPARE(m.designRows(), stored);
    if (change == QLatin1String("deleted")) {
        for (const char *table : {"kxadv301", "kxadv302", "kxadv308"})
            QCOMPARE(m.rowsOf(QLatin1String(table)).size(), 2);
    }

    // What went through is not sent again, a deleted row not deleted twice.
    m.host->clearCallLog();
    // A change flag that the first store left on would show up here as a repeated record.
    QVERIFY(gbStoreDesignDefinitions());
    QCOMPARE(sentRecords(*m.host), sentAgain);
}

QTEST_GUILESS_MAIN(TestDesignStore)
#include "tst_designstore.moc"
