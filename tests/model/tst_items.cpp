/*
 * Checks how groups, fields and pictures are added, deleted and keyed, how field names and type
 * names are judged, and how a reference field gets its description column. Where a design is
 * needed, DesignBuilder sets up the global arrays gaGroups and gaFields together with the node
 * tree of the recording window; the test then calls a model function and compares the arrays, the
 * returned key and the recorded calls. The doubles and globals belong to the fixture and are set
 * anew in init before each data row. A message box has to be announced to the prompts double
 * before the call that shows it, and cleanup checks that the announced boxes came.
 */
#include "DesignBuilder.h"
#include "FakeModelHost.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "model/CommandScope.h"
#include "model/Domains.h"
#include "model/Items.h"
#include "model/ModelArrays.h"
#include "model/globals.h"
#include "platform/NodeTree.h"

#include <QtTest>

#include <optional>

using namespace qme;
using namespace qme::test;

namespace {

// The whole list is compared, so its order counts. cmdCancel comes first because the picker is
// closed before the commands go off; where no visible picker is there to close, the tests drop
// that entry with mid(1).
const QStringList kGroupReserveCalls {
    "cmdCancel",
    "menu mnuEInsertGroup off",
    "menu mnuEInsertField off",
    "menu mnuInsertPicture off",
    "menu mnuInsertWorkflow off",
    "menu mnuOGenerateForm off",
    "button mnuEInsertGroup off",
    "button mnuEInsertField off",
    "menu mnuOOneTableField off",
};

// A subset of the group list: the commands that insert groups, pictures and workflow stay as they
// are when just the field reserve runs out.
const QStringList kFieldReserveCalls {
    "menu mnuEInsertField off",
    "menu mnuOGenerateForm off",
    "button mnuEInsertField off",
    "menu mnuOOneTableField off",
};

// One picker row as the double-click lists it, with its domain's data type.
struct Column
{
    // Serves as the table field's name and also as its domain code, so columns with different
    // names get different domains.
    QString name;
    int dataType = 0;
    // Copied to the domain's bIsCheckBox; the rows that set it expect the column to be passed over
    // as a description.
    bool checkBox = false;
};
using Columns = QList<Column>;

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside the namespace.
// With the element type declared, a QList of it can be a column of test data.
Q_DECLARE_METATYPE(Column)

class TestItems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before and cleanup after each test function, and for a function with data
    // around each of its rows. No row sees the doubles of the row before.
    void init();
    void cleanup();

    void groupReserve_data();
    void groupReserve();
    void reserveWithoutAPicker();
    void fieldReserve();
    void newFieldValues_data();
    void newFieldValues();

    void keysAndNames();
    void tableFieldName_data();
    void tableFieldName();
    void enumValue_data();
    void enumValue();

    void deletedFieldPendsItsDocumentation_data();
    void deletedFieldPendsItsDocumentation();
    void pendingNamesAreKeptOnceAndReset();
    void docuAnswerFiledUnderItsNameOnly();

    void descriptionColumn_data();
    void descriptionColumn();

    void loadRemovalToldOnceACommand_data();
    void loadRemovalToldOnceACommand();

private:
    // Members are destroyed from the last to the first, which is the order cleanup uses too: the
    // picker goes before the window whose call list it points to.
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMainWindow> m_window;
    std::unique_ptr<RecordingTableFieldPicker> m_picker;
    std::unique_ptr<FakeModelHost> m_host;
};

void TestItems::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_window = std::make_unique<RecordingMainWindow>();
    // The picker records into the window's own call list, so one list shows the order of calls
    // across both. The window therefore has to be made first.
    m_picker = std::make_unique<RecordingTableFieldPicker>(&m_window->calls);
    m_host = std::make_unique<FakeModelHost>();
    gsTempPath = m_platform->files->tempPath();
    gbLogging = true;
    gbLogFirstWrite = false;
    gbOutOfResources = false;
    gbTableFieldsVisible = false;
    gvWorkflowMode = false;
    // Each filled entry sits at the position of its value, and positions 0 and 3 are empty.
    // newFieldValues relies on input being 1 and workflow.status being 5.
    gaFieldTypes = {{},
                    {"input", "Input", 1},
                    {"display", "Display", 2},
                    {},
                    {"display.alone", "Display only", 4},
                    {"workflow.status", "Workflow status", 5}};
}

