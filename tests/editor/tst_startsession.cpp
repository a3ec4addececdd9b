// Start session in the single- and multi-occurrence views, in-process on the
// demo form against the simulated host with a fresh dictionary per case and
// scripted host sessions: the calls the host gets, the runtime-form check,
// and the save question before the session.

#include "EditorRunFixture.h"

#include "host/CallPath.h"

#include <QAction>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

const QString kSession = QStringLiteral("dmord1110m000");

QString checkCall()
{
    return QStringLiteral("check.runtime.form.vrc(\"dmord1110m000\",\"D01 \",\"00\",\"    \")");
}

QString startCall(int view)
{
    return QStringLiteral("start.vemo.session(\"dmord1110m000\",\"\",\"\",%1,\"\",\"\",\"\")")
        .arg(view);
}

} // namespace

class TestStartSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void sessionOfEitherView_data();
    void sessionOfEitherView();
    void sessionStartsWithoutAnyDump();
    void saveQuestion_data();
    void saveQuestion();
    void readOnlyAsksNothing();
    void fieldLimitStoresNothing();
    void fieldBeyondColumnStops();
    void lockStartsNothing_data();
    void lockStartsNothing();
    void refusedCheckStartsAnyway();

private:
    // Opens the demo form and brings the dictionary up to what the layout
    // computes, with the host's dump or without it (a store in mode "i").
    frm_QuillmarEditor &openStored(bool dumped, const QString &mode = QStringLiteral(" "));
    // The form's own session is expected once; seen receives what it showed.
    void expectFormSession(int view);
    QStringList sessionCalls() const;

    EditorRunFixture f;
    QList<sim::SessionRequest> m_seen;
};

void TestStartSession::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
    m_seen.clear();
}

void TestStartSession::cleanup()
{
    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY2(f.sessions->verdict().isEmpty(), qPrintable(f.sessions->verdict()));
    f.tearDown();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

frm_QuillmarEditor &TestStartSession::openStored(bool dumped, const QString &mode)
{
    frm_QuillmarEditor &w = f.open(mode);
    [&] { QVERIFY2(!w.programEnded(), "the demo form did not open"); }();
    if (mode != QLatin1String("r")) {
        const QString letter = gFormContext.sEditMode.text();
        if (!dumped)
            gFormContext.sEditMode = QStringLiteral("i");
        w.mnuFSave_Click();
        gFormContext.sEditMode = letter;
        [&] { QVERIFY(!gbDesignChanged); }();
    }
    [&] { QCOMPARE(f.lastDump().isEmpty(), !dumped); }();
    f.host->clearCallLog();
    return w;
}

void TestStartSession::expectFormSession(int view)
{
    sim::SessionExpectation session;
    session.call = QStringLiteral("start.vemo.session");
    session.session = kSession;
    session.table = QString();
    session.check = [this, view](const sim::SessionRequest &request) {
        QCOMPARE(request.number, view);
        m_seen << request;
    };
    f.sessions->expect(session);
}

QStringList TestStartSession::sessionCalls() const
{
    return f.calls({QStringLiteral("check.runtime.form.vrc"),
                    QStringLiteral("start.vemo.session")});
}

void TestStartSession::sessionOfEitherView_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("view");

    QTest::newRow("single-occurrence") << "mnuOSO" << 1;
    QTest::newRow("multi-occurrence") << "mnuOMO" << 0;
}

void TestStartSession::sessionOfEitherView()
{
    QFETCH(QString, item);
    QFETCH(int, view);
    frm_QuillmarEditor &w = openStored(true);
    expectFormSession(view);
    QAction *command = w.menuItem(item);
    QVERIFY(command->isEnabled());

    command->trigger();

    QCOMPARE(sessionCalls(), QStringList({checkCall(), startCall(view)}));
    QCOMPARE(m_seen.size(), 1);
    // The session runs the form as the last dump holds it.
    QVERIFY(m_seen.first().textExists);
    QCOMPARE(m_seen.first().text, f.lastDump());
    QVERIFY(w.msSessionReturn.isEmpty());
    QVERIFY(!gbDesignChanged);
}

