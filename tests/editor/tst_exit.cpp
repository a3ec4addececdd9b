// Exit of the main window, in-process on the demo form against the
// simulated host with a fresh dictionary per case: the save question and
// its answers, read-only mode, the field limit and the column check, the
// order in which the program lets go of the host, the window placement,
// the clean-up of the run's temporary files, and the road of a whole
// editing session from opening to Exit. The automatic modes' runs are in
// tst_exitunattended.cpp.

#include "ExitRun.h"
#include "LogLines.h"

#include "host/CallPath.h"
#include "model/MessageService.h"
#include "model/RegistrySettings.h"
#include "platform/Environment.h"
#include "platform/IniFile.h"
#include "platform/NodeTree.h"
#include "store/DesignLoad.h"
#include "vemosim/HostErrors.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

class FakeSheet : public PropertySheetWindow
{
public:
    bool isVisible() const override { return true; }
    void mLoad(bool) override { }
    void setFocus() override { }
    void unload() override { ++unloads; }
    int unloads = 0;
};

class FakePicker : public TableFieldPicker
{
public:
    bool isVisible() const override { return visible; }
    void setVisible(bool v) override { visible = v; }
    bool visible = true;
};

bool writeFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

} // namespace

Q_DECLARE_METATYPE(Road)

class TestExit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void saveQuestion_data();
    void saveQuestion();
    void closeAtTheEndUnderALockSaysNothing();
    void readOnlyExitAsksNothing();
    void fieldLimit_data();
    void fieldLimit();
    void fieldBeyondColumn_data();
    void fieldBeyondColumn();
    void closeBoxRunsExit();
    void formCommandsNotReadGiveOneAnswer_data();
    void formCommandsNotReadGiveOneAnswer();
    void saveQuestionRefusedGivesOneAnswer_data();
    void saveQuestionRefusedGivesOneAnswer();
    void exitUnloadsTheOtherWindows();
    void windowDestroyedWithThePickerAndTheListOpen();
    void placement_data();
    void placement();
    void iconFilesAreCleanedUp();
    void iconFilesOutsideTheIconFolderStay();
    void debugFiles_data();
    void debugFiles();
    void editingSessionFromOpeningToExit();

private:
    frm_QuillmarEditor &openStored(const QString &mode = QStringLiteral(" "));
    QStringList windowValueNames() const;
    QString windowValue(const QString &name) const;

    EditorRunFixture f;
};

void TestExit::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
}

void TestExit::cleanup()
{
    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY2(f.sessions->verdict().isEmpty(), qPrintable(f.sessions->verdict()));
    f.tearDown();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

frm_QuillmarEditor &TestExit::openStored(const QString &mode)
{
    return openStoredDemo(f, mode);
}

QStringList TestExit::windowValueNames() const
{
    return storedWindowValueNames(f);
}

QString TestExit::windowValue(const QString &name) const
{
    return gsGetRegString(kWindowKey, name, QStringLiteral("missing"));
}

void TestExit::saveQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<bool>("stored");

    QTest::newRow("Yes stores and ends") << int(vbYes) << true << true;
    QTest::newRow("No ends without storing") << int(vbNo) << true << false;
    QTest::newRow("Cancel stays") << int(vbCancel) << false << false;
}

void TestExit::saveQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, ended);
    QFETCH(bool, stored);
    frm_QuillmarEditor &w = openStored();
    const qint32 orno = f.slotOf(QStringLiteral("dmord100.orno"));
    EditorRunFixture::toggleMandatory(orno);
    f.expectHostBox(QStringLiteral("qmrs0003"), vbYesNoCancel + vbExclamation, answer);

    w.mnuFExit_Click();

    QCOMPARE(f.ends, ended ? QList<int> {0} : QList<int>());
    QCOMPARE(w.programEnded(), ended);
    QCOMPARE(gbDesignChanged, !ended);
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), orno).value("mand").toLongLong(),
             stored ? 1 : 2);
    const QStringList leaving = f.calls(kLeavingCalls);
    if (ended) {
        QCOMPARE(leaving.mid(leaving.size() - 3), kReleased);
        QVERIFY(f.host->hasQuit());
        QVERIFY(!goVemoApplication);
        QCOMPARE(windowValueNames(),
                 QStringList({QStringLiteral("WindowState"), QStringLiteral("WindowLeft"),
                              QStringLiteral("WindowHeight"), QStringLiteral("WindowTop"),
                              QStringLiteral("WindowWidth")}));
    } else {
        QVERIFY(!leaving.contains(QStringLiteral("am_close_object_set(1)")));
        QVERIFY(!f.host->hasQuit());
        QVERIFY(windowValueNames().isEmpty());
    }
}

