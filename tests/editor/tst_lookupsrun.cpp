// The sheet's look-ups that are no zoom sessions, on the demo form against
// the simulated host, on the real sheet offscreen driven with keys and
// clicks: the label search boxes of the field, picture and group sheets,
// the picture's icon choice, its check on leaving the box and the preview's
// stretching. Host sessions and message boxes are scripted. The
// documentation text of a field is tested in tst_documentationrun.

#include "LookupsRun.h"
#include "model/globals.h"
#include "platform/NodeTree.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

const QString kWindow = QStringLiteral("frm_Properties");
const QString kIcon = QStringLiteral("txtIcon");
const QString kIconZoom = QStringLiteral("cmdIconZoom");
const QString kPreview = QStringLiteral("imgIcon");
const QString kWidth = QStringLiteral("txtPictureWidth");
const QString kHeight = QStringLiteral("txtPictureHeight");
constexpr int kExclamation = 48;

sim::SessionExpectation iconChosen(const QString &icon)
{
    sim::SessionExpectation e = expectation(QStringLiteral("select.icon"));
    e.answer.kind = sim::SessionAnswer::Kind::Icon;
    e.answer.icon = icon;
    return e;
}

} // namespace

class TestLookupsRun : public LookupsRunTest
{
    Q_OBJECT

private Q_SLOTS:
    void init() { setUpRun(); }
    void cleanup() { tearDownRun(); }

    void labelSearchByKeysAndClicks_data();
    void labelSearchByKeysAndClicks();
    void codeAfterASearchShowsItsTexts_data();
    void codeAfterASearchShowsItsTexts();
    void iconChoiceOnTheDemoPicture();
    void typedIconNames();
    void iconChoiceByCtrlB();
    void previewClicks();
};

// Each search box on its sheet of the demo: the field's label page, the
// picture and the details group.
void TestLookupsRun::labelSearchByKeysAndClicks_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("codeBox");
    QTest::newRow("field") << "f_1" << 2 << "txtLabelSearchString" << "cmdLabelSearch"
                           << "txtLabelCode";
    QTest::newRow("picture") << "p_14" << 0 << "txtLabelSearchPict" << "cmdLabelSearchPict"
                             << "txtLabelCodePict";
    QTest::newRow("group") << "g_2" << 0 << "txtLabelSearchGroups" << "cmdLabelSearchGroups"
                           << "txtGroupLabelCode";
}

// Typing, Tab to the button and a click find the label; a text that
// finds nothing stays for a correction; typing stops at the width of the
// description column, Backspace still works.
void TestLookupsRun::labelSearchByKeysAndClicks()
{
    QFETCH(QString, node);
    QFETCH(int, tab);
    QFETCH(QString, box);
    QFETCH(QString, button);
    QFETCH(QString, codeBox);
    frm_QuillmarEditor &w = open();
    QVERIFY(!w.programEnded());
    PropertySheetDialog &dialog = openSheetDialog(w, node);
    WidgetSheetControls &c = dialog.controls();
    if (tab > 0)
        c.setValue(QStringLiteral("tabProperties"), tab);
    activate(dialog);
    auto *line = qobject_cast<QLineEdit *>(c.widget(box));
    QVERIFY(line);

    // Entering the box selects its text. Tab to its button keeps the text;
    // Tab on from the button without a search empties it.
    c.setText(box, QStringLiteral("Order"));
    focus(dialog, box);
    QCOMPARE(line->selectedText(), QStringLiteral("Order"));
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClick(line, Qt::Key_Tab);
    QCOMPARE(c.activeControl(), button);
    QCOMPARE(c.text(box), QStringLiteral("Order"));
    QTest::keyClick(c.widget(button), Qt::Key_Tab);
    QVERIFY(c.activeControl() != button);
    QCOMPARE(c.text(box), QString());

    // At 70 characters a typed letter is dropped and Backspace works.
    qsizetype mark = f.callMark();
    focus(dialog, box);
    QTest::keyClicks(line, QString(75, QLatin1Char('x')));
    QCOMPARE(c.text(box), QString(70, QLatin1Char('x')));
    QTest::keyClick(line, Qt::Key_Backspace);
    QCOMPARE(c.text(box), QString(69, QLatin1Char('x')));
    QTest::keyClicks(line, QStringLiteral("yz"));
    QCOMPARE(c.text(box), QString(69, QLatin1Char('x')) + QLatin1Char('y'));
    // A keyboard paste passes the same rule character by character: it
    // stops at 70 as typing does.
    line->clear();
    QGuiApplication::clipboard()->setText(QString(75, QLatin1Char('p')));
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(c.text(box), QString(70, QLatin1Char('p')));
    // A click on the button of an emptied box asks nothing.
    line->clear();
    QTest::mouseClick(c.widget(button), Qt::LeftButton);
    QCOMPARE(c.activeControl(), button);
    QCOMPARE(f.calls({QStringLiteral("search.existing.labels")}, mark), QStringList());

    // Typed, tabbed to the button and searched.
    focus(dialog, box);
    QTest::keyClicks(line, QStringLiteral("Customer"));
    QTest::keyClick(line, Qt::Key_Tab);
    QCOMPARE(c.activeControl(), button);
    QCOMPARE(c.text(box), QStringLiteral("Customer"));
    mark = f.callMark();
    const bool field = box == QLatin1String("txtLabelSearchString");
    // The demo's customer label has no multi-occurrence text in the
    // field's size.
    if (field)
        f.expectHostBox(QStringLiteral("qmrs0208"), kExclamation, vbOK, {QStringLiteral("Multi-occurrence")});
    QTest::mouseClick(c.widget(button), Qt::LeftButton);
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.calls({QStringLiteral("search.existing.labels")}, mark).size(), 1);
    QCOMPARE(c.text(codeBox), QStringLiteral("dmcuno"));
    QCOMPARE(c.text(box), QString());
    if (field) {
        QCOMPARE(c.text(QStringLiteral("txtLabelLengthSO")), QStringLiteral("8"));
        QCOMPARE(c.text(QStringLiteral("txtLabelHeightSO")), QStringLiteral("1"));
        QCOMPARE(c.text(QStringLiteral("lblLabelDescSOText")), QStringLiteral("Customer"));
    }

    // Nothing found: the message with the text as typed, the focus on the
    // code box, the text kept.
    focus(dialog, box);
    QTest::keyClicks(line, QStringLiteral("Nothing like it"));
    f.expectHostBox(QStringLiteral("qmrs0125"), kExclamation, vbOK, {QStringLiteral("Nothing like it")});
    QTest::mouseClick(c.widget(button), Qt::LeftButton);
    QVERIFY(f.platform->prompts.verifyAllShown());
    QTRY_COMPARE(c.activeControl(), codeBox);
    QCOMPARE(c.text(box), QStringLiteral("Nothing like it"));
    QCOMPARE(c.text(codeBox), QStringLiteral("dmcuno"));
    dialog.sheet().cmdCancel_Click();
}

