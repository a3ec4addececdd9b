// What a window or list fills from the host while the dictionary is in use
// (another program holds an exclusive lock on the editor's dictionary file
// past the host's wait), or while the host refuses a call of the fill, is
// filled again at its next use; and Generate form, the hidden table fields
// and the workflow status field build nothing from a list they could not
// read whole.

#include "DesignRecordText.h"
#include "SheetRun.h"
#include "TreeShape.h"
#include "TwoEditorsSupport.h"

#include "editor/TableFields.h"
#include "host/CallPath.h"
#include "model/CommandScope.h"
#include "model/RegistrySettings.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "store/LabelFetchers.h"

#include <functional>
#include <memory>

#include <QMenu>
#include <QPushButton>

using namespace qme;
using namespace qme::test;

namespace {

using HeldLock = DictionaryLockHolder::Lock;

// What a window shows of its fill from the host.
struct FillShown
{
    QString caption; // a caption the fill translates
    int rows = -1; // the rows the fill lists; -1 for a window without such a list
};

} // namespace

Q_DECLARE_METATYPE(FillShown)

class TestHostFills : public TwoEditorsTest
{
    Q_OBJECT

private Q_SLOTS:
    void init() { setUpRun(); }
    void cleanup()
    {
        leaveTheDictionaryFile();
        tearDownRun();
    }

    void missedFillIsMadeAgain_data();
    void missedFillIsMadeAgain();
    void generateBuildsOnlyFromACompleteList_data();
    void generateBuildsOnlyFromACompleteList();
    void fieldCommandsAddNothingFromAMissedList_data();
    void fieldCommandsAddNothingFromAMissedList();
    void startUpCaptionsAndListsUnderALock();
    void sheetNotAnsweredIsNotShown_data();
    void sheetNotAnsweredIsNotShown();
    void insertNotAnsweredChangesNothing_data();
    void insertNotAnsweredChangesNothing();
    void commandNotAnsweredShowsNoBareCode();
    void menuOpeningsWaitOncePerLock();
    void viewPickedUnderALockKeepsTheTree_data();
    void viewPickedUnderALockKeepsTheTree();

private:
    // Makes the host's dictionary a file, with the host's wait for a lock
    // shortened to 300 ms.
    bool useADictionaryFile();
    // The editor started on the demo form over such a file; null when it
    // could not be.
    frm_QuillmarEditor *openOnADictionaryFile();
    // Another program takes an exclusive lock on that file (m_holder), held
    // until released (or a minute); true when it holds it.
    bool lockDictionary();
    // The editor started on the demo form over such a file while another
    // program takes the dictionary as the start-up reads the menus'
    // captions: the in-use box and the read-only box shown, the lock still
    // held; null (the test failed) otherwise.
    frm_QuillmarEditor *openWithTheMenusLocked();
    // Lets go of a lock still held and of the file, and puts the wait back.
    void leaveTheDictionaryFile();
    // Runs the main window's menu item as the user's command.
    void run(frm_QuillmarEditor &w, const char *item);
    // The host refuses the next call of function, and its box is expected.
    void refuseTheNext(const QString &library, const QString &function);

    std::unique_ptr<QTemporaryDir> m_folder;
    QSqlDatabase m_other;
    std::unique_ptr<DictionaryLockHolder> m_holder;
};

const QString kOtherConnection = QStringLiteral("another program");

bool TestHostFills::useADictionaryFile()
{
    // The wait holds for the connections opened after it.
    sim::Dictionary::setBusyTimeout(300);
    m_folder = std::make_unique<QTemporaryDir>();
    if (!m_folder->isValid())
        return false;
    m_other = openDictionaryFile(*m_folder, kOtherConnection);
    return m_other.isOpen();
}

frm_QuillmarEditor *TestHostFills::openOnADictionaryFile()
{
    if (!useADictionaryFile())
        return nullptr;
    frm_QuillmarEditor &w = f.open();
    if (w.programEnded())
        return nullptr;
    QCoreApplication::processEvents();
    return &w;
}

