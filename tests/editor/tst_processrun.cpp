// The real program on the demo form in the modes "a" and "i": each run gets
// its own temporary folders (configuration, data, temporary files, home)
// and its own copy of the host's dictionary, in which one stored field's
// column was moved away from what the layout computes. The run must end on
// its own with exit status 0, store the computed column again, have the
// host dump the form in mode "a" only, and write no window placement. A
// design that fails its checks ends a mode "i" run with status 1 and
// stores nothing. Mode "i" shows no window and runs the same where no
// display is to be had.

#include "EditorRunFixture.h"

#include "platform/IniFile.h"
#include "vemosim/CallLog.h"
#include "vemosim/Dictionary.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// The executable under test, handed in by the build.
const QString kEditor = QStringLiteral(QME_EDITOR_EXECUTABLE);

constexpr int kRunTimeoutMs = 60000;

// The field whose column the copy of the dictionary moves.
const QString kMovedField = QStringLiteral("dmord100.odat");

} // namespace

class TestProcessRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void automaticModes_data();
    void automaticModes();

private:
    // The slot of kMovedField and the column the layout gives it, from the
    // editor opened in-process on a fresh dictionary.
    qint32 m_slot = -1;
    qint64 m_computedColumn = 0;
};

void TestProcessRun::initTestCase()
{
    QVERIFY2(QFile::exists(kEditor), qPrintable(kEditor));
    EditorRunFixture f;
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
    frm_QuillmarEditor &w = f.open();
    const bool opened = !w.programEnded();
    m_slot = EditorRunFixture::slotOf(kMovedField);
    if (opened && m_slot > 0) {
        w.mnuFSave_Click();
        m_computedColumn = f.fieldRow(QStringLiteral("kxadv301"), m_slot).value("xpos").toLongLong();
    }
    f.tearDown();
    QVERIFY(opened);
    QVERIFY(m_slot > 0);
    QVERIFY(m_computedColumn > 0);
}

void TestProcessRun::automaticModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("display");     // false: no display, no platform named
    QTest::addColumn<bool>("failsChecks"); // a second repeating group
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("dumped");

    QTest::newRow("mode a") << "a" << true << false << 0 << true;
    QTest::newRow("mode i") << "i" << true << false << 0 << false;
    QTest::newRow("mode i, design fails its checks") << "i" << true << true << 1 << false;
    QTest::newRow("mode i, no display") << "i" << false << false << 0 << false;
    QTest::newRow("mode i, no display, design fails its checks")
        << "i" << false << true << 1 << false;
}

