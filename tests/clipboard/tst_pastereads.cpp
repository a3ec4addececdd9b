// A paste is made from the host's answers only: a read of the paste (the
// table-field look-ups, the domains, the label texts) that meets the
// dictionary in use or is refused leaves the design as it was with one
// answer; a field with a domain new to the design comes back from a Save
// as the paste showed it; a field with a domain the host does not know, or
// one that the layout of a Save places beyond the last column, is refused
// with one box before anything changes; a field at the last column, or one
// that stood beyond it without the paste, refuses nothing. The demo design
// of the simulated host, as the paste's round trip loads it.

#include "ClipboardTestSupport.h"
#include "RoundTrip.h"

#include "host/CallPath.h"
#include "host/Catalogue.h"
#include "host/globals.h"
#include "layout/DesignChecks.h"
#include "model/CommandScope.h"
#include "vemosim/HostErrors.h"
#include "vemosim/VemoSimulator.h"

#include <QScopeGuard>
#include <QtTest>

#include <functional>
#include <memory>

using namespace qme;
using namespace qme::test;

namespace {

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
    return withCheckValue(document);
}

// The key of the demo design's field of name; empty when there is none.
QString fieldKey(const QString &name)
{
    for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot) {
        if (gaFields[size_t(slot)].lFieldId > 0 && gaFields[size_t(slot)].sFieldName == name)
            return gsFieldKey(slot);
    }
    return QString();
}

// The live field of name, or null.
const tField *fieldNamed(const QString &name)
{
    for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot) {
        if (gaFields[size_t(slot)].lFieldId > 0 && gaFields[size_t(slot)].sFieldName == name)
            return &gaFields[size_t(slot)];
    }
    return nullptr;
}

// The host's boxes the message service was asked to show (no status
// lines), as "kind number".
QStringList hostBoxes(const ClipboardEnvironment &env)
{
    QStringList boxes;
    for (const RecordingMessageService::Record &r : env.messages.records) {
        if (r.kind != kMsgStatus)
            boxes << QStringLiteral("%1 %2").arg(r.kind).arg(r.number);
    }
    return boxes;
}

QString lengths(const tField &f)
{
    return QStringLiteral("%1/%2/%3").arg(f.iMaxDispLen).arg(f.iMaxInpLen).arg(f.iFieldLength);
}

const QString kNewName = QStringLiteral("dmord100.itex");

// The simulated host the round trip started.
sim::VemoSimulator *host()
{
    return dynamic_cast<sim::VemoSimulator *>(goVemoApplication.get());
}

} // namespace

class TestPasteReads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void readNotAnsweredPastesNothing_data();
    void readNotAnsweredPastesNothing();
    void newDomainComesBackAsStored();
    void codeUnknownToTheHostIsRefused_data();
    void codeUnknownToTheHostIsRefused();
    void fieldNoSaveCouldStoreIsRefused_data();
    void fieldNoSaveCouldStoreIsRefused();
    void fieldAtTheLastColumnIsPasted();
    void fieldBeyondWithoutThePasteIsNoReason();

private:
    // A copy of the demo design's dmord100.item named dmord100.itex with the
    // domain kx/wfstat, which the design does not use yet, and the changes
    // given ("element value").
    QString itemCopy(const QStringList &changes = {});
    // Pastes the clipboard on the overview group as one command of the
    // main window.
    void pasteAsCommand();

    std::unique_ptr<DemoRoundTrip> m_trip;
};

void TestPasteReads::initTestCase()
{
    m_trip = std::make_unique<DemoRoundTrip>();
    QVERIFY2(m_trip->start(), qPrintable(m_trip->reason()));
}

void TestPasteReads::init()
{
    QVERIFY(m_trip->restart());
    QVERIFY(!m_trip->loadChanged);
    QVERIFY(!fieldNamed(kNewName));
}

void TestPasteReads::cleanupTestCase()
{
    m_trip.reset();
}

