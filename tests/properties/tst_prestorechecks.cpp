// The checks before the field and group sheets are stored, run by the
// sheet's own store over controls held in memory: which boxes each
// sequence checks, at which level, under which conditions; the first
// refusal ending it with the box's page forward and the focus in it; the
// skip-once flag; the focus on Cancel, which lets no store through
// unchecked; and the group box test, which moves nothing.
//
// The control checks are recorded (each answers from a table), so that
// every step that reaches them is seen; the sequences and the sheet's
// focus check are the real ones.

#include "DesignBuilder.h"
#include "LogLines.h"
#include "MemorySheetControls.h"
#include "ModelDoubles.h"
#include "SheetHostFixture.h"
#include "SheetStoreCase.h"
#include "model/Items.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "properties/PropertySheet.h"
#include "properties/globals.h"
#include "validation/PreStoreChecks.h"
#include "validation/PropertyChecks.h"
#include "validation/SheetCallbacks.h"

#include <memory>

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// Groups 1 up to kGroup are built and the field goes into the last one, so neither tested item is
// the first of its kind.
constexpr qint32 kSlot = 3;
constexpr qint32 kGroup = 2;

// The installed property checks with every control check recorded as
// "<control> <level>" and answered from `refuse` (listed: refused).
class RecordedChecks : public PropertyChecks
{
public:
    // The constructor keeps the checks that were installed before, and the destructor puts them
    // back. Two recorders must therefore end in reverse order of their creation; otherwise the
    // older one's destructor takes the newer one out of use.
    RecordedChecks() : m_previous(installSheetChecks(this)) { }
    ~RecordedChecks() override { installSheetChecks(m_previous); }
    // A copy would put m_previous back a second time when it ended.
    RecordedChecks(const RecordedChecks &) = delete;
    RecordedChecks &operator=(const RecordedChecks &) = delete;

    // The call is recorded before it is answered, so a refused control still appears and is the
    // last entry when the sequence stops there. The third argument is not recorded.
    bool gbValidateControl(const QString &control, qint16 iLevel, const QString &) override
    {
        calls << QStringLiteral("%1 %2").arg(control).arg(iLevel);
        return !refuse.contains(control);
    }

    QStringList calls;
    // Names stand here without a level, so a listed control is refused at every level:
    // "txtFieldName" would already fail at level 1 and never reach level 2.
    QStringList refuse;

private:
    SheetChecks *m_previous;
};

// The field sequence's steps 2 to 19 when every condition holds.
QStringList allFieldSteps()
{
    // The order counts, because the tests compare whole lists. The field name comes twice, first
    // at level 1 and then at level 2, which makes 18 entries for 17 controls.
    return {"txtFieldName 1",      "txtFieldName 2",     "txtDomainCode 3",   "txtDomainPackage 3",
            "txtMinInpLength 3",   "txtMaxDispLen 3",    "txtMaxInpLen 3",    "txtElement 3",
            "cboLabelPosition 3",  "txtLabelCode 2",     "txtLabelHeightMO 1", "txtLabelHeightSO 1",
            "txtLabelLengthMO 1",  "txtLabelLengthSO 1", "txtMessage 2",      "txtStartPosOfString 1",
            "txtDefaultValue 2",   "optStrUrlArea 2"};
}

// Works on its own copy of the steps. An entry must match in full, level included: "txtElement"
// alone would remove nothing, "txtElement 3" removes the step.
QStringList without(QStringList steps, const QStringList &gone)
{
    for (const QString &step : gone)
        steps.removeAll(step);
    return steps;
}

// Gives each recorded message as "kind.number", so kind 2 with number 11 becomes "2.11". The order
// of the records is kept, which lets a test check which message came first.
QStringList messageCodes(const RecordingMessageService &messages)
{
    QStringList codes;
    for (const RecordingMessageService::Record &r : messages.records)
        codes << QStringLiteral("%1.%2").arg(r.kind).arg(r.number);
    return codes;
}

} // namespace

class TestPreStoreChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init and cleanup around every test function and every data row. The tests that
    // loop over two focus controls also call them by hand between the rounds.
    void init();
    void cleanup();

    void fieldSteps_data();
    void fieldSteps();
    void firstRefusalEndsFieldStore();
    void raisedFlagIsLoweredByFirstStep();
    void groupSteps();
    void groupBoxTest_data();
    void groupBoxTest();
    void groupBoxRefusalStoresNothing();

