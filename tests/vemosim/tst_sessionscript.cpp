// The scripted session provider: its expectations and how requests meet
// them, its script files, and VEMO_SESSION_SCRIPT in the creation of the
// program's host.

#include "SimulatorTestSupport.h"
#include "VemoDictionaryFixture.h"
#include "vemosim/InteractiveProvider.h"
#include "vemosim/ScriptedProvider.h"
#include "vemosim/SimulatorFactory.h"
#include "vemosim/VemoSimulator.h"

#include <cstdio>
#include <unistd.h>

#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

using namespace qme;
using namespace qme::sim;
using namespace qme::sim::test;

namespace {

// Gives both the placeholder for a text output and the fill expected behind a short answer. The
// echo keeps the length of the placeholder, so the counts used below have to add up to it.
QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

// What the process writes to its standard error output meanwhile.
class StderrCapture
{
public:
    // Redirects the file descriptor itself, so text is caught whether it goes through stdio or
    // straight to the descriptor. Nested captures must end in reverse order, since each puts back
    // the target it found.
    StderrCapture()
    {
        // Text still buffered dates from before the capture; unflushed, it would end up in the
        // file.
        std::fflush(stderr);
        m_file.open();
        // The duplicate keeps the former target open while dup2 takes over its descriptor;
        // finish() needs it for the way back.
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    // A QVERIFY or QCOMPARE that fails returns from the test at once, and then only the destructor
    // restores standard error.
    ~StderrCapture() { finish(); }
    // A copy would hold the same saved descriptor, and both objects would restore and close it.
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    // The first call restores standard error and reads the file. Later calls, the destructor's
    // among them, find m_saved at -1 and return the text kept from the first.
    QString finish()
    {
        if (m_saved >= 0) {
            // Flushed while the descriptor still leads to the file, otherwise buffered text would
            // go to the restored output and be absent from the result.
            std::fflush(stderr);
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            m_saved = -1;
            // The redirected descriptor shared its offset with the file, and writing moved that
            // offset to the end. Without going back, reading would start there.
            m_file.seek(0);
            m_text = QString::fromUtf8(m_file.readAll());
        }
        return m_text;
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
    QString m_text;
};

// Sets an environment variable for the life of the object.
class ScopedEnv
{
public:
    // The old state is read in the initialiser list, before the body overwrites the variable.
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // qgetenv gives an empty array for an unset variable as well as for an empty one. m_had
        // tells them apart, so a variable that was unset is removed again and not left empty.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// Builds a request without a simulator. Its rows are not set here; a test whose answer picks a row
// has to add them.
SessionRequest pickRequest(const QString &session, const QString &table, const QString &startKey,
                           const QString &columns)
{
    SessionRequest request;
    request.function = QStringLiteral("start.vemo.session");
    request.kind = SessionKind::Pick;
    request.session = session;
    request.table = table;
    request.startKey = startKey;
    request.format.columns = columns;
    return request;
}

// The fixed clan "2" and cpac "dm" together form the start key "2dm" used in the tests. The
// numbers are qint64, the type in which the script reader delivers whole numbers too.
QVariantMap labelRow(const QString &clab, qint64 lhgt, qint64 leng)
{
    return {{"clan", "2"}, {"cpac", "dm"}, {"clab", clab}, {"lhgt", lhgt}, {"leng", leng}};
}

// The origins of the first and last request are checked, so a new line or another indentation here
// changes the expected 2:5 and 14:5. In a raw string the \n of the text answer stays two
// characters, an escape for the JSON reader, and adds no line.
const QByteArray kEveryAnswer = R"({"expect": [
    {"call": "start.vemo.session", "session": "kxadv1140m000", "table": "kxadv140",
     "startKey": "2dm", "columns": "clab ,leng ,lhgt",
     "answer": {"pick": {"clab": "dmorno", "leng": 20}}},
    {"call": "start.vemo.session", "answer": {"result": -1}},
    {"call": "start.vemo.session", "session": "kxadv3518m000",
     "answer": {"edits": [{"op": "delete", "table": "kxadv316", "values": {"sern": 2}},
                          {"op": "insert", "table": "kxadv316",
                           "values": {"sern": 3, "mscf": "fax"}}]}},
    {"call": "select.icon", "answer": {"icon": "truck"}},
    {"call": "select.icon", "answer": {"icon": null}},
    {"call": "write.tech.doc", "answer": {"text": "Line one.\nLine two."}},
    {"call": "read.tech.doc"},
    {"call": "ext.edit.script", "answer": {"cancel": true}}
]})";

} // namespace

