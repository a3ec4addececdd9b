// What the simulated host does for the catalogue besides answering: the
// direct writes in the one write transaction, the runtime dump of a stored
// form with its structure checks, and the icon pictures it hands out.

#include "SimulatorTestSupport.h"
#include "VemoDictionaryFixture.h"
#include "vemosim/CallText.h"
#include "vemosim/CatalogueAnswers.h"
#include "vemosim/VemoSimulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace qme::sim;
using namespace qme::sim::test;

namespace {

// The tests compare these bytes with what the host writes to disk, so they have to arrive
// unchanged.
const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGM4oaEBRwzEcQDRQxGBSNLB6wAAAABJRU5E"
    "rkJggg==");

// A width of 0 or more sends the text through fitToLength before it is quoted, as the fixed-length
// output arguments need; the default of -1 leaves its length alone.
QString lit(const QString &text, int width = -1)
{
    return quoteLiteral(width < 0 ? text : fitToLength(text, width));
}

// The form key of the design rows, language first.
QVariantMap formKey(const char *clan)
{
    return {{"clan", clan}, {"cpac", "dm"},  {"vers", "D01"},      {"rele", "00"},
            {"cust", ""},   {"cmod", "ord"}, {"cfrm", "1110m0001"}};
}

// The same key as a leading key, in key order.
QVariantList formKeyValues(const char *clan)
{
    // These values carry no column names, so their order must follow the table's key. A value
    // appended at the end, such as a sequ, narrows the key to one row.
    return {clan, "dm", "D01", "00", "", "ord", "1110m0001"};
}

// The row is taken by value, so the caller's map stays as it is. A column present in both maps
// takes the value from the second, which is how a test moves formKey() to another cfrm or vers.
QVariantMap with(QVariantMap row, const QVariantMap &values)
{
    row.insert(values);
    return row;
}

// Only the code and the description vary between calls, so the answer of a writeResults row
// depends on one of these two.
QString insert140(const QString &code, const QString &description)
{
    return "insert.kxadv140(\"2\",\"dm\"," + lit(code) + ",20,1,\"D01\",\"00\",\"\","
        + lit(description) + ",\"ORDERNUMBE\")";
}

// Serves both insert and update, which take the same arguments. vers and cust are passed with
// padding blanks, while the tests look the row up with "D01" and an empty text, so the padding
// must not count. The two texts are joined on after arg(), so a percent sign in them cannot be
// taken for a place marker.
QString write302(const char *function, int sequ, int sync, const QString &inpc, const QString &defa)
{
    return QString::fromLatin1(function)
        + QStringLiteral("(\"2\",\"dm\",\"ord\",\"1110m0001\",\"D01 \",\"00\",\"    \",%1,%2,")
              .arg(sequ)
              .arg(sync)
        + lit(inpc) + "," + lit(defa) + ")";
}

// The arguments are cpac, cmod, cfrm, clan, vers, rele and cust: the language comes fourth here,
// not first as in the table key.
const QString kDump
    = QStringLiteral("ext.dump.form(\"dm\",\"ord\",\"1110m0001\",\"2\",\"D01\",\"00\",\"\")");
// Asks by session instead of form: cpac, cmod and cfrm run together without the last digit of
// cfrm, so 1110m0001 becomes dmord1110m000.
const QString kRuntime
    = QStringLiteral("check.runtime.form.vrc(\"dmord1110m000\",\"D01\",\"00\",\"\")");

} // namespace

// Each test works on its own fixture, simulator and CatalogueAnswers from init(). Calls go in as
// text through the simulator, while the stored rows are checked through the fixture's dictionary,
// so a test sees both the answer and its effect.
class TestCatalogueActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void writesShareOneTransaction();
    void writeResults_data();
    void writeResults();
    void failedWriteLeavesNoTrace();
    void textRowColumns();

    void dumpKeepsTheCommittedForm();
    void dumpRefusesBrokenStructure_data();
    void dumpRefusesBrokenStructure();
    void dumpTakesTheFormsDesignLanguage();
    void dumpOfUnknownOrUncommittedForm();

    void pictureFile();
    void noPicture_data();
    void noPicture();
    void defaultInstallFolder();
    void picturesStayInTheHostsFolder_data();
    void picturesStayInTheHostsFolder();