void TestItems::cleanup()
{
    // Has to come first, since the prompts go away with the platform double.
    QVERIFY(m_platform->prompts.verifyAllShown());
    gbLogging = false;
    m_host.reset();
    m_picker.reset();
    m_window.reset();
    m_platform.reset();
}

// The array has one element for the form, then the real groups, the virtual ones and the free
// slots. The new group takes the first free element, so four real and three virtual groups give
// index 8.
void TestItems::groupReserve_data()
{
    QTest::addColumn<int>("inUse");
    QTest::addColumn<int>("virtualGroups");
    QTest::addColumn<int>("freeSlots");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("exhausted");

    // The slot taken still counts as free when the reserve is weighed.
    QTest::newRow("no free slot: the array grows") << 5 << 0 << 0 << 6 << false;
    // This row and the next enclose the limit: with four groups in use, five free slots are enough
    // and four are not.
    QTest::newRow("one free slot more than in use") << 4 << 0 << 5 << 5 << false;
    QTest::newRow("as many free slots as in use") << 4 << 0 << 4 << 5 << true;
    QTest::newRow("ten in use, three free") << 10 << 0 << 3 << 11 << true;
    // Seven elements are taken, but four count. If the virtual groups counted too, five free slots
    // would be too few and the box would come.
    QTest::newRow("virtual groups are not in use") << 4 << 3 << 5 << 8 << false;
}

void TestItems::groupReserve()
{
    QFETCH(int, inUse);
    QFETCH(int, virtualGroups);
    QFETCH(int, freeSlots);
    QFETCH(int, index);
    QFETCH(bool, exhausted);

    DesignBuilder design(m_window->groups, 1 + inUse + virtualGroups + freeSlots);
    // The builder makes ordinary groups, so those above inUse are turned into virtual ones
    // afterwards. Element 0 is the form's and is left out of the loop.
    for (int i = 1; i <= inUse + virtualGroups; ++i) {
        design.group(design.form(), i);
        gaGroups[size_t(i)].bVirtualGroup = i > inUse;
    }
    // Raised so that the closing of the picker can be seen: on an exhausted reserve the flag has
    // to drop and cmdCancel has to be recorded.
    gbTableFieldsVisible = true;
    if (exhausted)
        m_platform->prompts.expectMessage(kOutOfResourcesText, vbOKOnly);

    QString key;
    QCOMPARE(glAddItem(QStringLiteral("group"), key), index);
    QCOMPARE(key, QStringLiteral("g_%1").arg(index));
    // Grpi is the group's number, one above its array element, while the key and the returned
    // index use the element itself.
    QCOMPARE(gaGroups[size_t(index)].Grpi, qint16(index + 1));
    QVERIFY(gaGroups[size_t(index)].bChanged);
    // Just a full array grows, and by one element: the form and five groups fill 6, and the new
    // index 6 makes it 7. In the other rows the size stays as built.
    QCOMPARE(gaGroups.size(), size_t(qMax(index + 1, 1 + inUse + virtualGroups + freeSlots)));
    QCOMPARE(gbOutOfResources, exhausted);
    QCOMPARE(gbTableFieldsVisible, !exhausted);
    QCOMPARE(m_window->calls, exhausted ? kGroupReserveCalls : QStringList());
    // Asked here as well as in cleanup, so that the box is known to come from the first call and
    // not from the second one below.
    QVERIFY(m_platform->prompts.verifyAllShown());

    // The box comes once per run; the commands stay disabled.
    if (exhausted) {
        // The first call has cleared gbTableFieldsVisible, so the second has no picker to close
        // and its list starts with the first menu entry.
        m_window->calls.clear();
        glAddItem(QStringLiteral("group"), key);
        QCOMPARE(m_window->calls, kGroupReserveCalls.mid(1));
    }
}

