// Next, Previous and the tab pages of the property sheet on the demo form,
// the real sheet offscreen against the simulated host with the program's
// checks: where Next and Previous go in the demo's tree and what stops
// them, what the label and miscellaneous pages ask the host and how often,
// the documentation answer of an edited name, a text row whose query
// fails; and the keys Page Down, Ctrl+Tab, Enter and Ctrl+B typed into the
// sheet's widgets.

#include "EditorRunFixture.h"
#include "SheetRun.h"

#include "host/CallPath.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "properties/WidgetSheetControls.h"
#include "store/TextRows.h"
#include "validation/PropertyChecks.h"

#include <QPlainTextEdit>
#include <QtTest>

#include <memory>
#include <optional>

using namespace qme;
using namespace qme::test;

namespace {

const QString kWindow = QStringLiteral("frm_Properties");
const QString kTabs = QStringLiteral("tabProperties");
constexpr int kExclamation = 48;

const QString kDocuCheck = QStringLiteral("check.tech.doc.exists");
const QString kQuery = QStringLiteral("am_define_full_query");
const QString kLabel = QStringLiteral("get.label");

// The text-row queries among the calls.
QStringList textRowQueries(const QStringList &calls)
{
    QStringList rows;
    for (const QString &call : calls) {
        if (call.contains(QLatin1String("\"kxadv302\"")))
            rows << call;
    }
    return rows;
}

QString selectedKey(frm_QuillmarEditor &w)
{
    const Node *node = w.tvwGroups().selectedItem();
    return node ? node->key() : QString();
}

} // namespace

class TestSheetNavigationRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void nextAndPrevious_data();
    void nextAndPrevious();
    void refusedBoxStopsNextPreviousAndEnter();
    void refusedStoreKeepsTheNode();
    void readOnlyMovesWithoutStoring();
    void sameTabAsksNothing();
    void labelPageFetchesTheMoLabel();
    void pageOpenedOnShowsAsTurnedTo_data();
    void pageOpenedOnShowsAsTurnedTo();
    void miscPageOfANewField();
    void documentationSharedByName_data();
    void documentationSharedByName();
    void documentationOfAnEditedName();
    void failedTextRowIsReadAgain();
    void keysTyped();
    void enterNeverTypesANewLine();
    void ctrlBRunsTheZoomsClick();

private:
    // The widget sheet, active, with the focus on control.
    QWidget *focusInSheet(PropertySheet &sheet, const QString &control);
    // A documentation row for the demo form's field name.
    void addDocumentation(const QString &fieldName);

    EditorRunFixture f;
    std::optional<InstalledPropertyChecks> m_checks;
};

void TestSheetNavigationRun::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
    m_checks.emplace();
}

void TestSheetNavigationRun::cleanup()
{
    gbLogging = false;
    QVERIFY(f.platform->prompts.verifyAllShown());
    f.tearDown();
    m_checks.reset();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

QWidget *TestSheetNavigationRun::focusInSheet(PropertySheet &sheet, const QString &control)
{
    auto &widgets = static_cast<WidgetSheetControls &>(sheet.controls());
    QWidget *window = widgets.widget(kWindow);
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    sheet.controls().setFocus(control);
    return QApplication::focusWidget();
}

void TestSheetNavigationRun::addDocumentation(const QString &fieldName)
{
    const QVariantMap row {{"cpac", "dm"}, {"vers", "D01"}, {"rele", "00"}, {"cust", ""},
                           {"ktex", 4},    {"rkey", QStringLiteral("ord1110m0001") + fieldName},
                           {"hdre", 2},    {"text", "Technical notes"}};
    QVERIFY2(f.dictionary.insert(QStringLiteral("kxadv150"), {row}),
             qPrintable(f.dictionary.reason()));
}

void TestSheetNavigationRun::nextAndPrevious_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("selectedAfter");

    QTest::newRow("Next from a group") << "g_1" << true << "g_2";
    QTest::newRow("Next from a field with a child field") << "f_2" << true << "f_3";
    QTest::newRow("Next from a child field back to its parent's siblings") << "f_3" << true << "f_4";
    QTest::newRow("Next from a field passes over the next group") << "f_5" << true << "f_6";
    QTest::newRow("Next on the last field stays") << "f_13" << true << "f_13";
    QTest::newRow("Previous from the first field stays") << "f_1" << false << "f_1";
    QTest::newRow("Previous from a field across groups") << "f_6" << false << "f_5";
    QTest::newRow("Previous from the last group") << "g_2" << false << "g_1";
    QTest::newRow("Next from the only picture stays") << "p_14" << true << "p_14";
}

