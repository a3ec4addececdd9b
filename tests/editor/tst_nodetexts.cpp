// The node texts of the main tree against the simulated host, whose labels
// answer with their own codes: every field view on one small design, the
// group texts, the occurrence predicates, and switching the views through
// the View menu's core with its registry value and tree refresh.

#include "DesignBuilder.h"
#include "FakeModelHost.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "editor/NodeTexts.h"
#include "host/CallPath.h"
#include "host/HostTables.h"
#include "host/HostTexts.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/RegistrySettings.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "properties/globals.h"
#include "vemosim/VemoSimulator.h"

#include <functional>

#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::ArgKind;
using sim::CallArgs;
using sim::CallLogEntry;
using sim::HandlerResult;
using sim::VemoSimulator;

using Setup = std::function<void()>;
// The data tables store a Setup in each row, which goes through Qt's meta type system. The
// declaration has to stand outside any namespace and before the first addColumn<Setup>().
Q_DECLARE_METATYPE(Setup)

namespace {

// Short forms for the signature lists in registerHostFunctions(), where the position of an entry
// is the argument's index.
constexpr ArgKind TI = ArgKind::TextIn;
constexpr ArgKind NI = ArgKind::NumberIn;
constexpr ArgKind TO = ArgKind::TextOut;
constexpr ArgKind NO = ArgKind::NumberOut;

// The session's view fields as the host lists them.
QStringList g_hostViewFields;

// Gives a reference into the model, so assigning to a member changes what the next call to
// msFieldProps() sees.
tField &F(qint32 slot)
{
    return DesignBuilder::fieldAt(slot);
}

// Index 0 is the form itself; the groups inside it begin at 1.
tGroup &G(qint32 index)
{
    return DesignBuilder::groupAt(index);
}

tEnumEntry entry(const char *name, const char *description, qint32 value)
{
    return {QString::fromUtf8(name), QString::fromUtf8(description), value};
}

// The tables stand for what the host would deliver, so that the texts can show names like "Input".
// Tests change single entries or shorten a table to reach the case of a value without an entry.
void setEnumerations()
{
    gaFieldTypes
        = {tEnumEntry(), entry("input", "Input", 1), entry("display", "Display", 2),
           entry("input.alone", "Input only", 3), entry("display.alone", "Display only", 4)};
    gaZoomTypes = {tEnumEntry(), entry("none", "No zoom", 1), entry("session", "Session", 2),
                   entry("menu", "Menu", 3)};
    // Unlike the other three tables this one has no blank entry in front, so value and index
    // differ by one: "Right" has value 3 and sits at index 2. Code that uses the value as an index
    // here would pick the wrong entry.
    gaDataAlignments
        = {entry("none", "None", 1), entry("left", "Left", 2), entry("right", "Right", 3)};
    gaLabelPositions = {tEnumEntry(), entry("left", "Left", 1), entry("above", "Above", 2),
                        entry("right", "Right", 3)};
}

tDomain domain(const char *key, qint16 type, const char *typeText, qint16 maxDisp, qint16 maxInp)
{
    tDomain d;
    d.sDomain = QString::fromUtf8(key);
    d.lDataType = type;
    d.sDataTypeDesc = QString::fromUtf8(typeText);
    d.iMaxDispLen = maxDisp;
    d.iMaxInpLen = maxInp;
    // Marks the constants as present. appearanceViewFetchesConstantsEveryTime() clears this to
    // make the model ask for them.
    d.bEnumsLoaded = true;
    return d;
}

// Domains 1 to 6: a string, an enumeration, a decimal, a text, a date and a
// segmented string.
void setDomains()
{
    // Index 0 is a blank entry, so a field with nDomainIndex 0 has no domain and the real ones
    // start at 1.
    gaDomains.assign(1, tDomain());
    gaDomains.push_back(domain("dmorno", 6, "String", 8, 8));
    // Appears in the general view as the length in "String (8)".
    gaDomains.back().nLeng = 8;
    gaDomains.push_back(domain("dmstat", 7, "Enumerated", 6, 6));
    gaDomains.back().nNrOfConstants = 2;
    // The constants start at 1, so a linked constant or yes value of 1 shows "Yes".
    gaDomains.back().aConstDesc[1] = QStringLiteral("Yes");
    gaDomains.back().aConstDesc[2] = QStringLiteral("No");
    gaDomains.push_back(domain("dmamnt", 5, "Double", 12, 11));
    // The digits before and after the decimal point, shown as "Double (9,2)".
    gaDomains.back().nDigb = 9;
    gaDomains.back().nDiga = 2;
    gaDomains.push_back(domain("dmrema", 10, "Text", 40, 40));
    gaDomains.push_back(domain("dmdate", 9, "Date", 10, 10));
    gaDomains.back().sDisplayFormat = QStringLiteral("%D001");
    gaDomains.push_back(domain("dmsegm", 6, "String", 20, 20));
    gaDomains.back().bSegmented = true;
    // The blank entry is not counted: seven entries give six domains.
    giNrOfDomains = qint16(gaDomains.size() - 1);
    giDomainCapacity = giNrOfDomains;
}

// A live field as an insertion leaves it, with a domain of the package
// "dm" and a label.
void plainField(qint32 slot, qint16 domainIndex, const QString &labelCode, const QString &labelSO)
{
    tField &f = F(slot);
    // Numbers of groups run one above their index, so 2 means group 1, "Orders". The group texts
    // show the same number: the form prints 1 and "Details", at index 2, prints 3.
    f.Grpi = 2;
    f.sDomainPackage = QStringLiteral("dm");
    // The domain key is split into package and code: without its first two characters "dmorno"
    // becomes "orno". The package must therefore be two characters long.
    f.sDomainCode = gaDomains[size_t(domainIndex)].sDomain.mid(2);
    f.nDomainIndex = domainIndex;
    f.lFieldType = 1;
    f.bFieldInSingleOcc = true;
    f.bFieldInMultiOcc = true;
    f.bInGrid = true;
    f.lLabelPosition = 1;
    f.iDataAli = 2;
    // These lengths of 1 stay hidden while the links below are on, because the domain's lengths
    // are shown instead: field 3 shows {12} and {11}. Seeing a 1 in a text would mean that a link
    // was ignored.
    f.iMaxDispLen = 1;
    f.iMaxInpLen = 1;
    f.bLinkMaxDisplLenToDomain = true;
    f.bLinkMaxInpLenToDomain = true;
    f.bLinkDisplFormatToDomain = true;
    f.iElement = 1;
    // With one element in the table the name gets no element number; the array row in
    // fieldTexts_data() raises this to 3.
    f.nTableNrOfElements = 1;
    // This and the following values are the usual ones that a view leaves out. Thanks to them the
    // miscellaneous view of an unchanged field is just its name, and each row can show one part by
    // changing one value.
    f.iStartPosOfString = 1;
    f.sInpRefExpr = QStringLiteral("1");
    f.nZoomField = 1;
    f.sLabelCode = labelCode;
    f.sLabelDescSO = labelSO;
    f.iLabelLengthSO = qint16(labelSO.size());
    f.iLabelLengthMO = 999;
}

// The design every case starts from:
//   g_0 "dmord1110m0001"        the form
//     g_1 "Orders"
//       f_1 dmord100.stat         option set of the enumeration dmstat
//         f_2 dmord100.orno       string dmorno, label "Order number"
//       f_3 dmord100.amnt         decimal dmamnt
//       p_4 picture "truck"
//     g_2 "Details"
// with the domains of setDomains and form command 1.
void buildDesign(NodeTree &tree)
{
    DesignBuilder builder(tree, 4, 8);
    Node *orders = builder.group(builder.form(), 1);
    // The 3 makes field 1 an option set: the appearance rows expect control 3 without setting it.
    // Field 2 is placed under this node, which the rows on dependence and linked constants rely
    // on.
    Node *status = builder.field(orders, 1, 10, 3, QStringLiteral("dmord100.stat"));
    builder.field(status, 2, 20, 5, QStringLiteral("dmord100.orno"));
    builder.field(orders, 3, 30, 5, QStringLiteral("dmord100.amnt"));
    builder.picture(orders, 4, 40);
    builder.group(builder.form(), 2);
    // Has to come before plainField(), which reads the key of the domain from gaDomains.
    setDomains();
    // Index 0 is unused, so command index 1 is the only one with a text, and 7 lies outside the
    // array.
    gaSpecificCommands.assign(2, tSpecificCommand());
    gaSpecificCommands[1].sSpecificCommand = QStringLiteral("dmcom.start");

    G(0).sFrameDesc = QStringLiteral("dmord1110m0001");
    G(1).sFrameDesc = QStringLiteral("Orders");
    G(2).sFrameDesc = QStringLiteral("Details");
    // Every group starts in both views; a case that needs less switches a flag off.
    for (qint32 g = 0; g <= 2; ++g) {
        G(g).bGroupInSingleOcc = true;
        G(g).bGroupInMultiOcc = true;
    }
    G(2).lGroupLevel = 1;

    plainField(1, 2, QStringLiteral("dmstat"), QStringLiteral("Status"));
    plainField(2, 1, QStringLiteral("dmorno"), QStringLiteral("Order number"));
    plainField(3, 3, QStringLiteral("dmamnt"), QStringLiteral("Amount"));
    // Not made with plainField(), because a picture has neither domain nor label code. Its label
    // stays empty, which is why the default text ends in " - " with nothing behind it.
    tField &picture = F(4);
    picture.Grpi = 2;
    picture.sFieldName = QStringLiteral("picture.field");
    picture.sIconName = QStringLiteral("truck");
    picture.lFieldType = 1;
    picture.bFieldInSingleOcc = true;
    picture.bFieldInMultiOcc = true;
    picture.iStartPosOfString = 1;
    picture.sInpRefExpr = QStringLiteral("1");
    picture.lLabelPosition = 1;
}

// Makes field 2 a label-only field with the label " Remarks ".
void makeLabelOnly()
{
    // This field name, with the domain cleared below, is what makes the field label-only: the
    // texts then show the label in place of the name.
    F(2).sFieldName = QStringLiteral("label.only");
    F(2).sDomainPackage.clear();
    F(2).sDomainCode.clear();
    F(2).nDomainIndex = 0;
    F(2).sLabelCode = QStringLiteral("dmrema");
    // The blanks around the label are there to show that it is trimmed; the expected texts read
    // "Remarks".
    F(2).sLabelDescSO = QStringLiteral(" Remarks ");
}

// Changes index and code together so that they name the same domain. The index must exist in
// gaDomains; the row with index 40 therefore sets nDomainIndex itself. The field keeps its name,
// so field 3 is still called dmord100.amnt with a string domain.
void useDomain(qint32 slot, qint16 index)
{
    F(slot).nDomainIndex = index;
    F(slot).sDomainCode = gaDomains[size_t(index)].sDomain.mid(2);
}

} // namespace

