// The zoom sessions on the demo form, with the program's checks installed
// and the real sheet offscreen against the simulated host, its sessions
// answered from a script: the exact call a zoom sends, the windows locked
// and the pointer busy while the session runs, what a pick, a blank choice
// or a refused check leaves on the sheet, and where the focus ends.

#include "EditorRunFixture.h"
#include "SheetRun.h"
#include "ZoomSessionScript.h"

#include "host/globals.h"
#include "model/globals.h"
#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "properties/WidgetSheetControls.h"
#include "validation/PropertyChecks.h"
#include "validation/globals.h"

#include <QtTest>

#include <memory>
#include <optional>

using namespace qme;
using namespace qme::test;

namespace {

const QString kWindow = QStringLiteral("frm_Properties");
const QString kStartSession = QStringLiteral("start.vemo.session");

// The boxes and buttons a zoom may leave the focus on.
const QStringList kFocusCandidates {
    "txtLabelCode",     "cmdLabelsZoom",      "txtDomainCode",        "cmdDomainZoom",
    "txtFieldName",     "cmdFieldNameZoom",   "txtFieldZoomTo",       "cmdZoomFieldZoom",
    "txtZoomReturnField", "cmdZoomSessionTable"};

// The field label's code, sizes and texts, which a label zoom writes.
const QStringList kLabelBoxes {"txtLabelCode",     "txtLabelLengthSO", "txtLabelHeightSO",
                               "txtLabelLengthMO", "txtLabelHeightMO", "lblLabelDescSOText",
                               "lblLabelDescMOText"};

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// What the windows and the pointer were while a session ran.
struct LockSeen
{
    bool mainWindowEnabled = true;
    bool sheetEnabled = true;
    bool busy = false;
};

} // namespace

class TestZoomSessionsRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void fieldLabelZoom_data();
    void fieldLabelZoom();
    void fieldLabelZoomRefusedByTheCheck();
    void domainZoomOnPlainField_data();
    void domainZoomOnPlainField();
    void fieldNameZoom_data();
    void fieldNameZoom();
    void fieldNameZoomWithoutMainTable();
    void doubleQuoteReachesTheStartKey();
    void zoomTargetAndReturnField();
    void ctrlBSendsTheButtonsSession_data();
    void ctrlBSendsTheButtonsSession();
    void fieldNameCheckWaitsForTheZoomButton_data();
    void fieldNameCheckWaitsForTheZoomButton();
    void refusedBoxThenZoomButtonChecksAgain();

private:
    PropertySheet &showProperties(frm_QuillmarEditor &w, const QString &key);
    // One start.vemo.session expected; the lock is noted while it runs.
    void expectSession(const QString &session, const QString &table, const QString &outcome,
                       const QVariantMap &pick = {}, const QString &startKey = QString());
    // Clicks the zoom button as the mouse does: the focus moves to it,
    // then its Click rule runs.
    void clickZoom(PropertySheet &sheet, const QString &button);
    // The control the sheet's window gives the focus to, whichever window
    // is active.
    QString sheetFocus() const;
    void showPageOf(PropertySheet &sheet, const QString &control);
    // The sheet active with the focus on control; its widget, or null.
    QWidget *focusInSheet(PropertySheet &sheet, const QString &control);

    EditorRunFixture f;
    std::optional<InstalledPropertyChecks> m_checks;
    frm_QuillmarEditor *m_window = nullptr;
    QList<LockSeen> m_locks;
    QStringList m_startKeys;
};

void TestZoomSessionsRun::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
    m_checks.emplace();
    m_locks.clear();
    m_startKeys.clear();
}