void TestSheetNavigationRun::nextAndPrevious()
{
    QFETCH(QString, start);
    QFETCH(bool, forward);
    QFETCH(QString, selectedAfter);

    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = openSheet(w, start);
    SheetControls &c = sheet.controls();

    if (forward)
        sheet.cmdNext_Click();
    else
        sheet.cmdPrev_Click();

    QCOMPARE(selectedKey(w), selectedAfter);
    QVERIFY(c.visible(kWindow));
    QVERIFY(w.mbEditorDisabled());
    const qint32 index = glKeyIndex(selectedAfter);
    QCOMPARE(sheet.vars.mlIndex, index);
    if (selectedAfter != start)
        QCOMPARE(w.tvwGroups().dropHighlight(), w.tvwGroups().node(selectedAfter));
    // The sheet shows the node it stands on.
    if (selectedAfter.startsWith(QLatin1String("f_")))
        QCOMPARE(c.text(QStringLiteral("txtFieldName")), gaFields[size_t(index)].sFieldName);
    else if (selectedAfter.startsWith(QLatin1String("g_")))
        QCOMPARE(c.text(QStringLiteral("txtGroupLabelCode")), gaGroups[size_t(index)].sLabelCode);
    sheet.cmdCancel_Click();
}

// A refused focused box shows its one message and keeps the sheet on its
// node, for Next, Previous and Enter alike.
void TestSheetNavigationRun::refusedBoxStopsNextPreviousAndEnter()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_2"));
    SheetControls &c = sheet.controls();
    const QStringList params {QStringLiteral("xx"), QStringLiteral("dm")};
    c.setValue(kTabs, 5);

    for (int way = 0; way < 3; ++way) {
        // The refusal put the old code back.
        c.setText(QStringLiteral("txtMessage"), QStringLiteral("xx"));
        c.setFocus(QStringLiteral("txtMessage"));
        f.expectHostBox(QStringLiteral("qmrs0207"), kExclamation, vbOK, params);
        if (way == 0) {
            sheet.cmdNext_Click();
        } else if (way == 1) {
            sheet.cmdPrev_Click();
        } else {
            int key = 13;
            sheet.sheetKeyPress(c.activeControl(), key);
            QCOMPARE(key, 0);
        }
        QVERIFY(f.platform->prompts.verifyAllShown());
        QCOMPARE(selectedKey(w), QStringLiteral("f_2"));
        QVERIFY(c.visible(kWindow));
        // No focus move and no page switch: the check ran where the box stands.
        QCOMPARE(c.activeControl(), QStringLiteral("txtMessage"));
        QCOMPARE(c.value(kTabs), 5);
        QVERIFY(!sheet.vars.mbValidationFailed);
    }
    QVERIFY(!gbDesignChanged);
    sheet.cmdCancel_Click();
}

void TestSheetNavigationRun::refusedStoreKeepsTheNode()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_2"));
    SheetControls &c = sheet.controls();
    c.setText(QStringLiteral("txtMessage"), QStringLiteral("xx"));
    c.setFocus(QStringLiteral("cmdHelp"));
    f.expectHostBox(QStringLiteral("qmrs0207"), kExclamation, vbOK,
                    {QStringLiteral("xx"), QStringLiteral("dm")});
    f.expectHostBox(QStringLiteral("qmrs0107"), kExclamation);

    sheet.cmdNext_Click();

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(selectedKey(w), QStringLiteral("f_2"));
    QCOMPARE(sheet.vars.mlIndex, 2);
    QVERIFY(c.visible(kWindow));
    QVERIFY(!gbDesignChanged);
    sheet.cmdCancel_Click();
}