bool TestHostFills::lockDictionary()
{
    m_holder = takeLock(*m_folder, HeldLock::Exclusive);
    if (!m_holder->held())
        qWarning("no lock: %s", qPrintable(m_holder->why()));
    return m_holder->held();
}

void TestHostFills::leaveTheDictionaryFile()
{
    if (!m_folder)
        return;
    m_holder.reset();
    closeDictionaryFile(m_other, kOtherConnection);
    m_folder.reset();
    sim::Dictionary::setBusyTimeout(5000);
}

void TestHostFills::run(frm_QuillmarEditor &w, const char *item)
{
    w.menuItem(QLatin1String(item))->trigger();
}

void TestHostFills::refuseTheNext(const QString &library, const QString &function)
{
    f.host->injectHostError(library, function);
    f.platform->prompts.expectMessage(function + QLatin1Char('('), vbCritical);
}

// ---- Inserts whose host read was not answered ---------------------------------------

// Insert group, and Insert workflow field, whose host read meets the
// dictionary in use, or is refused: one answer (the in-use box, or the
// host's and at most one of the command's), and the design and the tree as
// they were; the same insert again inserts one, and a field with the
// lengths of its domain as the host gives them, which the Save stores.
// (Insert field and picture ask the host nothing.)
void TestHostFills::insertNotAnsweredChangesNothing_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("function"); // the call that fails
    QTest::addColumn<bool>("lock"); // in use, else refused
    QTest::addColumn<QString>("told"); // the command's own box after a refusal; empty: none

    QTest::newRow("group, in use") << "mnuEInsertGroup" << "get.group.labels" << true << QString();
    QTest::newRow("group, refused")
        << "mnuEInsertGroup" << "get.group.labels" << false << QString();
    const QString notRead = QStringLiteral(
        "The definition of the domain \"kxwfstat\" of the table field \"kxocm999.stts\" could "
        "not be read from the host; the field was not inserted.");
    QTest::newRow("workflow field, its domain in use")
        << "mnuInsertWorkflow" << "get.domains" << true << QString();
    QTest::newRow("workflow field, its domain refused")
        << "mnuInsertWorkflow" << "get.domains" << false << notRead;
}

void TestHostFills::insertNotAnsweredChangesNothing()
{
    QFETCH(QString, item);
    QFETCH(QString, function);
    QFETCH(bool, lock);
    QFETCH(QString, told);

    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_2")));
    w.mUpdateCommandStates();
    const QString shape = treeShape(w.tvwGroups());
    const auto liveGroups = [] {
        return std::count_if(gaGroups.cbegin(), gaGroups.cend(),
                             [](const tGroup &g) { return g.Grpi > 0; });
    };
    const auto liveFields = [] {
        return std::count_if(gaFields.cbegin(), gaFields.cend(),
                             [](const tField &fd) { return fd.lFieldId > 0; });
    };
    const auto groups = liveGroups();
    const auto fields = liveFields();
    const bool changed = gbDesignChanged;

    if (lock) {
        f.host->injectHostError(kLibExtInt, function, 1, kHostDictionaryInUse);
        f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    } else {
        refuseTheNext(kLibExtInt, function);
        if (!told.isEmpty())
            f.platform->prompts.expectMessage(told, vbExclamation | vbOKOnly);
    }
    QVERIFY(w.menuItem(item)->isEnabled());
    w.menuItem(item)->trigger();

    QVERIFY(f.platform->prompts.verifyAllShown());
    const qsizetype boxes = f.platform->prompts.shown().size();
    QCOMPARE(boxes, told.isEmpty() ? 1 : 2);
    QCOMPARE(treeShape(w.tvwGroups()), shape);
    QCOMPARE(liveGroups(), groups);
    QCOMPARE(liveFields(), fields);
    QCOMPARE(gbDesignChanged, changed);
    QCOMPARE(w.tvwGroups().selectedItem()->key(), QStringLiteral("f_2"));

    // Without the fault the insert makes one item.
    w.menuItem(item)->trigger();
    QCOMPARE(f.platform->prompts.shown().size(), boxes);
    QVERIFY(treeShape(w.tvwGroups()) != shape);
    QCOMPARE(liveGroups() + liveFields(), groups + fields + 1);
    QVERIFY(gbDesignChanged);
    if (item != QLatin1String("mnuInsertWorkflow"))
        return;

    // The workflow status field has its domain's lengths as the host holds
    // them, and the Save stores them.
    const qint32 slot = glKeyIndex(w.tvwGroups().selectedItem()->key());
    QVERIFY(gbIsFieldSlot(slot));
    QSqlQuery domain(f.dictionary.shared()->database());
    QVERIFY(domain.exec(QStringLiteral(
        "SELECT leng, lene FROM kxadv400 WHERE cpac = 'kx' AND cdom = 'wfstat'")));
    QVERIFY(domain.next());
    const int length = domain.value(0).toInt();
    QVERIFY(length > 1);
    QCOMPARE(gaFields[size_t(slot)].iFieldLength, length);
    w.menuItem(QStringLiteral("mnuFSave"))->trigger();
    QCOMPARE(f.platform->prompts.shown().size(), boxes);
    QVERIFY(!gbDesignChanged);
    const QVariantMap row = f.fieldRow(QStringLiteral("kxadv301"), slot);
    QCOMPARE(row.value("fldn").toString().trimmed(), gaFields[size_t(slot)].sFieldName);
    QCOMPARE(row.value("flen").toInt(), length);
    QCOMPARE(row.value("maxd").toInt(), length);
    QCOMPARE(row.value("maxi").toInt(), domain.value(1).toInt());
}

