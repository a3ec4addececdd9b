// The field sheet's controls that follow the shown field's domain, over
// controls held in memory with scripted checks, against the simulated host
// for the captions, the demo domains and the format call: the data type
// applied to the whole sheet, the defaults of a new domain and of the
// styles, the reset of the domain and the three link boxes with the MO
// length that follows the display length.

#include "DesignBuilder.h"
#include "MemorySheetControls.h"
#include "ModelDoubles.h"
#include "ScriptedSheetChecks.h"
#include "SheetHostFixture.h"

#include "host/CallPath.h"
#include "model/Domains.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "properties/EnumLists.h"
#include "properties/PropertySheet.h"
#include "validation/SheetInventory.h"
#include "store/DomainFetchers.h"
#include "store/EnumCache.h"
#include "validation/globals.h"

#include <QMap>
#include <QtTest>

#include <memory>

using namespace qme;
using namespace qme::test;

namespace {

// The window's own name on the sheet; showField puts the field sheet's tag on it.
const QString kWindow = QStringLiteral("frm_Properties");
// The host function whose calls are counted and made to fail. Each logged call has the form
// vemo.format(type,"format",number,number).
const QString kFormat = QStringLiteral("vemo.format");

// One control's state as one text: a box's value or another control's
// text, enabled, hidden, out of the tab order, and a list's entries with
// the selected one marked.
QString controlState(const MemorySheetControls &c, const QString &name)
{
    // The kind decides what is told. A checked, locked box gives "v1 off"; a list with its first
    // entry selected gives "'Left' on [*Left,Right]". The expected texts in the tests are written
    // in this form, so a change here changes them all.
    const SheetControlKind kind = c.kind(name);
    const bool hasValue
        = kind == SheetControlKind::CheckBox || kind == SheetControlKind::OptionButton;
    // A box's caption is left out; its value tells.
    QString state = hasValue ? QStringLiteral("v%1").arg(c.value(name))
                             : QStringLiteral("'%1'").arg(c.text(name));
    state += c.enabled(name) ? QStringLiteral(" on") : QStringLiteral(" off");
    if (!c.visible(name))
        state += QStringLiteral(" hidden");
    if (!c.tabStop(name))
        state += QStringLiteral(" notab");
    // The star goes to the entry whose index equals listIndex, so a list with no selection shows
    // its entries without a star, as "[Left,Right]" does in the row "no domain, alignments kept".
    // An empty list still shows "[]".
    if (kind == SheetControlKind::DropDownList || kind == SheetControlKind::ComboBox) {
        QStringList entries;
        for (int i = 0; i < c.listCount(name); ++i)
            entries << (i == c.listIndex(name) ? QStringLiteral("*") : QString())
                           + c.listText(name, i);
        state += QStringLiteral(" [%1]").arg(entries.join(QLatin1Char(',')));
    }
    return state;
}

// Every control of the sheet by name.
QMap<QString, QString> sheetState(const MemorySheetControls &c)
{
    // The map is ordered by control name, which gives changes() a fixed order whatever the order
    // of the inventory.
    QMap<QString, QString> state;
    for (const SheetControlRow &row : sheetInventory()) {
        const QString name = QString::fromLatin1(row.name);
        state.insert(name, controlState(c, name));
    }
    return state;
}

// The controls whose state differs, as "name: before -> after".
QStringList changes(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    // Walks the later state only. Both maps come from sheetState() and so hold the same names; a
    // control found only in the earlier one would not be reported.
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) != it.value())
            changed << QStringLiteral("%1: %2 -> %3").arg(it.key(), before.value(it.key()),
                                                          it.value());
    }
    return changed;
}

} // namespace

// Qt Test runs init() and cleanup() around every test function and every data row, so each row
// starts with fresh controls and one field in slot 1. A test calls showField() with a domain's
// index, puts values into the controls, then either calls a method of the sheet or clicks a
// control, and compares controls, recorded checks and host calls. The globals behind the model are
// shared by all tests, which is why init() sets them and cleanup() puts them back.
class TestDomainRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void resetEmptiesTheDomainValues();
    void resetRunsTheDefaultRuleOnlyWhenChecked();
    void maxInputLink();
    void maxDisplayLink_data();
    void maxDisplayLink();
    void failedFormatCallKeepsTheMaxDisplayLength();
    void formatLink_data();
    void formatLink();
    void labelLengthRelink_data();
    void labelLengthRelink();
    void linkBoxesClearTheFailedFlagOnLeaving();
    void captionsByDataType_data();
    void captionsByDataType();
    void domainDataOnTheSheet_data();
    void domainDataOnTheSheet();
    void stringStylesAndSearchField_data();
    void stringStylesAndSearchField();
    void labelLengthFollowsTheNewDomain();
    void newCheckBoxDomain();
    void newTextDomain();
    void enumerationStyleSwitches();
    void optionSetEnablesAutoEnableByChildren_data();
    void optionSetEnablesAutoEnableByChildren();
    void stringStyleDefaults_data();
    void stringStyleDefaults();

private:
    // A field in slot 1 of the domain at domainIndex, shown on a field
    // sheet over memory controls.
    PropertySheet &showField(qint16 domainIndex);
    // A demo domain ("amnt", "yesno", ...) fetched from the host with its
    // constants.
    qint16 demoDomain(const QString &code);
    // A domain of the test's own, with the lengths and format given.
    qint16 ownDomain(const QString &code, qint16 dataType, qint16 maxDisp, qint16 maxInp,
                     const QString &format = QString(), qint16 formatLength = 0);
    // Valid only after showField(), which creates the controls; before that the pointer is null.
    MemorySheetControls &c() { return *m_controls; }
    // The domain a row names: "" none, a demo code, or one of the test's
    // own ("segmented", "string80", "time", "byte").
    qint16 namedDomain(const QString &name);
    // Applies "control=v1" (a value), "control='text'" and "control=[]" (an
    // emptied list) settings in order.
    void apply(const QStringList &settings);

    // Members are destroyed in reverse order, so the sheet goes before the controls it refers to,
    // and the design before its tree. Keep this order when adding one.
    SheetHostFixture m_host;
    std::unique_ptr<ScriptedSheetChecks> m_checks;
    std::unique_ptr<NodeTree> m_tree;
    std::unique_ptr<DesignBuilder> m_design;
    std::unique_ptr<MemorySheetControls> m_controls;
    std::unique_ptr<PropertySheet> m_sheet;
};