// A label found by its description, then the code shown before the search
// given back, picked in the zoom or typed: the sheet shows that code's
// texts, and OK gives the node the stored text at once.
void TestLookupsRun::codeAfterASearchShowsItsTexts_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("codeBox");
    QTest::addColumn<bool>("zoom"); // else typed and left with Tab
    QTest::addColumn<QVariantMap>("pick");
    QTest::addColumn<QStringList>("texts"); // box=text after the code came back
    QTest::addColumn<QString>("nodeText");
    // The found field label is asked for in the multi-occurrence size too,
    // which the demo's labels do not have: a warning.
    QTest::addColumn<int>("sizeWarnings");
    const QStringList group {"lblGroupFrameDescText=Order overview", "lblGroupTabDescText=Orders"};
    QTest::newRow("group, picked in the zoom")
        << "g_1" << "Details" << "txtGroupLabelCode" << true
        << QVariantMap {{"clab", "dmgrp.ovw"}} << group << "Order overview" << 0;
    QTest::newRow("group, typed")
        << "g_1" << "Details" << "txtGroupLabelCode" << false << QVariantMap {} << group
        << "Order overview" << 0;
    QTest::newRow("field, picked in the zoom")
        << "f_7" << "Approved" << "txtLabelCode" << true
        << QVariantMap {{"clab", "dmamnt"}, {"leng", 6}}
        << QStringList {"lblLabelDescSOText=Amount", "lblLabelDescMOText=Amount"}
        << "dmord100.amnt - Amount" << 1;
}

