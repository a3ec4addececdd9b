// The rules of the label code and size boxes and of the MO length link box,
// over controls held in memory with scripted checks, the focus moved as a
// user moves it; and the digit filter of a size box on the widgets of a
// shown dialog, with a real paste from the clipboard.

#include "DesignBuilder.h"
#include "MemorySheetControls.h"
#include "PlatformDoubles.h"
#include "ScriptedSheetChecks.h"

#include "model/ModelArrays.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "properties/BoxPatterns.h"
#include "properties/PropertySheet.h"
#include "validation/SheetInventory.h"
#include "properties/WidgetSheetControls.h"
#include "validation/BoxInput.h"
#include "validation/globals.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace qme;
using namespace qme::test;

namespace {

const QString kWindow = QStringLiteral("frm_Properties");

// The six size boxes with the global each notes on entry.
struct SizeBoxGlobal
{
    const char *box;
    QString *noted;
};
// The tests of entering, noting and typing run over this table. Another size box needs a row here
// and a place in the height or length list below.
const SizeBoxGlobal kSizeBoxes[] = {
    {"txtLabelLengthSO", &gsOldLabelLengthSO}, {"txtLabelHeightSO", &gsOldLabelHeightSO},
    {"txtLabelLengthMO", &gsOldLabelLengthMO}, {"txtLabelHeightMO", &gsOldLabelHeightMO},
    {"txtLabelLenPict", &gsOldLabelLenPict},   {"txtLabelHghtPict", &gsOldLabelHghtPict},
};

// Returns null for a box that notes nothing, such as the code boxes; the caller has to check
// before reading through the pointer.
QString *notedBy(const QString &box)
{
    for (const SizeBoxGlobal &entry : kSizeBoxes) {
        if (box == QLatin1String(entry.box))
            return entry.noted;
    }
    return nullptr;
}

// On leaving, heights are held between 1 and 3 and lengths between 0 and 70, hence the two groups.
const QStringList kHeightBoxes = {"txtLabelHeightSO", "txtLabelHeightMO", "txtLabelHghtPict"};
const QStringList kLengthBoxes = {"txtLabelLengthSO", "txtLabelLengthMO", "txtLabelLenPict"};

void clearNotedValues()
{
    // A word instead of an empty text, because an empty box notes an empty text and the two must
    // differ.
    for (const SizeBoxGlobal &entry : kSizeBoxes)
        *entry.noted = QStringLiteral("unset");
}

// Shows the containers of the kind whose box is named, on a sheet of that
// kind, so that its boxes, zoom buttons and search boxes take the focus.
void showKindOf(SheetControls &c, const QString &box)
{
    // Everything is hidden first, so that afterwards just the container of the wanted box is
    // shown, whatever was visible before.
    for (const char *frame : {"tabProperties", "fraGroups", "fraPictures"})
        c.setVisible(QString::fromLatin1(frame), false);
    for (int page = 1; page <= 7; ++page)
        c.setVisible(QStringLiteral("fraProperties(%1)").arg(page), false);
    // The kind of sheet follows from the container: fraGroups means a group, fraLabelPict a
    // picture, anything else a field.
    const QString container = c.container(box);
    if (container == QLatin1String("fraGroups")) {
        c.setTag(kWindow, kGroupSheet);
        c.setVisible(QStringLiteral("fraGroups"), true);
    } else if (container == QLatin1String("fraLabelPict")) {
        c.setTag(kWindow, kPictureSheet);
        c.setVisible(QStringLiteral("fraPictures"), true);
    } else {
        c.setTag(kWindow, kFieldSheet);
        c.setVisible(QStringLiteral("tabProperties"), true);
        // The field boxes used here need page 2: the tab is set to it and its frame is shown as
        // well.
        c.setValue(QStringLiteral("tabProperties"), 2);
        c.setVisible(QStringLiteral("fraProperties(2)"), true);
    }
}

} // namespace

class TestLabelBoxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void digitFilter_data();
    void digitFilter();
    void normalisation_data();
    void normalisation();
    void enteringABox_data();
    void enteringABox();
    void leavingASizeBox_data();
    void leavingASizeBox();
    void typedAndPastedIntoBoxes_data();
    void typedAndPastedIntoBoxes();
    void leavingACodeBox_data();
    void leavingACodeBox();
    void linkBox_data();
    void linkBox();
    void digitFilterOnWidgetsWithARealPaste();