void TestZoomSessionsRun::cleanup()
{
    QVERIFY(f.platform->prompts.verifyAllShown());
    if (f.sessions)
        QCOMPARE(f.sessions->verdict(), QString());
    f.tearDown();
    m_checks.reset();
    m_window = nullptr;
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

PropertySheet &TestZoomSessionsRun::showProperties(frm_QuillmarEditor &w, const QString &key)
{
    m_window = &w;
    return openSheet(w, key);
}

void TestZoomSessionsRun::expectSession(const QString &session, const QString &table,
                                        const QString &outcome, const QVariantMap &pick,
                                        const QString &startKey)
{
    std::optional<QString> prefix;
    if (!startKey.isEmpty())
        prefix = startKey;
    f.sessions->expect(zoomSessionExpectation(
        session, table, outcome, pick, prefix, std::nullopt,
        [this](const sim::SessionRequest &request) {
            auto *dialog = m_window->findChild<PropertySheetDialog *>(kWindow);
            m_locks << LockSeen {m_window->isEnabled(), dialog && dialog->isEnabled(),
                                 f.platform->busy.isBusy()};
            m_startKeys << request.startKey;
        }));
}

void TestZoomSessionsRun::clickZoom(PropertySheet &sheet, const QString &button)
{
    auto *dialog = m_window->findChild<PropertySheetDialog *>(kWindow);
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    showPageOf(sheet, button);
    SheetControls &c = sheet.controls();
    c.setFocus(button);
    QCOMPARE(c.activeControl(), button);
    sheet.sheetClick(button);
    // The session gave the main window the focus; a zoom that moves the
    // focus to its box brings the sheet forward again.
    QCoreApplication::processEvents();
}

// The page that holds the control is shown, as the user does before a
// click; showing a page may fetch what it shows.
void TestZoomSessionsRun::showPageOf(PropertySheet &sheet, const QString &control)
{
    SheetControls &c = sheet.controls();
    for (QString frame = c.container(control); !frame.isEmpty() && frame != kWindow;
         frame = c.container(frame)) {
        if (frame.startsWith(QLatin1String("fraProperties(")))
            c.setValue(QStringLiteral("tabProperties"), frame.mid(14).chopped(1).toInt());
    }
}

QWidget *TestZoomSessionsRun::focusInSheet(PropertySheet &sheet, const QString &control)
{
    auto *dialog = m_window->findChild<PropertySheetDialog *>(kWindow);
    showPageOf(sheet, control);
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog))
        return nullptr;
    sheet.controls().setFocus(control);
    return sheet.controls().activeControl() == control ? dialog->controls().widget(control)
                                                       : nullptr;
}

QString TestZoomSessionsRun::sheetFocus() const
{
    auto *dialog = m_window->findChild<PropertySheetDialog *>(kWindow);
    for (const QString &name : kFocusCandidates)
        if (dialog->controls().widget(name) == dialog->focusWidget())
            return name;
    return dialog->focusWidget() ? QStringLiteral("other: ") + dialog->focusWidget()->objectName()
                                   + QLatin1Char(' ') + dialog->focusWidget()->metaObject()->className()
                                 : QString();
}

void TestZoomSessionsRun::fieldLabelZoom_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("pick, MO length as the label's") << " " << false << "pick";
    // The label has no text of the display length: the check says so and
    // keeps the label.
    QTest::newRow("pick, MO length linked to the display length") << " " << true << "pick";
    QTest::newRow("no choice") << " " << false << "blank";
    QTest::newRow("read-only pick") << "r" << false << "pick";
}