void TestSheetNavigationRun::readOnlyMovesWithoutStoring()
{
    frm_QuillmarEditor &w = f.open(QStringLiteral("r"));
    QVERIFY(!w.programEnded());
    gbLogging = true;
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_2"));
    SheetControls &c = sheet.controls();
    // A value no check would take and no store may write.
    c.setText(QStringLiteral("txtMessage"), QStringLiteral("xx"));
    c.setFocus(QStringLiteral("cmdHelp"));
    const qsizetype mark = f.callMark();

    sheet.cmdNext_Click();
    QCOMPARE(selectedKey(w), QStringLiteral("f_3"));
    sheet.cmdPrev_Click();
    QCOMPARE(selectedKey(w), QStringLiteral("f_2"));
    QCOMPARE(f.calls({QStringLiteral("get.message.vrc")}, mark), QStringList());
    QVERIFY(gaFields[2].sMessage.isEmpty());
    QVERIFY(!gaFields[2].bChanged);
    QVERIFY(!gbDesignChanged);
    QVERIFY(!sheet.vars.mbValidationFailed);
    sheet.cmdCancel_Click();
}

void TestSheetNavigationRun::sameTabAsksNothing()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_9"));
    SheetControls &c = sheet.controls();
    for (int page : {2, 5}) {
        c.setValue(kTabs, page);
        const qsizetype shown = f.callMark();
        // A user's click on the tab shown runs the switch, which finds it shown.
        sheet.sheetClick(kTabs);
        QCOMPARE(f.calls({}, shown), QStringList());
    }
    sheet.cmdCancel_Click();
}

void TestSheetNavigationRun::labelPageFetchesTheMoLabel()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    // A multi-occurrence label in the size 20 x 1 the host has, other than
    // the single-occurrence one, whose text is not read yet.
    QVERIFY(gaFields[1].iLabelLengthSO != 20);
    gaFields[1].iLabelLengthMO = 20;
    gaFields[1].iLabelHeightMO = 1;
    gaFields[1].sLabelDescMO.clear();
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_1"));
    SheetControls &c = sheet.controls();
    QVERIFY(!c.text(QStringLiteral("txtLabelCode")).isEmpty());
    QCOMPARE(c.text(QStringLiteral("lblLabelDescMOText")), QString());
    const qsizetype mark = f.callMark();

    c.setValue(kTabs, 2);
    QCOMPARE(f.calls({kLabel}, mark).size(), 1);
    QVERIFY(!c.text(QStringLiteral("lblLabelDescMOText")).isEmpty());
    QVERIFY(!f.platform->busy.isBusy());

    // With the MO text shown the page asks nothing.
    c.setValue(kTabs, 1);
    const qsizetype again = f.callMark();
    c.setValue(kTabs, 2);
    QCOMPARE(f.calls({}, again), QStringList());
    sheet.cmdCancel_Click();
}

void TestSheetNavigationRun::pageOpenedOnShowsAsTurnedTo_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("before"); // the node whose sheet chose the page last
    QTest::addColumn<QStringList>("controls");
    const QStringList label {"txtLabelCode", "lblLabelDescSOText", "lblLabelDescMOText"};
    QTest::newRow("label page, the same field again") << "f_1" << 2 << "f_1" << label;
    QTest::newRow("label page, after another field") << "f_1" << 2 << "f_2" << label;
}