// Yes stores the design; the object set the program closes on its way out
// meets the dictionary in use. The program ends with the Save's answer
// alone: no box tells the user to try again what was done.
void TestExit::closeAtTheEndUnderALockSaysNothing()
{
    frm_QuillmarEditor &w = openStored();
    const qint32 orno = f.slotOf(QStringLiteral("dmord100.orno"));
    EditorRunFixture::toggleMandatory(orno);
    f.expectHostBox(QStringLiteral("qmrs0003"), vbYesNoCancel + vbExclamation, vbYes);
    // The store closes its own five sets first; the sixth close is the
    // program's own set.
    f.host->injectHostError(QStringLiteral("okxsammain"), QStringLiteral("am_close_object_set"), 6,
                            kHostDictionaryInUse);

    w.mnuFExit_Click();

    QCOMPARE(f.calls({QStringLiteral("am_close_object_set")}).last(),
             QStringLiteral("am_close_object_set(1)"));
    QCOMPARE(f.ends, QList<int> {0});
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), orno).value("mand").toLongLong(), 1);
}

void TestExit::readOnlyExitAsksNothing()
{
    frm_QuillmarEditor &w = openStored(QStringLiteral("r"));
    const QStringList before = f.designRows();
    gbDesignChanged = true;

    w.mnuFExit_Click();

    QCOMPARE(f.ends, QList<int> {0});
    QCOMPARE(f.calls({QStringLiteral("am_open_object_set"), QStringLiteral("execute.kirv.set"),
                      QStringLiteral("am_close_object_set"), QStringLiteral("LinkState"),
                      QStringLiteral("Quit")}),
             kReleased);
    QCOMPARE(f.designRows(), before);
    QCOMPARE(windowValue(QStringLiteral("WindowState")), QStringLiteral("0"));
}

void TestExit::fieldLimit_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ended");

    QTest::newRow("OK ends without the save question") << int(vbOK) << true;
    QTest::newRow("Cancel stays") << int(vbCancel) << false;
}

void TestExit::fieldLimit()
{
    QFETCH(int, answer);
    QFETCH(bool, ended);
    frm_QuillmarEditor &w = openStored();
    EditorRunFixture::growDesignTo(w, 1000);
    f.platform->prompts.expectMessage(
        EditorRunFixture::tooManyFields(1000) + QStringLiteral("; Changes will be lost"),
        vbOKCancel, answer);

    w.mnuFExit_Click();

    QCOMPARE(f.ends, ended ? QList<int> {0} : QList<int>());
    QCOMPARE(gbDesignChanged, !ended);
    QVERIFY(f.calls({QStringLiteral("execute.kirv.set")}).isEmpty());
    QCOMPARE(f.rows(QStringLiteral("kxadv301")).size(), 14);
}

// A design that no Save can store (a field beyond the last column): the
// column check names the field, then the save question; No ends the
// program without storing, Yes (which cannot store) and Cancel keep the
// editor open with the changes.
void TestExit::fieldBeyondColumn_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ended");

    QTest::newRow("No ends without storing") << int(vbNo) << true;
    QTest::newRow("Yes stays") << int(vbYes) << false;
    QTest::newRow("Cancel stays") << int(vbCancel) << false;
}

