// The toolbar's buttons run their commands, checked by their effect and
// where they leave the focus; the window's key rows come from the one key
// table with their focus rule; and the Edit menu's enabling runs before a
// Shift or Ctrl key, so that a paste shortcut finds what another program
// has just put on the clipboard.

#include "CommandWiringRun.h"

#include <QAction>
#include <QKeyEvent>
#include <QToolBar>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// The texts of every node, in tree order.
QStringList nodeTexts(const NodeTree &tree)
{
    QStringList texts;
    const std::function<void(const Node *)> walk = [&](const Node *node) {
        for (; node; node = node->next()) {
            texts << node->key() + QLatin1Char('=') + node->text();
            walk(node->firstChild());
        }
    };
    walk(tree.firstRootNode());
    return texts;
}

// Puts a text on the clipboard while a key's modifiers are already held:
// at the shortcut override of the first key that is not a modifier, before
// the window sees it.
class ClipboardArrivesWithTheKey : public QObject
{
public:
    ClipboardArrivesWithTheKey(QString &clipboard, QString text)
        : m_clipboard(clipboard), m_text(std::move(text))
    {
        qApp->installEventFilter(this);
    }
    ~ClipboardArrivesWithTheKey() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride && !m_done) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key != Qt::Key_Control && key != Qt::Key_Shift) {
                m_clipboard = m_text;
                m_done = true;
            }
        }
        return false;
    }

private:
    QString &m_clipboard;
    QString m_text;
    bool m_done = false;
};

int childCount(frm_QuillmarEditor &w, const QString &key)
{
    return w.tvwGroups().node(key)->childCount();
}

} // namespace

class TestToolbarAndKeys : public CommandWiringRunTest
{
    Q_OBJECT

private Q_SLOTS:
    void init() { setUpRun(); }
    void cleanup() { tearDownRun(); }

    void toolbarButtonsRunTheirCommands_data();
    void toolbarButtonsRunTheirCommands();
    void everyButtonHasARow();
    void everyKeyRowOnce();
    void keyRows_data();
    void keyRows();
    void keysWhileTheSheetIsShown();
    void editEnablingBeforeShiftOrCtrl_data();
    void editEnablingBeforeShiftOrCtrl();
};

namespace {

// A toolbar case: the command case, the edit mode, whether the button is
// enabled, and where the focus is afterwards: on the tree, not on it
// ("away"), or not looked at (the program ended).
struct ButtonCase
{
    const char *mode;
    bool enabled;
    const char *focus;
    CommandCase command;
};

const QList<ButtonCase> &buttonCases()
{
    // clang-format off
    static const QList<ButtonCase> cases = {
        {" ", true, "", {"Save and exit", "mnuFSaveExit", "f_7", false, "", "ended", "dumped"}},
        {"r", true, "", {"Save and exit in mode r exits", "mnuFSaveExit", "f_7", false, "",
                         "ended", ""}},
        {" ", true, "tree", {"Save", "mnuFSave", "f_7", false, "", "saved", ""}},
        {" ", true, "tree", {"Insert group", "mnuEInsertGroup", "g_0", false, "", "selects", "g_3"}},
        {" ", true, "tree", {"Insert field", "mnuEInsertField", "g_1", false, "", "selects", "f_15"}},
        {" ", true, "tree", {"Delete", "mnuEDelete", "f_5", false, "qmrs0007", "unchanged", ""}},
        {" ", true, "away", {"Properties", "mnuEProperties", "f_7", false, "", "sheet", ""}},
        {" ", true, "tree", {"Move up", "mnuMUp", "f_4", false, "", "shape",
                             "g_0\n  g_1\n    f_1\n    f_4\n    f_2\n"}},
        {" ", true, "tree", {"Move down", "mnuMDown", "f_1", false, "", "shape",
                             "g_0\n  g_1\n    f_2\n      f_3\n    f_1\n"}},
        {" ", true, "tree", {"Move left", "mnuMLeft", "f_3", false, "", "shape",
                             "g_0\n  g_1\n    f_1\n    f_2\n    f_3\n    f_4\n"}},
        {" ", true, "tree", {"Move right", "mnuMRight", "f_4", false, "", "shape",
                             "g_0\n  g_1\n    f_1\n    f_2\n      f_3\n      f_4\n"}},
        {" ", true, "tree", {"Help", "mnuHContents", "f_7", false, "", "help", "topic "}},
        // A disabled button runs nothing and leaves the focus where it was.
        {" ", false, "away", {"disabled Delete on the root", "mnuEDelete", "g_0", false, "",
                              "unchanged", ""}},
        {" ", false, "away", {"disabled Move up on the root", "mnuMUp", "g_0", false, "",
                              "unchanged", ""}},
        {"r", false, "away", {"disabled Insert field in mode r", "mnuEInsertField", "g_1", false,
                              "", "unchanged", ""}},
    };
    // clang-format on
    return cases;
}

} // namespace

