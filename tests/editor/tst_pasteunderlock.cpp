// Paste on the demo form while another program takes an exclusive lock on
// the dictionary file right before one of the paste's reads of the host:
// the paste leaves the design and the tree as they were and gives the one
// in-use answer; once the lock is gone the same paste is made, with the
// lengths of the pasted field's new domain.

#include "InstalledClipboard.h"
#include "TwoEditorsSupport.h"

#include "clipboard/DocumentCheck.h"
#include "clipboard/ItemDocument.h"
#include "host/CallPath.h"

#include <memory>

using namespace qme;
using namespace qme::test;

namespace {

const QString kOtherConnection = QStringLiteral("another program");
const QString kNewName = QStringLiteral("dmord100.itex");

// The document with the first element name's value replaced and its check
// value made right.
QString withElement(QString document, const QString &name, const QString &value)
{
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    const qsizetype at = document.indexOf(open);
    const qsizetype close = document.indexOf(QStringLiteral("</") + name, at);
    if (at < 0 || close < 0)
        return QString();
    document.replace(at + open.size(), close - at - open.size(), value);
    const qsizetype idOpen = document.indexOf(QStringLiteral("<qme_id>")) + 8;
    const qsizetype idClose = document.indexOf(QStringLiteral("</qme_id>"));
    const qint64 check = glCheckValue(document);
    document.replace(idOpen, idClose - idOpen,
                     (check >= 0 ? QStringLiteral(" ") : QString()) + QString::number(check));
    return document;
}

// The slot of the live field of name; 0 for none.
qint32 slotNamed(const QString &name)
{
    for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot) {
        if (gaFields[size_t(slot)].lFieldId > 0 && gaFields[size_t(slot)].sFieldName == name)
            return slot;
    }
    return 0;
}

// Every live field and group as text, with the tree's keys in order.
QStringList designShown(frm_QuillmarEditor &w)
{
    QStringList lines;
    lines << QStringLiteral("fields %1 of %2").arg(giNrOfFields).arg(gaFields.size());
    for (size_t i = 1; i < gaFields.size(); ++i) {
        const tField &f = gaFields[i];
        lines << QStringLiteral("f%1 %2 %3 %4 %5/%6/%7 %8 %9")
                     .arg(i)
                     .arg(f.lFieldId)
                     .arg(f.sFieldName, f.sDomainPackage + f.sDomainCode)
                     .arg(f.iMaxDispLen)
                     .arg(f.iMaxInpLen)
                     .arg(f.iFieldLength)
                     .arg(f.nOmod)
                     .arg(f.sLabelDescSO);
    }
    for (size_t i = 0; i < gaGroups.size(); ++i)
        lines << QStringLiteral("g%1 %2 %3 %4").arg(i).arg(gaGroups[i].Grpi).arg(gaGroups[i].lFirstField)
                     .arg(gaGroups[i].iNrOfSubGroups);
    const NodeTree &tree = w.tvwGroups();
    for (int i = 1; i <= tree.count(); ++i)
        lines << tree.nodeAt(i)->key() + QLatin1Char(' ') + tree.nodeAt(i)->text();
    return lines;
}

} // namespace

class TestPasteUnderLock : public TwoEditorsTest
{
    Q_OBJECT

private Q_SLOTS:
    void init() { setUpRun(); }
    void cleanup()
    {
        if (m_holder)
            m_holder->reset();
        if (m_folder) {
            closeDictionaryFile(m_other, kOtherConnection);
            m_folder.reset();
            sim::Dictionary::setBusyTimeout(5000);
        }
        tearDownRun();
    }

    void lockBeforeAReadPastesNothing_data();
    void lockBeforeAReadPastesNothing();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QSqlDatabase m_other;
    std::shared_ptr<std::unique_ptr<DictionaryLockHolder>> m_holder;
};

void TestPasteUnderLock::lockBeforeAReadPastesNothing_data()
{
    QTest::addColumn<QString>("call"); // the start of the call the lock is taken before

    QTest::newRow("table-field look-up") << QStringLiteral("get.tablefield.set(");
    QTest::newRow("domains") << QStringLiteral("get.domains(");
    QTest::newRow("label texts") << QStringLiteral("get.label.set(");
}

void TestPasteUnderLock::lockBeforeAReadPastesNothing()
{
    QFETCH(QString, call);

    // The host waits 300 ms for a lock; the dictionary is a file another
    // program can lock.
    sim::Dictionary::setBusyTimeout(300);
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_other = openDictionaryFile(*m_folder, kOtherConnection);
    QVERIFY(m_other.isOpen());
    const QString file = m_folder->filePath(QStringLiteral("vemo.sqlite"));
    m_holder = std::make_shared<std::unique_ptr<DictionaryLockHolder>>();
    const auto armed = std::make_shared<bool>(false);
    interceptHost([armed, call](const QString &callText) { return *armed && callText.startsWith(call); },
                  [this, holder = m_holder, file] {
                      // An exclusive lock waits for no reader.
                      f.dictionary.shared()->endReadSnapshot();
                      *holder = std::make_unique<DictionaryLockHolder>(
                          file, HeldLock::Exclusive, std::chrono::minutes(1));
                  });
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    QCoreApplication::processEvents();
    InstalledClipboard clipboard;

    // A copy of the item, renamed, with a domain the design does not use.
    const qint32 item = slotNamed(QStringLiteral("dmord100.item"));
    QVERIFY(item > 0);
    w.SetFocusToNode(gsFieldKey(item));
    w.mnuECopy_Click();
    QString document = f.platform->clipboard.content;
    document = withElement(document, QStringLiteral("sfieldname"), kNewName);
    document = withElement(document, QStringLiteral("sdomainpackage"), QStringLiteral("kx"));
    document = withElement(document, QStringLiteral("sdomaincode"), QStringLiteral("wfstat"));
    QVERIFY(gbHasDefinition(document));
    f.platform->clipboard.content = document;
    w.SetFocusToNode(QStringLiteral("g_1"));
    const bool changedBefore = gbDesignChanged;
    const QStringList before = designShown(w);
    const qsizetype boxesBefore = f.platform->prompts.shown().size();

    *armed = true;
    f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    w.menuItem(QStringLiteral("mnuEPaste"))->trigger();

    QVERIFY(*m_holder && (*m_holder)->held());
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), boxesBefore + 1);
    QCOMPARE(designShown(w), before);
    QCOMPARE(gbDesignChanged, changedBefore);
    QCOMPARE(slotNamed(kNewName), 0);

    // The lock gone, the same paste is made.
    QVERIFY((*m_holder)->release());
    w.SetFocusToNode(QStringLiteral("g_1"));
    w.menuItem(QStringLiteral("mnuEPaste"))->trigger();
    QCOMPARE(f.platform->prompts.shown().size(), boxesBefore + 1);
    const qint32 pasted = slotNamed(kNewName);
    QVERIFY(pasted > 0);
    const tField &field = gaFields[size_t(pasted)];
    QCOMPARE(QStringLiteral("%1/%2/%3").arg(field.iMaxDispLen).arg(field.iMaxInpLen).arg(field.iFieldLength),
             QStringLiteral("10/10/10"));
    QVERIFY(w.tvwGroups().node(gsFieldKey(pasted)));
}

QTEST_MAIN(TestPasteUnderLock)
#include "tst_pasteunderlock.moc"