QString TestPasteReads::itemCopy(const QStringList &changes)
{
    const QString key = fieldKey(QStringLiteral("dmord100.item"));
    [&] { QVERIFY(!key.isEmpty()); }();
    QString document = m_trip->env().copy(key);
    QStringList all = {QStringLiteral("sfieldname ") + kNewName,
                       QStringLiteral("sdomainpackage kx"), QStringLiteral("sdomaincode wfstat")};
    all << changes;
    for (const QString &change : std::as_const(all))
        document = withElement(document, change.section(QLatin1Char(' '), 0, 0),
                               change.section(QLatin1Char(' '), 1));
    [&] { QVERIFY(gbHasDefinition(document)); }();
    return document;
}

void TestPasteReads::pasteAsCommand()
{
    const CommandScope command;
    m_trip->env().pasteAt(QStringLiteral("g_1"));
}

// Each read of the paste's read-back meets the dictionary in use, or the
// host refuses it: the design, the tree and the domain list's answers are
// as before the paste, and one box says why (the in-use answer for a lock,
// the paste's own after the host's box for a refusal).
void TestPasteReads::readNotAnsweredPastesNothing_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("nth");
    QTest::addColumn<bool>("lock");
    // A read the window makes while it adds the pasted nodes (a node
    // text that needs a label text the run has not read): the paste's
    // check of the reads after its nodes are made sees it.
    QTest::addColumn<bool>("readWhileNodesAreMade");

    QTest::newRow("look-up of the table fields before the rows, in use")
        << QStringLiteral("get.tablefield.set") << 1 << true << false;
    QTest::newRow("look-up of the table fields after the rows, in use")
        << QStringLiteral("get.tablefield.set") << 2 << true << false;
    QTest::newRow("domains, in use") << QStringLiteral("get.domains") << 1 << true << false;
    QTest::newRow("label texts, in use") << QStringLiteral("get.label.set") << 1 << true << false;
    QTest::newRow("domains, refused") << QStringLiteral("get.domains") << 1 << false << false;
    QTest::newRow("label texts, refused") << QStringLiteral("get.label.set") << 1 << false << false;
    QTest::newRow("label text of a node, in use")
        << QStringLiteral("get.label") << 1 << true << true;
    QTest::newRow("label text of a node, refused")
        << QStringLiteral("get.label") << 1 << false << true;
}

void TestPasteReads::readNotAnsweredPastesNothing()
{
    QFETCH(QString, function);
    QFETCH(int, nth);
    QFETCH(bool, lock);
    QFETCH(bool, readWhileNodesAreMade);

    ClipboardEnvironment &env = m_trip->env();
    env.platform.clipboard.content = itemCopy();
    const std::function<void(qint32, bool)> placeFields = env.main.onPasteFields;
    const auto placeAsBefore = qScopeGuard([&env, placeFields] { env.main.onPasteFields = placeFields; });
    if (readWhileNodesAreMade) {
        env.main.onPasteFields = [placeFields](qint32 index, bool oneLevelDeep) {
            placeFields(index, oneLevelDeep);
            QString text;
            qint16 length = 20;
            qint16 height = 1;
            glGetLabel(gFormContext.sPackage, QStringLiteral("dmitem"),
                       gFormContext.sFormLanguage, text, length, height, 0, 1);
        };
    }
    const QStringList before = modelState();
    const QString shape = env.shape();
    const bool changedBefore = gbDesignChanged;
    const qsizetype boxesBefore = env.platform.prompts.shown().size();
    env.messages.records.clear();
    const quint64 inUseBefore = glDictionaryInUseCount;
    QVERIFY(host());

    host()->injectHostError(kLibExtInt, function, nth,
                                   lock ? kHostDictionaryInUse : sim::HostError::Injected);
    env.platform.prompts.expectMessage(lock ? kDictionaryInUseReadText : kPasteNotReadText,
                                       vbExclamation | (lock ? vbOKOnly : 0));
    pasteAsCommand();

    QVERIFY(env.platform.prompts.verifyAllShown());
    QCOMPARE(env.platform.prompts.shown().size(), boxesBefore + 1);
    // The host's own box of a refused call; none for the lock.
    QCOMPARE(hostBoxes(env).size(), lock ? 0 : 1);
    QCOMPARE(glDictionaryInUseCount != inUseBefore, lock);
    QCOMPARE(modelState(), before);
    QCOMPARE(env.shape(), shape);
    QCOMPARE(gbDesignChanged, changedBefore);
    QVERIFY(!fieldNamed(kNewName));

    // Once the host answers, the same paste is made.
    env.main.onPasteFields = placeFields;
    pasteAsCommand();
    QVERIFY(fieldNamed(kNewName));
    QCOMPARE(lengths(*fieldNamed(kNewName)), QStringLiteral("10/10/10"));
}