void TestProcessRun::automaticModes()
{
    QFETCH(QString, mode);
    QFETCH(bool, display);
    QFETCH(bool, failsChecks);
    QFETCH(int, status);
    QFETCH(bool, dumped);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const char *folder : {"config", "data", "tmp", "home"})
        QVERIFY(QDir(root.path()).mkpath(QLatin1String(folder)));
    const QString database = root.filePath(QStringLiteral("vemo.sqlite"));
    const QString callLog = root.filePath(QStringLiteral("calls.log"));

    // The copy of the seeded dictionary, with the field's column moved.
    {
        QString reason;
        const std::shared_ptr<sim::Dictionary> dictionary = sim::Dictionary::open(database, &reason);
        QVERIFY2(dictionary, qPrintable(reason));
        QSqlQuery move(dictionary->database());
        // The development VRC's row: the released form keeps a copy of the design.
        QVERIFY(move.exec(QStringLiteral("UPDATE kxadv301 SET xpos = %1 WHERE cfrm = '1110m0001' "
                                         "AND vers = 'D01' AND sequ = %2")
                              .arg(m_computedColumn + 5)
                              .arg(m_slot)));
        QCOMPARE(move.numRowsAffected(), 1);
        if (failsChecks) {
            QVERIFY(move.exec(QStringLiteral("UPDATE kxadv315 SET repe = 1 WHERE cfrm = "
                                             "'1110m0001' AND vers = 'D01' AND grpi = 3")));
            QCOMPARE(move.numRowsAffected(), 1);
        }
    }
    // The run's log tells what it did.
    {
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("config/Vemo")));
        QFile settings(root.filePath(QStringLiteral("config/Vemo/registry.ini")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[Software/Vemo/Quillmar Editor]\nLOGGING=dword:1\n");
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("TMPDIR"), root.filePath(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("VEMO_DICTIONARY"), database);
    environment.insert(QStringLiteral("VEMO_CALL_LOG"), callLog);
    if (display) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QLatin1String(name));
    }
    QProcess editor;
    editor.setProcessEnvironment(environment);
    editor.setWorkingDirectory(root.path());
    editor.start(kEditor, {demoLine(mode)});
    QVERIFY2(editor.waitForStarted(), qPrintable(editor.errorString()));
    if (!editor.waitForFinished(kRunTimeoutMs)) {
        editor.kill();
        editor.waitForFinished();
        QFAIL("the editor did not end within the time allowed");
    }
    const QByteArray errors = editor.readAllStandardError();
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QVERIFY2(editor.exitCode() == status, errors.constData());

    // The checks' findings and the end of a save that stopped are in the log.
    QFile runLog(root.filePath(QStringLiteral("tmp/QuilmrEd.txt")));
    QVERIFY(runLog.open(QIODevice::ReadOnly));
    const QString logText = QString::fromUtf8(runLog.readAll());
    QVERIFY(logText.contains(QStringLiteral("Command Line arguments: ") + demoLine(mode)));
    QCOMPARE(logText.contains(QLatin1String("Design check: ")), failsChecks);
    QCOMPARE(logText.contains(QLatin1String("Automatic save not completed")), failsChecks);

    // The row holds the computed column again unless the save stopped; the
    // dump as the mode says.
    QString reason;
    const std::shared_ptr<sim::Dictionary> dictionary = sim::Dictionary::open(database, &reason);
    QVERIFY2(dictionary, qPrintable(reason));
    QList<QVariantMap> rows;
    QVERIFY(dictionary->select(QStringLiteral("kxadv301"), kDemoDesignKey, &rows).ok());
    qint64 column = -1;
    for (const QVariantMap &row : std::as_const(rows)) {
        if (row.value(QStringLiteral("sequ")).toLongLong() == m_slot)
            column = row.value(QStringLiteral("xpos")).toLongLong();
    }
    QCOMPARE(column, failsChecks ? m_computedColumn + 5 : m_computedColumn);
    sim::VemoSimulator::Config config;
    config.dictionary = dictionary;
    sim::VemoSimulator reader(config);
    const QString dump = sim::CatalogueAnswers::of(reader)->runtimeFormDump(
        QStringLiteral("2"), QStringLiteral("dm"), QStringLiteral("ord"),
        QStringLiteral("1110m0001"), QStringLiteral("D01"), QStringLiteral("00"), QString());
    QCOMPARE(dump.isEmpty(), !dumped);

    // The host saw the end: the session set closed, then LinkState 10 and Quit.
    QFile log(callLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QStringList kinds;
    bool dumpAsked = false;
    for (const QByteArray &line : log.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 5)
            continue;
        kinds << QString::fromUtf8(fields.at(0) + ' ' + fields.at(2));
        dumpAsked = dumpAsked || fields.at(4).startsWith("ext.dump.form(");
    }
    QCOMPARE(kinds.mid(kinds.size() - 2),
             QStringList({QStringLiteral("LinkState 10"), QStringLiteral("Quit ")}));
    QCOMPARE(dumpAsked, dumped);

    // No window placement is written in these modes.
    IniFile registry(root.filePath(QStringLiteral("config/Vemo/registry.ini")));
    QVERIFY(registry.load());
    QVERIFY(!registry.section(QStringLiteral("Software/Vemo/Quillmar Editor/Window")));
}

QTEST_MAIN(TestProcessRun)
#include "tst_processrun.moc"
