// The real field sheet of the demo's customer number, offscreen, whose zoom
// is the session dmcom1500m000 returning dmcom010.cuno: what the user does
// to the zoom target and the zoom type decides the zoom target and return
// field that OK stores and Save writes, and which questions reach the host.

#include "SheetRunDriver.h"

#include "model/globals.h"
#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "properties/WidgetSheetControls.h"
#include "validation/globals.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

const QString kWindow = QStringLiteral("frm_Properties");
const QString kZoomTo = QStringLiteral("txtFieldZoomTo");
const QString kReturnField = QStringLiteral("txtZoomReturnField");
const QString kZoomType = QStringLiteral("cboFieldZoom");
const QString kSessionCall = QStringLiteral("get.session.vrc");
const QString kMenuCall = QStringLiteral("get.menu.vrc");
constexpr int kZoomPage = 6;
constexpr int kExclamation = 48;

} // namespace

class TestZoomTargetRun : public QObject, protected SheetRunDriver
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void returnFieldAfterOk_data();
    void returnFieldAfterOk();

private:
    void pick(const QString &entry);
    void runStep(const QString &step);
};

// Each row starts as the program does: no zoom target accepted yet.
void TestZoomTargetRun::init()
{
    initRun();
    for (QString *old : {&gsOldZoomType, &gsOldZoomReturnField, &gsOldFieldZoomTo,
                         &gsOldParallelMenus, &gsZoomSessionTable})
        old->clear();
}

void TestZoomTargetRun::cleanup()
{
    cleanupRun();
}

// Chooses an entry of the zoom type list as a mouse does: the list opened
// and the entry clicked, also when it is the entry shown.
void TestZoomTargetRun::pick(const QString &entry)
{
    auto *list = qobject_cast<QComboBox *>(m_dialog->controls().widget(kZoomType));
    QVERIFY(list);
    const int row = list->findText(entry);
    QVERIFY2(row >= 0, qPrintable(entry));
    list->showPopup();
    QAbstractItemView *view = list->view();
    QTRY_VERIFY(view->isVisible());
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(list->currentText(), entry);
}

