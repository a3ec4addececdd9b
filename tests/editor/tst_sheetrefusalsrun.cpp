// The real sheet on the demo form, offscreen, with the program's checks
// against the simulated host and every box answered by the scripted
// prompts, where a refusal must neither loop nor let a value through: two
// length boxes that refuse because of each other, the boxes left through
// their zoom buttons by Tab, by a click elsewhere and by OK, two lines
// pasted into a box, and an unknown constant typed as an enumerated field's
// default value.

#include "DesignRecordText.h"
#include "NewOrderColumn.h"
#include "SheetRunDriver.h"

#include "host/globals.h"
#include "model/globals.h"
#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "properties/WidgetSheetControls.h"
#include "validation/PropertyChecks.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QtTest>

#include <memory>

using namespace qme;
using namespace qme::test;

namespace {

const QString kWindow = QStringLiteral("frm_Properties");
const QString kTabs = QStringLiteral("tabProperties");
constexpr int kExclamation = 48;

} // namespace

class TestSheetRefusalsRun : public QObject, protected SheetRunDriver
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void lengthBoxesRefusingEachOther();
    void boxLeftThroughItsZoomButton_data();
    void boxLeftThroughItsZoomButton();
    void pastedLinesStayInTheBox_data();
    void pastedLinesStayInTheBox();
    void unknownConstantInTheDefaultList();
    void pressOnOkUnderALockAnswersOnce();
    void pressOnOkForALabelSizeAnswersOnce();
};

void TestSheetRefusalsRun::init()
{
    initRun();
}

void TestSheetRefusalsRun::cleanup()
{
    cleanupRun();
}

// The display length below the minimum refuses because of the input
// length's neighbour, and the input length in turn: one message per move,
// the focus back in the display length, and the design stored once both
// are corrected.
void TestSheetRefusalsRun::lengthBoxesRefusingEachOther()
{
    PropertySheetDialog *opened = openSheet(QStringLiteral("f_1"));
    QVERIFY(opened);
    PropertySheetDialog &dialog = *opened;
    PropertySheet &sheet = dialog.sheet();
    SheetControls &c = sheet.controls();
    const QString display = QStringLiteral("txtMaxDispLen");
    const QString input = QStringLiteral("txtMaxInpLen");
    const QString minimum = QStringLiteral("txtMinInpLength");
    clickTab(4);
    for (const char *link : {"chkLinkMaxInpLenToDomain", "chkLinkMaxDisplLenToDomain"}) {
        c.setValue(QString::fromLatin1(link), 0);
        QVERIFY(c.enabled(QString::fromLatin1(link)));
    }
    click(input);
    retype(input, QStringLiteral("3"));
    click(minimum);
    retype(minimum, QStringLiteral("5"));
    click(display);
    retype(display, QStringLiteral("3"));
    QCOMPARE(f.platform->prompts.shown().size(), 0);
    m_checks->checked.clear();

    for (int move = 1; move <= 2; ++move) {
        f.expectHostBox(QStringLiteral("qmrs0121"), kExclamation);
        if (move == 1)
            dialog.controls().widget(input)->setFocus(Qt::TabFocusReason);
        else
            click(input);
        QVERIFY(f.platform->prompts.verifyAllShown());
        QCOMPARE(f.platform->prompts.shown().size(), move);
        QCOMPARE(c.activeControl(), display);
        QCOMPARE(QApplication::focusWidget(), dialog.controls().widget(display));
        QCOMPARE(m_checks->checked.count(input), 0);
        QVERIFY(c.visible(kWindow));
    }

    // The display length corrected, the input length refuses on its own.
    retype(display, QStringLiteral("5"));
    click(input);
    QCOMPARE(c.activeControl(), input);
    f.expectHostBox(QStringLiteral("qmrs0120"), kExclamation);
    click(QStringLiteral("cmdOk"));
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(c.activeControl(), input);
    QVERIFY(c.visible(kWindow));

    retype(input, QStringLiteral("5"));
    click(QStringLiteral("cmdOk"));
    QVERIFY(!c.visible(kWindow));
    QCOMPARE(gaFields[1].iMaxDispLen, 5);
    QCOMPARE(gaFields[1].iMaxInpLen, 5);
    QCOMPARE(gaFields[1].iMinInpLen, 5);
}