// The tests go from the inside out: the script reader, the matching of one request, the provider
// alone, a simulator given a provider in its Config, and last the creation from environment
// variables. A slot ending in _data fills the table from which Qt Test runs the slot of the same
// name once per row.
class TestSessionScript : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scriptHoldsEveryAnswer();
    void malformedScripts_data();
    void malformedScripts();
    void matching_data();
    void matching();
    void unexpectedRequestKeepsTheExpectation();
    void refusedAnswerIsAFailure();
    void unexpectedRequestIsReported();
    void leftOversAtQuit();
    void programHostRunsTheScript();
    void malformedScriptRefusesCreation();
    void unreadableScriptRefusesCreation();
    void withoutScriptSessionsAreInteractive();
};

// Reads the expectations back through outstanding(), which still holds them all in script order
// because no request has been answered.
void TestSessionScript::scriptHoldsEveryAnswer()
{
    QString error;
    const auto provider = ScriptedProvider::fromJson(kEveryAnswer, "every.json", &error);
    QVERIFY2(provider, qPrintable(error));
    const QList<SessionExpectation> &e = provider->outstanding();
    QCOMPARE(e.size(), 8);

    QCOMPARE(e.at(0).call, "start.vemo.session");
    QCOMPARE(e.at(0).session, std::optional<QString>("kxadv1140m000"));
    QCOMPARE(e.at(0).table, std::optional<QString>("kxadv140"));
    QCOMPARE(e.at(0).startKeyPrefix, std::optional<QString>("2dm"));
    QCOMPARE(e.at(0).columns, std::optional<QString>("clab ,leng ,lhgt"));
    QCOMPARE(e.at(0).answer.kind, SessionAnswer::Kind::Pick);
    QCOMPARE(e.at(0).answer.row, QVariantMap({{"clab", "dmorno"}, {"leng", qint64(20)}}));
    QCOMPARE(e.at(0).origin, "every.json:2:5");

    QCOMPARE(e.at(1).answer.kind, SessionAnswer::Kind::Result);
    QCOMPARE(e.at(1).answer.result, -1);
    // A match left out of the script has no value, and that is what makes matches() pass over it.
    QVERIFY(!e.at(1).session.has_value());

    QCOMPARE(e.at(2).answer.kind, SessionAnswer::Kind::Edits);
    QCOMPARE(e.at(2).answer.edits,
             QList<RowEdit>(
                 {{RowEdit::Op::Delete, "kxadv316", {{"sern", qint64(2)}}},
                  {RowEdit::Op::Insert, "kxadv316", {{"sern", qint64(3)}, {"mscf", "fax"}}}}));

    QCOMPARE(e.at(3).answer.kind, SessionAnswer::Kind::Icon);
    QCOMPARE(e.at(3).answer.icon, "truck");
    // An icon of null means Cancel, and so do a request without an answer (entry 6) and "cancel":
    // true (entry 7).
    QCOMPARE(e.at(4).answer.kind, SessionAnswer::Kind::Cancel);
    QCOMPARE(e.at(5).answer.kind, SessionAnswer::Kind::Text);
    // The escape in the script has become a real line break.
    QCOMPARE(e.at(5).answer.text, "Line one.\nLine two.");
    QCOMPARE(e.at(6).answer.kind, SessionAnswer::Kind::Cancel);
    QCOMPARE(e.at(7).answer.kind, SessionAnswer::Kind::Cancel);
    QCOMPARE(e.at(7).origin, "every.json:14:5");
}

