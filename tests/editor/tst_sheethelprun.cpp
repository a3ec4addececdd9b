// Context help on the real property sheet, offscreen on the demo form: F1
// in the input controls (which neither the control nor the sheet's key
// rules then see), the mouse entering a disabled control, the Help button,
// the controls watched while the sheet is loaded, and the shipped help
// pages that hold every topic's anchor.

#include "EditorRunFixture.h"
#include "SheetRun.h"

#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/QtPlatform.h"
#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "properties/SheetHelp.h"
#include "properties/SheetHelpFilter.h"
#include "properties/WidgetSheetControls.h"
#include "properties/globals.h"

#include <QFile>
#include <QRegularExpression>
#include <QTabBar>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// Sends the Enter a window system's pointer gives a widget that appears
// under it, while the page that holds the widget is shown.
class EnterWhenShown : public QObject
{
public:
    EnterWhenShown(QWidget *page, QWidget *under) : m_page(page), m_under(under)
    {
        page->installEventFilter(this);
    }
    ~EnterWhenShown() override { m_page->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_page && event->type() == QEvent::Show) {
            const QPointF middle = QRectF(m_under->rect()).center();
            QEnterEvent enter(middle, m_under->mapTo(m_under->window(), middle),
                              m_under->mapToGlobal(middle));
            QCoreApplication::sendEvent(m_under, &enter);
            ++entries;
        }
        return false;
    }

    int entries = 0;

private:
    QWidget *m_page;
    QWidget *m_under;
};

const QString kWindow = QStringLiteral("frm_Properties");
const QString kTabs = QStringLiteral("tabProperties");
const QString kHelpFile = QStringLiteral("/opt/qme/HELP/hlpqme20.chm");
const QString kShippedHelpFile = QStringLiteral(QME_SOURCE_DIR "/HELP/hlpqme20.chm");
constexpr int kExclamation = 48;
constexpr int kF1KeyCode = 112;

QString topicCall(const QString &topic)
{
    return QStringLiteral("topic ") + kHelpFile + QLatin1Char(' ') + topic;
}

// Stands between the widgets and the sheet and notes every key code that
// reaches the sheet's key rules, which the controls' own handling follows.
class KeyProbe : public SheetEventSink
{
public:
    explicit KeyProbe(SheetEventSink &sheet) : m_sheet(sheet) { }

    void sheetClick(const QString &control) override { m_sheet.sheetClick(control); }
    void sheetChange(const QString &control) override { m_sheet.sheetChange(control); }
    void sheetGotFocus(const QString &control) override { m_sheet.sheetGotFocus(control); }
    void sheetLostFocus(const QString &control) override { m_sheet.sheetLostFocus(control); }
    void sheetKeyPress(const QString &control, int &keyAscii) override
    {
        m_sheet.sheetKeyPress(control, keyAscii);
    }
    void sheetKeyDown(const QString &control, int &keyCode, int &shift) override
    {
        keyDowns << QStringLiteral("%1 %2").arg(control).arg(keyCode);
        m_sheet.sheetKeyDown(control, keyCode, shift);
    }

    QStringList keyDowns;

private:
    SheetEventSink &m_sheet;
};

} // namespace

class TestSheetHelpRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void f1OpensTheTopicAndGoesNoFurther_data();
    void f1OpensTheTopicAndGoesNoFurther();
    void f1WithoutTopicOrHelpFile();
    void mouseEnteringADisabledControl();
    void mouseEnteringADisabledEditableList();
    void pageTurnsUnderTheRestingMouse();
    void sheetOpensUnderTheRestingMouse();
    void readOnlyWithoutHelpFileSaysSoOnce();
    void helpButton_data();
    void helpButton();
    void inputControlsWatchedWhileLoaded();
    void shippedPagesHoldEveryAnchor();

private:
    // The demo form open with the sheet shown, active, on the node.
    PropertySheetDialog &openOn(const QString &key, const QString &mode = QStringLiteral(" "));
    QWidget *widget(const QString &control) const;
    // Moves the mouse into the control's middle, or a few pixels beside it.
    void moveInto(const QString &control, int dx = 0);
    void moveOut();

    EditorRunFixture f;
    PropertySheetDialog *m_dialog = nullptr;
};

