/*
 * Tests the buffer that gathers update, insert and delete records and hands them to
 * execute.kirv.set as one text. The tests set the global form context, reset or fill the buffer,
 * append through gbKirvUpdate, gbKirvInsert and gbKirvDelete, and then compare msKirvBuffer and
 * the simulator's call log with expected texts. The key pairs of the form are built at the first
 * gResetKirvBuffer and lead the buffer as its prefix record; later records that begin with them
 * leave them out. Buffer, prefix and form context are globals, so init and cleanup return them to
 * a known state around each test run.
 */
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "host/CallPath.h"
#include "host/CallStrings.h"
#include "host/KeyPairs.h"
#include "host/Kirv.h"
#include "host/globals.h"
#include "model/globals.h"
#include "vemosim/VemoSimulator.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::ArgKind;
using sim::CallArgs;
using sim::HandlerResult;
using sim::VemoSimulator;

namespace {

// Test texts write the double quote as ' to stay readable.
QString q(const char *text)
{
    // A pair '' in the source becomes two double quotes, which is how one quote stands inside the
    // quoted text of a call. Four in a row therefore mean a quote that belongs to the value
    // itself.
    return QString::fromUtf8(text).replace(u'\'', u'"');
}

// The form key pairs of the demo form, as the update buffer carries them.
const QString kDemoPairs
    = q("''cpac'', ''dm'', ''cmod'', ''ord'', ''cfrm'', ''1110m0001'', ''clan'', ''2'', "
        "''vers'', ''D01 '', ''rele'', ''00'', ''cust'', ''    ''");
// A record head is one letter and three groups of three digits. The first group counts each
// doubled quote as one character: kDemoPairs takes 135 characters and holds 28 doubled quotes, so
// the head says 107. This constant has to stay below kDemoPairs, since constants in one source
// file are initialised in the order they are defined.
const QString kDemoPrefixRecord = QStringLiteral("f107000000") + kDemoPairs;

// The documentation key of the demo field dmord100.cuno.
const QString kDemoDocKey
    = q("''cpac'', ''dm'', ''vers'', ''D01 '', ''rele'', ''00'', ''cust'', ''    '', "
        "''ktex'', 4, ''rkey'', ''ord1110m0001dmord100.cuno'', ''hdre'', 2");

// The key of a form command: a key of its own, not the form key.
const QString kCommandKey
    = q("''clan'', ''2'', ''cpac'', ''dm'', ''vers'', ''D01 '', ''rele'', ''00'', "
        "''cust'', ''    '', ''cmod'', ''ord'', ''cfrm'', ''1110m0001'', ''sern'', 7");

// Replaces the whole global context, so a member that is not passed here falls back to its default
// instead of keeping the value of an earlier call.
void setFormContext(const QString &package, const QString &module, const QString &formCode,
                    const QString &language, const QString &version, const QString &release,
                    const QString &customer)
{
    gFormContext = tFormContext();
    gFormContext.sPackage = package;
    gFormContext.sModule = module;
    gFormContext.sFormCode = formCode;
    gFormContext.sDesignLanguage = language;
    gFormContext.sVrcVersion = version;
    gFormContext.sVrcRelease = release;
    gFormContext.sVrcCustomer = customer;
}

// These seven values are the ones written out in kDemoPairs, so both have to change together. The
// trailing blanks of the version and the customer count, because the expected keys contain them.
void setDemoContext()
{
    setFormContext("dm", "ord", "1110m0001", "2", "D01 ", "00", "    ");
}

enum Op { Update, Insert, Delete };

// Lets one data row drive any of the three append functions. An insert ignores keys and a delete
// ignores values, which is why the rows leave those columns empty. The result is that of the
// append itself: false when it was refused or when the send it caused failed.
bool appendOp(int op, qint32 objectSet, const QString &keys, const QString &values)
{
    switch (op) {
    case Update:
        return gbKirvUpdate(objectSet, keys, values);
    case Insert:
        return gbKirvInsert(objectSet, values);
    default:
        return gbKirvDelete(objectSet, keys);
    }
}

} // namespace