// Lines and columns start at 1. A fault in what a member says points at its value; where a member
// is absent, or an answer has too many, the position is that of the object around it.
void TestSessionScript::malformedScripts_data()
{
    QTest::addColumn<QByteArray>("json");
    // "line:column" of the fault.
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("message");

    QTest::newRow("not JSON") << QByteArray(
        "{\"expect\": [\n  {\"call\": \"select.icon\"}\n  x\n]}")
                              << "3:3"
                              << "\",\" or \"]\" is expected";
    // The second line holds 11 characters, so the absent value is reported one past them, at
    // column 12.
    QTest::newRow("script ends early") << QByteArray("{\"expect\": [\n  {\"call\": ") << "2:12"
                                       << "ends where a value is expected";
    QTest::newRow("empty file") << QByteArray() << "1:1"
                                << "ends where a value is expected";
    // The position is that of the opening quote, not the end of the script where the search for
    // the closing one gives up.
    QTest::newRow("text without its end")
        << QByteArray("{\"expect\": [\n  {\"call\": \"select.icon}]}") << "2:12"
        << "no closing double quote";
    QTest::newRow("line break inside a text")
        << QByteArray("{\"expect\": [{\"call\": \"select\n.icon\"}]}") << "1:29"
        << "control character";
    // The backslash is at column 24; the position is that of the character after it.
    QTest::newRow("unknown escape") << QByteArray("{\"expect\": [{\"call\": \"a\\qb\"}]}") << "1:25"
                                    << "unknown escape";
    QTest::newRow("member name without quotes") << QByteArray("{\n expect: []}") << "2:2"
                                                << "member name in double quotes";
    QTest::newRow("something after the object") << QByteArray("{\"expect\": []}\n{}") << "2:1"
                                                << "nothing may follow";
    QTest::newRow("number without digits after the point")
        << QByteArray("{\"expect\": [1.]}") << "1:15"
        << "digits after";
    // Each of the two letters takes two bytes in UTF-8. Counted in characters the x is at column
    // 19, counted in bytes it would be at 21.
    QTest::newRow("columns count characters, not bytes")
        << QByteArray("{\"expect\": [\"\xc3\xa4\xc3\xa4\", x]}") << "1:19"
        << "a value is expected";
    QTest::newRow("a list at the root") << QByteArray("[]") << "1:1"
                                        << "must be an object";
    // Without the member there is no value to point at, so the root object at column 1 is named.
    // In the next row the member exists, and its value at column 12 is named.
    QTest::newRow("no expect") << QByteArray("{}") << "1:1"
                               << "\"expect\" must be a list";
    QTest::newRow("expect not a list") << QByteArray("{\"expect\": {}}") << "1:12"
                                       << "\"expect\" must be a list";
    // The name "x" starts at column 16, but the position is that of its value, column 21.
    QTest::newRow("unknown member at the root")
        << QByteArray("{\"expect\": [], \"x\": 1}") << "1:21"
        << "unknown member \"x\"";
    QTest::newRow("request not an object") << QByteArray("{\"expect\": [\n  7]}") << "2:3"
                                           << "must be an object";
    QTest::newRow("no call") << QByteArray("{\"expect\": [\n  {\"answer\": {\"cancel\": true}}]}")
                             << "2:3"
                             << "\"call\" must name one of";
    QTest::newRow("unknown call") << QByteArray("{\"expect\": [\n  {\"call\": \"get.label\"}]}")
                                  << "2:12"
                                  << "\"call\" must name one of";
    QTest::newRow("session of another call")
        << QByteArray("{\"expect\": [\n  {\"call\": \"select.icon\",\n   \"session\": \"x\"}]}")
        << "3:15"
        << "belongs to start.vemo.session only";
    QTest::newRow("unknown member")
        << QByteArray("{\"expect\": [\n  {\"call\": \"select.icon\", \"icon\": \"x\"}]}") << "2:35"
        << "unknown member \"icon\"";
    QTest::newRow("match not a text")
        << QByteArray("{\"expect\": [{\"call\": \"start.vemo.session\", \"table\": 140}]}")
        << "1:53"
        << "\"table\" takes a text";
    // Neither member is wrong by itself, so the fault is placed at the answer object, column 12 of
    // the second line.
    QTest::newRow("two answers") << QByteArray("{\"expect\": [{\"call\": \"select.icon\",\n "
                                               "\"answer\": {\"cancel\": true, \"icon\": \"x\"}}]}")
                                 << "2:12"
                                 << "exactly one member";
    // "pick" is a known answer, only not one for select.icon, which gives another message than
    // "choose" below.
    QTest::newRow("answer the call cannot give") << QByteArray(
        "{\"expect\": [{\"call\": \"select.icon\",\n \"answer\": {\"pick\": {\"a\": \"b\"}}}]}")
                                                 << "2:21"
                                                 << "select.icon cannot answer with \"pick\"";
    QTest::newRow("text of a viewer") << QByteArray(
        "{\"expect\": [{\"call\": \"read.tech.doc\", \"answer\": {\"text\": \"x\"}}]}")
                                      << "1:58"
                                      << "cannot answer with \"text\"";
    QTest::newRow("unknown answer")
        << QByteArray("{\"expect\": [{\"call\": \"select.icon\", \"answer\": {\"choose\": 1}}]}")
        << "1:58"
        << "unknown answer \"choose\"";
    QTest::newRow("cancel false") << QByteArray(
        "{\"expect\": [{\"call\": \"select.icon\", \"answer\": {\"cancel\": false}}]}")
                                  << "1:58"
                                  << "\"cancel\" takes true";
    // Unlike "1." above, 1.5 is a valid JSON number; it is refused for what "result" takes.
    QTest::newRow("result not whole") << QByteArray(
        "{\"expect\": [{\"call\": \"start.vemo.session\", \"answer\": {\"result\": 1.5}}]}")
                                      << "1:65"
                                      << "\"result\" takes a whole number";
    QTest::newRow("pick value not a text or number")
        << QByteArray("{\"expect\": [{\"call\": \"start.vemo.session\",\n"
                      " \"answer\": {\"pick\": {\"clab\": \"x\", \"leng\": true}}}]}")
        << "2:43"
        << "a column value must be a text or a whole number";
    // An empty object has the right JSON type but names no column to choose a row by.
    QTest::newRow("empty pick") << QByteArray(
        "{\"expect\": [{\"call\": \"start.vemo.session\", \"answer\": {\"pick\": {}}}]}")
                                << "1:63"
                                << "an object of column values";
    QTest::newRow("unknown edit") << QByteArray(
        "{\"expect\": [{\"call\": \"start.vemo.session\", \"answer\": {\"edits\": [\n"
        "  {\"op\": \"upsert\", \"table\": \"kxadv316\", \"values\": {\"sern\": 1}}]}}]}")
                                  << "2:10"
                                  << "\"op\" must be";
    QTest::newRow("edit without table")
        << QByteArray("{\"expect\": [{\"call\": \"start.vemo.session\", \"answer\": {\"edits\": [\n"
                      "  {\"op\": \"delete\", \"values\": {\"sern\": 1}}]}}]}")
        << "2:3"
        << "needs the \"table\"";
    // The good requests before it do not shift the position: the 5 is at column 49 counted from
    // the start of its own line.
    QTest::newRow("text of the second line, third request") << QByteArray(
        "{\"expect\": [{\"call\": \"read.tech.doc\"}, {\"call\": \"read.tech.doc\"},\n"
        "  {\"call\": \"write.tech.doc\", \"answer\": {\"text\": 5}}]}")
                                                            << "2:49"
                                                            << "\"text\" takes a text or null";
}

