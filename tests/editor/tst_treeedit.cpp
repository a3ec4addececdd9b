// Inserting and deleting nodes of the main tree without a window: where a
// new node goes, the record it gets, the refusals inside a field chain, the
// selection field, and the questions, records and form commands of a
// delete.

#include "LogLines.h"
#include "TreeTestSupport.h"
#include "model/Items.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

// Drives TreeCommands directly on a small tree and checks the result in the tree, the global
// records, the log lines and the recorded messages. A test builds its tree with buildChain or
// DesignBuilder, selects a node, queues the answers to expected questions and then calls one
// command. Records are addressed by slot, and a node key is a prefix plus that slot, so f_6
// belongs to gaFields[6]. The gaFields, gaGroups and gaSpecificCommands arrays are globals shared
// with the commands, so a test changes them only after its tree is built and before the command
// runs.
class TestTreeEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init and cleanup around every data row, not just around every test function,
    // so each row starts with an environment of its own.
    void init() { m_env = std::make_unique<TreeCommandsEnvironment>(); }
    // Destroys the old environment before the next one is made. The assignment in init alone would
    // construct the new environment first and only then destroy the old one.
    void cleanup() { m_env.reset(); }

    // Qt Test finds the rows of a test by name: the slot with the suffix _data feeds the slot
    // without it. Rename both together, or the test loses its rows.
    void newLabelFieldGoesBySelection_data();
    void newLabelFieldGoesBySelection();
    void newLabelFieldRecord();
    void insertInsideAChainIsRefused_data();
    void insertInsideAChainIsRefused();
    void newPicture();
    void reusedStoredSlotGetsNoNewLine();
    void noSlotMakesNoNode();
    void selectionField();
    void workflowImageNeedsTheType_data();
    void workflowImageNeedsTheType();

    void deleteNestedGroup();
    void deleteFieldQuestions_data();
    void deleteFieldQuestions();
    void deleteAnsweredNoChangesNothing();
    void deleteRootDoesNothing();
    void commandAnswers_data();
    void commandAnswers();
    void alignmentFallsBack();
    void commandsLoadedOnce();

private:
    std::unique_ptr<TreeCommandsEnvironment> m_env;
};

void TestTreeEdit::newLabelFieldGoesBySelection_data()
{
    // The expected shape is the whole tree, two blanks of indent for each level, so a node that
    // lands on the wrong level fails just as one in the wrong order does.
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("expanded");

    // The new label field takes the first free slot, 6.
    QTest::newRow("root") << "g_0"
                          << "g_0\n  g_1\n    f_1\n      f_2\n      f_3\n        f_4\n"
                             "          f_5\n  f_6"
                          << "g_0";
    // With a group selected the field becomes the last child of that group, after f_1 and
    // everything below it.
    QTest::newRow("group") << "g_1"
                           << "g_0\n  g_1\n    f_1\n      f_2\n      f_3\n        f_4\n"
                              "          f_5\n    f_6"
                           << "g_1";
    // With a field selected the new one becomes its next sibling, here between f_2 and f_3. No
    // parent has to be opened, hence the empty last column.
    QTest::newRow("field") << "f_2"
                           << "g_0\n  g_1\n    f_1\n      f_2\n      f_6\n      f_3\n"
                              "        f_4\n          f_5"
                           << "";
}

void TestTreeEdit::newLabelFieldGoesBySelection()
{
    QFETCH(QString, selected);
    QFETCH(QString, shape);
    QFETCH(QString, expanded);
    buildChain(m_env->tree());
    m_env->select(selected);

    QVERIFY(m_env->commands.mInsertNewField());

    QCOMPARE(m_env->shape(), shape);
    // The new node must be both selected and highlighted; these are two separate states of the
    // tree.
    QCOMPARE(m_env->selectedKey(), QStringLiteral("f_6"));
    QCOMPARE(m_env->highlightKey(), QStringLiteral("f_6"));
    // An empty name means that the row makes no claim about expansion, and it keeps node() from
    // being asked for an empty key.
    if (!expanded.isEmpty())
        QVERIFY(m_env->node(expanded)->isExpanded());
    QCOMPARE(m_env->node(QStringLiteral("f_6"))->image(), QStringLiteral("label"));
    QCOMPARE(gaFields[6].sNodeKey, QStringLiteral("f_6"));
}