void TestItems::reserveWithoutAPicker()
{
    // No picker is loaded: the exhausted reserve has nothing to close, even
    // when the flag says the picker was visible.
    m_picker.reset();
    // One group in use and one free slot: taking it exhausts the reserve.
    DesignBuilder design(m_window->groups, 3);
    design.group(design.form(), 1);
    gbTableFieldsVisible = true;
    m_platform->prompts.expectMessage(kOutOfResourcesText, vbOKOnly);

    QString key;
    glAddItem(QStringLiteral("group"), key);

    QVERIFY(gbOutOfResources);
    // The commands go off as they do with a picker; the missing cmdCancel is the one difference.
    QCOMPARE(m_window->calls, kGroupReserveCalls.mid(1));
}

// The steps build on each other: one array is filled, grown, given a gap and filled again. A step
// moved or left out changes the slots that the later ones expect.
void TestItems::fieldReserve()
{
    // Gives slots 1 to 5 beside element 0. The loop fills four of them, so slot 5 is the one still
    // free.
    DesignBuilder design(m_window->groups, 1, 5);
    for (qint32 slot = 1; slot <= 4; ++slot)
        design.field(design.form(), slot, qint16(slot * 10));
    QString key;

    // The last free slot of the array.
    m_platform->prompts.expectMessage(kOutOfResourcesText, vbOKOnly);
    QCOMPARE(glAddItem(QStringLiteral("field"), key), 5);
    QCOMPARE(key, QStringLiteral("f_5"));
    QVERIFY(gbOutOfResources);
    QCOMPARE(m_window->calls, kFieldReserveCalls);
    QVERIFY(m_platform->prompts.verifyAllShown());

    // No free slot left: the array grows as the load grows it.
    m_window->calls.clear();
    QCOMPARE(glAddItem(QStringLiteral("picture"), key), 6);
    QCOMPARE(key, QStringLiteral("p_6"));
    // Growth adds 200 slots at a time, from 6 elements to 206. The added slots are free, marked by
    // lFieldId -1, and giNrOfFields goes to 6, the highest slot in use, and not to the size of the
    // array.
    QCOMPARE(gaFields.size(), size_t(206));
    QCOMPARE(gaFields[205].lFieldId, qint16(-1));
    QCOMPARE(giNrOfFields, qint16(6));
    QVERIFY(m_window->calls.isEmpty());

    // A slot with free slots above it.
    gDeleteItem(QStringLiteral("field"), 3);
    // The gap at 3 is filled before slot 7, the next free one. Slots 7 to 205 are still free, so
    // the commands are left alone.
    QCOMPARE(glAddItem(QStringLiteral("field"), key), 3);
    QVERIFY(m_window->calls.isEmpty());

    // The last free slot again: the box comes every time.
    for (qint32 slot = 7; slot <= 204; ++slot)
        gaFields[size_t(slot)].lFieldId = qint16(slot);
    // The slots above were filled by hand, so the count has to be raised by hand as well. Slot 205
    // is now the one free slot left.
    giNrOfFields = 204;
    m_platform->prompts.expectMessage(kOutOfResourcesText, vbOKOnly);
    QCOMPARE(glAddItem(QStringLiteral("field"), key), 205);
    QCOMPARE(m_window->calls, kFieldReserveCalls);
}

// Workflow mode alters a new field, which gets type 5 and starts hidden, but leaves a picture as
// it is. A slot that held another item before has to give the same values as a fresh one.
void TestItems::newFieldValues_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("workflow");
    QTest::addColumn<bool>("reused");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("fieldType");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("hidden");

    QTest::newRow("field") << "field" << false << false << "f_1" << 5 << 1 << 1 << false;
    QTest::newRow("workflow field") << "field" << true << false << "f_1" << 5 << 5 << 1 << true;
    QTest::newRow("picture") << "picture" << false << false << "p_1" << 4 << 1 << 20 << false;
    QTest::newRow("workflow picture")
        << "picture" << true << false << "p_1" << 4 << 1 << 20 << false;
    QTest::newRow("field in a stored slot")
        << "field" << false << true << "f_1" << 5 << 1 << 1 << false;
    QTest::newRow("picture in a stored slot")
        << "picture" << false << true << "p_1" << 4 << 1 << 20 << false;
}

