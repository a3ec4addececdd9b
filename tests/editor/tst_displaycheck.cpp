// The program started where no display is to be had, in a mode that shows a
// window: it says so in one line on the standard error output, with the way
// to run it under a virtual X server, and ends with a non-zero status,
// before Qt's platform plugin would abort it. The mode letter that counts
// is the caller part's: a mode "i" overridden there needs a display too. A
// display that is named but has no server behind it counts as none, and
// the line names it; mode "i" then runs without one. A server that refuses
// the connection for want of authorization gives one line too, which says
// so.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kEditor = QStringLiteral(QME_EDITOR_EXECUTABLE);

// The demo command line with its two mode letters.
QString demoLine(const QString &first, const QString &counting)
{
    return QStringLiteral("dm ord 1110m0001 2   2 D01  00      dmord100 1,%1,Sales orders,erp,%2,2020")
        .arg(first, counting);
}

// An X display name that no server holds here: neither its socket nor its
// lock file exists.
QString freeDisplay()
{
    for (int number = 199; number < 400; ++number) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
            && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
    return {};
}

// The environment of a run with the three variables set as given (empty:
// removed) and the user's folders in root.
QProcessEnvironment runEnvironment(const QString &root, const QString &platform,
                                   const QString &display, const QString &wayland)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QList<QPair<QString, QString>> variables = {{QStringLiteral("QT_QPA_PLATFORM"), platform},
                                                      {QStringLiteral("DISPLAY"), display},
                                                      {QStringLiteral("WAYLAND_DISPLAY"), wayland}};
    for (const auto &[name, value] : variables) {
        if (value.isEmpty())
            environment.remove(name);
        else
            environment.insert(name, value);
    }
    // Nothing of the user's is touched should the program get further.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root);
    environment.insert(QStringLiteral("TMPDIR"), root);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root);
    environment.insert(QStringLiteral("VEMO_DICTIONARY"), QStringLiteral(":memory:"));
    return environment;
}

// Starts the editor on line and waits for its end; false when it did not end.
bool runEditor(QProcess &editor, const QProcessEnvironment &environment, const QString &line)
{
    editor.setProcessEnvironment(environment);
    editor.start(kEditor, {line});
    if (!editor.waitForStarted())
        return false;
    if (!editor.waitForFinished(60000)) {
        editor.kill();
        editor.waitForFinished();
        return false;
    }
    return true;
}

} // namespace

class TestDisplayCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noDisplay_data();
    void noDisplay();
    void automaticRunOnDisplayNotThere();
    void displayThatRefusesTheConnection();
};

void TestDisplayCheck::noDisplay_data()
{
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM; empty: not set
    QTest::addColumn<QString>("display");  // DISPLAY; empty: not set
    QTest::addColumn<QString>("wayland");  // WAYLAND_DISPLAY; empty: not set
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("named"); // what the line must name besides

    const QString edit = demoLine(QStringLiteral(" "), QStringLiteral(" "));
    const QString gone = freeDisplay();
    QVERIFY(!gone.isEmpty());
    QTest::newRow("nothing set") << "" << "" << "" << edit << "DISPLAY";
    QTest::newRow("xcb without DISPLAY") << "xcb" << "" << "" << edit << "DISPLAY";
    QTest::newRow("wayland without its display") << "wayland" << ":0" << "" << edit << "wayland";
    QTest::newRow("list, none with its display")
        << "wayland;xcb:nomitshm" << "" << "" << edit << "wayland";
    QTest::newRow("only a Wayland display") << "" << "" << "wayland-0" << edit << "WAYLAND_DISPLAY";
    QTest::newRow("mode r") << "" << "" << "" << demoLine("r", "r") << "DISPLAY";
    QTest::newRow("mode a") << "" << "" << "" << demoLine("a", "a") << "DISPLAY";
    QTest::newRow("mode i overridden by the caller part's blank")
        << "" << "" << "" << demoLine("i", " ") << "DISPLAY";
    QTest::newRow("mode i overridden by the caller part's a")
        << "xcb" << "" << "" << demoLine("i", "a") << "DISPLAY";
    QTest::newRow("developer switch") << "" << "" << "" << "-rovtapu" << "DISPLAY";
    // A display named, with no server there.
    QTest::newRow("display not there") << "" << gone << "" << edit << "\"" + gone + "\"";
    QTest::newRow("display not there, xcb named") << "xcb" << gone << "" << edit << gone;
    QTest::newRow("display not there, Wayland's too")
        << "" << gone << "wayland-0" << edit << gone;
    QTest::newRow("display not there, mode a") << "" << gone << "" << demoLine("a", "a") << gone;
    QTest::newRow("not a display name") << "" << "no display here" << "" << edit
                                        << "not the name of a display";
}