// The field label zoom on the order number: the call as the host gets it,
// the lock while it runs, and the label with its sizes afterwards.
void TestZoomSessionsRun::fieldLabelZoom()
{
    QFETCH(QString, mode);
    QFETCH(bool, linked);
    QFETCH(QString, outcome);
    frm_QuillmarEditor &w = f.open(mode);
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = showProperties(w, QStringLiteral("f_1"));
    SheetControls &c = sheet.controls();
    showPageOf(sheet, QStringLiteral("cmdLabelsZoom"));
    QCOMPARE(c.text(QStringLiteral("txtLabelCode")), QStringLiteral("dmorno"));
    QCOMPARE(c.text(QStringLiteral("txtLabelLengthSO")), QStringLiteral("5"));
    QCOMPARE(c.text(QStringLiteral("txtLabelHeightSO")), QStringLiteral("1"));
    if (linked)
        c.setValue(QStringLiteral("chkLinkLabLenToDispLen"), 1);
    else if (mode != QLatin1String("r"))
        c.setValue(QStringLiteral("chkLinkLabLenToDispLen"), 0);
    QStringList before;
    for (const QString &name : kLabelBoxes)
        before << c.text(name);
    expectSession(QStringLiteral("kxadv1140m000"), QStringLiteral("kxadv140"), outcome,
                  {{"clab", "dmcuno"}, {"leng", 8}});
    if (linked && outcome == QLatin1String("pick"))
        f.expectHostBox(QStringLiteral("qmrs0208"), 48, vbOK, {QStringLiteral("Multi-occurrence")});
    const qsizetype mark = f.callMark();

    clickZoom(sheet, QStringLiteral("cmdLabelsZoom"));

    const QStringList sent = f.calls({kStartSession}, mark);
    QCOMPARE(sent, QStringList {QStringLiteral("start.vemo.session(\"kxadv1140m000\",\"kxadv140\","
                                               "\"2dmdmorno           +1+05\",0,\"clab ,leng ,lhgt\","
                                               "\"%1\",\"\")")
                                    .arg(blanks(100))});
    QCOMPARE(m_locks.size(), 1);
    QVERIFY(!m_locks.first().mainWindowEnabled);
    QVERIFY(!m_locks.first().sheetEnabled);
    QVERIFY(m_locks.first().busy);
    QVERIFY(w.isEnabled());
    QVERIFY(w.findChild<PropertySheetDialog *>(kWindow)->isEnabled());
    QVERIFY(!f.platform->busy.isBusy());

    QStringList after;
    for (const QString &name : kLabelBoxes)
        after << c.text(name);
    if (outcome == QLatin1String("blank") || mode == QLatin1String("r")) {
        QCOMPARE(after, before);
        QCOMPARE(f.calls({QStringLiteral("get.label")}, mark), QStringList());
        QCOMPARE(sheetFocus(), mode == QLatin1String("r") ? QStringLiteral("cmdLabelsZoom")
                                                          : QStringLiteral("txtLabelCode"));
        return;
    }
    QCOMPARE(c.text(QStringLiteral("txtLabelCode")), QStringLiteral("dmcuno"));
    QCOMPARE(c.text(QStringLiteral("txtLabelLengthSO")), QStringLiteral("8"));
    QCOMPARE(c.text(QStringLiteral("txtLabelHeightSO")), QStringLiteral("1"));
    QCOMPARE(c.text(QStringLiteral("txtLabelHeightMO")), QStringLiteral("1"));
    QCOMPARE(c.text(QStringLiteral("txtLabelLengthMO")),
             linked ? QString::number(sheet.mCalculateFieldLength()) : QStringLiteral("8"));
    QCOMPARE(c.text(QStringLiteral("lblLabelDescSOText")), QStringLiteral("Customer"));
    QCOMPARE(sheetFocus(), QStringLiteral("txtLabelCode"));
}

// A code the label check refuses: the sizes and texts the zoom wrote go
// back to what the sheet showed before.
void TestZoomSessionsRun::fieldLabelZoomRefusedByTheCheck()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = showProperties(w, QStringLiteral("f_1"));
    SheetControls &c = sheet.controls();
    showPageOf(sheet, QStringLiteral("cmdLabelsZoom"));
    QStringList before;
    for (const QString &name : kLabelBoxes)
        before << c.text(name);
    expectSession(QStringLiteral("kxadv1140m000"), QStringLiteral("kxadv140"),
                  QStringLiteral("pick"), {{"clab", "dmcuno"}, {"leng", 8}});
    sim::HandlerResult notFound;
    notFound.returnValue = QStringLiteral("1");
    sim::CatalogueAnswers::of(*f.host)->overrideAnswer(QStringLiteral("okxdllextint"),
                                                       QStringLiteral("get.label"), 1, notFound);
    f.expectHostBox(QStringLiteral("qmrs0208"), 48, vbOK, {QStringLiteral("Single occurrence")});

    clickZoom(sheet, QStringLiteral("cmdLabelsZoom"));

    QStringList after;
    for (const QString &name : kLabelBoxes)
        after << c.text(name);
    QCOMPARE(after, before);
    QCOMPARE(sheetFocus(), QStringLiteral("txtLabelCode"));
}

