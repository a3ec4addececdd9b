// The window placement through a real window manager: the program runs on
// a virtual X server under a window manager that frames its windows, five
// times in a row, each time closed with the close box as a user would.
// What Exit writes is the outer frame the window stood in, and start-up
// puts the frame back where it was: the stored values stay the same from
// run to run, and the frame on the screen is the rectangle stored.
//
// The X server and the window manager are started by the test. Where they
// cannot start (not installed, no free display), the test is skipped and
// says why.

#include "EditorRunFixture.h"
#include "PlacementRun.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace qme::test;

namespace {

const QString kEditor = QStringLiteral(QME_EDITOR_EXECUTABLE);
constexpr int kRuns = 5;

// Runs a tool on the display; true when it succeeded. Its standard output
// goes to output when given.
bool runTool(const QString &display, const QString &program, const QStringList &arguments,
             QString *output = nullptr)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    if (!tool.waitForFinished(5000) || tool.exitStatus() != QProcess::NormalExit
        || tool.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromLocal8Bit(tool.readAllStandardOutput());
    return true;
}

// The outer rectangle of the framed window in pixels: the client area's
// place on the screen widened by the frame extents the window manager
// announces. Null while the window is not framed yet.
QRect frameOnScreen(const QString &display, const QString &windowId)
{
    QString info;
    QString extents;
    if (!runTool(display, QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowId}, &info)
        || !runTool(display, QStringLiteral("xprop"),
                    {QStringLiteral("-id"), windowId, QStringLiteral("_NET_FRAME_EXTENTS")},
                    &extents))
        return QRect();
    const auto number = [&info](const char *label) {
        const QRegularExpression pattern(QLatin1String(label) + QStringLiteral(":\\s*(-?\\d+)"));
        const QRegularExpressionMatch match = pattern.match(info);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    const QRegularExpressionMatch margins
        = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    if (!margins.hasMatch() || number("Width") <= 0)
        return QRect();
    const int left = margins.captured(1).toInt();
    const int right = margins.captured(2).toInt();
    const int top = margins.captured(3).toInt();
    const int bottom = margins.captured(4).toInt();
    return QRect(number("Absolute upper-left X") - left, number("Absolute upper-left Y") - top,
                 number("Width") + left + right, number("Height") + top + bottom);
}

} // namespace

class TestPlacementWm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void placementSurvivesRuns_data();
    void placementSurvivesRuns();

private:
    // The window of the editor's process, once the window manager lists it.
    QString waitForWindow(qint64 pid);

    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
};

void TestPlacementWm::initTestCase()
{
    QVERIFY2(QFile::exists(kEditor), qPrintable(kEditor));
    const QStringList tools = {QStringLiteral("Xvfb"), QStringLiteral("openbox"),
                               QStringLiteral("wmctrl"), QStringLiteral("xwininfo"),
                               QStringLiteral("xprop")};
    for (const QString &tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(tool + QStringLiteral(" is not installed (scripts/setup installs it): "
                                                   "no placement test under a window manager")));
    }
    m_display = startVirtualServer(m_server);
    if (m_display.isEmpty())
        QSKIP("the virtual X server (Xvfb) did not start: no placement test under a window manager");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    m_windowManager.setProcessEnvironment(environment);
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // The window manager is ready when it answers for itself.
    QDeadlineTimer managerDeadline(10000);
    while (!runTool(m_display, QStringLiteral("wmctrl"), {QStringLiteral("-m")})) {
        if (managerDeadline.hasExpired() || m_windowManager.state() == QProcess::NotRunning)
            QSKIP("the window manager (openbox) did not start: no placement test under a window "
                  "manager");
        QTest::qWait(50);
    }
}

void TestPlacementWm::cleanupTestCase()
{
    endProcess(m_windowManager);
    endProcess(m_server);
}