// init() builds the same small design for each data row, a row's setup then changes a few members
// of it, and the test asks for a text or a tree refresh. The host simulator's call log serves as a
// second result, showing what the model had to ask for.
class TestNodeTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void fieldTexts_data();
    void fieldTexts();
    void groupTexts_data();
    void groupTexts();
    void everyLabelPartAsksTheHost();
    void labelViewFetchesMissingOverviewTexts_data();
    void labelViewFetchesMissingOverviewTexts();
    void appearanceViewFetchesConstantsEveryTime();
    void groupInOverview_data();
    void groupInOverview();
    void fieldIsPresent_data();
    void fieldIsPresent();
    void viewItems_data();
    void viewItems();
    void viewClick_data();
    void viewClick();
    void pickedFieldView();
    void pickedGroupView();
    void viewOutOfRange();
    void showWithoutRefresh();

private:
    void registerHostFunctions();
    // The requests of a function in the call log.
    QStringList calls(const QString &function) const;
    // The codes asked by get.label, in order.
    QStringList askedLabels() const;
    // Every node's text, "key=text", in the order of the Nodes collection.
    QStringList nodeTexts() const;

    // The platform is created first and released last, so the doubles created after it live within
    // its lifetime.
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    // Holds the node tree on which the design is built and which nodeTexts() reads back.
    std::unique_ptr<RecordingMainWindow> m_window;
    std::unique_ptr<FakeModelHost> m_modelHost;
    std::shared_ptr<VemoSimulator> m_host;
};

void TestNodeTexts::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    m_window = std::make_unique<RecordingMainWindow>();
    m_modelHost = std::make_unique<FakeModelHost>();
    m_modelHost->mainTable = QStringLiteral("dmord100");
    gsTempPath = m_platform->files->tempPath();

    glBytesPerChar = 1;
    gInitFormTableDescriptions();
    gInitTableDescriptions();
    gsUserLanguage = QStringLiteral("2");
    glToolsRelease = 2020;
    // High enough for every part that depends on the version. Rows lower it to 12, 11, 9 or 8 to
    // see parts change or vanish.
    glFormVersion = 13;
    // The lowest value tested at which the selection group is shown; a row with 1074 checks that
    // it disappears.
    glSessionTiv = 1075;
    gFormContext = tFormContext();
    gFormContext.sPackage = QStringLiteral("dm");
    gFormContext.sModule = QStringLiteral("ord");
    gFormContext.sFormCode = QStringLiteral("1110m0001");
    gFormContext.sFormLanguage = QStringLiteral("2");
    gFormContext.sSessionCode = QStringLiteral("1110m000");
    gFormContext.iSessionType = 1;
    // The occurrence parts, the overview label and the view-field part appear only in a session
    // with a main table; rows clear this to leave them out.
    gsMainTable = QStringLiteral("dmord100");
    // Emptied together with g_hostViewFields, so that no row starts with the view fields of the
    // row before it.
    gsHostViewFields.clear();
    glHostViewFieldCount = 0;
    g_hostViewFields.clear();

    setEnumerations();
    // The simulator does not exist yet, so its call log holds only requests made after the design
    // was finished.
    buildDesign(m_window->groups);

    m_host = std::make_shared<VemoSimulator>(VemoSimulator::Config {});
    registerHostFunctions();
    // Set once all functions are registered. A test that counts calls depends on nothing being
    // asked before its own code runs.
    goVemoApplication = m_host;
}

void TestNodeTexts::cleanup()
{
    goVemoApplication.reset();
    m_host.reset();
    gResetTableDescriptions();
    glBytesPerChar = 0;
    glToolsRelease = 0;
    glFormVersion = 0;
    glSessionTiv = 0;
    gsUserLanguage.clear();
    gFormContext = tFormContext();
    gsMainTable.clear();
    gsHostViewFields.clear();
    glHostViewFieldCount = 0;
    gbMissingLabelReported = false;
    gaSpecificCommands.clear();
    m_window->groups.clear();
    // Besides the expected text, every case demands that no message was shown. This includes the
    // cases with missing entries and failed fetches, which the model has to handle silently.
    QVERIFY2(m_messages->records.isEmpty(), "a message was shown");
    m_modelHost.reset();
    m_window.reset();
    m_messages.reset();
    QVERIFY(m_platform->prompts.verifyAllShown());
    m_platform.reset();
}