// Prepares everything but the sheet. The host comes first, since the demo domains and the format
// calls of the tests go to it; a failed step ends the function at once and fails the test with it.
void TestDomainRules::init()
{
    QVERIFY2(m_host.setUp(), qPrintable(m_host.reason()));
    QVERIFY(gENUM_FillEnums());
    gFormContext.iSessionType = 1;
    // The release most tests run under. The rows of stringStyleDefaults() set their own, because
    // the string styles behave differently under 2019.
    glToolsRelease = 2020;
    m_checks = std::make_unique<ScriptedSheetChecks>();
    m_tree = std::make_unique<NodeTree>();
    m_design = std::make_unique<DesignBuilder>(*m_tree);
    // Puts the one field into slot 1, directly under the form. showField() and the tests reach it
    // with fieldAt(1).
    m_design->field(m_design->form(), 1, 10);
}

// Takes things down in the reverse order of their making: the sheet before its controls, the
// design before its tree, the host last. The old domain code and package and the release are
// globals that would otherwise reach the next test.
void TestDomainRules::cleanup()
{
    m_sheet.reset();
    m_controls.reset();
    m_design.reset();
    m_tree.reset();
    m_checks.reset();
    gsOldDomainPackage.clear();
    gsOldDomainCode.clear();
    glToolsRelease = 0;
    m_host.tearDown();
}

// The order matters: the field gets its domain, the controls exist before the sheet that refers to
// them, and the lists are filled once the window carries the field sheet's tag. Setting mlIndex
// last points the sheet at slot 1. Call it once in a test, and before setting any control, because
// it replaces all controls with new ones.
PropertySheet &TestDomainRules::showField(qint16 domainIndex)
{
    DesignBuilder::fieldAt(1).nDomainIndex = domainIndex;
    m_controls = std::make_unique<MemorySheetControls>();
    // The size is a constant, so nothing in these tests depends on the screen they run on.
    m_sheet = std::make_unique<PropertySheet>(*m_controls, [] { return QSize(12000, 12000); });
    m_controls->setTag(kWindow, kFieldSheet);
    mFillLists(*m_controls);
    m_sheet->vars.mlIndex = 1;
    return *m_sheet;
}

// Adds the domain under its full code, "dmyesno" for "yesno", and then fetches the domains' data
// and after them the enumeration constants. The index is taken before the fetches and used after
// them, so it relies on the fetches leaving entries in their places.
qint16 TestDomainRules::demoDomain(const QString &code)
{
    const qint16 index = giFindOrAddDomain(QStringLiteral("dm") + code);
    gFetchDomains();
    gFetchEnumConstants();
    return index;
}

// Adds the domain through the design and fills it in place, without a fetch from the host. What is
// left out means no format and a format length of 0.
qint16 TestDomainRules::ownDomain(const QString &code, qint16 dataType, qint16 maxDisp,
                                  qint16 maxInp, const QString &format, qint16 formatLength)
{
    const qint16 index = m_design->domain(code, dataType);
    // The reference is taken after the domain was added and must not be kept over another
    // addition, which can move the entries of gaDomains.
    tDomain &d = gaDomains[size_t(index)];
    d.iMaxDispLen = maxDisp;
    d.iMaxInpLen = maxInp;
    d.sDisplayFormat = format;
    d.nDisplayFormatLength = formatLength;
    return index;
}

// The test's own names are tried first; whatever is left is taken for a demo code and fetched. A
// new own name therefore needs its branch above the last line, or it is looked up at the host.
qint16 TestDomainRules::namedDomain(const QString &name)
{
    if (name.isEmpty())
        return 0;
    if (name == QLatin1String("segmented")) {
        const qint16 index = ownDomain(name, 6, 20, 20);
        gaDomains[size_t(index)].bSegmented = true;
        return index;
    }
    if (name == QLatin1String("string80"))
        return ownDomain(name, 6, 80, 80);
    // The lengths differ on purpose: 8 is the domain's display length and 5 the length of "hh:mm",
    // so a test can tell which of the two reached the box.
    if (name == QLatin1String("time"))
        return ownDomain(name, 12, 8, 8, QStringLiteral("hh:mm"), 5);
    if (name == QLatin1String("byte"))
        return ownDomain(name, 1, 3, 3);
    return demoDomain(name);
}

// Each setting is cut at its first equals sign, so a text may hold further ones. For
// "txtMaxInpLen='300'" the name is txtMaxInpLen and the rest, five characters long, loses its two
// quotes and gives 300. For "chkLinkMaxInpLenToDomain=v1" the letter is dropped and 1 is set.
void TestDomainRules::apply(const QStringList &settings)
{
    // The list order counts: a text set after a link box is what the box holds when the tested
    // call starts, whatever the link did before.
    for (const QString &setting : settings) {
        const qsizetype eq = setting.indexOf(QLatin1Char('='));
        const QString name = setting.left(eq);
        const QString what = setting.mid(eq + 1);
        if (what == QLatin1String("[]"))
            c().clearList(name);
        else if (what.startsWith(QLatin1Char('\'')))
            c().setText(name, what.mid(1, what.size() - 2));
        else
            c().setValue(name, what.mid(1).toInt());
    }
}