// QtTest calls init before and cleanup after each data row, so rows do not see each other's
// buffer. A slot ending in _data supplies the rows for the slot of the same name.
class TestKirvBuffer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void formKeyPairs_data();
    void formKeyPairs();
    void formKeyPairsFollowTheForm_data();
    void formKeyPairsFollowTheForm();
    void documentationKey_data();
    void documentationKey();

    void recordsOfThePureFunction_data();
    void recordsOfThePureFunction();
    void recordsInTheBuffer_data();
    void recordsInTheBuffer();
    void prefixIsBuiltOncePerRun();

    void sendRuleAtTheLimit_data();
    void sendRuleAtTheLimit();
    void failedAutomaticSendIsTheAppendsResult();
    void tooLargeIsRefusedAndChangesNothing_data();
    void tooLargeIsRefusedAndChangesNothing();

private:
    // Appends inserts on object set 1 until the buffer holds exactly length
    // characters; none of them may send.
    void fillBufferTo(qsizetype length);
    // The buffers execute.kirv.set received, as they stand in the call text,
    // with their commit flags.
    QList<QPair<QString, qint32>> sentBuffers() const;

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    std::shared_ptr<VemoSimulator> m_host;
    QList<QString> m_kirvAnswers; // answers of the coming execute.kirv.set calls; "0" when empty
};

// Builds the doubles first, then the simulator, and makes it the global application before
// anything can append. gResetKirvModule leaves an empty buffer without a prefix, which the rows
// "before the first reset" rely on; gResetKirvBuffer would already build the prefix record.
void TestKirvBuffer::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    m_host = std::make_shared<VemoSimulator>(VemoSimulator::Config {});
    // The answers are taken from the front, so queued codes are handed out in call order. "0"
    // stands for success, whereas a code such as "105" makes the append that caused the send
    // return false.
    m_host->registerFunction(kLibExtInt, "execute.kirv.set",
                             {ArgKind::TextIn, ArgKind::NumberIn, ArgKind::NumberOut},
                             [this](const CallArgs &) {
                                 HandlerResult r;
                                 r.returnValue = m_kirvAnswers.isEmpty()
                                     ? QStringLiteral("0")
                                     : m_kirvAnswers.takeFirst();
                                 return r;
                             });
    goVemoApplication = m_host;
    gResetKirvModule();
    setDemoContext();
    // An answer queued by a test that ended before its send would otherwise reach the next test.
    m_kirvAnswers.clear();
}

// Takes the set-up down in reverse: the global application goes before the simulator, and the
// platform double goes last. The form context and gsRecordValues are cleared here too, since they
// would outlive the test.
void TestKirvBuffer::cleanup()
{
    gResetKirvModule();
    goVemoApplication.reset();
    m_host.reset();
    gFormContext = tFormContext();
    gsRecordValues.clear();
    m_messages.reset();
    m_platform.reset();
}

void TestKirvBuffer::fillBufferTo(qsizetype length)
{
    // Inserts of plain text never begin with the form key: each is an "i"
    // record of 10 + n characters.
    while (length - msKirvBuffer.size() > 1000)
        QVERIFY(gbKirvInsert(1, QString(900, u'x')));
    // If the loop ran, between 91 and 1000 characters are left: a gap of 1001 shrinks by one
    // record of 910 to 91. The last record then holds at most 990 characters of text, below the
    // limit of 999, and at least 10 must remain because the head alone takes that many.
    const qsizetype rest = length - msKirvBuffer.size();
    QVERIFY(rest >= 10);
    QVERIFY(gbKirvInsert(1, QString(rest - 10, u'y')));
    QCOMPARE(msKirvBuffer.size(), length);
    QVERIFY(sentBuffers().isEmpty());
}

QList<QPair<QString, qint32>> TestKirvBuffer::sentBuffers() const
{
    QList<QPair<QString, qint32>> sent;
    const QString head = QStringLiteral("execute.kirv.set(");
    for (const sim::CallLogEntry &e : m_host->callLog()) {
        if (!e.callText.startsWith(head))
            continue;
        // execute.kirv.set("<buffer>",<commit>,0)
        const qsizetype flag = e.callText.lastIndexOf(u',', e.callText.size() - 4);
        // The call text ends in ",0)", so the search for the comma before the flag runs backwards
        // from the fourth character from the end; a forward search could stop at a comma inside
        // the buffer. With 40 characters ending in ",0,0)" the comma is at 35 and the flag is the
        // one character at 36. The buffer text keeps its outer quotes.
        sent.append({e.callText.mid(head.size(), flag - head.size()),
                     e.callText.mid(flag + 1, e.callText.size() - flag - 4).toInt()});
    }
    return sent;
}