// A field sheet opened on the page last chosen shows what turning to that
// page shows, also for the field it showed last: the multi-occurrence label
// here, whose text the sheet reads only for its page.
void TestSheetNavigationRun::pageOpenedOnShowsAsTurnedTo()
{
    QFETCH(QString, node);
    QFETCH(int, page);
    QFETCH(QString, before);
    QFETCH(QStringList, controls);
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    // A multi-occurrence label in the size 20 x 1 the host has, whose text
    // is not read yet.
    gaFields[1].iLabelLengthMO = 20;
    gaFields[1].iLabelHeightMO = 1;
    gaFields[1].sLabelDescMO.clear();
    const auto shown = [&controls](SheetControls &c) {
        QStringList state;
        for (const QString &control : controls)
            state << control + QLatin1Char('=')
                         + (c.kind(control) == SheetControlKind::CheckBox
                                ? QString::number(c.value(control))
                                : c.text(control));
        return state;
    };

    PropertySheet &sheet = openSheet(w, node);
    SheetControls &c = sheet.controls();
    c.setValue(kTabs, 1);
    c.setValue(kTabs, page);
    const QStringList turnedTo = shown(c);
    QVERIFY(!c.text(controls.first()).isEmpty());
    sheet.cmdCancel_Click();

    if (before != node) {
        PropertySheet &other = openSheet(w, before);
        QCOMPARE(other.controls().value(kTabs), page);
        other.cmdCancel_Click();
    }
    PropertySheet &again = openSheet(w, node);
    QCOMPARE(again.controls().value(kTabs), page);
    QCOMPARE(again.vars.miCurrentTab, page);
    QCOMPARE(shown(again.controls()), turnedTo);
    again.cmdCancel_Click();
}

void TestSheetNavigationRun::miscPageOfANewField()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    gaFields[9].bStored = false;
    gaFields[9].b302Loaded = false;
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_9"));
    SheetControls &c = sheet.controls();
    const qsizetype mark = f.callMark();

    c.setValue(kTabs, 5);
    QCOMPARE(textRowQueries(f.calls({kQuery}, mark)), QStringList());
    const QStringList asked = f.calls({kDocuCheck}, mark);
    QCOMPARE(asked, QStringList({QStringLiteral(
                        "check.tech.doc.exists(\"dm\",\"ord\",\"1110m0001\",\"D01 \",\"00\","
                        "\"    \",\"dmord100.note\")")}));
    QVERIFY(gaFields[9].bDocuChecked);
    QCOMPARE(c.value(QStringLiteral("chkDocu")), 0);
    QVERIFY(!c.enabled(QStringLiteral("chkDocu")));
    QVERIFY(c.enabled(QStringLiteral("cmdDocuText")));

    c.setValue(kTabs, 1);
    const qsizetype again = f.callMark();
    c.setValue(kTabs, 5);
    QCOMPARE(f.calls({}, again), QStringList());
    sheet.cmdCancel_Click();
}

// The three elements of one array field share one answer. An answer the
// host refused is shown as none and filed for no field: turned to again,
// the page asks again.
void TestSheetNavigationRun::documentationSharedByName_data()
{
    QTest::addColumn<bool>("refusedFirst");
    QTest::newRow("answered") << false;
    QTest::newRow("refused the first time") << true;
}

void TestSheetNavigationRun::documentationSharedByName()
{
    QFETCH(bool, refusedFirst);
    addDocumentation(QStringLiteral("dmord100.dlad"));
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_10"));
    SheetControls &c = sheet.controls();
    const qsizetype mark = f.callMark();

    if (refusedFirst) {
        f.host->injectHostError(kLibExtInt, kDocuCheck);
        f.platform->prompts.expectMessage(kDocuCheck + QLatin1Char('('), vbCritical);
        c.setValue(kTabs, 5);
        QCOMPARE(c.value(QStringLiteral("chkDocu")), 0);
        for (qint32 slot : {10, 11, 12})
            QVERIFY(!gaFields[size_t(slot)].bDocuChecked);
        c.setValue(kTabs, 1);
    }
    const qsizetype asked = refusedFirst ? 2 : 1;
    c.setValue(kTabs, 5);
    QCOMPARE(f.calls({kDocuCheck}, mark).size(), asked);
    QCOMPARE(c.value(QStringLiteral("chkDocu")), 1);
    QVERIFY(!c.enabled(QStringLiteral("chkDocu")));
    for (const char *next : {"f_11", "f_12"}) {
        sheet.cmdNext_Click();
        QCOMPARE(selectedKey(w), QLatin1String(next));
        QCOMPARE(c.value(kTabs), 5);
        QCOMPARE(c.value(QStringLiteral("chkDocu")), 1);
        QVERIFY(!c.enabled(QStringLiteral("chkDocu")));
    }
    QCOMPARE(f.calls({kDocuCheck}, mark).size(), asked);
    // f_9 has another name and has not been asked for.
    QVERIFY(!gaFields[9].bDocuChecked);
    sheet.cmdCancel_Click();
}

