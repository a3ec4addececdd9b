// Context help of the property sheet over controls held in memory: the
// topics of the controls with their substitutions, the pages of the tabs
// and kinds, what F1 and the mouse entering a watched control show, the
// controls watched while the sheet is loaded, and the Help button.

#include "DesignBuilder.h"
#include "MemorySheetControls.h"
#include "SheetHostFixture.h"

#include "model/globals.h"
#include "platform/NodeTree.h"
#include "properties/PropertySheet.h"
#include "properties/SheetHelp.h"
#include "validation/SheetInventory.h"
#include "properties/globals.h"

#include <QtTest>

#include <memory>

using namespace qme;
using namespace qme::test;

namespace {

// Goes into gsHelpFile before each test and into the expected strings of topicCall, so both sides
// of a comparison name the same file. Nothing in this class opens it; only the recorded calls are
// looked at.
const QString kHelpFile = QStringLiteral("/opt/qme/HELP/hlpqme20.chm");
const QString kTabs = QStringLiteral("tabProperties");

// Builds the entry expected in the recorded help calls when a topic or a whole page is opened. For
// "/qme/qme/zoom.htm" it gives "topic /opt/qme/HELP/hlpqme20.chm /qme/qme/zoom.htm".
QString topicCall(const QString &topic)
{
    return QStringLiteral("topic ") + kHelpFile + QLatin1Char(' ') + topic;
}

} // namespace

// Columns of a test table are stored through Qt's meta types, so the two types are declared for it
// here. The macro has to stand outside any namespace, hence after the anonymous one is closed.
Q_DECLARE_METATYPE(SubclassMessage)
Q_DECLARE_METATYPE(SubclassAnswer)

class TestSheetHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init and cleanup around each data row, not just around each test function, so
    // every row starts with its own host and window.
    void init();
    void cleanup();

    void controlTopics_data();
    void controlTopics();
    void everyInputControlButTwoHasATopic();
    void tabPages_data();
    void tabPages();
    void watchedControlsAnswer_data();
    void watchedControlsAnswer();
    void missingHelpFileOnEntrySaidOncePerRun();
    void inputControlsWatchedWhileLoaded();
    void secondLoadDoesNotFillTheTableAgain();
    void helpButton_data();
    void helpButton();

private:
    // Replaces the controls and the sheet and loads the new sheet. The reference holds only until
    // the next call or until m_sheet is reset. A sheet still loaded is not unloaded here, so a
    // test that wants a second one calls Form_Unload first.
    PropertySheet &makeSheet();
    // The boxes of error 16 (no help file), with the exclamation icon,
    // shown since the test began.
    int missingHelpFileBoxes() const;

    // The order of these four members matters: they are destroyed from the last to the first, so
    // the sheet goes before the controls it was given by reference, and the host goes last.
    SheetHostFixture m_host;
    std::unique_ptr<RecordingMainWindow> m_window;
    std::unique_ptr<MemorySheetControls> m_controls;
    std::unique_ptr<PropertySheet> m_sheet;
};

// Sets the globals the sheet works with. The help table and its flag gbHelpTableFilled are not
// among them: they carry over from test to test, so a test that changes them has to put them back.
void TestSheetHelp::init()
{
    // On failure QVERIFY2 returns from init at once, and neither the window nor the globals below
    // are set.
    QVERIFY2(m_host.setUp(), qPrintable(m_host.reason()));
    m_window = std::make_unique<RecordingMainWindow>();
    glFormVersion = 13;
    glToolsRelease = 2020;
    glSessionTiv = 1300;
    gbTreeVisible = true;
    gsHelpFile = kHelpFile;
    // Makes each test count as a new run for the message about the missing help file, which the
    // mouse brings up only once per run.
    gbNoHelpFileShownOnEntry = false;
}

