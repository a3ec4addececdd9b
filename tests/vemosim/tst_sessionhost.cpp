// The host's session functions driven through its call path with a
// scripted provider: which session a call runs, what the provider is asked,
// and how its answer comes back to the editor and into the dictionary.

#include "DictionaryLockHolder.h"
#include "SimulatorTestSupport.h"
#include "VemoDictionaryFixture.h"
#include "vemosim/CatalogueAnswers.h"
#include "vemosim/HostCatalog.h"
#include "vemosim/ScriptedProvider.h"
#include "vemosim/SessionHost.h"
#include "vemosim/VemoSimulator.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace qme;
using namespace qme::sim;
using namespace qme::sim::test;

// QTest::addColumn and QFETCH move values through the meta-type system, so the project's own types
// used as test data have to be declared to it. A QList of RowEdit needs no line of its own: Qt
// declares a list once its element type is declared.
Q_DECLARE_METATYPE(qme::sim::SessionKind)
Q_DECLARE_METATYPE(qme::sim::SessionAnswer)
Q_DECLARE_METATYPE(qme::sim::RowEdit)
Q_DECLARE_METATYPE(qme::test::DictionaryLockHolder::Lock)

namespace {

// A return buffer is sent as a string of blanks, and its length tells the host how much room the
// record has. Tests that expect a record pad it with this function to the same length, such as 6
// characters of "dmorda" and 34 blanks for a buffer of 40.
QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

// Nothing is escaped, so the text must hold no quote of its own, or the call text would split into
// other arguments.
QString quote(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Language and package are fixed at 2 and dm; a test that needs others overwrites clan or cpac in
// the returned map. The key of kxadv140 is clan, cpac, clab, lhgt, leng, so the same clab may be
// stored in several sizes.
QVariantMap labelRow(const QString &clab, qint64 lhgt, qint64 leng)
{
    return {{"clan", "2"},  {"cpac", "dm"},  {"clab", clab}, {"lhgt", lhgt},
            {"leng", leng}, {"vers", "D01"}, {"rele", "00"}, {"desc", clab + " text"}};
}

// The form dmord1110m0001; its rows are kept in language 3 (lanl).
QVariantMap formRow()
{
    return {{"clan", "2"},         {"cpac", "dm"},  {"cmod", "ord"},
            {"cfrm", "1110m0001"}, {"vers", "D01"}, {"rele", "00"},
            {"cust", ""},          {"lanl", "3"},   {"desc", "Sales orders"}};
}

// The kxadv300 start key of that form.
const QString kFormKey = "2dmord1110m0001D01 00    ";

// The key is clan, cpac, vers, rele, cust, cmod, cfrm, sern. As clan is part of it, the same sern
// can exist once per language, which the fixture uses to plant a row the session must not show.
QVariantMap commandRow(const QString &clan, qint64 sern, const QString &mscf)
{
    return {{"clan", clan}, {"cpac", "dm"},  {"vers", "D01"},       {"rele", "00"},
            {"cust", ""},   {"cmod", "ord"}, {"cfrm", "1110m0001"}, {"sern", sern},
            {"btyp", 1},    {"mscf", mscf}};
}

// The (sern, mscf) pairs of the form's kxadv316 rows in language 3.
QStringList commands(Dictionary &dictionary)
{
    QList<QVariantMap> rows;
    // Seven of the eight key columns are given and sern is left open, so the select returns all
    // commands of the form in that language. A failed read returns a text no expected list
    // contains, so the comparing test fails and shows why.
    if (!dictionary.select("kxadv316", {"3", "dm", "D01", "00", "", "ord", "1110m0001"}, &rows)
             .ok())
        return {"select failed"};
    QStringList seen;
    for (const QVariantMap &row : std::as_const(rows))
        seen.append(row.value("sern").toString() + QLatin1Char('=') + row.value("mscf").toString());
    return seen;
}

// Sets the kind and leaves the rest at its defaults; the caller fills the member that belongs to
// the kind, such as row for Pick or text for Text. A Text answer left as it is means an emptied
// text.
SessionAnswer answerOf(SessionAnswer::Kind kind)
{
    SessionAnswer answer;
    answer.kind = kind;
    return answer;
}

// An empty list still gives an answer of kind Edits, which is how pickAnswers hands edits to a
// session that cannot take them.
SessionAnswer editsAnswer(const QList<RowEdit> &edits)
{
    SessionAnswer answer = answerOf(SessionAnswer::Kind::Edits);
    answer.edits = edits;
    return answer;
}

// The check is left unset. A test that wants to see what the provider was asked, or to act while
// the session is open, assigns it before handing the expectation to the provider.
SessionExpectation expectation(const QString &call, const SessionAnswer &answer)
{
    SessionExpectation e;
    e.call = call;
    e.answer = answer;
    return e;
}

// Builds the call text that the host parses. The last argument is fixed as empty, and n reaches a
// form session as the request's number. The default buffer length of 40 is relied on by
// pickAnswers, which searches the text for exactly 40 blanks.
QString startSession(const QString &session, const QString &table, const QString &startKey,
                     const QString &columns, int bufferLength = 40, int n = 0)
{
    // Each arg call fills the lowest placeholders still left, so the order of the chain must
    // follow the order of the arguments: three texts, the number, then two texts.
    return QStringLiteral("start.vemo.session(%1,%2,%3,%4,%5,%6,\"\")")
        .arg(quote(session), quote(table), quote(startKey))
        .arg(n)
        .arg(quote(columns), quote(blanks(bufferLength)));
}

// Serves both read.tech.doc and write.tech.doc, which take the same arguments. Only form code and
// field vary; the four blanks stand where the stored rows have an empty cust.
QString docCall(const QString &function, const QString &formCode, const QString &field)
{
    return QStringLiteral("%1(\"2\",\"dm\",\"ord\",%2,\"D01\",\"00\",\"    \",%3)")
        .arg(function, quote(formCode), quote(field));
}

// One simulator on a dictionary with a few rows of every table the
// sessions use, and a scripted provider.
class SessionHostFixture
{
public:
    // Fills the dictionary first and builds the simulator last. When it returns false there is no
    // simulator, so a test must stop there and report reason() before it uses call, sim or
    // lastReason.
    bool create()
    {
        if (!m_dictionary.create())
            return false;
        // The chain stops at the first insert that fails. Tests count on these rows: dmorda occurs
        // once and dmorno three times, so a pick by clab alone is clear for the first and
        // ambiguous for the second, and the icon group form_dm has two icons while form_xx has
        // one.
        const bool rows
            = m_dictionary.insert("kxadv140",
                                  {labelRow("dmorda", 1, 10), labelRow("dmorno", 1, 10),
                                   labelRow("dmorno", 1, 20), labelRow("dmorno", 2, 20)})
            && m_dictionary.insert("kxadv300", {formRow()})
            && m_dictionary.insert("kxadv200",
                                   {{{"cpac", "dm"},
                                     {"cmod", "ord"},
                                     {"cses", "1110m000"},
                                     {"vers", "D01"},
                                     {"rele", "00"},
                                     {"cust", ""}}})
            && m_dictionary.insert("kxadv316",
                                   {commandRow("3", 1, "print"), commandRow("3", 2, "mail"),
                                    commandRow("2", 1, "other language")})
            // The form's root group, so that the form can be dumped.
            && m_dictionary.insert("kxadv315",
                                   {{{"clan", "3"},
                                     {"cpac", "dm"},
                                     {"vers", "D01"},
                                     {"rele", "00"},
                                     {"cust", ""},
                                     {"cmod", "ord"},
                                     {"cfrm", "1110m0001"},
                                     {"grpi", 1}}})
            && m_dictionary.insert("kxdsk903",
                                   {{{"icgp", "form_dm"}, {"icon", "lorry"}},
                                    {{"icgp", "form_dm"}, {"icon", "truck"}},
                                    {{"icgp", "form_xx"}, {"icon", "bike"}}})
            && m_dictionary.insert("kxadv150",
                                   {{{"cpac", "dm"},
                                     {"vers", "D01"},
                                     {"rele", "00"},
                                     {"cust", ""},
                                     {"ktex", 4},
                                     {"rkey", "ord1110m0001orno"},
                                     {"hdre", 2},
                                     {"text", "The order number."}}})
            && m_dictionary.insert("kxadv230",
                                   {{{"cpac", "dm"},
                                     {"cmod", "ord"},
                                     {"cprs", "1110m000"},
                                     {"text", "function main()"}}});
        if (!rows)
            return false;
        VemoSimulator::Config config = m_dictionary.config();
        // The simulator gets the same provider object the fixture keeps, so expectations a test
        // adds later still reach it and its failures can be read after the call.
        config.sessionProvider = m_provider;
        m_sim = std::make_unique<VemoSimulator>(config);
        return true;
    }

    // Tells of the dictionary only and needs no simulator, so it can be read after create() has
    // failed.
    QString reason() const { return m_dictionary.reason(); }
    Dictionary &dictionary() { return m_dictionary.dictionary(); }
    ScriptedProvider &provider() { return *m_provider; }
    VemoSimulator &sim() { return *m_sim; }
    // Runs the text through the simulator's call path as the editor would, so argument parsing,
    // the echo of the arguments and the call log are tested along with the session itself.
    Outcome call(const QString &callText) { return sim::test::call(*m_sim, kExtInt, callText); }
    // Needs a call to have been made: constLast() must not be used on an empty log. An empty text
    // means the log has nothing to say about the last call.
    QString lastReason() const { return m_sim->callLog().constLast().reason; }

private:
    // Members are destroyed in reverse order, so the simulator goes before the provider and the
    // dictionary it was configured with. Keep it declared last.
    VemoDictionaryFixture m_dictionary;
    std::shared_ptr<ScriptedProvider> m_provider = std::make_shared<ScriptedProvider>();
    std::unique_ptr<VemoSimulator> m_sim;
};

} // namespace

// Each test function builds its own dictionary, provider and simulator, so the order of the tests
// does not matter. The busy timeout of Dictionary is the exception: it is set for the whole class,
// and the lock tests put it back through a scope guard. A slot named with _data supplies the rows
// its namesake is run with.
class TestSessionHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labelZoomFillsTheReturnRecord();
    void sessionKinds_data();
    void sessionKinds();
    void refusedBeforeTheSession_data();
    void refusedBeforeTheSession();
    void pickAnswers_data();
    void pickAnswers();
    void pickKeepsToTheStartKey_data();
    void pickKeepsToTheStartKey();
    void formCommandEditsAreCommitted();
    void refusedEditsLeaveNoTrace_data();
    void refusedEditsLeaveNoTrace();
    void editsAreMadeOverTheRowsShown_data();
    void editsAreMadeOverTheRowsShown();
    void editsWaitForTheWriteTransaction();
    void storeUnderALockKeepsTheSessionOpen_data();
    void storeUnderALockKeepsTheSessionOpen();
    void sessionReadUnderALockIsNoAnswer_data();
    void sessionReadUnderALockIsNoAnswer();
    void failedWriteIsToldWithoutDriverText_data();
    void failedWriteIsToldWithoutDriverText();
    void maintenanceEditsAnyTable();
    void selectIcon_data();
    void selectIcon();
    void documentation_data();
    void documentation();
    void script_data();
    void script();
    void withoutProviderSessionsAreCancelled();
    void formSessionShowsTheLastDump();
    void iconsCarryTheirPictures();
    void sessionAnswersCanBeOverridden();
};

