/*
 * Loads a form's stored design from a simulated host with gLoadDesignDefinitions() and checks what
 * ends up in the global model: gaGroups, gaFields, gaSpecificCommands and their flags. init()
 * creates a new fixture for each test; the test then sets session globals or inserts dictionary
 * rows, starts the host and loads. Besides the model, the tests read the host's call log for the
 * query texts and fetch sizes, and the status texts for the progress shown. Later tests inject
 * faults into one particular query, which relies on the load's fixed order: groups, fields, texts,
 * commands.
 */
#include "StoreTestSupport.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// A form code that none of the insert helpers below uses, since they key their rows by kDemoForm.
const QString kEmptyForm = QStringLiteral("1120m0001");

} // namespace

class TestDesignLoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void formWithoutRowsGivesTheFormRecordOnly();
    void queriesFollowScriptAndBackend_data();
    void queriesFollowScriptAndBackend();
    void groupGapsBecomeFreeSlots();
    void fullBatchFetchesOnceMore_data();
    void fullBatchFetchesOnceMore();
    void commandsAreKeptByLinkType();
    void commandReloadReplacesTheList();
    void failedGroupOrFieldQueryFailsTheLoad_data();
    void failedGroupOrFieldQueryFailsTheLoad();
    void failedCommandQueryIsTriedAgain();

private:
    // QVERIFY2 needs a void function: on failure it records the reason and returns from this
    // helper, not from the test that called it.
    void startHost() { QVERIFY2(m.startHost(), qPrintable(m.reason())); }
    bool insertGroups(const QList<int> &grpis);
    bool insertFields(int count);
    bool insertCommand(int btyp, int sern, const QString &text, int sequ);

    DesignHostFixture m;
};

void TestDesignLoad::init()
{
    QVERIFY2(m.create(), qPrintable(m.reason()));
}

void TestDesignLoad::cleanup()
{
    m.destroy();
}

// Inserts one group row for each number given, so a gap in the list becomes a gap in the host's
// numbering. Group 1 stands for the form itself and alone gets virt 1. With za_revi at 13 the
// design counts as current, and the load has nothing to upgrade.
bool TestDesignLoad::insertGroups(const QList<int> &grpis)
{
    QList<QVariantMap> rows;
    for (int grpi : grpis)
        rows.append(keyedRow(kDemoForm, { { "grpi", grpi }, { "za_revi", 13 }, { "virt", grpi == 1 ? 1 : 2 },
                                       { "labl", QStringLiteral("dmgrp.g%1").arg(grpi) }, { "wdth", 1 } }));
    return m.dictionary.insert("kxadv315", rows);
}

// Gives each field a row in both tables, because the field query joins kxadv301 to kxadv308. Field
// n gets omod n * 10, so field 2 has 20; the command tests use that number to link a command to
// its field. All fields are placed in group 1.
bool TestDesignLoad::insertFields(int count)
{
    QList<QVariantMap> fields, placements;
    for (int sequ = 1; sequ <= count; ++sequ) {
        fields.append(keyedRow(kDemoForm, { { "sequ", sequ }, { "fldn", QStringLiteral("label.only") },
                                         { "omod", sequ * 10 } }));
        placements.append(keyedRow(kDemoForm, { { "sequ", sequ }, { "grpi", 1 } }));
    }
    return m.dictionary.insert("kxadv301", fields) && m.dictionary.insert("kxadv308", placements);
}

// What sequ refers to depends on btyp: with type 2 it is a stored group number, with type 3 the
// omod of a field.
bool TestDesignLoad::insertCommand(int btyp, int sern, const QString &text, int sequ)
{
    return m.dictionary.insert("kxadv316", { keyedRow(kDemoForm, { { "btyp", btyp }, { "sern", sern },
                                                             { "mscf", text }, { "sequ", sequ } }) });
}

