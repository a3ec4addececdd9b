// Saving a changed design against the simulated host and its bundled seed:
// the stored demo design is loaded as the start-up loads it, shown in its
// tree, changed as the tree commands and the property sheet change it,
// prepared and stored, and loaded again; the sends of a store, and an
// older design upgraded once. A store that fails at each step is tested in
// tst_failedstore.

#include "DesignSaveRun.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

class TestDesignSave : public DesignSaveTest
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { cleanupRun(); }

    void changedDesignRoundTrip_data();
    void changedDesignRoundTrip();
    void quotedTextsRoundTrip_data();
    void quotedTextsRoundTrip();
    void changeSetTraffic_data();
    void changeSetTraffic();
    void olderDesignIsUpgradedOnce();
};

void TestDesignSave::changedDesignRoundTrip_data()
{
    addBytesAndModeRows();
}

// The change set stored and loaded again into an emptied model: the same
// rows, host copies, commands and tree; in the host the new rows exist
// and the deleted ones are gone.
void TestDesignSave::changedDesignRoundTrip()
{
    QFETCH(int, bytesPerChar);
    QFETCH(ImageMode, mode);
    QVERIFY2(startDemo(bytesPerChar, mode), qPrintable(m.reason()));
    applyChangeSet();

    QVERIFY(m.save());
    QVERIFY(!gbDesignChanged);
    QCOMPARE(glStoredFormVersion, 13);
    const QStringList stored = hostHeldModel(m.tree());

    gResetModelArrays();
    QVERIFY(m.startUp());
    QVERIFY(!gbDesignChanged);
    m.buildTree();

    QCOMPARE(hostHeldModel(m.tree()), stored);
    QCOMPARE(gaFields[size_t(kItemSlot)].sLanguageUnitExpression, q("a'b"));
    QCOMPARE(gaFields[size_t(kStatusSlot)].sInpRefExpr, q("x',y"));
    QCOMPARE(gaFields[size_t(kDateSlot)].Grpi, qint16(kDetailsGroup + 1));
    QCOMPARE(gaFields[size_t(m_newField)].Grpi, qint16(m_newGroup + 1));
    QCOMPARE(gaFields[size_t(m_newField)].sInpRefExpr, q("n'ew"));
    QCOMPARE(gaFields[size_t(kNoteSlot)].lFieldId, qint16(-1));
    QCOMPARE(gaSpecificCommands.size(), size_t(3));

    const auto sequs = [this](const QString &table) {
        QList<int> found;
        for (const QVariantMap &row : m.rowsOf(table))
            found << row.value(table == QLatin1String("kxadv315") ? "grpi" : "sequ").toInt();
        return found;
    };
    const QList<int> fieldSlots {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, m_newField};
    QCOMPARE(sequs("kxadv301"), fieldSlots);
    QCOMPARE(sequs("kxadv308"), fieldSlots);
    QCOMPARE(sequs("kxadv302"), fieldSlots);
    QCOMPARE(sequs("kxadv315"), QList<int>({1, 2, 3, m_newGroup + 1}));
    QList<int> serns;
    for (const QVariantMap &row : m.rowsOf("kxadv316"))
        serns << row.value("sern").toInt();
    QCOMPARE(serns, QList<int>({1, 3, 4}));
}

void TestDesignSave::quotedTextsRoundTrip_data()
{
    addBytesAndModeRows();
}