void TestExit::fieldBeyondColumn()
{
    QFETCH(int, answer);
    QFETCH(bool, ended);
    frm_QuillmarEditor &w = openStored();
    const QStringList before = f.designRows();
    const qint32 orno = f.slotOf(QStringLiteral("dmord100.orno"));
    // A label this long pushes its field beyond the last column.
    gaFields[size_t(orno)].iLabelLengthSO = 300;
    f.platform->prompts.expectMessage(f.hostText(QStringLiteral("qmrs0128")).left(8),
                                      vbExclamation);
    f.expectHostBox(QStringLiteral("qmrs0003"), vbYesNoCancel + vbExclamation, answer);

    w.mnuFExit_Click();

    const QString shown = f.platform->prompts.shown().first().text;
    QCOMPARE(shown, EditorRunFixture::filled(
                        f.hostText(QStringLiteral("qmrs0128")),
                        {QLatin1Char(' ') + QString::number(gaFields[size_t(orno)].iFieldXPos),
                         QStringLiteral("dmord100.orno")}));
    QVERIFY(gaFields[size_t(orno)].iFieldXPos > 255);
    QCOMPARE(f.ends, ended ? QList<int> {0} : QList<int>());
    QCOMPARE(w.programEnded(), ended);
    QCOMPARE(gbDesignChanged, !ended);
    QVERIFY(f.calls({QStringLiteral("execute.kirv.set")}).isEmpty());
    QCOMPARE(f.designRows(), before);
    const QStringList leaving = f.calls(kLeavingCalls);
    if (ended)
        QCOMPARE(leaving.mid(leaving.size() - 3), kReleased);
    else
        QVERIFY(f.calls({QStringLiteral("am_close_object_set"), QStringLiteral("Quit")}).isEmpty());
}

void TestExit::closeBoxRunsExit()
{
    frm_QuillmarEditor &w = openStored();
    EditorRunFixture::toggleMandatory(f.slotOf(QStringLiteral("dmord100.orno")));
    f.expectHostBox(QStringLiteral("qmrs0003"), vbYesNoCancel + vbExclamation, vbCancel);
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QVERIFY(f.ends.isEmpty());

    f.expectHostBox(QStringLiteral("qmrs0003"), vbYesNoCancel + vbExclamation, vbNo);
    w.close();

    QCOMPARE(f.ends, QList<int> {0});
    QVERIFY(!w.isVisible());
    const QStringList leaving = f.calls(kLeavingCalls);
    QCOMPARE(leaving.mid(leaving.size() - 3), kReleased);
}

// The form commands are due to be read again (as after Tools > Form
// commands) and the host refuses their read. Every road out gives the one
// answer of that failure (the host's box, then the one that says the
// commands could not be read) and asks nothing more, on a changed design
// or an unchanged one: the editor stays with the work, nothing is stored,
// and the commands stay due.
void TestExit::formCommandsNotReadGiveOneAnswer_data()
{
    QTest::addColumn<Road>("road");
    QTest::addColumn<bool>("changed");

    const QList<QPair<const char *, Road>> roads = {{"File > Exit", Road::Exit},
                                                    {"close box", Road::CloseBox},
                                                    {"Save and exit", Road::SaveAndExit},
                                                    {"Start session", Road::StartSession}};
    for (const auto &[name, road] : roads) {
        QTest::addRow("%s, changed", name) << road << true;
        QTest::addRow("%s, unchanged", name) << road << false;
    }
}

void TestExit::formCommandsNotReadGiveOneAnswer()
{
    QFETCH(Road, road);
    QFETCH(bool, changed);
    frm_QuillmarEditor &w = openStored();
    if (changed)
        EditorRunFixture::toggleMandatory(f.slotOf(QStringLiteral("dmord100.orno")));
    gbCommandsNotLoaded = true;
    const QStringList before = f.designRows();
    f.host->injectHostError(kLibSam, QStringLiteral("am_define_full_query"), 1,
                            sim::HostError::Injected);
    f.platform->prompts.expectMessage(QStringLiteral("am_define_full_query("), vbCritical);
    f.platform->prompts.expectMessage(kFormCommandsNotReadText, vbExclamation | vbOKOnly);

    take(w, road);

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), 2);
    QCOMPARE(f.ends, QList<int>());
    QVERIFY(!w.programEnded());
    QVERIFY(w.isVisible());
    QVERIFY(gbCommandsNotLoaded);
    QCOMPARE(f.designRows(), before);
    const QStringList calls = f.calls({QStringLiteral("execute.kirv.set"),
                                       QStringLiteral("am_close_object_set"),
                                       QStringLiteral("Quit")});
    QVERIFY2(calls.filter(QStringLiteral("execute.kirv.set")).isEmpty(), qPrintable(calls.join('\n')));
    QVERIFY(!calls.contains(QStringLiteral("am_close_object_set(1)")));
    QVERIFY(!f.host->hasQuit());
}