void TestZoomSessionsRun::domainZoomOnPlainField_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("pickedCode");
    QTest::addColumn<bool>("labelOnly");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("domainChecks");
    QTest::newRow("a new domain") << "pick" << "note" << false << "note" << 1;
    QTest::newRow("the same domain") << "pick" << "amnt" << false << "amnt" << 0;
    QTest::newRow("no choice") << "blank" << "" << false << "amnt" << 0;
    QTest::newRow("label only") << "none" << "" << true << "amnt" << 0;
}

void TestZoomSessionsRun::domainZoomOnPlainField()
{
    QFETCH(QString, outcome);
    QFETCH(QString, pickedCode);
    QFETCH(bool, labelOnly);
    QFETCH(QString, code);
    QFETCH(int, domainChecks);
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    // The amount, made a plain field with its domain.
    const qint32 slot = f.slotOf(QStringLiteral("dmord100.amnt"));
    QVERIFY(slot > 0);
    tField &amount = gaFields[size_t(slot)];
    amount.sFieldName = QStringLiteral("ord.total");
    amount.bIsTableField = false;
    amount.sDomainPackage = QStringLiteral("dm");
    amount.sDomainCode = QStringLiteral("amnt");
    w.tvwGroups().node(QStringLiteral("f_%1").arg(slot))->setImage(QStringLiteral("ntfield"));
    PropertySheet &sheet = showProperties(w, QStringLiteral("f_%1").arg(slot));
    SheetControls &c = sheet.controls();
    QCOMPARE(c.text(QStringLiteral("txtDomainPackage")), QStringLiteral("dm"));
    QCOMPARE(c.text(QStringLiteral("txtDomainCode")), QStringLiteral("amnt"));
    QVERIFY(c.enabled(QStringLiteral("cmdDomainZoom")));
    if (labelOnly)
        c.setValue(QStringLiteral("chkNoControl"), 1);
    if (outcome != QLatin1String("none"))
        expectSession(QStringLiteral("kxadv4500m000"), QStringLiteral("kxadv400"), outcome,
                      {{"cpac", "dm"}, {"cdom", pickedCode}});
    const qsizetype mark = f.callMark();

    // A label-only field's domain zoom is disabled; Ctrl+B in the domain
    // boxes still runs its Click rule.
    if (labelOnly)
        sheet.sheetClick(QStringLiteral("cmdDomainZoom"));
    else
        clickZoom(sheet, QStringLiteral("cmdDomainZoom"));

    const QStringList sent = f.calls({kStartSession}, mark);
    if (outcome == QLatin1String("none")) {
        QCOMPARE(sent, QStringList());
        return;
    }
    QCOMPARE(sent, QStringList {QStringLiteral("start.vemo.session(\"kxadv4500m000\",\"kxadv400\","
                                               "\"dmamnt        \",0,\"cpac ,cdom\",\"%1\",\"\")")
                                    .arg(blanks(14))});
    QCOMPARE(c.text(QStringLiteral("txtDomainPackage")), QStringLiteral("dm"));
    QCOMPARE(c.text(QStringLiteral("txtDomainCode")), code);
    QCOMPARE(f.calls({QStringLiteral("get.domain.vrc")}, mark).size(), domainChecks);
    QCOMPARE(sheetFocus(), QStringLiteral("txtDomainCode"));
    if (code == QLatin1String("note"))
        QCOMPARE(gaDomains[size_t(gaFields[size_t(slot)].nDomainIndex)].sDomain.trimmed(),
                 QStringLiteral("dmnote"));
}

void TestZoomSessionsRun::fieldNameZoom_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("name");
    QTest::newRow("pick") << "pick" << "dmord100.cuno";
    QTest::newRow("no choice") << "blank" << "dmord100.orno";
    QTest::newRow("refused") << "refused" << "dmord100.orno";
}

