// The enabling rules of the field sheet over controls held in memory: which
// controls accept input by field kind, field type and domain; the switch
// between table and plain field with its node image and table default (and
// Cancel giving that default back); the view-field boxes on small designs;
// the label position list of label-only fields; the element box.

#include "DesignBuilder.h"
#include "FakeModelHost.h"
#include "MemorySheetControls.h"
#include "ScriptedSheetChecks.h"
#include "SheetHostFixture.h"

#include "model/Domains.h"
#include "model/Items.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "properties/EnumLists.h"
#include "properties/PropertySheet.h"
#include "properties/globals.h"
#include "store/EnumCache.h"

#include <QtTest>

#include <memory>

using namespace qme;
using namespace qme::test;

namespace {

// The sheet's window is itself addressed as a control under this name: showField tags it as the
// field sheet and shows it, and the Cancel and OK cases read its visibility to see that the sheet
// has closed.
const QString kWindow = QStringLiteral("frm_Properties");

// The controls the enabling rule decides on, in the order of its table.
const QStringList kRuled = {
    "txtDomainPackage", "txtDomainCode",  "cmdDomainZoom",     "chkMandatoryInput",
    "txtMessage",       "cboFieldType",   "txtElement",        "chkMultiCurrency",
    "txtDispHeight",    "optCheckbox",    "cboYesValue",       "optListbox",
    "optOptionset",     "cboFieldZoom",   "txtZoomInd",        "txtSearchDesc",
    "cmdZoomSearchDesc", "optStrNormal",  "optStrList",        "optStrCombo",
    "optStrUrlArea",    "cboLabelPosition", "chkLinkMaxDisplLenToDomain", "chkDefault",
    "txtDefaultValue",  "cboDefaultValue", "txtMinInpLength",  "txtMaxDispLen",
};

// The ruled controls that are disabled.
QStringList disabledOf(const SheetControls &c)
{
    // The names come out in the order of kRuled, and QCOMPARE on two string lists is sensitive to
    // order. An expected list therefore has to be in table order too, which is what sorted() in
    // enableFields_data sees to.
    QStringList names;
    for (const QString &name : kRuled) {
        if (!c.enabled(name))
            names << name;
    }
    return names;
}

// Every named control's state as one line: enabled and visible, then its
// value (check box, option button), its entries and selection (list) or its
// text (any other).
QString stateOf(const SheetControls &c, const QString &name)
{
    // One line per control lets a failed list comparison point at the control that changed. A
    // check box that is on, shown and ticked ends up as its name followed by "on shown 1".
    QString line = QStringLiteral("%1 %2 %3 ").arg(name, c.enabled(name) ? "on" : "off",
                                                   c.visible(name) ? "shown" : "hidden");
    switch (c.kind(name)) {
    case SheetControlKind::CheckBox:
    case SheetControlKind::OptionButton:
        return line + QString::number(c.value(name));
    case SheetControlKind::DropDownList:
    // For lists the text is recorded next to the selected index, so a text that changes while the
    // index stays put still shows up as a difference.
    case SheetControlKind::ComboBox: {
        QStringList entries;
        for (int i = 0; i < c.listCount(name); ++i)
            entries << QStringLiteral("%1=%2").arg(c.listText(name, i)).arg(c.itemData(name, i));
        return line + QStringLiteral("[%1] at %2 '%3'")
                          .arg(entries.join(QLatin1Char(',')))
                          .arg(c.listIndex(name))
                          .arg(c.text(name));
    }
    default:
        return line + QLatin1Char('\'') + c.text(name) + QLatin1Char('\'');
    }
}

// Serves as a snapshot: the cases that expect a rule to do nothing take it before and after the
// call and compare the two lists.
QStringList statesOf(const SheetControls &c, const QStringList &names)
{
    QStringList lines;
    for (const QString &name : names)
        lines << stateOf(c, name);
    return lines;
}

// Gives each entry as its text and its item number, such as "Above the field 2", in list order.
// The number shows that an entry put back after a removal got its old value again and not just its
// old caption.
QStringList entriesOf(const SheetControls &c, const QString &list)
{
    QStringList shown;
    for (int i = 0; i < c.listCount(list); ++i)
        shown << QStringLiteral("%1 %2").arg(c.listText(list, i)).arg(c.itemData(list, i));
    return shown;
}

// How the enabling case prepares the sheet besides its domain and type.
enum Setup {
    // The values are powers of two, so a row can join several with | and the test picks them apart
    // with &. TableField | TableMandatory is 1 + 4 = 5, and 5 & 2 is 0, so TableRef stays off.
    // Plain sets no bit at all.
    Plain = 0,
    TableField = 1,
    TableRef = 2,
    // Goes to two places in enableFields: the field record's bTableMandatory and the sheet's own
    // mbCurrentTableMandatory.
    TableMandatory = 4,
    LabelOnly = 8,
    // Puts two blanks into the label code box, not an empty text, so the rows using it also expect
    // a code of blanks to count as no code.
    NoLabelCode = 16,
    // Without this bit the option set button is chosen. In the same way optStrNormal is chosen
    // without UrlAreaStyle, so each of the two option groups starts with one button set.
    ListBoxStyle = 32,
    UrlAreaStyle = 64,
    // Worded as a negative because the default check box is ticked in all the other rows.
    DefaultOff = 128,
    DisplayLengthLinked = 256,
    WithSearchField = 512,
};

// The designs of the view-field cases; the shown field is always "shown".
enum class Shape {
    UnderViewField,       // group > source (view) > shown
    AfterViewField,       // group > source (view), shown
    UnderPlainAfterView,  // group > source (view), plain > shown
    FirstInGroup,         // group > shown
    OwnOfOtherTable,      // group > shown, own flag, not of the main table
    OwnOfMainTable,       // group > shown, own flag, of the main table
    HostViewField,        // group > source (view) > shown, named by the host
    Chain,                // group > source (view) > dependent > shown
};

} // namespace

// addColumn and QFETCH move a Shape through QVariant, which needs the type registered as a meta
// type. The macro has to stand at global scope, after the enum and outside the unnamed namespace.
Q_DECLARE_METATYPE(Shape)

class TestEnablingRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init and cleanup around each data row, not once per test function. The _data
    // functions run before init, so they may hold plain values but must not touch m_design,
    // m_window or the other members.
    void init();
    void cleanup();

    void enableFields_data();
    void enableFields();
    void enableFieldsWaitsForTheFill();

    void checkOldField_data();
    void checkOldField();
    void cancelGivesTheTableDefaultBack_data();
    void cancelGivesTheTableDefaultBack();

    void dependentBox_data();
    void dependentBox();
    void dependentBoxWithoutMainTable_data();
    void dependentBoxWithoutMainTable();
    void viewFieldBox_data();
    void viewFieldBox();

    void labelPositionsOfLabelOnly_data();
    void labelPositionsOfLabelOnly();
    void elementBox_data();
    void elementBox();

private:
    // Runs f on the controls with no rule listening, as a state to start from.
    template<typename F>
    void quietly(F f)
    {
        // With the sink taken away, setting a box does not start the rules, so the start state
        // stays exactly as written. Afterwards the sheet is attached as the sink, whatever was
        // there before, so both m_controls and m_sheet must exist when this is called.
        m_controls->setEventSink(nullptr);
        f(*m_controls);
        m_controls->setEventSink(m_sheet.get());
    }
    // A sheet over fresh memory controls, its lists filled, showing the
    // field in slot: the field sheet's kind and pages shown.
    PropertySheet &showField(qint32 slot);
    void selectField(qint32 slot);
    QString fieldTypeEntry(const QString &name) const;

    // The later members lean on the earlier ones: the sheet is built on a reference to the
    // controls, and the design builder on the window's tree. Members are destroyed in reverse
    // order, so keep this order when adding one.
    SheetHostFixture m_host;
    std::unique_ptr<RecordingMainWindow> m_window;
    std::unique_ptr<FakeModelHost> m_modelHost;
    std::unique_ptr<DesignBuilder> m_design;
    std::unique_ptr<MemorySheetControls> m_controls;
    std::unique_ptr<PropertySheet> m_sheet;
};

// Sets up the host first, then the globals the rules read, and the design builder last since it
// works on the new window's tree. The values are set again for each row because cases change them,
// as dependentBoxWithoutMainTable does with the session type.
void TestEnablingRules::init()
{
    QVERIFY2(m_host.setUp(), qPrintable(m_host.reason()));
    m_window = std::make_unique<RecordingMainWindow>();
    m_modelHost = std::make_unique<FakeModelHost>();
    // The fake host and the global name the same main table here. A case that wants no main table
    // has to clear both.
    m_modelHost->mainTable = gsMainTable;
    gFormContext.iSessionType = 1;
    glFormVersion = 13;
    glToolsRelease = 2020;
    gbTreeVisible = true;
    QVERIFY(gENUM_FillEnums());
    // The session has no view fields of its own unless a case names one.
    gsHostViewFields = QString(kHostViewFieldsWidth, QLatin1Char(' '));
    // The count goes with the blank string above it. A case that names a host view field writes
    // into the string and raises the count, and both have to be put back or the next row would
    // inherit the field.
    glHostViewFieldCount = 0;
    m_design = std::make_unique<DesignBuilder>(m_window->groups);
}

// Takes things down in the reverse order of use. The installed pointer goes first, because it
// points into m_controls and would dangle after the reset; the sheet goes before the controls it
// refers to.
void TestEnablingRules::cleanup()
{
    installSheetControls(nullptr);
    m_sheet.reset();
    m_controls.reset();
    m_design.reset();
    m_modelHost.reset();
    m_window.reset();
    gsHostViewFields.clear();
    glHostViewFieldCount = 0;
    m_host.tearDown();
}

// The field in slot has to be in the design already, since selectField looks up its tree node.
// Controls and sheet are made anew, so anything a case wants in sheet.vars or in a box must be set
// after this call.
PropertySheet &TestEnablingRules::showField(qint32 slot)
{
    m_controls = std::make_unique<MemorySheetControls>();
    m_sheet = std::make_unique<PropertySheet>(*m_controls, [] { return QSize(12000, 12000); });
    // All of the filling runs quietly, so no rule runs on a half-filled sheet. When quietly
    // returns, the new sheet is attached as the event sink, and from then on a change to a control
    // reaches it.
    quietly([this, slot](SheetControls &c) {
        mFillLists(c);
        c.setTag(kWindow, kFieldSheet);
        c.setVisible(QStringLiteral("tabProperties"), true);
        for (int page = 1; page <= 7; ++page)
            c.setVisible(QStringLiteral("fraProperties(%1)").arg(page), true);
        c.setVisible(kWindow, true);
        m_sheet->vars.mlIndex = slot;
    });
    // The loaded sheet's controls, which the view-field rule reads.
    installSheetControls(m_controls.get());
    selectField(slot);
    return *m_sheet;
}

// A QVERIFY that fails here leaves this helper but not its caller: the row is marked as failed,
// while showField still returns and the case runs on.
void TestEnablingRules::selectField(qint32 slot)
{
    Node *node = m_window->groups.node(gsFieldKey(slot));
    QVERIFY(node);
    m_window->groups.setSelectedItem(node);
}

QString TestEnablingRules::fieldTypeEntry(const QString &name) const
{
    // Returns the entry's number as text, so callers turn it back with toInt before they use it to
    // select an entry.
    return QString::number(glGetEnumValue(gaFieldTypes, name));
}

// ---- mEnableFields ---------------------------------------------------------------------