void TestItems::newFieldValues()
{
    QFETCH(QString, kind);
    QFETCH(bool, workflow);
    QFETCH(bool, reused);
    QFETCH(QString, key);
    QFETCH(int, control);
    QFETCH(int, fieldType);
    QFETCH(int, length);
    QFETCH(bool, hidden);

    DesignBuilder design(m_window->groups, 1, 10);
    // lFieldId is not touched here, so the slot still counts as free and the new item gets number
    // 1 again, with all these leftovers in it.
    if (reused) {
        // What a deleted dependent reference field left in its slot.
        tField &old = gaFields[1];
        old.bStored = true;
        old.nHostOmod = 77;
        old.nHostGrpi = 3;
        old.sFieldName = QStringLiteral("dmord100.cuno");
        old.sLabelCode = QStringLiteral("dmord100.cuno");
        old.nDomainIndex = 4;
        old.bTableFieldChecked = true;
        old.bIsTableField = true;
        old.bTableMandatory = true;
        old.bTableRef = true;
        old.bFollowUp = true;
        old.bDependent = true;
        old.sTableDefault = QStringLiteral("x");
        old.lOptions = 1;
        old.lCommandIndex = 2;
        old.b302Exists = true;
        giNrOfFields = 1;
    }
    gvWorkflowMode = workflow;

    QString newKey;
    QCOMPARE(glAddItem(kind, newKey), 1);
    QCOMPARE(newKey, key);
    // Taken after the call and not before: adding an item may grow the array, and a reference from
    // before could then point to freed memory.
    const tField &f = gaFields[1];
    QCOMPARE(f.lFieldId, qint16(1));
    QCOMPARE(f.lControl, control);
    QCOMPARE(int(f.lFieldType), fieldType);
    QCOMPARE(int(f.iFieldLength), length);
    QCOMPARE(f.bInitialHidden, hidden);
    QCOMPARE(f.bInitialHiddenOverview, hidden);
    QCOMPARE(f.bInitialHiddenDetails, hidden);
    // For a picture these two values are left open.
    if (kind == QLatin1String("field")) {
        QVERIFY(f.bInGrid);
        QCOMPARE(f.iDataAli, qint16(2));
    }
    QCOMPARE(f.sInpRefExpr, QStringLiteral("1"));
    QCOMPARE(f.iLabelLengthMO, qint16(999));
    QCOMPARE(f.lLabelAlignment, quint8(2));
    QCOMPARE(f.lLabelPosition, 1);
    QCOMPARE(f.iElement, qint16(1));
    QVERIFY(f.bFieldInSingleOcc && f.bFieldInMultiOcc);
    QVERIFY(f.bLinkDisplFormatToDomain && f.bLinkMaxDisplLenToDomain && f.bLinkMaxInpLenToDomain);
    QVERIFY(f.sLabelCode.isEmpty());
    QCOMPARE(f.nDomainIndex, qint16(0));

    QVERIFY(f.bChanged && f.bChanged301 && f.bChanged308);
    QVERIFY(!f.bChanged302);
    QVERIFY(f.b302Loaded && f.bRemove302);
    // In a reused slot this flag was set beforehand, so the check shows that it is cleared there
    // while bRemove302 is raised.
    QVERIFY(!f.b302Exists);

    // The old rows stay the slot's; what the old item knew of itself goes.
    QCOMPARE(f.bStored, reused);
    QCOMPARE(f.nHostOmod, qint16(reused ? 77 : 0));
    QCOMPARE(f.nHostGrpi, qint16(reused ? 3 : 0));
    QVERIFY(!f.bTableFieldChecked && !f.bIsTableField && !f.bTableMandatory && !f.bTableRef);
    QVERIFY(!f.bFollowUp && !f.bDependent);
    QVERIFY(f.sTableDefault.isEmpty());
    QCOMPARE(f.lOptions, 0);
    // -1 stands for no command. A leftover index of 2, or a plain 0, would make the new field a
    // button, as keysAndNames shows for 0.
    QCOMPARE(f.lCommandIndex, -1);
}