void TestToolbarAndKeys::toolbarButtonsRunTheirCommands_data()
{
    addCommandColumns();
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("focus");
    for (const ButtonCase &c : buttonCases())
        addCommandRow(c.command) << QString::fromLatin1(c.mode) << c.enabled
                                 << QString::fromLatin1(c.focus);
}

void TestToolbarAndKeys::toolbarButtonsRunTheirCommands()
{
    QFETCH(QString, item);
    QFETCH(QString, mode);
    QFETCH(bool, enabled);
    QFETCH(QString, focus);
    frm_QuillmarEditor &w = openShown(mode);
    InstalledClipboard clipboard;
    Before before;
    prepareCommand(w, before);
    if (QTest::currentTestFailed())
        return;
    QAction *button = w.toolbarButton(item);
    QCOMPARE(button->isEnabled(), enabled);
    // Another control of the window has the keyboard when the button is pressed.
    QWidget *other = w.Toolbar1()->widgetForAction(w.toolbarButton(QStringLiteral("mnuHContents")));
    other->setFocus();
    QVERIFY(other->hasFocus());

    button->trigger();

    expectEffect(w, before);
    if (focus == QLatin1String("tree"))
        QTRY_VERIFY(w.tvwGroupsView()->hasFocus());
    else if (focus == QLatin1String("away"))
        QVERIFY(!w.tvwGroupsView()->hasFocus());
}

void TestToolbarAndKeys::everyButtonHasARow()
{
    QStringList withRows;
    for (const ButtonCase &c : buttonCases()) {
        if (c.enabled)
            withRows << QString::fromLatin1(c.command.item);
    }
    for (const QString &key : frm_QuillmarEditor::toolbarKeys()) {
        if (!key.isEmpty())
            QVERIFY2(withRows.contains(key), qPrintable(key));
    }
}

void TestToolbarAndKeys::everyKeyRowOnce()
{
    // The window's own keys; Shift+6, Shift+9 and Shift+0 by the characters
    // they give on a US keyboard.
    const QList<QKeyCombination> window = {
        Qt::Key_F5,
        Qt::SHIFT | Qt::Key_AsciiCircum,
        Qt::SHIFT | Qt::Key_ParenLeft,
        Qt::SHIFT | Qt::Key_ParenRight,
        Qt::SHIFT | Qt::Key_Insert,
        Qt::SHIFT | Qt::Key_Delete,
        Qt::SHIFT | Qt::Key_F10,
        Qt::CTRL | Qt::Key_Insert,
        Qt::CTRL | Qt::Key_1,
        Qt::ALT | Qt::Key_Return,
        Qt::ALT | Qt::Key_Up,
        Qt::ALT | Qt::Key_Down,
        Qt::ALT | Qt::Key_Left,
        Qt::ALT | Qt::Key_Right,
    };
    const QList<QKeyCombination> table = frm_QuillmarEditor::keyTableKeys();
    for (const QKeyCombination key : window)
        QVERIFY2(table.count(key) == 1, qPrintable(QKeySequence(key).toString()));
    // No key has two rows.
    for (const QKeyCombination key : table)
        QVERIFY2(table.count(key) == 1, qPrintable(QKeySequence(key).toString()));
}

void TestToolbarAndKeys::keyRows_data()
{
    QTest::addColumn<int>("key"); // key and modifiers combined
    QTest::addColumn<QString>("selected"); // empty: no current node
    QTest::addColumn<QString>("effect");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<bool>("treeFocused"); // afterwards, from a toolbar button's focus

    const auto k = [](QKeyCombination c) { return c.toCombined(); };
    QTest::newRow("F5") << k(Qt::Key_F5) << "f_7"
                        << "texts" << false << false;
    QTest::newRow("Shift+F5") << k(Qt::SHIFT | Qt::Key_F5) << "f_7"
                              << "none" << false << true;
    QTest::newRow("Ctrl+1") << k(Qt::CTRL | Qt::Key_1) << "f_13"
                            << "picture" << true << true;
    QTest::newRow("Alt+Up") << k(Qt::ALT | Qt::Key_Up) << "f_2"
                            << "moved" << true << true;
    // The open sheet locks the editor: a disabled tree does not take the focus.
    QTest::newRow("Alt+Enter") << k(Qt::ALT | Qt::Key_Return) << "f_7"
                               << "sheet" << true << false;
    QTest::newRow("Shift+F10 without a node") << k(Qt::SHIFT | Qt::Key_F10) << ""
                                              << "none" << true << false;
    QTest::newRow("Shift+Ins") << k(Qt::SHIFT | Qt::Key_Insert) << "g_1"
                               << "pasted" << true << true;
    QTest::newRow("Ctrl+Ins") << k(Qt::CTRL | Qt::Key_Insert) << "f_4"
                              << "copied" << true << true;
    QTest::newRow("Shift+Del") << k(Qt::SHIFT | Qt::Key_Delete) << "f_5"
                               << "asked" << true << true;
    QTest::newRow("Shift+6") << k(Qt::SHIFT | Qt::Key_AsciiCircum) << "g_2"
                             << "debug" << true << true;
    // Every column of the demo's main table has its field: Shift+9 adds
    // none and leaves the design unchanged, but writes the fields' node
    // texts anew.
    QTest::newRow("Shift+9") << k(Qt::SHIFT | Qt::Key_ParenLeft) << "f_7"
                             << "field texts" << false << true;
    QTest::newRow("Shift+0") << k(Qt::SHIFT | Qt::Key_ParenRight) << "f_7"
                             << "copies" << false << true;
}