void TestEnablingRules::enableFields_data()
{
    // This value is handed to mEnableFields as the start value of its reference argument, and
    // domainPresentAfter is what that argument must hold on return. In the row with no domain
    // typed it goes in as true and comes back as false.
    QTest::addColumn<bool>("mayHaveDomain");
    QTest::addColumn<QString>("fieldType");
    QTest::addColumn<QString>("domain"); // code of package "dm", "" none typed
    QTest::addColumn<int>("setup");
    QTest::addColumn<QStringList>("disabled");
    QTest::addColumn<bool>("domainPresentAfter");
    // The test puts two entries into the Yes list before the rule runs. A 0 here means the rule
    // must empty the list; the two rows on the enumeration of 2 constants expect 2.
    QTest::addColumn<int>("yesEntries");
    // The position starts at index 1. The rows that expect 0 are the enumerations shown as an
    // option set, where the rule moves the label and locks the list.
    QTest::addColumn<int>("labelPositionIndex");

    const QStringList enumOptions = {"optCheckbox", "cboYesValue", "optListbox", "optOptionset"};
    const QStringList search = {"txtSearchDesc", "cmdZoomSearchDesc"};
    const QStringList strings = {"optStrNormal", "optStrList", "optStrCombo", "optStrUrlArea"};
    const QStringList domainBoxes = {"txtDomainPackage", "txtDomainCode", "cmdDomainZoom"};
    const QStringList input = {"chkDefault", "txtDefaultValue", "cboDefaultValue",
                               "txtMinInpLength"};
    // Everything that needs a domain: off without one.
    const QStringList noDomain = QStringList {"txtElement", "chkMultiCurrency"} + enumOptions
        + QStringList {"cboFieldZoom", "txtZoomInd"} + search + strings
        + QStringList {"chkLinkMaxDisplLenToDomain"} + input + QStringList {"txtMaxDispLen"};

    // Puts the names into the order of kRuled, so a row can be written by group. A name that is
    // not in kRuled is dropped without a word and a repeated name appears once, so a misspelt name
    // in a row shows up as a difference in the result.
    auto sorted = [](QStringList names) {
        QStringList inOrder;
        for (const QString &name : kRuled) {
            if (names.contains(name))
                inOrder << name;
        }
        return inOrder;
    };

    // The label-only field: the height box is left as it is (it started on).
    QTest::newRow("label-only ignores a typed domain")
        << false << "input" << "str" << int(LabelOnly)
        << sorted(domainBoxes + QStringList {"cboFieldType"} + noDomain) << false << 0 << 1;
    // Same as the row before, but with blanks for the label code and no domain typed: the label
    // position list is now locked as well.
    QTest::newRow("label-only without label code")
        << false << "input" << "" << int(LabelOnly | NoLabelCode)
        << sorted(domainBoxes + QStringList {"cboFieldType", "cboLabelPosition"} + noDomain)
        << false << 0 << 1;
    // The three domain boxes stay on here, unlike in the label-only rows, so the user can still
    // type a domain. What depends on one is off until then.
    QTest::newRow("may have a domain, none typed: the boxes take one")
        << true << "input" << "" << int(Plain) << sorted(noDomain) << false << 0 << 1;
    // The code "new" is not among the domains the test creates. The rule must still report a
    // domain as present, and what suits no particular data type, such as the zoom, default and
    // length boxes, stays on.
    QTest::newRow("unknown domain: data type 0")
        << true << "input" << "new" << int(Plain)
        << sorted(QStringList {"txtDispHeight"} + enumOptions + search + strings) << true << 0
        << 1;
    // The base row for strings: the following string rows are best read as differences from it.
    // The URL area button is off for an input field, and with it the height box.
    QTest::newRow("string, input")
        << true << "input" << "str" << int(Plain)
        << sorted(QStringList {"txtDispHeight", "optStrUrlArea"} + enumOptions + search) << true
        << 0 << 1;
    // A display field takes no input, so the message, default and minimum length boxes go off. The
    // height box stays on because the URL area style is chosen; the next row, without that style,
    // expects it off.
    QTest::newRow("string, display, URL area")
        << true << "display" << "str" << int(UrlAreaStyle)
        << sorted(QStringList {"txtMessage"} + enumOptions + search + input) << true << 0 << 1;
    QTest::newRow("multibyte string, display only")
        << true << "display.alone" << "mbs" << int(Plain)
        << sorted(QStringList {"txtMessage", "txtDispHeight"} + enumOptions + search + input)
        << true << 0 << 1;
    // Two dependencies at once: the link to the domain locks the maximum display length, and the
    // unticked default box locks both default value boxes. The two check boxes themselves stay on,
    // or the user could not undo either choice.
    QTest::newRow("string, display length linked, no default")
        << true << "input" << "str" << int(DisplayLengthLinked | DefaultOff)
        << sorted(QStringList {"txtDispHeight", "optStrUrlArea", "txtDefaultValue",
                               "cboDefaultValue", "txtMaxDispLen"}
                  + enumOptions + search)
        << true << 0 << 1;
    QTest::newRow("string without label code")
        << true << "input" << "str" << int(NoLabelCode)
        << sorted(QStringList {"txtDispHeight", "optStrUrlArea", "cboLabelPosition"} + enumOptions
                  + search)
        << true << 0 << 1;
    // For a table field the domain is fixed, so its three boxes are off. The mandatory box goes
    // off as well because the table already demands a value; the next row, with a field optional
    // in its table, leaves it on.
    QTest::newRow("string of a mandatory table field")
        << true << "input" << "str" << int(TableField | TableMandatory)
        << sorted(domainBoxes + QStringList {"chkMandatoryInput", "txtDispHeight", "optStrUrlArea"}
                  + enumOptions + search)
        << true << 0 << 1;
    QTest::newRow("string of a reference table field: search description")
        << true << "input" << "str" << int(TableField | TableRef)
        << sorted(domainBoxes + QStringList {"txtDispHeight", "optStrUrlArea"} + enumOptions)
        << true << 0 << 1;
    // Compared with the unsegmented reference field above, the string styles and the display
    // length link are off, and so is the search description. The next row adds a search field to
    // the record, which turns the search description on again.
    QTest::newRow("segmented string of a reference table field")
        << true << "input" << "seg" << int(TableField | TableRef)
        << sorted(domainBoxes
                  + QStringList {"txtDispHeight", "chkLinkMaxDisplLenToDomain"} + enumOptions
                  + search + strings)
        << true << 0 << 1;
    QTest::newRow("segmented string of a reference table field with a search field")
        << true << "input" << "seg" << int(TableField | TableRef | WithSearchField)
        << sorted(domainBoxes + QStringList {"txtDispHeight", "chkLinkMaxDisplLenToDomain"}
                  + enumOptions + strings)
        << true << 0 << 1;
    // Three constants do not fit a check box, so that button and the Yes list are off while list
    // box and option set stay on.
    QTest::newRow("enumeration of 3 constants, option set: label left and locked")
        << true << "input" << "stat" << int(Plain)
        << sorted(QStringList {"txtDispHeight", "optCheckbox", "cboYesValue", "cboFieldZoom",
                               "txtZoomInd", "cboLabelPosition"}
                  + search + strings)
        << true << 0 << 0;
    // With two constants the check box and the Yes list become possible. The list box style leaves
    // the label position free, so index 1 survives; the next row uses the option set style and
    // expects 0 and a locked list.
    QTest::newRow("enumeration of 2 constants, list box")
        << true << "input" << "yesno" << int(ListBoxStyle)
        << sorted(QStringList {"txtDispHeight", "cboFieldZoom", "txtZoomInd"} + search + strings)
        << true << 2 << 1;
    QTest::newRow("enumeration of 2 constants on a reference table field")
        << true << "input" << "yesno" << int(TableField | TableRef)
        << sorted(domainBoxes
                  + QStringList {"txtDispHeight", "cboFieldZoom", "txtZoomInd", "cboLabelPosition"}
                  + search + strings)
        << true << 2 << 0;
    // The height box stays on for a text without any style being chosen, while for the strings
    // above it needs the URL area.
    QTest::newRow("text")
        << true << "input" << "note" << int(Plain) << sorted(enumOptions + search + strings)
        << true << 0 << 1;
    QTest::newRow("type 12: no maximum display length")
        << true << "input" << "t12" << int(Plain)
        << sorted(QStringList {"txtDispHeight", "chkLinkMaxDisplLenToDomain", "txtMaxDispLen"}
                  + enumOptions + search + strings)
        << true << 0 << 1;
}

