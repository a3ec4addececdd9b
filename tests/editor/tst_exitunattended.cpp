// The runs of the automatic modes "a" and "i", in-process on the demo form
// against the simulated host with a fresh dictionary per case: they save
// and end with no one at the screen, write no window placement and let go
// of the host as Exit does.

#include "ExitRun.h"
#include "LogLines.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QtTest>

using namespace qme;
using namespace qme::test;

class TestExitUnattended : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void automaticModesWriteNoPlacement_data();
    void automaticModesWriteNoPlacement();
    void unattendedRuns_data();
    void unattendedRuns();

private:
    EditorRunFixture f;
};

void TestExitUnattended::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
}

void TestExitUnattended::cleanup()
{
    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY2(f.sessions->verdict().isEmpty(), qPrintable(f.sessions->verdict()));
    f.tearDown();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestExitUnattended::automaticModesWriteNoPlacement_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("dumped");

    QTest::newRow("mode a") << "a" << true;
    QTest::newRow("mode i") << "i" << false;
}

void TestExitUnattended::automaticModesWriteNoPlacement()
{
    QFETCH(QString, mode);
    QFETCH(bool, dumped);

    frm_QuillmarEditor &w = f.open(mode);

    QCOMPARE(f.ends, QList<int> {0});
    QVERIFY(w.programEnded());
    QVERIFY(!gbDesignChanged);
    QCOMPARE(f.lastDump().isEmpty(), !dumped);
    const QStringList leaving = f.calls(kLeavingCalls);
    QCOMPARE(leaving.mid(leaving.size() - 3), kReleased);
    QVERIFY(storedWindowValueNames(f).isEmpty());
}

// The runs that save and end with no one at the screen, on a design that
// each finding of the checks before storing can stop: nothing waits for an
// answer, every box that would have stood in the way is in the log with its
// text and the answer it took, the findings are logged one per line, and
// the run ends by itself. The design to store is the demo form as a
// release of the editor before this one stored it (form version 12), which
// the start-up upgrades, so that a run that stores changes the rows.
void TestExitUnattended::unattendedRuns_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("finding");
    QTest::addColumn<bool>("olderVersion"); // the design needs storing
    QTest::addColumn<int>("status");
    // Every log line of the boxes, the findings and the end, in order; a
    // host text stands as {code}, its parameters as anything.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("stored");

    const QString storeAnyway = QStringLiteral("Box not shown, answered No: {qmrs0013}");
    const QString secondRepeating = QStringLiteral("Design check: {qmrs0138}");
    const QString column = QStringLiteral("Box not shown, answered OK: {qmrs0128}");
    const QString limit = QStringLiteral(
        "Box not shown, answered OK: Form contains too many fields (1000); Maximum allowed 999");
    const QString limitAtExit = QStringLiteral(
        "Box not shown, answered Cancel: Form contains too many fields (1000); Maximum allowed "
        "999; Changes will be lost");
    const QString notCompleted = QStringLiteral("Automatic save not completed");

    for (const QString &mode : {QStringLiteral("a"), QStringLiteral("i")}) {
        const bool checks = mode == QLatin1String("i");
        QTest::addRow("%s, no finding", qPrintable(mode))
            << mode << "none" << true << 0 << QStringList() << true;
        QTest::addRow("%s, second repeating group", qPrintable(mode))
            << mode << "repeating" << true << (checks ? 1 : 0)
            << (checks ? QStringList {secondRepeating, storeAnyway, notCompleted} : QStringList())
            << !checks;
        QTest::addRow("%s, field beyond column 255", qPrintable(mode))
            << mode << "column" << true << 1 << QStringList {column, notCompleted} << false;
        QTest::addRow("%s, 1000 active fields", qPrintable(mode))
            << mode << "limit" << false << 1 << QStringList {limit, limitAtExit, notCompleted}
            << false;
    }
    // Nothing to store: the checks still stop the run.
    QTest::newRow("i, second repeating group, design unchanged")
        << "i" << "repeating" << false << 1
        << QStringList {secondRepeating, storeAnyway, notCompleted} << false;
    QTest::newRow("a, second repeating group, design unchanged")
        << "a" << "repeating" << false << 0 << QStringList() << false;
}