void TestDesignLoad::formWithoutRowsGivesTheFormRecordOnly()
{
    gFormContext.sFormCode = kEmptyForm;
    startHost();
    // Raised beforehand so that the check at the end proves that the load itself clears it.
    gbDesignChanged = true;

    QVERIFY(gLoadDesignDefinitions());

    // Slot 0 for the form plus 100 spare slots.
    QCOMPARE(gaGroups.size(), size_t(101));
    const tGroup &form = gaGroups[0];
    QCOMPARE(form.Grpi, qint16(1));
    QCOMPARE(form.nHostGrpi, qint16(1));
    QVERIFY(!form.bStored);
    QVERIFY(!form.bChanged);
    QVERIFY(form.bVirtualGroup);
    // A Grpi of -1 marks a free slot.
    for (size_t i = 1; i < gaGroups.size(); ++i)
        QCOMPARE(gaGroups[i].Grpi, qint16(-1));
    QCOMPARE(giNrOfFields, qint16(0));
    // Slot 0 holds no command, so a size of 1 means an empty list.
    QCOMPARE(gaSpecificCommands.size(), size_t(1));
    QVERIFY(!gbCommandsNotLoaded);
    QCOMPARE(glStoredFormVersion, 13);
    QVERIFY(!gbDesignChanged);
    // 30% is absent because it belongs to a second field fetch, which fullBatchFetchesOnceMore()
    // provokes.
    QCOMPARE(m.statusTexts(5),
             QStringList({ "10%", "20%", "50%", "60%", "70%", "80%", "90%" }));
    QVERIFY(m.platform->busy.isBusy());
}

// Both the columns asked for and the number of rows per fetch change with the session. The maxima
// are those of the group, field and command queries, in that order.
void TestDesignLoad::queriesFollowScriptAndBackend_data()
{
    QTest::addColumn<int>("tiv");
    QTest::addColumn<int>("generation");
    QTest::addColumn<QString>("groupTail");
    QTest::addColumn<QString>("fieldTail");
    QTest::addColumn<QStringList>("maxima");

    QTest::newRow("TIV 1300, generation 5")
        << 1300 << 5 << "kxadv315.za_misc, kxadv315.zb_tabp, kxadv315.zb_selg\""
        << "kxadv308.za_misc, kxadv308.zb_uuid\"" << QStringList({ "419", "87", "861" });
    QTest::newRow("TIV 1074, generation 4")
        << 1074 << 4 << "kxadv315.za_besi, kxadv315.za_misc\""
        << "kxadv308.za_able, kxadv308.za_misc\"" << QStringList({ "474", "97", "861" });
}

void TestDesignLoad::queriesFollowScriptAndBackend()
{
    QFETCH(int, tiv);
    QFETCH(int, generation);
    QFETCH(QString, groupTail);
    QFETCH(QString, fieldTail);
    QFETCH(QStringList, maxima);
    glSessionTiv = tiv;
    glBackendGeneration = generation;
    startHost();

    gLoadDesignDefinitions();

    const QStringList defines = m.callsOf("am_define_full_query(");
    QCOMPARE(defines.size(), 4); // groups, fields, texts, commands
    // The key values are padded with blanks to their column width, as in 'D01 ', whereas the
    // dictionary takes them trimmed.
    const QString condition = "._index1 = {'2','dm','D01 ','00','    ','ord','1110m0001'}";
    QVERIFY2(defines[0].contains("kxadv315.grpi, kxadv315.repe, kxadv315.levl") && defines[0].contains(groupTail)
                 && defines[0].endsWith("\"kxadv315\",\"kxadv315" + condition + "\",\"kxadv315.grpi\")"),
             qPrintable(defines[0]));
    QVERIFY2(defines[1].contains("kxadv301.sequ, kxadv301.xpos") && defines[1].contains(fieldTail)
                 && defines[1].endsWith("\"kxadv301, kxadv308\",\"kxadv301.cmba REFERS TO kxadv308 AND kxadv301"
                                        + condition + "\",\"kxadv301.omod\")"),
             qPrintable(defines[1]));
    // Groups are defined with grpi and fields with omod as the last argument; for commands it is
    // empty.
    QVERIFY2(defines[3].startsWith("am_define_full_query(" + QString::number(glObjectSet)
                                   + ",\"kxadv316.btyp, kxadv316.sern, kxadv316.mscf, kxadv316.sequ\",\"kxadv316\",\"kxadv316"
                                   + condition + "\",\"\")"),
             qPrintable(defines[3]));
    const QStringList fetches = m.callsOf("am_query_fetch(");
    QStringList seen;
    // The row maximum is the fourth part between commas: a call of the form (a,b,c,87,0,... yields
    // 87.
    for (const QString &f : fetches)
        seen.append(f.section(u',', 3, 3));
    QCOMPARE(seen.size(), 4);
    // The third fetch is that of the texts, whose maximum is not compared here.
    QCOMPARE(QStringList({ seen[0], seen[1], seen[3] }), maxima);
}