void TestEnablingRules::enableFields()
{
    QFETCH(bool, mayHaveDomain);
    QFETCH(QString, fieldType);
    QFETCH(QString, domain);
    QFETCH(int, setup);
    QFETCH(QStringList, disabled);
    QFETCH(bool, domainPresentAfter);
    QFETCH(int, yesEntries);
    QFETCH(int, labelPositionIndex);

    // All the domains are made for each row, before the sheet is shown, and the row picks one by
    // typing its code. The number after the code is the data type; for the enumerations a count of
    // constants follows.
    DesignBuilder &design = *m_design;
    design.domain(QStringLiteral("str"), 6);
    design.domain(QStringLiteral("mbs"), 11);
    gaDomains[size_t(design.domain(QStringLiteral("seg"), 6))].bSegmented = true;
    design.domain(QStringLiteral("stat"), 7, 3);
    design.domain(QStringLiteral("yesno"), 7, 2);
    design.domain(QStringLiteral("note"), 10);
    design.domain(QStringLiteral("t12"), 12);
    Node *group = design.group(design.form(), 1);
    // Slot 1 of the field table is the field under test, and the same 1 is passed to showField
    // below.
    design.field(group, 1, 10);
    if (setup & WithSearchField)
        gaFields[1].sSearchField = QStringLiteral("dmcuno");
    gaFields[1].bTableMandatory = setup & TableMandatory;

    PropertySheet &sheet = showField(1);
    // Written after showField because that builds a new sheet with new vars. These flags stand in
    // for the checks that would otherwise work them out.
    sheet.vars.mbCurrentIsTableField = setup & TableField;
    sheet.vars.mbCurrentTableRef = setup & TableRef;
    sheet.vars.mbCurrentTableMandatory = setup & TableMandatory;
    const QString typeValue = fieldTypeEntry(fieldType);
    quietly([&](SheetControls &c) {
        // Everything ruled starts enabled, so whatever disabledOf finds later was turned off by
        // the rule. The rule turning something on is covered by checkOldField, where controls
        // start in the opposite state.
        for (const QString &name : kRuled)
            c.setEnabled(name, true);
        if (!domain.isEmpty()) {
            c.setText(QStringLiteral("txtDomainPackage"), QStringLiteral("dm"));
            c.setText(QStringLiteral("txtDomainCode"), domain);
        }
        msSetEnum(c, QStringLiteral("cboFieldType"), typeValue.toInt());
        c.setValue(QStringLiteral("chkNoControl"), setup & LabelOnly ? 1 : 0);
        c.setText(QStringLiteral("txtLabelCode"),
                  setup & NoLabelCode ? QStringLiteral("  ") : QStringLiteral("dmcuno"));
        c.setValue(setup & ListBoxStyle ? QStringLiteral("optListbox")
                                        : QStringLiteral("optOptionset"),
                   1);
        c.setValue(setup & UrlAreaStyle ? QStringLiteral("optStrUrlArea")
                                        : QStringLiteral("optStrNormal"),
                   1);
        c.setValue(QStringLiteral("chkDefault"), setup & DefaultOff ? 0 : 1);
        c.setValue(QStringLiteral("chkLinkMaxDisplLenToDomain"),
                   setup & DisplayLengthLinked ? 1 : 0);
        // These two entries and the label position are there to be changed: the results are
        // compared with yesEntries and labelPositionIndex, and a start of an empty list or index 0
        // could not show that the rule acted.
        c.addItem(QStringLiteral("cboYesValue"), QStringLiteral("Yes"), 1);
        c.addItem(QStringLiteral("cboYesValue"), QStringLiteral("No"), 2);
        c.setListIndex(QStringLiteral("cboYesValue"), 0);
        c.setListIndex(QStringLiteral("cboLabelPosition"), 1);
    });
    // Guards the setup. If the field type's number were not in the list, the row would run with
    // another type or none and might pass or fail for the wrong reason.
    QCOMPARE(miGetItemData(*m_controls, QStringLiteral("cboFieldType")), typeValue.toInt());

    // The argument works in both directions, so it needs a variable. On entry it says whether the
    // field may have a domain, on return whether one is present.
    bool domainPresent = mayHaveDomain;
    sheet.mEnableFields(domainPresent);

    MemorySheetControls &c = *m_controls;
    QCOMPARE(disabledOf(c), disabled);
    QCOMPARE(domainPresent, domainPresentAfter);
    QCOMPARE(c.listCount(QStringLiteral("cboYesValue")), yesEntries);
    QCOMPARE(c.listIndex(QStringLiteral("cboLabelPosition")), labelPositionIndex);
    // A domain typed in is known afterwards, also one the model did not know.
    if (domainPresentAfter)
        QVERIFY(giFindOrAddDomain(QStringLiteral("dm") + domain) > 0);
}

