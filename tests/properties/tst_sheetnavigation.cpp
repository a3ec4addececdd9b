// Next, Previous, the window's keys and the page switch of the property
// sheet over controls held in memory, with scripted checks, on a small
// design: which key runs what on which kind of sheet and whether the key
// is used up, the zoom button Ctrl+B picks, Enter as OK, and a tab clicked
// while the page switch yields.

#include "DesignBuilder.h"
#include "MemorySheetControls.h"
#include "ScriptedSheetChecks.h"
#include "SheetHostFixture.h"
#include "TreeShape.h"

#include "model/Items.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "properties/PropertySheet.h"
#include "properties/globals.h"

#include <QtTest>

#include <memory>

using namespace qme;
using namespace qme::test;

namespace {

const QString kWindow = QStringLiteral("frm_Properties");
const QString kTabs = QStringLiteral("tabProperties");

// The design of every case: two groups below the form, fields and
// pictures in both.
const QString kShape = QStringLiteral("g_0\n  g_1\n    f_1\n    p_2\n    f_3\n  g_2\n    f_4\n    p_5");

QString frame(int page)
{
    return QStringLiteral("fraProperties(%1)").arg(page);
}

// The pages whose frame is shown.
QList<int> shownPages(const MemorySheetControls &c)
{
    QList<int> pages;
    for (int page = 1; page <= 7; ++page) {
        if (c.visible(frame(page)))
            pages << page;
    }
    return pages;
}

} // namespace

class TestSheetNavigation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void pageKeys_data();
    void pageKeys();
    void pageTurningKeys_data();
    void pageTurningKeys();
    void ctrlBButton_data();
    void ctrlBButton();
    void ctrlBLeavesTheKey();
    void enterActsAsOk_data();
    void enterActsAsOk();
    void refusedStoreKeepsTheNode();
    void readOnlyMovesWithoutCheckOrStore();
    void tabClickedDuringTheYieldWins();

private:
    // The sheet over fresh memory controls, shown on the node of key.
    PropertySheet &showSheet(const QString &key);
    QString selectedKey() const;

    SheetHostFixture m_host;
    std::unique_ptr<RecordingMainWindow> m_window;
    std::unique_ptr<MemorySheetControls> m_controls;
    std::unique_ptr<PropertySheet> m_sheet;
};

void TestSheetNavigation::init()
{
    QVERIFY2(m_host.setUp(), qPrintable(m_host.reason()));
    m_window = std::make_unique<RecordingMainWindow>();
    glFormVersion = 13;
    glToolsRelease = 2020;
    glSessionTiv = 1300;
    gbTreeVisible = true;
    fillDataTypes();
    DesignBuilder design(m_window->groups);
    DesignBuilder::FieldSpec picture;
    picture.control = 4;
    Node *first = design.addGroup(design.form());
    design.addField(first, {});
    design.addField(first, picture);
    design.addField(first, {});
    Node *second = design.addGroup(design.form());
    design.addField(second, {});
    design.addField(second, picture);
    design.finish();
    QCOMPARE(treeShape(m_window->groups), kShape);
}

void TestSheetNavigation::cleanup()
{
    m_sheet.reset();
    m_controls.reset();
    m_window.reset();
    m_host.tearDown();
    gbPropertiesLoaded = false;
    gFormContext.sEditMode = QString();
}

PropertySheet &TestSheetNavigation::showSheet(const QString &key)
{
    if (!m_sheet) {
        m_controls = std::make_unique<MemorySheetControls>();
        m_sheet = std::make_unique<PropertySheet>(*m_controls, [] { return QSize(12000, 12000); });
        m_sheet->Form_Load();
    }
    m_window->groups.setSelectedItem(m_window->groups.node(key));
    m_window->editorLocked = true;
    m_sheet->mLoad(false);
    return *m_sheet;
}

QString TestSheetNavigation::selectedKey() const
{
    const Node *node = m_window->groups.selectedItem();
    return node ? node->key() : QString();
}