void TestTreeEdit::newLabelFieldRecord()
{
    buildChain(m_env->tree());
    // Sizes other than zero are put into the free slot before the insert. The comparisons further
    // down ask only that the MO sizes equal the SO sizes afterwards.
    gaFields[6].iLabelLengthSO = 12;
    gaFields[6].iLabelHeightSO = 2;
    m_env->select(QStringLiteral("g_1"));
    // Passed by reference: -1 lets the command choose a free slot, and the chosen number comes
    // back in the same variable, here 6 because buildChain uses 1 to 5.
    qint32 index = -1;

    Node *node = m_env->commands.mInsertFieldNode(index);

    QVERIFY(node);
    QCOMPARE(index, 6);
    const tField &f = gaFields[6];
    QCOMPARE(f.sFieldName, QStringLiteral("label.only"));
    QCOMPARE(node->text(), QString());
    QCOMPARE(f.iLabelLengthMO, f.iLabelLengthSO);
    QCOMPARE(f.iLabelHeightMO, f.iLabelHeightSO);
    QCOMPARE(f.iFieldXPos, 1);
    QCOMPARE(f.iFieldYPos, 1);
    QVERIFY(f.bLinkMaxDisplLenToDomain && f.bLinkMaxInpLenToDomain && f.bLinkDisplFormatToDomain);
    // One sum covers three lengths, which start at 0 because the links checked above tie the field
    // to its domain.
    QCOMPARE(f.iMinInpLen + f.iMaxDispLen + f.iMaxInpLen, 0);
    // The display length of those lengths, as the next load computes it.
    QCOMPARE(f.iFieldLength, 0);
    QCOMPARE(f.lCommandIndex, -1);
    QCOMPARE(f.iTableFieldIndex, 0);
    // The change flags are kept per stored row. bChanged302 stays down because a new label field
    // has nothing for the text row; selectionField shows the opposite case.
    QVERIFY(f.bChanged && f.bChanged301 && f.bChanged308);
    QVERIFY(!f.bChanged302);
    QVERIFY(gbDesignChanged);
    // The two log lines take their names from different places: this one quotes the field name in
    // the record, the next one the node text, which is still empty.
    QCOMPARE(logLines(QStringLiteral("New Field")), QStringList {"'label.only' : New Field"});
    QCOMPARE(logLines(QStringLiteral("Inserted into Tree")),
             QStringList {"Field '' Inserted into Tree"});
}

void TestTreeEdit::insertInsideAChainIsRefused_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("allowed");

    // The loop makes eight rows, four for fields and four for pictures, since both insert commands
    // must obey the same rule.
    for (const bool picture : {false, true}) {
        const char *kind = picture ? "picture" : "field";
        // f_4 and f_5 lie one below the other under f_3. A node inserted after either of them
        // would break into the chain, while f_2 and f_3 sit side by side under f_1 and can take a
        // new neighbour.
        QTest::addRow("%s after X", kind) << "f_4" << picture << false;
        QTest::addRow("%s after Y", kind) << "f_5" << picture << false;
        QTest::addRow("%s after C1", kind) << "f_2" << picture << true;
        QTest::addRow("%s after C2", kind) << "f_3" << picture << true;
    }
}