void TestExitUnattended::unattendedRuns()
{
    QFETCH(QString, mode);
    QFETCH(QString, finding);
    QFETCH(bool, olderVersion);
    QFETCH(int, status);
    QFETCH(QStringList, lines);
    QFETCH(bool, stored);

    if (finding == QLatin1String("limit")) {
        // 999 fields stored by the editor, and one more after the last of
        // them, linked as its next field.
        frm_QuillmarEditor &w = openStoredDemo(f);
        EditorRunFixture::growDesignTo(w, 999);
        w.mnuFSave_Click();
        QVERIFY(!gbDesignChanged);
        f.window.reset();
        QSqlQuery add(f.dictionary.shared()->database());
        const QString form = QStringLiteral("cfrm = '1110m0001'");
        const QStringList steps = {
            "CREATE TEMP TABLE last301 AS SELECT * FROM kxadv301 WHERE %1 AND sequ = "
            "(SELECT MAX(sequ) FROM kxadv301 WHERE %1)",
            "CREATE TEMP TABLE last308 AS SELECT * FROM kxadv308 WHERE %1 AND sequ = "
            "(SELECT MAX(sequ) FROM kxadv308 WHERE %1)",
            "UPDATE kxadv308 SET next = (SELECT omod FROM last301) + 5 WHERE %1 AND sequ = "
            "(SELECT sequ FROM last308)",
            "UPDATE last301 SET sequ = sequ + 1, omod = omod + 5",
            "UPDATE last308 SET sequ = sequ + 1, next = 0",
            "INSERT INTO kxadv301 SELECT * FROM last301",
            "INSERT INTO kxadv308 SELECT * FROM last308",
            "DROP TABLE last301", "DROP TABLE last308"};
        for (const QString &step : steps)
            QVERIFY2(add.exec(step.contains(QLatin1String("%1")) ? step.arg(form) : step),
                     qPrintable(add.lastError().text()));
        QCOMPARE(f.rows(QStringLiteral("kxadv301")).size(), 1000);
    }
    QSqlQuery update(f.dictionary.shared()->database());
    if (finding == QLatin1String("repeating"))
        QVERIFY(update.exec(QStringLiteral(
            "UPDATE kxadv315 SET repe = 1 WHERE cfrm = '1110m0001' AND grpi = 3")));
    if (finding == QLatin1String("column"))
        QVERIFY(update.exec(QStringLiteral(
            "UPDATE kxadv308 SET llso = 300 WHERE cfrm = '1110m0001' AND sequ = 1")));
    if (olderVersion)
        QVERIFY(update.exec(QStringLiteral(
            "UPDATE kxadv315 SET za_revi = 12 WHERE cfrm = '1110m0001' AND grpi = 1")));
    QVERIFY(gbSaveRegDword(kRegistryKey, QStringLiteral("LOGGING"), 1));
    const QStringList before = f.designRows();

    frm_QuillmarEditor &w = f.open(mode);

    QCOMPARE(f.ends, QList<int> {status});
    QVERIFY(w.programEnded());
    QVERIFY(f.host->hasQuit());
    QVERIFY(!goVemoApplication);
    QVERIFY(!modelessErrorsLoaded());
    QVERIFY(f.platform->prompts.shown().isEmpty());
    QCOMPARE(f.designRows() != before, stored);
    QVERIFY(storedWindowValueNames(f).isEmpty());
    QStringList logged;
    for (const QString &line : logLines()) {
        if (line.startsWith(QLatin1String("Box not shown"))
            || line.startsWith(QLatin1String("Design check: "))
            || line == QLatin1String("Automatic save not completed"))
            logged << line;
    }
    QCOMPARE(logged.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A host text, its "%s" places standing for anything.
        QString pattern;
        QString rest = lines.at(i);
        for (qsizetype open = rest.indexOf('{'); open >= 0; open = rest.indexOf('{')) {
            const qsizetype close = rest.indexOf('}', open);
            pattern += QRegularExpression::escape(rest.left(open));
            const QStringList parts = f.hostText(rest.mid(open + 1, close - open - 1))
                                          .split(QStringLiteral("%s"));
            QStringList escaped;
            for (const QString &part : parts)
                escaped << QRegularExpression::escape(part);
            pattern += escaped.join(QStringLiteral(".*"));
            rest = rest.mid(close + 1);
        }
        pattern += QRegularExpression::escape(rest);
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(pattern))
                     .match(logged.at(i))
                     .hasMatch(),
                 qPrintable(logged.at(i) + QStringLiteral(" is not ") + lines.at(i)));
    }
}

QTEST_MAIN(TestExitUnattended)
#include "tst_exitunattended.moc"