// Start single occurrence whose check of the runtime form meets the
// dictionary in use: the in-use box, and no second box with the bare code
// of the message whose text the host could not give either.
void TestHostFills::commandNotAnsweredShowsNoBareCode()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    QVERIFY(!gbDesignChanged);
    f.host->injectHostError(kLibExtInt, QStringLiteral("check.runtime.form.vrc"), 1,
                            kHostDictionaryInUse);
    f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    QVERIFY(w.menuItem(QStringLiteral("mnuOSO"))->isEnabled());
    w.menuItem(QStringLiteral("mnuOSO"))->trigger();

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), 1);
}

// ---- Fills that missed a host answer ---------------------------------------------

// The first opening of a window meets the dictionary in use, or a call of
// its fill that the host refuses: it shows what it could (codes, no rows).
// The next opening, in a later command, fills it again; the one after it
// asks the host nothing more for what is complete.
void TestHostFills::missedFillIsMadeAgain_data()
{
    QTest::addColumn<bool>("picker"); // the table-field picker, else the property sheet
    QTest::addColumn<bool>("lock"); // the dictionary in use, else a refused call
    QTest::addColumn<FillShown>("missed");
    QTest::addColumn<FillShown>("filled");
    QTest::addColumn<QString>("fillCall"); // a call only the fill makes

    QTest::newRow("table fields under a lock")
        << true << true << FillShown {QStringLiteral("qmcmd.Add"), 0}
        << FillShown {QStringLiteral("Add"), 11} << QStringLiteral("am_define_full_query(");
    QTest::newRow("table fields, the field query refused")
        << true << false << FillShown {QStringLiteral("Add"), 0}
        << FillShown {QStringLiteral("Add"), 11} << QStringLiteral("am_define_full_query(");
    QTest::newRow("property sheet under a lock")
        << false << true << FillShown {QStringLiteral("qmprop.fldn")}
        << FillShown {QStringLiteral("Field name")} << QStringLiteral("qmprop.fldn");
}

