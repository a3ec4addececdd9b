// The technical documentation (kxadv150) of deleted fields against the
// simulated host and its bundled seed, where the customer field of the demo
// form is documented: a delete only marks the field's name; the store that
// follows deletes the documentation in the same transaction as the field's
// rows, unless a live field bears the name again or the editor only reads.
// Leaving without a store, or a store that fails, deletes nothing.

#include "StoreTestSupport.h"
#include "model/Items.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// Slots of the demo design.
constexpr qint32 kCustomerSlot = 2; // dmord100.cuno, documented in the seed
constexpr qint32 kNameSlot = 3; // dmcom010.dsca, the customer's child
constexpr qint32 kNoteSlot = 9; // dmord100.note
constexpr qint32 kAddressSlot = 11; // dmord100.dlad, element 2 of slots 10 to 12

const QString kCustomer = QStringLiteral("dmord100.cuno");
const QString kNote = QStringLiteral("dmord100.note");
const QString kAddress = QStringLiteral("dmord100.dlad");
const QString kDeletedLine = QStringLiteral("Record from table 150 deleted");

// Where the store is made to fail.
enum class Fault {
    CommitNotTaken, // the committing execute.kirv.set applies but answers 101
    DocumentationSetRefused, // the sixth am_open_object_set, on kxadv150, answers 0
};

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestDocumentationDelete : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void storeDeletesTheDocumentation();
    void documentationStaysWithoutAStore();
    void nameBorneAgainKeepsItsDocumentation_data();
    void nameBorneAgainKeepsItsDocumentation();
    void fieldNeverStoredIsNotPending();
    void readOnlyEditorSendsNothingOfIt();
    void failedStoreKeepsTheDeleteForTheNext_data();
    void failedStoreKeepsTheDeleteForTheNext();

private:
    // Frees the slot as the tree commands do: the model's delete and the
    // node gone from the tree.
    void deleteField(qint32 slot);
    bool documented(const QString &fieldName);
    qsizetype deletedLines() const { return m.logLines().count(kDeletedLine); }

    DesignHostFixture m;
};

void TestDocumentationDelete::init()
{
    QVERIFY2(m.create(1, DesignHostFixture::Contents::Seeded), qPrintable(m.reason()));
    // The note and the address lines are documented as well.
    QVERIFY2(m.dictionary.insert("kxadv150", {sim::test::demoDocumentationRow(kNote, "A note."),
                                              sim::test::demoDocumentationRow(kAddress, "Where.")}),
             qPrintable(m.dictionary.reason()));
    QVERIFY2(m.startHost(), qPrintable(m.reason()));
    QVERIFY(m.startUp());
    m.buildTree();
    QVERIFY(!gbDesignChanged);
    QVERIFY(documented(kCustomer) && documented(kNote) && documented(kAddress));
    m.logToFile();
    m.host->clearCallLog();
}

void TestDocumentationDelete::cleanup()
{
    QVERIFY(m.platform->prompts.verifyAllShown());
    m.destroy();
}

void TestDocumentationDelete::deleteField(qint32 slot)
{
    gDeleteItem(QStringLiteral("field"), slot);
    m.tree().remove(gsFieldKey(slot));
    gbDesignChanged = true;
}

bool TestDocumentationDelete::documented(const QString &fieldName)
{
    QList<QVariantMap> rows;
    return m.dictionary.dictionary()
               .select("kxadv150", sim::test::demoDocumentationKey(fieldName), &rows)
               .ok()
        && rows.size() == 1;
}