// ---- Key pairs --------------------------------------------------------------------

void TestKirvBuffer::formKeyPairs_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("formCode");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("pairs");

    QTest::newRow("demo, groups") << "ord"
                                  << "1110m0001"
                                  << "kxadv315" << kDemoPairs;
    QTest::newRow("demo, field texts") << "ord"
                                       << "1110m0001"
                                       << "kxadv302" << kDemoPairs;
    // The module is padded with blanks to three characters, but the form code keeps its own length
    // here, unlike in the documentation key.
    QTest::newRow("code of 8, module with blanks")
        << "o"
        << "1110m001"
        << "kxadv301"
        << q("''cpac'', ''dm'', ''cmod'', ''o  '', ''cfrm'', ''1110m001'', ''clan'', ''2'', "
             "''vers'', ''D01 '', ''rele'', ''00'', ''cust'', ''    ''");
    QTest::newRow("code of 1")
        << "ord"
        << "x"
        << "kxadv308"
        << q("''cpac'', ''dm'', ''cmod'', ''ord'', ''cfrm'', ''x'', ''clan'', ''2'', "
             "''vers'', ''D01 '', ''rele'', ''00'', ''cust'', ''    ''");
}

// The table name is passed in but must not alter the pairs: the two demo rows ask for different
// tables and expect the same text.
void TestKirvBuffer::formKeyPairs()
{
    QFETCH(QString, module);
    QFETCH(QString, formCode);
    QFETCH(QString, table);
    QFETCH(QString, pairs);
    setFormContext("dm", module, formCode, "2", "D01 ", "00", "    ");
    QCOMPARE(gsFormKeyPairs(table), pairs);
}

// The pairs asked for once more after one member of the form key changed,
// as between two stores, carry the new value: none is taken over from the
// form asked for before.
void TestKirvBuffer::formKeyPairsFollowTheForm_data()
{
    QTest::addColumn<int>("member");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("pairs");

    // Derives the expected pairs from the demo pairs by replacing one piece of text. As replace
    // changes every occurrence, the short values are given with their name or quotes around them:
    // a bare 2 or 00 would also match inside other values.
    const auto row = [](const char *name, int member, const QString &value, const char *from,
                        const char *to) {
        QString pairs = kDemoPairs;
        pairs.replace(q(from), q(to));
        QTest::newRow(name) << member << value << pairs;
    };
    row("package", 0, "tc", "''cpac'', ''dm''", "''cpac'', ''tc''");
    row("module", 1, "inv", "''ord''", "''inv''");
    row("form code", 2, "1110m0002", "''1110m0001''", "''1110m0002''");
    // The quote in the form code is doubled once as part of the value and once more for the call
    // text, so it arrives as four characters.
    row("form code with a quote", 2, "1110\"01", "''1110m0001''", "''1110''''01''");
    row("language", 3, "3", "''clan'', ''2''", "''clan'', ''3''");
    row("version", 4, "D02 ", "''D01 ''", "''D02 ''");
    row("release", 5, "01", "''rele'', ''00''", "''rele'', ''01''");
    row("customer", 6, "cu1 ", "''cust'', ''    ''", "''cust'', ''cu1 ''");
}

// Asks for the demo pairs, changes one member of the context in place and asks again, then goes
// back to the demo form. A result remembered from an earlier call would fail on the way there or
// on the way back.
void TestKirvBuffer::formKeyPairsFollowTheForm()
{
    QFETCH(int, member);
    QFETCH(QString, value);
    QFETCH(QString, pairs);
    setDemoContext();
    QCOMPARE(gsFormKeyPairs(QStringLiteral("kxadv315")), kDemoPairs);

    tFormContext &c = gFormContext;
    switch (member) {
    case 0: c.sPackage = value; break;
    case 1: c.sModule = value; break;
    case 2: c.sFormCode = value; break;
    case 3: c.sDesignLanguage = value; break;
    case 4: c.sVrcVersion = value; break;
    case 5: c.sVrcRelease = value; break;
    default: c.sVrcCustomer = value; break;
    }
    QCOMPARE(gsFormKeyPairs(QStringLiteral("kxadv315")), pairs);
    // A second table after the change shows that the new value does not depend on which table was
    // asked for first.
    QCOMPARE(gsFormKeyPairs(QStringLiteral("kxadv301")), pairs);

    setDemoContext();
    QCOMPARE(gsFormKeyPairs(QStringLiteral("kxadv315")), kDemoPairs);
}

