// Every command of the main window is reachable: each item of the menu tree
// and each toolbar button has a command, and the items of the File, Edit
// and Insert menus, checked by their effect (the other menus' items are in
// tst_optionstoolshelpmenus, the toolbar and the keys in tst_toolbarandkeys).

#include "CommandWiringRun.h"

#include <QAction>
#include <QtTest>

using namespace qme;
using namespace qme::test;

class TestCommandWiring : public CommandWiringRunTest
{
    Q_OBJECT

private Q_SLOTS:
    void init() { setUpRun(); }
    void cleanup() { tearDownRun(); }

    void everyItemAndButtonHasACommand();
    void menuItemsRunTheirCommands_data() { addMenuRows(fileEditInsertMenuCases()); }
    void menuItemsRunTheirCommands() { runMenuItem(); }
    void everyMenuItemHasARow();
};

void TestCommandWiring::everyItemAndButtonHasACommand()
{
    frm_QuillmarEditor &w = f.open();
    QStringList without;
    int items = 0;
    for (QAction *item : w.menuItems()) {
        // Top menus and sub-menus open; the Edit menu's opening is its command.
        if (item->menu())
            continue;
        ++items;
        if (!frm_QuillmarEditor::hasMenuHandler(item->objectName()))
            without << item->objectName();
    }
    QCOMPARE(without, QStringList());
    QCOMPARE(items, 44);
    for (const QString &key : frm_QuillmarEditor::toolbarKeys()) {
        if (!key.isEmpty())
            QVERIFY2(frm_QuillmarEditor::hasMenuHandler(key), qPrintable(key));
    }
}

void TestCommandWiring::everyMenuItemHasARow()
{
    frm_QuillmarEditor &w = f.open();
    QStringList withRows;
    for (const CommandCase &c : allMenuCases())
        withRows << QString::fromLatin1(c.item);
    QStringList without;
    for (QAction *item : w.menuItems()) {
        if (!item->menu() && !item->isSeparator() && !withRows.contains(item->objectName()))
            without << item->objectName();
    }
    QCOMPARE(without, QStringList());
    // And no row names an item the menus do not have.
    for (const QString &name : withRows)
        QVERIFY2(w.menuItem(name) && !w.menuItem(name)->menu(), qPrintable(name));
}

QTEST_MAIN(TestCommandWiring)
#include "tst_commandwiring.moc"