// Registers the four functions that the texts may call. The output positions in each handler must
// match the TO and NO entries of its signature list, counted from 0.
void TestNodeTexts::registerHostFunctions()
{
    // Every label answers with its own code.
    m_host->registerFunction(kLibExtInt, QStringLiteral("get.label"),
                             {TI, TI, TI, TO, NO, NO, NI, NI, NI}, [](const CallArgs &args) {
                                 HandlerResult r;
                                 // The code is trimmed before it is echoed, so padding in the
                                 // request does not end up in the expected texts.
                                 const QString code = args.text(2).trimmed();
                                 r.returnValue = QStringLiteral("0");
                                 r.textOutputs.insert(3, code);
                                 r.numberOutputs.insert(4, qint32(code.size()));
                                 r.numberOutputs.insert(5, 1);
                                 return r;
                             });
    m_host->registerFunction(kLibExtInt, QStringLiteral("get.view.fields"),
                             {TI, TI, TI, TI, TI, TI, TI, TI, TI, TO}, [](const CallArgs &) {
                                 HandlerResult r;
                                 QString list;
                                 // The host sends the names as one string of fields 18 characters
                                 // wide, without separators: "dmord100.orno" has 13 characters and
                                 // gets 5 blanks. A longer name is not cut and would shift those
                                 // behind it. The list is read at each call, so a row can fill it
                                 // after registration.
                                 for (const QString &name : g_hostViewFields)
                                     list += name.leftJustified(18);
                                 // The return value carries the number of names, which tells the
                                 // caller how many fields of 18 to read.
                                 r.returnValue = QString::number(g_hostViewFields.size());
                                 r.textOutputs.insert(9, list);
                                 return r;
                             });
    // The batch fetches are asked and answered with "nothing found", so
    // that what was asked shows in the call log and the model stays as the
    // case made it.
    m_host->registerFunction(kLibExtInt, QStringLiteral("get.label.set"), {TI, NI, TO},
                             [](const CallArgs &) {
                                 HandlerResult r;
                                 r.returnValue = QStringLiteral("1");
                                 return r;
                             });
    m_host->registerFunction(kLibExtInt, QStringLiteral("get.enum.set"), {TO, NI},
                             [](const CallArgs &) {
                                 HandlerResult r;
                                 r.returnValue = QStringLiteral("1");
                                 return r;
                             });
}

// The opening parenthesis is part of the search, so "get.label" does not also match calls of
// "get.label.set".
QStringList TestNodeTexts::calls(const QString &function) const
{
    QStringList found;
    for (const CallLogEntry &entry : m_host->callLog()) {
        if (entry.callText.startsWith(function + QLatin1Char('(')))
            found << entry.callText;
    }
    return found;
}

QStringList TestNodeTexts::askedLabels() const
{
    QStringList codes;
    // Takes the third argument, section 2 counted from 0, and strips quotes and padding. This
    // works as long as the first two arguments contain no comma.
    for (const QString &call : calls(QStringLiteral("get.label")))
        codes << call.section(QLatin1Char(','), 2, 2).remove(QLatin1Char('"')).trimmed();
    return codes;
}

QStringList TestNodeTexts::nodeTexts() const
{
    QStringList texts;
    const NodeTree &tree = m_window->groups;
    // Nodes are numbered from 1, so the loop includes the count itself.
    for (int i = 1; i <= tree.count(); ++i)
        texts << tree.nodeAt(i)->key() + QLatin1Char('=') + tree.nodeAt(i)->text();
    return texts;
}