void TestTreeEdit::insertInsideAChainIsRefused()
{
    QFETCH(QString, selected);
    QFETCH(bool, picture);
    QFETCH(bool, allowed);
    buildChain(m_env->tree());
    m_env->select(selected);
    const QString before = m_env->shape();
    // Taken before the command, like the shape, so that the refused rows can prove that no slot
    // was used up.
    const qint16 fields = giNrOfFields;

    const bool made = picture ? m_env->commands.mInsertNewPicture()
                              : m_env->commands.mInsertNewField();

    QCOMPARE(made, allowed);
    if (allowed) {
        QVERIFY(m_env->messages.records.isEmpty());
        // mid(2) cuts off the prefix, f_ or p_, so that one comparison serves both kinds: f_6 and
        // p_6 both leave 6.
        QCOMPARE(m_env->node(selected)->next()->key().mid(2), QStringLiteral("6"));
        return;
    }
    // A refusal shows exactly one message, without any parameter text, and the command returns
    // false.
    QCOMPARE(m_env->messages.records.size(), 1);
    const RecordingMessageService::Record &box = m_env->messages.records.first();
    QCOMPARE(box.kind, quint8(2));
    QCOMPARE(box.number, 17);
    QCOMPARE(box.buttons, qint16(48));
    QVERIFY(box.p1.isEmpty() && box.p2.isEmpty() && box.p3.isEmpty());
    QCOMPARE(m_env->shape(), before);
    QCOMPARE(giNrOfFields, fields);
    // An lFieldId of -1 marks a free slot. Slot 6 must still be free, which shows that the check
    // comes before a slot is taken for good.
    QCOMPARE(gaFields[6].lFieldId, -1);
    QVERIFY(!gbDesignChanged);
}

void TestTreeEdit::newPicture()
{
    buildChain(m_env->tree());
    // The slot's former field had a form command: the picture is no button.
    gaFields[6].lCommandIndex = 3;
    m_env->select(QStringLiteral("f_1"));
    qint32 index = -1;

    Node *node = m_env->commands.mInsertPictureNode(index);

    QVERIFY(node);
    QCOMPARE(node->key(), QStringLiteral("p_6"));
    QCOMPARE(node->image(), QStringLiteral("picture"));
    // The picture follows the selected field as a sibling and does not become its child, although
    // f_1 already has children.
    QCOMPARE(node->previous()->key(), QStringLiteral("f_1"));
    QCOMPARE(gaFields[6].lControl, 4);
    // The 3 set above must be gone, otherwise the picture would inherit the form command of the
    // slot's former field.
    QCOMPARE(gaFields[6].lCommandIndex, -1);
    QCOMPARE(gaFields[6].sFieldName, QStringLiteral("picture.field"));
    // Pictures live in the same gaFields array as fields and take their slots from the same
    // numbers; only the key prefix differs.
    QCOMPARE(gaFields[6].sNodeKey, QStringLiteral("p_6"));
    QCOMPARE(logLines(QStringLiteral("New Picture")),
             QStringList {"'picture.field' : New Picture"});
    // The expected line is built from the node's own text, so the test does not fix what that text
    // is, only that the log quotes it trimmed.
    QCOMPARE(logLines(QStringLiteral("Inserted into Tree")),
             QStringList {QStringLiteral("Picture '") + node->text().trimmed()
                          + QStringLiteral("' Inserted into Tree")});
    QVERIFY(gbDesignChanged);
}

void TestTreeEdit::reusedStoredSlotGetsNoNewLine()
{
    buildChain(m_env->tree());
    // A slot marked as stored is still handed out, but the insert then neither logs a new field
    // nor raises gbDesignChanged. In newLabelFieldRecord, where this flag is not set, both happen.
    gaFields[6].bStored = true;
    m_env->select(QStringLiteral("g_1"));
    qint32 index = -1;

    QVERIFY(m_env->commands.mInsertFieldNode(index));

    QCOMPARE(index, 6);
    QVERIFY(logLines(QStringLiteral("New Field")).isEmpty());
    QVERIFY(!gbDesignChanged);
    // What the slot allocation set stays.
    QVERIFY(gaFields[6].bChanged && gaFields[6].bChanged301);
}