void TestItems::keysAndNames()
{
    DesignBuilder design(m_window->groups, 1, 12);
    // The prefix of a key comes from what the slot holds: slot 12 has a picture and gives p, slot
    // 3 has a field and gives f. Both count as field keys, a group key does not.
    design.picture(design.form(), 12, 10);
    Node *label = design.field(design.form(), 3, 20, 5, QStringLiteral("dmord100.cuno"));
    QCOMPARE(gsFieldKey(12), QStringLiteral("p_12"));
    QCOMPARE(gsFieldKey(3), QStringLiteral("f_3"));
    QVERIFY(gbIsFieldKey(gsFieldKey(12)));
    QVERIFY(!gbIsFieldKey(QStringLiteral("g_0")));
    QVERIFY(gbIsGroupKey(gsGroupKey(0)));
    // The picture was added just before the field, and a picture counts as a field here. The form
    // has no node before it, which has to answer false.
    QVERIFY(gbPreviousNodeIsField(label));
    QVERIFY(!gbPreviousNodeIsField(design.form()));

    gaTableFields.resize(3);
    gaTableFields[2].sTableName = QStringLiteral("dmord100");
    gaTableFields[2].sFieldName = QStringLiteral("cuno");
    // The entry's table and column are joined by a dot, so dmord100 and cuno match dmord100.cuno.
    // Entry 1 is blank, and t_9 lies beyond the three entries; both have to answer false.
    QVERIFY(gbTableFieldMatchesField(QStringLiteral("t_2"), QStringLiteral("f_3")));
    QVERIFY(!gbTableFieldMatchesField(QStringLiteral("t_1"), QStringLiteral("f_3")));
    QVERIFY(!gbTableFieldMatchesField(QStringLiteral("t_9"), QStringLiteral("f_99")));

    // The picture has no field name and so does not belong to dmord100. With no main table set, it
    // passes all the same.
    m_host->mainTable = QStringLiteral("dmord100");
    QVERIFY(gbFieldOfMainTable(3));
    QVERIFY(!gbFieldOfMainTable(12));
    m_host->mainTable.clear();
    QVERIFY(gbFieldOfMainTable(12));

    // A picture counts as having a domain without one being set, while a field needs its domain
    // package filled.
    QVERIFY(gbFieldHasDomain(12));
    QVERIFY(!gbFieldHasDomain(3));
    gaFields[3].sDomainPackage = QStringLiteral("dm");
    QVERIFY(gbFieldHasDomain(3));

    QVERIFY(!gbFieldIsButton(3));
    // Index 0 is already a command, so the function cannot simply test for a value other than
    // zero.
    gaFields[3].lCommandIndex = 0;
    QVERIFY(gbFieldIsButton(3));

    // Builds a list of 32 entries of 18 characters, 576 in all. The first entry is blanked, which
    // leaves cuno second and orno third, so orno is found at position 3, counted from 1. Blanks
    // around the entry are ignored, but a blank at the end of the name sought spoils the match.
    // With a limit of 1 just the blank first entry is looked at, and cuno is not found.
    QString list;
    for (const char *name : {"dmord100.orno", "dmord100.cuno", " dmord100.orno  "})
        list += QString::fromLatin1(name).leftJustified(18);
    list = QString(18, QLatin1Char(' ')) + list.mid(18) + QString(576 - 18 * 3, QLatin1Char(' '));
    QCOMPARE(list.size(), 576);
    qint32 position = 0;
    QVERIFY(gbFindInFixedList(QStringLiteral("dmord100.orno"), list, 32, position));
    QCOMPARE(position, 3);
    QVERIFY(!gbFindInFixedList(QStringLiteral("dmord100.orno "), list, 32, position));
    QVERIFY(!gbFindInFixedList(QStringLiteral("dmord100.cuno"), list, 1, position));
}