void TestSheetNavigation::pageKeys_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("selectedAfter");
    QTest::addColumn<bool>("stepRan");
    QTest::addColumn<int>("keyLeft");

    QTest::newRow("Page Down on a field: the next field, past the group")
        << "f_3" << 34 << 0 << "f_4" << true << 0;
    QTest::newRow("Page Up on a field: the previous field, past the picture")
        << "f_3" << 33 << 0 << "f_1" << true << 0;
    QTest::newRow("Page Down on the last field stores and stays")
        << "f_4" << 34 << 0 << "f_4" << true << 0;
    QTest::newRow("Page Up on the first field stores and stays")
        << "f_1" << 33 << 0 << "f_1" << true << 0;
    QTest::newRow("Page Down on a group") << "g_1" << 34 << 0 << "g_2" << true << 0;
    QTest::newRow("Page Up on the first group never reaches the form")
        << "g_1" << 33 << 0 << "g_1" << true << 0;
    QTest::newRow("Page Down on a picture") << "p_2" << 34 << 0 << "p_5" << true << 0;
    QTest::newRow("Page Down on the form reaches the control")
        << "g_0" << 34 << 0 << "g_0" << false << 34;
    QTest::newRow("Page Up on the form reaches the control")
        << "g_0" << 33 << 0 << "g_0" << false << 33;
    QTest::newRow("Shift+Page Down") << "f_3" << 34 << 1 << "f_3" << false << 34;
    QTest::newRow("Ctrl+Page Down") << "f_3" << 34 << 2 << "f_3" << false << 34;
    QTest::newRow("Alt+Page Up") << "f_3" << 33 << 4 << "f_3" << false << 33;
    QTest::newRow("Page Up with Meta") << "f_3" << 33 << 8 << "f_3" << false << 33;
    QTest::newRow("Ctrl+Shift+Page Up on a group") << "g_2" << 33 << 3 << "g_2" << false << 33;
}

// Page Up and Page Down step with the buttons' rules, also where the
// button is disabled, on every sheet but the form's, and only without
// Shift, Ctrl or Alt.
void TestSheetNavigation::pageKeys()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(int, mask);
    QFETCH(QString, selectedAfter);
    QFETCH(bool, stepRan);
    QFETCH(int, keyLeft);

    ScriptedSheetChecks checks;
    showSheet(start);
    MemorySheetControls &c = *m_controls;
    const QString focused = QStringLiteral("cmdHelp");
    c.setFocus(focused);
    const QString kind = m_sheet->tag();
    m_window->calls.clear();
    // The key steps also where its button is disabled: at the last or
    // first node of the kind.
    if (stepRan)
        QCOMPARE(c.enabled(key == 34 ? QStringLiteral("cmdNext") : QStringLiteral("cmdPrev")),
                 selectedAfter != start);

    QCOMPARE(c.pressKey(key, mask), keyLeft);
    QCOMPARE(selectedKey(), selectedAfter);
    QCOMPARE(m_window->groups.dropHighlight() ? m_window->groups.dropHighlight()->key() : QString(),
             selectedAfter == start ? QString() : selectedAfter);
    // The step checks the focused control where it stands, then stores.
    const QStringList stepChecks {QStringLiteral("control %1 2 ").arg(focused),
                                  kind == kGroupSheet ? QStringLiteral("groupProps")
                                                      : QStringLiteral("fieldProps")};
    if (!stepRan) {
        QCOMPARE(checks.calls, QStringList());
    } else if (kind == kPictureSheet) {
        QCOMPARE(checks.calls.first(), stepChecks.first());
    } else {
        QCOMPARE(checks.calls.mid(0, 2), stepChecks);
    }
    // A move shows the sheet for the new node and scrolls it into view; the
    // combos are repainted whether or not the sheet moved.
    QCOMPARE(m_window->calls.contains(QStringLiteral("node ") + selectedAfter),
             selectedAfter != start);
    QCOMPARE(c.repaints(QStringLiteral("cboYesValue")), stepRan ? 1 : 0);
    QCOMPARE(c.repaints(QStringLiteral("cboDefaultValue")), stepRan ? 1 : 0);
    QCOMPARE(m_sheet->vars.mlIndex, glKeyIndex(selectedAfter));
    QVERIFY(c.visible(kWindow));
    QVERIFY(m_window->editorLocked);
}