private:
    // The sheet over fresh memory controls, installed as the loaded sheet,
    // showing field kSlot or group kGroup.
    PropertySheet &makeSheet(const QString &kind);

    // The members depend on those declared above them: the sheet holds a reference to the
    // controls. Destruction in reverse order therefore matches the order used in cleanup.
    SheetHostFixture m_host;
    std::unique_ptr<RecordingMainWindow> m_window;
    std::unique_ptr<MemorySheetControls> m_controls;
    std::unique_ptr<PropertySheet> m_sheet;
    std::unique_ptr<RecordedChecks> m_checks;
};

void TestPreStoreChecks::init()
{
    QVERIFY2(m_host.setUp(), qPrintable(m_host.reason()));
    m_window = std::make_unique<RecordingMainWindow>();
    gStartStoreCase();
}

void TestPreStoreChecks::cleanup()
{
    // The recorder goes first, which puts the earlier checks back. The installed pointers to the
    // sheet and the controls are cleared next, before the objects behind them are destroyed, and
    // the sheet goes before the controls it refers to.
    m_checks.reset();
    installSheetCallbacks(nullptr);
    installSheetControls(nullptr);
    m_sheet.reset();
    m_controls.reset();
    m_window.reset();
    gEndStoreCase();
    m_host.tearDown();
}

// Needs the window made by init, and may run once between init and cleanup. On a second call the
// new recorder would be installed while the old one still lives, and the old one's destructor
// would then uninstall it.
PropertySheet &TestPreStoreChecks::makeSheet(const QString &kind)
{
    DesignBuilder design(m_window->groups);
    // After the loop the variable holds the last group made, here group 2, and that group takes
    // the field.
    Node *group = nullptr;
    for (qint32 index = 1; index <= kGroup; ++index)
        group = design.group(design.form(), index);
    Node *field = design.field(group, kSlot, 10);
    tField &f = DesignBuilder::fieldAt(kSlot);
    f.sFieldName = QStringLiteral("abc.def");
    f.sLabelDescSO = QStringLiteral("Amount");
    // Building the design may leave change marks. They are cleared here so that a mark found after
    // a store can only come from that store.
    f.bChanged = f.bChanged301 = f.bChanged302 = f.bChanged308 = false;
    for (tGroup &g : gaGroups)
        g.bChanged = false;

    m_controls = std::make_unique<MemorySheetControls>();
    m_sheet = std::make_unique<PropertySheet>(*m_controls, [] { return QSize(12000, 12000); });
    // The form is loaded before the recorder exists, so nothing that loading checks can end up in
    // the recorded calls.
    m_sheet->Form_Load();
    installSheetControls(m_controls.get());
    installSheetCallbacks(m_sheet.get());
    m_checks = std::make_unique<RecordedChecks>();
    const bool onField = kind == kFieldSheet;
    // The selected node and mlIndex must name the same item. Any kind other than kFieldSheet is
    // set up as the group sheet.
    m_window->groups.setSelectedItem(onField ? field : m_window->groups.node(gsGroupKey(kGroup)));
    m_sheet->vars.mlIndex = onField ? kSlot : kGroup;
    m_controls->setTag(QStringLiteral("frm_Properties"), kind);
    m_controls->setVisible(QStringLiteral("frm_Properties"), true);
    return *m_sheet;
}

// ---- The field sequence ------------------------------------------------------------------

