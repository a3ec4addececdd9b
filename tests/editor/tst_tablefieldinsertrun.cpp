// Table fields inserted into the demo form end to end against the simulated
// host: the picker's Add and drops from the picker, what Save stores and a
// reload reads back, and the drag events of the main tree's viewport that
// carry a row of the picker.

#include "EditorRunFixture.h"
#include "LogLines.h"
#include "ModelDoubles.h"
#include "NewOrderColumn.h"
#include "PickerRows.h"
#include "host/CallPath.h"
#include "editor/TableFields.h"
#include "platform/NodeDragData.h"
#include "vemosim/HostErrors.h"

#include <QMimeData>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// The slot the next field of the demo form takes.
const QString kNewKey = QStringLiteral("f_15");
constexpr qint32 kNewSlot = 15;

} // namespace

class TestTableFieldInsertRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY2(f.setUp(), qPrintable(f.reason())); }
    void cleanup()
    {
        QVERIFY(f.platform->prompts.verifyAllShown());
        m_picker.reset();
        gaTableFields.clear();
        giNrOfTableFields = 0;
        f.tearDown();
    }

    void addInsertsAtTheCurrentNode();
    void referencedColumnKeepsItsPath_data();
    void referencedColumnKeepsItsPath();
    void dragFromThePicker();
    void columnWhoseDomainIsNotRead_data();
    void columnWhoseDomainIsNotRead();
    void listedDomainIsAskedOnlyWhenNeeded();
    void columnNamedAsTheLoadRemoves_data();
    void columnNamedAsTheLoadRemoves();

private:
    // Opens the demo form with a log and a picker loaded as its load would
    // leave it: t_1 the order number, t_2 the customer (a reference to
    // dmcom010) with t_12 the customer's name listed under it.
    frm_QuillmarEditor &openWithPicker();
    void pick(const QString &key) { m_picker->fields.setSelectedItem(m_picker->fields.node(key)); }

    EditorRunFixture f;
    std::unique_ptr<RecordingTableFieldPicker> m_picker;
};

frm_QuillmarEditor &TestTableFieldInsertRun::openWithPicker()
{
    frm_QuillmarEditor &w = f.open();
    [&] { QVERIFY2(!w.programEnded(), "the demo form did not open"); }();
    gsTempPath = f.platform->files->tempPath();
    gbLogging = true;
    m_picker = std::make_unique<RecordingTableFieldPicker>();
    gaTableFields.assign(1, tTableField());
    const QString orders = QStringLiteral("dmord100");
    const QString customers = QStringLiteral("dmcom010");
    addPickerRow(*m_picker, 1,
                 pickerColumn(orders, QStringLiteral("orno"), QStringLiteral("orno"), 0,
                              QStringLiteral("Order")));
    addPickerRow(*m_picker, 2,
                 referenceTo(pickerColumn(orders, QStringLiteral("cuno"), QStringLiteral("cuno"),
                                          0, QStringLiteral("Customer")),
                             customers));
    addPickerRow(*m_picker, 12,
                 pickerColumn(customers, QStringLiteral("dsca"), QStringLiteral("dsca"), 2,
                              QStringLiteral("Name")),
                 QStringLiteral("t_2"));
    return w;
}

