// The group sheet's store keeps the selection field of a selection group
// through the tree commands that own it: a field "sel.use." and the parent
// table appears with its node, follows a new table, and stays when the
// group stops being a selection group. The field counts against the most
// fields a Save stores, as on every road that adds a field.

#include "MemorySheetControls.h"
#include "TreeTestSupport.h"
#include "layout/DesignChecks.h"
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
    void heldToTheFieldLimit_data();
    void heldToTheFieldLimit();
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

void TestSheetSelectionField::heldToTheFieldLimit_data()
{
    QTest::addColumn<int>("fields");     // the live fields of the design before OK
    QTest::addColumn<bool>("named");     // one of them already bears the selection field's name
    QTest::addColumn<bool>("refused");   // OK shows the field limit's box and stores nothing

    QTest::newRow("998 fields: the field makes 999") << 998 << false << false;
    QTest::newRow("999 fields: the field would make 1,000") << 999 << false << true;
    QTest::newRow("999 fields, the field's name among them") << 999 << true << false;
}

// Ticking "Selection group" with a parent table adds the selection field:
// at the most fields a Save stores, OK refuses with the field limit's one
// box, and nothing changes (the group, the fields, the tree, the change
// flag); the sheet keeps what was typed. A field that bears the name
// already is not added again, so it adds nothing to the count.
void TestSheetSelectionField::heldToTheFieldLimit()
{
    QFETCH(int, fields);
    QFETCH(bool, named);
    QFETCH(bool, refused);
    TreeCommandsEnvironment env;
    buildChain(env.tree());
    CommandsMainWindow window(env);
    // Live fields without nodes up to the count, and free slots after them.
    const qint32 chain = glActiveFieldCount();
    gaFields.resize(size_t(fields + 20));
    for (qint32 slot = chain + 1; slot < qint32(gaFields.size()); ++slot) {
        tField &field = gaFields[size_t(slot)];
        field.lFieldId = slot <= fields ? qint16(slot) : qint16(-1);
        field.sFieldName = QStringLiteral("label.only");
    }
    giNrOfFields = qint16(fields);
    if (named)
        gaFields[size_t(fields)].sFieldName = QStringLiteral("sel.use.dmord100");
    QCOMPARE(glActiveFieldCount(), fields);
    gbDesignChanged = false;

    MemorySheetControls c;
    PropertySheet sheet(c, [] { return QSize(12000, 12000); });
    sheet.vars.mlIndex = 1;
    c.setValue(QLatin1String(gaGroups[1].lAlignmentGroupId < 0 ? "optGroupAlignmentDef"
                                                               : "optGroupAlignmentEqu"),
               1);
    c.setText(QStringLiteral("txtGroupCols"), QString::number(gaGroups[1].iGroupWidth));
    c.setValue(QStringLiteral("chkSelection"), 1);
    c.setText(QStringLiteral("txtParentTable"), QStringLiteral("dmord100"));
    c.setValue(QStringLiteral("chkShowGroupBox"), 1);
    c.setValue(QStringLiteral("chkCheckOnBox"), 1);
    env.select(QStringLiteral("g_1"));
    const tGroup groupBefore = gaGroups[1];
    const auto nodes = env.tree().count();
    if (refused)
        env.platform.prompts.expectMessage(
            gsFieldLimitText(kFieldAdded, kNoFieldAdded, fields + 1), vbExclamation | vbOKOnly);

    const bool stored = sheet.mbSaveGroupProperties();

    QVERIFY(env.platform.prompts.verifyAllShown());
    QCOMPARE(stored, !refused);
    if (refused) {
        QCOMPARE(env.platform.prompts.shown().size(), 1);
        QCOMPARE(window.calls, QStringList());
        QCOMPARE(glActiveFieldCount(), fields);
        QCOMPARE(env.tree().count(), nodes);
        QVERIFY(!gbDesignChanged);
        const tGroup &group = gaGroups[1];
        QCOMPARE(group.bSelectionGroup, groupBefore.bSelectionGroup);
        QCOMPARE(group.sParentTable, groupBefore.sParentTable);
        QCOMPARE(group.bShowGroupBox, groupBefore.bShowGroupBox);
        QCOMPARE(group.bCheckOnGroupBox, groupBefore.bCheckOnGroupBox);
        QCOMPARE(group.bChanged, groupBefore.bChanged);
        // What was typed stays on the sheet for the user's next answer.
        QCOMPARE(c.value(QStringLiteral("chkSelection")), 1);
        return;
    }
    QCOMPARE(env.platform.prompts.shown().size(), 0);
    QVERIFY(gaGroups[1].bSelectionGroup);
    QCOMPARE(glActiveFieldCount(), named ? fields : fields + 1);
    QVERIFY(gbFieldNameInUse(QStringLiteral("sel.use.dmord100")));
}

QTEST_MAIN(TestSheetSelectionField)
#include "tst_sheetselectionfield.moc"