// Takes one label zoom from start to end: the start key decides the rows offered and the row the
// session opens on, and the picked row is written into the return buffer, which comes back in the
// echoed call.
void TestSessionHost::labelZoomFillsTheReturnRecord()
{
    SessionHostFixture f;
    QVERIFY2(f.create(), qPrintable(f.reason()));
    SessionAnswer pick = answerOf(SessionAnswer::Kind::Pick);
    // A pick has to single out one stored row. The clab alone would match three, and length 20
    // with height 1 leaves just dmorno/1/20.
    pick.row = {{"clab", "dmorno"}, {"leng", 20}, {"lhgt", 1}};
    SessionExpectation e = expectation("start.vemo.session", pick);
    SessionRequest seen;
    // The request is copied out because it is compared after the call has returned. The lambda
    // holds a reference, so seen must outlive the call.
    e.check = [&seen](const SessionRequest &request) { seen = request; };
    f.provider().expect(e);

    const QString callText
        = "start.vemo.session(\"kxadv1140m000\",\"kxadv140\",\"2dmdmorno           "
          "+1+20\",0,\"clab ,leng ,lhgt\",\""
        + blanks(100) + "\",\"\")";
    const Outcome o = f.call(callText);

    QCOMPARE(o.lastError, 0);
    QCOMPARE(o.returnValue, "0");
    // The record follows the order of the column list, not that of the table. The clab takes 17
    // characters, leng 20 becomes "020" and lhgt 1 becomes "01"; that makes 22 characters, and 78
    // blanks fill the buffer of 100.
    QCOMPARE(o.echo,
             "start.vemo.session(\"kxadv1140m000\",\"kxadv140\",\"2dmdmorno           +1+20\",0,"
             "\"clab ,leng ,lhgt\",\"dmorno           02001"
                 + blanks(78) + "\",\"\")");
    QVERIFY2(f.provider().verdict().isEmpty(), qPrintable(f.provider().verdict()));
    QCOMPARE(seen.kind, SessionKind::Pick);
    QCOMPARE(seen.rows.size(), 4);
    // The offered rows in key order are dmorda/1/10, dmorno/1/10, dmorno/1/20 and dmorno/2/20. The
    // start key names the third, which is index 2 counted from zero.
    QCOMPARE(seen.startRow, 2);
    QCOMPARE(seen.format.bufferLength, 100);
}

// The session code, the table and the start key together decide which kind of session runs, or
// that none can. The rows with an empty kind each spoil one of these.
void TestSessionHost::sessionKinds_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("startKey");
    // The kind the provider is asked for; empty when the session cannot run.
    QTest::addColumn<QString>("kind");

    QTest::newRow("pick") << "kxadv1140m000"
                          << "kxadv140"
                          << ""
                          << "pick";
    // Codes may arrive filled with blanks, so session and table are both given with blanks after
    // them and must still be recognised.
    QTest::newRow("pick, code with blanks") << "kxadv2500m000  "
                                            << "kxadv200 "
                                            << ""
                                            << "pick";
    // The table is kxadv300 although the session edits rows of kxadv316: the start key names the
    // form, and the commands are found through it.
    QTest::newRow("form commands") << "kxadv3518m000"
                                   << "kxadv300" << kFormKey << "form-command";
    QTest::newRow("maintenance") << "kxadv2530m000"
                                 << "kxadv200"
                                 << "dm"
                                 << "maintenance";
    // The session code splits into cpac dm, cmod ord and cses 1110m000, which is the row the
    // fixture has in kxadv200. No table is given, and giving one makes the call fail, as a later
    // row shows.
    QTest::newRow("the form's own session") << "dmord1110m000"
                                            << ""
                                            << ""
                                            << "form";
    QTest::newRow("unknown code") << "kxadv9999m000"
                                  << "kxadv140"
                                  << ""
                                  << "";
    QTest::newRow("table the host lacks") << "kxadv1140m000"
                                          << "kxadv999"
                                          << ""
                                          << "";
    // The dictionary has kxadv150 and the fixture even fills it, so what stops the session here is
    // the missing pick layout and not a missing table.
    QTest::newRow("pick on a table without layout") << "kxadv1140m000"
                                                    << "kxadv150"
                                                    << ""
                                                    << "";
    QTest::newRow("pick without a table") << "kxadv1140m000"
                                          << ""
                                          << ""
                                          << "";
    // The key has the right length and layout but names form 1110m0009, which has no row in
    // kxadv300.
    QTest::newRow("form commands of no form") << "kxadv3518m000"
                                              << "kxadv300"
                                              << "2dmord1110m0009D01 00    "
                                              << "";
    // The key ends after the form code, so version, release and customer are missing. It is not
    // completed by guessing, even though one form would fit.
    QTest::newRow("form commands, key cut short") << "kxadv3518m000"
                                                  << "kxadv300"
                                                  << "2dmord1110m0001"
                                                  << "";
    QTest::newRow("own session with a table") << "dmord1110m000"
                                              << "kxadv200"
                                              << ""
                                              << "";
    // Splits like the code that works, but kxadv200 has no row for 9999m000.
    QTest::newRow("own session not in kxadv200") << "dmord9999m000"
                                                 << ""
                                                 << ""
                                                 << "";
}

// A session that cannot run is no error of the call: lastError stays 0 and the return value is -1.
// That differs from refusedBeforeTheSession, where the call itself is rejected.
void TestSessionHost::sessionKinds()
{
    QFETCH(QString, session);
    QFETCH(QString, table);
    QFETCH(QString, startKey);
    QFETCH(QString, kind);

    SessionHostFixture f;
    QVERIFY2(f.create(), qPrintable(f.reason()));
    QString asked;
    // Without a kind nothing is expected, so asked stays empty, and a session that ran all the
    // same would be reported by the provider's verdict.
    if (!kind.isEmpty()) {
        SessionExpectation e = expectation("start.vemo.session", SessionAnswer::cancel());
        e.check
            = [&asked](const SessionRequest &request) { asked = sessionKindName(request.kind); };
        f.provider().expect(e);
    }

    const QString callText = startSession(session, table, startKey, "");
    const Outcome o = f.call(callText);

    QCOMPARE(o.lastError, 0);
    QCOMPARE(o.returnValue, kind.isEmpty() ? "-1" : "0");
    // A cancelled session and one that cannot run both hand the arguments back unchanged.
    QCOMPARE(o.echo, callText);
    QCOMPARE(asked, kind);
    QVERIFY2(f.provider().verdict().isEmpty(), qPrintable(f.provider().verdict()));
}