void TestKirvBuffer::documentationKey_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("formCode");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("key");

    QTest::newRow("demo") << "ord"
                          << "1110m0001"
                          << "dmord100.cuno" << kDemoDocKey;
    QTest::newRow("code of 8, module with blanks")
        << "o"
        << "1110m001"
        << "dmord100.cuno"
        << q("''cpac'', ''dm'', ''vers'', ''D01 '', ''rele'', ''00'', ''cust'', ''    '', "
             "''ktex'', 4, ''rkey'', ''o  1110m001 dmord100.cuno'', ''hdre'', 2");
    // The rkey text is the module padded to 3, the form code padded to 9 and then the field name,
    // so "x" is followed by eight blanks. The fixed widths keep the field name at the same
    // position for each form.
    QTest::newRow("code of 1, quote in the name")
        << "ord"
        << "x"
        << "dm\"q"
        << q("''cpac'', ''dm'', ''vers'', ''D01 '', ''rele'', ''00'', ''cust'', ''    '', "
             "''ktex'', 4, ''rkey'', ''ordx        dm''''q'', ''hdre'', 2");
}

void TestKirvBuffer::documentationKey()
{
    QFETCH(QString, module);
    QFETCH(QString, formCode);
    QFETCH(QString, fieldName);
    QFETCH(QString, key);
    setFormContext("dm", module, formCode, "2", "D01 ", "00", "    ");
    // The function also leaves its result in gsRecordValues. The old text shows that it is
    // replaced, not extended.
    gsRecordValues = "left over";
    QCOMPARE(gsTable150Key(fieldName), key);
    QCOMPARE(gsRecordValues, key);
}

// ---- Records ----------------------------------------------------------------------

void TestKirvBuffer::recordsOfThePureFunction_data()
{
    QTest::addColumn<int>("operation"); // KirvOperation
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("objectSet");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("record");

    const QString prefix120 = QString(120, u'p');
    // The prefix record stores the prefix itself, with its length in the first group and zeros in
    // the other two.
    QTest::newRow("prefix of 120") << int(KirvOperation::Prefix) << prefix120 << 0 << QString()
                                   << QString() << "f120000000" + prefix120;

    const QString prefix30 = QString(30, u'k');
    const QString insert40 = prefix30 + "0123456789";
    // An insert that begins with the prefix gets an upper-case letter, and its text and length
    // cover only what follows: 40 characters less 30 leave 010.
    QTest::newRow("insert of 40 behind a prefix of 30")
        << int(KirvOperation::Insert) << prefix30 << 7 << QString() << insert40
        << "I010000007" + QStringLiteral("0123456789");

    // When the values begin with the keys, the letter is v and the keys are not written a second
    // time. Both lengths are still given: 6 for the keys and 14 for the values, so the key can be
    // cut from the front of the text.
    QTest::newRow("update beginning with its keys, not with the prefix")
        << int(KirvOperation::Update) << kDemoPairs << 3 << q("''a'', 1") << q("''a'', 1, ''b'', 2")
        << q("v006014003''a'', 1, ''b'', 2");
    // Any text begins with an empty prefix, so the upper-case letter is used although nothing is
    // left out.
    QTest::newRow("update beginning with its keys, empty prefix")
        << int(KirvOperation::Update) << QString() << 3 << q("''a'', 1") << q("''a'', 1, ''b'', 2")
        << q("V006014003''a'', 1, ''b'', 2");
    // The values begin with the prefix here but the keys do not. Both have to begin with it before
    // it may be left out, so the letter stays lower-case.
    QTest::newRow("update with keys shorter than the prefix")
        << int(KirvOperation::Update) << q("''a'', 1, ''b''") << 3 << q("''a'', 1")
        << q("''a'', 1, ''b'', 2") << q("v006014003''a'', 1, ''b'', 2");
    // Each number has room for three digits. One that needs four would shift the rest of the
    // record, so the function returns an empty text instead.
    QTest::newRow("object set of four digits") << int(KirvOperation::Delete) << QString() << 1000
                                               << q("''a'', 1") << QString() << QString();
    QTest::newRow("length of four digits") << int(KirvOperation::Insert) << QString() << 1
                                           << QString() << QString(1000, u'v') << QString();
}