void TestSheetRefusalsRun::boxLeftThroughItsZoomButton_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("questions");

    const QString session = QStringLiteral("get.session.vrc");
    const QString labels = QStringLiteral("get.group.labels");
    for (const char *move : {"Tab", "click", "OK"}) {
        // The refusal asks; the record's target put back stands as
        // accepted, so OK asks nothing more.
        QTest::addRow("unknown zoom target, %s", move)
            << "f_2" << 6 << "txtFieldZoomTo" << "cmdZoomFieldZoom" << "txtZoomInd" << "dmord9999m000" << move
            << "qmrs0213" << session << 1;
        QTest::addRow("known zoom target, %s", move)
            << "f_2" << 6 << "txtFieldZoomTo" << "cmdZoomFieldZoom" << "txtZoomInd" << "dmord1120m000" << move
            << "" << session << 1;
        // The group had no label: an empty code asks nothing.
        QTest::addRow("unknown group label, %s", move)
            << "g_1" << 0 << "txtGroupLabelCode" << "cmdGroupLabelsZoom" << "txtGroupCols" << "dmzzzz" << move
            << "qmrs0201" << labels << 1;
    }
    QTest::newRow("known group label, click")
        << "g_1" << 0 << "txtGroupLabelCode" << "cmdGroupLabelsZoom" << "txtGroupCols" << "dmorno"
        << "click" << "" << labels << 1;
}

// A value typed and left for its zoom button is not checked there; leaving
// the button by Tab, by a click elsewhere or by OK checks it with one host
// question: an unknown value is refused with its message and the record's
// value comes back, which OK then stores; a known one is stored.
void TestSheetRefusalsRun::boxLeftThroughItsZoomButton()
{
    QFETCH(QString, key);
    QFETCH(int, page);
    QFETCH(QString, box);
    QFETCH(QString, button);
    QFETCH(QString, elsewhere);
    QFETCH(QString, value);
    QFETCH(QString, move);
    QFETCH(QString, refusal);
    QFETCH(QString, question);
    QFETCH(int, questions);

    PropertySheetDialog *opened = openSheet(key);
    QVERIFY(opened);
    PropertySheetDialog &dialog = *opened;
    PropertySheet &sheet = dialog.sheet();
    SheetControls &c = sheet.controls();
    if (page > 0)
        clickTab(page);
    const QString record = c.text(box);
    click(box);
    retype(box, value);
    m_checks->checked.clear();
    const qsizetype mark = f.callMark();
    tabInto(button);
    QCOMPARE(m_checks->checked, QStringList());
    QCOMPARE(f.calls({}, mark), QStringList());

    if (!refusal.isEmpty())
        f.expectHostBox(refusal, kExclamation, vbOK, {value});
    if (move == QLatin1String("Tab"))
        QTest::keyClick(dialog.controls().widget(button), Qt::Key_Tab);
    else if (move == QLatin1String("click"))
        click(elsewhere);
    else
        click(QStringLiteral("cmdOk"));
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(m_checks->checked.value(0), box);
    if (!refusal.isEmpty()) {
        QCOMPARE(c.activeControl(), box);
        QCOMPARE(c.text(box), record);
        QVERIFY(c.visible(kWindow));
    }
    if (c.visible(kWindow))
        click(QStringLiteral("cmdOk"));

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), refusal.isEmpty() ? 0 : 1);
    QVERIFY(!c.visible(kWindow));
    QCOMPARE(f.calls({question}, mark).size(), questions);
    const QString stored = key == QLatin1String("f_2")
                               ? gaFields[size_t(f.slotOf(QStringLiteral("dmord100.cuno")))].sZoomTo
                               : gaGroups[1].sLabelCode;
    QCOMPARE(stored, refusal.isEmpty() ? value : record);
}