// Faults in the arguments themselves. They are found before the provider is asked and are answered
// with an error code instead of the return value of a session.
void TestSessionHost::refusedBeforeTheSession_data()
{
    QTest::addColumn<QString>("startKey");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<int>("error");

    QTest::newRow("unknown column") << ""
                                    << "clab,nope" << HostError::UnknownTableOrColumn;
    // The middle name is blank. It counts as an unknown column and is not skipped.
    QTest::newRow("empty column name") << ""
                                       << "clab, ,leng" << HostError::UnknownTableOrColumn;
    // The clab part takes 17 characters, then the numbers follow with their signs. "+x" stands
    // where the height belongs, so the key cannot be read.
    QTest::newRow("letters in a number of the start key") << "2dmdmorno           +x+20"
                                                          << "clab" << HostError::WrongArguments;
}

void TestSessionHost::refusedBeforeTheSession()
{
    QFETCH(QString, startKey);
    QFETCH(QString, columns);
    QFETCH(int, error);

    SessionHostFixture f;
    QVERIFY2(f.create(), qPrintable(f.reason()));
    // Nothing expected: a session that ran would be a failure.
    const Outcome o = f.call(startSession("kxadv1140m000", "kxadv140", startKey, columns));

    QCOMPARE(o.lastError, error);
    QVERIFY(!f.lastReason().isEmpty());
    QVERIFY2(f.provider().failures().isEmpty(), qPrintable(f.provider().verdict()));
}

// All rows run the same label session and differ in what the provider answers. An answer the host
// cannot use ends like a cancel, with return value 0 and the buffer as sent; the difference shows
// in the call log and in the provider's failures.
void TestSessionHost::pickAnswers_data()
{
    QTest::addColumn<QString>("columns");
    QTest::addColumn<qme::sim::SessionAnswer>("answer");
    QTest::addColumn<QString>("returnValue");
    // The return buffer as it comes back; empty: as sent.
    QTest::addColumn<QString>("record");
    // What the call log says about it; empty: nothing.
    QTest::addColumn<QString>("reason");

    SessionAnswer pick = answerOf(SessionAnswer::Kind::Pick);
    pick.row = {{"clab", "dmorda"}};
    SessionAnswer several = answerOf(SessionAnswer::Kind::Pick);
    several.row = {{"clab", "dmorno"}};
    SessionAnswer none = answerOf(SessionAnswer::Kind::Pick);
    none.row = {{"clab", "dmzzz"}};
    // Two things are forgiven here: the blank after the clab, and the height given as text. Height
    // 2 leaves one of the three dmorno rows, the one with length 20.
    SessionAnswer textNumber = answerOf(SessionAnswer::Kind::Pick);
    textNumber.row = {{"clab", "dmorno "}, {"lhgt", "2"}};
    SessionAnswer failed = answerOf(SessionAnswer::Kind::Result);
    failed.result = -1;
    SessionAnswer five = answerOf(SessionAnswer::Kind::Result);
    five.result = 5;

    QTest::newRow("pick") << "clab" << pick << "0"
                          << "dmorda" + blanks(34) << "";
    // The height "02" comes first as the column list asks, then the length "020", so the record
    // starts with "02020" and 35 blanks fill the 40.
    QTest::newRow("pick, a number given as text") << "lhgt,leng" << textNumber << "0"
                                                  << "02020" + blanks(35) << "";
    // The pick is valid, but with no columns named there is nothing to write, so the buffer stays
    // blank.
    QTest::newRow("pick without columns") << "" << pick << "0"
                                          << ""
                                          << "";
    QTest::newRow("cancel") << "clab" << SessionAnswer::cancel() << "0"
                            << ""
                            << "";
    // A result is passed on as the return value without being judged, be it -1 or 5.
    QTest::newRow("result -1") << "clab" << failed << "-1"
                               << ""
                               << "";
    QTest::newRow("result 5") << "clab" << five << "5"
                              << ""
                              << "";
    // Naming dmorno alone fits three rows. The host does not take the first of them but refuses
    // the pick.
    QTest::newRow("pick of several rows") << "clab" << several << "0"
                                          << ""
                                          << "matches 3 rows";
    QTest::newRow("pick of no row") << "clab" << none << "0"
                                    << ""
                                    << "matches 0 rows";
    // Even an empty list of edits is the wrong kind of answer for a pick session.
    QTest::newRow("edits for a pick") << "clab" << editsAnswer({}) << "0"
                                      << ""
                                      << "cannot take";
}

void TestSessionHost::pickAnswers()
{
    QFETCH(QString, columns);
    QFETCH(SessionAnswer, answer);
    QFETCH(QString, returnValue);
    QFETCH(QString, record);
    QFETCH(QString, reason);

    SessionHostFixture f;
    QVERIFY2(f.create(), qPrintable(f.reason()));
    f.provider().expect(expectation("start.vemo.session", answer));

    const QString callText = startSession("kxadv1140m000", "kxadv140", "2dm", columns);
    const Outcome o = f.call(callText);

    QCOMPARE(o.lastError, 0);
    QCOMPARE(o.returnValue, returnValue);
    // The expected echo is the sent call with the blank buffer replaced by the record. The quotes
    // are part of the searched text, so only an argument of exactly 40 blanks can match.
    QCOMPARE(o.echo,
             record.isEmpty() ? callText
                              : startSession("kxadv1140m000", "kxadv140", "2dm", columns)
                                    .replace(quote(blanks(40)), quote(record)));
    if (reason.isEmpty()) {
        QCOMPARE(f.lastReason(), QString());
        QVERIFY2(f.provider().verdict().isEmpty(), qPrintable(f.provider().verdict()));
    } else {
        // A refused answer shows in two places: the call log holds the reason and the provider
        // counts one failure.
        QVERIFY2(f.lastReason().contains(reason), qPrintable(f.lastReason()));
        QCOMPARE(f.provider().failures().size(), 1);
    }
}

// The leading columns of the start key, language and package, limit the rows offered; the rest
// only chooses the row to start on. The sessions here are cancelled, since only the offer matters.
void TestSessionHost::pickKeepsToTheStartKey_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("startKey");
    // The rows offered, each as its key columns joined by "/".
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<int>("startRow");

    const QStringList languageTwoDm {"2/dm/dmorda/1/10", "2/dm/dmorno/1/10", "2/dm/dmorno/1/20",
                                     "2/dm/dmorno/2/20"};
    const QString label = "kxadv1140m000";
    QTest::newRow("label, the form's language and package")
        << label << "kxadv140"
        << "2dmdmorno           +1+20" << languageTwoDm << 2;
    QTest::newRow("label, another package")
        << label << "kxadv140"
        << "2kx" << QStringList {"2/kx/kxadv140.desc/1/20"} << 0;
    QTest::newRow("label, another language") << label << "kxadv140"
                                             << "3dm" << QStringList {"3/dm/dmorno/1/10"} << 0;
    // No row fits, yet the session opens all the same with an empty list; a start row of -1 says
    // there is none to stand on.
    QTest::newRow("label, a package without labels") << label << "kxadv140"
                                                     << "2zz" << QStringList() << -1;
    // With the language alone, the package is not limited, so the five rows of language 2 are
    // offered and the row of language 3 is left out.
    QTest::newRow("label, key of the language only")
        << label << "kxadv140"
        << "2" << languageTwoDm + QStringList {"2/kx/kxadv140.desc/1/20"} << 0;
    // An empty key limits nothing: all six labels are offered, and the session starts on the
    // first.
    QTest::newRow("label, empty key")
        << label << "kxadv140"
        << "" << languageTwoDm + QStringList {"2/kx/kxadv140.desc/1/20", "3/dm/dmorno/1/10"} << 0;
    QTest::newRow("message, the form's language and package")
        << "kxadv4551m000"
        << "kxadv450"
        << "2dmdm0001" << QStringList {"2/dm/dm0001", "2/dm/dm0002"} << 0;
    QTest::newRow("message, another package") << "kxadv4551m000"
                                              << "kxadv450"
                                              << "2kx" << QStringList {"2/kx/kx0001"} << 0;
    // The sessions keep to named columns: a table whose key starts with
    // others is shown whole.
    QTest::newRow("label session on a table keyed otherwise")
        << label << "kxadv200"
        << "kx" << QStringList {"dm/ord/1110m000/D01/00/", "kx/adv/2500m000/K01/00/"} << 1;
    // Both rows are offered although the key says kx. The key still has its effect on the start:
    // kx/adv is the second row, so the index is 1.
    QTest::newRow("session zoom keeps to nothing")
        << "kxadv2500m000"
        << "kxadv200"
        << "kx" << QStringList {"dm/ord/1110m000/D01/00/", "kx/adv/2500m000/K01/00/"} << 1;
}