// The customer and its child deleted and saved: the host is asked about
// both names, the customer's documentation is deleted by the one send that
// commits the field rows, the log names the delete once, nothing is left
// pending, and the other documentation stays.
void TestDocumentationDelete::storeDeletesTheDocumentation()
{
    deleteField(kNameSlot);
    deleteField(kCustomerSlot);
    QCOMPARE(gsPendingDocuDeletes, QStringList({"dmcom010.dsca", kCustomer}));
    QCOMPARE(m.host->callLog().size(), 0);

    QVERIFY(m.save());

    QCOMPARE(m.callsOf("check.tech.doc.exists("),
             QStringList({"check.tech.doc.exists(\"dm\",\"ord\",\"1110m0001\",\"D01 \",\"00\","
                          "\"    \",\"dmcom010.dsca\")",
                          "check.tech.doc.exists(\"dm\",\"ord\",\"1110m0001\",\"D01 \",\"00\","
                          "\"    \",\"dmord100.cuno\")"}));
    const QStringList sent = sentRecords(*m.host);
    QCOMPARE(sent.count(QStringLiteral("commit")), 1);
    QCOMPARE(sent.filter(QStringLiteral("kxadv150")), QStringList {"delete kxadv150 ?"});
    QCOMPARE(sent.mid(sent.size() - 3), QStringList({"delete kxadv150 ?", "flush", "commit"}));
    for (const char *table : {"kxadv301", "kxadv302", "kxadv308"}) {
        for (qint32 slot : {kCustomerSlot, kNameSlot})
            QVERIFY(sent.contains(QStringLiteral("delete %1 %2").arg(table).arg(slot)));
    }
    // One send carries the records: the first only opens the transaction,
    // the last commits.
    const QStringList sends = m.callsOf("execute.kirv.set(");
    QCOMPARE(sends.size(), 3);
    QCOMPARE(sends.filter(QStringLiteral("ord1110m0001dmord100.cuno")).size(), 1);
    QVERIFY(sends.at(1).contains(QStringLiteral("ord1110m0001dmord100.cuno")));
    QCOMPARE(m.callsOf("am_open_object_set(").size(), m.callsOf("am_close_object_set(").size());

    QVERIFY(!documented(kCustomer));
    QVERIFY(documented(kNote) && documented(kAddress));
    QCOMPARE(deletedLines(), 1);
    QCOMPARE(gsPendingDocuDeletes, QStringList());

    // Nothing is deleted or asked twice.
    m.host->clearCallLog();
    QVERIFY(m.save());
    QCOMPARE(m.callsOf("check.tech.doc.exists("), QStringList());
    QCOMPARE(sentRecords(*m.host), QStringList {"commit"});
    QCOMPARE(deletedLines(), 1);
}

// A delete followed by Exit without saving: the host is neither asked nor
// changed.
void TestDocumentationDelete::documentationStaysWithoutAStore()
{
    deleteField(kNoteSlot);

    QCOMPARE(gsPendingDocuDeletes, QStringList {kNote});
    QCOMPARE(m.host->callLog().size(), 0);
    QVERIFY(documented(kNote));
    QCOMPARE(deletedLines(), 0);
}

void TestDocumentationDelete::nameBorneAgainKeepsItsDocumentation_data()
{
    QTest::addColumn<qint32>("slot");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("reinserted");

    // The other two elements of the address still bear its name.
    QTest::newRow("one element of several") << kAddressSlot << kAddress << false;
    // Cut and paste: the field is inserted again under its name.
    QTest::newRow("pasted back") << kNoteSlot << kNote << true;
}

// A name that a live field bears at the store keeps its documentation; the
// host is not even asked about it.
void TestDocumentationDelete::nameBorneAgainKeepsItsDocumentation()
{
    QFETCH(qint32, slot);
    QFETCH(QString, name);
    QFETCH(bool, reinserted);

    const qint16 group = gaFields[size_t(slot)].Grpi;
    deleteField(slot);
    QCOMPARE(gsPendingDocuDeletes, QStringList {name});
    if (reinserted) {
        QString key;
        const qint32 pasted = glAddItem(QStringLiteral("field"), key);
        QVERIFY(pasted > 0);
        tField &f = gaFields[size_t(pasted)];
        f.sFieldName = name;
        f.sNodeKey = key;
        f.Grpi = group;
        m.tree().add(m.tree().node(gsGroupKey(group - 1)), NodeTree::Last, key, name);
    }

    QVERIFY(m.save());

    QCOMPARE(m.callsOf("check.tech.doc.exists("), QStringList());
    QCOMPARE(sentRecords(*m.host).filter(QStringLiteral("kxadv150")), QStringList());
    QVERIFY(documented(name));
    QCOMPARE(deletedLines(), 0);
    QCOMPARE(gsPendingDocuDeletes, QStringList());
}