void TestTreeEdit::noSlotMakesNoNode()
{
    buildChain(m_env->tree());
    m_env->select(QStringLiteral("g_1"));
    // Records that are not there make no node.
    qint32 index = 500;
    // The number 500 lies outside the records, so each of the three commands must return null
    // before it touches the tree.
    QVERIFY(!m_env->commands.moInsertGroupNode(index));
    QVERIFY(!m_env->commands.mInsertFieldNode(index));
    QVERIFY(!m_env->commands.mInsertPictureNode(index));
    // Seven nodes are what buildChain makes: g_0, g_1 and the fields f_1 to f_5.
    QCOMPARE(m_env->tree().count(), 7);
    index = -3;
    // Only -1 asks for a free slot. Another negative number counts as a record that does not exist
    // and is turned down like 500.
    QVERIFY(!m_env->commands.mInsertFieldNode(index));
    QCOMPARE(m_env->tree().count(), 7);
}

void TestTreeEdit::selectionField()
{
    buildChain(m_env->tree());
    Node *group = m_env->node(QStringLiteral("g_1"));
    m_env->select(QStringLiteral("g_1"));
    // A freed slot with the name does not count.
    gaFields[7].sFieldName = QStringLiteral("sel.use.dmcom010");
    // Slot 7 bears the very name that is added next. Because its id is -1 the search for a
    // duplicate has to pass over it, otherwise the add would be refused.
    gaFields[7].lFieldId = -1;
    const qint16 domains = giNrOfDomains;

    QVERIFY(m_env->commands.bAddSelectionField(QStringLiteral("dmcom010")));

    // Unlike a label field, which goes into the selected group, a selection field is put in front
    // of it, so it is found as the previous sibling of g_1.
    Node *added = group->previous();
    QVERIFY(added);
    QCOMPARE(added->key(), QStringLiteral("f_6"));
    QCOMPARE(added->image(), QStringLiteral("ntfield"));
    const tField &f = gaFields[6];
    QCOMPARE(f.sFieldName, QStringLiteral("sel.use.dmcom010"));
    QCOMPARE(f.sDomainPackage, QStringLiteral("kx"));
    QCOMPARE(f.sDomainCode, QStringLiteral("stpselection"));
    // The domain was not known yet, so adding the field also appends one domain. Its name is the
    // package followed by the code: kx and stpselection give kxstpselection.
    QCOMPARE(giNrOfDomains, qint16(domains + 1));
    // nDomainIndex must point at the appended entry; the field finds its data type through it.
    QCOMPARE(gaDomains[size_t(f.nDomainIndex)].sDomain, QStringLiteral("kxstpselection"));
    QCOMPARE(gaDomains[size_t(f.nDomainIndex)].lDataType, qint16(0));
    QCOMPARE(f.lControl, 3);
    QVERIFY(f.bDefault);
    // The default is the domain name, a dot and the value custom, so it depends on the domain set
    // above.
    QCOMPARE(f.sDefaultValue, QStringLiteral("kxstpselection.custom"));
    QCOMPARE(f.lFieldType, 2);
    // The default is in the text row, which must be written.
    QVERIFY(f.bChanged302);

    // A second one is refused.
    m_env->select(QStringLiteral("g_1"));
    // Slot 6 now holds a live field of that name. The refusal must also leave the tree at eight
    // nodes, the seven of buildChain and the first selection field.
    QVERIFY(!m_env->commands.bAddSelectionField(QStringLiteral("dmcom010")));
    QCOMPARE(m_env->tree().count(), 8);

    // A rename raises the flags and keeps a pending text-row write.
    gaFields[6].bChanged = gaFields[6].bChanged301 = gaFields[6].bChanged308 = false;
    // bChanged302 was left raised on purpose when the other three flags were cleared. The rename
    // must raise those three again without dropping the write that is still due.
    QVERIFY(m_env->commands.bRenameSelectionField(QStringLiteral("dmcom010"),
                                                  QStringLiteral("dmord100")));
    QCOMPARE(gaFields[6].sFieldName, QStringLiteral("sel.use.dmord100"));
    // The freed slot keeps the old name, so the rename, like the add, looks at live fields only.
    QCOMPARE(gaFields[7].sFieldName, QStringLiteral("sel.use.dmcom010"));
    QVERIFY(gaFields[6].bChanged && gaFields[6].bChanged301 && gaFields[6].bChanged308);
    QVERIFY(gaFields[6].bChanged302);
    // The record and the node text are separate copies of the name, and a rename has to bring both
    // up to date.
    QVERIFY(added->text().contains(QStringLiteral("sel.use.dmord100")));

    // Nothing of that name: still true, nothing changes.
    QVERIFY(m_env->commands.bRenameSelectionField(QStringLiteral("xx"), QStringLiteral("yy")));
    QVERIFY(m_env->commands.bDeleteSelectionField(QStringLiteral("dmord100")));
    QCOMPARE(gaFields[6].lFieldId, 6);
    QCOMPARE(m_env->tree().count(), 8);
}