void TestStartSession::sessionStartsWithoutAnyDump()
{
    frm_QuillmarEditor &w = openStored(false);
    expectFormSession(1);
    f.expectHostBox(QStringLiteral("qmrs0130"), vbExclamation);

    w.mnuOSO_Click();

    QCOMPARE(sessionCalls(), QStringList({checkCall(), startCall(1)}));
    QCOMPARE(m_seen.size(), 1);
    QVERIFY(!m_seen.first().textExists);
}

void TestStartSession::saveQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("stored");

    QTest::newRow("Yes stores, then starts") << int(vbYes) << true << true;
    QTest::newRow("No starts the stored form") << int(vbNo) << true << false;
    QTest::newRow("Cancel stops") << int(vbCancel) << false << false;
}

void TestStartSession::saveQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, started);
    QFETCH(bool, stored);
    frm_QuillmarEditor &w = openStored(true);
    const qint32 orno = f.slotOf(QStringLiteral("dmord100.orno"));
    EditorRunFixture::toggleMandatory(orno);
    const QString dumpBefore = f.lastDump();
    f.expectHostBox(QStringLiteral("qmrs0003"), vbYesNoCancel + vbExclamation, answer);
    if (started)
        expectFormSession(0);

    w.mnuOMO_Click();

    QCOMPARE(sessionCalls(),
             started ? QStringList({checkCall(), startCall(0)}) : QStringList());
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), orno).value("mand").toLongLong(),
             stored ? 1 : 2);
    QCOMPARE(gbDesignChanged, !stored);
    // A save before the session dumps the form anew.
    QCOMPARE(f.lastDump() != dumpBefore, stored);
    QVERIFY(!w.mbSaveAndExit);
}

void TestStartSession::readOnlyAsksNothing()
{
    frm_QuillmarEditor &w = openStored(false, QStringLiteral("r"));
    gbDesignChanged = true;
    expectFormSession(1);
    f.expectHostBox(QStringLiteral("qmrs0130"), vbExclamation);

    w.mnuOSO_Click();

    QCOMPARE(sessionCalls(), QStringList({checkCall(), startCall(1)}));
    QVERIFY(f.calls({QStringLiteral("execute.kirv.set")}).isEmpty());
}

void TestStartSession::fieldLimitStoresNothing()
{
    frm_QuillmarEditor &w = openStored(true);
    EditorRunFixture::growDesignTo(w, 1000);
    f.expectHostBox(QStringLiteral("qmrs0003"), vbYesNoCancel + vbExclamation, vbYes);
    f.platform->prompts.expectMessage(EditorRunFixture::tooManyFields(1000), vbOKOnly);
    expectFormSession(1);

    w.mnuOSO_Click();

    QVERIFY(f.calls({QStringLiteral("execute.kirv.set"), QStringLiteral("ext.dump.form")})
                .isEmpty());
    QCOMPARE(f.rows(QStringLiteral("kxadv301")).size(), 14);
    QCOMPARE(sessionCalls(), QStringList({checkCall(), startCall(1)}));
}

void TestStartSession::fieldBeyondColumnStops()
{
    frm_QuillmarEditor &w = openStored(true);
    const qint32 orno = f.slotOf(QStringLiteral("dmord100.orno"));
    gaFields[size_t(orno)].iLabelLengthSO = 300;
    f.platform->prompts.expectMessage(f.hostText(QStringLiteral("qmrs0128")).left(8),
                                      vbExclamation);

    w.mnuOSO_Click();

    QVERIFY(sessionCalls().isEmpty());
    QVERIFY(gbDesignChanged);
}