// The setups are stored as functions because this runs before init(): a change made here directly
// would be overwritten when init() builds the design. In the expected texts, square brackets and
// parentheses enclose what is set on the field itself, and braces what comes from elsewhere, such
// as the table, the domain or the parent field.
void TestNodeTexts::fieldTexts_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("text");

    // withKey says whether the test passes the node key of the field; without it the text has to
    // do without anything read from the tree.
    const auto row = [](const char *name, const Setup &setup, int slot, bool withKey, int view,
                        const char *text) {
        QTest::newRow(name) << setup << slot << withKey << view << QString::fromUtf8(text);
    };
    const Setup none = [] {};
    const Setup labelOnly = makeLabelOnly;

    // ---- Default view and the display name --------------------------------------
    row("default: name and label", none, 2, true, 0, "dmord100.orno - Order number");
    // The label takes the place of the name and is not repeated behind it as for a normal field.
    row("default: label-only field named by its label", labelOnly, 2, true, 0, "Remarks");
    // Element 2 of 3 is written "( 2)"; the blank is the place of a sign and belongs to the
    // expected text.
    row(
        "default: array element with a blank for its sign",
        [] {
            F(2).sFieldName = QStringLiteral("dmord100.dlad");
            F(2).nTableNrOfElements = 3;
            F(2).iElement = 2;
        },
        2, true, 0, "dmord100.dlad( 2) - Order number");
    row("default: picture with its icon and its empty label", none, 4, true, 0,
        "picture.field - truck - ");

    // ---- General ------------------------------------------------------------------
    row(
        "general: value on the form, mandatory in the table",
        [] {
            // The default is set on the form, hence the parentheses, and the mandatory flag comes
            // from the table, hence the braces.
            F(2).sFieldName = QStringLiteral("dmord100.stat");
            useDomain(2, 2);
            F(2).bDefault = true;
            F(2).sDefaultValue = QStringLiteral("dmstat.open");
            F(2).bTableMandatory = true;
        },
        2, true, 1,
        "dmord100.stat - Input - dmstat (Enumerated) - qmprop.defa (dmstat.open) - "
        "{qmprop.mand}");
    // The reverse of the row above: without a default on the form the table's value is used,
    // trimmed from " 5 " and put in braces, while the mandatory flag is the form's own.
    row(
        "general: value of the table, mandatory on the form",
        [] {
            F(2).sTableDefault = QStringLiteral(" 5 ");
            F(2).bMandatoryInput = true;
        },
        2, true, 1,
        "dmord100.orno - Input - dmorno (String (8)) - qmprop.defa {5} - [qmprop.mand]");
    row("general: decimal domain with its digits", none, 3, true, 1,
        "dmord100.amnt - Input - dmamnt (Double (9,2))");
    // Type 2 takes no input, so neither the default nor the mandatory flag is shown although all
    // of them are set.
    row(
        "general: display field shows no value and no mandatory",
        [] {
            F(2).lFieldType = 2;
            F(2).bDefault = true;
            F(2).sTableDefault = QStringLiteral("5");
            F(2).bTableMandatory = true;
        },
        2, true, 1, "dmord100.orno - Display - dmorno (String (8))");
    row(
        "general: linked form command", [] { F(2).lCommandIndex = 1; }, 2, true, 1,
        "dmord100.orno - Input - dmorno (String (8)) - qmprop.foco {dmcom.start}");
    row(
        "general: no form command below version 9",
        [] {
            F(2).lCommandIndex = 1;
            glFormVersion = 8;
        },
        2, true, 1, "dmord100.orno - Input - dmorno (String (8))");
    // The array has two entries, so index 7 has no text and the number is shown in its place.
    row(
        "general: form command not in the array", [] { F(2).lCommandIndex = 7; }, 2, true, 1,
        "dmord100.orno - Input - dmorno (String (8)) - qmprop.foco {7}");
    // The same fallback for the field type: the table ends at index 4, so type 9 appears as "9".
    row(
        "general: field type without an entry", [] { F(2).lFieldType = 9; }, 2, true, 1,
        "dmord100.orno - 9 - dmorno (String (8))");
    row("general: label-only field", labelOnly, 2, true, 1, "Remarks");
    row("general: picture", none, 4, true, 1, "picture.field - truck");

    // ---- Label --------------------------------------------------------------------
    row(
        "label: position above, not in the overview",
        [] {
            // Position 1, the preset, adds nothing; 2 adds "[Above]". The two blanks in front of
            // the bracket are part of the text.
            F(2).lLabelPosition = 2;
            F(2).bFieldInMultiOcc = false;
        },
        2, true, 2, "dmord100.orno - dmorno - Order number -  [Above]");
    // Two different labels, each used in its view, are shown one after the other with the names of
    // the views.
    row(
        "label: both views", [] { F(2).sLabelDescMO = QStringLiteral("Orders"); }, 2, true, 2,
        "dmord100.orno - dmorno - qmprop.inso (Order number) - qmprop.inmo (Orders)");
    // The position belongs to the details label only, so it stands inside the first pair of
    // parentheses.
    row(
        "label: both views, position right",
        [] {
            F(2).sLabelDescMO = QStringLiteral("Orders");
            F(2).lLabelPosition = 3;
        },
        2, true, 2,
        "dmord100.orno - dmorno - qmprop.inso (Order number -  [Right]) - qmprop.inmo (Orders)");
    // The labels are compared after trimming, so the leading blank makes no difference and one
    // text is enough.
    row(
        "label: overview text equal to the details text",
        [] { F(2).sLabelDescMO = QStringLiteral(" Order number"); }, 2, true, 2,
        "dmord100.orno - dmorno - Order number");
    // The field's own flag is still on; the group alone is enough to keep the overview label out.
    row(
        "label: group not in the overview",
        [] {
            F(2).sLabelDescMO = QStringLiteral("Orders");
            G(1).bGroupInMultiOcc = false;
        },
        2, true, 2, "dmord100.orno - dmorno - Order number");
    // An overview label also needs the field to be in the grid.
    row(
        "label: not in the grid",
        [] {
            F(2).sLabelDescMO = QStringLiteral("Orders");
            F(2).bInGrid = false;
        },
        2, true, 2, "dmord100.orno - dmorno - Order number");
    row(
        "label: session without main table",
        [] {
            F(2).sLabelDescMO = QStringLiteral("Orders");
            gsMainTable.clear();
        },
        2, true, 2, "dmord100.orno - dmorno - Order number");
    row(
        "label: position without an entry",
        [] {
            F(2).lLabelPosition = 7;
            F(2).bFieldInMultiOcc = false;
        },
        2, true, 2, "dmord100.orno - dmorno - Order number -  [7]");
    // The name of a label-only field is empty in this view, so the text starts with the separator.
    // The overview label equals the trimmed details label and is not shown twice.
    row(
        "label: label-only field begins with the code",
        [] {
            makeLabelOnly();
            F(2).sLabelDescMO = QStringLiteral("Remarks");
        },
        2, true, 2, " - dmrema - Remarks");
    // Without a code the whole text is empty, even though the field still has a label.
    row(
        "label: label-only field without code",
        [] {
            makeLabelOnly();
            F(2).sLabelCode.clear();
        },
        2, true, 2, "");

    // ---- Position -----------------------------------------------------------------
    row("position: occurrence views and grid", none, 2, true, 3,
        "dmord100.orno - [qmprop.inso] - [qmprop.inmo] - [qmprop.grid]");
    // The table dmcom010 is not the main table dmord100, so the flag for independence from
    // occurrences is shown as well.
    row(
        "position: own view field of another table, independent of occurrences",
        [] {
            F(2).sFieldName = QStringLiteral("dmcom010.cuno");
            F(2).bFieldInMultiOcc = false;
            F(2).bIsViewField = true;
            F(2).bOccIndependentViewField = true;
        },
        2, true, 3, "dmcom010.cuno - [qmprop.inso] - [qmprop.viewfld] - [qmprop.ocin]");
    // The same two flags on a field of the main table: the view-field part stays, but independence
    // from occurrences is left out.
    row(
        "position: own view field of the main table",
        [] {
            F(2).bFieldInMultiOcc = false;
            F(2).bIsViewField = true;
            F(2).bOccIndependentViewField = true;
        },
        2, true, 3, "dmord100.orno - [qmprop.inso] - [qmprop.viewfld]");
    // Field 2 has neither flag itself. As it depends on field 1, it takes both over, which the
    // braces show; its own dependence stands in square brackets.
    row(
        "position: view field taken over from the parent field",
        [] {
            F(1).bIsViewField = true;
            F(1).bOccIndependentViewField = true;
            F(2).bFieldInMultiOcc = false;
            F(2).bDependent = true;
        },
        2, true, 3,
        "dmord100.orno - [qmprop.inso] - {qmprop.viewfld} - {qmprop.ocin} - [qmprop.depe]");
    // The host lists this name among the session's view fields, so the form's own flag is not
    // shown.
    row(
        "position: a view field of the session is none of the form",
        [] {
            g_hostViewFields = {QStringLiteral("dmord100.orno")};
            F(2).bFieldInMultiOcc = false;
            F(2).bIsViewField = true;
        },
        2, true, 3, "dmord100.orno - [qmprop.inso]");
    // Everything that would need the node, from the view field to the constant, is missing,
    // although all of it is set.
    row(
        "position: without key no node parts",
        [] {
            F(1).lControl = 3;
            F(2).bFieldInMultiOcc = false;
            F(2).bIsViewField = true;
            F(2).bDependent = true;
            F(2).iLinkedConst = 1;
        },
        2, false, 3, "dmord100.orno - [qmprop.inso]");
    // The constant is looked up in the parent's domain, not in the field's own: constant 1 of
    // dmstat is "Yes".
    row(
        "position: constant of the option-set parent",
        [] {
            F(2).bFieldInMultiOcc = false;
            F(2).iLinkedConst = 1;
        },
        2, true, 3, "dmord100.orno - [qmprop.inso] - qmprop.cnst (Yes)");
    // Values from 1 upwards are looked up only within the range of constants; 300 is shown as a
    // number and must not be used as an index. The same holds for -1 in the next row.
    row(
        "position: constant above 255",
        [] {
            F(2).bFieldInMultiOcc = false;
            F(2).iLinkedConst = 300;
        },
        2, true, 3, "dmord100.orno - [qmprop.inso] - qmprop.cnst (300)");
    row(
        "position: negative constant",
        [] {
            F(2).bFieldInMultiOcc = false;
            F(2).iLinkedConst = -1;
        },
        2, true, 3, "dmord100.orno - [qmprop.inso] - qmprop.cnst (-1)");
    // With control 5 the parent is no longer an option set, so the link has no meaning and is not
    // shown.
    row(
        "position: constant under a parent that is no option set",
        [] {
            F(1).lControl = 5;
            F(2).bFieldInMultiOcc = false;
            F(2).iLinkedConst = 1;
        },
        2, true, 3, "dmord100.orno - [qmprop.inso]");
    // Field 1 has field 2 below it, so the flag matters. The next row sets the same flag on field
    // 3, which has no child fields, and nothing appears.
    row(
        "position: child fields behind",
        [] {
            F(1).bFieldInMultiOcc = false;
            F(1).bImmediateBehind = true;
        },
        1, true, 3, "dmord100.stat - [qmprop.inso] - [qmprop.behi]");
    row(
        "position: behind without child fields",
        [] {
            F(3).bFieldInMultiOcc = false;
            F(3).bImmediateBehind = true;
        },
        3, true, 3, "dmord100.amnt - [qmprop.inso]");
    // Field 3 is not a child of field 1 but follows it in the same group; dependence counts there
    // too.
    row(
        "position: dependent after a field",
        [] {
            F(3).bFieldInMultiOcc = false;
            F(3).bDependent = true;
        },
        3, true, 3, "dmord100.amnt - [qmprop.inso] - [qmprop.depe]");
    // From version 12 on, hiding is set per view, and each hidden view is named inside the
    // bracket. The following rows go down through the versions.
    row(
        "position: hidden in both views at version 13",
        [] {
            F(2).bFieldInMultiOcc = false;
            F(2).bInitialHiddenOverview = true;
            F(2).bInitialHiddenDetails = true;
        },
        2, true, 3, "dmord100.orno - [qmprop.inso] - [qmprop.inhi[qmprop.inmo][qmprop.inso]]");
    row(
        "position: hidden in the overview at version 12",
        [] {
            glFormVersion = 12;
            F(2).bFieldInMultiOcc = false;
            F(2).bInitialHiddenOverview = true;
        },
        2, true, 3, "dmord100.orno - [qmprop.inso] - [qmprop.inhi[qmprop.inmo]]");
    // At version 11 only the single flag counts, so the overview flag, set here as well, leaves no
    // trace.
    row(
        "position: hidden at version 11",
        [] {
            glFormVersion = 11;
            F(2).bFieldInMultiOcc = false;
            F(2).bInitialHidden = true;
            F(2).bInitialHiddenOverview = true;
        },
        2, true, 3, "dmord100.orno - [qmprop.inso] - [qmprop.inhi]");
    row(
        "position: hidden at version 9",
        [] {
            glFormVersion = 9;
            F(2).bFieldInMultiOcc = false;
            F(2).bInitialHidden = true;
        },
        2, true, 3, "dmord100.orno - [qmprop.inso]");
    // The view-field part goes along with the occurrence parts, while the dependence stays.
    row(
        "position: session without main table",
        [] {
            gsMainTable.clear();
            F(2).bIsViewField = true;
            F(2).bDependent = true;
        },
        2, true, 3, "dmord100.orno - [qmprop.depe]");
    row(
        "position: picture", [] { F(4).bFieldInMultiOcc = false; }, 4, true, 3,
        "picture.field - truck - [qmprop.inso]");

    // ---- Display ------------------------------------------------------------------
    row("display: decimal with linked lengths", none, 3, true, 4,
        "dmord100.amnt - qmadv301.maxd2 {12} - qmadv301.maxi2 {11}");
    // With the links off the field's own lengths appear in parentheses, 10 and 9 instead of the
    // domain's 12 and 11, and the minimum stands between them.
    row(
        "display: lengths of the form and a minimum",
        [] {
            F(3).bLinkMaxDisplLenToDomain = false;
            F(3).bLinkMaxInpLenToDomain = false;
            F(3).iMaxDispLen = 10;
            F(3).iMaxInpLen = 9;
            F(3).iMinInpLen = 2;
        },
        3, true, 4, "dmord100.amnt - qmadv301.maxd2 (10) - qmprop.mini (2) - qmadv301.maxi2 (9)");
    row(
        "display: display field has no input lengths",
        [] {
            F(3).lFieldType = 4;
            F(3).iMinInpLen = 2;
        },
        3, true, 4, "dmord100.amnt - qmadv301.maxd2 {12}");
    // A string uses the label codes ending in 1, the decimal domain those ending in 2.
    row(
        "display: string", [] { useDomain(3, 1); }, 3, true, 4,
        "dmord100.amnt - qmadv301.maxd1 {8} - qmadv301.maxi1 {8}");
    // A minimum input length and an alignment are set to show that an enumeration leaves both out.
    row(
        "display: enumeration without input lengths and alignment",
        [] {
            useDomain(3, 2);
            F(3).iMinInpLen = 2;
            F(3).iDataAli = 3;
        },
        3, true, 4, "dmord100.amnt - qmadv301.maxd1 {6}");
    row(
        "display: text with its height",
        [] {
            useDomain(3, 4);
            F(3).iFieldHeight = 5;
        },
        3, true, 4, "dmord100.amnt - qmadv301.maxd1 {40} - qmprop.hght (5)");
    // The format is linked to the domain, hence the braces; the next setup cuts the link and sets
    // a format of its own, which then appears in parentheses.
    row(
        "display: format of the domain", [] { useDomain(3, 5); }, 3, true, 4,
        "dmord100.amnt - qmadv301.maxd1 {10} - qmprop.difo {%D001}");
    row(
        "display: format of the form",
        [] {
            useDomain(3, 5);
            F(3).bLinkDisplFormatToDomain = false;
            F(3).sDisplayFormat = QStringLiteral("%D002");
        },
        3, true, 4, "dmord100.amnt - qmadv301.maxd1 {10} - qmprop.difo (%D002)");
    // The preset 2 is not shown. For 3 the entry is found by index 2, because this table has no
    // blank entry at its start.
    row(
        "display: alignment 3 is the entry at index 2", [] { F(3).iDataAli = 3; }, 3, true, 4,
        "dmord100.amnt - qmadv301.maxd2 {12} - qmadv301.maxi2 {11} - qmprop.adju (Right)");
    row(
        "display: alignment without an entry", [] { F(3).iDataAli = 9; }, 3, true, 4,
        "dmord100.amnt - qmadv301.maxd2 {12} - qmadv301.maxi2 {11} - qmprop.adju (9)");
    // Index 40 lies beyond the seven entries. The text then treats the domain as blank: display
    // length 0, the general label code and no input length.
    row(
        "display: domain not in the array", [] { F(3).nDomainIndex = 40; }, 3, true, 4,
        "dmord100.amnt - qmadv301.maxd1 {0}");
    row("display: label-only field", labelOnly, 2, true, 4, "Remarks");
    row("display: picture", none, 4, true, 4, "picture.field - truck");

    // ---- Miscellaneous ------------------------------------------------------------
    row("miscellaneous: nothing beyond the usual", none, 2, true, 5, "dmord100.orno");
    // Every value that plainField() leaves at its usual setting is changed here, so the row also
    // fixes the order of the parts.
    row(
        "miscellaneous: every part",
        [] {
            F(2).sLanguageUnitExpression = QStringLiteral("amount.unit");
            F(2).sInpRefExpr = QStringLiteral("dmord100.cuno");
            F(2).iStartPosOfString = 3;
            F(2).sMessage = QStringLiteral("dmmsg01");
            F(2).bEchoField = true;
            F(2).bSyncField = true;
            F(2).bMultiCurrency = true;
        },
        2, true, 5,
        "dmord100.orno - qmprop.dcex (amount.unit) - qmprop.inpc (dmord100.cuno) - "
        "qmprop.sttp (3) - qmprop.cmes (dmmsg01) - [qmprop.echo] - [qmprop.sync] - "
        "[qmprop.mcur]");
    row(
        "miscellaneous: display field without message",
        [] {
            F(2).lFieldType = 2;
            F(2).sMessage = QStringLiteral("dmmsg01");
        },
        2, true, 5, "dmord100.orno");
    // Echo and synchronisation need a domain and are left out; the currency flag does not and
    // remains.
    row(
        "miscellaneous: label-only field without domain flags",
        [] {
            makeLabelOnly();
            F(2).bEchoField = true;
            F(2).bSyncField = true;
            F(2).bMultiCurrency = true;
        },
        2, true, 5, "Remarks - [qmprop.mcur]");
    row(
        "miscellaneous: picture", [] { F(4).bMultiCurrency = true; }, 4, true, 5,
        "picture.field - truck");

    // ---- Zoom ---------------------------------------------------------------------
    const auto sessionZoom = [] {
        F(2).nZoomField = 2;
        F(2).sZoomTo = QStringLiteral("dmcom1500m000");
        F(2).sZoomReturnField = QStringLiteral("dmcom010.cuno");
        F(2).iZoomIndex = 1;
    };
    row("zoom: session", sessionZoom, 2, true, 6,
        "dmord100.orno - Session (dmcom1500m000, dmcom010.cuno, 1)");
    // A menu shows only its target, without the return field and index that a session has.
    row(
        "zoom: menu with search field",
        [] {
            F(2).nZoomField = 3;
            F(2).sZoomTo = QStringLiteral("dmcom0001");
            F(2).sSearchField = QStringLiteral("dmord100.desc");
        },
        2, true, 6, "dmord100.orno - Menu (dmcom0001) - qmprop.srch (dmord100.desc)");
    // The lambda copies sessionZoom, since it runs after this function has returned and a
    // reference would be dangling. Shortening the table to the entries 0 and 1 leaves type 2
    // without a name, so its number is shown.
    row(
        "zoom: type without an entry",
        [sessionZoom] {
            sessionZoom();
            gaZoomTypes.resize(2);
        },
        2, true, 6, "dmord100.orno - 2 (dmcom1500m000, dmcom010.cuno, 1)");
    row(
        "zoom: picture", [] { F(4).sSearchField = QStringLiteral("x"); }, 4, true, 6,
        "picture.field - truck");

    // ---- Appearance ---------------------------------------------------------------
    row(
        "appearance: check box",
        [] {
            // Yes value 1 is looked up in the constants of the field's domain dmstat, which gives
            // "Yes". The next row uses 300, which is shown as a number.
            F(1).lControl = 1;
            F(1).iYesValue = 1;
        },
        1, true, 7, "dmord100.stat - qmprop.ctrl1 (Yes)");
    row(
        "appearance: check box with yes value 300",
        [] {
            F(1).lControl = 1;
            F(1).iYesValue = 300;
        },
        1, true, 7, "dmord100.stat - qmprop.ctrl1 (300)");
    row(
        "appearance: list box", [] { F(1).lControl = 2; }, 1, true, 7,
        "dmord100.stat - qmprop.ctrl2");
    // Control 7 shares the text of control 2; control 8 further down likewise shows the text
    // numbered 5.
    row(
        "appearance: list box, second kind", [] { F(1).lControl = 7; }, 1, true, 7,
        "dmord100.stat - qmprop.ctrl2");
    // The control is not set here, as field 1 is already an option set from buildDesign().
    row(
        "appearance: option set enabling others", [] { F(1).bAutoEnable = true; }, 1, true, 7,
        "dmord100.stat - qmprop.ctrl3 - [qmadv308.za_able]");
    row(
        "appearance: control 8", [] { F(1).lControl = 8; }, 1, true, 7,
        "dmord100.stat - qmprop.ctrl5");
    row(
        "appearance: segmented domain", [] { useDomain(2, 6); }, 2, true, 7,
        "dmord100.orno - qmprop.segm");
    row("appearance: picture", none, 4, true, 7, "picture.field - truck");

    // ---- Out of range -------------------------------------------------------------
    row("view 8: the name alone", none, 2, true, 8, "dmord100.orno");
    row("view -1: the name alone", none, 2, true, -1, "dmord100.orno");
    // A slot beyond the array gives an empty text and no access to the array.
    row("slot outside the array", none, 99, true, 0, "");
}