void TestHostFills::missedFillIsMadeAgain()
{
    QFETCH(bool, picker);
    QFETCH(bool, lock);
    QFETCH(FillShown, missed);
    QFETCH(FillShown, filled);
    QFETCH(QString, fillCall);

    frm_QuillmarEditor *opened = openOnADictionaryFile();
    QVERIFY(opened);
    frm_QuillmarEditor &w = *opened;
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_2")));

    const auto open = [&]() -> FillShown {
        if (picker) {
            run(w, "mnuOOneTableField");
            frm_TableFields *window = w.tableFields();
            if (!window)
                return {};
            return {window->cmdApply()->text(), window->tvwFields().count()};
        }
        run(w, "mnuEProperties");
        auto *dialog = w.findChild<PropertySheetDialog *>(QStringLiteral("frm_Properties"));
        if (!dialog)
            return {};
        const FillShown shown {dialog->sheet().controls().text(QStringLiteral("lblFieldName(0)"))};
        dialog->sheet().cmdCancel_Click();
        return shown;
    };
    const auto fillCalls
        = [&](qsizetype from) { return f.calls({}, from).filter(fillCall).size(); };

    if (lock) {
        QVERIFY(lockDictionary());
        f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    } else {
        refuseTheNext(kLibSam, QStringLiteral("am_define_full_query"));
    }
    const FillShown first = open();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), 1);
    QCOMPARE(first.caption, missed.caption);
    QCOMPARE(first.rows, missed.rows);
    if (m_holder)
        QVERIFY(m_holder->release());
    QCoreApplication::processEvents();

    qsizetype mark = f.callMark();
    const FillShown second = open();
    QCOMPARE(second.caption, filled.caption);
    QCOMPARE(second.rows, filled.rows);
    QVERIFY(fillCalls(mark) > 0);

    mark = f.callMark();
    const FillShown third = open();
    QCOMPARE(third.caption, filled.caption);
    QCOMPARE(third.rows, filled.rows);
    QCOMPARE(fillCalls(mark), 0);
    QCOMPARE(f.platform->prompts.shown().size(), 1);
}

// Properties on a field whose table-field definition is not looked up yet
// (as Generate form and the paste leave their fields), or whose text row,
// which holds the default the sheet shows, is not read yet, when a read of
// the sheet's opening meets the dictionary in use (a caption's first, which
// answers the record's reads of the same command at once; the lock lasting
// or not) or the host refuses the definition: no sheet shows the field
// otherwise than it is. One answer, the model as it was, and the editor's
// lock given back; given again without the fault, the sheet shows the
// field as the host defines it.
void TestHostFills::sheetNotAnsweredIsNotShown_data()
{
    QTest::addColumn<int>("slot"); // both table fields the table makes mandatory
    QTest::addColumn<bool>("textRow"); // the text row not read, else the definition
    QTest::addColumn<QString>("function"); // the call that fails; empty: every call from the next
    QTest::addColumn<bool>("lock"); // in use, else refused

    QTest::newRow("a caption in use") << 1 << false << "get.label" << true;
    QTest::newRow("the dictionary in use from the first call on") << 1 << false << QString() << true;
    QTest::newRow("the definition in use") << 1 << false << "get.tablefield.set" << true;
    QTest::newRow("the definition refused") << 1 << false << "get.tablefield.set" << false;
    QTest::newRow("the text row in use") << 5 << true << "am_define_full_query" << true;
}