void TestTreeEdit::workflowImageNeedsTheType_data()
{
    QTest::addColumn<bool>("formHasType");
    QTest::addColumn<qint32>("fieldType");
    QTest::addColumn<QString>("image");

    // The first two rows have no workflow.status entry among the field types, so no type number
    // may give the workflow image, whatever its value.
    QTest::newRow("type 99 without the workflow type") << false << 99 << "tablefield";
    QTest::newRow("type 1 without the workflow type") << false << 1 << "tablefield";
    // Here the entry exists with the number 5 and the field has type 5, the only pair in the table
    // that gives workflowfield.
    QTest::newRow("the workflow type") << true << 5 << "workflowfield";
    QTest::newRow("type 99 with the workflow type 5") << true << 99 << "tablefield";
}

void TestTreeEdit::workflowImageNeedsTheType()
{
    QFETCH(bool, formHasType);
    QFETCH(qint32, fieldType);
    QFETCH(QString, image);
    DesignBuilder b(m_env->tree());
    b.field(b.group(b.form(), 1), 1, 10);
    // One blank entry fills index 0, so the real types start at 1: plain lands there and
    // workflow.status, if the row wants it, at 2.
    gaFieldTypes = std::vector<tEnumEntry>(1);
    gaFieldTypes.push_back({QStringLiteral("plain"), QStringLiteral("plain"), 1});
    if (formHasType)
        gaFieldTypes.push_back({QStringLiteral("workflow.status"), QStringLiteral("wf"), 5});
    tField &f = gaFields[1];
    f.sDomainPackage = QStringLiteral("dm");
    f.bIsTableField = true;
    f.lFieldType = fieldType;

    // The image is worked out from the record in slot 1 and the list of types; no command object
    // is needed.
    QCOMPARE(TreeCommands::msFieldImage(1), image);
}

// ---- Delete ----------------------------------------------------------------------------