void TestSessionScript::malformedScripts()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, where);
    QFETCH(QString, message);

    QString error;
    QVERIFY(!ScriptedProvider::fromJson(json, "bad.json", &error));
    // The colon and blank after the position belong to the comparison; without them, an expected
    // 1:1 would also accept 1:12.
    QVERIFY2(error.startsWith("bad.json:" + where + ": "), qPrintable(error));
    QVERIFY2(error.contains(message), qPrintable(error));
}

void TestSessionScript::matching_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("startKeyPrefix");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<bool>("matches");

    // The request: start.vemo.session "kxadv1140m000" on "kxadv140",
    // start key "2dmdmorno", columns "clab ,leng".
    // A null QString: the expectation leaves that match out.
    const QString any;
    QTest::newRow("call only") << "start.vemo.session" << any << any << any << any << true;
    QTest::newRow("another call") << "select.icon" << any << any << any << any << false;
    QTest::newRow("everything") << "start.vemo.session"
                                << "kxadv1140m000"
                                << "kxadv140"
                                << "2dmdmo"
                                << "clab ,leng" << true;
    // Blanks around the session and table codes do not count. In the columns they do: "clab,leng"
    // fails against "clab ,leng" in the last row.
    QTest::newRow("codes compared trimmed") << "start.vemo.session"
                                            << " kxadv1140m000 "
                                            << "kxadv140 " << any << any << true;
    QTest::newRow("another session") << "start.vemo.session"
                                     << "kxadv4500m000" << any << any << any << false;
    QTest::newRow("another table")
        << "start.vemo.session" << any << "kxadv400" << any << any << false;
    // The expectation must be the beginning of the request's start key. This one starts alike but
    // is one character longer, so it cannot be.
    QTest::newRow("start key longer than the request's")
        << "start.vemo.session" << any << any << "2dmdmorno+" << any << false;
    QTest::newRow("start key not a prefix")
        << "start.vemo.session" << any << any << "dm" << any << false;
    // A literal gives an empty but not null QString, so the prefix counts as given, and any start
    // key begins with it.
    QTest::newRow("empty prefix") << "start.vemo.session" << any << any << "" << any << true;
    QTest::newRow("columns exactly")
        << "start.vemo.session" << any << any << any << "clab,leng" << false;
}