// A new design with a quote in every text column of its rows that is at
// least three characters wide, and a quote before a comma in a wide one of
// each row: stored through the host's update buffer, loaded back into an
// emptied model, stored again in full.
void TestDesignSave::quotedTextsRoundTrip()
{
    QFETCH(int, bytesPerChar);
    QFETCH(ImageMode, mode);
    m.destroy();
    QVERIFY2(m.create(bytesPerChar, DesignHostFixture::Contents::Bare, mode), qPrintable(m.reason()));
    QVERIFY2(m.startHost(), qPrintable(m.reason()));
    const QString quoted = q("a'b");
    const QString beforeComma = q("x',y");

    DesignBuilder design(m.tree(), 10, 10);
    Node *groupNode = design.group(design.form(), 1);
    design.field(groupNode, 1, 10, 0, quoted);
    design.field(groupNode, 2, 20, 6, QStringLiteral("dmord100.note"));
    giNrOfFields = 2;
    tGroup &group = DesignBuilder::groupAt(1);
    group.sLabelCode = beforeComma;
    group.sParentTable = quoted;
    tField &f = DesignBuilder::fieldAt(1);
    f.sDomainPackage = QStringLiteral("dm");
    f.sDomainCode = quoted;
    f.sDisplayFormat = beforeComma;
    f.sZoomTo = quoted;
    f.sZoomToParallelMenus = QStringLiteral("1");
    f.sZoomReturnField = quoted;
    f.sMessage = quoted;
    f.sLanguageUnitExpression = quoted;
    f.sLabelCode = quoted;
    f.sSearchField = quoted;
    f.sIconName = quoted;
    f.sUuid = beforeComma;
    f.bDefault = true;
    f.sDefaultValue = quoted;
    f.sInpRefExpr = beforeComma;
    DesignBuilder::fieldAt(2).sInpRefExpr = quoted;
    DesignBuilder::fieldAt(2).sZoomToParallelMenus = QStringLiteral("1");
    for (qint32 slot : {1, 2}) {
        tField &changed = DesignBuilder::fieldAt(slot);
        changed.iElement = 1;
        changed.nZoomField = 1;
        changed.b302Loaded = true;
        changed.bChanged = changed.bChanged301 = changed.bChanged302 = changed.bChanged308 = true;
    }
    QVERIFY(m.save());
    const DesignRows written = m.designRows();
    QCOMPARE(written.value("kxadv301").first().value("difo").toString(), beforeComma);
    QCOMPARE(written.value("kxadv302").first().value("defa").toString(), quoted);
    const QStringList stored = hostHeldModel(m.tree());

    gResetModelArrays();
    QVERIFY(gLoadDesignDefinitions());
    m.buildTree();
    QCOMPARE(hostHeldModel(m.tree()), stored);

    for (tGroup &g : gaGroups)
        g.bChanged = g.Grpi != -1;
    for (qint32 slot : {1, 2}) {
        tField &again = gaFields[size_t(slot)];
        again.bChanged = again.bChanged301 = again.bChanged302 = again.bChanged308 = true;
    }
    QVERIFY(m.storeAsSave());
    QCOMPARE(m.designRows(), written);
}

void TestDesignSave::changeSetTraffic_data()
{
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<QStringList>("sendEnds"); // commit flag and its end, per send
    QTest::addColumn<QStringList>("directWrites");

    // The first send opens the transaction, the last sends the records
    // left; the commit comes once the rows have been read back.
    QTest::newRow("1 byte: one send of the records, then the commit")
        << 1 << QStringList {",0,0)", ",0,0)", ",1,0)"} << QStringList {};
    // The status text and the new field's text carry text, so each is
    // written directly after a flush that keeps the order of the rows.
    QTest::newRow("2 bytes: a flush before each text written directly")
        << 2 << QStringList {",0,0)", ",0,0)", ",0,0)", ",0,0)", ",1,0)"}
        << QStringList {QStringLiteral("update.kxadv302(\"2\",\"dm\",\"ord\",\"1110m0001\",\"D01 \","
                                       "\"00\",\"    \",5,2,\"x\"\",y\",\"dmstat.open\")"),
                        QStringLiteral("insert.kxadv302(\"2\",\"dm\",\"ord\",\"1110m0001\",\"D01 \","
                                       "\"00\",\"    \",15,2,\"n\"\"ew\",\"\")")};
}