void TestTreeEdit::deleteNestedGroup()
{
    // g_1 holds g_2 (with f_1, which holds f_2) and g_3 (with f_3); g_4
    // follows g_1. Commands: 1 on g_2, 2 on f_2, 3 on g_1, 4 on f_3.
    DesignBuilder b(m_env->tree());
    Node *g1 = b.group(b.form(), 1);
    Node *g2 = b.group(g1, 2);
    Node *f1 = b.field(g2, 1, 10);
    b.field(f1, 2, 20);
    Node *g3 = b.group(g1, 3);
    b.field(g3, 3, 30);
    b.group(b.form(), 4);
    // The trailing blanks are there to be cut off: the question must read Outer without them.
    gaGroups[1].sFrameDesc = QStringLiteral("Outer  ");
    gaCommandTypes.push_back({QStringLiteral("session"), QStringLiteral("session"), 1});
    // Slots 1 to 4 carry the commands; index 0 is left alone, as in the other arrays.
    gaSpecificCommands.resize(5);
    // Ties a command to a group or to a field, the other number being 0. A group is named by its
    // slot here, and lLinkId gets a value other than -1 because -1 means deleted.
    const auto link = [](size_t c, qint16 grpi, qint16 field, const char *text) {
        tSpecificCommand &command = gaSpecificCommands[c];
        command.Grpi = grpi;
        command.lFieldId = field;
        command.lLinkId = 7;
        command.sSpecificCommand = QString::fromLatin1(text);
    };
    link(1, 2, 0, "on g_2");
    link(2, 0, 2, "on f_2");
    link(3, 1, 0, "on g_1");
    link(4, 0, 3, "on f_3");
    m_env->select(QStringLiteral("g_1"));
    // One yes is for the group itself and four are for the commands; the nested groups and fields
    // bring no question of their own.
    m_env->messages.answers = {vbYes, vbYes, vbYes, vbYes, vbYes};

    QVERIFY(m_env->commands.mDeleteSelectedNode());

    QStringList asked;
    for (const RecordingMessageService::Record &r : m_env->messages.records)
        asked << QStringLiteral("%1.%2 %3 %4 |%5|").arg(r.kind).arg(r.number).arg(r.buttons).arg(
            r.p1, r.p2);
    // The group is asked about first, then the commands in the order in which their owners go,
    // children before parents: f_2, g_2, f_3, g_1. The 2 in the first text is the number of the
    // group, one more than its slot.
    QCOMPARE(asked, (QStringList {"0.1 52  2 - Outer ||", "0.5 52 on f_2 |field2|",
                                  "0.4 52 on g_2 |group 2|", "0.5 52 on f_3 |field3|",
                                  "0.4 52 on g_1 |group 1|"}));
    for (size_t c = 1; c <= 4; ++c)
        QCOMPARE(gaSpecificCommands[c].lLinkId, -1);
    for (qint32 slot : {1, 2, 3})
        QCOMPARE(gaFields[size_t(slot)].lFieldId, -1);
    for (qint32 g : {1, 2, 3})
        QCOMPARE(gaGroups[size_t(g)].Grpi, -1);
    // The freed slots keep their node keys, so that the store deletes their rows.
    QCOMPARE(gaFields[2].sNodeKey, QStringLiteral("f_2"));
    // Only g_4 is left directly under the root, so the count of the root must have gone down with
    // g_1.
    QCOMPARE(gaGroups[0].iNrOfSubGroups, 1);
    // Same order as the questions: a node is logged after everything below it, so field2 comes
    // before field1 and group 1 comes last.
    QCOMPARE(logLines(QStringLiteral("Deleted from Tree")),
             (QStringList {"Field 'field2' Deleted from Tree", "Field 'field1' Deleted from Tree",
                           "Group 'group 2' Deleted from Tree", "Field 'field3' Deleted from Tree",
                           "Group 'group 3' Deleted from Tree",
                           "Group 'group 1' Deleted from Tree"}));
    QCOMPARE(m_env->shape(), QStringLiteral("g_0\n  g_4"));
    QCOMPARE(m_env->selectedKey(), QStringLiteral("g_4"));
    QCOMPARE(m_env->highlightKey(), QStringLiteral("g_4"));
    QVERIFY(gbDesignChanged);
    Q_UNUSED(g2);
}

void TestTreeEdit::deleteFieldQuestions_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint32>("number");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("next");

    // The node falls back on its next sibling, else its previous one, else
    // its parent.
    QTest::newRow("without children") << "f_2" << 7
                                      << "g_0\n  g_1\n    f_1\n      f_3\n        f_4\n          f_5"
                                      << "f_3";
    // f_3 takes f_4 and f_5 along. It has no next sibling, so the selection goes back to f_2.
    // Message 2 asks about a field with children, message 7 about one without.
    QTest::newRow("with children") << "f_3" << 2 << "g_0\n  g_1\n    f_1\n      f_2" << "f_2";
    QTest::newRow("only child") << "f_4" << 2 << "g_0\n  g_1\n    f_1\n      f_2\n      f_3"
                                << "f_3";
}