// While the sheet is being filled the rule must do nothing, as it would judge a mixture of old and
// new values. The domain, the Yes entry and label position 1 are things the rule acts on in
// enableFields, so a missing early return would leave a trace.
void TestEnablingRules::enableFieldsWaitsForTheFill()
{
    m_design->domain(QStringLiteral("stat"), 7, 3);
    m_design->field(m_design->group(m_design->form(), 1), 1, 10);
    PropertySheet &sheet = showField(1);
    quietly([](SheetControls &c) {
        c.setText(QStringLiteral("txtDomainPackage"), QStringLiteral("dm"));
        c.setText(QStringLiteral("txtDomainCode"), QStringLiteral("stat"));
        c.addItem(QStringLiteral("cboYesValue"), QStringLiteral("Yes"), 1);
        c.setListIndex(QStringLiteral("cboLabelPosition"), 1);
    });
    // Takes the full state and not just the enabled flags, since the rule also empties a list and
    // moves a selection.
    const QStringList before = statesOf(*m_controls, kRuled);

    sheet.vars.mbFilling = true;
    bool domainPresent = false;
    sheet.mEnableFields(domainPresent);

    QCOMPARE(statesOf(*m_controls, kRuled), before);
    QCOMPARE(domainPresent, false);
}

// ---- mCheckOldField --------------------------------------------------------------------

void TestEnablingRules::checkOldField_data()
{
    // The sheet's view of the field now, set against imageBefore, which tells what the field was
    // before. A table image on a field that is no longer a table field is what makes the rule drop
    // the old domain.
    QTest::addColumn<bool>("tableField");
    QTest::addColumn<bool>("tableMandatory");
    QTest::addColumn<QString>("imageBefore");
    QTest::addColumn<bool>("labelOnly");
    QTest::addColumn<bool>("button");
    QTest::addColumn<QString>("imageAfter");
    QTest::addColumn<bool>("noControlEnabled");
    QTest::addColumn<bool>("domainBoxesEnabled");
    QTest::addColumn<bool>("mandatoryEnabled");
    QTest::addColumn<bool>("domainKept");
    QTest::addColumn<QString>("tableDefaultAfter");

    // A table field keeps the image its definition gave it.
    QTest::newRow("table field, optional in its table")
        << true << false << "tablefield" << true << false << "tablefield" << false << false << true
        << true << "dmstat.open";
    // Mandatory in the table locks the mandatory box, which is the one difference in enabled
    // controls from the row above.
    QTest::newRow("table field, mandatory in its table")
        << true << true << "reffield" << false << false << "reffield" << false << false << false
        << true << "dmstat.open";
    // The domain came from the table, so it is cleared together with the minimum length and the
    // default value, and the domain boxes open for a new one. The next row does the same for a
    // reference field and keeps the "button" ending of the image.
    QTest::newRow("former table field turned plain")
        << false << false << "tablefield" << false << false << "ntfield" << true << true << true
        << false << "";
    QTest::newRow("former reference button field turned plain")
        << false << false << "reffieldbutton" << false << true << "ntfieldbutton" << true << true
        << true << false << "";
    // The old image is already a plain one, so the user's own domain and values must survive. The
    // table default is still dropped, since each row starts with one and a plain field has no
    // table to take it from.
    QTest::newRow("plain field stays plain")
        << false << false << "ntfield" << false << false << "ntfield" << true << true << true
        << true << "";
    // Label-only locks the domain boxes but leaves their text alone, so a domain is not lost by
    // ticking the box.
    QTest::newRow("plain button field made label-only")
        << false << false << "ntfieldbutton" << true << true << "labelbutton" << true << false
        << true << true << "";
    QTest::newRow("label-only field stays label-only")
        << false << false << "label" << true << false << "label" << true << false << true << true
        << "";
}

void TestEnablingRules::checkOldField()
{
    QFETCH(bool, tableField);
    QFETCH(bool, tableMandatory);
    QFETCH(QString, imageBefore);
    QFETCH(bool, labelOnly);
    QFETCH(bool, button);
    QFETCH(QString, imageAfter);
    QFETCH(bool, noControlEnabled);
    QFETCH(bool, domainBoxesEnabled);
    QFETCH(bool, mandatoryEnabled);
    QFETCH(bool, domainKept);
    QFETCH(QString, tableDefaultAfter);

    const qint16 str = m_design->domain(QStringLiteral("str"), 6);
    m_design->field(m_design->group(m_design->form(), 1), 1, 10);
    tField &field = gaFields[1];
    field.nDomainIndex = str;
    field.sTableDefault = QStringLiteral("dmstat.open");
    field.bTableMandatory = tableMandatory;
    // An index of 0 or above means the field has a button, so 0 counts as one and -1 stands for
    // none. This decides whether the new image name ends in "button".
    field.lCommandIndex = button ? 0 : -1;
    PropertySheet &sheet = showField(1);
    sheet.vars.mbCurrentIsTableField = tableField;
    sheet.vars.mbCurrentTableMandatory = tableMandatory;
    // Both images start equal and both must hold the new name afterwards, so that the next check
    // compares with the present kind of the field.
    sheet.vars.msOldNodeImage = imageBefore;
    sheet.vars.msNodeImage = imageBefore;
    quietly([&](SheetControls &c) {
        c.setValue(QStringLiteral("chkNoControl"), labelOnly ? 1 : 0);
        c.setText(QStringLiteral("txtDomainPackage"), QStringLiteral("dm"));
        c.setText(QStringLiteral("txtDomainCode"), QStringLiteral("str"));
        c.setText(QStringLiteral("txtMinInpLength"), QStringLiteral("12"));
        c.setValue(QStringLiteral("chkDefault"), 1);
        c.setText(QStringLiteral("txtDefaultValue"), QStringLiteral("abc"));
        // Each control starts opposite to its expected state, so a rule that leaves it alone
        // fails. The mandatory box is in kRuled too but has an expectation of its own, so it is
        // set again after the loop and must stay there.
        for (const QString &name : kRuled)
            c.setEnabled(name, !domainBoxesEnabled);
        c.setEnabled(QStringLiteral("chkNoControl"), !noControlEnabled);
        c.setEnabled(QStringLiteral("chkMandatoryInput"), !mandatoryEnabled);
    });

    sheet.mCheckOldField();

    MemorySheetControls &c = *m_controls;
    QCOMPARE(sheet.vars.msNodeImage, imageAfter);
    QCOMPARE(sheet.vars.msOldNodeImage, imageAfter);
    // A table field is never label-only.
    QCOMPARE(c.value(QStringLiteral("chkNoControl")), tableField ? 0 : int(labelOnly));
    QCOMPARE(c.enabled(QStringLiteral("chkNoControl")), noControlEnabled);
    for (const char *name : {"txtDomainPackage", "txtDomainCode", "cmdDomainZoom"})
        QCOMPARE(c.enabled(QString::fromLatin1(name)), domainBoxesEnabled);
    QCOMPARE(c.enabled(QStringLiteral("chkMandatoryInput")), mandatoryEnabled);
    QCOMPARE(field.sTableDefault, tableDefaultAfter);
    // The rule clears the boxes but not the record: the domain index stays at str even in the rows
    // where the domain texts are gone.
    QCOMPARE(field.nDomainIndex, str);
    const QStringList kept = {"dm", "str", "12", "abc"};
    // The minimum length goes back to "0", not to an empty text like the other three boxes.
    const QStringList reset = {"", "", "0", ""};
    QCOMPARE((QStringList {c.text(QStringLiteral("txtDomainPackage")),
                           c.text(QStringLiteral("txtDomainCode")),
                           c.text(QStringLiteral("txtMinInpLength")),
                           c.text(QStringLiteral("txtDefaultValue"))}),
             domainKept ? kept : reset);
}