void TestHostFills::sheetNotAnsweredIsNotShown()
{
    QFETCH(int, slot);
    QFETCH(bool, textRow);
    QFETCH(QString, function);
    QFETCH(bool, lock);

    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    if (textRow) {
        QVERIFY(gaFields[size_t(slot)].bDefault);
        gaFields[size_t(slot)].b302Loaded = false;
    } else {
        gForgetTableFieldDefinition(slot);
    }
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_%1").arg(slot)));
    w.mUpdateCommandStates();
    const QString model = wholeModelText();
    const auto sheetShown = [&w]() -> PropertySheetDialog * {
        auto *dialog = w.findChild<PropertySheetDialog *>(QStringLiteral("frm_Properties"));
        return dialog && dialog->isVisible() ? dialog : nullptr;
    };

    const QString library = function.startsWith(QLatin1String("am_")) ? kLibSam : kLibExtInt;
    if (function.isEmpty()) {
        f.host->injectLastingHostError(1, kHostDictionaryInUse);
        f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    } else if (lock) {
        f.host->injectHostError(library, function, 1, kHostDictionaryInUse);
        f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    } else {
        refuseTheNext(library, function);
        f.platform->prompts.expectMessage(kSheetNotReadText, vbExclamation | vbOKOnly);
    }
    run(w, "mnuEProperties");
    QVERIFY(f.platform->prompts.verifyAllShown());
    const qsizetype boxes = f.platform->prompts.shown().size();
    QCOMPARE(boxes, lock ? 1 : 2);
    QVERIFY(!sheetShown());
    QVERIFY(!w.mbEditorDisabled());
    QCOMPARE(recordDifferences(model.split(QLatin1Char('\n')),
                               wholeModelText().split(QLatin1Char('\n')), QStringLiteral("before"),
                               QStringLiteral("after")),
             QString());

    // Without the fault the sheet shows the field as the host defines it.
    f.host->clearInjections();
    run(w, "mnuEProperties");
    QCOMPARE(f.platform->prompts.shown().size(), boxes);
    PropertySheetDialog *dialog = sheetShown();
    QVERIFY(dialog);
    QVERIFY(w.mbEditorDisabled());
    const tField &field = gaFields[size_t(slot)];
    QCOMPARE(field.b302Loaded, true);
    QVERIFY(field.bTableFieldChecked);
    QVERIFY(field.bIsTableField);
    QVERIFY(field.bTableMandatory);
    SheetControls &c = dialog->sheet().controls();
    QCOMPARE(c.value(QStringLiteral("chkMandatoryInput")), 1);
    QVERIFY(!c.enabled(QStringLiteral("chkMandatoryInput")));
    dialog->sheet().cmdCancel_Click();
    QVERIFY(!w.mbEditorDisabled());
}

// Generate form builds the design from the picker's list of the main
// table's fields: filled completely, Save stores every field; a list, key
// list or domain that the host did not give whole leaves the design as it
// was, with one box that says why, and Save stores what was there.
void TestHostFills::generateBuildsOnlyFromACompleteList_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("generated");

    QTest::newRow("no other program") << QString() << true;
    QTest::newRow("table fields first opened under a lock") << QStringLiteral("picker") << true;
    QTest::newRow("a lock taken while Generate asks") << QStringLiteral("lock") << false;
    QTest::newRow("the field query refused") << QStringLiteral("refused") << false;
    QTest::newRow("the key columns refused") << QStringLiteral("keys") << false;
}

void TestHostFills::generateBuildsOnlyFromACompleteList()
{
    QFETCH(QString, how);
    QFETCH(bool, generated);

    frm_QuillmarEditor *opened = openOnADictionaryFile();
    QVERIFY(opened);
    frm_QuillmarEditor &w = *opened;
    const FormRows before = formRows(f);
    QCOMPARE(before.value(QStringLiteral("kxadv301")).size(), 14);
    const QString designBefore = treeShape(w.tvwGroups());

    if (how == QLatin1String("picker")) {
        QVERIFY(lockDictionary());
        f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
        run(w, "mnuOOneTableField");
        QCOMPARE(w.tableFields()->tvwFields().count(), 0);
        QVERIFY(m_holder->release());
        QCoreApplication::processEvents();
    }

    f.expectHostBox(QStringLiteral("qmrs0010"), vbYesNo | vbExclamation, vbYes);
    // Every box shows the design as it stands behind it. With "lock" the
    // other program takes its lock while the question is open.
    QStringList boxesOverNoDesign;
    f.platform->prompts.whileShown = [&](const ScriptedPrompts::Shown &shown) {
        if (w.tvwGroupsView()->nodeTree() != &w.tvwGroups())
            boxesOverNoDesign << shown.text;
        if (how == QLatin1String("lock") && !m_holder)
            lockDictionary();
    };
    if (how == QLatin1String("lock")) {
        f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    } else if (how == QLatin1String("refused") || how == QLatin1String("keys")) {
        if (how == QLatin1String("keys"))
            refuseTheNext(kLibExtInt, QStringLiteral("get.index.fields"));
        else
            refuseTheNext(kLibSam, QStringLiteral("am_define_full_query"));
        f.platform->prompts.expectMessage(
            QStringLiteral("The fields of the main table could not be read from the host; the "
                           "form was not generated."),
            vbExclamation | vbOKOnly);
    }
    run(w, "mnuOGenerateForm");
    f.platform->prompts.whileShown = nullptr;
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(boxesOverNoDesign, QStringList());
    if (m_holder) {
        QVERIFY(m_holder->release());
        QCoreApplication::processEvents();
    }

    QCOMPARE(gbDesignChanged, generated);
    if (!generated)
        QCOMPARE(treeShape(w.tvwGroups()), designBefore);
    run(w, "mnuFSave");
    QVERIFY(!gbDesignChanged);
    const FormRows after = formRows(f);
    if (generated) {
        QCOMPARE(after.value(QStringLiteral("kxadv301")).size(), 12);
        QCOMPARE(after.value(QStringLiteral("kxadv308")).size(), 12);
    } else {
        QVERIFY(after == before);
    }
}