void TestSheetNavigation::pageTurningKeys_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("pageBefore");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("pageAfter");
    QTest::addColumn<int>("keyLeft");

    QTest::newRow("Ctrl+Tab on page 7 turns to page 1") << "f_3" << 7 << 2 << 1 << 0;
    QTest::newRow("Ctrl+Shift+Tab on page 1 turns to page 7") << "f_3" << 1 << 3 << 7 << 0;
    QTest::newRow("Ctrl+Tab on page 3") << "f_3" << 3 << 2 << 4 << 0;
    QTest::newRow("Ctrl+Shift+Tab on page 3") << "f_3" << 3 << 3 << 2 << 0;
    QTest::newRow("Tab alone reaches the control") << "f_3" << 3 << 0 << 3 << 9;
    QTest::newRow("Shift+Tab reaches the control") << "f_3" << 3 << 1 << 3 << 9;
    QTest::newRow("Ctrl+Alt+Tab") << "f_3" << 3 << 6 << 3 << 9;
    QTest::newRow("Ctrl+Tab on the group sheet") << "g_1" << 3 << 2 << 3 << 9;
    QTest::newRow("Ctrl+Shift+Tab on the form sheet") << "g_0" << 3 << 3 << 3 << 9;
    QTest::newRow("Ctrl+Tab on the picture sheet") << "p_2" << 3 << 2 << 3 << 9;
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the field sheet's pages round and go no
// further; the other sheets, whose tab strip is hidden, keep their page.
void TestSheetNavigation::pageTurningKeys()
{
    QFETCH(QString, start);
    QFETCH(int, pageBefore);
    QFETCH(int, mask);
    QFETCH(int, pageAfter);
    QFETCH(int, keyLeft);

    ScriptedSheetChecks checks;
    // The field sheet shown once on the page, then the sheet of the case.
    showSheet(QStringLiteral("f_1"));
    MemorySheetControls &c = *m_controls;
    c.clickTab(pageBefore);
    m_sheet->cmdCancel_Click();
    showSheet(start);
    QCOMPARE(m_sheet->vars.miCurrentTab, pageBefore);
    c.setFocus(QStringLiteral("cmdHelp"));
    const qint32 last = m_sheet->vars.mlLastTabFieldIndex;

    QCOMPARE(c.pressKey(9, mask), keyLeft);
    QCOMPARE(c.value(kTabs), pageAfter);
    QCOMPARE(m_sheet->vars.miCurrentTab, pageAfter);
    if (m_sheet->tag() == kFieldSheet) {
        QCOMPARE(shownPages(c), QList<int>({pageAfter}));
        QVERIFY(c.enabled(frame(pageAfter)));
    } else {
        QCOMPARE(m_sheet->vars.mlLastTabFieldIndex, last);
    }
    QCOMPARE(checks.calls, QStringList());
}