void TestKirvBuffer::recordsOfThePureFunction()
{
    QFETCH(int, operation);
    QFETCH(QString, prefix);
    QFETCH(int, objectSet);
    QFETCH(QString, keys);
    QFETCH(QString, values);
    QFETCH(QString, record);
    QCOMPARE(gsKirvRecord(KirvOperation(operation), prefix, objectSet, keys, values), record);
}

void TestKirvBuffer::recordsInTheBuffer_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<bool>("reset"); // the buffer was reset first, so the prefix is built
    QTest::addColumn<int>("objectSet");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("record");

    const QString groupKeys = kDemoPairs + q(", ''grpi'', 2");
    const QString groupValues
        = groupKeys + q(", ''repe'', 1, ''levl'', 1, ''labl'', ''dmgrp.ovw''");
    // With the prefix left out, the keys shrink from 118 to 11 and the values from 161 to 54. The
    // next row shows the full lengths, as no prefix exists there yet.
    QTest::newRow("group update")
        << int(Update) << true << 4 << groupKeys << groupValues
        << q("V011054004, ''grpi'', 2, ''repe'', 1, ''levl'', 1, ''labl'', ''dmgrp.ovw''");
    QTest::newRow("group update before the first reset")
        << int(Update) << false << 4 << groupKeys << groupValues << "V118161004" + groupValues;

    QTest::newRow("field text insert with a quote")
        << int(Insert) << true << 6 << QString()
        << kDemoPairs + q(", ''sequ'', 5, ''inpc'', ") + gsQuoteKirv("a\"b")
        << q("I027000006, ''sequ'', 5, ''inpc'', ''a''''b''");
    QTest::newRow("field delete") << int(Delete) << true << 5 << kDemoPairs + q(", ''sequ'', 7")
                                  << QString() << q("D011000005, ''sequ'', 7");

    // The values do not begin with the keys, so the letter is u and both texts are written, keys
    // first: 118 characters are counted for the keys and 21 for the values.
    QTest::newRow("form-command update")
        << int(Update) << true << 8 << kCommandKey << q("''btyp'', 2, ''sequ'', 40")
        << "u118021008" + kCommandKey + q("''btyp'', 2, ''sequ'', 40");
    QTest::newRow("form-command update beginning with its key")
        << int(Update) << true << 8 << kCommandKey
        << kCommandKey + q(", ''btyp'', 2, ''mscf'', ''Say ''''hi'''', go''")
        << "v118155008" + kCommandKey + q(", ''btyp'', 2, ''mscf'', ''Say ''''hi'''', go''");
    QTest::newRow("form-command insert")
        << int(Insert) << true << 8 << QString() << kCommandKey + q(", ''btyp'', 2")
        << "i129000008" + kCommandKey + q(", ''btyp'', 2");
    QTest::newRow("form-command delete")
        << int(Delete) << true << 8 << kCommandKey << QString() << "d118000008" + kCommandKey;

    // The documentation key starts with the same cpac pair as the form key but goes on with vers
    // instead of cmod. A partial match is not enough, so the key is written whole with a
    // lower-case letter.
    QTest::newRow("documentation delete")
        << int(Delete) << true << 9 << kDemoDocKey << QString() << "d117000009" + kDemoDocKey;
    QTest::newRow("documentation delete before the first reset")
        << int(Delete) << false << 9 << kDemoDocKey << QString() << "D117000009" + kDemoDocKey;
}

// Compares the buffer with its former content plus the new record, so an append that touched
// earlier records would fail as well. With the reset, the buffer starts with the prefix record;
// without it, it starts empty.
void TestKirvBuffer::recordsInTheBuffer()
{
    QFETCH(int, op);
    QFETCH(bool, reset);
    QFETCH(int, objectSet);
    QFETCH(QString, keys);
    QFETCH(QString, values);
    QFETCH(QString, record);

    if (reset)
        gResetKirvBuffer();
    const QString before = msKirvBuffer;
    QCOMPARE(before, reset ? kDemoPrefixRecord : QString());
    QVERIFY(appendOp(op, objectSet, keys, values));
    QCOMPARE(msKirvBuffer, before + record);
    QVERIFY(sentBuffers().isEmpty());
}