private:
    PropertySheet &makeSheet();

    // The order matters: members are destroyed from the last to the first, so the sheet goes
    // before the controls it refers to, and the platform goes last.
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<MemorySheetControls> m_controls;
    std::unique_ptr<PropertySheet> m_sheet;
};

void TestLabelBoxes::init()
{
    // The platform comes first because the temporary path is asked from it.
    m_platform = std::make_unique<TestPlatform>();
    gsTempPath = m_platform->files->tempPath();
    gResetModelArrays();
    clearNotedValues();
}

void TestLabelBoxes::cleanup()
{
    // Cleared in the order in which the objects depend on each other, with the model arrays
    // emptied while the platform still exists.
    m_sheet.reset();
    m_controls.reset();
    gResetModelArrays();
    m_platform.reset();
}

PropertySheet &TestLabelBoxes::makeSheet()
{
    // The old sheet must go before its controls are replaced, or it would refer to destroyed ones
    // for a moment. This counts in tests that call makeSheet once per box.
    m_sheet.reset();
    m_controls = std::make_unique<MemorySheetControls>();
    m_sheet = std::make_unique<PropertySheet>(*m_controls, [] { return QSize(12000, 12000); });
    return *m_sheet;
}

// ---- The shared patterns ------------------------------------------------------------

void TestLabelBoxes::digitFilter_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("passes");

    QTest::newRow("0") << int('0') << true;
    QTest::newRow("9") << int('9') << true;
    // This character and the colon in the next row have the codes 47 and 58, just outside the
    // digits at 48 to 57, so both ends of the range are tested.
    QTest::newRow("the character before 0") << int('/') << false;
    QTest::newRow("the character after 9") << int(':') << false;
    QTest::newRow("a") << int('a') << false;
    QTest::newRow("minus") << int('-') << false;
    QTest::newRow("plus") << int('+') << false;
    QTest::newRow("point") << int('.') << false;
    QTest::newRow("blank") << int(' ') << false;
    // Enter and Backspace are the two control characters let through.
    QTest::newRow("Enter") << 13 << true;
    QTest::newRow("Backspace") << 8 << true;
    // The clipboard keys arrive as control characters and are cancelled like letters, so a size
    // box cannot be copied from or pasted into with them.
    QTest::newRow("Ctrl+C") << 3 << false;
    QTest::newRow("Ctrl+V") << 22 << false;
    QTest::newRow("Ctrl+X") << 24 << false;
    QTest::newRow("Tab") << 9 << false;
    // Unicode counts this character as a digit, so a general digit test would let it pass; the
    // filter accepts 0 to 9 alone.
    QTest::newRow("a full-width digit") << 0xFF15 << false;
}

void TestLabelBoxes::digitFilter()
{
    QFETCH(int, key);
    QFETCH(bool, passes);

    // The filter works on the key in place: a refused key becomes 0, an accepted one stays as it
    // was.
    int keyAscii = key;
    gDigitFilter(keyAscii);
    QCOMPARE(keyAscii, passes ? key : 0);
}

void TestLabelBoxes::normalisation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("becomes");

    QTest::newRow("empty") << "" << "0";
    QTest::newRow("leading zeros") << "007" << "7";
    QTest::newRow("a number and more") << "12x" << "12";
    QTest::newRow("negative stays") << "-1" << "-1";
    QTest::newRow("blanks around") << "  42 " << "42";
    // Blanks are dropped before the number is read, so this gives 12 and not 1.
    QTest::newRow("blanks inside are ignored") << "1 2" << "12";
    // Without its blanks the text is -12.6, which rounds to -13.
    QTest::newRow("blanks after the sign and in the fraction") << "- 1 2 . 6" << "-13";
    QTest::newRow("the number ends at its first other character") << "1 2x3" << "12";
    QTest::newRow("no number") << "abc" << "0";
    // A half goes up to 3 here; rounding halves to the even number would give 2.
    QTest::newRow("a fraction is rounded") << "2.5" << "3";
    // Cut to 16 bits, 65537 would become 1 and look like a valid entry. Fitting gives the upper
    // limit instead.
    QTest::newRow("beyond 16 bits is fitted, not wrapped") << "65537" << "32767";
    QTest::newRow("below 16 bits is fitted") << "-40000" << "-32768";
}