void TestSheetNavigation::ctrlBButton_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("sessionTableEnabled");
    QTest::addColumn<QString>("button");

    QTest::newRow("domain code") << "txtDomainCode" << false << "cmdDomainZoom";
    QTest::newRow("domain package") << "txtDomainPackage" << false << "cmdDomainZoom";
    QTest::newRow("label code") << "txtLabelCode" << false << "cmdLabelsZoom";
    QTest::newRow("group label code") << "txtGroupLabelCode" << false << "cmdGroupLabelsZoom";
    QTest::newRow("message") << "txtMessage" << false << "cmdMessageZoom";
    QTest::newRow("field name") << "txtFieldName" << false << "cmdFieldNameZoom";
    QTest::newRow("zoom target") << "txtFieldZoomTo" << false << "cmdZoomFieldZoom";
    QTest::newRow("icon") << "txtIcon" << false << "cmdIconZoom";
    QTest::newRow("search field") << "txtSearchDesc" << false << "cmdZoomSearchDesc";
    QTest::newRow("return field, its button enabled")
        << "txtZoomReturnField" << true << "cmdZoomSessionTable";
    QTest::newRow("return field, its button disabled") << "txtZoomReturnField" << false << "";
    QTest::newRow("max display length has no zoom") << "txtMaxDispLen" << true << "";
    QTest::newRow("the picture's label code is not in the table") << "txtLabelCodePict" << true << "";
    QTest::newRow("the parent table is not in the table") << "txtParentTable" << true << "";
    QTest::newRow("a zoom button itself") << "cmdDomainZoom" << true << "";
    QTest::newRow("nothing focused") << "" << true << "";
}

void TestSheetNavigation::ctrlBButton()
{
    QFETCH(QString, focused);
    QFETCH(bool, sessionTableEnabled);
    QFETCH(QString, button);

    QCOMPARE(PropertySheet::msCtrlBZoomButton(focused, sessionTableEnabled), button);
}

// The focused box still sees Ctrl+B after the zoom's rule.
void TestSheetNavigation::ctrlBLeavesTheKey()
{
    ScriptedSheetChecks checks;
    showSheet(QStringLiteral("f_3"));
    MemorySheetControls &c = *m_controls;
    c.setFocus(QStringLiteral("txtMessage"));
    QCOMPARE(c.pressKey(66, 2), 66);
    QCOMPARE(c.pressKey(66, 3), 66);
    QCOMPARE(selectedKey(), QStringLiteral("f_3"));
    QVERIFY(c.visible(kWindow));
}

void TestSheetNavigation::enterActsAsOk_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("checkPasses");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("stored");

    QTest::newRow("a passing box presses OK") << " " << "txtFieldName" << true << true << true;
    QTest::newRow("a refused box keeps the sheet")
        << " " << "txtFieldName" << false << false << false;
    // In read-only mode only the buttons and the tab strip take the focus.
    QTest::newRow("read-only: OK acts as Cancel") << "r" << "cmdHelp" << true << true << false;
}

void TestSheetNavigation::enterActsAsOk()
{
    QFETCH(QString, mode);
    QFETCH(QString, focused);
    QFETCH(bool, checkPasses);
    QFETCH(bool, hidden);
    QFETCH(bool, stored);

    gFormContext.sEditMode = mode;
    ScriptedSheetChecks checks;
    checks.controlAnswers.insert(focused, checkPasses);
    showSheet(QStringLiteral("f_3"));
    MemorySheetControls &c = *m_controls;
    c.setFocus(focused);
    QCOMPARE(c.activeControl(), focused);
    const QString text = c.text(QStringLiteral("txtFieldName"));

    int key = 13;
    m_sheet->sheetKeyPress(focused, key);
    QCOMPARE(key, 0);
    QStringList checked {QStringLiteral("control %1 2 ").arg(focused)};
    if (stored)
        checked << QStringLiteral("fieldProps");
    QCOMPARE(checks.calls, checked);
    QCOMPARE(!c.visible(kWindow), hidden);
    QCOMPARE(m_window->editorLocked, !hidden);
    QCOMPARE(c.text(QStringLiteral("txtFieldName")), text);

    // Any other character passes on to the control's own rule.
    if (!hidden) {
        int other = 'a';
        m_sheet->sheetKeyPress(focused, other);
        QCOMPARE(other, int('a'));
    }
}