void TestNodeTexts::fieldTexts()
{
    QFETCH(Setup, setup);
    QFETCH(int, slot);
    QFETCH(bool, withKey);
    QFETCH(int, view);
    QFETCH(QString, text);

    // Runs before the key is read, since it may change the field. The size check on the next line
    // keeps F() from being called with slot 99; that row passes an empty key.
    setup();
    const QString key = withKey && slot < qint32(gaFields.size()) ? F(slot).sNodeKey : QString();
    QCOMPARE(msFieldProps(slot, key, qint16(view)), text);
}

// Index 0 is the form, and each longer text begins with the frame text and the group's number,
// which is its index plus one.
void TestNodeTexts::groupTexts_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("text");

    const auto row
        = [](const char *name, const Setup &setup, int index, int view, const char *text) {
              QTest::newRow(name) << setup << index << view << QString::fromUtf8(text);
          };
    // Group 2 as an option-less group of the details view.
    const auto details = [] {
        // Leaves only the details view and a negative alignment, which adds no part. The rows
        // based on it start from "Details - 3 - [qmprop.inso]", so a further part stands out.
        G(2).bGroupInMultiOcc = false;
        G(2).lAlignmentGroupId = -2;
    };

    row(
        "root, default view", [] { G(0).sFrameDesc = QStringLiteral(" dmord1110m0001 "); }, 0, 0,
        "dmord1110m0001");
    row(
        "root with rich view", [] { G(0).bRichView = true; }, 0, 1,
        "dmord1110m0001 - 1 - [qmprop.inso] - [qmprop.inmo] - [qmprop.rivw]");
    // Each view has a flag and a text of its own, one for the details and one for the overview.
    row(
        "root with new pages",
        [] {
            G(0).bNewPage = true;
            G(0).bNewPageMO = true;
        },
        0, 1,
        "dmord1110m0001 - 1 - [qmprop.inso] - [qmprop.inmo] - [qmprop.wdth] - [qmprop.wdthmo]");
    // The same flags on a form that is in neither view: a new page is shown only together with the
    // view it belongs to.
    row(
        "root: new pages only in its views",
        [] {
            G(0).bGroupInSingleOcc = false;
            G(0).bGroupInMultiOcc = false;
            G(0).bNewPage = true;
            G(0).bNewPageMO = true;
        },
        0, 1, "dmord1110m0001 - 1");
    // Rich view and new page are options of the form, so setting them on group 2 must not change
    // its text.
    row(
        "root options of another group are not shown",
        [details] {
            details();
            G(2).bRichView = true;
            G(2).bNewPage = true;
        },
        2, 1, "Details - 3 - [qmprop.inso]");
    // Alignment 0 means equal, a positive number such as 5 special, and a negative one adds
    // nothing, as the next two rows show.
    row(
        "group box, equal alignment, two columns",
        [details] {
            details();
            G(2).bShowGroupBox = true;
            G(2).lAlignmentGroupId = 0;
            G(2).iGroupWidth = 2;
        },
        2, 1, "Details - 3 - [qmprop.inso] - [qmprop.fram] - qmadv315.aliequ - qmprop.cols (2)");
    row("negative alignment adds nothing", details, 2, 1, "Details - 3 - [qmprop.inso]");
    row(
        "special alignment",
        [details] {
            details();
            G(2).lAlignmentGroupId = 5;
        },
        2, 1, "Details - 3 - [qmprop.inso] - qmadv315.alispec");
    // Sets several options together to fix the order in which they are listed.
    row(
        "every other option in order",
        [details] {
            details();
            G(2).bRepeatingGroup = true;
            G(2).bPlaceBeside = true;
            G(2).bCheckOnGroupBox = true;
            G(2).bButtonGroupOnDashboard = true;
        },
        2, 1,
        "Details - 3 - [qmprop.inso] - [qmprop.repe] - [qmprop.besi] - [qmprop.cong] - "
        "[qmprop.bgod]");
    // The only part left out is the button group, which needs form version 9.
    row(
        "button group below version 9",
        [details] {
            details();
            G(2).bButtonGroupOnDashboard = true;
            glFormVersion = 8;
        },
        2, 1, "Details - 3 - [qmprop.inso]");
    // The parent table is written directly inside the bracket; without one, as in the next row,
    // the parentheses are left out as well.
    row(
        "selection group with parent table",
        [details] {
            details();
            G(2).bSelectionGroup = true;
            G(2).sParentTable = QStringLiteral("dmcom010");
        },
        2, 1, "Details - 3 - [qmprop.inso] - [qmprop.selg(dmcom010)]");
    row(
        "selection group without parent table",
        [details] {
            details();
            G(2).bSelectionGroup = true;
        },
        2, 1, "Details - 3 - [qmprop.inso] - [qmprop.selg]");
    row(
        "selection group at script TIV 1074",
        [details] {
            details();
            G(2).bSelectionGroup = true;
            G(2).sParentTable = QStringLiteral("dmcom010");
            glSessionTiv = 1074;
        },
        2, 1, "Details - 3 - [qmprop.inso]");
    // Without a main table neither occurrence view is named, although the group's flag for the
    // details view is still on.
    row(
        "session without main table: no occurrence parts",
        [details] {
            details();
            gsMainTable.clear();
        },
        2, 1, "Details - 3");
    row(
        "default view: the frame text alone",
        [] {
            G(2).sFrameDesc = QStringLiteral(" Details ");
            G(2).bShowGroupBox = true;
        },
        2, 0, "Details");
    // View 2 does not exist for groups and falls back to the frame text, so the group box is not
    // mentioned.
    row(
        "view 2: the frame text alone", [] { G(2).bShowGroupBox = true; }, 2, 2, "Details");
    row(
        "index outside the array", [] {}, 9, 1, "");
}