// Without a lock the field takes its new domain's lengths at once, as the
// next load gives them, and a Save stores them: the load gives them back
// and finds nothing to change.
void TestPasteReads::newDomainComesBackAsStored()
{
    ClipboardEnvironment &env = m_trip->env();
    const tField *original = fieldNamed(QStringLiteral("dmord100.item"));
    QVERIFY(original);
    // The copy's own lengths are not the new domain's.
    QVERIFY(lengths(*original) != QStringLiteral("10/10/10"));
    env.platform.clipboard.content = itemCopy();
    const qsizetype boxesBefore = env.platform.prompts.shown().size();
    env.messages.records.clear();

    pasteAsCommand();

    QCOMPARE(env.platform.prompts.shown().size(), boxesBefore);
    QVERIFY(hostBoxes(env).isEmpty());
    const tField *pasted = fieldNamed(kNewName);
    QVERIFY(pasted);
    QVERIFY(!pasted->bIsTableField);
    QCOMPARE(pasted->sDomainPackage + pasted->sDomainCode, QStringLiteral("kxwfstat"));
    QCOMPARE(lengths(*pasted), QStringLiteral("10/10/10"));
    const QString key = fieldKey(kNewName);
    const std::optional<CopiedItem> shown = m_trip->copiedItem(key);
    QVERIFY(shown);

    QCOMPARE(int(m_trip->save()), int(DemoRoundTrip::Saved::Stored));
    QVERIFY(m_trip->load());
    QVERIFY(!m_trip->loadChanged);
    QVERIFY(hostBoxes(env).isEmpty());
    const tField *loaded = fieldNamed(kNewName);
    QVERIFY(loaded);
    QCOMPARE(lengths(*loaded), QStringLiteral("10/10/10"));
    const std::optional<CopiedItem> back = m_trip->copiedItem(fieldKey(kNewName));
    QVERIFY(back);
    QCOMPARE(describedItem(*back), describedItem(*shown));
}

// A domain the host does not know, on a field of any control, is refused
// by the one box that names the field, the code and its element; the host
// shows no warning of its own and nothing is pasted.
void TestPasteReads::codeUnknownToTheHostIsRefused_data()
{
    QTest::addColumn<QStringList>("changes");

    QTest::newRow("plain field") << QStringList();
    QTest::newRow("picture") << QStringList {QStringLiteral("lcontrol  4")};
    QTest::newRow("label only") << QStringList {QStringLiteral("lcontrol  5")};
}

void TestPasteReads::codeUnknownToTheHostIsRefused()
{
    QFETCH(QStringList, changes);

    ClipboardEnvironment &env = m_trip->env();
    QString document = itemCopy(changes);
    document = withElement(document, QStringLiteral("sdomaincode"), QStringLiteral("nosuch"));
    QVERIFY(gbHasDefinition(document));
    env.platform.clipboard.content = document;
    const QStringList before = modelState();
    const QString shape = env.shape();
    env.messages.records.clear();
    const QString box = kPasteValueRefusedText.arg(QStringLiteral("field \"%1\"").arg(kNewName),
                                                   QStringLiteral("nosuch"),
                                                   QStringLiteral("sdomaincode"));
    env.platform.prompts.expectMessage(box, vbExclamation);

    pasteAsCommand();

    QVERIFY(env.platform.prompts.verifyAllShown());
    QVERIFY(hostBoxes(env).isEmpty());
    QCOMPARE(modelState(), before);
    QCOMPARE(env.shape(), shape);
}