// The field name is checked when the box is left, not when the zoom
// writes it.
void TestZoomSessionsRun::fieldNameZoom()
{
    QFETCH(QString, outcome);
    QFETCH(QString, name);
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = showProperties(w, QStringLiteral("f_1"));
    SheetControls &c = sheet.controls();
    sheet.vars.mbFieldNameChecked = true;
    expectSession(QStringLiteral("kxadv4529m000"), QStringLiteral("kxadv422"), outcome,
                  {{"cpac", "dm"}, {"cmod", "ord"}, {"flno", "100"}, {"fdnm", "cuno"}},
                  QStringLiteral("dmord100"));
    const qsizetype mark = f.callMark();

    clickZoom(sheet, QStringLiteral("cmdFieldNameZoom"));

    const QStringList sent = f.calls({kStartSession}, mark);
    QCOMPARE(sent.size(), 1);
    QVERIFY(sent.first().contains(QStringLiteral(",0,\"cpac ,cmod ,flno ,fdnm\",\"%1\",\"\")")
                                      .arg(blanks(16))));
    QCOMPARE(c.text(QStringLiteral("txtFieldName")), name);
    QCOMPARE(sheet.vars.mbFieldNameChecked, outcome != QLatin1String("pick"));
    QCOMPARE(sheetFocus(), QStringLiteral("txtFieldName"));
    QCOMPARE(f.calls({QStringLiteral("get.tablefield.info")}, mark), QStringList());
}

void TestZoomSessionsRun::fieldNameZoomWithoutMainTable()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = showProperties(w, QStringLiteral("f_1"));
    gsMainTable.clear();
    const qsizetype mark = f.callMark();
    clickZoom(sheet, QStringLiteral("cmdFieldNameZoom"));
    QCOMPARE(f.calls({}, mark), QStringList());
    QCOMPARE(sheetFocus(), QStringLiteral("cmdFieldNameZoom"));
}

// A quote in the code box goes to the host inside the start key, and the
// call stays one call.
void TestZoomSessionsRun::doubleQuoteReachesTheStartKey()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = showProperties(w, QStringLiteral("f_1"));
    SheetControls &c = sheet.controls();
    // The label page first, as the user reaches the code box: showing it
    // looks the field's own code up in its multi-occurrence size.
    showPageOf(sheet, QStringLiteral("txtLabelCode"));
    c.setText(QStringLiteral("txtLabelCode"), QStringLiteral("dm\"x"));
    expectSession(QStringLiteral("kxadv1140m000"), QStringLiteral("kxadv140"),
                  QStringLiteral("blank"));
    const qsizetype mark = f.callMark();

    clickZoom(sheet, QStringLiteral("cmdLabelsZoom"));

    QCOMPARE(f.calls({kStartSession}, mark).size(), 1);
    QCOMPARE(m_startKeys, QStringList {QStringLiteral("2dm") + QStringLiteral("dm\"x").leftJustified(17)
                                       + QStringLiteral("+1+05")});
    QCOMPARE(c.text(QStringLiteral("txtLabelCode")), QStringLiteral("dm\"x"));
}