void TestNodeTexts::groupTexts()
{
    QFETCH(Setup, setup);
    QFETCH(int, index);
    QFETCH(int, view);
    QFETCH(QString, text);

    setup();
    QCOMPARE(msGroupProps(index, qint16(view)), text);
}

// Labels are not kept between calls: two parts in two texts make four requests. Should a cache be
// introduced, this is the test that notices it.
void TestNodeTexts::everyLabelPartAsksTheHost()
{
    F(2).bTableMandatory = true;
    F(2).bDefault = true;
    F(2).sDefaultValue = QStringLiteral("0");

    const QString key = F(2).sNodeKey;
    const QString first = msFieldProps(2, key, kFieldViewGeneral);
    QCOMPARE(msFieldProps(2, key, kFieldViewGeneral), first);
    QCOMPARE(askedLabels(),
             QStringList({"qmprop.defa", "qmprop.mand", "qmprop.defa", "qmprop.mand"}));
}

// A batch fetch is due only if the overview label is missing and would be shown. The last two rows
// leave it missing but take the field or its group out of the overview, so nothing is asked.
void TestNodeTexts::labelViewFetchesMissingOverviewTexts_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("fetches");

    QTest::newRow("overview text missing") << Setup([] {}) << 1;
    QTest::newRow("overview text present")
        << Setup([] { F(2).sLabelDescMO = QStringLiteral("Orders"); }) << 0;
    QTest::newRow("not in the overview") << Setup([] { F(2).bFieldInMultiOcc = false; }) << 0;
    QTest::newRow("group not in the overview") << Setup([] { G(1).bGroupInMultiOcc = false; }) << 0;
}

