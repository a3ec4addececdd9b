// The Help menu on the demo form: the three help pages with and without a
// help file, through the menu, F1 and the toolbar, and the box that names a
// page the desktop did not show; the shipped help folder. The About box is
// tested in tst_aboutbox.

#include "EditorRunFixture.h"
#include "editor/AboutBox.h"
#include "editor/TableFields.h"
#include "platform/QtPlatform.h"

#include <QAction>
#include <QFileInfo>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// The help file shipped at the top of the source tree.
const QString kShippedHelpFile = QStringLiteral(QME_SOURCE_DIR "/HELP/hlpqme20.chm");

} // namespace

class TestHelpAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY2(f.setUp(), qPrintable(f.reason())); }
    void cleanup()
    {
        QVERIFY(f.platform->prompts.verifyAllShown());
        f.tearDown();
        QVERIFY(QApplication::topLevelWidgets().isEmpty()
                || std::none_of(QApplication::topLevelWidgets().cbegin(),
                                QApplication::topLevelWidgets().cend(),
                                [](QWidget *t) { return qobject_cast<frm_About *>(t); }));
    }

    void helpWithoutAFile_data();
    void helpWithoutAFile();
    void helpOpensTheShippedPages();
    void pageNotShownSaysWhere_data();
    void pageNotShownSaysWhere();

private:
    frm_QuillmarEditor &openShown()
    {
        frm_QuillmarEditor &w = f.open();
        w.show();
        w.activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&w)); }();
        w.tvwGroupsView()->setFocus();
        return w;
    }

    EditorRunFixture f;
};

void TestHelpAbout::helpWithoutAFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Contents") << "mnuHContents";
    QTest::newRow("Search") << "mnuHSearch";
    QTest::newRow("Glossary") << "mnuHGlossary";
    QTest::newRow("F1") << "F1";
    QTest::newRow("toolbar button") << "button";
}

void TestHelpAbout::helpWithoutAFile()
{
    QFETCH(QString, how);
    frm_QuillmarEditor &w = openShown();
    // The test's install folder has no help.
    QVERIFY(gsHelpFile.isEmpty());
    f.expectHostBox(QStringLiteral("qmrs0115"), 48);

    if (how == QLatin1String("F1"))
        QTest::keyClick(w.tvwGroupsView(), Qt::Key_F1);
    else if (how == QLatin1String("button"))
        w.toolbarButton(QStringLiteral("mnuHContents"))->trigger();
    else
        w.menuItem(how)->trigger();

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->help.calls, QStringList());
    // The program goes on.
    QVERIFY(f.ends.isEmpty());
}

void TestHelpAbout::helpOpensTheShippedPages()
{
    frm_QuillmarEditor &w = openShown();
    gsHelpFile = kShippedHelpFile;

    w.menuItem(QStringLiteral("mnuHContents"))->trigger();
    w.menuItem(QStringLiteral("mnuHSearch"))->trigger();
    w.menuItem(QStringLiteral("mnuHGlossary"))->trigger();
    QTest::keyClick(w.tvwGroupsView(), Qt::Key_F1);
    w.toolbarButton(QStringLiteral("mnuHContents"))->trigger();

    const QString topic = QStringLiteral(
        "topic %1 /qme/onlinemanual/to_use_the_quillmar_editor.htm").arg(kShippedHelpFile);
    QCOMPARE(f.platform->help.calls,
             QStringList({topic, "contents " + kShippedHelpFile, "index " + kShippedHelpFile,
                          topic, topic}));
    // The toolbar's button leaves the keyboard in the tree.
    QVERIFY(w.tvwGroupsView()->hasFocus());

    // The pages the desktop's help opens for the three are shipped, and so
    // is the page of the Table fields window's Help.
    const QString page = QtHelp::topicPage(kShippedHelpFile, frm_QuillmarEditor::helpContentsTopic());
    QCOMPARE(page, QString(QME_SOURCE_DIR "/HELP/hlpqme20/qme/onlinemanual/"
                                          "to_use_the_quillmar_editor.htm"));
    for (const QString &shipped :
         {page, QtHelp::contentsPage(kShippedHelpFile), QtHelp::indexPage(kShippedHelpFile),
          QtHelp::topicPage(kShippedHelpFile, frm_TableFields::helpTopic())}) {
        const QFileInfo info(shipped);
        QVERIFY2(info.isFile() && info.size() > 0, qPrintable(shipped));
    }
}

void TestHelpAbout::pageNotShownSaysWhere_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("page"); // as the help double names it

    const QString topic = kShippedHelpFile + QLatin1Char('|')
        + frm_QuillmarEditor::helpContentsTopic();
    const int noViewer = HelpPage::NotTaken;
    const int missing = HelpPage::Missing;
    QTest::newRow("Contents, no viewer") << "mnuHContents" << noViewer << topic;
    QTest::newRow("Contents, no page") << "mnuHContents" << missing << topic;
    QTest::newRow("Search, no viewer") << "mnuHSearch" << noViewer
                                       << kShippedHelpFile + QStringLiteral("|contents");
    QTest::newRow("Glossary, no page") << "mnuHGlossary" << missing
                                       << kShippedHelpFile + QStringLiteral("|index");
    QTest::newRow("F1, no viewer") << "F1" << noViewer << topic;
    QTest::newRow("toolbar button, no viewer") << "button" << noViewer << topic;
}

void TestHelpAbout::pageNotShownSaysWhere()
{
    QFETCH(QString, how);
    QFETCH(int, outcome);
    QFETCH(QString, page);
    frm_QuillmarEditor &w = openShown();
    gsHelpFile = kShippedHelpFile;
    f.platform->help.outcome = HelpPage::Outcome(outcome);
    const QString text
        = frm_QuillmarEditor::gsPageNotShownText({HelpPage::Outcome(outcome), page});
    QVERIFY(text.endsWith(QLatin1Char('\n') + page));
    // One box that names the page.
    f.platform->prompts.expectMessage(text, vbOKOnly + vbExclamation, vbOK);

    if (how == QLatin1String("F1"))
        QTest::keyClick(w.tvwGroupsView(), Qt::Key_F1);
    else if (how == QLatin1String("button"))
        w.toolbarButton(QStringLiteral("mnuHContents"))->trigger();
    else
        w.menuItem(how)->trigger();

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->help.calls.size(), 1);
    QVERIFY(f.ends.isEmpty());
}

QTEST_MAIN(TestHelpAbout)
#include "tst_helpabout.moc"