// The customer's zoom target, then its return field: the target session's
// main table taken from the zoom's choice, and the return field's zoom
// opened at that table.
void TestZoomSessionsRun::zoomTargetAndReturnField()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = showProperties(w, QStringLiteral("f_2"));
    SheetControls &c = sheet.controls();
    QCOMPARE(c.text(QStringLiteral("txtFieldZoomTo")), QStringLiteral("dmcom1500m000"));
    expectSession(QStringLiteral("kxadv2500m000"), QStringLiteral("kxadv200"),
                  QStringLiteral("pick"),
                  {{"cpac", "dm"}, {"cmod", "com"}, {"cses", "1500m000"}},
                  QStringLiteral("dmcom1500m000"));
    qsizetype mark = f.callMark();

    clickZoom(sheet, QStringLiteral("cmdZoomFieldZoom"));

    QCOMPARE(f.calls({kStartSession}, mark),
             QStringList {QStringLiteral("start.vemo.session(\"kxadv2500m000\",\"kxadv200\","
                                         "\"dmcom1500m000\",0,\"cpac ,cmod ,cses ,mpac ,mmod ,"
                                         "mfln\",\"%1\",\"\")")
                              .arg(blanks(21))});
    QCOMPARE(c.text(QStringLiteral("txtFieldZoomTo")), QStringLiteral("dmcom1500m000"));
    QCOMPARE(gsZoomSessionTable, QStringLiteral("dmcom010"));
    QVERIFY(c.enabled(QStringLiteral("txtZoomReturnField")));
    QVERIFY(c.enabled(QStringLiteral("cmdZoomSessionTable")));
    QCOMPARE(sheetFocus(), QStringLiteral("txtFieldZoomTo"));

    expectSession(QStringLiteral("kxadv4522m000"), QStringLiteral("kxadv422"),
                  QStringLiteral("pick"),
                  {{"cpac", "dm"}, {"cmod", "com"}, {"flno", "010"}, {"fdnm", "dsca"}},
                  QStringLiteral("dmcom010"));
    mark = f.callMark();
    clickZoom(sheet, QStringLiteral("cmdZoomSessionTable"));
    QCOMPARE(f.calls({kStartSession}, mark).size(), 1);
    QCOMPARE(c.text(QStringLiteral("txtZoomReturnField")), QStringLiteral("dmcom010.dsca"));
    QCOMPARE(sheetFocus(), QStringLiteral("txtZoomReturnField"));
}

void TestZoomSessionsRun::ctrlBSendsTheButtonsSession_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("returnFieldEnabled");
    QTest::addColumn<QString>("session"); // "" for none
    // The host's picker is a window of its own, which takes the activation
    // while it runs and leaves no window active when it closes.
    QTest::addColumn<bool>("ownWindow");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("field name") << "f_1" << "txtFieldName" << true << "kxadv4529m000" << false << "blank";
    QTest::newRow("field label, its window closed")
        << "f_1" << "txtLabelCode" << true << "kxadv1140m000" << true << "blank";
    QTest::newRow("field label, picked in its window")
        << "f_1" << "txtLabelCode" << true << "kxadv1140m000" << true << "pick";
    QTest::newRow("message") << "f_1" << "txtMessage" << true << "kxadv4551m000" << false << "blank";
    QTest::newRow("group label, picked in its window")
        << "g_2" << "txtGroupLabelCode" << true << "kxadv1140m000" << true << "pick";
    QTest::newRow("search field") << "f_2" << "txtSearchDesc" << true << "kxadv4522m000" << false << "blank";
    QTest::newRow("zoom target") << "f_2" << "txtFieldZoomTo" << true << "kxadv2500m000" << false << "blank";
    QTest::newRow("return field") << "f_2" << "txtZoomReturnField" << true << "kxadv4522m000" << false << "blank";
    QTest::newRow("return field, its zoom disabled")
        << "f_2" << "txtZoomReturnField" << false << "" << false << "blank";
    QTest::newRow("element") << "f_1" << "txtElement" << true << "" << false << "blank";
}

// Ctrl+B in a box starts the session of the box's zoom button, through the
// sheet's key handling and the button's Click rule, once, also when the
// session's own window leaves no window of the editor active.
void TestZoomSessionsRun::ctrlBSendsTheButtonsSession()
{
    QFETCH(QString, node);
    QFETCH(QString, box);
    QFETCH(bool, returnFieldEnabled);
    QFETCH(QString, session);
    QFETCH(bool, ownWindow);
    QFETCH(QString, outcome);
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = showProperties(w, node);
    SheetControls &c = sheet.controls();
    c.setEnabled(QStringLiteral("cmdZoomSessionTable"), returnFieldEnabled);
    QWidget *edit = focusInSheet(sheet, box);
    QVERIFY(edit);
    if (!session.isEmpty()) {
        const QVariantMap pick = box == QLatin1String("txtLabelCode")
                                     ? QVariantMap {{"clab", "dmnote"}, {"leng", 4}}
                                     : QVariantMap {{"clab", "dmgrp.ovw"}};
        f.sessions->expect(zoomSessionExpectation(
            session, QString(), outcome, pick, std::nullopt, std::nullopt,
            [ownWindow](const sim::SessionRequest &) {
                if (!ownWindow)
                    return;
                QDialog picker(QApplication::activeWindow());
                QTimer::singleShot(0, &picker, &QDialog::reject);
                picker.exec();
                // Under X no window is active when the picker has closed,
                // until the window manager activates one.
                QApplication::setActiveWindow(nullptr);
            }));
    }
    const qsizetype mark = f.callMark();

    QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
    QCoreApplication::processEvents();

    const QStringList sent = f.calls({kStartSession}, mark);
    QCOMPARE(sent.size(), session.isEmpty() ? 0 : 1);
    if (!session.isEmpty())
        QVERIFY(sent.first().startsWith(kStartSession + QStringLiteral("(\"") + session));
    sheet.cmdCancel_Click();
}