void TestNodeTexts::labelViewFetchesMissingOverviewTexts()
{
    QFETCH(Setup, setup);
    QFETCH(int, fetches);

    setup();
    // The text itself is not checked here; the call is made for the request it leaves in the log.
    msFieldProps(2, F(2).sNodeKey, kFieldViewLabel);
    QCOMPARE(calls(QStringLiteral("get.label.set")).size(), fetches);
}

void TestNodeTexts::appearanceViewFetchesConstantsEveryTime()
{
    // The constants of dmstat are missing before each of the first two texts.
    for (qint32 slot : {4, 3}) {
        // Cleared before each text, so each starts with the constants missing. The slots are the
        // picture and the decimal field, neither of which uses dmstat, so the fetch does not
        // depend on the domain of the field shown.
        gaDomains[2].bEnumsLoaded = false;
        msFieldProps(slot, F(slot).sNodeKey, kFieldViewAppearance);
    }
    QCOMPARE(calls(QStringLiteral("get.enum.set")).size(), 2);

    // With the constants present a third text adds no request, and the count stays at 2.
    gaDomains[2].bEnumsLoaded = true;
    msFieldProps(3, F(3).sNodeKey, kFieldViewAppearance);
    QCOMPARE(calls(QStringLiteral("get.enum.set")).size(), 2);
}

void TestNodeTexts::groupInOverview_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("result");

    // Group 3 under group 2 under group 1 under the form, all in the overview.
    const auto chain = [] {
        // A parent is stored as its index plus one, so 2 here means group 1 and the 3 below means
        // group 2. Group 1 has 0, which becomes index -1 and so stands for the form. The copy to
        // G(3) comes before its own number and parent are set, as it would overwrite them.
        G(2).lParentGroup = 2;
        G(3) = G(2);
        G(3).Grpi = 4;
        G(3).lParentGroup = 3;
        G(1).lParentGroup = 0;
    };
    QTest::newRow("the form") << Setup([] {}) << 0 << true;
    // Group 1 is switched off to show that -1 leads to the form and not to a neighbouring entry.
    QTest::newRow("a negative index is the form")
        << Setup([] { G(1).bGroupInMultiOcc = false; }) << -1 << true;
    QTest::newRow("form not in the overview")
        << Setup([] { G(0).bGroupInMultiOcc = false; }) << 0 << false;
    QTest::newRow("chain up to the form") << Setup(chain) << 3 << true;
    QTest::newRow("grandparent not in the overview") << Setup([chain] {
        chain();
        G(1).bGroupInMultiOcc = false;
    }) << 3 << false;
    QTest::newRow("form above the chain not in the overview") << Setup([chain] {
        chain();
        G(0).bGroupInMultiOcc = false;
    }) << 3 << false;
    QTest::newRow("the group itself not") << Setup([chain] {
        chain();
        G(3).bGroupInMultiOcc = false;
    }) << 3 << false;
    // 99 means index 98, which does not exist. A broken chain counts as not in the overview.
    QTest::newRow("parent outside the array")
        << Setup([] { G(1).lParentGroup = 99; }) << 1 << false;
    // Group 1 names group 2 as its parent and group 2 names group 1. The search has to end with
    // false instead of going round for ever.
    QTest::newRow("parents in a circle") << Setup([] {
        G(1).lParentGroup = 3;
        G(2).lParentGroup = 2;
    }) << 2 << false;
    QTest::newRow("index outside the array") << Setup([] {}) << 40 << false;
}

void TestNodeTexts::groupInOverview()
{
    QFETCH(Setup, setup);
    QFETCH(int, index);
    QFETCH(bool, result);

    setup();
    QCOMPARE(bIsGroupInOverviewRecursive(qint16(index)), result);
}

// An independent field is present when its own flag for the view is on. A dependent one also needs
// the field it depends on: its parent field, or the field before it if it has no parent field.
void TestNodeTexts::fieldIsPresent_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("singleOcc");
    QTest::addColumn<bool>("present");

    // The parent field f_1 shows only in the details view.
    const auto detailsParent = [] { F(1).bFieldInMultiOcc = false; };
    const auto dependentChild = [detailsParent] {
        detailsParent();
        F(2).bDependent = true;
    };
    QTest::newRow("dependent under a details-only field, overview")
        << Setup(dependentChild) << 2 << false << false;
    QTest::newRow("dependent under a details-only field, details")
        << Setup(dependentChild) << 2 << true << true;
    QTest::newRow("independent under a details-only field, overview")
        << Setup(detailsParent) << 2 << false << true;
    // Field 3 follows field 1 in the same group, so field 1, which is missing from the overview,
    // takes it out too.
    QTest::newRow("dependent after a details-only field, overview") << Setup([detailsParent] {
        detailsParent();
        F(3).bDependent = true;
    }) << 3 << false << false;
    // The field it depends on is present, but that does not replace its own flag.
    QTest::newRow("dependent, own flag off") << Setup([] {
        F(2).bDependent = true;
        F(2).bFieldInSingleOcc = false;
    }) << 2 << true << false;
    QTest::newRow("independent: own flag")
        << Setup([] { F(4).bFieldInMultiOcc = false; }) << 4 << false << false;
}