void TestEnablingRules::cancelGivesTheTableDefaultBack_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("tableDefaultAfter");
    QTest::addColumn<bool>("domainBack");

    QTest::newRow("Cancel") << "cmdCancel" << "dmstat.open" << true;
    QTest::newRow("OK keeps what the rules left") << "cmdOk" << "" << false;
}

// A table field renamed to a plain name loses its table default while the
// user edits; leaving the sheet with Cancel gives it back.
void TestEnablingRules::cancelGivesTheTableDefaultBack()
{
    QFETCH(QString, button);
    QFETCH(QString, tableDefaultAfter);
    QFETCH(bool, domainBack);

    // An enumeration is used here because the table default names one of its values. Its index is
    // also what Cancel has to put back.
    const qint16 stat = m_design->domain(QStringLiteral("stat"), 7, 3);
    m_design->field(m_design->group(m_design->form(), 1), 1, 10);
    tField &field = gaFields[1];
    field.nDomainIndex = stat;
    field.sTableDefault = QStringLiteral("dmstat.open");
    field.bTableFieldChecked = true;
    ScriptedSheetChecks checks;
    PropertySheet &sheet = showField(1);
    field.sDomainPackage = QStringLiteral("dm");
    field.sDomainCode = QStringLiteral("stat");
    field.bIsTableField = true;
    sheet.vars.mbCurrentIsTableField = true;
    // The fill has to run while the field still is a table field with its default, so that Cancel
    // has the values from before the edit to return to. The comparison after it makes sure the
    // fill itself left the default alone.
    QVERIFY(sheet.mbFillProperties());
    QCOMPARE(field.sTableDefault, QStringLiteral("dmstat.open"));
    // Plays the rename: the flag says plain while the old image still says table field, the same
    // state as the "turned plain" row of checkOldField.
    sheet.vars.mbCurrentIsTableField = false;
    sheet.vars.msOldNodeImage = QStringLiteral("tablefield");

    sheet.mCheckOldField();
    // Cleared by hand because mCheckOldField leaves the index in the record. With it at 0, a
    // domain that is back after Cancel can only have been restored.
    field.nDomainIndex = 0;
    QCOMPARE(field.sTableDefault, QString());

    m_window->calls.clear();
    if (button == QLatin1String("cmdCancel"))
        sheet.cmdCancel_Click();
    else
        sheet.cmdOk_Click();
    QCOMPARE(field.sTableDefault, tableDefaultAfter);
    // The cast keeps both branches and the compared field at qint16. A plain 0 would turn the
    // expression into an int, and QCOMPARE wants both sides to have the same type.
    QCOMPARE(field.nDomainIndex, domainBack ? stat : qint16(0));
    QVERIFY(!m_controls->visible(kWindow));
}

// ---- The view-field boxes --------------------------------------------------------------

void TestEnablingRules::dependentBox_data()
{
    // The expected values follow from where the shown field stands in the tree and from its own
    // flags. dependent is the state the box is changed to, and ownViewField is the flag in the
    // shown field's record.
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<int>("dependent");
    QTest::addColumn<bool>("ownViewField");
    QTest::addColumn<int>("viewFieldValue");
    QTest::addColumn<bool>("viewFieldEnabled");
    QTest::addColumn<int>("occValue");
    QTest::addColumn<bool>("occEnabled");

    // The source's occurrence flag is set and the shown field's is not, so
    // that a value taken from the wrong field shows.
    QTest::newRow("dependent under a view field: the parent's")
        << Shape::UnderViewField << 1 << false << 1 << false << 1 << false;
    QTest::newRow("dependent after a view field in a group: the sibling's")
        << Shape::AfterViewField << 1 << false << 1 << false << 1 << false;
    // The same tree as the row before with the box unticked: the sibling no longer counts, and the
    // view-field box is free again with the record's own value.
    QTest::newRow("no longer dependent after a view field: its own")
        << Shape::AfterViewField << 0 << false << 0 << true << 0 << false;
    // The field right above it is the source, and that one is plain. The view field further up in
    // the group must not be reached past it.
    QTest::newRow("dependent under a plain field after a view field: not inherited")
        << Shape::UnderPlainAfterView << 1 << false << 0 << false << 0 << false;
    QTest::newRow("dependent first in a group: free")
        << Shape::FirstInGroup << 1 << false << 0 << true << 0 << false;
    // The occurrence box is free for a view field of another table that stands in the
    // multi-occurrence. The next row changes the table alone, and the box is locked while keeping
    // its value.
    QTest::newRow("own view field of another table in the multi-occurrence")
        << Shape::OwnOfOtherTable << 0 << true << 1 << true << 1 << true;
    QTest::newRow("own view field of the main table")
        << Shape::OwnOfMainTable << 0 << true << 1 << true << 1 << false;
    QTest::newRow("own view field, dependent under a plain field")
        << Shape::UnderPlainAfterView << 1 << true << 1 << false << 0 << false;
    // The flag comes from the direct source, the middle of the chain.
    QTest::newRow("dependent at the end of a chain of dependent fields")
        << Shape::Chain << 1 << false << 1 << false << 0 << false;
    QTest::newRow("one of the host's view fields: the record's flag, no independence")
        << Shape::HostViewField << 1 << true << 1 << false << 0 << false;
}