void TestSheetHelpRun::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
    gbNoHelpFileShownOnEntry = false;
    m_dialog = nullptr;
}

void TestSheetHelpRun::cleanup()
{
    const bool allShown = f.platform->prompts.verifyAllShown();
    m_dialog = nullptr;
    f.tearDown();
    gsHelpFile.clear();
    gbNoHelpFileShownOnEntry = false;
    QVERIFY(allShown);
}

PropertySheetDialog &TestSheetHelpRun::openOn(const QString &key, const QString &mode)
{
    frm_QuillmarEditor &w = f.open(mode);
    if (w.programEnded())
        qFatal("the demo form did not open");
    m_dialog = &openSheetDialog(w, key);
    m_dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(m_dialog))
        qFatal("the property sheet did not become active");
    gsHelpFile = kHelpFile;
    return *m_dialog;
}

QWidget *TestSheetHelpRun::widget(const QString &control) const
{
    return m_dialog->controls().widget(control);
}

void TestSheetHelpRun::moveInto(const QString &control, int dx)
{
    QWidget *w = widget(control);
    QTest::mouseMove(m_dialog->windowHandle(), w->mapTo(m_dialog, w->rect().center() + QPoint(dx, 0)));
    QCoreApplication::processEvents();
}

void TestSheetHelpRun::moveOut()
{
    // The window's corner, where no control lies. The moves go to the
    // sheet's window itself: offscreen, a move of the cursor would reach
    // the main window, which lies under the sheet.
    QTest::mouseMove(m_dialog->windowHandle(), QPoint(1, 1));
    QCoreApplication::processEvents();
}

void TestSheetHelpRun::f1OpensTheTopicAndGoesNoFurther_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("topic");
    QTest::newRow("default box") << "f_1" << 1 << "txtDefaultValue"
                                 << "/qme/qme/general_properties.htm#chkDefault";
    QTest::newRow("default list") << "f_5" << 1 << "cboDefaultValue"
                                   << "/qme/qme/general_properties.htm#chkDefault";
    QTest::newRow("domain package") << "f_1" << 1 << "txtDomainPackage"
                                    << "/qme/qme/general_properties.htm#txtDomainCode";
    QTest::newRow("label size box") << "f_1" << 2 << "txtLabelLengthSO"
                                    << "/qme/qme/label.htm#txtLabelLengthSO";
    QTest::newRow("check box") << "f_1" << 5 << "chkEchoField"
                               << "/qme/qme/miscellaneous.htm#chkEchoField";
    QTest::newRow("list") << "f_1" << 6 << "cboFieldZoom" << "/qme/qme/zoom.htm#cboFieldZoom";
    QTest::newRow("group box") << "g_1" << 0 << "txtGroupLabelCode"
                               << "/qme/qme/group_properties.htm#txtGroupLabelCode";
    QTest::newRow("form box") << "g_0" << 0 << "chkNewPage"
                              << "/qme/qme/session_properties.htm#chkNewPage";
}