// The name box holds an edited name not stored yet: the host is asked for
// that name, and the answer is filed under it only.
void TestSheetNavigationRun::documentationOfAnEditedName()
{
    addDocumentation(QStringLiteral("dmord100.dlad"));
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    // The other elements were asked for before.
    for (qint32 slot : {11, 12}) {
        gaFields[size_t(slot)].bDocuChecked = true;
        gaFields[size_t(slot)].bDocuAvailable = true;
    }
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_10"));
    SheetControls &c = sheet.controls();
    c.setText(QStringLiteral("txtFieldName"), QStringLiteral("dmord100.note"));
    const qsizetype mark = f.callMark();

    c.setValue(kTabs, 5);
    const QStringList asked = f.calls({kDocuCheck}, mark);
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked.first().endsWith(QLatin1String("\"dmord100.note\")")));
    QCOMPARE(c.value(QStringLiteral("chkDocu")), 0);
    QVERIFY(gaFields[9].bDocuChecked);
    QVERIFY(!gaFields[9].bDocuAvailable);
    QVERIFY(!gaFields[10].bDocuChecked);
    for (qint32 slot : {11, 12}) {
        QVERIFY(gaFields[size_t(slot)].bDocuChecked);
        QVERIFY(gaFields[size_t(slot)].bDocuAvailable);
    }

    // The name put back: the record's own name is asked for once.
    c.setValue(kTabs, 1);
    c.setText(QStringLiteral("txtFieldName"), QStringLiteral("dmord100.dlad"));
    c.setValue(kTabs, 5);
    QCOMPARE(f.calls({kDocuCheck}, mark).size(), 2);
    QCOMPARE(c.value(QStringLiteral("chkDocu")), 1);
    QVERIFY(gaFields[10].bDocuChecked);
    sheet.cmdCancel_Click();
}

void TestSheetNavigationRun::failedTextRowIsReadAgain()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    QVERIFY(gaFields[9].bStored);
    gaFields[9].b302Loaded = false;
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_9"));
    SheetControls &c = sheet.controls();
    QVERIFY(!gaFields[9].b302Loaded);
    const qsizetype mark = f.callMark();
    f.host->injectHostError(kLibSam, kQuery);
    const QString query = QStringLiteral("am_define_full_query(%1,\"%2\",\"kxadv302\",\"kxadv302._index1 = "
                                         "{'2','dm','D01 ','00','    ','ord','1110m0001',9}\",\"\")")
                              .arg(glObjectSet)
                              .arg(gsTextQueryColumns());
    f.platform->prompts.expectMessage(
        QStringLiteral("The host refused the call %1 (error 100).").arg(query), 16);

    c.setValue(kTabs, 5);
    QCOMPARE(textRowQueries(f.calls({kQuery}, mark)).size(), 1);
    QVERIFY(!gaFields[9].b302Loaded);

    c.setValue(kTabs, 1);
    c.setValue(kTabs, 5);
    QCOMPARE(textRowQueries(f.calls({kQuery}, mark)).size(), 2);
    QVERIFY(gaFields[9].b302Loaded);

    // Read once, it is not asked for again.
    c.setValue(kTabs, 1);
    c.setValue(kTabs, 5);
    QCOMPARE(textRowQueries(f.calls({kQuery}, mark)).size(), 2);
    sheet.cmdCancel_Click();
}