// The host refuses the text of the Save question, in the user language and
// in the base language: the question is not asked. The host's box tells
// the refusal once, "Error retrieving question" says that the question
// could not be asked, and Exit stays with the work, as after Cancel.
void TestExit::saveQuestionRefusedGivesOneAnswer_data()
{
    QTest::addColumn<Road>("road");

    QTest::newRow("File > Exit") << Road::Exit;
    QTest::newRow("close box") << Road::CloseBox;
}

void TestExit::saveQuestionRefusedGivesOneAnswer()
{
    QFETCH(Road, road);
    frm_QuillmarEditor &w = openStored();
    const qint32 orno = f.slotOf(QStringLiteral("dmord100.orno"));
    EditorRunFixture::toggleMandatory(orno);
    // The user language's call and the base language's.
    for (int call = 0; call < 2; ++call)
        f.host->injectHostError(kLibExtInt, QStringLiteral("get.question.vrc"), 1,
                                sim::HostError::Injected);
    f.platform->prompts.expectMessage(QStringLiteral("get.question.vrc("), vbCritical);
    f.platform->prompts.expectMessage(kQuestionMissingText, vbOKOnly);

    take(w, road);

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), 2);
    QCOMPARE(f.calls({QStringLiteral("get.question.vrc")}).size(), 2);
    QCOMPARE(f.ends, QList<int>());
    QVERIFY(gbDesignChanged);
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), orno).value("mand").toLongLong(), 2);
}

void TestExit::exitUnloadsTheOtherWindows()
{
    frm_QuillmarEditor &w = openStored();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const qint32 height = w.mainWindowGeometry().height;
    FakeSheet sheet;
    FakePicker picker;
    w.setPropertySheetWindow(&sheet);
    w.setTableFieldPicker(&picker);
    // A finding of the checks docks the list below the window.
    gaGroups[2].bRepeatingGroup = true;
    f.expectHostBox(QStringLiteral("qmrs0013"), vbYesNoCancel + vbExclamation, vbNo);
    w.mnuFSave_Click();
    QVERIFY(modelessErrorsLoaded());
    QVERIFY(w.mainWindowGeometry().height < height);

    w.mnuFExit_Click();

    QCOMPARE(f.ends, QList<int> {0});
    QVERIFY(!modelessErrorsLoaded());
    QCOMPARE(sheet.unloads, 1);
    QVERIFY(!picker.visible);
    // The placement is the window's own, given back by the list.
    QCOMPARE(windowValue(QStringLiteral("WindowHeight")), QString::number(height));
}

// The window goes without Exit (as at the end of a run that did not unload
// it) while the table-field picker is loaded and the message list docks
// below it: the list gives the window its placement back first, which
// runs the resize rules that show or hide the picker, and the picker goes
// after it, with nothing left pointing at it.
void TestExit::windowDestroyedWithThePickerAndTheListOpen()
{
    frm_QuillmarEditor &w = openStored();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const qint32 height = w.mainWindowGeometry().height;
    w.mLoadTableFieldPicker();
    QVERIFY(w.tableFields());
    gaGroups[2].bRepeatingGroup = true;
    f.expectHostBox(QStringLiteral("qmrs0013"), vbYesNoCancel + vbExclamation, vbNo);
    w.mnuFSave_Click();
    QVERIFY(modelessErrorsLoaded());
    QVERIFY(w.mainWindowGeometry().height < height);

    // Under the address sanitizer a picker freed before the list's
    // give-back ends the run here.
    f.window.reset();

    QVERIFY(!modelessErrorsLoaded());
    QVERIFY(!gbTableFieldsLoaded);
    QCOMPARE(f.ends, QList<int>());
}