void TestZoomSessionsRun::fieldNameCheckWaitsForTheZoomButton_data()
{
    QTest::addColumn<QString>("then");
    QTest::addColumn<int>("checks");
    QTest::newRow("button left for the element") << "txtElement" << 1;
    QTest::newRow("button left for the name box") << "txtFieldName" << 0;
}

// An edited field name is not checked on the way to its zoom button; the
// button checks it when the focus goes anywhere but back to the box.
void TestZoomSessionsRun::fieldNameCheckWaitsForTheZoomButton()
{
    QFETCH(QString, then);
    QFETCH(int, checks);
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = showProperties(w, QStringLiteral("f_1"));
    SheetControls &c = sheet.controls();
    QWidget *edit = focusInSheet(sheet, QStringLiteral("txtFieldName"));
    QVERIFY(edit);
    c.selectAllText(QStringLiteral("txtFieldName"));
    QTest::keyClicks(edit, QStringLiteral("dmord100.cuno"));
    QCOMPARE(c.text(QStringLiteral("txtFieldName")), QStringLiteral("dmord100.cuno"));
    QVERIFY(!sheet.vars.mbFieldNameChecked);
    const qsizetype mark = f.callMark();
    const QStringList fieldNameCalls {QStringLiteral("get.table.vrc"),
                                      QStringLiteral("get.tablefield.info")};

    c.setFocus(QStringLiteral("cmdFieldNameZoom"));
    QCOMPARE(c.activeControl(), QStringLiteral("cmdFieldNameZoom"));
    QCOMPARE(f.calls(fieldNameCalls, mark), QStringList());

    c.setFocus(then);
    QCOMPARE(c.activeControl(), then);
    // One check asks whether the table field exists, then reads its
    // definition: two questions of each function.
    QStringList functions;
    for (const QString &call : f.calls(fieldNameCalls, mark))
        functions << call.left(call.indexOf(QLatin1Char('(')));
    QStringList once {"get.table.vrc", "get.tablefield.info", "get.table.vrc", "get.tablefield.info"};
    QCOMPARE(functions, checks ? once : QStringList());
    QCOMPARE(sheet.vars.mbFieldNameChecked, checks > 0);
}

// A refused box takes the focus back from a zoom button; the button, left
// so, lowers the skip-once flag, and the next move checks the box again.
void TestZoomSessionsRun::refusedBoxThenZoomButtonChecksAgain()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = showProperties(w, QStringLiteral("f_2"));
    SheetControls &c = sheet.controls();
    const QString box = QStringLiteral("txtZoomReturnField");
    QVERIFY(focusInSheet(sheet, box));
    c.setText(box, QStringLiteral("dmord100.orno"));
    const QStringList parameters {QStringLiteral("dmord100.orno"), QStringLiteral("dmcom010")};
    f.expectHostBox(QStringLiteral("qmrs0114"), 48, vbOK, parameters);

    c.setFocus(QStringLiteral("cmdZoomFieldZoom"));

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(c.activeControl(), box);
    QVERIFY(!sheet.vars.mbValidationFailed);

    f.expectHostBox(QStringLiteral("qmrs0114"), 48, vbOK, parameters);
    c.setFocus(QStringLiteral("txtSearchDesc"));
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(c.activeControl(), box);
    sheet.cmdCancel_Click();
}

QTEST_MAIN(TestZoomSessionsRun)
#include "tst_zoomsessionsrun.moc"