// The keys reach the window's key preview before any widget takes them.
void TestSheetNavigationRun::keysTyped()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_2"));
    SheetControls &c = sheet.controls();
    c.setValue(kTabs, 1);

    QWidget *box = focusInSheet(sheet, QStringLiteral("txtFieldName"));
    QVERIFY(box);
    QTest::keyClick(box, Qt::Key_PageDown);
    QCOMPARE(selectedKey(w), QStringLiteral("f_3"));
    QCOMPARE(c.text(QStringLiteral("txtFieldName")), QStringLiteral("dmcom010.dsca"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    QCOMPARE(selectedKey(w), QStringLiteral("f_2"));

    // With Shift held Page Down is the box's own.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ShiftModifier);
    QCOMPARE(selectedKey(w), QStringLiteral("f_2"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(c.value(kTabs), 2);
    QCOMPARE(sheet.vars.miCurrentTab, 2);
    QVERIFY(c.visible(QStringLiteral("fraProperties(2)")));
    QVERIFY(!c.visible(QStringLiteral("fraProperties(1)")));

    // Backtab counts as Tab with Shift.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier);
    QCOMPARE(c.value(kTabs), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(c.value(kTabs), 7);
    QVERIFY(c.visible(QStringLiteral("fraProperties(7)")));

    // The tab strip's own arrow keys select a tab as a click does.
    QWidget *strip = focusInSheet(sheet, kTabs);
    QVERIFY(strip);
    QTest::keyClick(strip, Qt::Key_Left);
    QCOMPARE(c.value(kTabs), 6);
    QCOMPARE(sheet.vars.miCurrentTab, 6);
    QVERIFY(c.visible(QStringLiteral("fraProperties(6)")));
    QVERIFY(!c.visible(QStringLiteral("fraProperties(7)")));

    // Enter on a control whose check passes is OK.
    QWidget *button = focusInSheet(sheet, QStringLiteral("cmdHelp"));
    QVERIFY(button);
    QTest::keyClick(button, Qt::Key_Return);
    QVERIFY(!c.visible(kWindow));
    QVERIFY(!w.mbEditorDisabled());
}

void TestSheetNavigationRun::enterNeverTypesANewLine()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_2"));
    SheetControls &c = sheet.controls();
    const QString box = QStringLiteral("txtDefaultValue");
    c.setValue(QStringLiteral("chkDefault"), 1);
    c.setText(box, QStringLiteral("abc"));
    auto &widgets = static_cast<WidgetSheetControls &>(c);
    QVERIFY(qobject_cast<QPlainTextEdit *>(widgets.widget(box)));
    QWidget *edit = focusInSheet(sheet, box);
    QVERIFY(edit);
    gbDesignChanged = false;

    QTest::keyClick(edit, Qt::Key_Enter);
    QCOMPARE(c.text(box), QStringLiteral("abc"));
    QVERIFY(!c.visible(kWindow));
    QCOMPARE(gaFields[2].sDefaultValue, QStringLiteral("abc"));
}

// Ctrl+B runs the zoom button's own Click rule, here while the button is
// disabled, as a click on it could not.
void TestSheetNavigationRun::ctrlBRunsTheZoomsClick()
{
    bool registered = false;
    for (const SheetRule &rule : sheetRules())
        registered = registered
                     || (rule.event == SheetEvent::Click
                         && QLatin1String(rule.control) == QLatin1String("cmdMessageZoom"));
    if (!registered)
        QSKIP("the message zoom's Click rule is not registered in this build");

    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_2"));
    SheetControls &c = sheet.controls();
    c.setValue(kTabs, 5);
    c.setEnabled(QStringLiteral("cmdMessageZoom"), false);
    QWidget *box = focusInSheet(sheet, QStringLiteral("txtMessage"));
    QVERIFY(box);
    // The message zoom's session, closed without a choice.
    sim::SessionExpectation zoom;
    zoom.call = QStringLiteral("start.vemo.session");
    zoom.session = QStringLiteral("kxadv4551m000");
    f.sessions->expect(zoom);

    QTest::keyClick(box, Qt::Key_B, Qt::ControlModifier);
    QVERIFY2(f.sessions->verdict().isEmpty(), qPrintable(f.sessions->verdict()));
    QVERIFY(f.sessions->outstanding().isEmpty());
    sheet.cmdCancel_Click();
}

QTEST_MAIN(TestSheetNavigationRun)
#include "tst_sheetnavigationrun.moc"