// Shift+9 and Insert > Workflow status field make their fields from the
// picker's list: a list the host did not give whole adds nothing and leaves
// the design unchanged, with one box that says why (or the in-use answer).
void TestHostFills::fieldCommandsAddNothingFromAMissedList_data()
{
    QTest::addColumn<bool>("workflow"); // the workflow status field, else Shift+9
    QTest::addColumn<bool>("lock"); // the dictionary in use, else the field query refused
    QTest::addColumn<QString>("told");

    const QString inUse = kDictionaryInUseReadText;
    QTest::newRow("Shift+9 under a lock") << false << true << inUse;
    QTest::newRow("Shift+9, the field query refused")
        << false << false
        << QStringLiteral("The fields of the main table could not be read from the host; no "
                          "field was added.");
    QTest::newRow("workflow status field under a lock") << true << true << inUse;
    QTest::newRow("workflow status field, the field query refused")
        << true << false
        << QStringLiteral("The workflow status field could not be read from the host; no field "
                          "was added.");
}

void TestHostFills::fieldCommandsAddNothingFromAMissedList()
{
    QFETCH(bool, workflow);
    QFETCH(bool, lock);
    QFETCH(QString, told);

    frm_QuillmarEditor *opened = openOnADictionaryFile();
    QVERIFY(opened);
    frm_QuillmarEditor &w = *opened;
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("g_1")));
    const QString designBefore = treeShape(w.tvwGroups());

    if (lock) {
        QVERIFY(lockDictionary());
    } else {
        refuseTheNext(kLibSam, QStringLiteral("am_define_full_query"));
    }
    f.platform->prompts.expectMessage(told, vbExclamation | vbOKOnly);
    if (workflow) {
        run(w, "mnuInsertWorkflow");
    } else {
        const CommandScope command;
        w.treeCommands().mInsertHiddenTableFields();
    }
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), lock ? 1 : 2);
    QVERIFY(!gbDesignChanged);
    QCOMPARE(treeShape(w.tvwGroups()), designBefore);
}

frm_QuillmarEditor *TestHostFills::openWithTheMenusLocked()
{
    bool fileUsed = false;
    [&] {
        QVERIFY(useADictionaryFile());
        fileUsed = true;
    }();
    if (!fileUsed)
        return nullptr;
    interceptHost(
        [](const QString &callText) {
            return callText.startsWith(QLatin1String("get.label("))
                && callText.contains(QLatin1String("qmmnu.File"));
        },
        [&] { lockDictionary(); });
    f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    f.platform->prompts.expectMessage(QStringLiteral("could not be loaded completely"),
                                      vbExclamation | vbOKOnly);
    frm_QuillmarEditor &w = f.open();
    bool opened = false;
    [&] {
        QVERIFY(!w.programEnded());
        QVERIFY(f.platform->prompts.verifyAllShown());
        QVERIFY(m_holder && m_holder->held());
        opened = true;
    }();
    return opened ? &w : nullptr;
}