void TestTreeEdit::deleteFieldQuestions()
{
    QFETCH(QString, key);
    QFETCH(qint32, number);
    QFETCH(QString, shape);
    QFETCH(QString, next);
    buildChain(m_env->tree());
    // Turns the key into its slot, f_3 into 3, to reach the record behind the node.
    const qint32 slot = glKeyIndex(key);
    // The blanks around the label must not reach the question, which joins field name and label:
    // field3 - Customer for slot 3.
    gaFields[size_t(slot)].sLabelDescSO = QStringLiteral(" Customer ");
    gaFields[size_t(slot)].sDomainPackage = QStringLiteral("dm");
    m_env->select(key);
    m_env->messages.answers = {vbYes};

    QVERIFY(m_env->commands.mDeleteSelectedNode());

    // One record means that the children of the field are covered by the same question and are not
    // asked about one by one.
    QCOMPARE(m_env->messages.records.size(), 1);
    const RecordingMessageService::Record &box = m_env->messages.records.first();
    QCOMPARE(box.kind, quint8(0));
    QCOMPARE(box.number, number);
    QCOMPARE(box.buttons, qint16(52));
    QCOMPARE(box.p1, QStringLiteral("field%1 - Customer").arg(slot));
    QCOMPARE(m_env->shape(), shape);
    QCOMPARE(m_env->selectedKey(), next);
    QCOMPARE(m_env->highlightKey(), next);
}

void TestTreeEdit::deleteAnsweredNoChangesNothing()
{
    buildChain(m_env->tree());
    const QString before = m_env->shape();
    // Covers the three kinds of question: a group, a field with children and a field without.
    for (const QString &key : {QStringLiteral("g_1"), QStringLiteral("f_3"), QStringLiteral("f_5")}) {
        m_env->select(key);
        // Another node was highlighted meanwhile.
        m_env->tree().setDropHighlight(m_env->node(QStringLiteral("g_0")));
        m_env->messages.answers = {vbNo};

        QVERIFY(!m_env->commands.mDeleteSelectedNode());

        QCOMPARE(m_env->shape(), before);
        QCOMPARE(m_env->selectedKey(), key);
        // A field without children is made current again.
        QCOMPARE(m_env->highlightKey(),
                 key == QLatin1String("f_5") ? key : QStringLiteral("g_0"));
    }
    // Slot 1 holds the group number 2. A freed group would show -1 here, as in deleteNestedGroup.
    QCOMPARE(gaGroups[1].Grpi, 2);
    for (qint32 slot = 1; slot <= 5; ++slot)
        QCOMPARE(gaFields[size_t(slot)].lFieldId, slot);
    QVERIFY(!gbDesignChanged);
}

void TestTreeEdit::deleteRootDoesNothing()
{
    buildChain(m_env->tree());
    const QString before = m_env->shape();
    m_env->select(QStringLiteral("g_0"));
    // A yes lies ready, so the false below cannot come from an answer; the root is turned down
    // before any question is asked.
    m_env->messages.answers = {vbYes};

    QVERIFY(!m_env->commands.mDeleteSelectedNode());

    QVERIFY(m_env->messages.records.isEmpty());
    QCOMPARE(m_env->shape(), before);
    QVERIFY(!gbDesignChanged);
}

void TestTreeEdit::commandAnswers_data()
{
    QTest::addColumn<qint32>("answer");
    QTest::addColumn<qint16>("linkBefore");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("after"); // lLinkId Grpi lFieldId type

    // A deleted command only has its link set to -1; the field and type numbers stay in the
    // record.
    QTest::newRow("yes deletes") << qint32(vbYes) << qint16(7) << true << "-1 0 3 4";
    // A no detaches the command: link, group and field become 0 and the type changes from 4 to 9,
    // the number that the test gives the session type.
    QTest::newRow("no keeps as a session command") << qint32(vbNo) << qint16(7) << true
                                                   << "0 0 0 9";
    // Any answer that is neither yes nor no must leave the record as it was.
    QTest::newRow("no answer changes nothing") << qint32(2) << qint16(7) << true << "7 0 3 4";
    QTest::newRow("already deleted is not asked") << qint32(vbNo) << qint16(-1) << false
                                                  << "-1 0 3 4";
}