void TestSheetHelp::cleanup()
{
    // Unloading empties the list of watched controls, which is global and would otherwise outlive
    // the sheet. The test is needed because several tests make no sheet or have already dropped
    // it.
    if (m_sheet)
        m_sheet->Form_Unload();
    // Taken down in the reverse order of use: the sheet refers to the controls, and the host was
    // there before everything else.
    m_sheet.reset();
    m_controls.reset();
    m_window.reset();
    m_host.tearDown();
    gbPropertiesLoaded = false;
    gsHelpFile.clear();
    gbNoHelpFileShownOnEntry = false;
}

PropertySheet &TestSheetHelp::makeSheet()
{
    // A sheet goes before its controls.
    m_sheet.reset();
    m_controls = std::make_unique<MemorySheetControls>();
    m_sheet = std::make_unique<PropertySheet>(*m_controls, [] { return QSize(12000, 12000); });
    // Loading fills the help table if this has not yet happened in the run and registers the input
    // controls as watched. Tests that use makeSheet therefore need no call of gInitHelpTopics.
    m_sheet->Form_Load();
    return *m_sheet;
}

// Counts only records where kind, number and buttons all match, so another message does not raise
// the result. Callers that want no other message at all compare the size of the records as well.
int TestSheetHelp::missingHelpFileBoxes() const
{
    int boxes = 0;
    for (const RecordingMessageService::Record &r : m_host.messages->records)
        boxes += r.kind == 2 && r.number == 16 && r.buttons == 48 ? 1 : 0;
    return boxes;
}

// A topic is normally the page, "#" and the control's own name, as txtIcon gives
// picture_properties.htm#txtIcon. The rows for the default value and the domain package differ:
// their anchor names another control. An empty topic stands for none.
void TestSheetHelp::controlTopics_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("topic");
    QTest::newRow("a box of the first tab") << "txtFieldName"
                                            << "/qme/qme/general_properties.htm#txtFieldName";
    QTest::newRow("the default box uses the default switch")
        << "txtDefaultValue" << "/qme/qme/general_properties.htm#chkDefault";
    QTest::newRow("and so does the default list") << "cboDefaultValue"
                                                  << "/qme/qme/general_properties.htm#chkDefault";
    QTest::newRow("the domain package uses the domain code")
        << "txtDomainPackage" << "/qme/qme/general_properties.htm#txtDomainCode";
    QTest::newRow("the switch itself") << "chkDefault" << "/qme/qme/general_properties.htm#chkDefault";
    QTest::newRow("label page") << "txtLabelSearchString" << "/qme/qme/label.htm#txtLabelSearchString";
    QTest::newRow("position page") << "chkInitHiddenOverview"
                                   << "/qme/qme/position.htm#chkInitHiddenOverview";
    QTest::newRow("display page") << "txtDispHeight" << "/qme/qme/display.htm#txtDispHeight";
    QTest::newRow("miscellaneous page") << "chkDocu" << "/qme/qme/miscellaneous.htm#chkDocu";
    QTest::newRow("zoom page") << "txtZoomInd" << "/qme/qme/zoom.htm#txtZoomInd";
    QTest::newRow("appearance page") << "optStrUrlArea" << "/qme/qme/appearance.htm#optStrUrlArea";
    QTest::newRow("picture sheet") << "txtIcon" << "/qme/qme/picture_properties.htm#txtIcon";
    QTest::newRow("group sheet") << "txtParentTable" << "/qme/qme/group_properties.htm#txtParentTable";
    QTest::newRow("form sheet") << "chkRichView" << "/qme/qme/session_properties.htm#chkRichView";
    QTest::newRow("initially hidden has none") << "chkInitHidden" << QString();
    QTest::newRow("parallel menus have none") << "txtZoomToParallelMenus" << QString();
    QTest::newRow("a button has none") << "cmdOk" << QString();
}

void TestSheetHelp::controlTopics()
{
    QFETCH(QString, control);
    QFETCH(QString, topic);
    // Fills the table without a sheet; the lookup needs only the control's name.
    gInitHelpTopics();
    QCOMPARE(gsControlHelpTopic(control), topic);
}