void TestPreStoreChecks::fieldSteps_data()
{
    // "box=value" sets a check box, running its rule; "box:off" and
    // "box:on" disable and enable a control.
    QTest::addColumn<QStringList>("state");
    QTest::addColumn<QString>("focus");
    // Step 1 depends on the focus column, so fieldSteps puts it in front itself.
    QTest::addColumn<QStringList>("steps"); // after step 1

    // With both link boxes at 0 the two maximum lengths are checked, so this is the starting state
    // for the rows that need all steps.
    const QStringList unlinked = {"chkLinkMaxDisplLenToDomain=0", "chkLinkMaxInpLenToDomain=0"};
    QTest::newRow("every step") << unlinked << "cmdOk" << allFieldSteps();
    // The states are applied in list order, so the MO length box is enabled after the rule of
    // chkNoControl has run. Its step stays in the expected list because the box is enabled again.
    QTest::newRow("label only: no domain, no lengths")
        << (unlinked + QStringList{"chkNoControl=1", "txtLabelLengthMO:on"}) << "cmdOk"
        << without(allFieldSteps(), {"txtDomainCode 3", "txtDomainPackage 3", "txtMinInpLength 3",
                                     "txtMaxDispLen 3", "txtMaxInpLen 3"});
    QTest::newRow("lengths linked to the domain")
        << QStringList{"chkLinkMaxDisplLenToDomain=1", "chkLinkMaxInpLenToDomain=1"} << "cmdOk"
        << without(allFieldSteps(), {"txtMaxDispLen 3", "txtMaxInpLen 3"});
    // Only the first box is grey (2) and the second is off (0), so just the display length drops
    // out. Value 2 thus has the same effect as value 1.
    QTest::newRow("grey link counts as linked")
        << QStringList{"chkLinkMaxDisplLenToDomain=2", "chkLinkMaxInpLenToDomain=0"} << "cmdOk"
        << without(allFieldSteps(), {"txtMaxDispLen 3"});
    // Both boxes are off, yet the lengths are not checked: a length step needs its link box to be
    // enabled as well as 0.
    QTest::newRow("link boxes disabled")
        << (unlinked + QStringList{"chkLinkMaxDisplLenToDomain:off", "chkLinkMaxInpLenToDomain:off"})
        << "cmdOk" << without(allFieldSteps(), {"txtMaxDispLen 3", "txtMaxInpLen 3"});
    QTest::newRow("MO length follows the display length")
        << (unlinked + QStringList{"txtLabelLengthMO:off"}) << "cmdOk"
        << without(allFieldSteps(), {"txtLabelLengthMO 1"});
    // The entry is replaced in its place, not removed: the element stays the eighth entry and only
    // its level falls from 3 to 1.
    QStringList multiCurrency = allFieldSteps();
    multiCurrency.replace(multiCurrency.indexOf("txtElement 3"), "txtElement 1");
    QTest::newRow("multi-currency: the element only mandatory")
        << (unlinked + QStringList{"chkMultiCurrency=1"}) << "cmdOk" << multiCurrency;
    QTest::newRow("focus on Cancel checks every step")
        << unlinked << "cmdCancel" << allFieldSteps();
    // The message box is checked twice here, once as the focused control and once at its usual
    // place in the sequence.
    QTest::newRow("focus in a box: that box first")
        << unlinked << "txtMessage" << allFieldSteps();
}

void TestPreStoreChecks::fieldSteps()
{
    QFETCH(QStringList, state);
    QFETCH(QString, focus);
    QFETCH(QStringList, steps);

    makeSheet(kFieldSheet);
    // The suffixes are cut off by length: "txtLabelLengthMO:off" loses 4 characters and ":on"
    // loses 3. Everything else is split at "=", so "chkMultiCurrency=1" sets that box to 1.
    for (const QString &s : state) {
        if (s.endsWith(QLatin1String(":off")))
            m_controls->setEnabled(s.chopped(4), false);
        else if (s.endsWith(QLatin1String(":on")))
            m_controls->setEnabled(s.chopped(3), true);
        else
            m_controls->setValue(s.section(QLatin1Char('='), 0, 0), s.section(QLatin1Char('='), 1).toInt());
    }
    m_controls->setFocus(focus);
    // The focus is confirmed before the sequence runs, because the first expected entry is built
    // from it.
    QCOMPARE(m_controls->activeControl(), focus);
    // Preparing the sheet may already have reached the checks, so only calls from here on count.
    m_checks->calls.clear();

    QVERIFY(gbValidateFieldProps(*m_controls));
    // Step 1 checks the focused control at level 2, so with the focus on the OK button the list
    // begins with "cmdOk 2".
    QCOMPARE(m_checks->calls, QStringList{focus + QStringLiteral(" 2")} + steps);
    QVERIFY(!m_sheet->vars.mbValidationFailed);
}