void TestTableFieldInsertRun::addInsertsAtTheCurrentNode()
{
    frm_QuillmarEditor &w = openWithPicker();
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_13")));
    pick(QStringLiteral("t_1"));

    w.treeCommands().mMoveTableField(QStringLiteral("t_1"));

    Node *node = w.tvwGroups().node(kNewKey);
    QVERIFY(node);
    QCOMPARE(node->previous()->key(), QStringLiteral("f_13"));
    QCOMPARE(node->text(), QStringLiteral("dmord100.orno - Order"));
    QCOMPARE(w.tvwGroups().selectedItem(), node);
    const tField &added = gaFields[kNewSlot];
    QCOMPARE(added.sFieldName, QStringLiteral("dmord100.orno"));
    QVERIFY(added.bIsTableField);
    QVERIFY(added.bImmediateBehind);
    QCOMPARE(added.sDomainPackage, QStringLiteral("dm"));
    QCOMPARE(added.sDomainCode, QStringLiteral("orno"));
    QCOMPARE(added.lControl, 6);
    QCOMPARE(added.sLabelCode, QStringLiteral("dmorno"));
    QCOMPARE(added.sLabelDescSO, QStringLiteral("Order"));
    QCOMPARE(added.sInpRefExpr, QStringLiteral("1"));
    QCOMPARE(int(added.lFieldType), glGetEnumValue(gaFieldTypes, QStringLiteral("input")));
    QCOMPARE(logLines(QStringLiteral("Inserted into Tree")),
             QStringList {"TableField 'dmord100.orno' Inserted into Tree"});
    QVERIFY(gbDesignChanged);

    w.mnuFSave_Click();

    QVERIFY(!gbDesignChanged);
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), kNewSlot).value("fldn").toString().trimmed(),
             QStringLiteral("dmord100.orno"));
    QVERIFY(!f.fieldRow(QStringLiteral("kxadv308"), kNewSlot).isEmpty());
    QVERIFY(f.fieldRow(QStringLiteral("kxadv302"), kNewSlot).isEmpty());
}

void TestTableFieldInsertRun::referencedColumnKeepsItsPath_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("previous");

    // f_2 is the customer: the name goes under it, behind f_3.
    QTest::newRow("the reference's own field") << "f_2" << "f_2" << "f_3";
    QTest::newRow("another field") << "f_13" << "g_2" << "f_13";
}

void TestTableFieldInsertRun::referencedColumnKeepsItsPath()
{
    QFETCH(QString, target);
    QFETCH(QString, parent);
    QFETCH(QString, previous);
    frm_QuillmarEditor &w = openWithPicker();
    w.mSelectNode(w.tvwGroups().node(target));
    pick(QStringLiteral("t_12"));

    QVERIFY(w.treeCommands().mDropFromPicker());

    Node *node = w.tvwGroups().node(kNewKey);
    QVERIFY(node);
    QCOMPARE(node->parent()->key(), parent);
    QCOMPARE(node->previous()->key(), previous);
    const tField &added = gaFields[kNewSlot];
    QCOMPARE(added.sFieldName, QStringLiteral("dmcom010.dsca"));
    QCOMPARE(int(added.lFieldType), glGetEnumValue(gaFieldTypes, QStringLiteral("display")));
    QVERIFY(added.bDependent);
    QCOMPARE(added.sInpRefExpr, QStringLiteral("dmord100.cuno"));
    QVERIFY(added.bChanged302);
    if (parent == QStringLiteral("f_2"))
        QVERIFY(gaFields[2].bImmediateBehind);

    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv302"), kNewSlot).value("inpc").toString().trimmed(),
             QStringLiteral("dmord100.cuno"));
    m_picker.reset();
    f.window.reset();
    frm_QuillmarEditor &reopened = f.open();
    QVERIFY(!reopened.programEnded());

    QCOMPARE(gaFields[kNewSlot].sFieldName, QStringLiteral("dmcom010.dsca"));
    QCOMPARE(gaFields[kNewSlot].sInpRefExpr, QStringLiteral("dmord100.cuno"));
}