void TestSessionHost::pickKeepsToTheStartKey()
{
    QFETCH(QString, session);
    QFETCH(QString, table);
    QFETCH(QString, startKey);
    QFETCH(QStringList, offered);
    QFETCH(int, startRow);

    SessionHostFixture f;
    QVERIFY2(f.create(), qPrintable(f.reason()));
    // These rows differ from the fixture's in package or language only, so an offer that ignored
    // the start key would contain them.
    QVariantMap otherPackage = labelRow("kxadv140.desc", 1, 20);
    otherPackage.insert("cpac", "kx");
    QVariantMap otherLanguage = labelRow("dmorno", 1, 10);
    otherLanguage.insert("clan", "3");
    // The fixture leaves kxadv450 alone, so the message rows for the second kind of zoom are made
    // here.
    const auto message = [](const QString &clan, const QString &cpac, const QString &cmes) {
        return QVariantMap {{"clan", clan}, {"cpac", cpac}, {"cmes", cmes}, {"mess", cmes}};
    };
    QVERIFY2(f.dictionary().insert("kxadv140", otherPackage).ok()
                 && f.dictionary().insert("kxadv140", otherLanguage).ok()
                 && f.dictionary()
                        .insert("kxadv200",
                                {{"cpac", "kx"},
                                 {"cmod", "adv"},
                                 {"cses", "2500m000"},
                                 {"vers", "K01"},
                                 {"rele", "00"},
                                 {"cust", ""}})
                        .ok(),
             "rows of another package and language");
    for (const QVariantMap &row : {message("2", "dm", "dm0001"), message("2", "dm", "dm0002"),
                                   message("2", "kx", "kx0001"), message("3", "dm", "dm0001")})
        QVERIFY(f.dictionary().insert("kxadv450", row).ok());

    SessionExpectation e = expectation("start.vemo.session", SessionAnswer::cancel());
    SessionRequest seen;
    e.check = [&seen](const SessionRequest &request) { seen = request; };
    f.provider().expect(e);

    const Outcome o = f.call(startSession(session, table, startKey, ""));

    QCOMPARE(o.returnValue, "0");
    QVERIFY2(f.provider().verdict().isEmpty(), qPrintable(f.provider().verdict()));
    // The key columns are taken from the table's own definition, so one loop can describe rows of
    // tables with different keys, such as "2/dm/dm0001" and "dm/ord/1110m000/D01/00/". The last
    // part of the second is empty because cust is empty.
    const StoredTable *stored = findStoredTable(table);
    QVERIFY(stored);
    QStringList keys;
    for (const QVariantMap &row : std::as_const(seen.rows)) {
        QStringList key;
        for (const QString &column : stored->key)
            key.append(row.value(column).toString());
        keys.append(key.join(QLatin1Char('/')));
    }
    // Comparing lists checks the order of the offered rows as well as which they are; the start
    // row is an index into that order.
    QCOMPARE(keys, offered);
    QCOMPARE(seen.startRow, startRow);
}

// One answer with an update, a delete and an insert. The edits name sern and the values to change;
// the host completes the key from the session's form, which is why the new row 3 turns up under
// language 3 of form 1110m0001.
void TestSessionHost::formCommandEditsAreCommitted()
{
    SessionHostFixture f;
    QVERIFY2(f.create(), qPrintable(f.reason()));
    SessionExpectation e = expectation(
        "start.vemo.session",
        editsAnswer(
            {{RowEdit::Op::Update, "kxadv316", {{"sern", 1}, {"mscf", "print all"}}},
             {RowEdit::Op::Delete, "kxadv316", {{"sern", 2}}},
             {RowEdit::Op::Insert, "kxadv316", {{"sern", 3}, {"btyp", 2}, {"mscf", "fax"}}}}));
    SessionRequest seen;
    e.check = [&seen](const SessionRequest &request) { seen = request; };
    f.provider().expect(e);

    const Outcome o = f.call(startSession("kxadv3518m000", "kxadv300", kFormKey, ""));

    QCOMPARE(o.returnValue, "0");
    QVERIFY2(f.provider().verdict().isEmpty(), qPrintable(f.provider().verdict()));
    // The rows of the form's design language only.
    QCOMPARE(seen.rows.size(), 2);
    // The start key begins with language 2, but the form row has 3 in lanl, and the commands are
    // kept and edited under that one.
    QCOMPARE(seen.formKey.value("clan"), QVariant("3"));
    QCOMPARE(commands(f.dictionary()), QStringList({"1=print all", "3=fax"}));
    // The session ends the transaction it opened itself. One left open would make the next
    // session's edits be refused.
    QVERIFY(!f.dictionary().inTransaction());
}

// In the first two rows a valid edit comes before the refused one, so they also show that edits
// already made are undone. The others hold a single edit that the form-command session may not
// make.
void TestSessionHost::refusedEditsLeaveNoTrace_data()
{
    QTest::addColumn<QList<qme::sim::RowEdit>>("edits");
    QTest::addColumn<QString>("reason");

    QTest::newRow("existing key")
        << QList<RowEdit> {{RowEdit::Op::Update, "kxadv316", {{"sern", 1}, {"mscf", "changed"}}},
                           {RowEdit::Op::Insert, "kxadv316", {{"sern", 2}}}}
        << "has a row with that key";
    QTest::newRow("missing row")
        << QList<RowEdit> {{RowEdit::Op::Delete, "kxadv316", {{"sern", 1}}},
                           {RowEdit::Op::Delete, "kxadv316", {{"sern", 9}}}}
        << "no row with that key";
    // The edit spells out key columns that the host would otherwise fill in. Values that differ
    // from the session's form are refused, not overwritten.
    QTest::newRow("another form's row")
        << QList<RowEdit> {{RowEdit::Op::Delete, "kxadv316", {{"sern", 1}, {"cfrm", "1110m0002"}}}}
        << "not the session's form";
    QTest::newRow("the other language's row")
        << QList<RowEdit> {{RowEdit::Op::Delete, "kxadv316", {{"sern", 1}, {"clan", "2"}}}}
        << "not the session's form";
    QTest::newRow("another table")
        << QList<RowEdit> {{RowEdit::Op::Delete, "kxadv140", {{"clab", "dmorda"}}}}
        << "may change only kxadv316";
    // The text has 26 characters. It is refused and not cut to the width of the column.
    QTest::newRow("value too long")
        << QList<RowEdit> {{RowEdit::Op::Update,
                            "kxadv316",
                            {{"sern", 1}, {"mscf", QString(26, QLatin1Char('x'))}}}}
        << "does not fit";
}

void TestSessionHost::refusedEditsLeaveNoTrace()
{
    QFETCH(QList<RowEdit>, edits);
    QFETCH(QString, reason);

    SessionHostFixture f;
    QVERIFY2(f.create(), qPrintable(f.reason()));
    f.provider().expect(expectation("start.vemo.session", editsAnswer(edits)));
    // Read before the call, so the comparison afterwards covers both a missing undo and a wrong
    // edit without repeating the fixture's rows here.
    const QStringList before = commands(f.dictionary());

    const Outcome o = f.call(startSession("kxadv3518m000", "kxadv300", kFormKey, ""));

    QCOMPARE(o.returnValue, "0");
    QCOMPARE(commands(f.dictionary()), before);
    QVERIFY(!f.dictionary().inTransaction());
    QVERIFY2(f.lastReason().contains(reason), qPrintable(f.lastReason()));
    QCOMPARE(f.provider().failures().size(), 1);
}

// Here theirs is what the other program commits while the session is open, and edits is what the
// session then answers. The column after lists the commands that must be stored at the end.
void TestSessionHost::editsAreMadeOverTheRowsShown_data()
{
    QTest::addColumn<QList<qme::sim::RowEdit>>("theirs");
    QTest::addColumn<QList<qme::sim::RowEdit>>("edits");
    QTest::addColumn<QStringList>("after");
    // Why the edits were refused; empty when they were made.
    QTest::addColumn<QString>("refusal");

    using Op = RowEdit::Op;
    // The other program writes straight into the dictionary, so its rows need the whole key.
    const auto command = [](Op op, qint64 sern, const QString &mscf = QString()) {
        return RowEdit {op, "kxadv316", commandRow("3", sern, mscf)};
    };
    // The session's own edits carry just sern, and mscf unless the row is deleted, because the
    // host fills in the rest of the key.
    const auto ours = [](Op op, qint64 sern, const QString &mscf = QString()) {
        QVariantMap values {{"sern", sern}};
        if (op != Op::Delete)
            values.insert("mscf", mscf);
        return RowEdit {op, "kxadv316", values};
    };

    // The session also adds row 3, which nobody else touched. It must not appear in the result,
    // since one outdated row refuses the whole answer.
    QTest::newRow("an edited row changed since")
        << QList<RowEdit> {command(Op::Update, 1, "theirs")}
        << QList<RowEdit> {ours(Op::Update, 1, "ours"), ours(Op::Insert, 3, "fax")}
        << QStringList {"1=theirs", "2=mail"}
        << "update of kxadv316: the row was changed by another program since the session "
           "showed it";
    QTest::newRow("a deleted row changed since")
        << QList<RowEdit> {command(Op::Update, 2, "theirs")} << QList<RowEdit> {ours(Op::Delete, 2)}
        << QStringList {"1=print", "2=theirs"}
        << "delete of kxadv316: the row was changed by another program";
    QTest::newRow("an edited row deleted since")
        << QList<RowEdit> {command(Op::Delete, 1)} << QList<RowEdit> {ours(Op::Update, 1, "ours")}
        << QStringList {"2=mail"} << "update of kxadv316: the row was deleted by another program";
    QTest::newRow("a new row's key taken since")
        << QList<RowEdit> {command(Op::Insert, 3, "theirs")}
        << QList<RowEdit> {ours(Op::Insert, 3, "fax")}
        << QStringList {"1=print", "2=mail", "3=theirs"}
        << "insert of kxadv316: another program has made a row with that key since the session "
           "opened";
    // The other program changed row 2 and the session changes row 1, so both changes stay. A
    // change elsewhere in the table is no reason to refuse.
    QTest::newRow("another row changed since")
        << QList<RowEdit> {command(Op::Update, 2, "theirs")}
        << QList<RowEdit> {ours(Op::Update, 1, "ours")} << QStringList {"1=ours", "2=theirs"} << "";
    // Each edit is made over the rows shown, not over those the edits
    // before it wrote.
    QTest::newRow("a row deleted and made again by the session")
        << QList<RowEdit>() << QList<RowEdit> {ours(Op::Delete, 2), ours(Op::Insert, 2, "fax")}
        << QStringList {"1=print", "2=fax"} << "";
}