void TestToolbarAndKeys::keyRows()
{
    QFETCH(int, key);
    QFETCH(QString, selected);
    QFETCH(QString, effect);
    QFETCH(bool, consumed);
    QFETCH(bool, treeFocused);
    frm_QuillmarEditor &w = openShown();
    InstalledClipboard clipboard;
    QString document;
    if (effect == QLatin1String("pasted"))
        document = copiedDocument(w);
    if (selected.isEmpty()) {
        w.tvwGroups().setSelectedItem(nullptr);
    } else {
        select(w, selected);
    }
    // Paste is off until the key's own enabling sees the clipboard.
    w.mnuEdit_Click();
    f.platform->clipboard.content = document;
    QVERIFY(!w.menuItem(QStringLiteral("mnuEPaste"))->isEnabled());

    // Texts changed behind the tree's back.
    const QStringList texts = nodeTexts(w.tvwGroups());
    w.tvwGroups().node(QStringLiteral("f_7"))->setText(QStringLiteral("stale field"));
    w.tvwGroups().node(QStringLiteral("g_2"))->setText(QStringLiteral("stale group"));
    const QStringList stale = nodeTexts(w.tvwGroups());
    const QString shape = treeShape(w.tvwGroups());
    const int rootChildren = childCount(w, kRootKey);
    const int g1Children = childCount(w, QStringLiteral("g_1"));
    gbDesignChanged = false;
    if (effect == QLatin1String("asked"))
        f.expectHostBox(QStringLiteral("qmrs0007"), 52, vbNo,
                        {QStringLiteral("dmord100.stat - Status")});
    // Another control of the window has the keyboard; the key is the tree's.
    QWidget *button = w.Toolbar1()->widgetForAction(w.toolbarButton(QStringLiteral("mnuFSave")));
    button->setFocus();
    QVERIFY(!w.tvwGroupsView()->hasFocus());

    const QKeyCombination combination = QKeyCombination::fromCombined(key);
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    QCOMPARE(w.mHandleKey(&press, true), consumed);

    QCOMPARE(w.tvwGroupsView()->hasFocus(), treeFocused);
    if (effect == QLatin1String("texts")) {
        QCOMPARE(nodeTexts(w.tvwGroups()), texts);
        QCOMPARE(treeShape(w.tvwGroups()), shape);
    } else if (effect == QLatin1String("field texts")) {
        const QString amount = w.tvwGroups().node(QStringLiteral("f_7"))->text();
        QVERIFY2(texts.contains(QStringLiteral("f_7=") + amount), qPrintable(amount));
        QCOMPARE(treeShape(w.tvwGroups()), shape);
        QVERIFY(!gbDesignChanged);
    } else if (effect == QLatin1String("none")) {
        QCOMPARE(nodeTexts(w.tvwGroups()), stale);
    } else if (effect == QLatin1String("picture")) {
        QCOMPARE(w.tvwGroups().selectedItem()->key(), QStringLiteral("p_15"));
    } else if (effect == QLatin1String("moved")) {
        QCOMPARE(w.tvwGroups().node(QStringLiteral("f_2"))->next()->key(), QStringLiteral("f_1"));
    } else if (effect == QLatin1String("sheet")) {
        QCOMPARE(m_sheet.loads, 1);
    } else if (effect == QLatin1String("pasted")) {
        QCOMPARE(childCount(w, QStringLiteral("g_1")), g1Children + 1);
    } else if (effect == QLatin1String("copied")) {
        QVERIFY(f.platform->clipboard.content.contains(QLatin1String("<body>")));
    } else if (effect == QLatin1String("asked")) {
        // Cut's Delete asked and was refused: the clipboard is not written.
        QCOMPARE(f.platform->clipboard.writes, 0);
        QCOMPARE(treeShape(w.tvwGroups()), shape);
    } else if (effect == QLatin1String("debug")) {
        QCOMPARE(f.platform->files->opened.size(), 1);
        QVERIFY(f.platform->files->opened.first().endsWith(QLatin1String("/qme1.xml")));
    } else if (effect == QLatin1String("copies")) {
        QVERIFY(childCount(w, kRootKey) > rootChildren);
    } else {
        QFAIL("no effect named for the row");
    }
}

