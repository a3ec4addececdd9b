// The group sheet's store keeps the selection field of a selection group
// through the tree commands that own it: a field "sel.use." and the parent
// table appears with its node, follows a new table, and stays when the
// group stops being a selection group.

#include "MemorySheetControls.h"
#include "TreeTestSupport.h"
#include "model/Items.h"
#include "properties/PropertySheet.h"

#include <memory>

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// The main window's selection-field routines are the tree commands'.
class CommandsMainWindow : public RecordingMainWindow
{
public:
    explicit CommandsMainWindow(TreeCommandsEnvironment &env) : m_env(env) { }
    NodeTree &tvwGroups() override { return m_env.tree(); }
    bool bAddSelectionField(const QString &table) override
    {
        calls << QStringLiteral("add");
        return m_env.commands.bAddSelectionField(table);
    }
    bool bRenameSelectionField(const QString &oldTable, const QString &newTable) override
    {
        calls << QStringLiteral("rename");
        return m_env.commands.bRenameSelectionField(oldTable, newTable);
    }
    bool bDeleteSelectionField(const QString &table) override
    {
        calls << QStringLiteral("delete");
        return m_env.commands.bDeleteSelectionField(table);
    }

private:
    TreeCommandsEnvironment &m_env;
};

// The live fields whose name starts "sel.use.", with a node in the tree.
QStringList selectionFields(TreeCommandsEnvironment &env)
{
    QStringList names;
    for (qint32 slot = 1; slot < qint32(gaFields.size()); ++slot) {
        const tField &f = gaFields[size_t(slot)];
        if (f.lFieldId != -1 && f.sFieldName.startsWith(QLatin1String("sel.use."))
            && env.node(gsFieldKey(slot)))
            names << f.sFieldName;
    }
    return names;
}

} // namespace

class TestSheetSelectionField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptThroughTheStore();
};

void TestSheetSelectionField::keptThroughTheStore()
{
    TreeCommandsEnvironment env;
    buildChain(env.tree());
    CommandsMainWindow window(env);
    MemorySheetControls c;
    PropertySheet sheet(c, [] { return QSize(12000, 12000); });
    sheet.vars.mlIndex = 1;

    // The sheet as it shows group 1 before any edit.
    const tGroup &group = gaGroups[1];
    c.setValue(QLatin1String(group.lAlignmentGroupId < 0 ? "optGroupAlignmentDef"
                                                         : "optGroupAlignmentEqu"),
               1);
    c.setText(QStringLiteral("txtGroupCols"), QString::number(group.iGroupWidth));

    const auto store = [&] {
        env.select(QStringLiteral("g_1"));
        window.calls.clear();
        return sheet.mbSaveGroupProperties();
    };

    c.setValue(QStringLiteral("chkSelection"), 1);
    c.setText(QStringLiteral("txtParentTable"), QStringLiteral("dmcom010"));
    QVERIFY(store());
    QCOMPARE(window.calls, QStringList {"add"});
    QCOMPARE(selectionFields(env), QStringList {"sel.use.dmcom010"});
    QVERIFY(group.bSelectionGroup);
    const auto nodes = env.tree().count();

    c.setText(QStringLiteral("txtParentTable"), QStringLiteral("dmord100"));
    QVERIFY(store());
    QCOMPARE(window.calls, QStringList {"rename"});
    QCOMPARE(selectionFields(env), QStringList {"sel.use.dmord100"});

    QVERIFY(store());
    QCOMPARE(window.calls, QStringList());
    QCOMPARE(selectionFields(env), QStringList {"sel.use.dmord100"});

    c.setValue(QStringLiteral("chkSelection"), 0);
    QVERIFY(store());
    QCOMPARE(window.calls, QStringList {"delete"});
    QVERIFY(!group.bSelectionGroup);
    QCOMPARE(group.sParentTable, QString());
    QCOMPARE(selectionFields(env), QStringList {"sel.use.dmord100"});
    QCOMPARE(env.tree().count(), nodes);
}

QTEST_MAIN(TestSheetSelectionField)
#include "tst_sheetselectionfield.moc"