void TestExit::placement_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QRect>("frame"); // in twips, the last normal placement
    QTest::addColumn<QStringList>("values"); // state, left, height, top, width
    // Only moved, not resized: the size stays as opened, and "*" in values
    // stands for it.
    QTest::addColumn<bool>("moveOnly");

    const QRect normal(1500, 900, 9000, 6000);
    QTest::newRow("normal") << "normal" << normal
                            << QStringList {"0", "1500", "6000", "900", "9000"} << false;
    QTest::newRow("maximised") << "maximised" << normal
                               << QStringList {"2", "1500", "6000", "900", "9000"} << false;
    QTest::newRow("minimised") << "minimised" << normal
                               << QStringList {"0", "1500", "6000", "900", "9000"} << false;
    // Far out on a second screen: beyond what 16 bits hold.
    QTest::newRow("second screen") << "normal" << QRect(40005, 34995, 36000, 6000)
                                   << QStringList {"0", "40005", "6000", "34995", "36000"}
                                   << false;
    // A window only moved before it was maximised remembers where it was
    // moved to, not where it was last resized.
    QTest::newRow("moved, then maximised") << "maximised" << QRect(3000, 1500, 0, 0)
                                           << QStringList {"2", "3000", "*", "1500", "*"}
                                           << true;
}

void TestExit::placement()
{
    QFETCH(QString, state);
    QFETCH(QRect, frame);
    QFETCH(QStringList, values);
    QFETCH(bool, moveOnly);
    frm_QuillmarEditor &w = openStored();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QRect pixels(twipsToPixels(frame.left()), twipsToPixels(frame.top()),
                 twipsToPixels(frame.width()), twipsToPixels(frame.height()));
    // The window notes its normal placement when it is resized or moved.
    const QSize extra = w.frameGeometry().size() - w.size();
    w.move(pixels.topLeft());
    if (moveOnly) {
        pixels.setSize(w.frameGeometry().size());
        values.replace(2, QString::number(pixelsToTwips(pixels.height())));
        values.replace(4, QString::number(pixelsToTwips(pixels.width())));
    } else {
        w.resize(pixels.size() - extra);
    }
    QTRY_COMPARE(w.frameGeometry(), pixels);
    QTRY_COMPARE(w.miNormalLeft, frame.left());
    if (state == QLatin1String("maximised")) {
        w.showMaximized();
        QTRY_VERIFY(w.windowState() & Qt::WindowMaximized);
        QTRY_VERIFY(w.frameGeometry() != pixels);
    } else if (state == QLatin1String("minimised")) {
        w.showMinimized();
        QTRY_VERIFY(w.windowState() & Qt::WindowMinimized);
    }

    w.mnuFExit_Click();

    QCOMPARE(f.ends, QList<int> {0});
    const QStringList names = {QStringLiteral("WindowState"), QStringLiteral("WindowLeft"),
                               QStringLiteral("WindowHeight"), QStringLiteral("WindowTop"),
                               QStringLiteral("WindowWidth")};
    QCOMPARE(windowValueNames(), names);
    QStringList written;
    for (const QString &name : names)
        written << windowValue(name);
    QCOMPARE(written, values);
}

void TestExit::iconFilesAreCleanedUp()
{
    frm_QuillmarEditor &w = openStored();
    const QString folder = f.platform->root() + QStringLiteral("/install/tmp/");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + QStringLiteral("truck.png")));
    QVERIFY(writeFile(f.platform->root() + QStringLiteral("/install/x.png")));
    gaIconFiles.resize(1);
    gaIconFiles.push_back({QStringLiteral("truck"), folder, QStringLiteral("truck.png")});
    // Already gone.
    gaIconFiles.push_back({QStringLiteral("ship"), folder, QStringLiteral("ship.png")});
    // A name of the host that would reach outside the folder.
    gaIconFiles.push_back({QStringLiteral("x"), folder, QStringLiteral("../x.png")});

    w.mCleanUpTempFiles();

    QVERIFY(!QFile::exists(folder + QStringLiteral("truck.png")));
    QVERIFY(QFile::exists(f.platform->root() + QStringLiteral("/install/x.png")));
    QCOMPARE(f.calls({QStringLiteral("remove.file.from.server")}),
             QStringList({QStringLiteral("remove.file.from.server(\"\",\"truck\")"),
                          QStringLiteral("remove.file.from.server(\"\",\"ship\")"),
                          QStringLiteral("remove.file.from.server(\"\",\"../x\")")}));
}