// The rows describe a name of five characters, three digits, a dot in the ninth place and a column
// that is not blank.
void TestItems::tableFieldName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("tableField");

    QTest::newRow("000") << "dmord000.x" << true;
    QTest::newRow("001") << "dmord001.x" << true;
    QTest::newRow("a long column") << "dmord100.cuno" << true;
    // Reads as the number 0, just as 000 does, but 0 passes when it is written out in three digits
    // and not otherwise.
    QTest::newRow("0 not written 000") << "dmord  0.x" << false;
    QTest::newRow("nine characters") << "dmord100." << false;
    QTest::newRow("blank column") << "dmord100.  " << false;
    QTest::newRow("no number") << "dmordabc.x" << false;
    QTest::newRow("no dot") << "dmord100_x" << false;
}

void TestItems::tableFieldName()
{
    QFETCH(QString, name);
    QFETCH(bool, tableField);
    QCOMPARE(gbIsTableFieldName(name), tableField);
}

// An unknown name falls back to 1. The workflow name gives 99 instead when the list is filled but
// lacks it; in an empty list it falls back to 1 like the others.
void TestItems::enumValue_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");

    QTest::newRow("workflow in an empty list") << false << "workflow.status" << 1;
    QTest::newRow("unknown in an empty list") << false << "input" << 1;
    QTest::newRow("workflow missing from a filled list") << true << "workflow.status" << 99;
    QTest::newRow("unknown in a filled list") << true << "session" << 1;
    QTest::newRow("known") << true << "display.alone" << 4;
}

void TestItems::enumValue()
{
    QFETCH(bool, filled);
    QFETCH(QString, name);
    QFETCH(int, value);

    // Element 0 is no entry, so a list of size one counts as empty. The filled list has blank
    // entries at 2 and 3, which the search has to get past to reach display.alone.
    std::vector<tEnumEntry> types(1);
    if (filled)
        types = {{}, {"input", "Input", 1}, {}, {}, {"display.alone", "Display only", 4}};
    QCOMPARE(glGetEnumValue(types, name), value);
}

// A name is kept when the field is stored, its slot is live and the name is not blank. The last
// three rows each take away one of these conditions.
void TestItems::deletedFieldPendsItsDocumentation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("live");
    QTest::addColumn<QStringList>("pending");

    QTest::newRow("stored field") << "dmord100.cuno" << true << true
                                  << QStringList {"dmord100.cuno"};
    QTest::newRow("name kept trimmed")
        << "dmord100.cuno   " << true << true << QStringList {"dmord100.cuno"};
    QTest::newRow("field never stored") << "dmord100.cuno" << false << true << QStringList {};
    QTest::newRow("slot already free") << "dmord100.cuno" << true << false << QStringList {};
    QTest::newRow("field without a name") << "  " << true << true << QStringList {};
}

// Deleting a field changes nothing in the host: a stored field's name only
// waits for the next store, which deletes its documentation.
void TestItems::deletedFieldPendsItsDocumentation()
{
    QFETCH(QString, name);
    QFETCH(bool, stored);
    QFETCH(bool, live);
    QFETCH(QStringList, pending);

    DesignBuilder design(m_window->groups, 1, 5);
    design.field(design.form(), 2, 10, 5, name);
    // Read again after the delete, so the delete must not resize the array.
    tField &f = gaFields[2];
    f.bStored = stored;
    if (!live)
        f.lFieldId = -1;

    gDeleteItem(QStringLiteral("field"), 2);

    QCOMPARE(gsPendingDocuDeletes, pending);
    // The slot is freed through lFieldId, while its sNodeKey stays. Code that walks the array has
    // to judge a slot by lFieldId and not by the key.
    QCOMPARE(f.lFieldId, qint16(-1));
    QCOMPARE(f.sNodeKey, QStringLiteral("f_2"));
    QCOMPARE(m_host->calls, QStringList());
}