// Another program commits its changes while the form-command session is
// open. The session's edits are made only over the rows as it showed them:
// all of them, or, where a row they change, delete or make is no longer as
// shown, none.
void TestSessionHost::editsAreMadeOverTheRowsShown()
{
    QFETCH(QList<RowEdit>, theirs);
    QFETCH(QList<RowEdit>, edits);
    QFETCH(QStringList, after);
    QFETCH(QString, refusal);

    SessionHostFixture f;
    QVERIFY2(f.create(), qPrintable(f.reason()));
    Dictionary &dictionary = f.dictionary();
    SessionExpectation e = expectation("start.vemo.session", editsAnswer(edits));
    // Starts out as a failure, so a session that never opened, and so never ran the check, is
    // reported as such instead of passing for a successful commit.
    RowResult committed {RowOutcome::Failed, HostError::None, "the session did not open"};
    // The provider runs the check after the host has read the rows for the session and before it
    // gets the answer, which is the span in which another program's change matters.
    e.check = [&](const SessionRequest &) {
        committed = dictionary.write([&] {
            for (const RowEdit &edit : std::as_const(theirs)) {
                // The first edit that fails ends the write with its result, so a mistake in the
                // test data shows up in committed.reason.
                RowResult done;
                if (edit.op == RowEdit::Op::Insert)
                    done = dictionary.insert(edit.table, edit.values);
                else if (edit.op == RowEdit::Op::Update)
                    done = dictionary.update(edit.table, edit.values);
                else
                    done = dictionary.remove(edit.table,
                                             {"3", "dm", "D01", "00", "", "ord", "1110m0001",
                                              edit.values.value("sern")});
                if (!done.ok())
                    return done;
            }
            // A default RowResult counts as success.
            return RowResult();
        });
        // A write leaves its transaction open until it is committed. Without this commit, the
        // session's edits would be refused for the pending transaction and not for the changed
        // row.
        if (committed.ok())
            committed = dictionary.commit();
    };
    f.provider().expect(e);

    const Outcome o = f.call(startSession("kxadv3518m000", "kxadv300", kFormKey, ""));

    QVERIFY2(committed.ok(), qPrintable(committed.reason));
    QCOMPARE(o.returnValue, "0");
    QCOMPARE(commands(dictionary), after);
    QVERIFY(!dictionary.inTransaction());
    // The expectation was used up, so the session did open. Without this check an empty list of
    // failures would prove little.
    QCOMPARE(f.provider().outstanding().size(), 0);
    if (refusal.isEmpty()) {
        QCOMPARE(f.provider().failures(), QStringList());
    } else {
        QCOMPARE(f.provider().failures().size(), 1);
        QVERIFY2(f.lastReason().contains(refusal), qPrintable(f.lastReason()));
    }
}

// While the editor has a write transaction pending, a session may not store its edits: they are
// refused, the session's rows stay as they were, and the transaction is neither committed nor
// rolled back on the editor's behalf.
void TestSessionHost::editsWaitForTheWriteTransaction()
{
    SessionHostFixture f;
    QVERIFY2(f.create(), qPrintable(f.reason()));
    // The editor's pending write, not committed yet.
    QVERIFY(f.dictionary()
                .write([&] { return f.dictionary().insert("kxadv140", labelRow("dmnew", 1, 5)); })
                .ok());
    // The edit is valid by itself, so the pending transaction is the sole reason left for refusing
    // it.
    f.provider().expect(expectation(
        "start.vemo.session", editsAnswer({{RowEdit::Op::Delete, "kxadv316", {{"sern", 1}}}})));

    const Outcome o = f.call(startSession("kxadv3518m000", "kxadv300", kFormKey, ""));

    QCOMPARE(o.returnValue, "0");
    QVERIFY2(f.lastReason().contains("write transaction"), qPrintable(f.lastReason()));
    QCOMPARE(commands(f.dictionary()), QStringList({"1=print", "2=mail"}));
    // The editor's transaction is still its own to end.
    QVERIFY(f.dictionary().inTransaction());
    // Rolling back must still remove dmnew. Had the session committed anything, the editor's row
    // would have become permanent with it.
    QVERIFY(f.dictionary().rollback().ok());
    QList<QVariantMap> rows;
    QVERIFY(f.dictionary().select("kxadv140", {"2", "dm", "dmnew"}, &rows).ok());
    QVERIFY(rows.isEmpty());
}

// Covers the two sessions that store something, form commands and documentation, each under the
// three kinds of lock, and then both again with a change the other program made while it held the
// lock.
void TestSessionHost::storeUnderALockKeepsTheSessionOpen_data()
{
    QTest::addColumn<QString>("callText");
    QTest::addColumn<qme::sim::SessionAnswer>("typed");
    QTest::addColumn<qme::test::DictionaryLockHolder::Lock>("lock");
    QTest::addColumn<QString>("table");
    // The row of that table the answer stores, "column=value" of the
    // column it changes, before and after.
    QTest::addColumn<QVariantList>("key");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // What the other program writes under its write lock (empty: a write
    // that changes nothing), and the refusal of OK after the lock.
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("refusal");

    using Lock = qme::test::DictionaryLockHolder::Lock;
    const SessionAnswer commands = editsAnswer(
        {{RowEdit::Op::Update, "kxadv316", {{"sern", 1}, {"mscf", "Print order X"}}}});
    SessionAnswer documentation = answerOf(SessionAnswer::Kind::Text);
    documentation.text = "The number of the order, unique per package.";
    const QString commandSession = startSession("kxadv3518m000", "kxadv300", kFormKey, "");
    const QString documentationSession
        = docCall("write.tech.doc", "1110m0001", "dmord100.orno");
    // The rows here come from the file that the dictionary fixture creates, not from
    // SessionHostFixture; there the form's commands are kept in language 2.
    const QVariantList commandKey {"2", "dm", "D01", "00", "", "ord", "1110m0001", 1};
    // The rkey joins module, form code and field: "ord", "1110m0001" and "dmord100.orno".
    const QVariantList documentationKey {"dm", "D01", "00", "", 4, "ord1110m0001dmord100.orno", 2};

    // A read lock holds off the commit, the other two the write itself.
    for (const auto &[name, lock] :
         {std::pair {"read lock", Lock::Read}, std::pair {"write lock", Lock::Write},
          std::pair {"exclusive lock", Lock::Exclusive}}) {
        // addRow formats like printf, so name has to be a plain char pointer. The pair deduces
        // just that from the literals; a QString would not do here.
        QTest::addRow("form commands edit, %s", name)
            << commandSession << commands << lock << "kxadv316" << commandKey << "mscf"
            << "Print order"
            << "Print order X" << "" << "";
        QTest::addRow("documentation text, %s", name)
            << documentationSession << documentation << lock << "kxadv150" << documentationKey
            << "text"
            << "The number of the order." << documentation.text << "" << "";
    }
    // OK after the lock is made over the rows the session showed, not over
    // those the other program wrote while it held the lock.
    QTest::newRow("form commands edit, the row changed under the lock")
        << commandSession << commands << Lock::Write << "kxadv316" << commandKey << "mscf"
        << "Print order"
        << "Print orders"
        << "UPDATE kxadv316 SET mscf = 'Print orders' WHERE clan = '2' AND cfrm = '1110m0001' "
           "AND sern = 1"
        << "the session's changes were not made: update of kxadv316: the row was changed by "
           "another program since the session showed it";
    QTest::newRow("documentation text, the row changed under the lock")
        << documentationSession << documentation << Lock::Write << "kxadv150" << documentationKey
        << "text"
        << "The number of the order."
        << "Theirs"
        << "UPDATE kxadv150 SET text = 'Theirs' WHERE rkey = 'ord1110m0001dmord100.orno'"
        << "the documentation was not saved: update of kxadv150: the row was changed by "
           "another program since the session showed it";
}