QString TestPlacementWm::waitForWindow(qint64 pid)
{
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        QString list;
        runTool(m_display, QStringLiteral("wmctrl"), {QStringLiteral("-lp")}, &list);
        for (const QString &line : list.split(QLatin1Char('\n'))) {
            const QStringList columns = line.simplified().split(QLatin1Char(' '));
            if (columns.size() >= 3 && columns.at(2).toLongLong() == pid)
                return columns.at(0);
        }
        QTest::qWait(50);
    }
    return QString();
}

void TestPlacementWm::placementSurvivesRuns_data()
{
    QTest::addColumn<QString>("stored"); // the section's lines before the first run

    QTest::newRow("placement stored") << "WindowState=sz:0\nWindowLeft=sz:7230\nWindowTop=sz:4245\n"
                                         "WindowWidth=sz:9555\nWindowHeight=sz:7110\n";
    QTest::newRow("near the top left corner")
        << "WindowState=sz:0\nWindowLeft=sz:0\nWindowTop=sz:0\n"
           "WindowWidth=sz:12000\nWindowHeight=sz:9000\n";
    // The first run centres the default size and writes it; the later runs
    // keep what it wrote.
    QTest::newRow("none stored") << QString();
}

void TestPlacementWm::placementSurvivesRuns()
{
    QFETCH(QString, stored);

    const PlacementHome home(stored);
    QVERIFY(home.isReady());
    const QString registry = home.registry();
    const QProcessEnvironment environment = home.environment(m_display);

    QMap<QString, QString> expected = storedPlacement(registry);
    for (int run = 1; run <= kRuns; ++run) {
        QProcess editor;
        editor.setProcessEnvironment(environment);
        editor.setWorkingDirectory(home.path());
        editor.start(kEditor, {demoLine(QStringLiteral(" "))});
        QVERIFY2(editor.waitForStarted(), qPrintable(editor.errorString()));
        const QString window = waitForWindow(editor.processId());
        if (window.isEmpty()) {
            editor.kill();
            editor.waitForFinished();
            QFAIL(qPrintable(QStringLiteral("run %1: the window manager never listed the editor's "
                                            "window; its errors: %2")
                                 .arg(run)
                                 .arg(QString::fromLocal8Bit(editor.readAllStandardError()))));
        }
        // The frame comes to stand on the stored rectangle once the window
        // manager has framed the window.
        if (!expected.isEmpty()) {
            const QRect wanted = storedRect(expected);
            QRect frame;
            QDeadlineTimer deadline(10000);
            while ((frame = frameOnScreen(m_display, window)) != wanted && !deadline.hasExpired())
                QTest::qWait(50);
            QVERIFY2(frame == wanted,
                     qPrintable(QStringLiteral("run %1: frame on the screen %2, stored %3")
                                    .arg(run)
                                    .arg(rectText(frame), rectText(wanted))));
        } else {
            // Nothing to compare with yet: wait until the window is framed.
            QDeadlineTimer deadline(10000);
            while (frameOnScreen(m_display, window).isNull() && !deadline.hasExpired())
                QTest::qWait(50);
            QTest::qWait(300);
        }
        // The close box, as the window manager passes it on.
        QVERIFY(runTool(m_display, QStringLiteral("wmctrl"),
                        {QStringLiteral("-i"), QStringLiteral("-c"), window}));
        if (!editor.waitForFinished(30000)) {
            editor.kill();
            editor.waitForFinished();
            QFAIL(qPrintable(QStringLiteral("run %1: the editor did not end after its close box")
                                 .arg(run)));
        }
        QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
        QVERIFY2(editor.exitCode() == 0, editor.readAllStandardError().constData());

        const QMap<QString, QString> written = storedPlacement(registry);
        QCOMPARE(QStringList(written.keys()), sortedPlacementNames());
        if (!expected.isEmpty())
            QCOMPARE(written, expected);
        expected = written;
    }
}

QTEST_MAIN(TestPlacementWm)
#include "tst_placementwm.moc"