private:
    // Hides the free function of the same name, hence the qualified call. Everything here goes to
    // the okxdllextint library.
    Outcome call(const QString &text) { return qme::sim::test::call(*m_sim, kExtInt, text); }
    // Gives -1 when the select itself fails, so that an error cannot pass for "no rows".
    int count(const QString &table, const QVariantList &key)
    {
        QList<QVariantMap> rows;
        if (!m_fixture.dictionary().select(table, key, &rows).ok())
            return -1;
        return int(rows.size());
    }
    // Stores a small form whose links are intact; the structure tests then break one link at a
    // time. It returns false at the first insert that fails, and the fixture's reason() tells why.
    bool insertDesign(const char *clan);

    // Declared before the simulator and so destroyed after it, as the simulator is built from this
    // fixture's config.
    VemoDictionaryFixture m_fixture;
    std::unique_ptr<VemoSimulator> m_sim;
    // Looked up from m_sim and not deleted here; it must not be used once m_sim is gone.
    CatalogueAnswers *m_answers = nullptr;
};

void TestCatalogueActions::init()
{
    QVERIFY2(m_fixture.create(), qPrintable(m_fixture.reason()));
    // The rows that the tests build on: one label, one form and three icons. The icon ../up has a
    // row of its own so that noPicture() can show that its name is what refuses it, and not a
    // missing row.
    QVERIFY2(m_fixture.insert("kxadv140",
                              {{{"clan", "2"},
                                {"cpac", "dm"},
                                {"clab", "dmorno"},
                                {"lhgt", 1},
                                {"leng", 20},
                                {"desc", "Order number"}}})
                 && m_fixture.insert("kxadv300",
                                     {{{"clan", "2"},
                                       {"cpac", "dm"},
                                       {"cmod", "ord"},
                                       {"cfrm", "1110m0001"},
                                       {"vers", "D01"},
                                       {"rele", "00"},
                                       {"cust", ""},
                                       {"desc", "Orders"}}})
                 && m_fixture.insert("kxdsk903",
                                     {{{"icgp", "form_dm"}, {"icon", "truck"}},
                                      {{"icgp", "form_dm"}, {"icon", "bare"}},
                                      {{"icgp", "form_dm"}, {"icon", "../up"}}}),
             qPrintable(m_fixture.reason()));
    m_sim = std::make_unique<VemoSimulator>(m_fixture.config());
    m_answers = CatalogueAnswers::of(*m_sim);
    // A failure here makes Qt Test skip the test function, so the tests can use the pointer
    // without checking it.
    QVERIFY(m_answers);
}

void TestCatalogueActions::cleanup()
{
    // Undoes init() in reverse: first the pointer, then the simulator, then the fixture with its
    // rows.
    m_answers = nullptr;
    m_sim.reset();
    m_fixture = VemoDictionaryFixture();
}

// ---- Writes ------------------------------------------------------------------------------

void TestCatalogueActions::writesShareOneTransaction()
{
    QVERIFY(!m_answers->inWriteTransaction());
    QCOMPARE(call(insert140("dmnew", "New label")).returnValue, QStringLiteral("0"));
    // The first write opened the transaction without being asked to. The next write, to another
    // table, joins it.
    QVERIFY(m_answers->inWriteTransaction());
    QCOMPARE(call(write302("insert.kxadv302", 1, 1, "x", "")).returnValue, QStringLiteral("0"));
    // One rollback takes back the writes to both tables.
    QVERIFY(m_answers->rollback().ok());
    QVERIFY(!m_answers->inWriteTransaction());
    QCOMPARE(count("kxadv140", {"2", "dm", "dmnew"}), 0);
    QCOMPARE(count("kxadv302", formKeyValues("2")), 0);

    // The same keys answer 0 again and not 103, so the rollback has really freed them.
    QCOMPARE(call(insert140("dmnew", "New label")).returnValue, QStringLiteral("0"));
    QCOMPARE(call(write302("insert.kxadv302", 1, 1, "x", "")).returnValue, QStringLiteral("0"));
    QVERIFY(m_answers->commit().ok());
    QVERIFY(!m_answers->inWriteTransaction());
    QCOMPARE(count("kxadv140", {"2", "dm", "dmnew"}), 1);
    // With no transaction open there is nothing to commit, and the call is refused instead of
    // quietly succeeding.
    QCOMPARE(m_answers->commit().outcome, RowOutcome::Refused);
}