// One step of a row: "click <control>", "type <text>" into the focused
// box, "tab" from the focused control, "pick <entry>" of the zoom type list.
void TestZoomTargetRun::runStep(const QString &step)
{
    const QString verb = step.section(QLatin1Char(' '), 0, 0);
    const QString rest = step.section(QLatin1Char(' '), 1);
    if (verb == QLatin1String("click"))
        click(rest);
    else if (verb == QLatin1String("type"))
        retype(m_dialog->controls().activeControl(), rest);
    else if (verb == QLatin1String("tab"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    else if (verb == QLatin1String("pick"))
        pick(rest);
    else
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
}

void TestZoomTargetRun::returnFieldAfterOk_data()
{
    QTest::addColumn<QStringList>("steps");
    // The refusals shown on the way: message code and the typed target.
    QTest::addColumn<QStringList>("refusals");
    QTest::addColumn<QString>("zoomType");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("returnField");
    QTest::addColumn<int>("sessionQuestions");
    QTest::addColumn<int>("menuQuestions");

    const QString customers = QStringLiteral("dmcom1500m000");
    const QString returned = QStringLiteral("dmcom010.cuno");
    const QString session = QStringLiteral("Session");
    const QString menu = QStringLiteral("Menu");

    QTest::newRow("untouched") << QStringList() << QStringList() << session << customers << returned
                               << 0 << 0;
    QTest::newRow("entered only, OK in the box")
        << QStringList {"click txtFieldZoomTo"} << QStringList() << session << customers << returned
        << 0 << 0;
    QTest::newRow("entered only, left by Tab and Tab")
        << QStringList {"click txtFieldZoomTo", "tab", "tab"} << QStringList() << session
        << customers << returned << 0 << 0;
    QTest::newRow("retyped as it was")
        << QStringList {"click txtFieldZoomTo", "type dmcom1500m000", "tab", "tab"} << QStringList()
        << session << customers << returned << 0 << 0;
    QTest::newRow("refused and set back, left by Tab and Tab")
        << QStringList {"click txtFieldZoomTo", "type dmord9999m000", "tab", "tab", "tab", "tab"}
        << QStringList {"qmrs0213 dmord9999m000"} << session << customers << returned << 1 << 0;
    QTest::newRow("refused and set back, OK in the box")
        << QStringList {"click txtFieldZoomTo", "type dmord9999m000", "tab", "tab"}
        << QStringList {"qmrs0213 dmord9999m000"} << session << customers << returned << 1 << 0;
    QTest::newRow("changed to another session: the return field emptied")
        << QStringList {"click txtFieldZoomTo", "type dmord1120m000", "tab", "tab"} << QStringList()
        << session << "dmord1120m000" << "" << 1 << 0;
    QTest::newRow("the zoom type shown chosen again")
        << QStringList {"pick Session"} << QStringList() << session << customers << returned << 0 << 0;
    QTest::newRow("zoom type changed: target and return field emptied")
        << QStringList {"pick Menu"} << QStringList() << menu << "" << "" << 0 << 0;
    QTest::newRow("zoom type changed and back: target and return field emptied")
        << QStringList {"pick Menu", "pick Session"} << QStringList() << session << "" << "" << 0 << 0;
    // The session accepted for the other type is asked for as a menu, and
    // the refusal gives back the box the type change emptied.
    QTest::newRow("zoom type changed, the session typed as a menu")
        << QStringList {"pick Menu", "click txtFieldZoomTo", "type dmcom1500m000", "tab", "tab"}
        << QStringList {"qmrs0214 dmcom1500m000"} << menu << "" << "" << 0 << 1;
}

void TestZoomTargetRun::returnFieldAfterOk()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, refusals);
    QFETCH(QString, zoomType);
    QFETCH(QString, target);
    QFETCH(QString, returnField);
    QFETCH(int, sessionQuestions);
    QFETCH(int, menuQuestions);

    PropertySheetDialog *opened = openSheet(QStringLiteral("f_2"));
    QVERIFY(opened);
    const qint32 slot = f.slotOf(QStringLiteral("dmord100.cuno"));
    QCOMPARE(slot, 2);
    SheetControls &c = opened->sheet().controls();
    QCOMPARE(c.text(kZoomTo), QStringLiteral("dmcom1500m000"));
    QCOMPARE(c.text(kReturnField), QStringLiteral("dmcom010.cuno"));
    clickTab(kZoomPage);
    for (const QString &refusal : refusals)
        f.expectHostBox(refusal.section(QLatin1Char(' '), 0, 0), kExclamation, vbOK,
                        {refusal.section(QLatin1Char(' '), 1)});
    const qsizetype mark = f.callMark();

    for (const QString &step : steps)
        runStep(step);
    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY(c.visible(kWindow));
    click(QStringLiteral("cmdOk"));
    QVERIFY2(!c.visible(kWindow), "the store was refused");
    QCOMPARE(f.platform->prompts.shown().size(), refusals.size());

    const tField &field = gaFields[size_t(slot)];
    QCOMPARE(field.sZoomTo, target);
    QCOMPARE(field.sZoomReturnField, returnField);
    QCOMPARE(f.calls({kSessionCall}, mark).size(), sessionQuestions);
    QCOMPARE(f.calls({kMenuCall}, mark).size(), menuQuestions);

    f.window->mnuFSave_Click();
    const QVariantMap row = f.fieldRow(QStringLiteral("kxadv301"), slot);
    QCOMPARE(row.value(QStringLiteral("zprg")).toString().trimmed(), target);
    QCOMPARE(row.value(QStringLiteral("zret")).toString().trimmed(), returnField);
    QCOMPARE(field.nZoomField, qint16(zoomType == QLatin1String("Session") ? 2 : 3));
}

QTEST_MAIN(TestZoomTargetRun)
#include "tst_zoomtargetrun.moc"