// The whole change set travels in one transaction: the sends (only the last
// commits) and, on a host of two bytes per character, the direct writes.
void TestDesignSave::changeSetTraffic()
{
    QFETCH(int, bytesPerChar);
    QFETCH(QStringList, sendEnds);
    QFETCH(QStringList, directWrites);
    QVERIFY2(startDemo(bytesPerChar), qPrintable(m.reason()));
    applyChangeSet();
    m.prepare();
    m.host->clearCallLog();

    QVERIFY(m.storeAsSave());

    QStringList ends;
    QStringList writes;
    for (const sim::CallLogEntry &e : m.host->callLog()) {
        if (e.callText.startsWith(QLatin1String("execute.kirv.set(")))
            ends << e.callText.right(5);
        else if (e.callText.contains(QLatin1String(".kxadv302(")))
            writes << e.callText;
    }
    QCOMPARE(ends, sendEnds);
    QCOMPARE(writes, directWrites);
    // The five design tables and the documentation of the deleted note.
    QCOMPARE(m.callsOf("am_open_object_set(").size(), 6);
    QCOMPARE(m.callsOf("am_close_object_set(").size(), 6);
    QCOMPARE(m.callsOf("am_abort_transaction(").size(), 0);
}

// The demo design as an editor of form version 4 stored it (without the
// picture, which that version did not know), with the amount (a field of
// the seeded order table) made a label-only field: the start-up upgrades it
// and shows the label-only box; once saved, the next start-up finds form
// version 13, upgrades nothing and shows no box.
void TestDesignSave::olderDesignIsUpgradedOnce()
{
    m.destroy();
    QVERIFY2(m.create(1, DesignHostFixture::Contents::Seeded), qPrintable(m.reason()));
    sim::Dictionary &dictionary = m.dictionary.dictionary();
    QVERIFY(dictionary.update("kxadv315", keyedRow(kDemoForm, {{"grpi", 1}, {"za_revi", 4}})).ok());
    QVERIFY(dictionary.update("kxadv308", keyedRow(kDemoForm, {{"sequ", 7}, {"ctrl", 5}})).ok());
    const QVariantList picture {"2", "dm", "D01", "00", "", "ord", kDemoForm, 14};
    for (const char *table : {"kxadv301", "kxadv302", "kxadv308"})
        QVERIFY(dictionary.remove(QLatin1String(table), picture).ok());
    QVERIFY2(m.startHost(), qPrintable(m.reason()));
    const QString box
        = QStringLiteral("Table field dmord100.amnt has Label-Only property set, please save session.");
    m.platform->prompts.expectMessage(box, 0);

    QVERIFY(m.startUp());

    QVERIFY(m.platform->prompts.verifyAllShown());
    QCOMPARE(glStoredFormVersion, 4);
    QVERIFY(gbDesignChanged);
    QVERIFY(gaGroups[0].bChanged);
    QCOMPARE(gaGroups[0].lGroupLevel, qint16(-13));
    const tField &amount = gaFields[7];
    QVERIFY(amount.bIsTableField);
    QCOMPARE(amount.lControl, 0);
    QVERIFY(amount.bChanged && amount.bChanged308);
    // Below version 6 a field on a text domain shows a text box.
    QCOMPARE(gaFields[3].lControl, 6);

    m.buildTree();
    QVERIFY(m.save());
    QCOMPARE(m.rowsOf("kxadv315").first().value("za_revi").toInt(), 13);
    QCOMPARE(m.rowsOf("kxadv315").first().value("levl").toInt(), -13);

    gResetModelArrays();
    QVERIFY(m.startUp());

    QCOMPARE(glStoredFormVersion, 13);
    QVERIFY(!gbDesignChanged);
    QCOMPARE(gaFields[7].lControl, 0);
    QCOMPARE(gaFields[3].lControl, 6);
    QCOMPARE(gaGroups[0].lGroupLevel, qint16(-13));
}

QTEST_GUILESS_MAIN(TestDesignSave)
#include "tst_designsave.moc"