// A field inserted and deleted again before any store has no rows and no
// documentation of its own to delete, even where its name has some.
void TestDocumentationDelete::fieldNeverStoredIsNotPending()
{
    const QString name = QStringLiteral("dmord100.ddat");
    QVERIFY(m.dictionary.insert("kxadv150",
                                {sim::test::demoDocumentationRow(name, "Delivery date.")}));
    QString key;
    const qint32 slot = glAddItem(QStringLiteral("field"), key);
    QVERIFY(slot > 0);
    QVERIFY(!gaFields[size_t(slot)].bStored);
    gaFields[size_t(slot)].sFieldName = name;

    gDeleteItem(QStringLiteral("field"), slot);

    QCOMPARE(gsPendingDocuDeletes, QStringList());
    QVERIFY(m.save());
    QCOMPARE(m.callsOf("check.tech.doc.exists("), QStringList());
    QCOMPARE(m.callsOf("am_open_object_set(\"kxadv150\")"), QStringList());
    QVERIFY(documented(name));
}

// An editor in mode "r" leaves the documentation as it is: no call of the
// store names kxadv150 or asks check.tech.doc.exists.
void TestDocumentationDelete::readOnlyEditorSendsNothingOfIt()
{
    gFormContext.sEditMode = QStringLiteral("r");
    deleteField(kNoteSlot);
    QCOMPARE(gsPendingDocuDeletes, QStringList {kNote});

    QVERIFY(m.save());

    for (const sim::CallLogEntry &e : m.host->callLog()) {
        QVERIFY2(!e.callText.contains(QLatin1String("kxadv150"))
                     && !e.callText.contains(QLatin1String("check.tech.doc.exists")),
                 qPrintable(e.callText));
    }
    QVERIFY(documented(kNote));
    QCOMPARE(deletedLines(), 0);
}

void TestDocumentationDelete::failedStoreKeepsTheDeleteForTheNext_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("box"); // empty: none

    QTest::newRow("commit not taken")
        << Fault::CommitNotTaken << QStringLiteral("KIrv error occurred : 101");
    QTest::newRow("object set on kxadv150 not opened")
        << Fault::DocumentationSetRefused << QString();
}

// A store that fails leaves the documentation in the host and the name
// pending; the next store that goes through deletes it.
void TestDocumentationDelete::failedStoreKeepsTheDeleteForTheNext()
{
    QFETCH(Fault, fault);
    QFETCH(QString, box);
    deleteField(kNoteSlot);
    if (fault == Fault::CommitNotTaken)
        m.kirv().injectCommitFailure(1, 101);
    else
        m.kirv().injectOpenRefusal(6);
    if (!box.isEmpty())
        m.platform->prompts.expectMessage(box, 0);

    QVERIFY(!m.save());

    QVERIFY(m.platform->prompts.verifyAllShown());
    QCOMPARE(m.abortAnswer, 0);
    QVERIFY(documented(kNote));
    QCOMPARE(gsPendingDocuDeletes, QStringList {kNote});
    QCOMPARE(deletedLines(), 0);

    QVERIFY(m.save());

    QVERIFY(!documented(kNote));
    QVERIFY(documented(kCustomer));
    QCOMPARE(gsPendingDocuDeletes, QStringList());
    QCOMPARE(deletedLines(), 1);
}

QTEST_GUILESS_MAIN(TestDocumentationDelete)
#include "tst_documentationdelete.moc"