// Another program holds the dictionary past the host's wait when the user
// presses OK (Save) in a session that edits rows: the write waits, stores
// nothing, the user is told the one in-use answer without any word of the
// database driver, and the session stays open with what was typed; once
// the lock is gone, OK stores it over the rows the session showed.
void TestSessionHost::storeUnderALockKeepsTheSessionOpen()
{
    QFETCH(QString, callText);
    QFETCH(SessionAnswer, typed);
    QFETCH(qme::test::DictionaryLockHolder::Lock, lock);
    QFETCH(QString, table);
    QFETCH(QVariantList, key);
    QFETCH(QString, column);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, theirs);
    QFETCH(QString, refusal);

    // The wait is kept short because the test really sits through it. The timeout belongs to the
    // class Dictionary and not to one object, so the guard puts back 5000 even when a check leaves
    // the function early.
    constexpr int busyTime = 300;
    Dictionary::setBusyTimeout(busyTime);
    const auto restore = qScopeGuard([] { Dictionary::setBusyTimeout(5000); });
    // The lock is taken from outside the host's own connection, so the dictionary has to be a
    // file. The folder is declared before the fixture and therefore removed after the dictionary
    // is gone.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath("vemo.sqlite");
    VemoDictionaryFixture fixture;
    QVERIFY2(fixture.createFile(file), qPrintable(fixture.reason()));
    auto provider = std::make_shared<ScriptedProvider>();
    VemoSimulator::Config config = fixture.config();
    config.sessionProvider = provider;
    VemoSimulator sim(config);
    const auto stored = [&] {
        QList<QVariantMap> rows;
        if (!fixture.dictionary().select(table, key, &rows).ok())
            return QStringLiteral("<unread>");
        return rows.isEmpty() ? QStringLiteral("<none>")
                              : rows.constFirst().value(column).toString();
    };
    QCOMPARE(stored(), before);

    // The user types and presses OK while the other program takes its lock.
    std::unique_ptr<qme::test::DictionaryLockHolder> holder;
    QElapsedTimer waited;
    SessionRequest opened;
    // The part of the call text before the first bracket is the function's name, such as
    // write.tech.doc, and that is what an expectation is matched by.
    SessionExpectation first = expectation(callText.section('(', 0, 0), typed);
    first.check = [&](const SessionRequest &request) {
        opened = request;
        // The session's window runs the event loop: the call's read
        // snapshot ends.
        QCoreApplication::processEvents();
        // The minute is far longer than the busy time, so the lock does not run out during the
        // test but ends when the second check releases it.
        holder = theirs.isEmpty()
            ? std::make_unique<qme::test::DictionaryLockHolder>(file, lock, std::chrono::minutes(1))
            : std::make_unique<qme::test::DictionaryLockHolder>(
                  file, lock, std::chrono::minutes(1), theirs.toStdString());
        // Inside a lambda a failed check leaves just the lambda. The test is marked as failed, but
        // the call goes on.
        QVERIFY2(holder->held(), qPrintable(holder->why()));
        // Started once the lock is held, so taking the lock does not count as waiting.
        waited.start();
    };
    // The session still open after the in-use answer: OK again once the
    // other program let go.
    qint64 took = -1;
    // What the checks see is copied out and compared after the call, because by then the provider
    // has been told more and the row may have been stored.
    QStringList toldThen;
    QString storedThen;
    bool released = false;
    SessionExpectation again = expectation(callText.section('(', 0, 0), typed);
    again.check = [&](const SessionRequest &request) {
        // The second opening comes right after the first store gave up. With 300 ms of busy time
        // the elapsed time must be at least 250 and below 900, which allows for an imprecise timer
        // but not for several waits in a row.
        took = waited.elapsed();
        toldThen = provider->told();
        // The session must come back with the rows it first showed. Rows read afresh would hide a
        // change made under the lock, and the answer would then overwrite it.
        QCOMPARE(request.rows, opened.rows);
        QCOMPARE(request.text, opened.text);
        // Released before this check returns, so the second answer finds the dictionary free. The
        // row is read in between, when nothing from the session may be stored yet.
        released = holder->release();
        storedThen = stored();
    };
    // The same answer is given twice, once for each press of OK, and the expectations are used in
    // the order they were added.
    provider->expect(first);
    provider->expect(again);

    const Outcome o = call(sim, kExtInt, callText);

    QCOMPARE(o.lastError, 0);
    QCOMPARE(o.returnValue, "0");
    QCOMPARE(provider->outstanding().size(), 0);
    // The in-use answer is not a failure. A refusal after the lock is, and it is recorded with a
    // description of the request as it was first opened.
    if (refusal.isEmpty())
        QVERIFY2(provider->failures().isEmpty(), qPrintable(provider->verdict()));
    else
        QCOMPARE(provider->failures(),
                 QStringList {"the host refused the answer to " + describeSessionRequest(opened)
                              + ": " + refusal});
    // One wait of the busy time, one answer, nothing stored under the lock.
    QVERIFY2(took >= busyTime - 50 && took < 3 * busyTime, qPrintable(QString::number(took)));
    QCOMPARE(toldThen, QStringList {dictionaryInUseText()});
    // Still a single text at the end: a refusal of the second OK goes to the provider's failures
    // and not to what it was told.
    QCOMPARE(provider->told(), QStringList {dictionaryInUseText()});
    QVERIFY(released);
    // Once the lock is gone, the rows are as the other program left them.
    QCOMPARE(storedThen, theirs.isEmpty() ? before : after);
    // No word of the database driver anywhere the user could read it.
    const QString shown = provider->told().join('\n') + provider->failures().join('\n');
    // The search ignores case and covers both places where a text can reach the user.
    for (const QString driverText : {"database is locked", "Unable to fetch row", "locked"})
        QVERIFY2(!shown.contains(driverText, Qt::CaseInsensitive), qPrintable(shown));
    // OK after the lock stored what was typed, or, refused, nothing.
    QCOMPARE(stored(), after);
    QVERIFY(!fixture.dictionary().inTransaction());
}

// Each call here works while the dictionary is free, so the lock alone accounts for the outcome.
// Views are included as well as edits, because both read before they open.
void TestSessionHost::sessionReadUnderALockIsNoAnswer_data()
{
    QTest::addColumn<QString>("callText");

    QTest::newRow("the form's own session")
        << startSession("dmord1110m000", "", "", "", 10, 1);
    QTest::newRow("form commands") << startSession("kxadv3518m000", "kxadv300", kFormKey, "");
    QTest::newRow("label pick")
        << startSession("kxadv1140m000", "kxadv140", "2dm", "clab ,leng ,lhgt");
    QTest::newRow("documentation edit")
        << docCall("write.tech.doc", "1110m0001", "dmord100.orno");
    QTest::newRow("documentation view") << docCall("read.tech.doc", "1110m0001", "dmord100.orno");
    QTest::newRow("script") << "ext.edit.script(\"dm\",\"ord\",\"1110m000\")";
}

// What a session shows is read before it opens; a read that met another
// program's exclusive lock past the host's wait opens no session and is
// answered as the dictionary in use, never as a session or row that does
// not exist.
void TestSessionHost::sessionReadUnderALockIsNoAnswer()
{
    QFETCH(QString, callText);

    // Each read has to wait this long before it gives up, so the time is shorter still than in the
    // test of storing.
    Dictionary::setBusyTimeout(100);
    const auto restore = qScopeGuard([] { Dictionary::setBusyTimeout(5000); });
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath("vemo.sqlite");
    VemoDictionaryFixture fixture;
    QVERIFY2(fixture.createFile(file), qPrintable(fixture.reason()));
    auto provider = std::make_shared<ScriptedProvider>();
    VemoSimulator::Config config = fixture.config();
    config.sessionProvider = provider;
    VemoSimulator sim(config);
    // Taken when the simulator already exists and before the call, so it is the reading for the
    // session that meets the lock.
    qme::test::DictionaryLockHolder holder(file, qme::test::DictionaryLockHolder::Lock::Exclusive,
                                           std::chrono::minutes(1));
    QVERIFY2(holder.held(), qPrintable(holder.why()));

    const Outcome o = call(sim, kExtInt, callText);

    // The answer is an error of its own. Return value -1 would say that the session cannot run,
    // and 1 that a script does not exist, and neither is known while the dictionary cannot be
    // read.
    QCOMPARE(o.lastError, HostError::DictionaryBusy);
    // No session was asked for (the provider expects none).
    QVERIFY2(provider->verdict().isEmpty(), qPrintable(provider->verdict()));
    QVERIFY(holder.release());
}