void TestEnablingRules::dependentBox()
{
    QFETCH(Shape, shape);
    QFETCH(int, dependent);
    QFETCH(bool, ownViewField);
    QFETCH(int, viewFieldValue);
    QFETCH(bool, viewFieldEnabled);
    QFETCH(int, occValue);
    QFETCH(bool, occEnabled);

    DesignBuilder &design = *m_design;
    Node *group = design.group(design.form(), 1);
    // Adds a view field with the occurrence flag set. It does not hand back the node, so the cases
    // that need it as a parent look it up by its key, f_1 for slot 1.
    const auto viewSource = [&](Node *parent, qint32 slot) {
        design.field(parent, slot, qint16(slot * 10));
        gaFields[size_t(slot)].bIsViewField = true;
        gaFields[size_t(slot)].bOccIndependentViewField = true;
    };
    Node *parent = group;
    switch (shape) {
    case Shape::UnderViewField:
    case Shape::HostViewField:
        viewSource(group, 1);
        parent = m_window->groups.node(QStringLiteral("f_1"));
        break;
    case Shape::AfterViewField:
        viewSource(group, 1);
        break;
    case Shape::UnderPlainAfterView:
        viewSource(group, 1);
        parent = design.field(group, 2, 20);
        break;
    case Shape::Chain:
        viewSource(group, 1);
        // The middle field is dependent but has no occurrence flag of its own, while the field at
        // the top has it. The expected 1 for the view field and 0 for the occurrence box tell the
        // two sources apart.
        parent = design.field(m_window->groups.node(QStringLiteral("f_1")), 2, 20);
        gaFields[2].bDependent = true;
        break;
    case Shape::FirstInGroup:
    case Shape::OwnOfOtherTable:
    case Shape::OwnOfMainTable:
        break;
    }
    // The part before the dot is the table, and it decides whether the field belongs to the main
    // table.
    const QString name = shape == Shape::OwnOfMainTable ? QStringLiteral("dmord100.orno")
        : shape == Shape::HostViewField                 ? QStringLiteral("dmord100.cuno")
                                                        : QStringLiteral("dmitm001.item");
    design.field(parent, 5, 50, 5, name);
    tField &shown = gaFields[5];
    shown.bIsViewField = ownViewField;
    // Set for all shapes, so where the occurrence box is expected to be locked, the
    // multi-occurrence condition is not the reason. viewFieldBox covers that condition.
    shown.bFieldInMultiOcc = true;
    if (shape == Shape::OwnOfOtherTable || shape == Shape::OwnOfMainTable)
        shown.bOccIndependentViewField = true;
    if (shape == Shape::HostViewField) {
        // Overwrites the first blanks in place, so the string keeps the width init gave it.
        gsHostViewFields.replace(0, name.size(), name);
        glHostViewFieldCount = 1;
    }

    showField(5);
    // Each box starts opposite to what the rule should leave.
    quietly([&](SheetControls &c) {
        // Starting from the other value makes the later setting a real change: for dependent 1 the
        // box starts at 0.
        c.setValue(QStringLiteral("chkDependent"), 1 - dependent);
        c.setValue(QStringLiteral("chkViewField"), 1 - viewFieldValue);
        c.setEnabled(QStringLiteral("chkViewField"), !viewFieldEnabled);
        c.setValue(QStringLiteral("chkOccIndependent"), 1 - occValue);
        c.setEnabled(QStringLiteral("chkOccIndependent"), !occEnabled);
    });

    // This is the one change made with the sheet listening, so the rule runs through the event as
    // it would for a click and not by a direct call.
    m_controls->setValue(QStringLiteral("chkDependent"), dependent);

    MemorySheetControls &c = *m_controls;
    QCOMPARE(c.value(QStringLiteral("chkViewField")), viewFieldValue);
    QCOMPARE(c.enabled(QStringLiteral("chkViewField")), viewFieldEnabled);
    QCOMPARE(c.value(QStringLiteral("chkOccIndependent")), occValue);
    QCOMPARE(c.enabled(QStringLiteral("chkOccIndependent")), occEnabled);
}

void TestEnablingRules::dependentBoxWithoutMainTable_data()
{
    QTest::addColumn<bool>("mainTable");
    QTest::addColumn<int>("sessionType");

    // Each row takes away one condition. The second keeps the main table but uses session type 2
    // in place of the 1 that init sets.
    QTest::newRow("no main table") << false << 1;
    QTest::newRow("session type 2") << true << 2;
}

void TestEnablingRules::dependentBoxWithoutMainTable()
{
    QFETCH(bool, mainTable);
    QFETCH(int, sessionType);

    Node *group = m_design->group(m_design->form(), 1);
    Node *source = m_design->field(group, 1, 10);
    gaFields[1].bIsViewField = true;
    m_design->field(source, 2, 20);
    // Cleared in the global and in the fake host alike, so no main table can be found through
    // either.
    if (!mainTable) {
        gsMainTable.clear();
        m_modelHost->mainTable.clear();
    }
    gFormContext.iSessionType = qint16(sessionType);
    showField(2);
    // A dependent field right under a view field would take over its value, as the first row of
    // dependentBox shows. Here both boxes have to stay as they were, value and state.
    const QStringList boxes = {"chkViewField", "chkOccIndependent"};
    const QStringList before = statesOf(*m_controls, boxes);

    m_controls->setValue(QStringLiteral("chkDependent"), 1);

    QCOMPARE(statesOf(*m_controls, boxes), before);
}