void TestLabelBoxes::normalisation()
{
    QFETCH(QString, text);
    QFETCH(QString, becomes);

    MemorySheetControls c;
    const QString box = QStringLiteral("txtElement");
    c.setText(box, text);
    // The number is both returned and written back to the box, so the two have to agree.
    QCOMPARE(giNormaliseBox(c, box), qint16(becomes.toInt()));
    QCOMPARE(c.text(box), becomes);
}

// ---- Entering and leaving the boxes ---------------------------------------------------

void TestLabelBoxes::enteringABox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");

    for (const SizeBoxGlobal &entry : kSizeBoxes) {
        QTest::addRow("%s holding 20", entry.box) << entry.box << "20";
        // An empty box must still be noted, as an empty text that replaces "unset".
        QTest::addRow("%s empty", entry.box) << entry.box << "";
    }
    // The code boxes select their text too but note it in none of the six globals.
    for (const char *code : {"txtLabelCode", "txtGroupLabelCode", "txtLabelCodePict"})
        QTest::addRow("%s", code) << code << "dmorno";
}

// Entering selects the whole text; a size box notes it for its check.
void TestLabelBoxes::enteringABox()
{
    QFETCH(QString, box);
    QFETCH(QString, text);

    makeSheet();
    MemorySheetControls &c = *m_controls;
    ScriptedSheetChecks checks;
    showKindOf(c, box);
    c.setText(box, text);
    c.moveFocus(box);
    QCOMPARE(c.activeControl(), box);
    QCOMPARE(c.selectedText(box), text);
    // Entering a box changes the global of that box and leaves the other five at "unset"; a code
    // box leaves all six.
    for (const SizeBoxGlobal &entry : kSizeBoxes)
        QCOMPARE(*entry.noted, box == QLatin1String(entry.box) ? text : QStringLiteral("unset"));
    QCOMPARE(checks.calls, QStringList());

    // Typing replaces the selection.
    if (notedBy(box)) {
        // The whole text was selected, so typing 3 turns 20 into 3, not 203. The noted value must
        // keep the text from before the typing.
        c.type(box, QStringLiteral("3"));
        QCOMPARE(c.text(box), QStringLiteral("3"));
        QCOMPARE(*notedBy(box), text);
    }
}

void TestLabelBoxes::leavingASizeBox_data()
{
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("becomes");

    // Heights below 1 become 1 and heights above 3 become 3.
    QTest::newRow("height 0") << kHeightBoxes << "0" << "1";
    QTest::newRow("height 5") << kHeightBoxes << "5" << "3";
    QTest::newRow("height emptied") << kHeightBoxes << "" << "1";
    // Two steps: 007 is normalised to 7, then limited to 3.
    QTest::newRow("height 007") << kHeightBoxes << "007" << "3";
    QTest::newRow("height -2") << kHeightBoxes << "-2" << "1";
    QTest::newRow("height 02") << kHeightBoxes << "02" << "2";
    // 65537 is first fitted to 32767 and then limited to 3. Wrapped to 16 bits it would be 1, a
    // permitted height, and the error would not show.
    QTest::newRow("height 65537, fitted before the limit") << kHeightBoxes << "65537" << "3";
    QTest::newRow("length 85") << kLengthBoxes << "85" << "70";
    QTest::newRow("length emptied") << kLengthBoxes << "" << "0";
    QTest::newRow("length 007") << kLengthBoxes << "007" << "7";
    // A length may be 0, so a negative one stops there and not at 1 as a height does.
    QTest::newRow("length -5") << kLengthBoxes << "-5" << "0";
    QTest::newRow("length 70") << kLengthBoxes << "70" << "70";
    QTest::newRow("length 12x") << kLengthBoxes << "12x" << "12";
}