void TestSessionScript::matching()
{
    QFETCH(QString, call);
    QFETCH(QString, session);
    QFETCH(QString, table);
    QFETCH(QString, startKeyPrefix);
    QFETCH(QString, columns);
    QFETCH(bool, matches);

    SessionExpectation e;
    e.call = call;
    // Tests for null and not for empty, because the row "empty prefix" has to reach matches() as a
    // given text.
    const auto given = [](const QString &text) {
        return text.isNull() ? std::nullopt : std::optional<QString>(text);
    };
    e.session = given(session);
    e.table = given(table);
    e.startKeyPrefix = given(startKeyPrefix);
    e.columns = given(columns);
    QCOMPARE(e.matches(pickRequest("kxadv1140m000", "kxadv140", "2dmdmorno", "clab ,leng")),
             matches);
}

// Takes one provider through three requests: one that does not match and leaves the expectation in
// place, one that uses it up, and one after the list is empty.
void TestSessionScript::unexpectedRequestKeepsTheExpectation()
{
    ScriptedProvider provider;
    SessionExpectation e;
    e.call = "start.vemo.session";
    e.table = "kxadv140";
    e.answer.kind = SessionAnswer::Kind::Pick;
    // Names only two of the columns, and lhgt as the text "1" although the rows offered hold the
    // number 1; the two must still compare as equal.
    e.answer.row = {{"clab", "dmorno"}, {"lhgt", "1"}};
    provider.expect(e);

    const SessionAnswer unexpected
        = provider.answer(pickRequest("kxadv4500m000", "kxadv450", "", "cmes"));
    QCOMPARE(unexpected.kind, SessionAnswer::Kind::Cancel);
    QVERIFY2(unexpected.failure.contains("unexpected request start.vemo.session session "
                                         "\"kxadv4500m000\" table \"kxadv450\""),
             qPrintable(unexpected.failure));
    QCOMPARE(provider.outstanding().size(), 1);

    SessionRequest request = pickRequest("kxadv1140m000", "kxadv140", "", "clab");
    // Both rows have the same clab, so the expected lhgt of 1 decides for the first.
    request.rows = {labelRow("dmorno", 1, 10), labelRow("dmorno", 2, 20)};
    const SessionAnswer picked = provider.answer(request);
    QCOMPARE(picked.kind, SessionAnswer::Kind::Pick);
    // The answer is the complete row from the request, with the leng, clan and cpac that the
    // expectation did not name.
    QCOMPARE(picked.row, labelRow("dmorno", 1, 10));
    QVERIFY(provider.outstanding().isEmpty());

    // The same request once more: an expectation serves a single time.
    const SessionAnswer beyond = provider.answer(request);
    QVERIFY(beyond.failure.contains("nothing more was expected"));
    QCOMPARE(provider.failures().size(), 2);
}