// The answers are 0 for done, 103 for a key that exists, 104 for a row that is not there and 105
// for a value that is too long.
void TestCatalogueActions::writeResults_data()
{
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<QStringList>("calls"); // the last one is checked
    QTest::addColumn<QString>("returnValue");

    const QString long66(66, QLatin1Char('i'));
    // dmorno is stored by init(). The description differs, so the key alone decides.
    QTest::newRow("label with an existing key")
        << 1 << QStringList {insert140("dmorno", "Other")} << "103";
    // clab takes 17 characters in a kxadv140 record, so 20 are too many.
    QTest::newRow("label code of 20 characters")
        << 1 << QStringList {insert140("dmordernumberfield12", "Order number")} << "105";
    // One character over the limit; the next row uses exactly 70, which still fits.
    QTest::newRow("description longer than 70")
        << 1 << QStringList {insert140("dmlong", QString(71, QLatin1Char('d')))} << "105";
    QTest::newRow("description of 70 at 1 byte per character")
        << 1 << QStringList {insert140("dmlong", QString(70, QLatin1Char('d')))} << "0";
    // The two calls share sequ 1 and differ in sync and text, neither of which belongs to the key.
    QTest::newRow("text row twice") << 1
                                    << QStringList {write302("insert.kxadv302", 1, 1, "a", ""),
                                                    write302("insert.kxadv302", 1, 2, "b", "")}
                                    << "103";
    QTest::newRow("update of a missing text row")
        << 1 << QStringList {write302("update.kxadv302", 4, 1, "a", "")} << "104";
    // The insert is there to give the update a row to change; its own answer is not looked at.
    QTest::newRow("update of an existing text row")
        << 1
        << QStringList {write302("insert.kxadv302", 4, 1, "a", ""),
                        write302("update.kxadv302", 4, 2, "b", "c")}
        << "0";
    // The room for inpc depends on the bytes per character: 66 characters are too long at 1 and
    // fit at 2, as the next row shows.
    QTest::newRow("input expression of 66 at 1 byte per character")
        << 1 << QStringList {write302("insert.kxadv302", 1, 1, long66, "")} << "105";
    QTest::newRow("input expression of 66 at 2 bytes per character")
        << 2 << QStringList {write302("insert.kxadv302", 1, 1, long66, "")} << "0";
}

void TestCatalogueActions::writeResults()
{
    QFETCH(int, bytesPerChar);
    QFETCH(QStringList, calls);
    QFETCH(QString, returnValue);

    // Set before the calls, since the length limits follow from it.
    QVERIFY(m_answers->setBytesPerChar(bytesPerChar).ok());
    Outcome last;
    for (const QString &text : std::as_const(calls))
        last = call(text);
    // A refused write is still an answered call: the last error stays 0 and the refusal is in the
    // return value.
    QCOMPARE(last.lastError, 0);
    QCOMPARE(last.returnValue, returnValue);
    // Holds for the refused writes as well: a refusal does not close the transaction, even when it
    // was the first write.
    QVERIFY(m_answers->inWriteTransaction());
}

// A write that fails in its savepoint takes back only what it did itself.
void TestCatalogueActions::failedWriteLeavesNoTrace()
{
    Dictionary &dictionary = m_fixture.dictionary();
    // Goes through the host and opens the transaction that the failing write below then runs
    // inside.
    QCOMPARE(call(write302("insert.kxadv302", 1, 1, "kept", "")).returnValue, QStringLiteral("0"));
    // The function passed in first inserts sequ 2 and then reports a refusal. A result that is not
    // ok makes write() undo what the function did.
    const RowResult failed = dictionary.write([&] {
        const RowResult inserted
            = dictionary.insert("kxadv302", with(formKey("2"), {{"sequ", 2}, {"inpc", "gone"}}));
        if (!inserted.ok())
            return inserted;
        return RowResult {RowOutcome::Refused, HostError::ValueTooLong, "refused after writing"};
    });
    QCOMPARE(failed.outcome, RowOutcome::Refused);
    // The outer transaction outlives the failed write, so the row written before it can still be
    // committed.
    QVERIFY(dictionary.inTransaction());
    QVERIFY(m_answers->commit().ok());
    QList<QVariantMap> rows;
    QVERIFY(dictionary.select("kxadv302", formKeyValues("2"), &rows).ok());
    // Were the savepoint not rolled back, the commit would have stored sequ 2 as well and there
    // would be two rows.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value("inpc").toString(), QStringLiteral("kept"));
}