// Both answers change a row that exists, so both end in an UPDATE, which is the statement the
// planted trigger stops.
void TestSessionHost::failedWriteIsToldWithoutDriverText_data()
{
    QTest::addColumn<QString>("callText");
    QTest::addColumn<qme::sim::SessionAnswer>("answer");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("told");

    SessionAnswer text = answerOf(SessionAnswer::Kind::Text);
    text.text = "The order's number.";
    QTest::newRow("form commands edit")
        << startSession("kxadv3518m000", "kxadv300", kFormKey, "")
        << editsAnswer({{RowEdit::Op::Update, "kxadv316", {{"sern", 1}, {"mscf", "print all"}}}})
        << "kxadv316"
        << "the session's changes were not made: the dictionary could not be written";
    QTest::newRow("documentation text")
        << docCall("write.tech.doc", "1110m0001", "orno") << text << "kxadv150"
        << "the documentation was not saved: the dictionary could not be written";
}

// The dictionary fails a session's write for a reason of its own: the
// session's refusal says so in the host's words; the database's own words
// go to the call log only.
void TestSessionHost::failedWriteIsToldWithoutDriverText()
{
    QFETCH(QString, callText);
    QFETCH(SessionAnswer, answer);
    QFETCH(QString, table);
    QFETCH(QString, told);

    SessionHostFixture f;
    QVERIFY2(f.create(), qPrintable(f.reason()));
    // The query must run on the dictionary's own connection, because a temporary trigger exists
    // only for the connection that made it. RAISE(ABORT) makes the update fail with the planted
    // text, which can then be looked for wherever messages go.
    QSqlQuery plant(f.dictionary().database());
    QVERIFY2(plant.exec(QStringLiteral("CREATE TEMP TRIGGER planted BEFORE UPDATE ON %1 "
                                       "BEGIN SELECT RAISE(ABORT, 'planted fault'); END")
                            .arg(table)),
             qPrintable(plant.lastError().text()));
    // An empty key selects the whole table, so the later comparison notices a change in any row
    // and not just in the one edited.
    QList<QVariantMap> before;
    QVERIFY(f.dictionary().select(table, {}, &before).ok());
    f.provider().expect(expectation(callText.section('(', 0, 0), answer));

    const Outcome o = f.call(callText);

    QCOMPARE(o.returnValue, "0");
    QCOMPARE(f.provider().outstanding().size(), 0);
    QCOMPARE(f.provider().failures().size(), 1);
    // The text must end with the host's own words; anything from the database added behind them
    // would fail the check.
    QVERIFY2(f.provider().failures().constFirst().endsWith(": " + told),
             qPrintable(f.provider().failures().constFirst()));
    // The in-use text is kept for a locked dictionary, where pressing OK again can help. This
    // failure is final, so nothing is told and the answer is refused.
    QCOMPARE(f.provider().told(), QStringList());
    QVERIFY2(f.lastReason().contains("planted fault"), qPrintable(f.lastReason()));
    QList<QVariantMap> after;
    QVERIFY(f.dictionary().select(table, {}, &after).ok());
    QCOMPARE(after, before);
    QVERIFY(!f.dictionary().inTransaction());
}

// The session is opened on kxadv300 but inserts a label into kxadv140, which a form-command
// session would refuse. No form completes the key here, so the edit carries the whole row.
void TestSessionHost::maintenanceEditsAnyTable()
{
    SessionHostFixture f;
    QVERIFY2(f.create(), qPrintable(f.reason()));
    SessionExpectation e
        = expectation("start.vemo.session",
                      editsAnswer({{RowEdit::Op::Insert, "kxadv140", labelRow("dmnew", 1, 5)}}));
    SessionRequest seen;
    e.check = [&seen](const SessionRequest &request) { seen = request; };
    f.provider().expect(e);

    const Outcome o = f.call(startSession("kxadv3110s000", "kxadv300", kFormKey, "clab", 40));

    QCOMPARE(o.returnValue, "0");
    // A column is named and there is room in the buffer, yet a maintenance session writes no
    // record: the call comes back as sent.
    QCOMPARE(o.echo, startSession("kxadv3110s000", "kxadv300", kFormKey, "clab", 40));
    QCOMPARE(seen.startKey, kFormKey);
    QList<QVariantMap> rows;
    QVERIFY(f.dictionary().select("kxadv140", {"2", "dm", "dmnew"}, &rows).ok());
    QCOMPARE(rows.size(), 1);
    QVERIFY(!f.dictionary().inTransaction());
}

// The call returns 0 for a chosen icon and 1 for none. The name comes back filled up with blanks
// like the argument it replaces.
void TestSessionHost::selectIcon_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<qme::sim::SessionAnswer>("answer");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("returnValue");
    // Output 2 as it comes back; empty: as sent.
    QTest::addColumn<QString>("icon");

    SessionAnswer lorry = answerOf(SessionAnswer::Kind::Icon);
    lorry.icon = "lorry";
    SessionAnswer bike = answerOf(SessionAnswer::Kind::Icon);
    bike.icon = "bike";

    QTest::newRow("chosen") << "form_dm" << lorry << 0 << "0"
                            << "lorry           ";
    QTest::newRow("group compared trimmed") << " form_dm " << lorry << 0 << "0"
                                            << "lorry           ";
    QTest::newRow("cancelled") << "form_dm" << SessionAnswer::cancel() << 0 << "1"
                               << "";
    // The bike exists, but in group form_xx. An icon outside the group that was asked for counts
    // as no choice.
    QTest::newRow("icon of another group") << "form_dm" << bike << 0 << "1"
                                           << "";
    // The group name has 18 characters, more than its column takes, so the call fails before a
    // session opens.
    QTest::newRow("group longer than its column")
        << "form_dm_0123456789" << SessionAnswer() << HostError::ValueTooLong << ""
        << "";
}

void TestSessionHost::selectIcon()
{
    QFETCH(QString, group);
    QFETCH(SessionAnswer, answer);
    QFETCH(int, error);
    QFETCH(QString, returnValue);
    QFETCH(QString, icon);

    SessionHostFixture f;
    QVERIFY2(f.create(), qPrintable(f.reason()));
    SessionExpectation e = expectation("select.icon", answer);
    SessionRequest seen;
    e.check = [&seen](const SessionRequest &request) { seen = request; };
    // With an error no session may run, so an expectation would stay open.
    if (error == 0)
        f.provider().expect(e);

    const QString callText
        = QStringLiteral("select.icon(%1,\"truck           \")").arg(quote(group));
    const Outcome o = f.call(callText);

    QCOMPARE(o.lastError, error);
    if (error != 0)
        return;
    QCOMPARE(o.returnValue, returnValue);
    QCOMPARE(o.echo,
             icon.isEmpty() ? callText
                            : QStringLiteral("select.icon(%1,%2)").arg(quote(group), quote(icon)));
    // The second argument is sent filled with blanks and reaches the provider trimmed.
    QCOMPARE(seen.iconName, "truck");
    // The group has two of the fixture's three icons, and they are offered in order of their
    // names.
    QCOMPARE(seen.icons.size(), 2);
    QCOMPARE(seen.icons.at(0).name, "lorry");
    QCOMPARE(seen.icons.at(1).name, "truck");
}

// Reading and writing show the same stored text and differ in what the answer may do. The expected
// rows are the whole of kxadv150 after the call, so a row too many would be noticed as well.
void TestSessionHost::documentation_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("formCode");
    QTest::addColumn<QString>("field");
    QTest::addColumn<qme::sim::SessionAnswer>("answer");
    QTest::addColumn<QString>("shown");
    // The texts of kxadv150 afterwards, "rkey=text".
    QTest::addColumn<QStringList>("rows");

    const QString stored = "ord1110m0001orno=The order number.";
    SessionAnswer changed = answerOf(SessionAnswer::Kind::Text);
    changed.text = "Number of the order.\nUnique per package.";
    // The text is left empty on purpose: saving an emptied text deletes the row instead of storing
    // an empty one.
    SessionAnswer emptied = answerOf(SessionAnswer::Kind::Text);
    SessionAnswer fresh = answerOf(SessionAnswer::Kind::Text);
    fresh.text = "Customer.";

    QTest::newRow("read") << "read.tech.doc"
                          << "1110m0001"
                          << "orno" << SessionAnswer::cancel() << "The order number."
                          << QStringList {stored};
    // A field without documentation still opens the session, with an empty text that is marked as
    // not existing.
    QTest::newRow("read, none") << "read.tech.doc"
                                << "1110m0001"
                                << "cuno" << SessionAnswer::cancel() << "" << QStringList {stored};
    QTest::newRow("write saved") << "write.tech.doc"
                                 << "1110m0001"
                                 << "orno" << changed << "The order number."
                                 << QStringList {"ord1110m0001orno=" + changed.text};
    QTest::newRow("write emptied deletes")
        << "write.tech.doc"
        << "1110m0001"
        << "orno" << emptied << "The order number." << QStringList();
    QTest::newRow("write cancelled keeps")
        << "write.tech.doc"
        << "1110m0001"
        << "orno" << SessionAnswer::cancel() << "The order number." << QStringList {stored};
    // The form code has 8 characters and takes 9 in the key, so a blank goes between code and
    // field: "ord1110m001 cuno". Without it, code and field could run together in more than one
    // way.
    QTest::newRow("write new, form code blank-filled")
        << "write.tech.doc"
        << "1110m001"
        << "cuno" << fresh << "" << QStringList {stored, "ord1110m001 cuno=Customer."};
}