void TestTableFieldInsertRun::dragFromThePicker()
{
    frm_QuillmarEditor &w = openWithPicker();
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    NodeTreeView *view = w.tvwGroupsView();
    NodeTree &groups = w.tvwGroups();
    // The main tree's selection is f_2; f_3 lies below it, which a drag of
    // the tree's own node could not take.
    groups.node(QStringLiteral("f_2"))->setExpanded(true);
    w.mSelectNode(groups.node(QStringLiteral("f_2")));
    pick(QStringLiteral("t_1"));
    const QRect f3 = view->nodeRect(groups.node(QStringLiteral("f_3")));
    QVERIFY(f3.isValid());
    const QPoint onF3 = f3.center();
    const auto dragOver = [&](const QString &key) {
        std::unique_ptr<QMimeData> data(makeNodeDragData(QStringLiteral("tvwFields"), key));
        QDragEnterEvent enter(onF3, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(onF3, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        return move.isAccepted();
    };
    const auto drop = [&](const QString &key) {
        std::unique_ptr<QMimeData> data(makeNodeDragData(QStringLiteral("tvwFields"), key));
        QDragEnterEvent enter(onF3, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QDropEvent event(QPointF(onF3), Qt::CopyAction, data.get(), Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &event);
        return event.isAccepted();
    };

    QVERIFY(dragOver(QStringLiteral("t_1")));
    QCOMPARE(groups.dropHighlight()->key(), QStringLiteral("f_3"));

    // Another row than the picker's selection is no drag of the picker. (The
    // view has taken a drag before, so that the moves and the drop of a
    // refused one still reach it.)
    w.mSelectNode(groups.node(QStringLiteral("f_2")));
    QVERIFY(!dragOver(QStringLiteral("t_2")));
    QCOMPARE(groups.dropHighlight()->key(), QStringLiteral("f_2"));
    QVERIFY(!drop(QStringLiteral("t_2")));
    QVERIFY(!groups.node(kNewKey));

    QVERIFY(dragOver(QStringLiteral("t_1")));
    QVERIFY(drop(QStringLiteral("t_1")));
    Node *node = groups.node(kNewKey);
    QVERIFY(node);
    QCOMPARE(node->previous()->key(), QStringLiteral("f_3"));
    QCOMPARE(gaFields[kNewSlot].sFieldName, QStringLiteral("dmord100.orno"));
    QVERIFY(gbDesignChanged);
    QVERIFY(view->isTreeVisible());
    QVERIFY(!f.platform->busy.isBusy());

    // Without a picker nothing comes from it.
    m_picker.reset();
    w.mSelectNode(groups.node(QStringLiteral("f_2")));
    QVERIFY(!dragOver(QStringLiteral("t_1")));
    QCOMPARE(groups.dropHighlight()->key(), QStringLiteral("f_2"));
    QVERIFY(!drop(QStringLiteral("t_1")));
    QVERIFY(!groups.node(QStringLiteral("f_16")));
}

void TestTableFieldInsertRun::columnWhoseDomainIsNotRead_data()
{
    QTest::addColumn<bool>("drop"); // dropped onto the tree, else the picker's Add
    QTest::addColumn<int>("length"); // the length of the column's domain in the host
    QTest::addColumn<bool>("inUse"); // the domain's read meets the dictionary in use

    for (const bool drop : {false, true}) {
        const QString path = drop ? QStringLiteral("drop, ") : QStringLiteral("Add, ");
        QTest::newRow(qPrintable(path + QStringLiteral("refused")))
            << drop << kUnanswerableLength << false;
        QTest::newRow(qPrintable(path + QStringLiteral("in use"))) << drop << 7 << true;
        QTest::newRow(qPrintable(path + QStringLiteral("control"))) << drop << 7 << false;
    }
}

// A column whose domain the editor has not read yet: a read the host
// refuses refuses the field with the host's box and one that names it; a
// read that meets the dictionary in use says only that, and the same Add
// afterwards inserts one field. Nothing is inserted without the domain's
// lengths, the Save stores the host's lengths only, and the next start
// loads the design completely.
void TestTableFieldInsertRun::columnWhoseDomainIsNotRead()
{
    QFETCH(bool, drop);
    QFETCH(int, length);
    QFETCH(bool, inUse);
    const bool refused = length == kUnanswerableLength;
    QString why;
    QVERIFY2(addNewOrderColumn(f.dictionary, length, &why), qPrintable(why));
    frm_QuillmarEditor &w = openWithPicker();
    addPickerRow(*m_picker, 13,
                 pickerColumn(QStringLiteral("dmord100"), QStringLiteral("newc"),
                              QStringLiteral("newd"), 0, QStringLiteral("New column")));
    const QStringList storedBefore = f.designRows();
    const qint16 fieldsBefore = giNrOfFields;
    const qsizetype nodesBefore = w.tvwGroups().count();
    const auto insert = [&] {
        w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_13")));
        pick(QStringLiteral("t_13"));
        if (drop)
            QVERIFY(w.treeCommands().mDropFromPicker());
        else
            w.treeCommands().mMoveTableField(QStringLiteral("t_13"));
    };

    expectNewColumnDomainNotRead(*f.host, f.platform->prompts, inUse, refused,
                                 QStringLiteral("of the table field \"") + kNewColumn
                                     + QStringLiteral("\""));
    insert();
    QVERIFY(f.platform->prompts.verifyAllShown());
    const qsizetype boxes = f.platform->prompts.shown().size();
    QCOMPARE(boxes, qsizetype(inUse ? 1 : refused ? 2 : 0));
    if (inUse || refused) {
        // Nothing was made.
        QVERIFY(!w.tvwGroups().node(kNewKey));
        QCOMPARE(w.tvwGroups().count(), nodesBefore);
        QCOMPARE(giNrOfFields, fieldsBefore);
        QVERIFY(gaFields[kNewSlot].lFieldId <= 0);
        QVERIFY(!gbDesignChanged);
    }
    if (inUse) {
        // The same Add once the dictionary is free inserts the one field.
        insert();
        QVERIFY(f.platform->prompts.verifyAllShown());
        QCOMPARE(f.platform->prompts.shown().size(), boxes);
    }
    if (!refused) {
        QVERIFY(w.tvwGroups().node(kNewKey));
        QVERIFY(!w.tvwGroups().node(QStringLiteral("f_16")));
        QCOMPARE(gaFields[kNewSlot].sFieldName, kNewColumn);
        QVERIFY(gbDesignChanged);
    }

    // The picker still lists the column, but no field names its domain:
    // the Save asks the host nothing of it and shows no box.
    const qsizetype beforeSave = f.callMark();
    w.mnuFSave_Click();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), boxes);
    QVERIFY(!gbDesignChanged);
    if (refused)
        QCOMPARE(f.calls({QStringLiteral("get.domains")}, beforeSave), QStringList());
    if (refused) {
        QCOMPARE(f.designRows(), storedBefore);
    } else {
        const QVariantMap row = f.fieldRow(QStringLiteral("kxadv301"), kNewSlot);
        QCOMPARE(row.value("fldn").toString().trimmed(), kNewColumn);
        // Field, display and input length: the domain's.
        QCOMPARE(row.value("flen").toInt(), 7);
        QCOMPARE(row.value("maxd").toInt(), 7);
        QCOMPARE(row.value("maxi").toInt(), 7);
    }

    // The next start loads the whole design without a word.
    m_picker.reset();
    f.window.reset();
    frm_QuillmarEditor &reopened = f.open();
    QVERIFY(!reopened.programEnded());
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), boxes);
    QVERIFY(!gbDesignIncomplete);
    QCOMPARE(reopened.tvwGroups().node(kNewKey) != nullptr, !refused);
}