// The text row holds the arguments and the constant columns the editor's
// own row builder writes.
void TestCatalogueActions::textRowColumns()
{
    // The quotes in the text check that the literal is unquoted before it is stored: the row must
    // hold them as plain characters.
    QCOMPARE(call(write302("insert.kxadv302", 7, 2, "dmord001.orno \"x\"", "5")).returnValue,
             QStringLiteral("0"));
    QVERIFY(m_answers->commit().ok());
    QList<QVariantMap> rows;
    QVERIFY(m_fixture.dictionary()
                .select("kxadv302", formKeyValues("2") + QVariantList {7}, &rows)
                .ok());
    QCOMPARE(rows.size(), 1);
    // The arguments return as sequ 7, za_prop 2 (the sync argument), inpc and defa. The rest of
    // the columns after the key are the constants.
    QVariantMap expected = with(formKey("2"),
                                {{"sequ", 7},
                                 {"za_prop", 2},
                                 {"inpc", "dmord001.orno \"x\""},
                                 {"defa", "5"},
                                 {"conv", 0},
                                 {"adju", 0},
                                 {"divf", 0},
                                 {"rndm", 0},
                                 {"zb_mgui", 1},
                                 {"zc_mcur", 2},
                                 {"ille", ""},
                                 {"lega", ""},
                                 {"rang", ""},
                                 {"ranm", ""},
                                 {"itfo", ""},
                                 {"cnow", ""}});
    // Compared as text, so it does not matter whether the dictionary gives a column back as a
    // number or as a string.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(rows.first().value(it.key()).toString(), it.value().toString());
}

// ---- Runtime dumps ----------------------------------------------------------------------

bool TestCatalogueActions::insertDesign(const char *clan)
{
    // Group 1 (the form) holds group 2, which holds the fields of omods 1
    // and 2 (slots 1 and 2).
    return m_fixture.insert("kxadv315",
                            {with(formKey(clan), {{"grpi", 1}, {"chld", 2}}),
                             with(formKey(clan), {{"grpi", 2}, {"pare", 1}, {"fld1", 1}})})
        && m_fixture.insert("kxadv301",
                            {with(formKey(clan), {{"sequ", 1}, {"omod", 1}, {"fldn", "orno"}}),
                             with(formKey(clan), {{"sequ", 2}, {"omod", 2}, {"fldn", "qty"}})})
        && m_fixture.insert("kxadv308",
                            {with(formKey(clan), {{"sequ", 1}, {"grpi", 2}, {"next", 2}}),
                             with(formKey(clan), {{"sequ", 2}, {"grpi", 2}})})
        && m_fixture.insert("kxadv302", {with(formKey(clan), {{"sequ", 1}, {"inpc", "1"}})})
        && m_fixture.insert("kxadv316",
                            {with(formKey(clan), {{"sern", 1}, {"btyp", 1}, {"mscf", "print"}})});
}

