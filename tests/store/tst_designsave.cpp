// Saving a changed design against the simulated host and its bundled seed:
// the stored demo design is loaded as the start-up loads it, shown in its
// tree, changed as the tree commands and the property sheet change it,
// prepared and stored, and loaded again. A store that fails at any step
// leaves the host's rows as they were once the transaction is aborted, and
// the model ready to send the same change again.

#include "DesignBuilder.h"
#include "StoreTestSupport.h"
#include "model/Items.h"
#include "store/StoredRowsCheck.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// Where a store is made to fail.
enum class Fault {
    OpenAnswersZero, // the nth am_open_object_set answers 0
    OpenRefused, // the nth am_open_object_set is refused by the host
    SendRefused, // the nth execute.kirv.set applies nothing and answers 101
    CommitNotTaken, // the committing execute.kirv.set applies but answers 101
    TextInsertRefused, // the nth insert.kxadv302 answers 101
    TextUpdateRefused, // the nth update.kxadv302 answers 101
    TextUpdateHostError, // the nth update.kxadv302 is refused by the host
    CommandRowGone, // the row of a changed command was deleted in the host
};

// The slots and elements of the demo design that the change set touches.
constexpr qint32 kStatusSlot = 5; // dmord100.stat, in the overview
constexpr qint32 kDateSlot = 4; // dmord100.odat, moved into the details
constexpr qint32 kNoteSlot = 9; // dmord100.note, deleted
constexpr qint32 kItemSlot = 13; // dmord100.item
constexpr qint32 kDetailsGroup = 2; // dmgrp.det
constexpr qint32 kSessionCommand = 1; // sern 1
constexpr qint32 kGroupCommand = 2; // sern 2, on the details

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestDesignSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void changedDesignRoundTrip_data();
    void changedDesignRoundTrip();
    void quotedTextsRoundTrip_data();
    void quotedTextsRoundTrip();
    void changeSetTraffic_data();
    void changeSetTraffic();
    void failedStoreChangesNothing_data();
    void failedStoreChangesNothing();
    void olderDesignIsUpgradedOnce();

private:
    // A fresh seeded host, the demo design loaded as the start-up loads it
    // and its tree built.
    bool startDemo(int bytesPerChar, ImageMode mode = ImageMode::Padded);
    // The changes every case makes: a kxadv301 text and a kxadv302 text
    // with quotes, a field moved into another group, a new group under the
    // form holding a new field with a text, a deleted field and a form
    // command marked for deletion.
    void applyChangeSet();
    // What a clean store of the change set leaves in the host, per bytes
    // per character.
    DesignRows cleanStoreRows(int bytesPerChar);

    DesignHostFixture m;
    QMap<int, DesignRows> m_cleanRows;
    qint32 m_newGroup = 0;
    qint32 m_newField = 0;
};

void TestDesignSave::cleanup()
{
    if (m.platform)
        QVERIFY(m.platform->prompts.verifyAllShown());
    m.destroy();
}

bool TestDesignSave::startDemo(int bytesPerChar, ImageMode mode)
{
    m.destroy();
    if (!m.create(bytesPerChar, DesignHostFixture::Contents::Seeded, mode) || !m.startHost()
        || !m.startUp())
        return false;
    m.buildTree();
    return !gbDesignChanged;
}

void TestDesignSave::applyChangeSet()
{
    NodeTree &tree = m.tree();

    tField &item = gaFields[size_t(kItemSlot)];
    item.sLanguageUnitExpression = q("a'b");
    item.bChanged = item.bChanged301 = true;

    tField &status = gaFields[size_t(kStatusSlot)];
    status.sInpRefExpr = q("x',y");
    status.bChanged = status.bChanged302 = true;

    tree.setParent(tree.node(gsFieldKey(kDateSlot)), tree.node(gsGroupKey(kDetailsGroup)));

    QString key;
    m_newGroup = glAddItem(QStringLiteral("group"), key);
    tGroup &group = gaGroups[size_t(m_newGroup)];
    group.sNodeKey = key;
    group.sLabelCode = QStringLiteral("dmgrp.new");
    Node *groupNode = tree.add(tree.node(gsGroupKey(0)), NodeTree::Last, key, group.sLabelCode);
    ++gaGroups[0].iNrOfSubGroups;

    m_newField = glAddItem(QStringLiteral("field"), key);
    tField &added = gaFields[size_t(m_newField)];
    added.sNodeKey = key;
    added.sFieldName = QStringLiteral("dmord100.ddat");
    // The domain and its lengths as the sheet sets them: those of the
    // order date, which has the same domain.
    const tField &date = gaFields[size_t(kDateSlot)];
    added.sDomainPackage = date.sDomainPackage;
    added.sDomainCode = date.sDomainCode;
    added.nDomainIndex = date.nDomainIndex;
    added.iMaxDispLen = date.iMaxDispLen;
    added.iMaxInpLen = date.iMaxInpLen;
    added.bLinkMaxDisplLenToDomain = date.bLinkMaxDisplLenToDomain;
    added.bLinkMaxInpLenToDomain = date.bLinkMaxInpLenToDomain;
    added.iFieldLength = date.iFieldLength;
    added.lControl = date.lControl;
    added.sInpRefExpr = q("n'ew");
    added.bChanged302 = true;
    tree.add(groupNode, NodeTree::Last, key, added.sFieldName);

    gDeleteItem(QStringLiteral("field"), kNoteSlot);
    tree.remove(gsFieldKey(kNoteSlot));

    tSpecificCommand &command = gaSpecificCommands[size_t(kGroupCommand)];
    command.lLinkId = -1;
    command.bChanged = true;

    gbDesignChanged = true;
}

DesignRows TestDesignSave::cleanStoreRows(int bytesPerChar)
{
    if (!m_cleanRows.contains(bytesPerChar)) {
        if (!startDemo(bytesPerChar))
            return {};
        applyChangeSet();
        if (!m.save())
            return {};
        m_cleanRows.insert(bytesPerChar, m.designRows());
    }
    return m_cleanRows.value(bytesPerChar);
}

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

void TestDesignSave::failedStoreChangesNothing_data()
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
void TestDesignSave::failedStoreChangesNothing()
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
    }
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