// The picker lists a column whose domain the host refuses: nothing is asked
// of it until a command needs it. The Save and the property sheet ask the
// host only for the domains of the design's fields, and an Add of another
// column whose domain is not read yet asks for that domain alone and
// inserts it.
void TestTableFieldInsertRun::listedDomainIsAskedOnlyWhenNeeded()
{
    QString why;
    QVERIFY2(addNewOrderColumn(f.dictionary, kUnanswerableLength, &why), qPrintable(why));
    // One more column beside it, dmord100.sidc, whose domain dm "sidd" the
    // host gives and the design does not use either.
    {
        QSqlQuery query(f.dictionary.shared()->database());
        QVERIFY(query.exec(QStringLiteral(
            "INSERT INTO kxadv400 (cpac, vers, rele, cust, cdom, \"desc\", leng, lene, difo, "
            "digb, diga) VALUES ('dm', 'D01', '00', '', 'sidd', 'Side domain', 7, 7, '', 0, 0)")));
        QVERIFY(query.exec(QStringLiteral(
            "INSERT INTO sim_domains (cpac, cdom, dtyp, chkb, difl, segm, yesv) VALUES ('dm', "
            "'sidd', 6, 2, 0, 2, 0)")));
        QVERIFY(query.exec(QStringLiteral(
            "INSERT INTO kxadv422 (cpac, cmod, flno, vers, rele, cust, fdnm, fdno, comb, pacd, "
            "cdom, dept, mand, acti, rfpa, rfmo, rffn, rffd, clab) VALUES ('dm', 'ord', '100', "
            "'D01', '00', '', 'sidc', 11, 2, 'dm', 'sidd', 0, 2, 1, '', '', '', '', 'dmnewc')")));
    }
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_13")));
    w.menuItem(QStringLiteral("mnuOOneTableField"))->trigger();
    frm_TableFields *picker = w.tableFields();
    QVERIFY(picker);
    // The picker lists the column, and so its domain is known unread.
    qint32 listed = 0;
    qint32 other = 0;
    for (qint32 row = 1; size_t(row) < gaTableFields.size(); ++row) {
        const tTableField &t = gaTableFields[size_t(row)];
        const qint32 domain = t.iDomainIndex;
        if (domain < 1 || size_t(domain) >= gaDomains.size() || gaDomains[size_t(domain)].lDataType != 0)
            continue;
        if (gaDomains[size_t(domain)].sDomain == kNewColumnDomain)
            listed = row;
        else if (other == 0 && picker->tvwFields().node(QStringLiteral("t_%1").arg(row)))
            other = row;
    }
    QVERIFY(listed > 0);
    QVERIFY(other > 0);
    const auto domainCalls = [&](qsizetype from) {
        return f.calls({QStringLiteral("get.domains")}, from);
    };
    const qsizetype boxes = f.platform->prompts.shown().size();

    EditorRunFixture::toggleMandatory(f.slotOf(QStringLiteral("dmord100.orno")));
    qsizetype mark = f.callMark();
    w.menuItem(QStringLiteral("mnuFSave"))->trigger();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), boxes);
    QVERIFY(!gbDesignChanged);
    QCOMPARE(domainCalls(mark), QStringList());

    // The Add of another listed column asks for its domain alone.
    const QString otherDomain = gaDomains[size_t(gaTableFields[size_t(other)].iDomainIndex)].sDomain;
    const qint16 fieldsBefore = giNrOfFields;
    mark = f.callMark();
    picker->tvwFields().setSelectedItem(picker->tvwFields().node(QStringLiteral("t_%1").arg(other)));
    picker->cmdApply_Click();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), boxes);
    const QStringList asked = domainCalls(mark);
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().contains(otherDomain), qPrintable(asked.first()));
    QVERIFY(!asked.first().contains(kNewColumnDomain));
    QCOMPARE(giNrOfFields, fieldsBefore + 1);
    QVERIFY(gbDesignChanged);
}