void TestCatalogueActions::dumpKeepsTheCommittedForm()
{
    QVERIFY2(insertDesign("2"), qPrintable(m_fixture.reason()));
    // The stored design alone is not enough: before the first dump the host knows no runtime form.
    QCOMPARE(call(kRuntime).returnValue, QStringLiteral("0"));
    const Outcome dumped = call(kDump);
    QCOMPARE(dumped.lastError, 0);
    QCOMPARE(dumped.returnValue, QStringLiteral("0"));
    // An empty reason in the log goes with success; a refused dump explains itself there.
    QCOMPARE(m_sim->callLog().last().reason, QString());
    QCOMPARE(call(kRuntime).returnValue, QStringLiteral("1"));
    // The same session with another vers stays unknown, so the answer depends on the version and
    // not on the session alone.
    QCOMPARE(call("check.runtime.form.vrc(\"dmord1110m000\",\"D02\",\"00\",\"\")").returnValue,
             QStringLiteral("0"));

    // The dump is a JSON object with the language, the form's own row and one array for each of
    // the design tables checked below.
    const QJsonObject dump
        = QJsonDocument::fromJson(
              m_answers->runtimeFormDump("2", "dm", "ord", "1110m0001", "D01", "00", "").toUtf8())
              .object();
    QCOMPARE(dump.value("language").toString(), QStringLiteral("2"));
    QCOMPARE(dump.value("form").toObject().value("desc").toString(), QStringLiteral("Orders"));
    QCOMPARE(dump.value("kxadv315").toArray().size(), 2);
    // Index 1 holds the field with sequ 2.
    QCOMPARE(dump.value("kxadv301").toArray().at(1).toObject().value("fldn").toString(),
             QStringLiteral("qty"));
    QCOMPARE(dump.value("kxadv308").toArray().size(), 2);
    QCOMPARE(dump.value("kxadv302").toArray().size(), 1);
    QCOMPARE(dump.value("kxadv316").toArray().at(0).toObject().value("mscf").toString(),
             QStringLiteral("print"));

    // The latest dump of a session's forms, whichever form and VRC.
    QVERIFY(m_fixture.insert("kxadv300",
                             {{{"clan", "2"},
                               {"cpac", "dm"},
                               {"cmod", "ord"},
                               {"cfrm", "1110m0002"},
                               {"vers", "D02"},
                               {"rele", "00"},
                               {"cust", ""},
                               {"desc", "Second"}}}));
    // Its root group: a form without one is not dumped.
    QVERIFY(m_fixture.insert(
        "kxadv315", {with(formKey("2"), {{"cfrm", "1110m0002"}, {"vers", "D02"}, {"grpi", 1}})}));
    const Dictionary &dictionary = m_fixture.dictionary();
    // Form 0002 is stored by now but not yet dumped, so the session's latest dump is still that of
    // 0001.
    QCOMPARE(catalogueLastFormDump(dictionary, "dm", "ord", "1110m000"),
             m_answers->runtimeFormDump("2", "dm", "ord", "1110m0001", "D01", "00", ""));
    QCOMPARE(
        call("ext.dump.form(\"dm\",\"ord\",\"1110m0002\",\"2\",\"D02\",\"00\",\"\")").returnValue,
        QStringLiteral("0"));
    // Both forms belong to session 1110m000, and the dump just made takes over although its vers
    // differs.
    QCOMPARE(catalogueLastFormDump(dictionary, "dm", "ord", "1110m000"),
             m_answers->runtimeFormDump("2", "dm", "ord", "1110m0002", "D02", "00", ""));
    // A session without a dump gives an empty text.
    QCOMPARE(catalogueLastFormDump(dictionary, "dm", "ord", "2230m000"), QString());
}

// Each data row breaks one place in the design of insertDesign(), which has groups 1 and 2 and
// omods 1 and 2. The expected reason names the table, the row and the broken link. Where a number
// is given, it is one that no group or field has.
void TestCatalogueActions::dumpRefusesBrokenStructure_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariantMap>("change"); // the row's key column and the new values
    QTest::addColumn<QString>("reason");

    // pare, chld, next and prev of a group must name a group of the same form; 7 is neither 1 nor
    // 2.
    QTest::newRow("group parent") << "kxadv315" << QVariantMap {{"grpi", 2}, {"pare", 7}}
                                  << "kxadv315 grpi 2: pare 7 is no group of the form";
    QTest::newRow("group child") << "kxadv315" << QVariantMap {{"grpi", 1}, {"chld", 9}}
                                 << "kxadv315 grpi 1: chld 9 is no group of the form";
    QTest::newRow("group next") << "kxadv315" << QVariantMap {{"grpi", 1}, {"next", 3}}
                                << "kxadv315 grpi 1: next 3 is no group of the form";
    QTest::newRow("group previous") << "kxadv315" << QVariantMap {{"grpi", 2}, {"prev", 5}}
                                    << "kxadv315 grpi 2: prev 5 is no group of the form";
    // fld1 leads from a group to its first field, so it is checked against the omods and not
    // against the groups.
    QTest::newRow("first field") << "kxadv315" << QVariantMap {{"grpi", 2}, {"fld1", 5}}
                                 << "kxadv315 grpi 2: fld1 5 is no omod of a kxadv301 row";
    QTest::newRow("field next") << "kxadv308" << QVariantMap {{"sequ", 1}, {"next", 9}}
                                << "kxadv308 sequ 1: next 9 is no omod of a kxadv301 row";
    QTest::newRow("field parent") << "kxadv308" << QVariantMap {{"sequ", 2}, {"pare", 3}}
                                  << "kxadv308 sequ 2: pare 3 is no omod of a kxadv301 row";
    QTest::newRow("field child") << "kxadv308" << QVariantMap {{"sequ", 2}, {"chld", 4}}
                                 << "kxadv308 sequ 2: chld 4 is no omod of a kxadv301 row";
    // Within kxadv308 the columns next, pare and chld name fields, while grpi names a group.
    QTest::newRow("field group") << "kxadv308" << QVariantMap {{"sequ", 2}, {"grpi", 3}}
                                 << "kxadv308 sequ 2: grpi 3 is no group of the form";
    // Only the layout row goes. The next 2 in sequ 1 stays valid, because it is checked against
    // the omods of kxadv301, where field 2 still is. So there is one reason.
    QTest::newRow("field without layout row")
        << "kxadv308" << QVariantMap {{"sequ", 2}} << "kxadv301 sequ 2 has no kxadv308 row";
    // Removing the field breaks two things: sequ 1 points to an omod that is gone, and layout row
    // 2 has lost its field. Both are reported, joined by a semicolon.
    QTest::newRow("layout row without field, its omod gone")
        << "kxadv301" << QVariantMap {{"sequ", 2}}
        << "kxadv308 sequ 1: next 2 is no omod of a kxadv301 row; "
           "kxadv308 sequ 2 has no kxadv301 row";
}