void TestSheetNavigation::refusedStoreKeepsTheNode()
{
    ScriptedSheetChecks checks;
    checks.fieldProps = false;
    showSheet(QStringLiteral("f_1"));
    MemorySheetControls &c = *m_controls;
    c.setFocus(QStringLiteral("txtFieldName"));
    m_host.messages->records.clear();

    m_sheet->cmdNext_Click();
    QCOMPARE(selectedKey(), QStringLiteral("f_1"));
    QCOMPARE(m_host.messages->records.size(), 1);
    QCOMPARE(m_host.messages->records.first().kind, 2);
    QCOMPARE(m_host.messages->records.first().number, 11);
    QCOMPARE(m_host.messages->records.first().buttons, 48);
    QCOMPARE(c.repaints(QStringLiteral("cboDataAli")), 0);
    QCOMPARE(c.activeControl(), QStringLiteral("txtFieldName"));

    // A refused focused box stops before the store, with no message of its own.
    checks.controlAnswers.insert(QStringLiteral("txtFieldName"), false);
    checks.calls.clear();
    m_host.messages->records.clear();
    m_sheet->cmdPrev_Click();
    QCOMPARE(checks.calls, QStringList({QStringLiteral("control txtFieldName 2 ")}));
    QVERIFY(m_host.messages->records.isEmpty());
    QCOMPARE(selectedKey(), QStringLiteral("f_1"));
}

void TestSheetNavigation::readOnlyMovesWithoutCheckOrStore()
{
    gFormContext.sEditMode = QStringLiteral("r");
    ScriptedSheetChecks checks;
    checks.controlAnswers.insert(QStringLiteral("cmdHelp"), false);
    checks.fieldProps = false;
    showSheet(QStringLiteral("f_1"));
    m_controls->setFocus(QStringLiteral("cmdHelp"));

    m_sheet->cmdNext_Click();
    QCOMPARE(selectedKey(), QStringLiteral("f_3"));
    m_sheet->cmdNext_Click();
    QCOMPARE(selectedKey(), QStringLiteral("f_4"));
    m_sheet->cmdPrev_Click();
    QCOMPARE(selectedKey(), QStringLiteral("f_3"));
    QCOMPARE(checks.calls, QStringList());
    QVERIFY(!DesignBuilder::fieldAt(1).bChanged);
    QVERIFY(!DesignBuilder::fieldAt(3).bChanged);
}

// Next shows the same page for the next field, and the page switch yields
// once; a tab clicked then is switched to at once, and the outer switch
// leaves it shown.
void TestSheetNavigation::tabClickedDuringTheYieldWins()
{
    ScriptedSheetChecks checks;
    showSheet(QStringLiteral("f_1"));
    MemorySheetControls &c = *m_controls;
    c.clickTab(3);
    QCOMPARE(shownPages(c), QList<int>({3}));
    c.setFocus(QStringLiteral("cmdHelp"));
    const int yieldsBefore = c.yields();
    QList<int> pagesInTheYield;
    c.onYield = [&] {
        c.onYield = nullptr;
        c.clickTab(6);
        pagesInTheYield = shownPages(c);
    };

    m_sheet->cmdNext_Click();
    QCOMPARE(selectedKey(), QStringLiteral("f_3"));
    // The click was handled inside the switch's yield, before mLoad's own.
    QCOMPARE(pagesInTheYield, QList<int>({6}));
    QCOMPARE(c.yields(), yieldsBefore + 2);
    QCOMPARE(c.value(kTabs), 6);
    QCOMPARE(m_sheet->vars.miCurrentTab, 6);
    QCOMPARE(shownPages(c), QList<int>({6}));
    QCOMPARE(m_sheet->vars.mlLastTabFieldIndex, 3);

    // The same tab clicked again for the same field does nothing, and
    // does not yield.
    c.clickTab(6);
    QCOMPARE(c.yields(), yieldsBefore + 2);
}

QTEST_MAIN(TestSheetNavigation)
#include "tst_sheetnavigation.moc"