void TestLookupsRun::codeAfterASearchShowsItsTexts()
{
    QFETCH(QString, node);
    QFETCH(QString, search);
    QFETCH(QString, codeBox);
    QFETCH(bool, zoom);
    QFETCH(QVariantMap, pick);
    QFETCH(QStringList, texts);
    QFETCH(QString, nodeText);
    QFETCH(int, sizeWarnings);
    frm_QuillmarEditor &w = open();
    QVERIFY(!w.programEnded());
    PropertySheetDialog &dialog = openSheetDialog(w, node);
    WidgetSheetControls &c = dialog.controls();
    const bool field = codeBox == QLatin1String("txtLabelCode");
    if (field)
        c.setValue(QStringLiteral("tabProperties"), 2);
    activate(dialog);
    const QString before = c.text(codeBox);
    const QString box = field ? QStringLiteral("txtLabelSearchString")
                              : QStringLiteral("txtLabelSearchGroups");
    const QString button = field ? QStringLiteral("cmdLabelSearch")
                                 : QStringLiteral("cmdLabelSearchGroups");

    for (int i = 0; i < sizeWarnings; ++i)
        f.expectHostBox(QStringLiteral("qmrs0208"), kExclamation, vbOK,
                        {QStringLiteral("Multi-occurrence")});
    focus(dialog, box);
    QTest::keyClicks(c.widget(box), search);
    QTest::keyClick(c.widget(box), Qt::Key_Tab);
    QTest::mouseClick(c.widget(button), Qt::LeftButton);
    QVERIFY(c.text(codeBox) != before);

    if (zoom) {
        sim::SessionExpectation e = expectation(QStringLiteral("start.vemo.session"));
        e.session = QStringLiteral("kxadv1140m000");
        e.answer.kind = sim::SessionAnswer::Kind::Pick;
        e.answer.row = pick;
        f.sessions->expect(e);
        const QString zoomButton = field ? QStringLiteral("cmdLabelsZoom")
                                         : QStringLiteral("cmdGroupLabelsZoom");
        QTest::mouseClick(c.widget(zoomButton), Qt::LeftButton);
        QCOMPARE(f.sessions->outstanding().size(), 0);
    } else {
        focus(dialog, codeBox);
        c.setText(codeBox, QString());
        QTest::keyClicks(c.widget(codeBox), before);
        // Back to the search button: a move to the zoom button would leave
        // the box unchecked.
        QTest::keyClick(c.widget(codeBox), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(c.activeControl(), button);
    }
    QCOMPARE(c.text(codeBox), before);
    for (const QString &pair : texts) {
        const QString control = pair.section(QLatin1Char('='), 0, 0);
        QCOMPARE(control + QLatin1Char('=') + c.text(control), pair);
    }

    dialog.sheet().cmdOk_Click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(w.tvwGroups().node(node)->text(), nodeText);
}

// The icon choice on the demo's picture: the host asked with the box's
// name, the chosen icon shown at the frame's size, its picture fetched
// once in the run, the size boxes zeroed and locked.
void TestLookupsRun::iconChoiceOnTheDemoPicture()
{
    frm_QuillmarEditor &w = open();
    QVERIFY(!w.programEnded());
    PropertySheetDialog &dialog = openSheetDialog(w, QStringLiteral("p_14"));
    WidgetSheetControls &c = dialog.controls();
    activate(dialog);
    QCOMPARE(c.text(kIcon), QStringLiteral("ordlogo"));
    const auto *preview = qobject_cast<QLabel *>(c.widget(kPreview));
    QVERIFY(preview);

    const qsizetype mark = f.callMark();
    f.sessions->expect(iconChosen(QStringLiteral("ordtruck")));
    QTest::mouseClick(c.widget(kIconZoom), Qt::LeftButton);
    QCOMPARE(f.calls({QStringLiteral("select.icon")}, mark),
             QStringList {QStringLiteral("select.icon(\"form_dm\",\"ordlogo%1\")").arg(QString(9, QLatin1Char(' ')))});
    QCOMPARE(c.text(kIcon), QStringLiteral("ordtruck"));
    QVERIFY(!preview->pixmap().isNull());
    QCOMPARE(preview->pixmap().size(), QSize(24, 16));
    QCOMPARE(c.width(kPreview), c.width(QStringLiteral("fraIconPreview")));
    QCOMPARE(c.height(kPreview), c.height(QStringLiteral("fraIconPreview")));
    for (const QString &box : {kWidth, kHeight}) {
        QCOMPARE(c.text(box), QStringLiteral("0"));
        QVERIFY(!c.enabled(box));
    }
    // No check of the host's own choice.
    QCOMPARE(f.calls({QStringLiteral("validate.iconname")}, mark), QStringList());

    // The same choice again: no second fetch in the run.
    f.sessions->expect(iconChosen(QStringLiteral("ordtruck")));
    QTest::mouseClick(c.widget(kIconZoom), Qt::LeftButton);
    QStringList fetched;
    for (const QString &call : f.calls({QStringLiteral("get.picture")}))
        if (call.contains(QLatin1String("\"ordtruck\"")))
            fetched << call;
    QCOMPARE(fetched.size(), 1);

    // No choice leaves the box; the preview follows it.
    f.sessions->expect(expectation(QStringLiteral("select.icon")));
    QTest::mouseClick(c.widget(kIconZoom), Qt::LeftButton);
    QCOMPARE(c.text(kIcon), QStringLiteral("ordtruck"));
    QCOMPARE(preview->pixmap().size(), QSize(24, 16));
    dialog.sheet().cmdCancel_Click();
}

// A typed name is checked when the box is left, except for the choice
// button; an unknown one is reported and emptied with the preview kept.
// The box takes 16 characters.
void TestLookupsRun::typedIconNames()
{
    frm_QuillmarEditor &w = open();
    QVERIFY(!w.programEnded());
    PropertySheetDialog &dialog = openSheetDialog(w, QStringLiteral("p_14"));
    WidgetSheetControls &c = dialog.controls();
    activate(dialog);
    const auto *preview = qobject_cast<QLabel *>(c.widget(kPreview));
    const qint64 shownBefore = preview->pixmap().cacheKey();
    QVERIFY(!preview->pixmap().isNull());
    auto *line = qobject_cast<QLineEdit *>(c.widget(kIcon));

    // Towards the choice button: no check, no preview.
    qsizetype mark = f.callMark();
    focus(dialog, kIcon);
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("nosuchicon"));
    focus(dialog, kIconZoom);
    QCOMPARE(f.calls({QStringLiteral("validate.iconname"), QStringLiteral("get.picture")}, mark),
             QStringList());
    QCOMPARE(c.text(kIcon), QStringLiteral("nosuchicon"));
    QVERIFY(!c.enabled(kWidth));

    // Anywhere else: reported, emptied, the preview kept, the size boxes
    // open with their values, the focus back in the box.
    focus(dialog, kIcon);
    f.expectHostBox(QStringLiteral("qmrs0139"), kExclamation, vbOK,
                    {QStringLiteral("nosuchicon"), QStringLiteral("form_dm")});
    c.widget(QStringLiteral("txtFieldNamePict"))->setFocus(Qt::TabFocusReason);
    QVERIFY(f.platform->prompts.verifyAllShown());
    QTRY_COMPARE(c.activeControl(), kIcon);
    QCOMPARE(f.calls({QStringLiteral("validate.iconname")}, mark).size(), 1);
    QCOMPARE(c.text(kIcon), QString());
    QCOMPARE(preview->pixmap().cacheKey(), shownBefore);
    for (const QString &box : {kWidth, kHeight}) {
        QVERIFY(c.enabled(box));
        QCOMPARE(c.text(box), QStringLiteral("0"));
    }

    // A 17th character is taken away at once.
    QTest::keyClicks(line, QStringLiteral("abcdefghijklmnopq"));
    QCOMPARE(c.text(kIcon), QStringLiteral("abcdefghijklmnop"));
    dialog.sheet().cmdCancel_Click();
}