// The elements of one field share its name: deleting all of them pends the
// name once; the model reset forgets it.
void TestItems::pendingNamesAreKeptOnceAndReset()
{
    DesignBuilder design(m_window->groups, 1, 5);
    // Slots 1 and 3 share a name with another one between them, so the repeat does not follow
    // directly. The list keeps the order in which the names were first deleted.
    for (qint32 slot : {1, 2, 3}) {
        design.field(design.form(), slot, qint16(slot * 10), 5,
                     slot == 2 ? QStringLiteral("dmord100.orno") : QStringLiteral("dmord100.dlad"));
        gaFields[size_t(slot)].bStored = true;
    }

    for (qint32 slot : {1, 2, 3})
        gDeleteItem(QStringLiteral("field"), slot);

    QCOMPARE(gsPendingDocuDeletes, QStringList({"dmord100.dlad", "dmord100.orno"}));
    gResetModelArrays();
    QCOMPARE(gsPendingDocuDeletes, QStringList());
}

// The documentation answer for a name reaches every live field of that
// name, blanks aside, and no other field or freed slot.
void TestItems::docuAnswerFiledUnderItsNameOnly()
{
    DesignBuilder design(m_window->groups, 1, 6);
    // Slot 2 has blanks at its end, slot 3 another name, and slot 4 the right name in a slot that
    // is freed below.
    const QStringList names = {"dmord100.dlad", "dmord100.dlad  ", "dmord100.note", "dmord100.dlad"};
    for (qint32 slot = 1; slot <= 4; ++slot)
        design.field(design.form(), slot, qint16(slot * 10), 5, names[slot - 1]);
    gaFields[4].lFieldId = -1;

    gFileDocuAnswer(QStringLiteral(" dmord100.dlad"), true);

    const bool checked[] = {true, true, false, false};
    for (qint32 slot = 1; slot <= 4; ++slot) {
        QCOMPARE(gaFields[size_t(slot)].bDocuChecked, checked[slot - 1]);
        QCOMPARE(gaFields[size_t(slot)].bDocuAvailable, checked[slot - 1]);
    }
    // A later answer replaces the earlier one. bDocuChecked stays set because an answer did come;
    // bDocuAvailable holds what it was.
    gFileDocuAnswer(QStringLiteral("dmord100.dlad"), false);
    QCOMPARE(gaFields[1].bDocuAvailable, false);
    QCOMPARE(gaFields[2].bDocuChecked, true);
}

void TestItems::descriptionColumn_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<Columns>("columns");
    QTest::addColumn<QStringList>("calls");

    // The picker's rows 1 and 2 exist; the double-click lists rows 3 upward.
    const Columns withDescription {{"cuno", 2}, {"name", 6}, {"dsca", 6}, {"nama", 6}};
    const Columns withText {{"cuno", 2}, {"flag", 7, true}, {"name", 6}, {"nama", 11}};
    const Columns checkBoxOnly {{"flag", 7, true}};
    // The rows listed are cuno 3, name 4, dsca 5 and nama 6. dsca is taken although name is a text
    // column and comes earlier.
    QTest::newRow("dsca wins") << "reffield" << withDescription
                               << QStringList {"dblclick", "apply 5"};
    // Without dsca the first text column is taken: cuno in row 3 and the check box in row 4 are
    // passed over, and name in row 5 comes before nama in row 6.
    QTest::newRow("first text column")
        << "reffield" << withText << QStringList {"dblclick", "apply 5"};
    QTest::newRow("button image") << "reffieldbutton" << withText
                                  << QStringList {"dblclick", "apply 5"};
    // The columns are listed before one is chosen, so the double-click is recorded even when none
    // fits.
    QTest::newRow("only a check box") << "reffield" << checkBoxOnly << QStringList {"dblclick"};
    // The image decides before the picker is touched: for a field that is no reference there is
    // not even a double-click.
    QTest::newRow("no reference") << "tablefield" << withDescription << QStringList {};
}