void TestKirvBuffer::prefixIsBuiltOncePerRun()
{
    // Before the first reset the documentation key of the demo field goes
    // whole, in the upper-case form.
    QVERIFY(gbKirvDelete(9, gsTable150Key("dmord100.cuno")));
    QCOMPARE(msKirvBuffer, "D117000009" + kDemoDocKey);
    QCOMPARE(mlKirvKeyPrefixLength, 0);

    // The reset drops the delete appended above and stores the prefix. mlKirvKeyPrefixLength holds
    // the real 135 characters, not the 107 of the record head, because it measures the text with
    // its doubled quotes.
    gResetKirvBuffer();
    QCOMPARE(msKirvBuffer, kDemoPrefixRecord);
    QCOMPARE(msKirvKeyPrefix, kDemoPairs);
    QCOMPARE(mlKirvKeyPrefixLength, 135);

    // A changed context does not rebuild it.
    setFormContext("xx", "abc", "9999z0001", "1", "B40 ", "c ", "cust");
    gResetKirvBuffer();
    QCOMPARE(msKirvBuffer, kDemoPrefixRecord);
}

// ---- Sending ----------------------------------------------------------------------

void TestKirvBuffer::sendRuleAtTheLimit_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("record"); // as appended to a buffer with the prefix built
    QTest::addColumn<qsizetype>("size"); // what the record may take at most
    QTest::addColumn<qsizetype>("beyond"); // characters past the fitting buffer length

    const QString plain = QString(500, u'v');
    // The key takes 297 characters, 7 for the quoted name with its comma and blank and 290 digits.
    // Its two doubled quotes count once each, hence 295 in the head, while the size of the delete
    // is 10 + 297 = 307.
    const QString key = q("''k'', ") + QString(290, u'1');
    QTest::newRow("insert fits") << int(Insert) << QString() << plain << "i500000002" + plain
                                 << qsizetype(510) << qsizetype(0);
    QTest::newRow("insert sends") << int(Insert) << QString() << plain << "i500000002" + plain
                                  << qsizetype(510) << qsizetype(1);
    QTest::newRow("delete fits") << int(Delete) << key << QString() << "d295000002" + key
                                 << qsizetype(307) << qsizetype(0);
    QTest::newRow("delete sends") << int(Delete) << key << QString() << "d295000002" + key
                                  << qsizetype(307) << qsizetype(1);
    QTest::newRow("update sends") << int(Update) << key << plain << "u295500002" + key + plain
                                  << qsizetype(807) << qsizetype(1);
    // The values already contain the key, so the record takes 10 + 797 = 807 characters, the same
    // as in the row above, where key and values are written one after the other.
    QTest::newRow("update beginning with its keys sends")
        << int(Update) << key << key + plain << "v295795002" + key + plain << qsizetype(807)
        << qsizetype(1);

    // The prefix is left out of the record, but the size counts it.
    const QString fieldValues = kDemoPairs + q(", ''sequ'', 5");
    QTest::newRow("prefixed insert fits")
        << int(Insert) << QString() << fieldValues << q("I011000002, ''sequ'', 5")
        << qsizetype(10 + fieldValues.size()) << qsizetype(0);
    // The values take 148 characters, giving a size of 158, but the written record has only 23.
    // The buffer is sent although the short record would still fit: the decision uses the size
    // before the prefix is left out.
    QTest::newRow("prefixed insert sends")
        << int(Insert) << QString() << fieldValues << q("I011000002, ''sequ'', 5")
        << qsizetype(10 + fieldValues.size()) << qsizetype(1);
}

void TestKirvBuffer::sendRuleAtTheLimit()
{
    QFETCH(int, op);
    QFETCH(QString, keys);
    QFETCH(QString, values);
    QFETCH(QString, record);
    QFETCH(qsizetype, size);
    QFETCH(qsizetype, beyond);

    gResetKirvBuffer();
    // The 2 stands for the outer quotes of the literal. With beyond at 0 the buffer, the record
    // and the quotes reach exactly kKirvMaxBatch; with 1 they pass it by one character, which must
    // cause the send.
    fillBufferTo(kKirvMaxBatch - 2 - size + beyond);
    const QString filled = msKirvBuffer;
    QVERIFY(appendOp(op, 2, keys, values));

    const QList<QPair<QString, qint32>> sent = sentBuffers();
    if (beyond == 0) {
        QVERIFY(sent.isEmpty());
        QCOMPARE(msKirvBuffer, filled + record);
        // Sent now, the literal would just fit.
        QVERIFY(msKirvBuffer.size() + 2 <= kKirvMaxBatch);
    } else {
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first, gsQuoteRaw(filled));
        // A send caused by a full buffer passes the commit flag 0.
        QCOMPARE(sent.first().second, 0);
        // The send happens before the new record is added. That record is missing from the sent
        // text and follows the prefix record in the restarted buffer.
        QCOMPARE(msKirvBuffer, kDemoPrefixRecord + record);
    }
}

