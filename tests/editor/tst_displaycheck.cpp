// The program started where no display is to be had, in a mode that shows a
// window: it says so in one line on the standard error output, with the way
// to run it under a virtual X server, and ends with a non-zero status,
// before Qt's platform plugin would abort it. The mode letter that counts
// is the caller part's: a mode "i" overridden there needs a display too.

#include <QProcess>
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

} // namespace

class TestDisplayCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noDisplay_data();
    void noDisplay();
};

void TestDisplayCheck::noDisplay_data()
{
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM; empty: not set
    QTest::addColumn<QString>("display");  // DISPLAY; empty: not set
    QTest::addColumn<QString>("wayland");  // WAYLAND_DISPLAY; empty: not set
    QTest::addColumn<QString>("line");

    const QString edit = demoLine(QStringLiteral(" "), QStringLiteral(" "));
    QTest::newRow("nothing set") << "" << "" << "" << edit;
    QTest::newRow("xcb without DISPLAY") << "xcb" << "" << "" << edit;
    QTest::newRow("wayland without its display") << "wayland" << ":0" << "" << edit;
    QTest::newRow("list, none with its display") << "wayland;xcb:nomitshm" << "" << "" << edit;
    QTest::newRow("mode r") << "" << "" << "" << demoLine("r", "r");
    QTest::newRow("mode a") << "" << "" << "" << demoLine("a", "a");
    QTest::newRow("mode i overridden by the caller part's blank")
        << "" << "" << "" << demoLine("i", " ");
    QTest::newRow("mode i overridden by the caller part's a")
        << "xcb" << "" << "" << demoLine("i", "a");
    QTest::newRow("developer switch") << "" << "" << "" << "-rovtapu";
}

void TestDisplayCheck::noDisplay()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(QString, line);

    QTemporaryDir root;
    QVERIFY(root.isValid());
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
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root.path());
    environment.insert(QStringLiteral("VEMO_DICTIONARY"), QStringLiteral(":memory:"));

    QProcess editor;
    editor.setProcessEnvironment(environment);
    editor.start(kEditor, {line});
    QVERIFY2(editor.waitForStarted(), qPrintable(editor.errorString()));
    if (!editor.waitForFinished(30000)) {
        editor.kill();
        editor.waitForFinished();
        QFAIL("the editor did not end");
    }
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(editor.exitCode(), 2);
    const QString errors = QString::fromLocal8Bit(editor.readAllStandardError());
    const QStringList lines = errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(QLatin1String("needs an X display")), qPrintable(errors));
    QVERIFY2(lines.first().contains(QLatin1String("xvfb-run")), qPrintable(errors));
    QVERIFY(editor.readAllStandardOutput().isEmpty());
}

QTEST_MAIN(TestDisplayCheck)
#include "tst_displaycheck.moc"