// Leaving a size box: the failed flag is cleared first, so its own check
// runs even right after a failure elsewhere; the check sees the number
// already normalised and limited.
void TestLabelBoxes::leavingASizeBox()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, text);
    QFETCH(QString, becomes);

    for (const QString &box : boxes) {
        makeSheet();
        MemorySheetControls &c = *m_controls;
        // Built anew for each box, so the call list compared below holds the one check of this
        // box.
        WatchingSheetChecks checks(c);
        showKindOf(c, box);
        c.setText(box, QStringLiteral("20"));
        c.moveFocus(box);
        // Setting the text does not go through the digit filter; that is how "-2" and "12x" get
        // into the box for the rules of leaving.
        c.setText(box, text);
        // A flag left over from another box. A code box would skip its check because of it; a size
        // box must not.
        m_sheet->vars.mbValidationFailed = true;
        c.moveFocus(QStringLiteral("cmdOk"));
        QCOMPARE(c.text(box), becomes);
        QCOMPARE(checks.calls, QStringList {QStringLiteral("control %1 2 0").arg(box)});
        // The text as it stood when the check ran: were the limits applied afterwards, 85 would
        // show up here instead of 70.
        QCOMPARE(checks.textsAtCheck, QStringList {becomes});
        QVERIFY(!m_sheet->vars.mbValidationFailed);
        // The noted value is still the one from entry, so leaving has not overwritten it with the
        // new number.
        QCOMPARE(*notedBy(box), QStringLiteral("20"));
        QCOMPARE(c.activeControl(), QStringLiteral("cmdOk"));
    }
}

void TestLabelBoxes::typedAndPastedIntoBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("becomes");
    QTest::addColumn<QString>("left"); // the text after leaving for cmdOk

    for (const SizeBoxGlobal &entry : kSizeBoxes) {
        QTest::addRow("%s typed", entry.box) << entry.box << false << "a-2" << "2" << "2";
        QTest::addRow("%s pasted", entry.box) << entry.box << true << "-2" << "2" << "2";
    }
    // The control character is cancelled by the filter, so the box stays empty, and leaving it
    // turns the empty text into 0.
    QTest::newRow("Ctrl+V typed into a length") << "txtLabelLengthSO" << false
                                                << QString(QChar(22)) << "" << "0";
    QTest::newRow("Ctrl+C and Ctrl+X") << "txtLabelLengthMO" << false
                                       << QString(QChar(3)) + QChar(24) << "" << "0";
    // The blanks go before the digits are counted: cutting first to three characters would leave
    // only 1. The 4 no longer fits, and on leaving 123 is limited to 70.
    QTest::newRow("a pasted text stops at three digits") << "txtLabelLenPict" << true
                                                         << " 1 2 3 4" << "123" << "70";
    QTest::newRow("a pasted negative length") << "txtLabelLengthSO" << true << "-5" << "5"
                                              << "5";
    // A code box has no digit filter and no normalising, so the text stays as typed even after
    // leaving.
    QTest::newRow("a code box takes any character") << "txtLabelCode" << false << "a-5" << "a-5"
                                                    << "a-5";
}

// What reaches a box through the keyboard and a paste: the size boxes take
// digits only, a pasted negative number loses its sign before it is in.
void TestLabelBoxes::typedAndPastedIntoBoxes()
{
    QFETCH(QString, box);
    QFETCH(bool, pasted);
    QFETCH(QString, input);
    QFETCH(QString, becomes);
    QFETCH(QString, left);

    makeSheet();
    MemorySheetControls &c = *m_controls;
    ScriptedSheetChecks checks;
    showKindOf(c, box);
    // Emptied so that the expected text comes from the input alone.
    c.setText(box, QString());
    if (pasted)
        c.paste(box, input);
    else
        c.type(box, input);
    QCOMPARE(c.activeControl(), box);
    QCOMPARE(c.text(box), becomes);
    c.moveFocus(QStringLiteral("cmdOk"));
    QCOMPARE(c.text(box), left);
}