void TestDesignLoad::groupGapsBecomeFreeSlots()
{
    QVERIFY2(insertGroups({ 1, 2, 5 }), qPrintable(m.dictionary.reason()));
    startHost();

    QVERIFY(gLoadDesignDefinitions());

    // Group n goes to slot n - 1: group 2 to slot 1 and group 5 to slot 4. The missing groups 3
    // and 4 leave slots 2 and 3 free.
    QCOMPARE(gaGroups[1].Grpi, qint16(2));
    QCOMPARE(gaGroups[2].Grpi, qint16(-1));
    QCOMPARE(gaGroups[3].Grpi, qint16(-1));
    QCOMPARE(gaGroups[4].Grpi, qint16(5));
    // Upper bound 4, two groups in use besides the virtual form, 100 spare.
    QCOMPARE(gaGroups.size() - 1, size_t(4 + 2 + 100));
}

void TestDesignLoad::fullBatchFetchesOnceMore_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("secondFetchAnswer");

    // A full batch cannot show whether more rows follow, so the load must ask again even if the
    // answer is 0.
    QTest::newRow("exactly one batch") << 87 << QStringList({ "87", "0" });
    QTest::newRow("one row more") << 88 << QStringList({ "87", "1" });
}

void TestDesignLoad::fullBatchFetchesOnceMore()
{
    QFETCH(int, rows);
    QFETCH(QStringList, secondFetchAnswer);
    QVERIFY2(insertFields(rows), qPrintable(m.dictionary.reason()));
    startHost();

    QVERIFY(gLoadDesignDefinitions());

    QStringList answers;
    // The maximum of 87 picks the field fetches out of the log.
    for (const auto &e : m.host->callLog()) {
        if (e.callText.startsWith("am_query_fetch(") && e.callText.contains(",87,0,"))
            answers.append(e.returnValue);
    }
    QCOMPARE(answers, secondFetchAnswer);
    QCOMPARE(m.statusTexts(5).count("30%"), 1);
    QCOMPARE(giNrOfFields, qint16(rows));
    // The list has an entry 0 ahead of the fields, hence one more than the rows.
    QCOMPARE(gaOmodList.size(), size_t(rows + 1));
}

void TestDesignLoad::commandsAreKeptByLinkType()
{
    QVERIFY(insertFields(2));
    QVERIFY(insertCommand(1, 1, "Print", 0));
    // Types 4 and 9 do not enter this list, which leaves four of the six commands, in slots 1 to
    // 4.
    QVERIFY(insertCommand(4, 2, "Menu", 7));
    QVERIFY(insertCommand(2, 3, "Details", 3));
    QVERIFY(insertCommand(3, 4, "Customer", 20));
    // No field has omod 90, as the two fields have 10 and 20. The command is still kept, with
    // field 0 and its host link intact.
    QVERIFY(insertCommand(3, 5, "Nowhere", 90));
    QVERIFY(insertCommand(9, 6, "Unknown type", 0));
    startHost();

    gLoadDesignDefinitions();

    QCOMPARE(gaSpecificCommands.size(), size_t(5));
    struct Expected { const char *text; int grpi; int fieldId; int link; };
    // "Details" links to stored group 3 but model group 2, because the form takes number 1 in the
    // host.
    const Expected expected[] = { { "Print", 0, 0, 0 }, { "Details", 2, 0, 3 },
                                  { "Customer", 0, 2, 20 }, { "Nowhere", 0, 0, 90 } };
    for (int i = 0; i < 4; ++i) {
        const tSpecificCommand &c = gaSpecificCommands[size_t(i + 1)];
        QCOMPARE(c.sSpecificCommand, QString::fromLatin1(expected[i].text));
        QCOMPARE(c.Grpi, qint16(expected[i].grpi));
        QCOMPARE(c.lFieldId, qint16(expected[i].fieldId));
        QCOMPARE(c.lHostLinkId, qint32(expected[i].link));
        QCOMPARE(c.nHostCommandType, c.nCommandType);
        QVERIFY(c.bStored);
    }
    // A field without a command has index -1; field 2 points at "Customer" in slot 3.
    QCOMPARE(gaFields[1].lCommandIndex, -1);
    QCOMPARE(gaFields[2].lCommandIndex, 3);
}