void TestSheetRefusalsRun::pastedLinesStayInTheBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("after");

    QTest::newRow("the default value, multi-line") << "txtDefaultValue" << 1 << "first\nsecond";
    QTest::newRow("the message, one line") << "txtMessage" << 5 << "first";
}

// Two lines pasted with Ctrl+V: the line break presses no button, the text
// stays in the box as the box takes it, the sheet stays open and nothing
// is stored.
void TestSheetRefusalsRun::pastedLinesStayInTheBox()
{
    QFETCH(QString, box);
    QFETCH(int, page);
    QFETCH(QString, after);

    PropertySheetDialog *opened = openSheet(QStringLiteral("f_1"));
    QVERIFY(opened);
    PropertySheetDialog &dialog = *opened;
    PropertySheet &sheet = dialog.sheet();
    SheetControls &c = sheet.controls();
    const tField before = gaFields[1];
    gbDesignChanged = false;
    clickTab(page);
    if (box == QLatin1String("txtDefaultValue")) {
        click(QStringLiteral("chkDefault"));
        QCOMPARE(c.value(QStringLiteral("chkDefault")), 1);
        QVERIFY(c.canTakeFocus(box));
    }
    click(box);
    QCOMPARE(c.activeControl(), box);
    m_checks->checked.clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("first\r\nsecond"));

    QTest::keyClick(dialog.controls().widget(box), Qt::Key_V, Qt::ControlModifier);

    QCOMPARE(c.text(box), after);
    QVERIFY(c.visible(kWindow));
    QCOMPARE(c.activeControl(), box);
    QCOMPARE(m_checks->checked, QStringList());
    QCOMPARE(gaFields[1].sDefaultValue, before.sDefaultValue);
    QCOMPARE(gaFields[1].sMessage, before.sMessage);
    QVERIFY(!gbDesignChanged);
    sheet.cmdCancel_Click();
}

// The default value of the status field is chosen in the list of its
// domain's constants, which stands where the box is. A name typed into the
// list that is no constant is refused on OK, and the focus comes back to
// the list, the control shown in the box's place; a constant picked there
// by the keys is stored.
void TestSheetRefusalsRun::unknownConstantInTheDefaultList()
{
    PropertySheetDialog *opened = openSheet(QStringLiteral("f_5"));
    QVERIFY(opened);
    PropertySheetDialog &dialog = *opened;
    SheetControls &c = dialog.sheet().controls();
    const QString listName = QStringLiteral("cboDefaultValue");
    const QString box = QStringLiteral("txtDefaultValue");
    clickTab(1);
    auto *list = qobject_cast<QComboBox *>(dialog.controls().widget(listName));
    QVERIFY(list && list->lineEdit());
    click(listName);
    QCOMPARE(c.activeControl(), listName);
    list->lineEdit()->selectAll();
    QTest::keyClick(list->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(list->lineEdit(), QStringLiteral("dmstat.lost"));
    QCOMPARE(c.text(box), QStringLiteral("dmstat.lost"));

    f.expectHostBox(QStringLiteral("qmrs0149"), kExclamation);
    f.expectHostBox(QStringLiteral("qmrs0107"), kExclamation);
    click(QStringLiteral("cmdOk"));
    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY(c.visible(kWindow));
    QCOMPARE(c.activeControl(), listName);
    QVERIFY(list->isAncestorOf(QApplication::focusWidget()));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(c.text(box), QStringLiteral("dmstat.released"));
    click(QStringLiteral("cmdOk"));
    QVERIFY(!c.visible(kWindow));
    QCOMPARE(gaFields[size_t(f.slotOf(QStringLiteral("dmord100.stat")))].sDefaultValue,
             QStringLiteral("dmstat.released"));
}

// A new field named after a table column labelled as the note, its label
// code typed over on the label page and OK pressed from the code box: the
// note's label lacks the field's length, which the new field's MO label
// follows. One press tells so once, whichever of its steps (the code box's
// look-up, the page, the store) meets it first, and stores nothing; the
// next press tells it once more.
void TestSheetRefusalsRun::pressOnOkForALabelSizeAnswersOnce()
{
    QString why;
    QVERIFY2(addNewOrderColumn(f.dictionary, 7, &why), qPrintable(why));
    {
        QSqlQuery query(f.dictionary.shared()->database());
        QVERIFY2(query.exec(QStringLiteral("UPDATE kxadv422 SET clab = 'dmnote' WHERE fdnm = 'newc'")),
                 qPrintable(query.lastError().text()));
    }
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_13")));
    w.menuItem(QStringLiteral("mnuEInsertField"))->trigger();
    const QString key = w.tvwGroups().selectedItem()->key();
    m_dialog = &openSheetDialog(w, key);
    m_dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog));
    SheetControls &c = m_dialog->sheet().controls();
    ScriptedPrompts &prompts = f.platform->prompts;
    prompts.lenient = true;
    const QString name = QStringLiteral("txtFieldName");
    clickTab(1);
    click(name);
    retype(name, kNewColumn);
    clickTab(2);
    const QString code = QStringLiteral("txtLabelCode");
    click(code);
    retype(code, QStringLiteral("dmnote"));
    const QStringList before = designRecordLines();
    for (int press = 1; press <= 2; ++press) {
        prompts.clearShown();
        click(QStringLiteral("cmdOk"));
        QStringList shown;
        for (const ScriptedPrompts::Shown &box : prompts.shown())
            shown << box.text.simplified();
        QCOMPARE(shown, QStringList {QStringLiteral(
                            "The label does not exist in the size given (Multi-occurrence).")});
        QVERIFY(c.visible(kWindow));
        QCOMPARE(designRecordLines(), before);
    }
    prompts.clearShown();
    prompts.lenient = false;
    click(QStringLiteral("cmdCancel"));
}