void TestCatalogueActions::dumpRefusesBrokenStructure()
{
    QFETCH(QString, table);
    QFETCH(QVariantMap, change);
    QFETCH(QString, reason);

    QVERIFY2(insertDesign("2"), qPrintable(m_fixture.reason()));
    Dictionary &dictionary = m_fixture.dictionary();
    // A change of the key column alone removes the row.
    const RowResult changed = change.size() == 1
        ? dictionary.remove(table, formKeyValues("2") + change.values())
        : dictionary.update(table, with(formKey("2"), change));
    // Makes sure that the design really was changed; otherwise the dump would succeed and the
    // failure would point to the wrong place.
    QVERIFY2(changed.ok(), qPrintable(changed.reason));

    const Outcome refused = call(kDump);
    QCOMPARE(refused.lastError, 0);
    // A broken structure answers 2, with the last error still 0. The caller gets no more than
    // that; the reason is in the call log.
    QCOMPARE(refused.returnValue, QStringLiteral("2"));
    QCOMPARE(m_sim->callLog().last().reason, reason);
    // A refused dump leaves nothing behind, so the session stays unknown to the runtime check.
    QCOMPARE(call(kRuntime).returnValue, QStringLiteral("0"));
}

// The rows of the form's design language (lanl) are dumped, not those of
// the language asked.
void TestCatalogueActions::dumpTakesTheFormsDesignLanguage()
{
    // The design rows exist in language 3, while the form row from init() and the dump call use
    // language 2.
    QVERIFY2(insertDesign("3"), qPrintable(m_fixture.reason()));
    // Broken rows in the language asked, which must not count.
    QVERIFY(m_fixture.insert("kxadv308", {with(formKey("2"), {{"sequ", 1}, {"grpi", 9}})}));
    // The first seven columns are the key of the stored form; lanl is the value that changes.
    QVERIFY(m_fixture.dictionary()
                .update("kxadv300",
                        {{"clan", "2"},
                         {"cpac", "dm"},
                         {"cmod", "ord"},
                         {"cfrm", "1110m0001"},
                         {"vers", "D01"},
                         {"rele", "00"},
                         {"cust", ""},
                         {"lanl", "3"}})
                .ok());
    QCOMPARE(call(kDump).returnValue, QStringLiteral("0"));
    // The dump is found under language 2, the one asked for, though its content comes from
    // language 3.
    const QJsonObject dump
        = QJsonDocument::fromJson(
              m_answers->runtimeFormDump("2", "dm", "ord", "1110m0001", "D01", "00", "").toUtf8())
              .object();
    QCOMPARE(dump.value("language").toString(), QStringLiteral("3"));
    // Two rows are those of language 3; language 2 has a single one, with a grpi that would have
    // been refused.
    QCOMPARE(dump.value("kxadv308").toArray().size(), 2);
}