// Another program takes the dictionary while the start-up reads the menus'
// captions: the rest of the start-up cannot read either (the design is
// shown read-only). Once it has let go, the menus get their texts when one
// opens, and the property sheet its lists of the editor's enumerations.
void TestHostFills::startUpCaptionsAndListsUnderALock()
{
    frm_QuillmarEditor *opened = openWithTheMenusLocked();
    QVERIFY(opened);
    frm_QuillmarEditor &w = *opened;
    QCOMPARE(w.menuItem(QStringLiteral("mnuFile"))->text(), QStringLiteral("&qmmnu.File"));
    QCOMPARE(gaFieldTypes.size(), size_t(1));
    QVERIFY(m_holder->release());
    QCoreApplication::processEvents();

    // The user's own command asks the host at once.
    w.mSelectNode(w.tvwGroups().node(kRootKey));
    run(w, "mnuEProperties");
    auto *dialog = w.findChild<PropertySheetDialog *>(QStringLiteral("frm_Properties"));
    QVERIFY(dialog);
    QVERIFY(gaFieldTypes.size() > 1);
    QVERIFY(dialog->sheet().controls().listCount(QStringLiteral("cboFieldType")) > 0);
    dialog->sheet().cmdCancel_Click();

    // The host has answered since the lock: the menus fill their captions
    // at the next opening.
    const qsizetype mark = f.callMark();
    QMenu *file = w.menuItem(QStringLiteral("mnuFile"))->menu();
    QVERIFY(file);
    Q_EMIT file->aboutToShow();
    QCOMPARE(w.menuItem(QStringLiteral("mnuFile"))->text(), QStringLiteral("&File"));
    QVERIFY(f.calls({QStringLiteral("get.label")}, mark).size() > 0);
    // Complete now: the next opening asks nothing.
    const qsizetype again = f.callMark();
    Q_EMIT file->aboutToShow();
    QCOMPARE(f.calls({}, again), QStringList());
    QCOMPARE(f.platform->prompts.shown().size(), 2);
}

// The editor starts while another program holds the dictionary: the menus'
// captions stand in. While the lock may last, opening a menu (each opening
// a command of its own) asks the host nothing, so that no opening waits for
// the lock again; the captions stay as they were. Once the lock is gone
// the menus still wait for an answer of the host to one of the user's
// commands, after which the next opening fills them.
void TestHostFills::menuOpeningsWaitOncePerLock()
{
    frm_QuillmarEditor *opened = openWithTheMenusLocked();
    QVERIFY(opened);
    frm_QuillmarEditor &w = *opened;
    QMenu *file = w.menuItem(QStringLiteral("mnuFile"))->menu();
    QMenu *edit = w.menuItem(QStringLiteral("mnuEdit"))->menu();
    QVERIFY(file && edit);

    // No call reaches the host, so none of the openings waits for the lock.
    qsizetype mark = f.callMark();
    for (int i = 0; i < 3; ++i) {
        for (QMenu *menu : {file, edit})
            Q_EMIT menu->aboutToShow();
    }
    QCOMPARE(f.calls({}, mark), QStringList());
    QCOMPARE(w.menuItem(QStringLiteral("mnuFile"))->text(), QStringLiteral("&qmmnu.File"));
    QCOMPARE(f.platform->prompts.shown().size(), 2);

    QVERIFY(m_holder->release());
    QCoreApplication::processEvents();
    // No answer of the host yet.
    mark = f.callMark();
    Q_EMIT file->aboutToShow();
    QCOMPARE(f.calls({}, mark), QStringList());

    // The user's own command, answered.
    w.mSelectNode(w.tvwGroups().node(kRootKey));
    run(w, "mnuEProperties");
    auto *dialog = w.findChild<PropertySheetDialog *>(QStringLiteral("frm_Properties"));
    QVERIFY(dialog);
    dialog->sheet().cmdCancel_Click();

    mark = f.callMark();
    Q_EMIT edit->aboutToShow();
    QVERIFY(f.calls({QStringLiteral("get.label")}, mark).size() > 0);
    QCOMPARE(w.menuItem(QStringLiteral("mnuFile"))->text(), QStringLiteral("&File"));
    QCOMPARE(f.platform->prompts.shown().size(), 2);
}

