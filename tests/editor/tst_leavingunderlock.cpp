// Every road out of the editor while another program holds the dictionary
// exclusively: File > Exit, the window's close box (Alt+F4), Save and exit
// (Ctrl+Q) and Start session (Ctrl+F3), on a changed design, with the form
// commands due to be read again or not, and with the Save question's text
// in the registry's copy (as after the question was answered once in the
// run) or not. Each answers the lock the same way: the editor stays with
// the user's work, and one box says that the host could not answer (a Save
// question asked from the copy comes before the Save's own answer); the
// program does not end and nothing is stored. Once the lock is gone the
// same road asks the Save question as it does without a lock.

#include "DictionaryInUseRun.h"
#include "ExitRun.h"

#include <memory>

#include <QCoreApplication>

using namespace qme;
using namespace qme::test;

namespace {

const QString kInUse = QStringLiteral("The dictionary is in use by another editor or program;");
const QString kQuestionCopy = QStringLiteral("Save the changes of the form?");

} // namespace

Q_DECLARE_METATYPE(Road)

class TestLeavingUnderLock : public DictionaryInUseTest
{
    Q_OBJECT

private Q_SLOTS:
    void init() { setUpInUseRun(); }
    void cleanup() { tearDownInUseRun(); }

    void everyRoadKeepsTheWork_data();
    void everyRoadKeepsTheWork();
};

void TestLeavingUnderLock::everyRoadKeepsTheWork_data()
{
    QTest::addColumn<Road>("road");
    QTest::addColumn<bool>("due");    // the form commands are due to be read again
    QTest::addColumn<bool>("copied"); // the Save question's text is in the registry
    QTest::addColumn<bool>("asked");  // the Save question is asked (answered Yes)

    const QList<QPair<const char *, Road>> exits
        = {{"File > Exit", Road::Exit}, {"close box", Road::CloseBox}};
    for (const auto &[name, road] : exits) {
        QTest::addRow("%s, commands due", name) << road << true << false << false;
        QTest::addRow("%s, commands due, question copied", name) << road << true << true << false;
        QTest::addRow("%s", name) << road << false << false << false;
        QTest::addRow("%s, question copied", name) << road << false << true << true;
    }
    QTest::newRow("Save and exit, commands due") << Road::SaveAndExit << true << false << false;
    QTest::newRow("Save and exit") << Road::SaveAndExit << false << false << false;
    QTest::newRow("Start session, commands due") << Road::StartSession << true << false << false;
    QTest::newRow("Start session, question copied")
        << Road::StartSession << false << true << false;
}

void TestLeavingUnderLock::everyRoadKeepsTheWork()
{
    QFETCH(Road, road);
    QFETCH(bool, due);
    QFETCH(bool, copied);
    QFETCH(bool, asked);

    frm_QuillmarEditor *run = openOnFile(300, true);
    QVERIFY(run);
    frm_QuillmarEditor &w = *run;
    if (due)
        gbCommandsNotLoaded = true;
    if (copied)
        QVERIFY(gbSaveRegString(gsLanguageKey(gsUserLanguage), QStringLiteral("qmrs0003"),
                                kQuestionCopy));
    const FormRows before = formRows(f);
    const QString shape = treeShape(w);

    std::unique_ptr<DictionaryLockHolder> holder = holdLock(HeldLock::Exclusive);
    QVERIFY(holder);
    if (asked)
        f.platform->prompts.expectMessage(kQuestionCopy, vbYesNoCancel + vbExclamation, vbYes);
    f.platform->prompts.expectMessage(kInUse, vbExclamation | vbOKOnly);
    take(w, road);

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), asked ? 2 : 1);
    QVERIFY(!w.programEnded());
    QCOMPARE(f.ends, QList<int>());
    QVERIFY(w.isVisible());
    // The move is there: the tree as the user left it (the change flag
    // waits for the layout, which a lock met first does not run).
    QCOMPARE(treeShape(w), shape);
    QVERIFY(goVemoApplication);
    QVERIFY(holder->release());
    QCoreApplication::processEvents();
    QVERIFY(formRows(f) == before);

    // The lock is gone: the same road asks the Save question, whose Cancel
    // keeps the editor open (Start session, which keeps the changes, too).
    if (road == Road::SaveAndExit)
        return;
    f.platform->prompts.clearShown();
    // The host's text, or the registry's copy of it.
    f.platform->prompts.expectMessage(QString(), vbYesNoCancel + vbExclamation, vbCancel);
    take(w, road);
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), 1);
    QVERIFY(!w.programEnded());
    QVERIFY(gbDesignChanged);
}

QTEST_MAIN(TestLeavingUnderLock)
#include "tst_leavingunderlock.moc"