// A paste after which the layout of a Save would place a field beyond the
// last column is refused before anything changes, with one box naming the
// field; the design stays one that a Save stores.
void TestPasteReads::fieldNoSaveCouldStoreIsRefused_data()
{
    QTest::addColumn<QStringList>("changes");

    // The field beside the pasted one then stands at column 256.
    for (const char *length : {" 232", " 1000", " 9999"})
        QTest::addRow("display length%s unlinked", length)
            << QStringList {QStringLiteral("blinkmaxdisplentodomain False"),
                            QStringLiteral("imaxdisplen ") + QLatin1String(length)};
    // The layout of the check meets an omod near the highest one: the mark
    // that makes a Save renumber every omod is given back with the rest.
    QTest::addRow("display length 1000 unlinked, omod 31990")
        << QStringList {QStringLiteral("blinkmaxdisplentodomain False"),
                        QStringLiteral("imaxdisplen  1000"), QStringLiteral("nomod  31990")};
}

void TestPasteReads::fieldNoSaveCouldStoreIsRefused()
{
    QFETCH(QStringList, changes);

    ClipboardEnvironment &env = m_trip->env();
    env.platform.clipboard.content = itemCopy(changes);
    const QStringList before = modelState();
    const QString shape = env.shape();
    env.messages.records.clear();
    // The field beside the pasted one is pushed beyond the last column.
    env.platform.prompts.expectMessage(
        QStringLiteral("With the copy pasted, the field \"dmcom010.dsca\" would stand at column "),
        vbExclamation);

    pasteAsCommand();

    QVERIFY(env.platform.prompts.verifyAllShown());
    QVERIFY(hostBoxes(env).isEmpty());
    QCOMPARE(modelState(), before);
    QCOMPARE(env.shape(), shape);
    QVERIFY(!gbOmodOverflow);
    std::vector<qint16> omods;
    for (const tField &field : gaFields)
        omods.push_back(field.lFieldId > 0 ? field.nOmod : 0);
    QCOMPARE(int(m_trip->save()), int(DemoRoundTrip::Saved::Stored));
    // The Save renumbered nothing.
    for (size_t slot = 0; slot < omods.size() && slot < gaFields.size(); ++slot)
        QCOMPARE(gaFields[slot].lFieldId > 0 ? gaFields[slot].nOmod : 0, omods[slot]);
}

// The field beside the pasted one pushed to the last column, 255, which a
// Save stores: the paste is made, and the Save stores.
void TestPasteReads::fieldAtTheLastColumnIsPasted()
{
    ClipboardEnvironment &env = m_trip->env();
    env.platform.clipboard.content = itemCopy(
        {QStringLiteral("blinkmaxdisplentodomain False"), QStringLiteral("imaxdisplen  231")});
    const qsizetype boxesBefore = env.platform.prompts.shown().size();

    pasteAsCommand();

    QCOMPARE(env.platform.prompts.shown().size(), boxesBefore);
    QVERIFY(fieldNamed(kNewName));
    QCOMPARE(int(m_trip->save()), int(DemoRoundTrip::Saved::Stored));
    const tField *pushed = fieldNamed(QStringLiteral("dmcom010.dsca"));
    QVERIFY(pushed);
    QCOMPARE(pushed->iFieldXPos, kHighestFieldColumn);
}

// A field that stands beyond the last column without the paste too is no
// reason to refuse a paste: the paste is made, and the Save refuses the
// design for that field as it would have without the paste.
void TestPasteReads::fieldBeyondWithoutThePasteIsNoReason()
{
    ClipboardEnvironment &env = m_trip->env();
    // The customer number made as long as to push the name beside it
    // beyond the last column.
    const qint32 slot = fieldKey(QStringLiteral("dmord100.cuno")).mid(2).toInt();
    QVERIFY(slot > 0);
    tField &customer = gaFields[size_t(slot)];
    customer.bLinkMaxDisplLenToDomain = false;
    customer.iMaxDispLen = 300;
    customer.iFieldLength = 300;
    env.platform.clipboard.content = itemCopy();
    const qsizetype boxesBefore = env.platform.prompts.shown().size();
    env.messages.records.clear();

    pasteAsCommand();

    QCOMPARE(env.platform.prompts.shown().size(), boxesBefore);
    QVERIFY(hostBoxes(env).isEmpty());
    QVERIFY(fieldNamed(kNewName));
    QVERIFY(!fieldKey(kNewName).isEmpty());
    QVERIFY(env.node(fieldKey(kNewName)));
    QCOMPARE(int(m_trip->save()), int(DemoRoundTrip::Saved::BeyondColumns));
}

QTEST_MAIN(TestPasteReads)
#include "tst_pastereads.moc"