void TestLabelBoxes::leavingACodeBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("towards");
    QTest::addColumn<bool>("flagBefore");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("focusAfter");
    QTest::addColumn<bool>("flagAfter");

    QTest::newRow("field code to its zoom button")
        << "txtLabelCode" << "cmdLabelsZoom" << false << true << false << "cmdLabelsZoom" << false;
    // The field code is checked on the way to its search box; the group and picture codes are not
    // checked on the way to theirs.
    QTest::newRow("field code to its search box")
        << "txtLabelCode" << "txtLabelSearchString" << false << true << true
        << "txtLabelSearchString" << false;
    QTest::newRow("field code to OK")
        << "txtLabelCode" << "cmdOk" << false << true << true << "cmdOk" << false;
    // The search box loses the focus it had just received, and its rule
    // clears the flag.
    QTest::newRow("field code refused: the focus comes back")
        << "txtLabelCode" << "txtLabelSearchString" << false << false << true << "txtLabelCode"
        << false;
    // The raised flag suppresses one check and is used up by it: the focus goes through, and the
    // flag is down afterwards.
    QTest::newRow("field code after a failure elsewhere")
        << "txtLabelCode" << "txtLabelSearchString" << true << true << false
        << "txtLabelSearchString" << false;
    // The search button is no exception as the zoom button is: going there runs the check.
    QTest::newRow("field code to its search button is checked")
        << "txtLabelCode" << "cmdLabelSearch" << false << true << true << "cmdLabelSearch"
        << false;
    QTest::newRow("group code to its zoom button")
        << "txtGroupLabelCode" << "cmdGroupLabelsZoom" << false << true << false
        << "cmdGroupLabelsZoom" << false;
    // Unlike the field code above, the group code may be left for its search box unchecked.
    QTest::newRow("group code to its search box")
        << "txtGroupLabelCode" << "txtLabelSearchGroups" << false << true << false
        << "txtLabelSearchGroups" << false;
    QTest::newRow("group code to OK")
        << "txtGroupLabelCode" << "cmdOk" << false << true << true << "cmdOk" << false;
    QTest::newRow("group code after a failure elsewhere")
        << "txtGroupLabelCode" << "cmdOk" << true << true << false << "cmdOk" << false;
    QTest::newRow("picture code to its zoom button")
        << "txtLabelCodePict" << "cmdLabelsZoomPict" << false << true << false
        << "cmdLabelsZoomPict" << false;
    QTest::newRow("picture code to its search box")
        << "txtLabelCodePict" << "txtLabelSearchPict" << false << true << false
        << "txtLabelSearchPict" << false;
    QTest::newRow("picture code to its length")
        << "txtLabelCodePict" << "txtLabelLenPict" << false << true << true << "txtLabelLenPict"
        << false;
    // OK loses the focus it had just received, and its rule clears the flag.
    QTest::newRow("picture code refused towards OK")
        << "txtLabelCodePict" << "cmdOk" << false << false << true << "txtLabelCodePict" << false;
}

// Leaving a code box: the check runs unless the focus goes to the box's
// own zoom button or search box, or is skipped once after a failure; the
// check still sees the search text, and the search box is emptied after
// it on every path.
void TestLabelBoxes::leavingACodeBox()
{
    QFETCH(QString, box);
    QFETCH(QString, towards);
    QFETCH(bool, flagBefore);
    QFETCH(bool, passes);
    QFETCH(bool, checked);
    QFETCH(QString, focusAfter);
    QFETCH(bool, flagAfter);

    // Each code box has its own search box, which its leaving rule empties.
    static const QHash<QString, QString> searchBoxes = {
        {"txtLabelCode", "txtLabelSearchString"},
        {"txtGroupLabelCode", "txtLabelSearchGroups"},
        {"txtLabelCodePict", "txtLabelSearchPict"},
    };
    const QString search = searchBoxes.value(box);

    makeSheet();
    MemorySheetControls &c = *m_controls;
    WatchingSheetChecks checks(c);
    checks.alsoWatch = search;
    // Scripts what the check of this box answers; a false answer stands for a refused code.
    checks.controlAnswers.insert(box, passes);
    showKindOf(c, box);
    c.setText(search, QStringLiteral("Delivery note"));
    c.moveFocus(box);
    c.setText(box, QStringLiteral("dmdlvnote"));
    // Set after the box was entered, right before the move, so that the leaving rule is the first
    // to meet it.
    m_sheet->vars.mbValidationFailed = flagBefore;
    c.moveFocus(towards);

    QCOMPARE(checks.calls, checked ? QStringList {QStringLiteral("control %1 2 ").arg(box)}
                                   : QStringList());
    // The search text was still there when the check ran, which shows that emptying comes after
    // it. A skipped check saw nothing, hence the empty list.
    QCOMPARE(checks.watchedAtCheck,
             checked ? QStringList {QStringLiteral("Delivery note")} : QStringList());
    // The search box is empty in every row, whether the check passed, refused or was skipped.
    QCOMPARE(c.text(search), QString());
    // A refused code is kept in its box, so the user can correct it where the focus returned.
    QCOMPARE(c.text(box), QStringLiteral("dmdlvnote"));
    QCOMPARE(c.activeControl(), focusAfter);
    QCOMPARE(m_sheet->vars.mbValidationFailed, flagAfter);
}