// ---- The reset ------------------------------------------------------------------------

void TestDomainRules::resetEmptiesTheDomainValues()
{
    // The field keeps a real domain with lengths of 30, so a length copied from the domain would
    // show as 30 and can be told from the 0 of the reset.
    PropertySheet &sheet = showField(ownDomain(QStringLiteral("dsca"), 6, 30, 30));
    // The links are opened and every value below is set to something other than its reset value; a
    // control that already held it would not appear among the changes.
    for (const char *box : {"chkLinkDisplFormatToDomain", "chkLinkMaxDisplLenToDomain",
                            "chkLinkMaxInpLenToDomain"})
        c().setValue(QLatin1String(box), 0);
    c().setText(QStringLiteral("txtDomainPackage"), QStringLiteral("dm"));
    c().setText(QStringLiteral("txtDomainCode"), QStringLiteral("dsca"));
    c().setText(QStringLiteral("lblDataTypeText"), QStringLiteral("String (30)"));
    c().setText(QStringLiteral("lblTableDefaultVal"), QStringLiteral("Open"));
    c().setText(QStringLiteral("txtDefaultValue"), QStringLiteral("dmstat.open"));
    c().setText(QStringLiteral("txtMinInpLength"), QStringLiteral("3"));
    c().setText(QStringLiteral("txtDisplayFormat"), QStringLiteral("X(30)"));
    c().setText(QStringLiteral("txtMaxDispLen"), QStringLiteral("25"));
    c().setText(QStringLiteral("txtMaxInpLen"), QStringLiteral("28"));
    gsOldDomainPackage = QStringLiteral("dm");
    gsOldDomainCode = QStringLiteral("dsca");
    const qint16 domainIndex = DesignBuilder::fieldAt(1).nDomainIndex;
    // Taken after all settings, so only what the reset does is compared.
    const auto before = sheetState(c());

    sheet.mResetDomainProps();

    // Each link box was checked while unchecked, which locked its box
    // (and copied the domain's value first); the reset value stands.
    QStringList expected {
        "chkLinkDisplFormatToDomain: v0 on -> v1 on",
        "chkLinkMaxDisplLenToDomain: v0 on -> v1 on",
        "chkLinkMaxInpLenToDomain: v0 on -> v1 on",
        "cboDefaultValue: 'cboDefaultValue' on [] -> 'cboDefaultValue' off []",
        "lblDataTypeText: 'String (30)' on -> '' on",
        "lblTableDefaultVal: 'Open' on -> '' on",
        "txtDefaultValue: 'dmstat.open' on -> '' off",
        "txtDisplayFormat: 'X(30)' on -> '' off",
        "txtDomainCode: 'dsca' on -> '' on",
        "txtDomainPackage: 'dm' on -> '' on",
        "txtMaxDispLen: '25' on -> '0' off",
        "txtMaxInpLen: '28' on -> '0' off",
        "txtMinInpLength: '3' on -> '0' on",
    };
    // changes() reports by control name, while the list above is grouped by kind; sorting brings
    // both into the same order.
    expected.sort();
    // The whole sheet is compared, not just the controls listed, so the test also fails when the
    // reset touches one it should leave alone.
    QCOMPARE(changes(before, sheetState(c())), expected);
    QVERIFY(gsOldDomainPackage.isEmpty());
    QVERIFY(gsOldDomainCode.isEmpty());
    // The reset empties the sheet only. The field itself still points to its domain afterwards.
    QCOMPARE(DesignBuilder::fieldAt(1).nDomainIndex, domainIndex);
    // The MO length does not follow: nothing is checked.
    QVERIFY(m_checks->calls.isEmpty());
}

void TestDomainRules::resetRunsTheDefaultRuleOnlyWhenChecked()
{
    // The default box's own rule is the option rules' business; here the
    // box ends unchecked whatever it held, and the links checked.
    PropertySheet &sheet = showField(0);
    // Starts with the default box checked, so that the reset has something to uncheck; with the
    // box off, both ways of entering a default value must end locked.
    c().setValue(QStringLiteral("chkDefault"), 1);
    sheet.mResetDomainProps();
    QCOMPARE(c().value(QStringLiteral("chkDefault")), 0);
    QVERIFY(!c().enabled(QStringLiteral("txtDefaultValue")));
    QVERIFY(!c().enabled(QStringLiteral("cboDefaultValue")));
    for (const char *box : {"chkLinkDisplFormatToDomain", "chkLinkMaxDisplLenToDomain",
                            "chkLinkMaxInpLenToDomain"})
        QCOMPARE(c().value(QLatin1String(box)), 1);
}

// ---- The link boxes ------------------------------------------------------------------

void TestDomainRules::maxInputLink()
{
    // The display length 30 and the input length 28 differ, so the 28 expected below can come only
    // from the input length.
    showField(ownDomain(QStringLiteral("dsca"), 6, 30, 28));
    const QString link = QStringLiteral("chkLinkMaxInpLenToDomain");
    const QString box = QStringLiteral("txtMaxInpLen");
    c().setText(box, QStringLiteral("12"));

    // The box starts unchecked, so the first click links: the 12 is replaced by the domain's 28
    // and the length box is locked.
    c().click(link);
    QCOMPARE(c().text(box), QStringLiteral("28"));
    QVERIFY(!c().enabled(box));

    // The second click unlinks. It opens the length box but does not bring the 12 back; the copied
    // 28 stays as the starting value for editing.
    c().click(link);
    QCOMPARE(c().value(link), 0);
    QCOMPARE(c().text(box), QStringLiteral("28"));
    QVERIFY(c().enabled(box));
}