void TestItems::descriptionColumn()
{
    QFETCH(QString, image);
    QFETCH(Columns, columns);
    QFETCH(QStringList, calls);

    DesignBuilder design(m_window->groups, 1, 5);
    Node *reference = design.field(design.form(), 1, 10, 5, QStringLiteral("dmord100.cuno"));
    reference->setImage(image);
    // Ties the field to picker entry t_2, the row selected below.
    gaFields[1].iTableFieldIndex = 2;
    m_window->groups.setSelectedItem(reference);

    giNrOfTableFields = 2;
    gaTableFields.resize(3);
    m_picker->fields.add(nullptr, NodeTree::Last, QStringLiteral("t_1"), QStringLiteral("orno"));
    Node *row = m_picker->fields.add(nullptr, NodeTree::Last, QStringLiteral("t_2"),
                                     QStringLiteral("cuno"));
    m_picker->fields.setSelectedItem(row);
    // The columns wait in expansionRows for the double-click. Their data type and check box mark
    // are kept in gaDomains, not in the row, so the domains have to be filled in before the call.
    for (const Column &column : columns) {
        tTableField t;
        t.sTableName = QStringLiteral("dmcom010");
        t.sFieldName = column.name;
        t.sDomainPackage = QStringLiteral("dm");
        t.sDomainCode = column.name;
        m_picker->expansionRows.append(t);
        const qint16 domain = giFindOrAddDomain(t.sDomainPackage + t.sDomainCode);
        gaDomains[size_t(domain)].lDataType = qint16(column.dataType);
        gaDomains[size_t(domain)].bIsCheckBox = column.checkBox;
    }

    gInsertTableDescField();

    QCOMPARE(m_window->calls, calls);
    // Two calls mean that a column was applied, and then the reference field has to be the drop
    // highlight. Otherwise no node is highlighted.
    const bool applied = calls.size() == 2;
    QCOMPARE(m_window->groups.dropHighlight(), applied ? reference : nullptr);
}

// The refusal of a name the load removes is one box a command, however
// many of the fields the command makes bear the name: the names below are
// told within one command, and each command that tells any shows its box.
// Outside a command every refusal is told.
void TestItems::loadRemovalToldOnceACommand_data()
{
    QTest::addColumn<QList<QStringList>>("commands"); // the names each command tells
    QTest::addColumn<bool>("inCommands");
    QTest::addColumn<QStringList>("boxes"); // the names the boxes show, in order

    const QString occ = QStringLiteral("actual.occ");
    QTest::newRow("two in one command") << QList<QStringList> {{occ, occ}} << true
                                        << QStringList {occ};
    // The second name has blanks around it, and its box is expected to show the name without them.
    QTest::newRow("one in each of two commands")
        << QList<QStringList> {{occ}, {QStringLiteral(" actual.occ ")}} << true
        << QStringList {occ, occ};
    QTest::newRow("three in one, then two in another")
        << QList<QStringList> {{occ, occ, occ}, {occ, occ}} << true << QStringList {occ, occ};
    QTest::newRow("outside a command") << QList<QStringList> {{occ, occ}} << false
                                       << QStringList {occ, occ};
}

void TestItems::loadRemovalToldOnceACommand()
{
    QFETCH(QList<QStringList>, commands);
    QFETCH(bool, inCommands);
    QFETCH(QStringList, boxes);
    for (const QString &name : std::as_const(boxes))
        m_platform->prompts.expectMessage(kLoadRemovesNameText.arg(name),
                                          vbExclamation | vbOKOnly);
    for (const QStringList &names : std::as_const(commands)) {
        // The scope lives for one pass of the loop. Its end closes the command, so the next one
        // can show a box for the same name again.
        std::optional<CommandScope> command;
        if (inCommands)
            command.emplace();
        for (const QString &name : names)
            gTellLoadRemovesField(name);
        // Asked while the scope is still open. Outside a command nothing is remembered, which is
        // why each refusal gets its own box there.
        QCOMPARE(gbLoadRemovalToldInCommand(), inCommands);
    }
    QVERIFY(m_platform->prompts.verifyAllShown());
    QCOMPARE(m_platform->prompts.shown().size(), boxes.size());
    // The mark must not outlive its command, or the next refusal would go untold.
    QVERIFY(!gbLoadRemovalToldInCommand());
}

// Runs the tests under QCoreApplication, so no display is needed. The class is declared in a
// source file, so its moc code has to be included below it.
QTEST_GUILESS_MAIN(TestItems)
#include "tst_items.moc"