QTEST_MAIN(TestSheetRefusalsRun)
#include "tst_sheetrefusalsrun.moc"

// A name typed and OK pressed while another program holds the dictionary:
// the check of the box OK takes the focus from (whose label look-up gets
// no answer) and OK's own look-up meet the same lock, and the press has
// one answer. Nothing is stored; the press
// once the lock has gone stores the name.
void TestSheetRefusalsRun::pressOnOkUnderALockAnswersOnce()
{
    PropertySheetDialog *opened = openSheet(QStringLiteral("f_4"));
    QVERIFY(opened);
    SheetControls &c = opened->sheet().controls();
    const QString name = QStringLiteral("txtFieldName");
    click(name);
    retype(name, QStringLiteral("dmcom010.cuno"));
    const QString before = gaFields[4].sFieldName;

    // The label look-up of the name's check and the one of OK that follows.
    for (int nth : {1, 2})
        f.host->injectHostError(QStringLiteral("okxdllextint"), QStringLiteral("get.label"), nth,
                                kHostDictionaryInUse);
    f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    click(QStringLiteral("cmdOk"));
    f.host->clearInjections();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), 1);
    QVERIFY(c.visible(kWindow));
    QCOMPARE(gaFields[4].sFieldName, before);

    // The label of the name, looked up now, lacks the multi-occurrence size:
    // OK stays on the sheet, the name as it was.
    f.platform->prompts.expectMessage(
        QStringLiteral("The label does not exist in the size given (Multi-occurrence)."), kExclamation);
    for (int press = 0; press < 3 && f.platform->prompts.shown().size() < 2; ++press)
        click(QStringLiteral("cmdOk"));
    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY(c.visible(kWindow));
    QCOMPARE(gaFields[4].sFieldName, before);
    // Two lines high, the MO label is stored as the boxes say.
    c.setText(QStringLiteral("txtLabelHeightMO"), QStringLiteral("2"));
    click(QStringLiteral("cmdOk"));
    QCOMPARE(f.platform->prompts.shown().size(), 2);
    QVERIFY(!c.visible(kWindow));
    QCOMPARE(gaFields[4].sFieldName.trimmed(), QStringLiteral("dmcom010.cuno"));
}