void TestToolbarAndKeys::keysWhileTheSheetIsShown()
{
    frm_QuillmarEditor &w = openShown();
    select(w, QStringLiteral("f_7"));
    m_sheet.visible = true;
    const QString shape = treeShape(w.tvwGroups());
    w.tvwGroups().node(QStringLiteral("f_7"))->setText(QStringLiteral("stale field"));

    for (const QKeyCombination c : {QKeyCombination(Qt::Key_F5), Qt::CTRL | Qt::Key_1,
                                    Qt::ALT | Qt::Key_Up, Qt::SHIFT | Qt::Key_ParenLeft}) {
        QKeyEvent press(QEvent::KeyPress, c.key(), c.keyboardModifiers());
        QVERIFY(w.mHandleKey(&press, true));
    }
    // Each key only took the user to the sheet.
    QCOMPARE(m_sheet.focused, 4);
    QCOMPARE(treeShape(w.tvwGroups()), shape);
    QCOMPARE(w.tvwGroups().node(QStringLiteral("f_7"))->text(), QStringLiteral("stale field"));
    QVERIFY(!gbDesignChanged);
}

void TestToolbarAndKeys::editEnablingBeforeShiftOrCtrl_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("treeFocused"); // the tree has the keyboard
    QTest::addColumn<QString>("effect");

    const auto k = [](QKeyCombination c) { return c.toCombined(); };
    QTest::newRow("Ctrl+V pastes what arrived")
        << " "
        << "g_1" << k(Qt::CTRL | Qt::Key_V) << true << "pasted";
    QTest::newRow("Shift+Ins pastes what arrived")
        << " "
        << "g_1" << k(Qt::SHIFT | Qt::Key_Insert) << true << "pasted";
    QTest::newRow("Ctrl+V outside the tree")
        << " "
        << "g_1" << k(Qt::CTRL | Qt::Key_V) << false << "nothing";
    QTest::newRow("Ctrl+C on the root") << " "
                                        << "g_0" << k(Qt::CTRL | Qt::Key_C) << true << "nothing";
    QTest::newRow("Ctrl+C on a field") << " "
                                       << "f_7" << k(Qt::CTRL | Qt::Key_C) << true << "copied";
    QTest::newRow("read-only Ctrl+V") << "r"
                                      << "g_1" << k(Qt::CTRL | Qt::Key_V) << true << "nothing";
    QTest::newRow("read-only Ctrl+X") << "r"
                                      << "f_7" << k(Qt::CTRL | Qt::Key_X) << true << "nothing";
}

void TestToolbarAndKeys::editEnablingBeforeShiftOrCtrl()
{
    QFETCH(QString, mode);
    QFETCH(QString, selected);
    QFETCH(int, key);
    QFETCH(bool, treeFocused);
    QFETCH(QString, effect);
    frm_QuillmarEditor &w = openShown(mode);
    InstalledClipboard clipboard;
    const QString document = copiedDocument(w);
    select(w, selected);
    // The Edit menu last saw an empty clipboard: Paste, Cut and Copy are off.
    w.mnuEdit_Click();
    w.setMenuItemEnabled(QStringLiteral("mnuECopy"), false);
    w.setMenuItemEnabled(QStringLiteral("mnuECut"), false);
    QVERIFY(!w.menuItem(QStringLiteral("mnuEPaste"))->isEnabled());
    const QString shape = treeShape(w.tvwGroups());
    const int g1Children = childCount(w, QStringLiteral("g_1"));
    if (!treeFocused)
        w.Toolbar1()->widgetForAction(w.toolbarButton(QStringLiteral("mnuFSave")))->setFocus();
    else
        w.tvwGroupsView()->setFocus();

    // Another program puts a copy of this editor on the clipboard while
    // the user holds Ctrl or Shift, just before the key itself.
    const ClipboardArrivesWithTheKey arrives(f.platform->clipboard.content, document);
    const QKeyCombination combination = QKeyCombination::fromCombined(key);
    QTest::keyClick(QApplication::focusWidget(), combination.key(),
                    combination.keyboardModifiers());

    if (effect == QLatin1String("pasted")) {
        QCOMPARE(childCount(w, QStringLiteral("g_1")), g1Children + 1);
        return;
    }
    QCOMPARE(treeShape(w.tvwGroups()), shape);
    if (effect == QLatin1String("copied"))
        QVERIFY(f.platform->clipboard.content != document);
    else
        QCOMPARE(f.platform->clipboard.content, document);
}

QTEST_MAIN(TestToolbarAndKeys)
#include "tst_toolbarandkeys.moc"