void TestCatalogueActions::dumpOfUnknownOrUncommittedForm()
{
    // No form 1110m0009 is stored. This answers 1, unlike the 2 of a form that is found but cannot
    // be dumped.
    QCOMPARE(
        call("ext.dump.form(\"dm\",\"ord\",\"1110m0009\",\"2\",\"D01\",\"00\",\"\")").returnValue,
        QStringLiteral("1"));

    QVERIFY2(insertDesign("2"), qPrintable(m_fixture.reason()));
    // The write leaves its transaction open, and that is what blocks the dump that follows.
    QCOMPARE(call(write302("insert.kxadv302", 2, 1, "x", "")).returnValue, QStringLiteral("0"));
    // A dump made now could hold a row that a rollback later takes away, so the host refuses until
    // the transaction is closed.
    QCOMPARE(call(kDump).returnValue, QStringLiteral("2"));
    QVERIFY2(m_sim->callLog().last().reason.contains("not committed"),
             qPrintable(m_sim->callLog().last().reason));
    QVERIFY(m_answers->commit().ok());
    // The same call succeeds after the commit, so the open transaction was the one obstacle.
    QCOMPARE(call(kDump).returnValue, QStringLiteral("0"));
    const QJsonObject dump
        = QJsonDocument::fromJson(
              m_answers->runtimeFormDump("2", "dm", "ord", "1110m0001", "D01", "00", "").toUtf8())
              .object();
    // The row with sequ 1 comes from the design, the one with sequ 2 from the write just
    // committed.
    QCOMPARE(dump.value("kxadv302").toArray().size(), 2);
}

// ---- Pictures -------------------------------------------------------------------------------

void TestCatalogueActions::pictureFile()
{
    QTemporaryDir install;
    QVERIFY(install.isValid());
    // Points the host at a folder of the test, so that nothing is written next to the test
    // program.
    QVERIFY(m_answers->setInstallFolder(install.path()).ok());
    QVERIFY(m_answers->setIconPicture("form_dm", "truck", kPng).ok());

    // The two output arguments, 768 and 256 characters wide. The file name comes back in the
    // second; the first returns as it was sent.
    const QString outputs = lit(QString(), 768) + "," + lit(QString(), 256);
    // The icon name arrives padded with blanks and must still find the icon truck. The echo keeps
    // the padding, while the file name is built without it.
    const Outcome answer = call("get.picture(\"form_dm\",\"truck           \"," + outputs + ")");
    QCOMPARE(answer.lastError, 0);
    QCOMPARE(answer.returnValue, QStringLiteral("0"));
    QCOMPARE(answer.echo,
             "get.picture(\"form_dm\",\"truck           \"," + lit(QString(), 768) + ","
                 + lit("truck.png", 256) + ")");
    // The temporary folder started out empty, so the host has made the tmp folder itself.
    QFile file(install.path() + "/tmp/truck.png");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kPng);
    // The host keeps a list of the pictures it handed out until the caller has them removed.
    QCOMPARE(m_answers->handedOutPictures(), QStringList {"truck"});

    // The file is named by its icon, without the .png ending.
    QCOMPARE(call("remove.file.from.server(\"\",\"truck\")").returnValue, QStringLiteral("0"));
    QCOMPARE(m_answers->handedOutPictures(), QStringList());
}

void TestCatalogueActions::noPicture_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("reason");

    // The icon has a row in kxdsk903 but was given no picture.
    QTest::newRow("icon without a picture") << "bare"
                                            << "the icon bare of form_dm has no picture";
    // This icon has no row at all, which gives a different reason.
    QTest::newRow("unknown icon") << "car"
                                  << "no icon car in form_dm";
    // Both the row and the picture exist, so the name is all that stands in the way.
    QTest::newRow("icon that is no file name") << "../up"
                                               << "the icon name ../up is no file name";
}