void TestDesignLoad::commandReloadReplacesTheList()
{
    QVERIFY(insertFields(2));
    QVERIFY(insertCommand(3, 1, "Customer", 20));
    startHost();
    gLoadDesignDefinitions();
    QCOMPARE(gaFields[2].lCommandIndex, 1);

    // The row vanishes after the first load, so a reload that only added to the list would still
    // hold the old command.
    QVERIFY(m.dictionary.dictionary().remove("kxadv316", { "2", "dm", "D01", "00", "", "ord", kDemoForm, 1 }).ok());
    gbCommandsNotLoaded = true;
    QVERIFY(gLoadSpecificCommands());

    QCOMPARE(gaSpecificCommands.size(), size_t(1));
    QVERIFY(!gbCommandsNotLoaded);
    // The fields no longer name a command beyond the list.
    QCOMPARE(gaFields[2].lCommandIndex, -1);
}

void TestDesignLoad::failedGroupOrFieldQueryFailsTheLoad_data()
{
    QTest::addColumn<int>("query"); // 1 groups, 2 fields
    QTest::addColumn<int>("fault"); // 0 definition 0, 1 refused fetch, 2 fetch -302

    // The query number also serves as the number of the call to be hit. That works for fetches
    // because these few rows need just one fetch per query.
    for (int query : { 1, 2 }) {
        const char *table = query == 1 ? "group" : "field";
        QTest::addRow("%s query not defined", table) << query << 0;
        QTest::addRow("%s fetch refused", table) << query << 1;
        QTest::addRow("%s fetch -302", table) << query << 2;
    }
}

void TestDesignLoad::failedGroupOrFieldQueryFailsTheLoad()
{
    QFETCH(int, query);
    QFETCH(int, fault);
    QVERIFY(insertGroups({ 1, 2 }));
    QVERIFY(insertFields(3));
    startHost();
    if (fault == 0)
        m.host->injectReturnValue(kLibSam, "am_define_full_query", query, "0");
    else if (fault == 1)
        m.host->injectHostError(kLibSam, "am_query_fetch", query);
    else {
        // Only this fault brings up a message box, so it is announced before the load runs.
        sim::KirvService::of(*m.host)->injectFetchResult(query, -302);
        m.platform->prompts.expectMessage(QStringLiteral("Query syntax error: "), 0);
    }

    QVERIFY(!gLoadDesignDefinitions());

    // The commands are still loaded and the model dump still written.
    QVERIFY(!gbCommandsNotLoaded);
    QCOMPARE(m.statusTexts(5).last(), QStringLiteral("90%"));
    QVERIFY(m.platform->prompts.verifyAllShown());
}

void TestDesignLoad::failedCommandQueryIsTriedAgain()
{
    QVERIFY(insertFields(2));
    QVERIFY(insertCommand(3, 1, "Customer", 20));
    startHost();
    // The fourth definition is that of the commands.
    m.host->injectReturnValue(kLibSam, "am_define_full_query", 4, "0");

    // Unlike a failed group or field query, this does not fail the load; gbCommandsNotLoaded
    // records that the commands are still to be fetched.
    QVERIFY(gLoadDesignDefinitions());
    QVERIFY(gbCommandsNotLoaded);
    QCOMPARE(gaFields[2].lCommandIndex, -1);

    QVERIFY(m.bridge->gLoadSpecificCommands());
    QVERIFY(!gbCommandsNotLoaded);
    QCOMPARE(gaFields[2].lCommandIndex, 1);
}

// The generated main() uses QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestDesignLoad)
#include "tst_designload.moc"
