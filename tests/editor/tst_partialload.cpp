// A design that the host gives only in part is never stored: the automatic
// modes end with status 1 and leave every row as it was; interactively the
// design opens read-only, and no road into the store writes anything.

#include "EditorRunFixture.h"

#include "model/RegistrySettings.h"
#include "platform/NodeTree.h"

#include <QFile>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

const QString kIncompleteBox = QStringLiteral("could not be loaded completely");
const QString kIncompleteLog = QStringLiteral("Design not loaded completely; nothing stored");

// The end of the call log when the program let go of the host.
const QStringList kLeaving = {QStringLiteral("LinkState"), QStringLiteral("Quit")};
const QStringList kReleased = {QStringLiteral("LinkState 10"), QStringLiteral("Quit")};

} // namespace

class TestPartialLoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void automaticModesStoreNothing_data();
    void automaticModesStoreNothing();
    void interactiveOpensReadOnlyAndStoresNothing_data();
    void interactiveOpensReadOnlyAndStoresNothing();
    void completeLoadStillStores();

private:
    void damage(const QString &statement);
    void expectRefusal();
    QStringList logLines() const;

    EditorRunFixture f;
};

void TestPartialLoad::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
    QVERIFY(gbSaveRegDword(kRegistryKey, QStringLiteral("LOGGING"), 1));
}

void TestPartialLoad::cleanup()
{
    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY2(f.sessions->verdict().isEmpty(), qPrintable(f.sessions->verdict()));
    f.tearDown();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// Stores a value the host cannot give back in its column, the way a
// dictionary damaged outside the editor holds it.
void TestPartialLoad::damage(const QString &statement)
{
    QSqlQuery update(f.dictionary.shared()->database());
    QVERIFY2(update.exec(statement), qPrintable(update.lastError().text()));
    QVERIFY(update.numRowsAffected() > 0);
}

// The host's refusal of the fetch is shown as a warning of the call path.
void TestPartialLoad::expectRefusal()
{
    f.platform->prompts.expectMessage(QStringLiteral("am_query_fetch"), vbCritical);
}

QStringList TestPartialLoad::logLines() const
{
    QFile log(gsTempPath + QStringLiteral("/QuilmrEd.txt"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"));
}

namespace {

// Damaged rows of the demo design: each makes one fetch of the load fail.
void addDamages()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("field name longer than its column")
        << QStringLiteral("UPDATE kxadv301 SET fldn = '%1' WHERE cfrm = '1110m0001' AND sequ = 4")
               .arg(QString(80, QLatin1Char('n')));
    QTest::newRow("position beyond its digits")
        << QStringLiteral(
               "UPDATE kxadv308 SET lxpo = 123456789012 WHERE cfrm = '1110m0001' AND sequ = 5");
    QTest::newRow("group row with Chr(1) in its label")
        << QStringLiteral("UPDATE kxadv315 SET labl = 'a' || char(1) || 'b' "
                          "WHERE cfrm = '1110m0001' AND grpi = 2");
    QTest::newRow("form command text longer than its column")
        << QStringLiteral("UPDATE kxadv316 SET mscf = '%1' WHERE cfrm = '1110m0001' AND sern = 3")
               .arg(QString(40, QLatin1Char('c')));
    QTest::newRow("field text longer than its column")
        << QStringLiteral("UPDATE kxadv302 SET inpc = '%1' WHERE cfrm = '1110m0001' AND sequ = 1")
               .arg(QString(90, QLatin1Char('t')));
}

} // namespace

void TestPartialLoad::automaticModesStoreNothing_data()
{
    addDamages();
}

void TestPartialLoad::automaticModesStoreNothing()
{
    QFETCH(QString, statement);
    damage(statement);
    const QStringList before = f.designRows();

    for (const QString &mode : {QStringLiteral("a"), QStringLiteral("i")}) {
        f.ends.clear();
        frm_QuillmarEditor &w = f.open(mode);

        QVERIFY2(w.programEnded(), qPrintable(mode));
        QCOMPARE(f.ends, QList<int> {1});
        QVERIFY(f.host->hasQuit());
        QVERIFY(!goVemoApplication);
        QCOMPARE(f.calls(kLeaving).mid(f.calls(kLeaving).size() - 2), kReleased);
        QVERIFY(f.calls({QStringLiteral("execute.kirv.set"), QStringLiteral("ext.dump.form")})
                    .isEmpty());
        // The host's refusal waited for no one: its box is in the log.
        bool refusalLogged = false;
        for (const QString &line : logLines())
            refusalLogged = refusalLogged
                || (line.contains(QLatin1String("Box not shown, answered OK: "))
                    && line.contains(QLatin1String("am_query_fetch")));
        QVERIFY2(refusalLogged, qPrintable(mode));
        QVERIFY(f.platform->prompts.shown().isEmpty());
        QVERIFY(logLines().join(QLatin1Char('\n')).contains(kIncompleteLog));
        QCOMPARE(f.designRows(), before);

        // The next run starts from a fresh window and host.
        f.window.reset();
        resetHostStartupGlobals();
        gResetKirvModule();
    }
}

void TestPartialLoad::interactiveOpensReadOnlyAndStoresNothing_data()
{
    addDamages();
}

void TestPartialLoad::interactiveOpensReadOnlyAndStoresNothing()
{
    QFETCH(QString, statement);
    damage(statement);
    const QStringList before = f.designRows();

    expectRefusal();
    f.platform->prompts.expectMessage(kIncompleteBox, vbExclamation);
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    QVERIFY(gbDesignIncomplete);

    // Read-only as in mode "r": the caption says so and nothing stores.
    QCOMPARE(gFormContext.sEditMode, QStringLiteral("r"));
    QVERIFY(w.windowTitle().endsWith(gsGetLabel(QStringLiteral("qmfrm.readonly"), 11)));
    QVERIFY(!w.menuItem(QStringLiteral("mnuFSave"))->isEnabled());
    QVERIFY(!w.menuItem(QStringLiteral("mnuFSaveExit"))->isEnabled());

    // A changed design asked to be stored, on the roads that lead into the
    // store, is refused each time with the same box.
    gbDesignChanged = true;
    f.platform->prompts.expectMessage(kIncompleteBox, vbExclamation);
    w.mnuFSave_Click();
    QVERIFY(gbDesignChanged);
    f.platform->prompts.expectMessage(kIncompleteBox, vbExclamation);
    w.mnuFSaveExit_Click();
    QVERIFY(!w.programEnded());
    QVERIFY(f.calls({QStringLiteral("execute.kirv.set"), QStringLiteral("ext.dump.form")})
                .isEmpty());
    QCOMPARE(f.designRows(), before);

    // Exit of a read-only design asks nothing and ends.
    w.mnuFExit_Click();
    QVERIFY(w.programEnded());
    QVERIFY(f.calls({QStringLiteral("execute.kirv.set")}).isEmpty());
    QCOMPARE(f.designRows(), before);
}

void TestPartialLoad::completeLoadStillStores()
{
    // The same run on an undamaged dictionary stores and ends with 0.
    frm_QuillmarEditor &w = f.open(QStringLiteral("a"));
    QVERIFY(w.programEnded());
    QCOMPARE(f.ends, QList<int> {0});
    QVERIFY(!gbDesignIncomplete);
    QVERIFY(!f.calls({QStringLiteral("ext.dump.form")}).isEmpty());
    QVERIFY(!logLines().join(QLatin1Char('\n')).contains(kIncompleteLog));
}

QTEST_MAIN(TestPartialLoad)
#include "tst_partialload.moc"