void TestNodeTexts::fieldIsPresent()
{
    QFETCH(Setup, setup);
    QFETCH(int, slot);
    QFETCH(bool, singleOcc);
    QFETCH(bool, present);

    setup();
    // The node is looked up after the setup and passed along, because the field it depends on is
    // found through the tree.
    QCOMPARE(gbFieldIsPresent(slot, m_window->groups.node(F(slot).sNodeKey), singleOcc), present);
}

void TestNodeTexts::viewItems_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("fieldView");
    QTest::addColumn<int>("view");

    // The position in this list is the view number, from 0 for the default to 7 for the
    // appearance, so the order must not change.
    const QStringList fieldItems {"mnuVDefault", "mnuVGeneral",       "mnuVLabel", "mnuVPosition",
                                  "mnuVDisplay", "mnuVMiscellaneous", "mnuVZoom",  "mnuVEnums"};
    for (int view = 0; view < fieldItems.size(); ++view)
        QTest::newRow(qPrintable(fieldItems[view])) << fieldItems[view] << true << view;
    QTest::newRow("mnuVDefGrpProps") << "mnuVDefGrpProps" << false << 0;
    QTest::newRow("mnuVExtGrpProps") << "mnuVExtGrpProps" << false << 1;
}

void TestNodeTexts::viewItems()
{
    QFETCH(QString, item);
    QFETCH(bool, fieldView);
    QFETCH(int, view);

    // Both outputs start with values that are wrong for the row, so a function that returns true
    // without setting them fails.
    bool isField = !fieldView;
    qint16 number = -1;
    QVERIFY(gbViewOfItem(item, isField, number));
    QCOMPARE(isField, fieldView);
    QCOMPARE(number, qint16(view));
    // The way back must lead to the same item name, which keeps the two mappings in step.
    QCOMPARE(fieldView ? gsFieldViewItem(qint16(view)) : gsGroupViewItem(qint16(view)), item);
}

void TestNodeTexts::viewClick_data()
{
    QTest::addColumn<int>("itemView");
    QTest::addColumn<int>("currentView");
    QTest::addColumn<bool>("onlyBeeps");

    QTest::newRow("the checked item") << 2 << 2 << true;
    QTest::newRow("another item") << 2 << 3 << false;
    // The stored view 9 has no item, so a click on the default item is a real change and must not
    // just beep.
    QTest::newRow("stored view out of range: no item checked") << 0 << 9 << false;
}

void TestNodeTexts::viewClick()
{
    QFETCH(int, itemView);
    QFETCH(int, currentView);
    QFETCH(bool, onlyBeeps);

    QCOMPARE(gbViewClickOnlyBeeps(qint16(itemView), qint16(currentView)), onlyBeeps);
    bool fieldView = true;
    qint16 view = 0;
    // The submenu that holds the field views is not a view itself and has to be refused.
    QVERIFY(!gbViewOfItem(QStringLiteral("mnuVFldProps"), fieldView, view));
}

void TestNodeTexts::pickedFieldView()
{
    // Equal labels for both views give one label per text and leave no missing overview label to
    // fetch.
    F(1).sLabelDescMO = F(1).sLabelDescSO;
    F(2).sLabelDescMO = F(2).sLabelDescSO;
    F(3).sLabelDescMO = F(3).sLabelDescSO;
    F(2).lLabelPosition = 2;
    F(4).sNodeKey.clear(); // a field without node key is left alone
    QStringList checked;
    QVERIFY(gbSetPropertyView(true, kFieldViewLabel, kFieldViewDefault,
                              [&checked](const QString &item) { checked << item; }));

    QCOMPARE(checked, QStringList {"mnuVLabel"});
    // The picked view is stored by its number, 2 for the label view. The other value must not have
    // been written, so its read returns the default of -1.
    QCOMPARE(glGetRegDword(kRegistryKey, QStringLiteral("SHOWPROP"), QStringLiteral("-1")), 2);
    QCOMPARE(glGetRegDword(kRegistryKey, QStringLiteral("SHOWGRPPROP"), QStringLiteral("-1")), -1);
    // The groups keep the texts the builder gave them, because picking a field view refreshes
    // field nodes only. The picture without a key keeps "field4".
    QCOMPARE(nodeTexts(),
             QStringList({"g_0=form", "g_1=group 1", "f_1=dmord100.stat - dmstat - Status",
                          "f_2=dmord100.orno - dmorno - Order number -  [Above]",
                          "f_3=dmord100.amnt - dmamnt - Amount", "p_4=field4", "g_2=group 2"}));
}

void TestNodeTexts::pickedGroupView()
{
    QStringList checked;
    QVERIFY(gbSetPropertyView(false, kGroupViewAll, kGroupViewDefault,
                              [&checked](const QString &item) { checked << item; }));

    QCOMPARE(checked, QStringList {"mnuVExtGrpProps"});
    QCOMPARE(glGetRegDword(kRegistryKey, QStringLiteral("SHOWGRPPROP"), QStringLiteral("-1")), 1);
    QCOMPARE(glGetRegDword(kRegistryKey, QStringLiteral("SHOWPROP"), QStringLiteral("-1")), -1);
    // The reverse: all groups are rewritten, while the fields keep the builder's names. A refresh
    // in the default field view would have added their labels.
    QCOMPARE(nodeTexts(),
             QStringList({"g_0=dmord1110m0001 - 1 - [qmprop.inso] - [qmprop.inmo]",
                          "g_1=Orders - 2 - [qmprop.inso] - [qmprop.inmo]", "f_1=dmord100.stat",
                          "f_2=dmord100.orno", "f_3=dmord100.amnt", "p_4=field4",
                          "g_2=Details - 3 - [qmprop.inso] - [qmprop.inmo]"}));
}

void TestNodeTexts::viewOutOfRange()
{
    QStringList checked;
    // No item belongs to view 9, nor to group view 5 below, so the callback receives an empty name
    // and no item gets a check mark.
    gShowPropertyView(true, true, 9, [&checked](const QString &item) { checked << item; });
    gShowPropertyView(false, true, 5, [&checked](const QString &item) { checked << item; });

    QCOMPARE(checked, QStringList({"", ""}));
    // The refresh still takes place: fields show their name alone and groups their frame text. The
    // picture now has its key and is rewritten as well.
    QCOMPARE(
        nodeTexts(),
        QStringList({"g_0=dmord1110m0001", "g_1=Orders", "f_1=dmord100.stat", "f_2=dmord100.orno",
                     "f_3=dmord100.amnt", "p_4=picture.field - truck", "g_2=Details"}));
}

void TestNodeTexts::showWithoutRefresh()
{
    QStringList checked;
    const QStringList before = nodeTexts();
    // The second argument switches the refresh off: the item is checked, but the tree must stay
    // exactly as it was before.
    gShowPropertyView(true, false, kFieldViewZoom,
                      [&checked](const QString &item) { checked << item; });
    gShowPropertyView(false, false, kGroupViewDefault,
                      [&checked](const QString &item) { checked << item; });

    QCOMPARE(checked, QStringList({"mnuVZoom", "mnuVDefGrpProps"}));
    QCOMPARE(nodeTexts(), before);
}

// These cases need no window, only the tree and the model, so a QCoreApplication without a GUI is
// enough.
QTEST_GUILESS_MAIN(TestNodeTexts)
#include "tst_nodetexts.moc"