void TestEnablingRules::viewFieldBox_data()
{
    QTest::addColumn<int>("checked");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("multiOcc");
    QTest::addColumn<bool>("occEnabled");

    // The occurrence box needs three things at once: the view-field box ticked, another table than
    // the main one, and a place in the multi-occurrence. Each row after this one takes away
    // exactly one of them.
    QTest::newRow("checked, other table, multi-occurrence") << 1 << "dmitm001.item" << true << true;
    QTest::newRow("unchecked") << 0 << "dmitm001.item" << true << false;
    QTest::newRow("field of the main table") << 1 << "dmord100.orno" << true << false;
    QTest::newRow("not in the multi-occurrence") << 1 << "dmitm001.item" << false << false;
}

void TestEnablingRules::viewFieldBox()
{
    QFETCH(int, checked);
    QFETCH(QString, name);
    QFETCH(bool, multiOcc);
    QFETCH(bool, occEnabled);

    m_design->field(m_design->group(m_design->form(), 1), 1, 10, 5, name);
    gaFields[1].bFieldInMultiOcc = multiOcc;
    showField(1);
    quietly([&](SheetControls &c) {
        c.setValue(QStringLiteral("chkViewField"), 1 - checked);
        c.setEnabled(QStringLiteral("chkOccIndependent"), !occEnabled);
        // Must still be 1 at the end. This rule locks or frees the occurrence box but does not
        // untick it, so the choice is there again when the box is freed.
        c.setValue(QStringLiteral("chkOccIndependent"), 1);
    });

    m_controls->setValue(QStringLiteral("chkViewField"), checked);

    QCOMPARE(m_controls->enabled(QStringLiteral("chkOccIndependent")), occEnabled);
    QCOMPARE(m_controls->value(QStringLiteral("chkOccIndependent")), 1);
}

// ---- Neighbours: the label positions and the element box ---------------------------------

void TestEnablingRules::labelPositionsOfLabelOnly_data()
{
    // The label-only states set one after the other, with the rule run after each. {1, 0, 1}
    // removes the third entry, appends it and removes it again.
    QTest::addColumn<QList<int>>("labelOnlySteps");
    QTest::addColumn<QStringList>("entries");

    const QStringList all = {"Left of the field 1", "Above the field 2", "Right of the field 3"};
    const QStringList withoutRight = all.mid(0, 2);
    QTest::newRow("label-only") << QList<int> {1} << withoutRight;
    // Repeated steps show that the rule remembers what it did. Working from the check box alone, a
    // second 1 would take away "Above the field" too, and a second 0 would append a double.
    QTest::newRow("label-only twice removes one") << QList<int> {1, 1} << withoutRight;
    QTest::newRow("back to a field") << QList<int> {1, 0} << all;
    QTest::newRow("back twice appends one") << QList<int> {1, 0, 0} << all;
    QTest::newRow("a field that never was label-only") << QList<int> {0} << all;
    QTest::newRow("label-only again") << QList<int> {1, 0, 1} << withoutRight;
}

void TestEnablingRules::labelPositionsOfLabelOnly()
{
    QFETCH(QList<int>, labelOnlySteps);
    QFETCH(QStringList, entries);

    m_design->field(m_design->group(m_design->form(), 1), 1, 10);
    PropertySheet &sheet = showField(1);
    // The list with pictures offers the label positions as well but must keep its three entries
    // whatever the steps, so its content is recorded before the first one.
    const QString pictureList = QStringLiteral("cboLabelPosPict");
    const QStringList pictureEntries = entriesOf(*m_controls, pictureList);
    QCOMPARE(pictureEntries.size(), 3);

    for (const int labelOnly : labelOnlySteps) {
        // The box is set quietly so that the rule runs once per step, through the direct call
        // below.
        quietly([labelOnly](SheetControls &c) {
            c.setValue(QStringLiteral("chkNoControl"), labelOnly);
        });
        sheet.mSetLabelAlignEnum();
    }

    QCOMPARE(entriesOf(*m_controls, QStringLiteral("cboLabelPosition")), entries);
    // The flag has to agree with the list: set while the third entry is out, clear when it is in,
    // also for a field that was not label-only at any step.
    QCOMPARE(sheet.vars.mbLabelPosItemRemoved, entries.size() == 2);
    QCOMPARE(entriesOf(*m_controls, pictureList), pictureEntries);
}

void TestEnablingRules::elementBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    // What is typed is shown again as a number, so "007" becomes 7 and an empty box becomes 0. The
    // value -1 stands for multi-currency and has to pass unchanged.
    QTest::newRow("leading zeros") << "007" << "7";
    QTest::newRow("empty") << "" << "0";
    QTest::newRow("multi-currency") << "-1" << "-1";
}

// Leaving the box as the user does, with the failed flag of an earlier check
// still set.
void TestEnablingRules::elementBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    m_design->field(m_design->group(m_design->form(), 1), 1, 10);
    PropertySheet &sheet = showField(1);
    MemorySheetControls &c = *m_controls;
    // The box must have the focus first, since leaving it is what starts the check. The text is
    // then put in quietly, so nothing reacts before the focus moves on.
    c.moveFocus(QStringLiteral("txtElement"));
    QCOMPARE(c.activeControl(), QStringLiteral("txtElement"));
    quietly([&](SheetControls &controls) {
        controls.setText(QStringLiteral("txtElement"), typed);
    });
    sheet.vars.mbValidationFailed = true;

    // Moving the focus away runs the box's check, which has to rewrite the text, copy it to the
    // label on pages 1 to 6 and clear the failed flag left from before.
    c.moveFocus(QStringLiteral("txtMessage"));

    QCOMPARE(c.text(QStringLiteral("txtElement")), shown);
    for (int page = 1; page <= 6; ++page)
        QCOMPARE(c.text(QStringLiteral("lblElementText(%1)").arg(page)), shown);
    QVERIFY(!sheet.vars.mbValidationFailed);
}

// The test class is declared in a .cpp file, so the generated meta-object code has to be included
// below, after the class is complete; without it the Q_OBJECT members would not link.
QTEST_MAIN(TestEnablingRules)
#include "tst_enablingrules.moc"