void TestPreStoreChecks::firstRefusalEndsFieldStore()
{
    // Also with the focus on Cancel: Enter there must not store a message
    // code no check has seen.
    for (const QString &focus : {QStringLiteral("cmdOk"), QStringLiteral("cmdCancel")}) {
        PropertySheet &sheet = makeSheet(kFieldSheet);
        tField &f = DesignBuilder::fieldAt(kSlot);
        // Copied before the click, because f refers to the live field that a store would write to.
        const QString storedMessage = f.sMessage;
        m_controls->setText(QStringLiteral("txtMessage"), QStringLiteral("xx"));
        // Starts on another page than the message box's, so that page 5 after the click shows a
        // real change.
        m_controls->setValue(QStringLiteral("tabProperties"), 1);
        m_controls->setFocus(focus);
        // Only the message box is refused, so step 1 and the steps before the box pass and the
        // sequence gets as far as it.
        m_checks->refuse = {QStringLiteral("txtMessage")};
        m_checks->calls.clear();

        sheet.cmdOk_Click();

        // The start position is the step right after the message, so its absence shows that the
        // sequence stopped at once.
        QCOMPARE(m_checks->calls.last(), QStringLiteral("txtMessage 2"));
        QVERIFY(!m_checks->calls.contains(QStringLiteral("txtStartPosOfString 1")));
        // The recorder refuses without showing anything, so this one message comes from the store
        // itself.
        QCOMPARE(messageCodes(*m_host.messages), QStringList{"2.11"});
        // The flag the refusal raised is lowered again as the button loses
        // the focus to the box.
        QCOMPARE(m_controls->value(QStringLiteral("tabProperties")), 5);
        QCOMPARE(m_controls->activeControl(), QStringLiteral("txtMessage"));
        QCOMPARE(f.sMessage, storedMessage);
        QVERIFY(!f.bChanged);
        QVERIFY(!gbDesignChanged);
        QCOMPARE(logLines(QStringLiteral("changed from")), QStringList());
        QVERIFY(m_controls->visible(QStringLiteral("frm_Properties")));
        // The next round needs a fresh sheet, and the old recorder must be gone before makeSheet
        // installs another.
        cleanup();
        init();
    }
}

void TestPreStoreChecks::raisedFlagIsLoweredByFirstStep()
{
    makeSheet(kFieldSheet);
    m_controls->setValue(QStringLiteral("chkLinkMaxDisplLenToDomain"), 0);
    m_controls->setValue(QStringLiteral("chkLinkMaxInpLenToDomain"), 0);
    m_controls->setFocus(QStringLiteral("txtMessage"));
    // Raised only after the focus has been set, because a control losing the focus can lower the
    // flag again.
    m_sheet->vars.mbValidationFailed = true;
    m_checks->calls.clear();

    QVERIFY(gbValidateFieldProps(*m_controls));
    // With the flag up, step 1 passes without asking the control check and lowers the flag. The
    // leading "txtMessage 2" is therefore missing, while the box's own step still runs later.
    QCOMPARE(m_checks->calls, allFieldSteps());
    QVERIFY(!m_sheet->vars.mbValidationFailed);
}

// ---- The group sequence ------------------------------------------------------------------

void TestPreStoreChecks::groupSteps()
{
    for (const QString &focus : {QStringLiteral("cmdOk"), QStringLiteral("cmdCancel")}) {
        makeSheet(kGroupSheet);
        m_controls->setFocus(focus);
        m_checks->calls.clear();
        QVERIFY(gbValidateGroupProps(*m_controls));
        // Unlike the field sequence, this one records no check of the focused control: the list
        // starts with the label code for both buttons.
        QCOMPARE(m_checks->calls,
                 (QStringList{"txtGroupLabelCode 2", "txtGroupCols 2", "txtParentTable 2"}));

        // The second run uses the same sheet. The refusal at the second step keeps the parent
        // table from being checked.
        m_checks->refuse = {QStringLiteral("txtGroupCols")};
        m_checks->calls.clear();
        QVERIFY(!gbValidateGroupProps(*m_controls));
        QCOMPARE(m_checks->calls, (QStringList{"txtGroupLabelCode 2", "txtGroupCols 2"}));
        cleanup();
        init();
    }
}