void TestLabelBoxes::linkBox_data()
{
    QTest::addColumn<bool>("byCode");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<bool>("flagBefore");

    QTest::newRow("clicked, check passes") << false << true << false;
    QTest::newRow("clicked, check fails") << false << false << false;
    QTest::newRow("set by code") << true << true << false;
    // With the flag already raised the check still runs, and the flag is still raised afterwards.
    // A code box would skip the check and use up the flag.
    QTest::newRow("no skip after a failure elsewhere") << false << true << true;
}

// The link box fills the MO length from the display length of a string
// domain's field and checks it directly (no focus check: no skip, no
// focus move, the flag left alone); the box is locked when the check
// passes. Unchecking unlocks it and keeps the number.
void TestLabelBoxes::linkBox()
{
    QFETCH(bool, byCode);
    QFETCH(bool, passes);
    QFETCH(bool, flagBefore);

    NodeTree tree;
    DesignBuilder design(tree);
    design.domain(QStringLiteral("dmtext"), 6);
    DesignBuilder::FieldSpec spec;
    spec.control = 5;
    spec.domain = QStringLiteral("dmtext");
    spec.length = 20;
    design.addField(design.form(), spec);

    PropertySheet &sheet = makeSheet();
    MemorySheetControls &c = *m_controls;
    WatchingSheetChecks checks(c);
    checks.controlAnswers.insert(QStringLiteral("txtLabelLengthMO"), passes);
    const QString link = QStringLiteral("chkLinkLabLenToDispLen");
    const QString lengthMO = QStringLiteral("txtLabelLengthMO");
    showKindOf(c, lengthMO);
    // The link rule reads the field behind the sheet, so the sheet has to point to the slot just
    // added.
    sheet.vars.mlIndex = design.lastSlot();
    // The field has length 20, the display length is 35, the input length 40 and the box holds 5.
    // All four differ, so the 35 expected below can come from this box alone.
    c.setText(QStringLiteral("txtMaxDispLen"), QStringLiteral("35"));
    c.setText(QStringLiteral("txtMaxInpLen"), QStringLiteral("40"));
    c.setText(QStringLiteral("txtDisplayFormat"), QString());
    c.setValue(QStringLiteral("chkLinkDisplFormatToDomain"), 0);
    c.setText(lengthMO, QStringLiteral("5"));
    // The focus is parked on a control outside the rule, so that a move caused by the rule would
    // be seen.
    c.setFocus(QStringLiteral("cmdHelp"));
    sheet.vars.mbValidationFailed = flagBefore;

    // Setting the value by code runs the same rule as a click but does not move the focus; the
    // check of the active control below tells the two apart.
    if (byCode)
        c.setValue(link, 1);
    else
        c.click(link);
    QCOMPARE(c.value(link), 1);
    QCOMPARE(c.text(lengthMO), QStringLiteral("35"));
    QCOMPARE(checks.calls, QStringList {QStringLiteral("control txtLabelLengthMO 2 ")});
    QCOMPARE(checks.textsAtCheck, QStringList {QStringLiteral("35")});
    // A refused length leaves the box open, so that the user can change the number.
    QCOMPARE(c.enabled(lengthMO), !passes);
    QCOMPARE(sheet.vars.mbValidationFailed, flagBefore);
    QCOMPARE(c.activeControl(), byCode ? QStringLiteral("cmdHelp") : link);

    if (byCode)
        c.setValue(link, 0);
    else
        c.click(link);
    QCOMPARE(c.value(link), 0);
    QVERIFY(c.enabled(lengthMO));
    QCOMPARE(c.text(lengthMO), QStringLiteral("35"));
    // Still the single check from before: unchecking the link runs none.
    QCOMPARE(checks.calls.size(), 1);
}