void TestDomainRules::maxDisplayLink_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("formatCalls");

    // "dd-mm-yyyy" has ten characters, and the host answers 10. The domain's own 30 is not used
    // for a date, and both lengths are sent to the host as 0.
    QTest::newRow("date: the host's length of the format")
        << 9 << "dd-mm-yyyy" << "10" << QStringList {"vemo.format(9,\"dd-mm-yyyy\",0,0)"};
    // For a time, linking neither copies the domain's 30 nor asks the host; the 7 typed before
    // stays and only the box is locked.
    QTest::newRow("time: the text stays") << 12 << "hh:mm" << "7" << QStringList();
    QTest::newRow("string: the domain's") << 6 << "" << "30" << QStringList();
}

void TestDomainRules::maxDisplayLink()
{
    QFETCH(int, dataType);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QFETCH(QStringList, formatCalls);

    // Three numbers are kept apart here: 30 from the domain, 7 in the box and 10 from the host.
    // The result shows which source was used.
    showField(ownDomain(QStringLiteral("own"), qint16(dataType), 30, 30, format));
    c().setText(QStringLiteral("txtDisplayFormat"), format);
    c().setText(QStringLiteral("txtMaxDispLen"), QStringLiteral("7"));
    // Leaves only the calls made by the click in the log; the settings above could have caused
    // some.
    m_host.host->clearCallLog();

    c().click(QStringLiteral("chkLinkMaxDisplLenToDomain"));

    QCOMPARE(c().text(QStringLiteral("txtMaxDispLen")), expected);
    QVERIFY(!c().enabled(QStringLiteral("txtMaxDispLen")));
    QCOMPARE(m_host.calls(kFormat), formatCalls);

    // Unlinking opens the box and keeps the length that linking left there, whichever source it
    // came from.
    c().click(QStringLiteral("chkLinkMaxDisplLenToDomain"));
    QCOMPARE(c().text(QStringLiteral("txtMaxDispLen")), expected);
    QVERIFY(c().enabled(QStringLiteral("txtMaxDispLen")));
}

void TestDomainRules::failedFormatCallKeepsTheMaxDisplayLength()
{
    showField(ownDomain(QStringLiteral("date"), 9, 10, 10, QStringLiteral("dd-mm-yyyy")));
    // The recorded length 14 differs from the 12 in the box, so the test shows that a failed call
    // leaves the box as it is and does not write the recorded length into it.
    DesignBuilder::fieldAt(1).iFieldLength = 14;
    c().setValue(QStringLiteral("chkLinkLabLenToDispLen"), 1);
    c().setText(QStringLiteral("txtDisplayFormat"), QStringLiteral("dd-mm-yyyy"));
    c().setText(QStringLiteral("txtMaxDispLen"), QStringLiteral("12"));
    c().setText(QStringLiteral("txtLabelLengthMO"), QStringLiteral("5"));
    m_checks->calls.clear();
    // One injected error fails one call. The click makes two: the first, for the display length,
    // fails and the 12 stays; the second, for the MO length, succeeds and turns the 5 into 10.
    m_host.host->injectHostError(kLibExtInt, kFormat);

    c().click(QStringLiteral("chkLinkMaxDisplLenToDomain"));

    QCOMPARE(c().text(QStringLiteral("txtMaxDispLen")), QStringLiteral("12"));
    // The MO length still follows, from the recorded length; the length
    // call succeeds this time.
    QCOMPARE(c().text(QStringLiteral("txtLabelLengthMO")), QStringLiteral("10"));
    // The new MO length is checked once, as it is whenever the sheet changes it.
    QCOMPARE(m_checks->calls, QStringList {"control txtLabelLengthMO 2 "});
    QCOMPARE(m_host.messages->records.size(), 1); // the call path's own report
    m_host.messages->records.clear();
}

void TestDomainRules::formatLink_data()
{
    QTest::addColumn<QString>("domainFormat");
    QTest::addColumn<bool>("checkPasses");
    QTest::addColumn<QStringList>("checks");

    // A format taken from the domain is checked whether it is accepted or refused. A blank one is
    // copied as it stands, blanks included, and is not checked.
    const QStringList formatCheck {"control txtDisplayFormat 2 "};
    QTest::newRow("format accepted") << "dd-mm-yyyy" << true << formatCheck;
    QTest::newRow("format refused") << "dd-mm-yyyy" << false << formatCheck;
    QTest::newRow("blank format") << "   " << true << QStringList();
}

void TestDomainRules::formatLink()
{
    QFETCH(QString, domainFormat);
    QFETCH(bool, checkPasses);
    QFETCH(QStringList, checks);

    showField(ownDomain(QStringLiteral("date"), 9, 10, 10, domainFormat));
    // The sheet starts on tab value 1, so that the move to 4 in the refused case can be seen.
    c().setVisible(QStringLiteral("tabProperties"), true);
    c().setValue(QStringLiteral("tabProperties"), 1);
    c().setText(QStringLiteral("txtDisplayFormat"), QStringLiteral("yy"));
    // Scripts the answer of the check for this one control before the click that asks for it. In
    // the blank row nobody asks, so the answer has no effect.
    m_checks->controlAnswers.insert(QStringLiteral("txtDisplayFormat"), checkPasses);

    c().click(QStringLiteral("chkLinkDisplFormatToDomain"));

    QCOMPARE(m_checks->calls, checks);
    // Even a refused format stays in the box and the link stays checked; the check does not undo
    // the copy.
    QCOMPARE(c().text(QStringLiteral("txtDisplayFormat")), domainFormat);
    QCOMPARE(c().value(QStringLiteral("chkLinkDisplFormatToDomain")), 1);
    // A refused format's box is open for the correction.
    QCOMPARE(c().enabled(QStringLiteral("txtDisplayFormat")), !checkPasses);
    // After a refusal the sheet turns to the tab with value 4 and puts the focus into the format
    // box, which must be open for that.
    if (!checkPasses) {
        QCOMPARE(c().value(QStringLiteral("tabProperties")), 4);
        QCOMPARE(c().activeControl(), QStringLiteral("txtDisplayFormat"));
    }
}

