// The items of the Options, Tools and Help menus run their commands, each
// checked by its effect: a view of the tree's texts chosen, a host session
// or script started, a help page or the About box shown.

#include "CommandWiringRun.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

class TestOptionsToolsHelpMenus : public CommandWiringRunTest
{
    Q_OBJECT

private Q_SLOTS:
    void init() { setUpRun(); }
    void cleanup() { tearDownRun(); }

    void menuItemsRunTheirCommands_data() { addMenuRows(optionsToolsHelpMenuCases()); }
    void menuItemsRunTheirCommands() { runMenuItem(); }
};

QTEST_MAIN(TestOptionsToolsHelpMenus)
#include "tst_optionstoolshelpmenus.moc"