// Every input control of the sheet opens a topic on the page that lists it,
// except the two the help has none for; the table names no control the
// sheet lacks.
void TestSheetHelp::everyInputControlButTwoHasATopic()
{
    gInitHelpTopics();
    QVERIFY(gbHelpTableFilled);
    QStringList without;
    int inputs = 0;
    for (const SheetControlRow &row : sheetInventory()) {
        const QString name = QString::fromLatin1(row.name);
        // Buttons, labels and other kinds that take no input are neither counted nor expected to
        // have a topic.
        if (!gbIsHelpInputKind(row.kind))
            continue;
        ++inputs;
        if (gsControlHelpTopic(name).isEmpty())
            without << name;
    }
    QCOMPARE(inputs, 96);
    // The names are gathered in the order of the inventory and not sorted, so moving either
    // control there can break this comparison.
    QCOMPARE(without, QStringList({"chkInitHidden", "txtZoomToParallelMenus"}));

    QStringList labels;
    // Goes the other way, from the table to the inventory, to find entries whose control does not
    // exist. Of the 97 pairs 5 belong to labels, which leaves 92 for input controls, while 94 of
    // these (96 less 2) answer with a topic: some get theirs without a pair of their own.
    for (auto it = gcolHelpTopics.cbegin(); it != gcolHelpTopics.cend(); ++it) {
        const SheetControlRow *row = findSheetControl(it.key());
        // Also guards the next lines, which use the pointer: the test returns here when the name
        // is unknown.
        QVERIFY2(row, qPrintable(it.key()));
        if (!gbIsHelpInputKind(row->kind))
            labels << it.key();
    }
    // 97 pairs, each with a control of its own.
    QCOMPARE(gcolHelpTopics.size(), 97);
    // A QHash has no fixed order, so the names are sorted before they are compared.
    labels.sort();
    QCOMPARE(labels, QStringList({"lblCommand", "lblFieldId", "lblGroupFrameDescText",
                                  "lblGroupTabDescText", "lblTableDefaultVal"}));
}

// Tabs 1 to 7 have pages. The rows 0, 8 and -1 lie just outside and must give an empty page rather
// than that of a neighbour.
void TestSheetHelp::tabPages_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("page");
    QTest::newRow("0") << 0 << QString();
    QTest::newRow("1") << 1 << "/qme/qme/general_properties.htm";
    QTest::newRow("2") << 2 << "/qme/qme/label.htm";
    QTest::newRow("3") << 3 << "/qme/qme/position.htm";
    QTest::newRow("4") << 4 << "/qme/qme/display.htm";
    QTest::newRow("5") << 5 << "/qme/qme/miscellaneous.htm";
    QTest::newRow("6") << 6 << "/qme/qme/zoom.htm";
    QTest::newRow("7") << 7 << "/qme/qme/appearance.htm";
    QTest::newRow("8") << 8 << QString();
    QTest::newRow("-1") << -1 << QString();
}

void TestSheetHelp::tabPages()
{
    QFETCH(int, tab);
    QFETCH(QString, page);
    QCOMPARE(gsGetTabHelpPage(qint16(tab)), page);
    // With the caption of the field sheet the page depends on the tab alone, so both functions
    // must agree, also for tabs out of range. The other sheets are covered by helpButton.
    QCOMPARE(gsSheetHelpPage(QStringLiteral("Field &Properties"), qint16(tab)), page);
}