// A refusal is reported to the provider from outside, after an answer could not be used. It counts
// as a failure and shows in verdict() even though this provider had no expectations.
void TestSessionScript::refusedAnswerIsAFailure()
{
    ScriptedProvider provider;
    provider.answerRefused(pickRequest("kxadv1140m000", "kxadv140", "", ""), "no such row");
    QCOMPARE(provider.failures().size(), 1);
    QVERIFY(provider.verdict().contains("no such row"));
}

// The same failure text must appear in the call log, on standard error and in the provider. The
// calling program sees an ordinary result, lastError 0 and return value "0".
void TestSessionScript::unexpectedRequestIsReported()
{
    VemoDictionaryFixture dictionary;
    QVERIFY2(dictionary.create(), qPrintable(dictionary.reason()));
    auto provider = std::make_shared<ScriptedProvider>();
    SessionExpectation e;
    e.call = "select.icon";
    provider->expect(e);
    VemoSimulator::Config config = dictionary.config();
    config.sessionProvider = provider;
    VemoSimulator sim(config);

    // Begins after the simulator is built and ends before the checks, so it holds the output of
    // this one call.
    StderrCapture capture;
    const Outcome o
        = call(sim, kExtInt,
               "read.tech.doc(\"2\",\"dm\",\"ord\",\"1110m0001\",\"D01\",\"00\",\"\",\"orno\")");
    const QString written = capture.finish();

    QCOMPARE(o.lastError, 0);
    QCOMPARE(o.returnValue, "0");
    const QString reason = sim.callLog().constLast().reason;
    QVERIFY2(reason.contains("unexpected request read.tech.doc"), qPrintable(reason));
    QVERIFY2(reason.contains("expected select.icon"), qPrintable(reason));
    QVERIFY2(written.contains(reason), qPrintable(written));
    QCOMPARE(provider->failures(), QStringList {reason});
    QCOMPARE(provider->outstanding().size(), 1);
}

// No single call can show that an expected request never came, so it is noticed in Quit(). Quit()
// itself still succeeds; the finding goes to the log and to standard error.
void TestSessionScript::leftOversAtQuit()
{
    auto provider = std::make_shared<ScriptedProvider>();
    SessionExpectation e;
    e.call = "select.icon";
    e.origin = "left.json:4:5";
    provider->expect(e);
    VemoSimulator::Config config;
    config.sessionProvider = provider;
    VemoSimulator sim(config);

    StderrCapture capture;
    QVERIFY(sim.Quit().ok());
    const QString written = capture.finish();

    const QString reason = sim.callLog().constLast().reason;
    QVERIFY2(reason.contains("expected but never requested: select.icon"), qPrintable(reason));
    QVERIFY(reason.contains("left.json:4:5"));
    QVERIFY2(written.contains(reason), qPrintable(written));
}