void TestKirvBuffer::failedAutomaticSendIsTheAppendsResult()
{
    gResetKirvBuffer();
    // One character past the last length at which a record of 510 still fits, so the insert below
    // has to send first.
    fillBufferTo(kKirvMaxBatch - 2 - 510 + 1);
    m_kirvAnswers << QStringLiteral("105");
    // The message has to be announced before the insert, because the send inside it is what shows
    // it.
    m_platform->prompts.expectMessage("KIrv error occurred : 105", vbOKOnly);
    const QString plain = QString(500, u'v');
    QVERIFY(!gbKirvInsert(2, plain));
    QCOMPARE(sentBuffers().size(), 1);
    // The record still goes into the new buffer; the caller aborts.
    QCOMPARE(msKirvBuffer, kDemoPrefixRecord + "i500000002" + plain);
    QVERIFY(m_platform->prompts.verifyAllShown());
}

void TestKirvBuffer::tooLargeIsRefusedAndChangesNothing_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("objectSet");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("values");
    QTest::addColumn<bool>("nearlyFull"); // the record would also make the buffer send
    QTest::addColumn<QString>("record"); // empty: refused

    const QString v999 = QString(999, u'v');
    const QString v1000 = QString(1000, u'v');
    QTest::newRow("insert of 999")
        << int(Insert) << 3 << QString() << v999 << false << "i999000003" + v999;
    QTest::newRow("insert of 1000") << int(Insert) << 3 << QString() << v1000 << false << QString();
    // The size check has to come before the send rule: a refused record must not push out the
    // buffer as a side effect.
    QTest::newRow("insert of 1000 in a nearly full buffer")
        << int(Insert) << 3 << QString() << v1000 << true << QString();
    // The doubled quote would count once, which makes 999 for the head, yet the insert is refused.
    // The limit applies to the text as written, with both characters of the quote.
    QTest::newRow("insert of 1000 holding quotes")
        << int(Insert) << 3 << QString() << q("''") + QString(998, u'v') << false << QString();
    QTest::newRow("update of 1000")
        << int(Update) << 3 << q("''a'', 1") << v1000 << false << QString();
    // Keys and values are checked separately, so a short value does not rescue a key that is too
    // long.
    QTest::newRow("update with a key of 1000")
        << int(Update) << 3 << QString(1000, u'k') << q("''a'', 1") << false << QString();
    QTest::newRow("delete with a key of 1000")
        << int(Delete) << 3 << QString(1000, u'k') << QString() << false << QString();
    QTest::newRow("object set 1000")
        << int(Delete) << 1000 << q("''a'', 1") << QString() << false << QString();
}

void TestKirvBuffer::tooLargeIsRefusedAndChangesNothing()
{
    QFETCH(int, op);
    QFETCH(int, objectSet);
    QFETCH(QString, keys);
    QFETCH(QString, values);
    QFETCH(bool, nearlyFull);
    QFETCH(QString, record);

    gResetKirvBuffer();
    if (nearlyFull)
        fillBufferTo(kKirvMaxBatch - 100);
    const QString before = msKirvBuffer;
    // An empty record column means that the append is refused, and only then may the message be
    // shown. The row with 999 characters sets no expectation.
    if (record.isEmpty())
        m_platform->prompts.expectMessage("Kirv parameter too large", vbOKOnly);
    const bool appended = appendOp(op, objectSet, keys, values);

    QCOMPARE(appended, !record.isEmpty());
    // For a refused row the record is empty, so this line demands an unchanged buffer.
    QCOMPARE(msKirvBuffer, before + record);
    QVERIFY(sentBuffers().isEmpty());
    QVERIFY(m_platform->prompts.verifyAllShown());
    if (record.isEmpty())
        QCOMPARE(m_platform->prompts.shown().last().text, QString("Kirv parameter too large"));
}

// Runs the tests under a QCoreApplication, without a GUI. The moc output is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestKirvBuffer)
#include "tst_kirvbuffer.moc"