// F1 is used up on every input control here, even when nothing can be shown, and passed on
// elsewhere. Entering with the mouse is passed on in every row and shows help only for disabled
// input controls.
void TestSheetHelp::watchedControlsAnswer_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<SubclassMessage>("message");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("helpFile");
    QTest::addColumn<QString>("topic"); // opened; "" none
    QTest::addColumn<bool>("missingFileBox");
    QTest::addColumn<SubclassAnswer>("answer");

    const auto help = SubclassMessage::Help;
    const auto enter = SubclassMessage::MouseEntered;
    const auto usedUp = SubclassAnswer::UsedUp;
    const auto passOn = SubclassAnswer::PassOn;
    QTest::newRow("F1 in the default box")
        << "txtDefaultValue" << help << true << true
        << "/qme/qme/general_properties.htm#chkDefault" << false << usedUp;
    QTest::newRow("F1 in the default list")
        << "cboDefaultValue" << help << true << true
        << "/qme/qme/general_properties.htm#chkDefault" << false << usedUp;
    QTest::newRow("F1 in the domain package")
        << "txtDomainPackage" << help << true << true
        << "/qme/qme/general_properties.htm#txtDomainCode" << false << usedUp;
    QTest::newRow("F1 in a disabled box") << "txtMessage" << help << false << true
                                          << "/qme/qme/miscellaneous.htm#txtMessage" << false
                                          << usedUp;
    QTest::newRow("F1 in an option button") << "optListbox" << help << true << true
                                            << "/qme/qme/appearance.htm#optListbox" << false
                                            << usedUp;
    QTest::newRow("F1 without topic") << "chkInitHidden" << help << true << true << QString()
                                      << false << usedUp;
    // The missing topic counts before the missing file: with neither there is no message box,
    // whereas the next row, which has a topic, expects one.
    QTest::newRow("F1 without topic nor help file")
        << "txtZoomToParallelMenus" << help << true << false << QString() << false << usedUp;
    QTest::newRow("F1 with topic, no help file") << "txtMessage" << help << true << false
                                                 << QString() << true << usedUp;
    QTest::newRow("F1 on a button is not the help's") << "cmdOk" << help << true << true
                                                      << QString() << false << passOn;
    // A pair in the help table is not enough: lblCommand has one, but as a label it is not among
    // the watched input controls.
    QTest::newRow("F1 on a label with a topic is not either")
        << "lblCommand" << help << true << true << QString() << false << passOn;
    QTest::newRow("entering a disabled box") << "txtMaxDispLen" << enter << false << true
                                             << "/qme/qme/display.htm#txtMaxDispLen" << false
                                             << passOn;
    QTest::newRow("entering a disabled list with a substitute topic")
        << "cboDefaultValue" << enter << false << true
        << "/qme/qme/general_properties.htm#chkDefault" << false << passOn;
    // The counterpart of the disabled row for the same control: only the enabled state differs,
    // and no topic is opened.
    QTest::newRow("entering an enabled box") << "txtMaxDispLen" << enter << true << true
                                             << QString() << false << passOn;
    QTest::newRow("entering a disabled box without topic nor help file")
        << "chkInitHidden" << enter << false << false << QString() << false << passOn;
    QTest::newRow("entering a disabled box, no help file")
        << "txtMaxDispLen" << enter << false << false << QString() << true << passOn;
    QTest::newRow("entering a disabled label") << "lblFieldId" << enter << false << true
                                               << QString() << false << passOn;
}

void TestSheetHelp::watchedControlsAnswer()
{
    QFETCH(QString, control);
    QFETCH(SubclassMessage, message);
    QFETCH(bool, enabled);
    QFETCH(bool, helpFile);
    QFETCH(QString, topic);
    QFETCH(bool, missingFileBox);
    QFETCH(SubclassAnswer, answer);

    makeSheet();
    // Set after the load, so that the state from the row is the one in force when the message
    // arrives.
    m_controls->setEnabled(control, enabled);
    if (!helpFile)
        gsHelpFile.clear();

    QCOMPARE(glSubclassWndProc(*m_controls, control, message), answer);
    // Compares the whole list of calls, so a topic opened twice fails just as one not opened at
    // all.
    QCOMPARE(m_host.platform->help.calls, topic.isEmpty() ? QStringList() : QStringList {topicCall(topic)});
    QCOMPARE(missingHelpFileBoxes(), missingFileBox ? 1 : 0);
    // Together with the line before, this rules out any other message besides the expected box.
    QCOMPARE(m_host.messages->records.size(), missingFileBox ? 1 : 0);
}