// Both scripted requests name the same session, and the second sets no columns, so it would fit
// the first call as well. Their order in the script decides that the first call is answered with a
// pick and the second is cancelled.
void TestSessionScript::programHostRunsTheScript()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("sessions.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"expect": [
        {"call": "start.vemo.session", "session": "kxadv1140m000", "columns": "clab ,leng ,lhgt",
         "answer": {"pick": {"clab": "dmorno", "leng": 25, "lhgt": 1}}},
        {"call": "start.vemo.session", "session": "kxadv1140m000", "answer": {"cancel": true}}
    ]})");
    // Closing writes out what QFile still buffers; the simulator reads the file through its path.
    file.close();
    // Declared after the folder and therefore destroyed before it, so the variable no longer names
    // the file when the folder is removed.
    const ScopedEnv script("VEMO_SESSION_SCRIPT", path.toUtf8());
    const ScopedEnv dictionary("VEMO_DICTIONARY", ":memory:");
    const ScopedEnv log("VEMO_CALL_LOG", "");

    QString reason;
    const std::shared_ptr<VemoSimulator> sim = createVemoSimulator(&reason);
    QVERIFY2(sim, qPrintable(reason));
    // The rows differ in leng alone, so the scripted leng of 25 singles out the second.
    for (const QVariantMap &row : {labelRow("dmorno", 1, 10), labelRow("dmorno", 1, 25)})
        QVERIFY(sim->dictionary()->insert("kxadv140", row).ok());

    const QString session = "start.vemo.session(\"kxadv1140m000\",\"kxadv140\",\"2dm\",0,"
                            "\"clab ,leng ,lhgt\",\"%1\",\"\")";
    const Outcome picked = call(*sim, kExtInt, session.arg(blanks(30)));
    QCOMPARE(picked.returnValue, "0");
    // The columns come in the order asked for, at fixed widths: "dmorno" filled to 17 characters,
    // leng 25 as "025", lhgt 1 as "01". That makes 22, and 8 blanks complete the 30 of the
    // placeholder.
    QCOMPARE(picked.echo, session.arg("dmorno           02501" + blanks(8)));

    const Outcome cancelled = call(*sim, kExtInt, session.arg(blanks(30)));
    QCOMPARE(cancelled.returnValue, "0");
    QCOMPARE(cancelled.echo, session.arg(blanks(30)));

    // The log is read after Quit(), which would add a reason for a request that never came. Empty
    // reasons throughout mean that both expectations were met.
    QVERIFY(sim->Quit().ok());
    for (const CallLogEntry &entry : sim->callLog())
        QVERIFY2(entry.reason.isEmpty(), qPrintable(entry.reason));
}

void TestSessionScript::malformedScriptRefusesCreation()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("broken.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "{\"expect\": [\n  {\"call\": \"start.vemo.session\", \"answer\": {\"pick\": 3}}\n]}");
    file.close();
    const ScopedEnv script("VEMO_SESSION_SCRIPT", path.toUtf8());
    const ScopedEnv dictionary("VEMO_DICTIONARY", ":memory:");

    StderrCapture capture;
    QString reason;
    const std::shared_ptr<VemoSimulator> sim = createVemoSimulator(&reason);
    const QString written = capture.finish();

    QVERIFY(!sim);
    QVERIFY2(reason.startsWith(path + ":2:53: "), qPrintable(reason));
    QVERIFY2(written.contains(path + ":2:53: "), qPrintable(written));
}

// Nothing is written to the new folder, so the path names a file that does not exist.
void TestSessionScript::unreadableScriptRefusesCreation()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("missing.json");
    const ScopedEnv script("VEMO_SESSION_SCRIPT", path.toUtf8());
    const ScopedEnv dictionary("VEMO_DICTIONARY", ":memory:");

    StderrCapture capture;
    QString reason;
    QVERIFY(!createVemoSimulator(&reason));
    const QString written = capture.finish();
    QVERIFY2(reason.contains(path) && reason.contains("cannot read"), qPrintable(reason));
    QVERIFY(written.contains(reason));
}

// An empty variable counts as no script. It is set explicitly so that a value inherited from the
// surrounding environment cannot change the outcome.
void TestSessionScript::withoutScriptSessionsAreInteractive()
{
    const ScopedEnv script("VEMO_SESSION_SCRIPT", "");
    QString reason;
    const std::shared_ptr<SessionProvider> provider = sessionProviderFromEnvironment(&reason);
    // The cast gives null for a null pointer as well as for another type, so this also checks that
    // there is a provider.
    QVERIFY(dynamic_cast<InteractiveProvider *>(provider.get()));
}

QTEST_MAIN(TestSessionScript)
#include "tst_sessionscript.moc"