void TestDomainRules::labelLengthRelink_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("checked");

    // The MO length is compared with the display length as a number. "5" and "x" are not 30, so
    // both are replaced and checked. " 30" counts as 30 already and keeps its blank, without a
    // check. Without the link nothing is compared and the 5 stays.
    QTest::newRow("another number") << true << "5" << "30" << true;
    QTest::newRow("no number") << true << "x" << "30" << true;
    QTest::newRow("the number already") << true << "30" << "30" << false;
    QTest::newRow("the number with blanks") << true << " 30" << " 30" << false;
    QTest::newRow("not linked") << false << "5" << "5" << false;
}

void TestDomainRules::labelLengthRelink()
{
    QFETCH(bool, linked);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, checked);

    // The display length is the box's: a string domain without a format.
    PropertySheet &sheet = showField(ownDomain(QStringLiteral("dsca"), 6, 30, 30));
    c().setValue(QStringLiteral("chkLinkLabLenToDispLen"), linked ? 1 : 0);
    c().setText(QStringLiteral("txtMaxDispLen"), QStringLiteral("30"));
    c().setText(QStringLiteral("txtLabelLengthMO"), before);
    // Setting the boxes above may have recorded checks or calls; from here on only those of the
    // relink count.
    m_checks->calls.clear();
    m_host.host->clearCallLog();
    const auto state = sheetState(c());

    sheet.mRelinkLabelLengthMO();

    QCOMPARE(c().text(QStringLiteral("txtLabelLengthMO")), after);
    QCOMPARE(m_checks->calls,
             checked ? QStringList {"control txtLabelLengthMO 2 "} : QStringList());
    // At most one control changes in the whole sheet, the MO length itself.
    QCOMPARE(changes(state, sheetState(c())).size(), before == after ? 0 : 1);
    // A string without a format has its length in the box, so the host need not be asked even when
    // the MO length changes.
    QVERIFY(m_host.calls().isEmpty());
}

void TestDomainRules::linkBoxesClearTheFailedFlagOnLeaving()
{
    PropertySheet &sheet = showField(0);
    // The tab and the frame are shown first, so that the focus moves among controls on a visible
    // page.
    c().setVisible(QStringLiteral("tabProperties"), true);
    c().setVisible(QStringLiteral("fraProperties(4)"), true);
    for (const char *box : {"chkLinkDisplFormatToDomain", "chkLinkMaxDisplLenToDomain",
                            "chkLinkMaxInpLenToDomain"}) {
        c().moveFocus(QLatin1String(box));
        // The flag is set only after the focus has arrived, so what clears it must be the leaving,
        // not the entering. The loop sets it anew for each of the three boxes.
        sheet.vars.mbValidationFailed = true;
        c().moveFocus(QStringLiteral("txtMinInpLength"));
        QVERIFY2(!sheet.vars.mbValidationFailed, box);
    }
}

// ---- The data type on the whole sheet --------------------------------------------------

void TestDomainRules::captionsByDataType_data()
{
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QStringList>("captions"); // display frame, input frame, display link

    // Each data type changes a different part: an amount renames the two frames to digits and
    // keeps the link's caption, a date keeps the frames and links to the display format instead of
    // the domain.
    QTest::newRow("no domain") << ""
        << QStringList {"Maximum display length", "Maximum input length", "Linked to domain"};
    QTest::newRow("amount") << "amnt"
        << QStringList {"Display digits", "Input digits", "Linked to domain"};
    QTest::newRow("date") << "date"
        << QStringList {"Maximum display length", "Maximum input length",
                        "Linked to display format"};
}

void TestDomainRules::captionsByDataType()
{
    QFETCH(QString, domain);
    QFETCH(QStringList, captions);

    PropertySheet &sheet = showField(namedDomain(domain));
    sheet.mSetDomainData();
    QCOMPARE(QStringList({c().text(QStringLiteral("fraMaxDispLen")),
                          c().text(QStringLiteral("fraMaxInpLen")),
                          c().text(QStringLiteral("chkLinkMaxDisplLenToDomain"))}),
             captions);
}