void TestSheetHelpRun::f1OpensTheTopicAndGoesNoFurther()
{
    QFETCH(QString, node);
    QFETCH(int, tab);
    QFETCH(QString, control);
    QFETCH(QString, topic);

    PropertySheetDialog &dialog = openOn(node);
    SheetControls &c = dialog.controls();
    if (tab)
        c.setValue(kTabs, tab);
    c.setEnabled(control, true);
    c.setVisible(control, true);
    c.setFocus(control);
    QVERIFY2(c.activeControl() == control, qPrintable(c.activeControl()));
    KeyProbe probe(dialog.sheet());
    dialog.controls().setEventSink(&probe);
    f.platform->help.calls.clear();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QCOMPARE(f.platform->help.calls, QStringList {topicCall(topic)});
    QVERIFY2(probe.keyDowns.isEmpty(), qPrintable(probe.keyDowns.join(", ")));

    // A button is not watched: its F1 goes on to the sheet's key rules.
    c.setFocus(QStringLiteral("cmdOk"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QCOMPARE(probe.keyDowns, QStringList {QStringLiteral("cmdOk %1").arg(kF1KeyCode)});
    QCOMPARE(f.platform->help.calls.size(), 1);
    dialog.controls().setEventSink(&dialog.sheet());
    dialog.sheet().cmdCancel_Click();
}

// The two controls without topic show nothing even without a help file; a
// control with a topic then says that there is none.
void TestSheetHelpRun::f1WithoutTopicOrHelpFile()
{
    PropertySheetDialog &dialog = openOn(QStringLiteral("f_1"));
    SheetControls &c = dialog.controls();
    gsHelpFile.clear();
    for (const char *name : {"chkInitHidden", "txtZoomToParallelMenus"}) {
        // Both are hidden on this sheet; F1 reaches them only as sent.
        QTest::keyClick(widget(QString::fromLatin1(name)), Qt::Key_F1);
    }
    QVERIFY(f.platform->help.calls.isEmpty());
    QVERIFY(f.platform->prompts.shown().isEmpty());

    c.setValue(kTabs, 5);
    c.setFocus(QStringLiteral("txtMessage"));
    f.expectHostBox(QStringLiteral("qmrs0115"), kExclamation);
    f.expectHostBox(QStringLiteral("qmrs0115"), kExclamation);
    // F1 says it every time.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY(f.platform->help.calls.isEmpty());
    dialog.sheet().cmdCancel_Click();
}

void TestSheetHelpRun::mouseEnteringADisabledControl()
{
    PropertySheetDialog &dialog = openOn(QStringLiteral("f_1"));
    SheetControls &c = dialog.controls();
    c.setValue(kTabs, 4);
    c.setEnabled(QStringLiteral("txtMaxDispLen"), false);
    const QString topic = topicCall(QStringLiteral("/qme/qme/display.htm#txtMaxDispLen"));
    moveOut();
    f.platform->help.calls.clear();

    moveInto(QStringLiteral("txtMaxDispLen"));
    QCOMPARE(f.platform->help.calls, QStringList {topic});
    // Moving inside opens nothing more.
    moveInto(QStringLiteral("txtMaxDispLen"), 3);
    moveInto(QStringLiteral("txtMaxDispLen"), -3);
    QCOMPARE(f.platform->help.calls.size(), 1);
    // Every new entry opens it once.
    moveOut();
    moveInto(QStringLiteral("txtMaxDispLen"));
    QCOMPARE(f.platform->help.calls, QStringList({topic, topic}));

    // Enabled controls open nothing.
    moveOut();
    c.setEnabled(QStringLiteral("txtMaxDispLen"), true);
    moveInto(QStringLiteral("txtMaxDispLen"));
    moveInto(QStringLiteral("txtMinInpLength"));
    QCOMPARE(f.platform->help.calls.size(), 2);
    dialog.sheet().cmdCancel_Click();
}

// The text line inside the editable list answers for the list: coming in
// over it opens the list's topic once, and moving on to the list's arrow
// opens nothing more.
void TestSheetHelpRun::mouseEnteringADisabledEditableList()
{
    PropertySheetDialog &dialog = openOn(QStringLiteral("f_5"));
    SheetControls &c = dialog.controls();
    const QString list = QStringLiteral("cboDefaultValue");
    // The list shares its place with the default box: the box goes.
    c.setVisible(QStringLiteral("txtDefaultValue"), false);
    c.setVisible(list, true);
    c.setEnabled(list, false);
    moveOut();
    f.platform->help.calls.clear();

    QWidget *combo = widget(list);
    QTest::mouseMove(dialog.windowHandle(), combo->mapTo(&dialog, QPoint(combo->width() / 3, combo->height() / 2)));
    QTest::mouseMove(dialog.windowHandle(), combo->mapTo(&dialog, QPoint(combo->width() - 3, combo->height() / 2)));
    QCoreApplication::processEvents();
    QCOMPARE(f.platform->help.calls,
             QStringList {topicCall(QStringLiteral("/qme/qme/general_properties.htm#chkDefault"))});
    dialog.sheet().cmdCancel_Click();
}

// A page turned by the keys shows its boxes under a mouse that does not
// move: only the mouse's own entry into a disabled box opens its topic.
void TestSheetHelpRun::pageTurnsUnderTheRestingMouse()
{
    PropertySheetDialog &dialog = openOn(QStringLiteral("f_1"), QStringLiteral("r"));
    SheetControls &c = dialog.controls();
    c.setValue(kTabs, 1);
    QVERIFY(!c.enabled(QStringLiteral("txtFieldName")));
    moveOut();
    f.platform->help.calls.clear();
    moveInto(QStringLiteral("txtFieldName"));
    QCOMPARE(f.platform->help.calls.size(), 1);
    // The pointer rests there. Under a window system Qt tells the box it
    // was entered whenever its page is shown under the pointer, while the
    // page is being shown; offscreen the test does the same.
    QWidget *box = widget(QStringLiteral("txtFieldName"));
    EnterWhenShown restingPointer(widget(QStringLiteral("fraProperties(1)")), box);

    c.setFocus(QStringLiteral("cmdOk"));
    for (int turn = 0; turn < 7; ++turn) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    QCOMPARE(c.value(kTabs), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(restingPointer.entries, 2);
    QCOMPARE(f.platform->help.calls.size(), 1);

    // Left and entered again, the box opens its topic again.
    moveOut();
    moveInto(QStringLiteral("txtFieldName"));
    QCOMPARE(f.platform->help.calls.size(), 2);
    dialog.sheet().cmdCancel_Click();
}

// The sheet opened again where the pointer rests over a disabled box: the
// window system tells the box it was entered once the window is shown
// under it, which is no entry of the mouse's own and opens no topic. The
// mouse moved into the box afterwards opens it.
void TestSheetHelpRun::sheetOpensUnderTheRestingMouse()
{
    PropertySheetDialog &dialog = openOn(QStringLiteral("f_1"), QStringLiteral("r"));
    SheetControls &c = dialog.controls();
    c.setValue(kTabs, 1);
    QWidget *box = widget(QStringLiteral("txtFieldName"));
    QVERIFY(!box->isEnabled());
    const QPointF middle = QRectF(box->rect()).center();
    const QPoint resting = box->mapToGlobal(middle).toPoint();
    QCursor::setPos(resting);
    dialog.sheet().cmdCancel_Click();
    QVERIFY(!dialog.isVisible());
    frm_QuillmarEditor &w = *f.window;
    QVERIFY(&openSheetDialog(w, QStringLiteral("f_1")) == &dialog);
    QVERIFY(dialog.isVisible());
    c.setValue(kTabs, 1);
    QCOMPARE(box->mapToGlobal(middle).toPoint(), resting);
    f.platform->help.calls.clear();

    QEnterEvent enter(middle, box->mapTo(box->window(), middle), QPointF(resting));
    QCoreApplication::sendEvent(box, &enter);
    QCoreApplication::processEvents();
    QCOMPARE(f.platform->help.calls, QStringList());

    moveOut();
    moveInto(QStringLiteral("txtFieldName"));
    QCOMPARE(f.platform->help.calls.size(), 1);
    dialog.sheet().cmdCancel_Click();
}

// Read-only mode disables the controls of the pages: without a help file
// the mouse over them says so once in the run; the Help button every time.
void TestSheetHelpRun::readOnlyWithoutHelpFileSaysSoOnce()
{
    PropertySheetDialog &dialog = openOn(QStringLiteral("f_1"), QStringLiteral("r"));
    SheetControls &c = dialog.controls();
    gsHelpFile.clear();
    c.setValue(kTabs, 4);
    const QStringList controls {"txtMaxDispLen", "txtMaxInpLen", "txtMinInpLength",
                                "chkLinkMaxDisplLenToDomain", "cboDataAli"};
    for (const QString &control : controls)
        QVERIFY2(!c.enabled(control), qPrintable(control));
    moveOut();
    f.expectHostBox(QStringLiteral("qmrs0115"), kExclamation);
    for (int round = 0; round < 2; ++round) {
        for (const QString &control : controls)
            moveInto(control);
    }
    QVERIFY(f.platform->prompts.verifyAllShown());

    f.expectHostBox(QStringLiteral("qmrs0115"), kExclamation);
    QTest::mouseClick(widget(QStringLiteral("cmdHelp")), Qt::LeftButton);
    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY(f.platform->help.calls.isEmpty());
    dialog.sheet().cmdCancel_Click();
}

void TestSheetHelpRun::helpButton_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("tab"); // 0: as the sheet opened
    QTest::addColumn<bool>("helpFile");
    QTest::addColumn<QString>("page"); // "": none opened
    QTest::newRow("field sheet, tab 3") << "f_1" << 3 << true << "/qme/qme/position.htm";
    QTest::newRow("field sheet, tab 7") << "f_1" << 7 << true << "/qme/qme/appearance.htm";
    QTest::newRow("form sheet") << "g_0" << 0 << true << "/qme/qme/session_properties.htm";
    QTest::newRow("group sheet") << "g_1" << 0 << true << "/qme/qme/group_properties.htm";
    QTest::newRow("no help file") << "f_1" << 3 << false << QString();
}

void TestSheetHelpRun::helpButton()
{
    QFETCH(QString, node);
    QFETCH(int, tab);
    QFETCH(bool, helpFile);
    QFETCH(QString, page);

    PropertySheetDialog &dialog = openOn(node);
    if (tab) {
        auto *bar = dialog.findChild<QTabBar *>();
        QVERIFY(bar);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab - 1).center());
        QCOMPARE(dialog.controls().value(kTabs), tab);
    }
    if (!helpFile) {
        gsHelpFile.clear();
        f.expectHostBox(QStringLiteral("qmrs0115"), kExclamation);
    }
    f.platform->help.calls.clear();
    QTest::mouseClick(widget(QStringLiteral("cmdHelp")), Qt::LeftButton);
    QCOMPARE(f.platform->help.calls, page.isEmpty() ? QStringList() : QStringList {topicCall(page)});
    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY(dialog.controls().visible(kWindow));
    dialog.sheet().cmdCancel_Click();
}