void TestTableFieldInsertRun::columnNamedAsTheLoadRemoves_data()
{
    QTest::addColumn<bool>("drop"); // dropped onto the tree, else the picker's Add
    QTest::newRow("Add") << false;
    QTest::newRow("drop") << true;
}

// A column whose table and name make the name the next load removes from a
// design: no field is made, one box names it, and the host is asked
// nothing for it.
void TestTableFieldInsertRun::columnNamedAsTheLoadRemoves()
{
    QFETCH(bool, drop);
    frm_QuillmarEditor &w = openWithPicker();
    addPickerRow(*m_picker, 13,
                 pickerColumn(QStringLiteral("actual"), QStringLiteral("occ"),
                              QStringLiteral("orno"), 0, QStringLiteral("Occurrence")));
    gbDesignChanged = false;
    const qint16 fieldsBefore = giNrOfFields;
    const qsizetype nodesBefore = w.tvwGroups().count();
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_13")));
    pick(QStringLiteral("t_13"));
    const qsizetype mark = f.callMark();
    f.platform->prompts.expectMessage(QStringLiteral("A field named \"actual.occ\""),
                                      vbExclamation | vbOKOnly);

    if (drop)
        QVERIFY(w.treeCommands().mDropFromPicker());
    else
        w.treeCommands().mMoveTableField(QStringLiteral("t_13"));

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), 1);
    QVERIFY(!w.tvwGroups().node(kNewKey));
    QCOMPARE(w.tvwGroups().count(), nodesBefore);
    QCOMPARE(giNrOfFields, fieldsBefore);
    QVERIFY(gaFields[kNewSlot].lFieldId <= 0);
    QVERIFY(!gbDesignChanged);
    QCOMPARE(f.calls({}, mark), QStringList());
}

QTEST_MAIN(TestTableFieldInsertRun)
#include "tst_tablefieldinsertrun.moc"