// Start session whose host call meets the dictionary in use (another
// program holds the lock past the host's wait): the in-use box is its one
// answer, and no session is started; nothing is changed but what a Save
// from its question stored and said so. The form was started once before
// in the run without a runtime form, so that the text of the failed check
// is at hand. The same command without the lock starts the session.
void TestStartSession::lockStartsNothing_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("nth");
    QTest::addColumn<bool>("changed"); // the design changed before the command
    QTest::addColumn<bool>("stored"); // Yes at the save question stores; else not asked
    QTest::addColumn<QString>("inUse"); // the in-use text

    const QString read = kDictionaryInUseReadText;
    QTest::newRow("single, status line before the layout")
        << "mnuOSO" << 1 << "get.message" << 1 << false << false << read;
    QTest::newRow("single, status line after the layout")
        << "mnuOSO" << 1 << "get.message" << 2 << false << false << read;
    QTest::newRow("single, runtime-form check")
        << "mnuOSO" << 1 << "check.runtime.form.vrc" << 1 << false << false << read;
    QTest::newRow("multi, runtime-form check")
        << "mnuOMO" << 0 << "check.runtime.form.vrc" << 1 << false << false << read;
    QTest::newRow("changed, status line before the layout")
        << "mnuOSO" << 1 << "get.message" << 1 << true << false << read;
    QTest::newRow("changed, the dump of the Save")
        << "mnuOMO" << 0 << "ext.dump.form" << 1 << true << true
        << kDictionaryInUseDumpText;
}

void TestStartSession::lockStartsNothing()
{
    QFETCH(QString, item);
    QFETCH(int, view);
    QFETCH(QString, function);
    QFETCH(int, nth);
    QFETCH(bool, changed);
    QFETCH(bool, stored);
    QFETCH(QString, inUse);
    frm_QuillmarEditor &w = openStored(false);
    expectFormSession(view);
    f.expectHostBox(QStringLiteral("qmrs0130"), vbExclamation);
    w.menuItem(item)->trigger();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(m_seen.size(), 1);
    const qint32 orno = f.slotOf(QStringLiteral("dmord100.orno"));
    if (changed)
        EditorRunFixture::toggleMandatory(orno);
    const QStringList rows = f.designRows();
    const qsizetype mark = f.callMark();
    const qsizetype boxes = f.platform->prompts.shown().size();
    f.host->injectHostError(kLibExtInt, function, nth, kHostDictionaryInUse);
    // A question whose text met the lock is not asked.
    if (stored)
        f.expectHostBox(QStringLiteral("qmrs0003"), vbYesNoCancel + vbExclamation, vbYes);
    f.platform->prompts.expectMessage(inUse, vbExclamation | vbOKOnly);

    w.menuItem(item)->trigger();

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size() - boxes, stored ? 2 : 1);
    QCOMPARE(f.calls({QStringLiteral("start.vemo.session")}, mark), QStringList());
    QCOMPARE(m_seen.size(), 1);
    QCOMPARE(f.designRows() != rows, stored);
    QCOMPARE(gbDesignChanged, changed && !stored);
    QVERIFY(!w.mbSaveAndExit);

    // Without the lock the session starts.
    f.host->clearInjections();
    if (changed && !stored)
        f.expectHostBox(QStringLiteral("qmrs0003"), vbYesNoCancel + vbExclamation, vbNo);
    f.expectHostBox(QStringLiteral("qmrs0130"), vbExclamation);
    expectFormSession(view);
    w.menuItem(item)->trigger();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.calls({QStringLiteral("start.vemo.session")}, mark), QStringList({startCall(view)}));
    QCOMPARE(m_seen.size(), 2);
}

// A runtime-form check that the host refuses is no lock: the host's box,
// the failed check's box, and the session starts all the same.
void TestStartSession::refusedCheckStartsAnyway()
{
    frm_QuillmarEditor &w = openStored(true);
    f.host->injectHostError(kLibExtInt, QStringLiteral("check.runtime.form.vrc"));
    f.platform->prompts.expectMessage(QStringLiteral("check.runtime.form.vrc("), vbCritical);
    f.expectHostBox(QStringLiteral("qmrs0130"), vbExclamation);
    expectFormSession(1);

    w.menuItem(QStringLiteral("mnuOSO"))->trigger();

    QCOMPARE(sessionCalls(), QStringList({checkCall(), startCall(1)}));
    QCOMPARE(m_seen.size(), 1);
}

QTEST_MAIN(TestStartSession)
#include "tst_startsession.moc"