// ---- On the widgets ---------------------------------------------------------------------

// The digit filter on a shown dialog: typed keys, Backspace, Ctrl+V (a key
// the filter cancels, so nothing is pasted) and the context menu's paste,
// whose text passes the filter character by character.
void TestLabelBoxes::digitFilterOnWidgetsWithARealPaste()
{
    // Declared before the controls and the sheet, so that it is destroyed after both of them.
    QDialog dialog;
    WidgetSheetControls c(&dialog, sheetInventory());
    PropertySheet sheet(c, [] { return QSize(12000, 12000); });
    ScriptedSheetChecks checks;
    c.setWidth(kWindow, 8160);
    c.setHeight(kWindow, 6800);
    const QString box = QStringLiteral("txtLabelLengthSO");
    showKindOf(c, box);
    dialog.show();
    // Key events and focus changes need an active window, so the test waits for it before it
    // touches the box.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    auto *line = qobject_cast<QLineEdit *>(c.widget(box));
    QVERIFY(line);
    line->setFocus(Qt::TabFocusReason);
    // The focus change may need the event loop, so the comparison is retried until it holds.
    QTRY_COMPARE(c.activeControl(), box);

    // Of the five keys the two digits arrive, in the order typed: 52.
    QTest::keyClicks(line, QStringLiteral("a-5x2"));
    QCOMPARE(c.text(box), QStringLiteral("52"));
    QTest::keyClick(line, Qt::Key_Backspace);
    QCOMPARE(c.text(box), QStringLiteral("5"));
    QTest::keyClick(line, Qt::Key_Backspace);
    QCOMPARE(c.text(box), QString());

    QGuiApplication::clipboard()->setText(QStringLiteral("-5"));
    // Confirms that the clipboard really holds the text; otherwise the empty box after Ctrl+V
    // would prove nothing.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("-5"));
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(c.text(box), QString());

    // The context menu's Paste, chosen by its text while the menu is open
    // (as a user finds it; the actions of this Qt carry no names).
    bool pasteChosen = false;
    // Set up before the menu opens, because pasteChosen is checked as soon as sendEvent returns:
    // the timer has to fire while the menu is still up.
    QTimer::singleShot(0, &dialog, [&pasteChosen] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // Without an open menu pasteChosen stays false, and the check after sendEvent reports it.
        if (!menu)
            return;
        // Taken from the translations of QLineEdit itself, so the comparison holds in another
        // language too.
        const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
        for (QAction *action : menu->actions()) {
            // An action's text may carry its shortcut after a tab, as in "&Paste", tab, "Ctrl+V";
            // the part before the tab is compared.
            if (!pasteChosen && action->text().section(QLatin1Char('\t'), 0, 0) == pasteText) {
                action->trigger();
                pasteChosen = true;
            }
        }
        // Closed whether or not Paste was found, so the test goes on to the check below and does
        // not leave the menu open.
        menu->close();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(4, 4),
                                line->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(line, &menuEvent);
    QVERIFY(pasteChosen);
    // The minus was filtered out of the pasted "-5", where the Ctrl+V above had left the box
    // empty.
    QCOMPARE(c.text(box), QStringLiteral("5"));

    // Leaving normalises, limits and checks.
    dialog.activateWindow();
    // The popup may have taken the activation, and the next focus change needs the dialog to be
    // active again.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(c.activeControl(), box);
    // Set past the digit filter; leaving for cmdOk then limits 85 to 70.
    c.setText(box, QStringLiteral("85"));
    c.widget(QStringLiteral("cmdOk"))->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(c.activeControl(), QStringLiteral("cmdOk"));
    QCOMPARE(c.text(box), QStringLiteral("70"));
    // One check in the whole test: typing, Backspace and pasting ran none, only leaving the box
    // did.
    QCOMPARE(checks.calls, QStringList {QStringLiteral("control txtLabelLengthSO 2 0")});
    dialog.hide();
}

// The last test shows real widgets, so this program needs a full application with a GUI.
QTEST_MAIN(TestLabelBoxes)
#include "tst_labelboxes.moc"