// Ctrl+B in the icon box runs the icon choice as its button does.
void TestLookupsRun::iconChoiceByCtrlB()
{
    frm_QuillmarEditor &w = open();
    QVERIFY(!w.programEnded());
    PropertySheetDialog &dialog = openSheetDialog(w, QStringLiteral("p_14"));
    WidgetSheetControls &c = dialog.controls();
    activate(dialog);
    focus(dialog, kIcon);

    const qsizetype mark = f.callMark();
    f.sessions->expect(iconChosen(QStringLiteral("ordtruck")));
    QTest::keyClick(c.widget(kIcon), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(f.calls({QStringLiteral("select.icon")}, mark),
             QStringList {QStringLiteral("select.icon(\"form_dm\",\"ordlogo%1\")").arg(QString(9, QLatin1Char(' ')))});
    QCOMPARE(c.text(kIcon), QStringLiteral("ordtruck"));
    QCOMPARE(qobject_cast<QLabel *>(c.widget(kPreview))->pixmap().size(), QSize(24, 16));
    dialog.sheet().cmdCancel_Click();
}

// Two clicks on the preview bring back its first scaling and cursor.
void TestLookupsRun::previewClicks()
{
    frm_QuillmarEditor &w = open();
    QVERIFY(!w.programEnded());
    PropertySheetDialog &dialog = openSheetDialog(w, QStringLiteral("p_14"));
    WidgetSheetControls &c = dialog.controls();
    activate(dialog);
    auto *preview = qobject_cast<QLabel *>(c.widget(kPreview));
    const Qt::CursorShape first = preview->cursor().shape();
    QCOMPARE(first, c.widget(QStringLiteral("cmdDummyStretchCursor"))->cursor().shape());
    QVERIFY(!preview->hasScaledContents());

    QTest::mouseClick(preview, Qt::LeftButton);
    QVERIFY(preview->hasScaledContents());
    QCOMPARE(preview->cursor().shape(), c.widget(QStringLiteral("cmdDummyUnstretchCursor"))->cursor().shape());
    QVERIFY(preview->cursor().shape() != first);

    QTest::mouseClick(preview, Qt::LeftButton);
    QVERIFY(!preview->hasScaledContents());
    QCOMPARE(preview->cursor().shape(), first);
    dialog.sheet().cmdCancel_Click();
}

QTEST_MAIN(TestLookupsRun)
#include "tst_lookupsrun.moc"