void TestTreeEdit::commandAnswers()
{
    QFETCH(qint32, answer);
    QFETCH(qint16, linkBefore);
    QFETCH(bool, asked);
    QFETCH(QString, after);
    buildChain(m_env->tree());
    gaCommandTypes.push_back({QStringLiteral("field"), QStringLiteral("field"), 4});
    gaCommandTypes.push_back({QStringLiteral("session"), QStringLiteral("session"), 9});
    gaSpecificCommands.resize(3);
    // Slot 1 is free; slot 2 is on field 3.
    gaSpecificCommands[1].nSpecificCommandId = -1;
    gaSpecificCommands[1].lFieldId = 3;
    // The reference is taken after the resize, which may move the elements, and is read again at
    // the end of the test.
    tSpecificCommand &command = gaSpecificCommands[2];
    command.lFieldId = 3;
    command.lLinkId = linkBefore;
    command.nCommandType = 4;
    command.sSpecificCommand = QStringLiteral("Details");
    m_env->select(QStringLiteral("f_4"));
    m_env->commands.mDeleteFieldNode(QStringLiteral("f_3"));
    m_env->messages.records.clear();
    m_env->messages.answers = {answer};

    m_env->commands.mDeleteFieldNode(QStringLiteral("f_3"));

    QCOMPARE(m_env->messages.records.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(m_env->messages.records.first().number, 5);
        QCOMPARE(m_env->messages.records.first().p1, QStringLiteral("Details"));
        QCOMPARE(m_env->messages.records.first().p2, QStringLiteral("field3"));
    }
    // The four numbers are compared as one string, so a failure shows the whole state of the
    // command at once.
    QCOMPARE(QStringLiteral("%1 %2 %3 %4")
                 .arg(command.lLinkId)
                 .arg(command.Grpi)
                 .arg(command.lFieldId)
                 .arg(command.nCommandType),
             after);
}

void TestTreeEdit::alignmentFallsBack()
{
    DesignBuilder b(m_env->tree());
    b.group(b.form(), 1);
    b.group(b.form(), 2);
    b.group(b.form(), 3);
    b.group(b.form(), 4);
    // Group 2 points at group 1, which is deleted; group 3 points at it with the sign reversed;
    // group 4 points at group 2, which stays.
    gaGroups[2].lAlignmentGroupId = 1;
    gaGroups[3].lAlignmentGroupId = -1;
    gaGroups[4].lAlignmentGroupId = 2;
    m_env->select(QStringLiteral("g_1"));
    m_env->messages.answers = {vbYes};

    QVERIFY(m_env->commands.mDeleteSelectedNode());

    // A group that pointed at the deleted one, with either sign, falls back to its own number
    // negated: 2 gets -2 and 3 gets -3. Other links are not touched.
    QCOMPARE(gaGroups[2].lAlignmentGroupId, -2);
    QCOMPARE(gaGroups[3].lAlignmentGroupId, -3);
    QCOMPARE(gaGroups[4].lAlignmentGroupId, 2);
}

void TestTreeEdit::commandsLoadedOnce()
{
    // A host whose load leaves the commands loaded.
    struct LoadingHost : FakeModelHost
    {
        // Lowers the flag as a real load would. With the flag still up, each deleted field would
        // ask for another load.
        bool gLoadSpecificCommands() override
        {
            gbCommandsNotLoaded = false;
            return FakeModelHost::gLoadSpecificCommands();
        }
    } host;
    buildChain(m_env->tree());
    gbCommandsNotLoaded = true;
    m_env->platform.busy.setBusy(true);
    m_env->select(QStringLiteral("f_3"));
    m_env->messages.answers = {vbYes};

    QVERIFY(m_env->commands.mDeleteSelectedNode());

    // Three fields go; the commands are loaded for the first.
    QCOMPARE(host.calls.count(QStringLiteral("loadcommands")), 1);
    // The busy state was switched on before the delete and must be off once the command returns.
    QVERIFY(!m_env->platform.busy.isBusy());
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// after it, or the meta-object code would be missing at link time.
QTEST_MAIN(TestTreeEdit)
#include "tst_treeedit.moc"