// Without a help file, the mouse over disabled controls (every input
// control in read-only mode) says so once in the run; F1 says so each time.
void TestSheetHelp::missingHelpFileOnEntrySaidOncePerRun()
{
    gsHelpFile.clear();
    makeSheet();
    const QStringList disabled {"txtMaxDispLen", "chkEchoField", "cboFieldZoom", "optCheckbox"};
    for (const QString &control : disabled)
        m_controls->setEnabled(control, false);
    // Two rounds over four controls make eight entries, of which only the very first may bring up
    // the box.
    for (int round = 0; round < 2; ++round) {
        for (const QString &control : disabled)
            glSubclassWndProc(*m_controls, control, SubclassMessage::MouseEntered);
    }
    QCOMPARE(missingHelpFileBoxes(), 1);

    // A sheet loaded again in the same run does not say it again.
    m_sheet->Form_Unload();
    makeSheet();
    // makeSheet has created new controls, so the states set above are gone and this one must be
    // disabled again.
    m_controls->setEnabled(QStringLiteral("txtMessage"), false);
    glSubclassWndProc(*m_controls, QStringLiteral("txtMessage"), SubclassMessage::MouseEntered);
    QCOMPARE(missingHelpFileBoxes(), 1);

    glSubclassWndProc(*m_controls, QStringLiteral("txtMessage"), SubclassMessage::Help);
    glSubclassWndProc(*m_controls, QStringLiteral("txtMaxDispLen"), SubclassMessage::Help);
    // One box from the mouse at the start plus one for each of the two F1 messages makes three.
    QCOMPARE(missingHelpFileBoxes(), 3);
    QVERIFY(m_host.platform->help.calls.isEmpty());
}

// The counts by kind add up to the total: 40 check boxes, 38 text boxes of both sorts, 10 option
// buttons and 8 lists make 96, the same number of input controls as in the inventory.
void TestSheetHelp::inputControlsWatchedWhileLoaded()
{
    makeSheet();
    QMap<SheetControlKind, int> byKind;
    QStringList order;
    // as_const keeps the loop from detaching the shared Qt container, which would copy it.
    for (const tSubclassEntry &entry : std::as_const(gaSubclass)) {
        ++byKind[m_controls->kind(entry.sControl)];
        order << entry.sControl;
    }
    QCOMPARE(gaSubclass.size(), 96);
    QCOMPARE(byKind.value(SheetControlKind::CheckBox), 40);
    QCOMPARE(byKind.value(SheetControlKind::TextBox) + byKind.value(SheetControlKind::MultiLineTextBox),
             38);
    QCOMPARE(byKind.value(SheetControlKind::OptionButton), 10);
    QCOMPARE(byKind.value(SheetControlKind::DropDownList) + byKind.value(SheetControlKind::ComboBox), 8);
    // In the order of the sheet's controls: the appearance page comes first.
    QCOMPARE(order.first(), QStringLiteral("chkSegmented"));
    QCOMPARE(order.last(), QStringLiteral("txtZoomToParallelMenus"));

    m_sheet->Form_Unload();
    QVERIFY(gaSubclass.isEmpty());
    // Nothing is watched any more: F1 goes on to the control.
    QCOMPARE(glSubclassWndProc(*m_controls, QStringLiteral("txtMessage"), SubclassMessage::Help),
             SubclassAnswer::PassOn);
    QVERIFY(m_host.platform->help.calls.isEmpty());
    // The sheet is already unloaded; without this, cleanup would call Form_Unload on it a second
    // time.
    m_sheet.reset();
}

