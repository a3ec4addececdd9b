// Start session in the single- and multi-occurrence views, in-process on the
// demo form against the simulated host with a fresh dictionary per case and
// scripted host sessions: the calls the host gets, the runtime-form check,
// and the save question before the session.

#include "EditorRunFixture.h"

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

QTEST_MAIN(TestStartSession)
#include "tst_startsession.moc"