void TestSessionHost::documentation()
{
    QFETCH(QString, function);
    QFETCH(QString, formCode);
    QFETCH(QString, field);
    QFETCH(SessionAnswer, answer);
    QFETCH(QString, shown);
    QFETCH(QStringList, rows);

    SessionHostFixture f;
    QVERIFY2(f.create(), qPrintable(f.reason()));
    SessionExpectation e = expectation(function, answer);
    SessionRequest seen;
    e.check = [&seen](const SessionRequest &request) { seen = request; };
    f.provider().expect(e);

    const Outcome o = f.call(docCall(function, formCode, field));

    QCOMPARE(o.lastError, 0);
    QCOMPARE(o.returnValue, "0");
    QVERIFY2(f.provider().verdict().isEmpty(), qPrintable(f.provider().verdict()));
    QCOMPARE(seen.kind,
             function == "read.tech.doc" ? SessionKind::DocumentView : SessionKind::DocumentEdit);
    QCOMPARE(seen.text, shown);
    // The request says separately whether a text is stored, because an empty text alone would not
    // tell a new documentation from an old one.
    QCOMPARE(seen.textExists, !shown.isEmpty());
    QList<QVariantMap> stored;
    QVERIFY(f.dictionary().select("kxadv150", {}, &stored).ok());
    QStringList texts;
    for (const QVariantMap &row : std::as_const(stored))
        texts.append(row.value("rkey").toString() + QLatin1Char('=')
                     + row.value("text").toString());
    QCOMPARE(texts, rows);
    QVERIFY(!f.dictionary().inTransaction());
}

// The two rows with codes of ten characters are refused with an error, while a script that does
// not exist is answered with return value 1 and no error.
void TestSessionHost::script_data()
{
    QTest::addColumn<QString>("callText");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("returnValue");
    QTest::addColumn<QString>("shown");

    // The blank after the code is dropped before the script is looked up, so this finds the row
    // 1110m000.
    QTest::newRow("shown") << "ext.edit.script(\"dm\",\"ord\",\"1110m000 \")" << 0 << "0"
                           << "function main()";
    QTest::newRow("unknown script") << "ext.edit.script(\"dm\",\"ord\",\"1110m009\")" << 0 << "1"
                                    << "";
    QTest::newRow("code longer than its column")
        << "ext.edit.script(\"dm\",\"ord\",\"1110m000xx\")" << HostError::ValueTooLong << ""
        << "";
    QTest::newRow("documentation form code longer than 9")
        << docCall("read.tech.doc", "1110m00011", "orno") << HostError::ValueTooLong << ""
        << "";
}

void TestSessionHost::script()
{
    QFETCH(QString, callText);
    QFETCH(int, error);
    QFETCH(QString, returnValue);
    QFETCH(QString, shown);

    SessionHostFixture f;
    QVERIFY2(f.create(), qPrintable(f.reason()));
    SessionRequest seen;
    // An empty text in the data means that no session may open. Nothing is expected then, and the
    // empty verdict at the end confirms that the provider was not asked.
    if (!shown.isEmpty()) {
        SessionExpectation e = expectation("ext.edit.script", SessionAnswer::cancel());
        e.check = [&seen](const SessionRequest &request) { seen = request; };
        f.provider().expect(e);
    }

    const Outcome o = f.call(callText);

    QCOMPARE(o.lastError, error);
    QCOMPARE(o.returnValue, returnValue);
    QCOMPARE(seen.text, shown);
    QVERIFY2(f.provider().verdict().isEmpty(), qPrintable(f.provider().verdict()));
}

// The configuration is used as the dictionary fixture gives it, without a provider. The call must
// still be answered, as if the user had cancelled, and the log tells this apart from a real
// cancel.
void TestSessionHost::withoutProviderSessionsAreCancelled()
{
    VemoDictionaryFixture dictionary;
    QVERIFY2(dictionary.create(), qPrintable(dictionary.reason()));
    QVERIFY(dictionary.insert("kxadv140", {labelRow("dmorno", 1, 20)}));
    VemoSimulator sim(dictionary.config());

    const QString callText = startSession("kxadv1140m000", "kxadv140", "", "clab");
    const Outcome o = call(sim, kExtInt, callText);

    QCOMPARE(o.returnValue, "0");
    QCOMPARE(o.echo, callText);
    QVERIFY(sim.callLog().constLast().reason.contains("no session provider"));
}

// Runs the form's own session before and after a dump of the form. The first has no text to show
// and the second shows the dump, so the simulator has to remember it between calls.
void TestSessionHost::formSessionShowsTheLastDump()
{
    SessionHostFixture f;
    QVERIFY2(f.create(), qPrintable(f.reason()));
    QList<SessionRequest> seen;
    // Both sessions give the same answer, so the requests are collected in one list, and their
    // order in it is the order of the calls.
    for (int i = 0; i < 2; ++i) {
        SessionExpectation e = expectation("start.vemo.session", SessionAnswer::cancel());
        e.check = [&seen](const SessionRequest &request) { seen.append(request); };
        f.provider().expect(e);
    }

    f.call(startSession("dmord1110m000", "", "", "", 10, 0));
    const Outcome dumped
        = f.call("ext.dump.form(\"dm\",\"ord\",\"1110m0001\",\"2\",\"D01\",\"00\",\"\")");
    QCOMPARE(dumped.returnValue, "0");
    // The number differs from that of the first session, so the comparison below shows that it is
    // passed on from the call.
    const Outcome o = f.call(startSession("dmord1110m000", "", "", "", 10, 1));

    QCOMPARE(o.returnValue, "0");
    QVERIFY2(f.provider().verdict().isEmpty(), qPrintable(f.provider().verdict()));
    QCOMPARE(seen.size(), 2);
    QVERIFY(!seen.at(0).textExists);
    QCOMPARE(seen.at(0).number, 0);
    QVERIFY(seen.at(1).textExists);
    QVERIFY2(seen.at(1).text.contains("1110m0001"), qPrintable(seen.at(1).text));
    QCOMPARE(seen.at(1).number, 1);
}

// A picture is kept with the catalogue's answers and is joined to the icon by group and name when
// the session opens.
void TestSessionHost::iconsCarryTheirPictures()
{
    SessionHostFixture f;
    QVERIFY2(f.create(), qPrintable(f.reason()));
    CatalogueAnswers *answers = CatalogueAnswers::of(f.sim());
    QVERIFY(answers);
    // The length is given because the bytes are not text: 8 for the PNG signature and 6 for
    // "-truck". The host passes them on as they are, so they need not form a whole picture.
    const QByteArray png("\x89PNG\r\n\x1a\n-truck", 14);
    QVERIFY(answers->setIconPicture("form_dm", "truck", png).ok());
    SessionExpectation e = expectation("select.icon", SessionAnswer::cancel());
    SessionRequest seen;
    e.check = [&seen](const SessionRequest &request) { seen = request; };
    f.provider().expect(e);

    // Cancelling returns 1 for this function, whereas a cancelled start.vemo.session returns 0.
    QCOMPARE(f.call("select.icon(\"form_dm\",\"\")").returnValue, "1");

    QCOMPARE(seen.icons.size(), 2);
    // The lorry has no picture set, and an empty array says so; the icon is offered all the same.
    QCOMPARE(seen.icons.at(0).picture, QByteArray());
    QCOMPARE(seen.icons.at(1).picture, png);
}

// An answer set for a function takes the place of the session: the given value is returned, the
// arguments come back as sent, and the provider hears nothing of the call.
void TestSessionHost::sessionAnswersCanBeOverridden()
{
    SessionHostFixture f;
    QVERIFY2(f.create(), qPrintable(f.reason()));
    CatalogueAnswers *answers = CatalogueAnswers::of(f.sim());
    QVERIFY(answers);
    HandlerResult five;
    five.returnValue = "5";
    answers->overrideAnswer(kExtInt, "start.vemo.session", 1, five);

    // Nothing expected: the overridden call runs no session.
    const QString callText = startSession("kxadv1140m000", "kxadv140", "", "clab");
    const Outcome o = f.call(callText);

    QCOMPARE(o.returnValue, "5");
    QCOMPARE(o.echo, callText);
    QVERIFY2(f.provider().verdict().isEmpty(), qPrintable(f.provider().verdict()));
}

// The class with Q_OBJECT stands in a source file and not in a header, so the moc output has to be
// included at the end, after the class is known.
QTEST_MAIN(TestSessionHost)
#include "tst_sessionhost.moc"