// The help table is filled once per run, also when the start-up of another
// main window cleared its flag.
void TestSheetHelp::secondLoadDoesNotFillTheTableAgain()
{
    makeSheet();
    // A copy to restore from, since the table is shared by all tests of the run.
    const QHash<QString, QString> filled = gcolHelpTopics;
    QVERIFY(filled.contains(QStringLiteral("txtMessage")));
    m_sheet->Form_Unload();
    m_sheet.reset();

    // The removed topic serves as a probe: a load that filled the table again would bring it back.
    // The flag is cleared as well, so the flag alone cannot be what prevents the filling.
    gcolHelpTopics.remove(QStringLiteral("txtMessage"));
    gbHelpTableFilled = false;
    makeSheet();
    const bool refilled = gcolHelpTopics.contains(QStringLiteral("txtMessage"));
    // The table and its flag are restored before the check, because a failing QVERIFY returns at
    // once and would leave later tests with a topic missing.
    gcolHelpTopics = filled;
    gbHelpTableFilled = true;
    QVERIFY(!refilled);
    // Skipping the table must not skip the watching: the second sheet has all its input controls
    // registered.
    QCOMPARE(gaSubclass.size(), 96);
}

// The node keys match what helpButton builds: g_0 is the form, g_1 the group, f_1 the field and
// p_2 the picture. Only the field sheet is tried with different tabs; the other three have one
// page each.
void TestSheetHelp::helpButton_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("tab"); // 0: as the load left it
    QTest::addColumn<bool>("helpFile");
    QTest::addColumn<QString>("page"); // "" no page opened

    QTest::newRow("field sheet, tab 3") << "f_1" << 3 << true << "/qme/qme/position.htm";
    QTest::newRow("field sheet, tab 6") << "f_1" << 6 << true << "/qme/qme/zoom.htm";
    QTest::newRow("field sheet as loaded") << "f_1" << 0 << true
                                           << "/qme/qme/general_properties.htm";
    QTest::newRow("form sheet") << "g_0" << 0 << true << "/qme/qme/session_properties.htm";
    QTest::newRow("group sheet") << "g_1" << 0 << true << "/qme/qme/group_properties.htm";
    QTest::newRow("picture sheet") << "p_2" << 0 << true << "/qme/qme/picture_properties.htm";
    QTest::newRow("no help file") << "f_1" << 3 << false << QString();
    QTest::newRow("no help file on the form sheet") << "g_0" << 0 << false << QString();
}

void TestSheetHelp::helpButton()
{
    QFETCH(QString, node);
    QFETCH(int, tab);
    QFETCH(bool, helpFile);
    QFETCH(QString, page);

    DesignBuilder design(m_window->groups);
    Node *group = design.group(design.form(), 1);
    design.field(group, 1, 10);
    design.picture(group, 2, 20);
    PropertySheet &sheet = makeSheet();
    // The selected node decides which kind of sheet mLoad shows, so it has to be set before that
    // call.
    m_window->groups.setSelectedItem(m_window->groups.node(node));
    m_window->editorLocked = true;
    sheet.mLoad(false);
    if (tab)
        m_controls->setValue(kTabs, tab);
    // Cleared only after the sheet has been loaded, so that the click on the button is what meets
    // the missing file.
    if (!helpFile)
        gsHelpFile.clear();

    // Drops whatever was recorded up to here, so the list compared below holds only what the click
    // opened.
    m_host.platform->help.calls.clear();
    sheet.sheetClick(QStringLiteral("cmdHelp"));

    QCOMPARE(m_host.platform->help.calls, page.isEmpty() ? QStringList() : QStringList {topicCall(page)});
    // The button reports a missing file on every click that needs it, on the form sheet as well as
    // on the field sheet.
    QCOMPARE(missingHelpFileBoxes(), helpFile ? 0 : 1);
    // The sheet stays as it was.
    QVERIFY(m_controls->visible(QStringLiteral("frm_Properties")));
    sheet.cmdCancel_Click();
}

// Runs with a QCoreApplication and no GUI, which works because the controls are held in memory and
// the help calls and messages are recorded instead of shown.
QTEST_GUILESS_MAIN(TestSheetHelp)
#include "tst_sheethelp.moc"