void TestDomainRules::domainDataOnTheSheet_data()
{
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QStringList>("before"); // settings made before the call
    QTest::addColumn<QStringList>("expected"); // "control: state" afterwards

    // All three links checked beforehand, for the rows in which the call has to uncheck some of
    // them.
    const QStringList allLinked {"chkLinkDisplFormatToDomain=v1", "chkLinkMaxDisplLenToDomain=v1",
                                 "chkLinkMaxInpLenToDomain=v1"};
    // Without a domain there is nothing to link to, so the input link goes off and is locked. The
    // emptied alignment list is filled again with Left selected.
    QTest::newRow("no domain") << "" << allLinked + QStringList {"cboDataAli=[]"}
        << QStringList {"chkLinkMaxInpLenToDomain: v0 off", "txtMaxInpLen: '0' off",
                        "optStrNormal: v0 off", "optStrList: v0 off", "optStrCombo: v0 off",
                        "optStrUrlArea: v0 off", "optCheckbox: v0 off", "optListbox: v0 off",
                        "optOptionset: v0 off", "cboDataAli: 'Left' on [*Left,Right]",
                        "cboDefaultValue: 'cboDefaultValue' on hidden []",
                        "chkSegmented: v0 off"};
    // A list that still has its entries is not filled again, and nothing gets selected in it.
    QTest::newRow("no domain, alignments kept") << "" << QStringList()
        << QStringList {"cboDataAli: '' on [Left,Right]"};
    // Three constants do not fit a check box, so that style is locked while the list box chosen
    // before stays selected. With the two of the next row, all three styles are open.
    QTest::newRow("enumeration of 3") << "stat" << QStringList {"optListbox=v1"}
        << QStringList {"optCheckbox: v0 off", "optListbox: v1 on", "optOptionset: v0 on",
                        "cboDefaultValue: 'cboDefaultValue' on []", "txtDefaultValue: '' on notab",
                        "cboDataAli: '' off []",
                        "cboFieldZoom: '' off [No zoom,Session,Menu]", "txtSearchDesc: '' off"};
    QTest::newRow("enumeration of 2") << "yesno" << QStringList {"optListbox=v1"}
        << QStringList {"optCheckbox: v0 on", "optListbox: v1 on", "optOptionset: v0 on"};
    // A text has no format, so both display links are taken off. The length of 50 stays open for
    // editing, as does the height, which is still empty here; gSetDomainDefaults() fills it in
    // newTextDomain().
    QTest::newRow("text") << "note" << allLinked
        << QStringList {"chkLinkDisplFormatToDomain: v0 off", "txtDisplayFormat: '' off",
                        "chkLinkMaxDisplLenToDomain: v0 off", "txtMaxDispLen: '50' on",
                        "txtDispHeight: '' on", "txtMinInpLength: '' off"};
    // With the format linked, the display length becomes 5, the length of "hh:mm", in place of the
    // 9 typed and of the domain's 8.
    QTest::newRow("time, format linked") << "time"
        << QStringList {"chkLinkDisplFormatToDomain=v1", "txtMaxDispLen='9'"}
        << QStringList {"chkLinkMaxDisplLenToDomain: v1 off", "txtMaxDispLen: '5' off",
                        "txtDisplayFormat: 'hh:mm' off"};
    // The display link is checked and locked for a time even when it was off before. Without the
    // linked format there is no text to measure, so the 9 stays.
    QTest::newRow("time, format not linked") << "time"
        << QStringList {"chkLinkMaxDisplLenToDomain=v0", "chkLinkDisplFormatToDomain=v0",
                        "txtMaxDispLen='9'"}
        << QStringList {"chkLinkMaxDisplLenToDomain: v1 off", "txtMaxDispLen: '9' off",
                        "txtDisplayFormat: '' on"};
    // Segments fix both lengths: the links are checked and locked with the domain's 20 in each
    // box, and none of the string styles can be chosen.
    QTest::newRow("segmented string") << "segmented" << QStringList()
        << QStringList {"chkLinkMaxInpLenToDomain: v1 off", "txtMaxInpLen: '20' off",
                        "chkLinkMaxDisplLenToDomain: v1 off", "txtMaxDispLen: '20' off",
                        "chkSegmented: v1 off", "optStrNormal: v0 off", "optStrList: v0 off",
                        "optStrCombo: v0 off", "optStrUrlArea: v0 off", "txtSearchDesc: '' off"};
    // An unlinked input length may be shorter than the domain's but not longer: 300 is cut to 80.
    // The next two rows show that 0 and an empty box are not raised or filled.
    QTest::newRow("unlinked input capped by the domain") << "string80"
        << QStringList {"txtMaxInpLen='300'"} << QStringList {"txtMaxInpLen: '80' on"};
    QTest::newRow("unlinked input of 0 stays") << "string80"
        << QStringList {"txtMaxInpLen='0'"} << QStringList {"txtMaxInpLen: '0' on"};
    QTest::newRow("empty unlinked input stays") << "string80"
        << QStringList {"txtMaxInpLen=''"} << QStringList {"txtMaxInpLen: '' on"};
    // The link is set first and the 300 after it, so the 80 must come from the call itself.
    QTest::newRow("linked input takes the domain's") << "string80"
        << QStringList {"chkLinkMaxInpLenToDomain=v1", "txtMaxInpLen='300'"}
        << QStringList {"txtMaxInpLen: '80' off"};
    // The cap holds for a byte as well, 9 becoming 3, but here the box is also locked, and the
    // unit expression is emptied.
    QTest::newRow("byte: input capped, no unit") << "byte"
        << QStringList {"txtMaxInpLen='9'", "txtLangUnitExpr='pcs'"}
        << QStringList {"chkLinkMaxInpLenToDomain: v0 off", "txtMaxInpLen: '3' off",
                        "txtLangUnitExpr: '' off", "txtDispHeight: '1' off"};
}

void TestDomainRules::domainDataOnTheSheet()
{
    QFETCH(QString, domain);
    QFETCH(QStringList, before);
    QFETCH(QStringList, expected);

    PropertySheet &sheet = showField(namedDomain(domain));
    // Has to follow showField(), which makes new controls; settings made earlier would be lost.
    apply(before);
    sheet.mSetDomainData();

    QStringList actual;
    for (const QString &entry : expected) {
        // Only the text before the first colon is the name, so an entry such as "txtDisplayFormat:
        // 'hh:mm' off" is split correctly. Controls that the row does not list are not compared.
        const QString name = entry.section(QLatin1Char(':'), 0, 0);
        actual << name + QStringLiteral(": ") + controlState(c(), name);
    }
    QCOMPARE(actual, expected);
}

void TestDomainRules::stringStylesAndSearchField_data()
{
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("fieldType");
    QTest::addColumn<bool>("reference"); // a table field that refers to a table
    QTest::addColumn<QString>("searchField");
    QTest::addColumn<bool>("urlArea");
    QTest::addColumn<bool>("search");

    // The URL style opens for the two display types only, and only without segments. The search
    // field opens for a reference; a segmented domain also needs a search field on the field
    // itself, as the last two rows show.
    QTest::newRow("input") << "string80" << "input" << false << "" << false << false;
    QTest::newRow("display") << "string80" << "display" << false << "" << true << false;
    QTest::newRow("display only") << "string80" << "display.alone" << false << "" << true
                                  << false;
    QTest::newRow("reference") << "string80" << "input" << true << "" << false << true;
    QTest::newRow("segmented reference with a search field")
        << "segmented" << "display" << true << "dsca" << false << true;
    QTest::newRow("segmented reference without") << "segmented" << "display" << true << ""
                                                 << false << false;
}