void TestExit::iconFilesOutsideTheIconFolderStay()
{
    frm_QuillmarEditor &w = openStored();
    // Plain names, but folders other than the install folder's "tmp".
    const QStringList folders = {f.platform->root() + QStringLiteral("/elsewhere/"),
                                 f.platform->root() + QStringLiteral("/install/"),
                                 f.platform->root() + QStringLiteral("/install/tmp/../")};
    gaIconFiles.resize(1);
    for (const QString &folder : folders) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + QStringLiteral("boat.png")));
        gaIconFiles.push_back({QStringLiteral("boat"), folder, QStringLiteral("boat.png")});
    }

    w.mCleanUpTempFiles();

    for (const QString &folder : folders)
        QVERIFY2(QFile::exists(folder + QStringLiteral("boat.png")), qPrintable(folder));
    // The host still forgets each of them.
    QCOMPARE(f.calls({QStringLiteral("remove.file.from.server")}).size(), folders.size());
}

void TestExit::debugFiles_data()
{
    QTest::addColumn<bool>("written");
    QTest::addColumn<QStringList>("left");

    const QStringList others = {"qme.xml", "qme1.xml.bak", "qmeeting.xml", "qme1a.xml"};
    QTest::newRow("debug view used") << true << others;
    QTest::newRow("debug view not used")
        << false << (QStringList {"qme.xsl", "qme1.xml", "qme12.xml"} + others);
}

void TestExit::debugFiles()
{
    QFETCH(bool, written);
    QFETCH(QStringList, left);
    // The start-up lowers the flag of an earlier run.
    gbStylesheetWritten = true;
    frm_QuillmarEditor &w = openStored();
    QVERIFY(!gbStylesheetWritten);
    const QStringList all = {"qme.xsl", "qme1.xml",     "qme12.xml",    "qme.xml",
                             "qme1.xml.bak", "qmeeting.xml", "qme1a.xml"};
    for (const QString &name : all)
        QVERIFY(writeFile(gsTempPath + QLatin1Char('/') + name));
    gbStylesheetWritten = written;

    w.mCleanUpTempFiles();

    QStringList remaining;
    for (const QString &name : all) {
        if (QFile::exists(gsTempPath + QLatin1Char('/') + name))
            remaining << name;
    }
    QCOMPARE(remaining, left);
    QVERIFY(!gbStylesheetWritten);
}

void TestExit::editingSessionFromOpeningToExit()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    f.host->clearCallLog();
    const qint32 orno = f.slotOf(QStringLiteral("dmord100.orno"));
    const qint32 odat = f.slotOf(QStringLiteral("dmord100.odat"));

    // A change as the property sheet makes it, and Save.
    EditorRunFixture::toggleMandatory(orno);
    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), orno).value("mand").toLongLong(), 1);
    const QStringList saved = f.calls({QStringLiteral("execute.kirv.set"),
                                       QStringLiteral("ext.dump.form")});
    // The store's three sends (its transaction opened, the records, the
    // commit), then the dump.
    QCOMPARE(saved.size(), 4);
    for (int send = 0; send < 3; ++send)
        QVERIFY(saved.at(send).startsWith(QLatin1String("execute.kirv.set(")));
    QVERIFY(saved.at(2).endsWith(QLatin1String(",1,0)")));
    QVERIFY(saved.at(3).startsWith(QLatin1String("ext.dump.form(")));
    f.host->clearCallLog();

    // The order date moves into the details group, and Exit.
    NodeTree &tree = w.tvwGroups();
    QVERIFY(tree.setParent(tree.node(QStringLiteral("f_%1").arg(odat)),
                           tree.node(QStringLiteral("g_2"))));
    f.expectHostBox(QStringLiteral("qmrs0003"), vbYesNoCancel + vbExclamation, vbYes);
    w.mnuFExit_Click();

    QCOMPARE(f.ends, QList<int> {0});
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv308"), odat).value("grpi").toLongLong(), 3);
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), orno).value("mand").toLongLong(), 1);
    const QStringList road = f.calls({QStringLiteral("execute.kirv.set"),
                                      QStringLiteral("ext.dump.form"),
                                      QStringLiteral("am_close_object_set"),
                                      QStringLiteral("LinkState"), QStringLiteral("Quit")});
    QVERIFY(road.first().startsWith(QLatin1String("execute.kirv.set(")));
    QCOMPARE(road.mid(road.size() - 4),
             QStringList({QStringLiteral("ext.dump.form(\"dm\",\"ord\",\"1110m0001\",\"2\","
                                         "\"D01 \",\"00\",\"    \")")})
                 + kReleased);
}

QTEST_MAIN(TestExit)
#include "tst_exit.moc"