void TestDisplayCheck::noDisplay()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(QString, line);
    QFETCH(QString, named);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QProcess editor;
    QVERIFY2(runEditor(editor, runEnvironment(root.path(), platform, display, wayland), line),
             "the editor did not start or did not end");
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(editor.exitCode(), 2);
    const QString errors = QString::fromLocal8Bit(editor.readAllStandardError());
    const QStringList lines = errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(QLatin1String("needs an X display")), qPrintable(errors));
    QVERIFY2(lines.first().contains(QLatin1String("xvfb-run")), qPrintable(errors));
    QVERIFY2(lines.first().contains(named), qPrintable(errors));
    QVERIFY(editor.readAllStandardOutput().isEmpty());
}

// Mode "i" shows no window: with a display named that no server holds, it
// runs as it does without one, stores the design and ends with status 0,
// and says nothing of the display or of Qt's platforms.
void TestDisplayCheck::automaticRunOnDisplayNotThere()
{
    const QString gone = freeDisplay();
    QVERIFY(!gone.isEmpty());
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QProcess editor;
    QVERIFY2(runEditor(editor, runEnvironment(root.path(), QString(), gone, QString()),
                       demoLine(QStringLiteral("i"), QStringLiteral("i"))),
             "the editor did not start or did not end");
    const QString errors = QString::fromLocal8Bit(editor.readAllStandardError());
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QVERIFY2(editor.exitCode() == 0, qPrintable(errors));
    QVERIFY2(!errors.contains(QLatin1String("no display")), qPrintable(errors));
    QVERIFY2(!errors.contains(QLatin1String("xcb")), qPrintable(errors));
    QVERIFY2(!errors.contains(QLatin1String("platform plugin")), qPrintable(errors));
}

// A virtual X server that lets in only who holds its cookie; the editor is
// started without it.
void TestDisplayCheck::displayThatRefusesTheConnection()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xauth = QStandardPaths::findExecutable(QStringLiteral("xauth"));
    if (xvfb.isEmpty() || xauth.isEmpty())
        QSKIP("Xvfb or xauth is not installed");
    const QString display = freeDisplay();
    QVERIFY(!display.isEmpty());
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString cookies = root.filePath(QStringLiteral("cookies"));
    QVERIFY(QProcess::execute(xauth, {QStringLiteral("-q"), QStringLiteral("-f"), cookies,
                                      QStringLiteral("add"), display, QStringLiteral("."),
                                      QStringLiteral("0123456789abcdef0123456789abcdef")})
            == 0);
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(xvfb, {display, QStringLiteral("-auth"), cookies, QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("640x480x24")});
    QVERIFY(server.waitForStarted());
    const QString socket = QStringLiteral("/tmp/.X11-unix/X") + display.mid(1);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 20000);

    QProcessEnvironment environment
        = runEnvironment(root.path(), QString(), display, QString());
    // A file that holds no cookie for the display.
    const QString empty = root.filePath(QStringLiteral("no-cookies"));
    QFile(empty).open(QIODevice::WriteOnly);
    environment.insert(QStringLiteral("XAUTHORITY"), empty);
    QProcess editor;
    const bool ended
        = runEditor(editor, environment, demoLine(QStringLiteral(" "), QStringLiteral(" ")));
    server.terminate();
    server.waitForFinished();
    QVERIFY2(ended, "the editor did not start or did not end");
    QCOMPARE(editor.exitCode(), 2);
    const QString errors = QString::fromLocal8Bit(editor.readAllStandardError());
    const QStringList lines = errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(QLatin1String("refused the connection (Authorization")),
             qPrintable(errors));
    QVERIFY2(lines.first().contains(QLatin1Char('"') + display + QLatin1Char('"')),
             qPrintable(errors));
}

QTEST_MAIN(TestDisplayCheck)
#include "tst_displaycheck.moc"