// Every node's key and text, in tree order.
static QStringList nodeTexts(const NodeTree &tree)
{
    QStringList texts;
    std::function<void(const Node *)> walk = [&](const Node *node) {
        for (; node; node = node->next()) {
            texts << node->key() + QLatin1Char('=') + node->text();
            walk(node->firstChild());
        }
    };
    walk(tree.firstRootNode());
    return texts;
}

void TestHostFills::viewPickedUnderALockKeepsTheTree_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("setting");
    // The call of the view's fill that the host refuses; none: another
    // program holds the dictionary.
    QTest::addColumn<QString>("refused");
    QTest::newRow("field view display") << "mnuVDisplay" << "mnuVFldProps" << "SHOWPROP" << "";
    QTest::newRow("field view position") << "mnuVPosition" << "mnuVFldProps" << "SHOWPROP" << "";
    QTest::newRow("group view extended")
        << "mnuVExtGrpProps" << "mnuVGrpProps" << "SHOWGRPPROP" << "";
    QTest::newRow("field view label, its labels refused")
        << "mnuVLabel" << "mnuVFldProps" << "SHOWPROP" << "get.label.set";
}

// A view picked while another program holds the dictionary, before the
// editor has any copy of the texts that name the view's parts: the parts
// could only show their label codes. One box says that the dictionary is in
// use; the tree keeps its texts and the menu and the registry the view they
// had. Picked again once the lock is gone, the view shows the host's texts.
// The same when the host refuses the view's texts: its box is the one
// answer.
void TestHostFills::viewPickedUnderALockKeepsTheTree()
{
    QFETCH(QString, item);
    QFETCH(QString, menu);
    QFETCH(QString, setting);
    QFETCH(QString, refused);

    frm_QuillmarEditor *opened = openOnADictionaryFile();
    QVERIFY(opened);
    frm_QuillmarEditor &w = *opened;
    const auto checkedItem = [&w, &menu]() {
        for (QAction *action : w.menuItem(menu)->menu()->actions())
            if (action->isChecked())
                return action->objectName();
        return QString();
    };
    const QStringList textsBefore = nodeTexts(w.tvwGroups());
    const QString checkedBefore = checkedItem();
    QVERIFY(checkedBefore != item);
    const qint32 storedBefore = glGetRegDword(kRegistryKey, setting, QStringLiteral("-1"));
    const qint16 showPropBefore = w.giShowProp;
    const qint16 showGrpPropBefore = w.giShowGrpProp;

    if (refused.isEmpty()) {
        QVERIFY(lockDictionary());
        f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    } else {
        refuseTheNext(QStringLiteral("okxdllextint"), refused);
    }
    w.menuItem(item)->trigger();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), 1);
    QCOMPARE(nodeTexts(w.tvwGroups()), textsBefore);
    QCOMPARE(checkedItem(), checkedBefore);
    QCOMPARE(w.giShowProp, showPropBefore);
    QCOMPARE(w.giShowGrpProp, showGrpPropBefore);
    QCOMPARE(glGetRegDword(kRegistryKey, setting, QStringLiteral("-1")), storedBefore);

    if (refused.isEmpty())
        QVERIFY(m_holder->release());
    QCoreApplication::processEvents();
    w.menuItem(item)->trigger();
    QCOMPARE(f.platform->prompts.shown().size(), 1);
    QCOMPARE(checkedItem(), item);
    const QStringList texts = nodeTexts(w.tvwGroups());
    QVERIFY(texts != textsBefore);
    QCOMPARE(texts.filter(QStringLiteral("qmprop.")), QStringList());
    QCOMPARE(texts.filter(QStringLiteral("qmadv")), QStringList());
    QVERIFY(glGetRegDword(kRegistryKey, setting, QStringLiteral("-1")) != storedBefore);
}

QTEST_MAIN(TestHostFills)
#include "tst_hostfills.moc"