void TestSheetHelpRun::inputControlsWatchedWhileLoaded()
{
    PropertySheetDialog &dialog = openOn(QStringLiteral("f_1"));
    QCOMPARE(gaSubclass.size(), 96);
    QVERIFY(dialog.helpFilter());
    QCOMPARE(dialog.helpFilter()->watchedControls(), 96);
    dialog.sheet().cmdCancel_Click();
    // Hidden, the sheet stays loaded and watched.
    QCOMPARE(gaSubclass.size(), 96);

    f.window->mnuFExit_Click();
    QVERIFY(gaSubclass.isEmpty());
    QVERIFY(!dialog.helpFilter());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every topic of the sheet's controls names a page of the shipped help
// and an anchor on it.
void TestSheetHelpRun::shippedPagesHoldEveryAnchor()
{
    gInitHelpTopics();
    QVERIFY(!gcolHelpTopics.isEmpty());
    QHash<QString, QSet<QString>> anchors; // page file and its ids
    const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]+)\""));
    QStringList missing;
    for (auto it = gcolHelpTopics.cbegin(); it != gcolHelpTopics.cend(); ++it) {
        const QString page = QtHelp::topicPage(kShippedHelpFile, it.value());
        QVERIFY2(!page.isEmpty(), qPrintable(it.value()));
        if (!anchors.contains(page)) {
            QFile file(page);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page));
            QSet<QString> ids;
            const QString html = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch &m : id.globalMatch(html))
                ids.insert(m.captured(1));
            anchors.insert(page, ids);
        }
        if (!anchors.value(page).contains(it.key()))
            missing << it.value() + QLatin1Char('#') + it.key();
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    QCOMPARE(anchors.size(), 10);
}

QTEST_MAIN(TestSheetHelpRun)
#include "tst_sheethelprun.moc"