void TestDomainRules::stringStylesAndSearchField()
{
    QFETCH(QString, domain);
    QFETCH(QString, fieldType);
    QFETCH(bool, reference);
    QFETCH(QString, searchField);
    QFETCH(bool, urlArea);
    QFETCH(bool, search);

    PropertySheet &sheet = showField(namedDomain(domain));
    // The field stores its type as an index into gaFieldTypes, so the index is looked up by name.
    // A name that is not found would leave the type as the design set it.
    for (size_t i = 0; i < gaFieldTypes.size(); ++i) {
        if (gaFieldTypes[i].sName == fieldType)
            DesignBuilder::fieldAt(1).lFieldType = quint8(i);
    }
    DesignBuilder::fieldAt(1).sSearchField = searchField;
    // Both flags are set from one column, so the rows cover only a table field with a reference
    // and a field that is neither.
    sheet.vars.mbCurrentIsTableField = reference;
    sheet.vars.mbCurrentTableRef = reference;
    sheet.mSetDomainData();

    QCOMPARE(c().enabled(QStringLiteral("optStrUrlArea")), urlArea);
    QCOMPARE(c().enabled(QStringLiteral("txtSearchDesc")), search);
    QCOMPARE(c().enabled(QStringLiteral("cmdZoomSearchDesc")), search);
}

void TestDomainRules::labelLengthFollowsTheNewDomain()
{
    // Without a format the MO length takes the domain's display length and
    // asks the host nothing; once it holds it, nothing more is checked.
    PropertySheet &sheet = showField(namedDomain(QStringLiteral("string80")));
    c().setValue(QStringLiteral("chkLinkLabLenToDispLen"), 1);
    c().setText(QStringLiteral("txtLabelLengthMO"), QStringLiteral("12"));
    c().setText(QStringLiteral("txtMaxDispLen"), QStringLiteral("30"));
    m_checks->calls.clear();
    m_host.host->clearCallLog();

    // The MO length goes from 12 to 80, the domain's display length, and not to the 30 typed into
    // the box.
    sheet.mSetDomainData();
    QCOMPARE(c().text(QStringLiteral("txtLabelLengthMO")), QStringLiteral("80"));
    QCOMPARE(m_checks->calls, QStringList {"control txtLabelLengthMO 2 "});
    // The second call finds the 80 already there, so the number of checks stays at 1.
    sheet.mSetDomainData();
    QCOMPARE(m_checks->calls.size(), 1);
    // The log was cleared before the first call, so this covers both.
    QVERIFY(m_host.calls(kFormat).isEmpty());
}

// ---- Defaults of a new domain and of the styles ----------------------------------------

void TestDomainRules::newCheckBoxDomain()
{
    PropertySheet &sheet = showField(demoDomain(QStringLiteral("yesno")));
    // A default value and a length that do not suit a check box: the first has to be emptied and
    // the 3 to become 1.
    c().setText(QStringLiteral("txtDefaultValue"), QStringLiteral("dmyesno.no"));
    c().setText(QStringLiteral("txtMaxDispLen"), QStringLiteral("3"));
    sheet.gSetDomainDefaults();

    // With two constants the check box is the style chosen for a new domain. The first constant
    // becomes the yes value, and the length of 1 is locked together with its link.
    QCOMPARE(c().value(QStringLiteral("optCheckbox")), 1);
    QCOMPARE(sheet.vars.miEnumControl, 1);
    const QStringList expected {
        "txtMaxDispLen: '1' off",
        "chkLinkMaxDisplLenToDomain: v0 off",
        "cboYesValue: 'Yes' on [*Yes,No]",
        "cboLabelPosition: 'Left of the field' off "
        "[*Left of the field,Above the field,Right of the field]",
        "txtDefaultValue: '' on",
        "chkAutoEnable: v0 off",
    };
    QStringList actual;
    for (const QString &entry : expected) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0);
        actual << name + QStringLiteral(": ") + controlState(c(), name);
    }
    QCOMPARE(actual, expected);
}

void TestDomainRules::newTextDomain()
{
    // Both calls are needed, in this order: mSetDomainData() brings the domain's length and opens
    // the height box, and gSetDomainDefaults() then puts 5 into it.
    PropertySheet &sheet = showField(demoDomain(QStringLiteral("note")));
    sheet.mSetDomainData();
    sheet.gSetDomainDefaults();
    QCOMPARE(c().text(QStringLiteral("txtMaxDispLen")), QStringLiteral("50"));
    QCOMPARE(c().text(QStringLiteral("txtDispHeight")), QStringLiteral("5"));
    QVERIFY(c().enabled(QStringLiteral("txtDispHeight")));
}