void TestCatalogueActions::noPicture()
{
    QFETCH(QString, icon);
    QFETCH(QString, reason);

    QTemporaryDir install;
    QVERIFY(install.isValid());
    // The folder app does not exist yet and lies one level below the temporary folder. The check
    // further down looks at the parent, so it would notice app being created as well as a file
    // placed beside it.
    QVERIFY(m_answers->setInstallFolder(install.path() + "/app").ok());
    QVERIFY(m_answers->setIconPicture("form_dm", "../up", kPng).ok());

    const QString text = "get.picture(\"form_dm\"," + lit(icon) + "," + lit(QString(), 768) + ","
        + lit(QString(), 256) + ")";
    const Outcome answer = call(text);
    QCOMPARE(answer.lastError, 0);
    QCOMPARE(answer.returnValue, QStringLiteral("1"));
    // Without a picture the output arguments come back unchanged, so the echo equals the call.
    QCOMPARE(answer.echo, text);
    QCOMPARE(m_sim->callLog().last().reason, reason);
    // Not even a folder may appear: the refusal comes before the host touches the disk.
    QCOMPARE(QDir(install.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0);
    QVERIFY(m_answers->handedOutPictures().isEmpty());
}

void TestCatalogueActions::defaultInstallFolder()
{
    // Nothing is stored under this name, so what follows is the built-in default.
    QCOMPARE(m_answers->setting("install_folder"), QString());
    // The default is the folder above the one with the program. canonicalFilePath() resolves the
    // ".." and symbolic links, so the host has to return the path in that form.
    QCOMPARE(m_answers->installFolder(),
             QFileInfo(QCoreApplication::applicationDirPath() + "/..").canonicalFilePath());
}

void TestCatalogueActions::picturesStayInTheHostsFolder_data()
{
    // The dictionary's install_folder row ("<root>" for the test's folder;
    // none when empty), the icon asked for and the answer.
    QTest::addColumn<QString>("folderRow");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("result");

    // In the first three rows the stored folder must have no effect: the picture still goes to
    // host/tmp.
    QTest::newRow("folder row above the current folder") << "../x.png" << "truck" << "0";
    QTest::newRow("absolute folder row") << "<root>/x.png" << "truck" << "0";
    QTest::newRow("folder row below the current folder") << "a/b.png" << "truck" << "0";
    // In the last three rows the icon name holds a path, and the host answers 1 without writing.
    QTest::newRow("icon row above the folder") << QString() << "../x" << "1";
    QTest::newRow("icon row with an absolute path") << QString() << "/tmp/x" << "1";
    QTest::newRow("icon row with a folder") << QString() << "a/b" << "1";
}

// get.picture writes a plain file name into the tmp folder of the folder the
// host was given, whatever folder or icon names the dictionary's rows hold;
// an icon whose name is no plain file name gets no picture.
void TestCatalogueActions::picturesStayInTheHostsFolder()
{
    QFETCH(QString, folderRow);
    QFETCH(QString, icon);
    QFETCH(QString, result);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    // An existing folder below root to serve as the current folder, so that a file written
    // relative to it or one level above would still be found by the search at the end.
    QVERIFY(QDir(root.path()).mkpath("current"));
    // Relative folder names would resolve against the current folder.
    struct CurrentFolder
    {
        QString saved = QDir::currentPath();
        // Runs as well when a check fails and leaves the function early. It is destroyed before
        // root, so the process has left the temporary folder by the time that is deleted.
        ~CurrentFolder() { QDir::setCurrent(saved); }
    } current;
    QVERIFY(QDir::setCurrent(root.path() + "/current"));

    // The folder given to the host directly, as opposed to the install_folder row stored below.
    QVERIFY(m_answers->setInstallFolder(root.path() + "/host").ok());
    if (!folderRow.isEmpty()) {
        // replace() changes the string in place, hence the copy of folderRow. With "<root>/x.png"
        // the row becomes an absolute path inside the test's folder.
        QVERIFY(m_answers
                    ->setSetting("install_folder", QString(folderRow).replace("<root>", root.path()))
                    .ok());
    }
    // The icon truck already has its row from init(); the others need one so that they are refused
    // for their name and not as unknown.
    if (icon != QLatin1String("truck"))
        QVERIFY2(m_fixture.insert("kxdsk903", {{{"icgp", "form_dm"}, {"icon", icon}}}),
                 qPrintable(m_fixture.reason()));
    // Each icon gets a picture, so a missing one cannot be the cause of an answer of 1.
    QVERIFY(m_answers->setIconPicture("form_dm", icon, kPng).ok());

    const Outcome answer = call("get.picture(\"form_dm\"," + lit(icon) + "," + lit(QString(), 768)
                                + "," + lit(QString(), 256) + ")");
    QCOMPARE(answer.lastError, 0);
    QCOMPARE(answer.returnValue, result);

    const bool written = result == QLatin1String("0");
    QStringList files;
    // Searches the whole tree, hidden files included, and not just the expected place, so a file
    // that went astray below root shows up too.
    QDirIterator found(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (found.hasNext())
        files.append(QDir(root.path()).relativeFilePath(found.next()));
    // For truck the one file is host/tmp/truck.png. For a refused icon the list must be empty.
    QCOMPARE(files, written ? QStringList {"host/tmp/" + icon + ".png"} : QStringList());
    // A refused icon must not be listed as handed out either.
    QCOMPARE(m_answers->handedOutPictures(), written ? QStringList {icon} : QStringList());
}

// Creates a QCoreApplication without widgets, which defaultInstallFolder() needs for
// applicationDirPath().
QTEST_GUILESS_MAIN(TestCatalogueActions)
#include "tst_catalogueactions.moc"