void TestPreStoreChecks::groupBoxTest_data()
{
    QTest::addColumn<int>("show");
    QTest::addColumn<int>("checkOnBox");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("passes");

    // A refusal needs all three: a group box shown, no check box on it and an empty code. Each
    // passing row below breaks one of these conditions.
    QTest::newRow("shown, no check box, empty code") << 1 << 0 << "" << false;
    QTest::newRow("grey counts as shown") << 2 << 0 << "" << false;
    // The code is not trimmed before the test, so a single blank is enough to pass.
    QTest::newRow("a blank is a code") << 1 << 0 << " " << true;
    QTest::newRow("with a code") << 1 << 0 << "dmgrp.ovw" << true;
    QTest::newRow("check box on the frame") << 1 << 1 << "" << true;
    QTest::newRow("no group box") << 0 << 0 << "" << true;
}

void TestPreStoreChecks::groupBoxTest()
{
    QFETCH(int, show);
    QFETCH(int, checkOnBox);
    QFETCH(QString, code);
    QFETCH(bool, passes);

    makeSheet(kGroupSheet);
    m_controls->setValue(QStringLiteral("chkShowGroupBox"), show);
    // Enabled by hand, so that the outcome depends on the box's value and not on what setting
    // chkShowGroupBox did to it.
    m_controls->setEnabled(QStringLiteral("chkCheckOnBox"), true);
    m_controls->setValue(QStringLiteral("chkCheckOnBox"), checkOnBox);
    m_controls->setText(QStringLiteral("txtGroupLabelCode"), code);
    m_controls->setFocus(QStringLiteral("cmdOk"));
    // Read after all the preparation, so a difference at the end could only come from the check.
    const int tab = m_controls->value(QStringLiteral("tabProperties"));

    QCOMPARE(gbValidateGroupProps(*m_controls), passes);
    // The recorder refuses nothing here, so a failure and its message can only come from the group
    // box test.
    QCOMPARE(messageCodes(*m_host.messages), passes ? QStringList() : QStringList{"2.30"});
    if (!passes) {
        // The comparison above has shown that there is exactly one record, so first() has an entry
        // to return.
        const RecordingMessageService::Record &r = m_host.messages->records.first();
        QCOMPARE(r.buttons, qint16(48));
        QCOMPARE(QStringList({r.p1, r.p2, r.p3}), QStringList({"", "", ""}));
    }
    // Where a refused field box brings its page forward and takes the focus, this refusal leaves
    // page, focus and flag as they were.
    QCOMPARE(m_controls->value(QStringLiteral("tabProperties")), tab);
    QCOMPARE(m_controls->activeControl(), QStringLiteral("cmdOk"));
    QVERIFY(!m_sheet->vars.mbValidationFailed);
}

void TestPreStoreChecks::groupBoxRefusalStoresNothing()
{
    PropertySheet &sheet = makeSheet(kGroupSheet);
    tGroup &g = DesignBuilder::groupAt(kGroup);
    // A copy of the group, while g refers to the live one, so the two differ as soon as anything
    // is stored.
    const tGroup before = g;
    m_controls->setText(QStringLiteral("txtGroupLabelCode"), QString());
    m_controls->setValue(QStringLiteral("chkShowGroupBox"), 1);
    m_controls->setValue(QStringLiteral("chkCheckOnBox"), 0);
    m_controls->setText(QStringLiteral("txtGroupCols"), QStringLiteral("3"));
    m_controls->setFocus(QStringLiteral("cmdOk"));

    sheet.cmdOk_Click();

    // The group box test gives 2.30 on its own, as groupBoxTest shows. The OK button's store adds
    // 2.11 after it.
    QCOMPARE(messageCodes(*m_host.messages), (QStringList{"2.30", "2.11"}));
    QCOMPARE(g.sLabelCode, before.sLabelCode);
    QCOMPARE(g.bShowGroupBox, before.bShowGroupBox);
    QCOMPARE(g.iGroupWidth, before.iGroupWidth);
    QVERIFY(!g.bChanged);
    QVERIFY(!gbDesignChanged);
    QCOMPARE(logLines(QStringLiteral("changed from")), QStringList());
    QCOMPARE(m_controls->activeControl(), QStringLiteral("cmdOk"));
    QVERIFY(!sheet.vars.mbValidationFailed);
}

QTEST_MAIN(TestPreStoreChecks)
#include "tst_prestorechecks.moc"