void TestDomainRules::enumerationStyleSwitches()
{
    // Each style's defaults run once the style is selected, as its option's
    // rule runs them.
    PropertySheet &sheet = showField(demoDomain(QStringLiteral("yesno")));
    // With the link off, the lengths seen below are those that the styles set.
    c().setValue(QStringLiteral("chkLinkMaxDisplLenToDomain"), 0);
    c().setValue(QStringLiteral("optCheckbox"), 1);
    sheet.gSetControlDefaults();
    QCOMPARE(c().text(QStringLiteral("txtMaxDispLen")), QStringLiteral("1"));

    // Leaving the check box has to undo what it did: the length of 1 gives way to 3, the length
    // and its link open again, and the list of yes values is emptied and locked.
    c().setValue(QStringLiteral("optListbox"), 1);
    sheet.gSetControlDefaults();
    QCOMPARE(c().text(QStringLiteral("txtMaxDispLen")), QStringLiteral("3"));
    QVERIFY(c().enabled(QStringLiteral("txtMaxDispLen")));
    QVERIFY(c().enabled(QStringLiteral("chkLinkMaxDisplLenToDomain")));
    QCOMPARE(c().listCount(QStringLiteral("cboYesValue")), 0);
    QVERIFY(!c().enabled(QStringLiteral("cboYesValue")));
    // Without a label code the position cannot be chosen.
    QVERIFY(!c().enabled(QStringLiteral("cboLabelPosition")));

    // A length of 5 is not one a check box left behind, so the option set keeps it.
    c().setText(QStringLiteral("txtMaxDispLen"), QStringLiteral("5"));
    c().setValue(QStringLiteral("optOptionset"), 1);
    sheet.gSetControlDefaults();
    QCOMPARE(c().text(QStringLiteral("txtMaxDispLen")), QStringLiteral("5"));
    QCOMPARE(c().text(QStringLiteral("cboLabelPosition")), QStringLiteral("Left of the field"));
    QVERIFY(!c().enabled(QStringLiteral("cboLabelPosition")));
}

void TestDomainRules::optionSetEnablesAutoEnableByChildren_data()
{
    QTest::addColumn<bool>("children");
    QTest::newRow("a field with a child") << true;
    QTest::newRow("a field alone") << false;
}

void TestDomainRules::optionSetEnablesAutoEnableByChildren()
{
    QFETCH(bool, children);

    // This test needs a window with a selected node, so it builds a second design over the
    // window's own tree. It uses slot 1 again, and that must happen before showField() gives the
    // field in that slot its domain.
    RecordingMainWindow window;
    DesignBuilder design(window.groups);
    Node *field = design.field(design.form(), 1, 10);
    // The child is the only difference between the two rows, so it alone decides whether the
    // automatic enabling is offered.
    if (children)
        design.field(field, 2, 20);
    window.groups.setSelectedItem(field);
    PropertySheet &sheet = showField(demoDomain(QStringLiteral("yesno")));
    c().setValue(QStringLiteral("optOptionset"), 1);
    sheet.gSetControlDefaults();
    QCOMPARE(c().enabled(QStringLiteral("chkAutoEnable")), children);
}

void TestDomainRules::stringStyleDefaults_data()
{
    QTest::addColumn<int>("release");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("maxDisp");
    QTest::addColumn<QString>("maxInp");
    // max display, its link and enabled state, display height and its state
    QTest::addColumn<QString>("expected");

    // Under 2020 the normal, list and combo styles take the smaller of the two lengths and lock
    // it: 40 and 255 give 40, 40 and 10 give 10, 9 and 10 give 9. An input length that is no
    // number sets no limit, so 40 stays.
    QTest::newRow("normal, input longer") << 2020 << "optStrNormal" << "40" << "255"
                                          << "'40' off, v1, '1' off";
    QTest::newRow("normal, display longer") << 2020 << "optStrNormal" << "40" << "10"
                                            << "'10' off, v1, '1' off";
    QTest::newRow("normal, display shorter") << 2020 << "optStrNormal" << "9" << "10"
                                             << "'9' off, v1, '1' off";
    QTest::newRow("list, no input number") << 2020 << "optStrList" << "40" << "x"
                                           << "'40' off, v1, '1' off";
    QTest::newRow("combo") << 2020 << "optStrCombo" << "40" << "10" << "'10' off, v1, '1' off";
    // This style is the exception: the length goes up from 12 to 40 whatever the input length is,
    // the link is taken off, and the height becomes 5 and can be edited.
    QTest::newRow("URL or text area") << 2020 << "optStrUrlArea" << "12" << "10"
                                      << "'40' on, v0, '5' on";
    // Under 2019 the styles make no difference here: 40 is not cut to 10, 12 is not raised to 40,
    // and the height of 3 stays open.
    QTest::newRow("2019, normal") << 2019 << "optStrNormal" << "40" << "10"
                                  << "'40' off, v1, '3' on";
    QTest::newRow("2019, URL or text area") << 2019 << "optStrUrlArea" << "12" << "10"
                                            << "'12' off, v1, '3' on";
}

void TestDomainRules::stringStyleDefaults()
{
    QFETCH(int, release);
    QFETCH(QString, style);
    QFETCH(QString, maxDisp);
    QFETCH(QString, maxInp);
    QFETCH(QString, expected);

    // Set before the sheet is made, in place of the 2020 from init(); cleanup() resets it.
    glToolsRelease = release;
    PropertySheet &sheet = showField(namedDomain(QStringLiteral("string80")));
    c().setValue(QStringLiteral("chkLinkMaxDisplLenToDomain"), 1);
    c().setText(QStringLiteral("txtMaxDispLen"), maxDisp);
    c().setText(QStringLiteral("txtMaxInpLen"), maxInp);
    // A height of 3 is neither the 1 nor the 5 that the styles set, so a height left alone can be
    // recognised.
    c().setText(QStringLiteral("txtDispHeight"), QStringLiteral("3"));
    c().setValue(style, 1);
    sheet.gSetStringDefaults();

    // Joins three states into one text, such as "'40' off, v1, '1' off". Of the link box only the
    // value is kept; section() cuts "v1 off" at the first blank.
    QCOMPARE(QStringLiteral("%1, %2, %3")
                 .arg(controlState(c(), QStringLiteral("txtMaxDispLen")),
                      controlState(c(), QStringLiteral("chkLinkMaxDisplLenToDomain")).section(
                          QLatin1Char(' '), 0, 0),
                      controlState(c(), QStringLiteral("txtDispHeight"))),
             expected);
}

QTEST_MAIN(TestDomainRules)
#include "tst_domainrules.moc"
