// The preview window: a rendered plan matches its widgets; and, against the
// simulated host with the editor open on the demo form, the two preview
// commands, the lock of the main window, clicks that select nodes, keys,
// Esc and a new window for every command.

#include "DesignGenerator.h"
#include "EditorRunFixture.h"
#include "FakeModelHost.h"
#include "MarkupTexts.h"
#include "ModelDoubles.h"
#include "PreviewFixtures.h"

#include "host/CallPath.h"
#include "host/HostTables.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "layout/Alignment.h"
#include "vemosim/HostErrors.h"
#include "vemosim/VemoSimulator.h"

#include "model/CommandScope.h"
#include "platform/Environment.h"
#include "preview/PreviewDialog.h"
#include "preview/globals.h"
#include "properties/globals.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QToolBar>
#include <QtTest>

#include <memory>
#include <tuple>

using namespace qme;
using namespace qme::test;

namespace {

// Tries the widget types in turn and gives a null string for a type outside the list. QString
// compares null and empty as equal, so such a widget passes the caption check in rendersItsPlan
// just when the plan's caption is empty too.
QString widgetText(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->currentText();
    if (const auto *box = qobject_cast<const QGroupBox *>(w))
        return box->title();
    return QString();
}

// Counts hidden preview windows as well, and those closed but still waiting for their deferred
// delete. A caller that expects an empty list must therefore have the DeferredDelete events
// delivered first, as cleanup does.
QList<QWidget *> previewWindows()
{
    QList<QWidget *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<frm_Preview *>(w))
            found << w;
    }
    return found;
}

} // namespace

// QtTest runs the slots in the order of their declaration, so moving one changes what state it
// finds. Tests of the two commands go through openEditor and then mostly runCommand; the rendering
// tests leave the fixture alone and set up their own TestPlatform, main window double and globals.
class tst_PreviewWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    // First: the windows the later tests open leave state behind (fonts)
    // that changes how text is drawn.
    void paintedContent_data();
    void paintedContent();
    void rendersItsPlan();
    void captionsShowAsTheyStand_data();
    void captionsShowAsTheyStand();
    void seededHostHasTheTexts();
    void singleOccurrenceCommand();
    void demoGoldenPlans_data();
    void demoGoldenPlans();
    void multiOccurrenceCommand();
    void virtualGroupAmongTabPages();
    void shortcutsOpenThePreview();
    void clicksSelectNodes();
    void keysScrollAndEscCloses();
    void readNotAnsweredOpensNoPreview_data();
    void readNotAnsweredOpensNoPreview();

private:
    // Reports failure by its result because QVERIFY contains a plain return and does not compile
    // in a function with a value. Callers wrap the call in QVERIFY themselves.
    bool openEditor();
    frm_Preview *runCommand(bool singleOcc);

    // Shared by all tests and set up anew by those that open the editor. cleanup checks its
    // platform pointer first, since the rendering tests never set the fixture up.
    EditorRunFixture f;
    // Owned here; the editor receives the bare pointer through setPreviewWindow. It was made with
    // the editor's address, so it is released before the fixture is torn down.
    std::unique_ptr<PreviewLauncher> m_launcher;
};

// QtTest calls this after every test function and every data row, also after a failed one. The
// order matters: prompts are checked while the platform exists, the launcher goes before the
// editor, and pending deletes run before the windows are counted.
void tst_PreviewWindow::cleanup()
{
    // A message box that a test expected but that never appeared fails the test here, even when
    // the test did not ask for the check itself.
    if (f.platform)
        QVERIFY(f.platform->prompts.verifyAllShown());
    m_launcher.reset();
    if (f.platform)
        f.tearDown();
    QApplication::processEvents();
    // processEvents does not deliver DeferredDelete events, so a window closed with deleteLater
    // would still be listed below without this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(previewWindows().isEmpty());
    // The flag is a global that outlives the test, so it is put back for the next one.
    gbPreviewOpen = false;
}

bool tst_PreviewWindow::openEditor()
{
    if (!f.setUp())
        return false;
    frm_QuillmarEditor &w = f.open();
    // The editor can come back from opening already ended; no launcher is made then, and the
    // caller's QVERIFY stops the test.
    if (w.programEnded())
        return false;
    m_launcher = std::make_unique<PreviewLauncher>(&w);
    w.setPreviewWindow(m_launcher.get());
    return true;
}

// Calls the menu handler directly, so the enabled state of the menu item plays no part here;
// shortcutsOpenThePreview covers that. The result is null when the command opened no window, which
// readNotAnsweredOpensNoPreview relies on.
frm_Preview *tst_PreviewWindow::runCommand(bool singleOcc)
{
    const CommandScope command;
    if (singleOcc)
        f.window->mnuOPreview_Click();
    else
        f.window->mnuOPreviewMO_Click();
    return m_launcher->window();
}

// Loads a window from a fixture design without the editor, then walks the plan and checks that
// each element has a widget of the right name, tag, parent, place and text.
void tst_PreviewWindow::rendersItsPlan()
{
    TestPlatform platform;
    RecordingMessageService messages;
    RecordingMainWindow main;
    FixtureA design(main.groups);
    glCharWidth = 8;
    gbPreviewSingleOcc = true;
    auto *w = new frm_Preview(nullptr);
    // The window carries its own icon, not the application's (empty here).
    QVERIFY(QApplication::windowIcon().isNull());
    QVERIFY(!w->windowIcon().isNull());
    w->Form_Load();
    const PreviewPlan &plan = w->plan();
    QCOMPARE(plan.contentWidth, 3080);
    // The plan is the expected side and the widgets the actual one. A widget that has no plan
    // element is not noticed by this loop.
    for (const PreviewElement &e : plan.elements) {
        QWidget *widget = w->element(e.kind, e.index);
        QVERIFY2(widget, qPrintable(gsPrintPreviewElement(e)));
        // The strip is a single widget and has no index; the others are named as array members, so
        // the text box with index 1 is "Text1(1)".
        const QString name = e.kind == PreviewKind::Strip
            ? QStringLiteral("fraStrip")
            : QStringLiteral("%1(%2)").arg(gsPreviewArrayName(e.kind)).arg(e.index);
        QCOMPARE(widget->objectName(), name);
        QCOMPARE(widget->property("Tag").toString(), e.tag);
        // The window is never shown in this test, so isVisible would be false for every child.
        // isHidden tells whether the widget itself was hidden.
        QCOMPARE(!widget->isHidden(), e.visible);
        const QString parentName = e.container.kind == PreviewContainer::Frame
            ? QStringLiteral("Frame1(%1)").arg(e.container.frameIndex)
            : e.container.kind == PreviewContainer::Strip ? QStringLiteral("fraStrip")
                                                          : QStringLiteral("fraFrame1");
        QCOMPARE(widget->parentWidget()->objectName(), parentName);
        // Positions are relative to the parent checked just above. One pixel of difference is
        // allowed because twips and pixels do not divide evenly.
        QVERIFY(qAbs(widget->x() - twipsToPixels(e.left)) <= 1);
        QVERIFY(qAbs(widget->y() - twipsToPixels(e.top)) <= 1);
        QVERIFY(qAbs(widget->width() - twipsToPixels(e.width)) <= 1);
        // The height and the text of a line are left out of the comparison; its position and width
        // are still checked.
        if (e.kind != PreviewKind::Line) {
            QVERIFY(qAbs(widget->height() - twipsToPixels(e.height)) <= 1);
            // A frame without a border can still carry a caption in the plan, as "Order overview"
            // does in singleOccurrenceCommand, so its title is not compared.
            if (e.kind != PreviewKind::GroupFrame || e.border)
                QCOMPARE(widgetText(widget), e.caption);
        }
    }
    QCOMPARE(w->element(PreviewKind::TextBox, 1)->objectName(), QStringLiteral("Text1(1)"));
    QCOMPARE(w->fraFrame1()->size(), QSize(twipsToPixels(3080), twipsToPixels(1760)));
    // The content fits the window, so neither bar is shown. Their ranges are set all the same, as
    // the values below check, and the keys work on them even while they are hidden.
    QVERIFY(w->VScroll1()->isHidden());
    QVERIFY(w->HScroll1()->isHidden());
    QVERIFY(w->fraFrame2()->isHidden());
    QVERIFY(!w->TabStrip1());
    QCOMPARE(w->VScroll1()->maximum(), 100);
    QCOMPARE(w->VScroll1()->singleStep(), 5);
    QCOMPARE(w->VScroll1()->pageStep(), 20);
    // The status line's ready text, and the pointer back to normal.
    QCOMPARE(messages.records.size(), qsizetype(1));
    QCOMPARE(messages.records.front().kind, quint8(4));
    QCOMPARE(messages.records.front().number, 1);
    QVERIFY(!busyPointer().isBusy());
    // Deleted while the platform, the message double and the design's tree are still alive;
    // cleanup would otherwise find the window among the top-level ones.
    delete w;
    // The alignment is a global, so the lines of this design are dropped before another test
    // builds its own.
    gaAlignment.clear();
}

void tst_PreviewWindow::captionsShowAsTheyStand_data()
{
    addMarkupRows();
}

// A frame text, a label text, an option's description and a tab text of
// the design, each shown as it stands: no markup taken, no "&" taken for a
// mnemonic.
void tst_PreviewWindow::captionsShowAsTheyStand()
{
    QFETCH(QString, text);
    PictureInWorkingFolder picture;
    QVERIFY(picture.ready());
    TestPlatform platform;
    RecordingMessageService messages;
    RecordingMainWindow main;
    glCharWidth = 8;
    gbPreviewSingleOcc = true;
    {
        // Declared before the window in this block and so destroyed after it: the window goes
        // first, then its design. The second block keeps the same order.
        PreviewDesign design(main.groups, 10, 20);
        Node *g1 = design.group(design.builder.form(), 1, text, true);
        design.field(g1, 1, 1, text, 15);
        design.field(g1, 2, 1, QStringLiteral("Pick"), 15, 3, 7);
        tDomain &options = gaDomains[size_t(DesignBuilder::fieldAt(2).nDomainIndex)];
        // All descriptions are emptied and one is filled, with the count set to 1, so the field
        // gives a single option button carrying the text. Descriptions count from 1 here.
        options.aConstDesc.fill(QString());
        options.aConstDesc[1] = text;
        options.nNrOfConstants = 1;
        setGrid(1, 40, {oneItemLine({1, 1, 17, 33}), oneItemLine({2, 1, 17, 33})});
        const std::unique_ptr<frm_Preview> w = std::make_unique<frm_Preview>(nullptr);
        w->Form_Load();
        QStringList shown;
        for (const PreviewElement &e : w->plan().elements) {
            // Elements with another caption, such as the field label "Pick", are skipped. The list
            // compared after the loop makes sure that skipping did not leave out an expected one.
            if (e.caption != text)
                continue;
            QWidget *widget = w->element(e.kind, e.index);
            QString fault;
            if (const auto *label = qobject_cast<const QLabel *>(widget)) {
                fault = plainLabelFault(label, text);
            } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
                // Qt reads "&" in a button text as a mnemonic: "Q&A" set as it stands would show
                // as "QA" and take Alt+A as its shortcut. The displayed caption is therefore
                // compared, and the shortcut must be empty.
                if (shownCaption(button->text()) != text || !button->shortcut().isEmpty())
                    fault = QStringLiteral("the button shows \"%1\"").arg(button->text());
            } else if (const auto *box = qobject_cast<const QGroupBox *>(widget)) {
                if (shownCaption(box->title()) != text)
                    fault = QStringLiteral("the frame shows \"%1\"").arg(box->title());
            } else {
                fault = QStringLiteral("no widget with a caption");
            }
            QVERIFY2(fault.isEmpty(), qPrintable(gsPrintPreviewElement(e) + QStringLiteral(": ") + fault));
            shown << gsPreviewArrayName(e.kind);
        }
        // Sorted because the order of the plan's elements does not matter here. The comparison
        // wants exactly one frame, one label and one option button with the text, so a lost or
        // doubled caption fails too.
        shown.sort();
        QCOMPARE(shown, (QStringList {gsPreviewArrayName(PreviewKind::GroupFrame),
                                      gsPreviewArrayName(PreviewKind::Label),
                                      gsPreviewArrayName(PreviewKind::OptionButton)}));
    }
    {
        PreviewDesign design(main.groups, 10, 20);
        Node *form = design.builder.form();
        // The first group entry is the form. With new pages set on it, its two groups become tab
        // pages, and their tab descriptions become the tab texts checked below.
        DesignBuilder::groupAt(0).bNewPage = true;
        Node *g1 = design.group(form, 1);
        Node *g2 = design.group(form, 2);
        DesignBuilder::groupAt(1).sTabDesc = text;
        DesignBuilder::groupAt(2).sTabDesc = QStringLiteral("Totals");
        design.field(g1, 1, 1, QStringLiteral("Item"));
        design.field(g2, 2, 2, QStringLiteral("Total"));
        setGrid(1, 22, {oneItemLine({1, 1, 12, 21})});
        setGrid(2, 22, {oneItemLine({2, 1, 12, 21})});
        const std::unique_ptr<frm_Preview> w = std::make_unique<frm_Preview>(nullptr);
        w->Form_Load();
        const auto *tabs = w->findChild<QTabBar *>(QStringLiteral("TabStrip1Tabs"));
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 2);
        // The tab bar treats "&" as a mnemonic as well, so the raw text of the tab may differ from
        // what it shows. "Totals" has no such character and is compared directly.
        QCOMPARE(shownCaption(tabs->tabText(0)), text);
        QCOMPARE(tabs->tabText(1), QStringLiteral("Totals"));
    }
    gaAlignment.clear();
}

void tst_PreviewWindow::paintedContent_data()
{
    QTest::addColumn<bool>("singleOcc");
    QTest::addColumn<int>("key"); // pressed before the window is rendered; 0 for none
    QTest::addColumn<QString>("reference");

    QTest::newRow("single occurrence") << true << 0 << "generated40-so.png";
    QTest::newRow("single occurrence, scrolled to the end") << true << int(Qt::Key_End)
                                                            << "generated40-so-end.png";
    QTest::newRow("multi-occurrence") << false << 0 << "generated40-mo.png";
    QTest::newRow("multi-occurrence, scrolled right") << false << int(Qt::Key_Right)
                                                      << "generated40-mo-right.png";
}

// What the window shows on its screen, pixel for pixel, for a generated
// design of 40 fields taller and wider than the window: the window rendered
// as an image and compared, where the screen shows it, with the reference
// images in the golden folder. With QME_WRITE_PREVIEW_IMAGES=1 the
// references are written instead.
void tst_PreviewWindow::paintedContent()
{
    QFETCH(bool, singleOcc);
    QFETCH(int, key);
    QFETCH(QString, reference);

    TestPlatform platform;
    RecordingMessageService messages;
    RecordingMainWindow main;
    FakeModelHost modelHost;
    // The simulated application and the globals after it are set by hand, as no editor is opened
    // here to provide them. They must stand before the design is generated and its alignment
    // calculated.
    goVemoApplication = std::make_shared<sim::VemoSimulator>(sim::VemoSimulator::Config {});
    glBytesPerChar = 1;
    glSessionTiv = 1075;
    glBackendGeneration = 5;
    glCharWidth = 8;
    gInitFormTableDescriptions();
    gInitTableDescriptions();
    generateDesign(main.groups, 40, 1);
    QVERIFY(gCalculateAlignment());
    gbPreviewSingleOcc = singleOcc;

    auto *w = new frm_Preview(nullptr);
    // Form_Load builds the content from the alignment calculated above, so it follows that step;
    // the window is shown and exposed before a key is sent to it.
    w->Form_Load();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    if (key != 0)
        QTest::keyClick(w, Qt::Key(key));
    // Lets the scrolling caused by the key, and the layout that follows, take effect before the
    // picture is taken.
    QApplication::processEvents();
    // Both pictures are converted to 32 bits per pixel with no transparency, which lets the loop
    // below read their lines as QRgb values.
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // What the screen shows of the window: it may reach past the screen.
    const QRect screen = w->screen()->geometry();
    // The screen is moved into the window's coordinates and cut with the window. For a window of
    // 900x700 at (100, 50) on a screen of 800x600, the screen starts at (-100, -50), and the part
    // compared is 700x550 from (0, 0).
    const QRect shown = QRect(w->mapFromGlobal(screen.topLeft()), screen.size()) & w->rect();
    // Everything the comparison needs has been copied by now. Clearing up first means that a
    // failed comparison leaves no window and no globals behind.
    delete w;
    goVemoApplication.reset();
    gaAlignment.clear();

    const QString path = QStringLiteral(QME_PREVIEW_GOLDEN_DIR "/") + reference;
    // The value must be exactly 1; an unset variable reads as 0. The run then ends after saving
    // and compares nothing.
    if (qEnvironmentVariableIntValue("QME_WRITE_PREVIEW_IMAGES") == 1) {
        QVERIFY(image.save(path));
        return;
    }
    const QImage expected = QImage(path).convertToFormat(QImage::Format_RGB32);
    // A reference that cannot be loaded gives a null image, and the message names its path.
    QVERIFY2(!expected.isNull(), qPrintable(path));
    QCOMPARE(image.size(), expected.size());
    // With an empty area the loops would compare no pixel and the test would pass without having
    // looked at anything.
    QVERIFY(!shown.isEmpty());
    int differing = 0;
    // The bottom and right of a QRect are the last row and column inside it, hence "<=". The equal
    // sizes checked above keep the same offsets valid in both images.
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = shown.left(); x <= shown.right(); ++x)
            differing += a[x] != b[x] ? 1 : 0;
    }
    QCOMPARE(differing, 0);
}

// Checks the ground for the tests after it: the three message codes they look for have a text in
// the simulated host, and a label can be read once the editor is open.
void tst_PreviewWindow::seededHostHasTheTexts()
{
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
    for (const char *code : {"qmrs0407", "qmrs0401", "qmrs0131"})
        QVERIFY2(!f.hostText(QString::fromLatin1(code)).isEmpty(), code);
    f.open();
    QCOMPARE(gsGetLabel(QStringLiteral("qmprop.repe"), 11), QStringLiteral("Repeating group"));
}

void tst_PreviewWindow::singleOccurrenceCommand()
{
    QVERIFY(openEditor());
    frm_QuillmarEditor &w = *f.window;
    // Taken after opening, so the texts found below were read by the command and not while the
    // editor started.
    const qsizetype mark = f.callMark();
    frm_Preview *preview = runCommand(true);
    QVERIFY(preview);
    const QStringList texts = f.calls({QStringLiteral("get.message")}, mark);
    // indexOf with a regular expression wants the whole entry to match, hence the ".*" on both
    // sides.
    const qsizetype preparing = texts.indexOf(QRegularExpression(QStringLiteral(".*qmrs0407.*")));
    const qsizetype ready = texts.indexOf(QRegularExpression(QStringLiteral(".*qmrs0401.*")));
    // A text that was not read gives -1. Without this check, a ready text at 0 would count as
    // coming after a preparing text that was never fetched.
    QVERIFY(preparing >= 0);
    QVERIFY(ready > preparing);
    // The layout flag is already down when the command returns, while the open flag stays up as
    // long as the window does.
    QVERIFY(!gbPreviewLayout);
    QVERIFY(gbPreviewOpen);
    QVERIFY(gbPreviewSingleOcc);
    // The preview locks the main window: its tree, its toolbar and every menu item on the editor's
    // own list of locked names.
    QVERIFY(w.mbEditorDisabled());
    QVERIFY(!w.tvwGroupsView()->isEnabled());
    QVERIFY(!w.Toolbar1()->isEnabled());
    for (const QString &item : frm_QuillmarEditor::lockedItemNames())
        QVERIFY2(!w.menuItem(item)->isEnabled(), qPrintable(item));
    QCOMPARE(preview->windowTitle(), QStringLiteral("Sales orders"));
    QVERIFY(!busyPointer().isBusy());
    QVERIFY(preview->isVisible());

    const PreviewPlan &plan = preview->plan();
    const PreviewElement *overview = plan.frame(1);
    const PreviewElement *details = plan.frame(2);
    QVERIFY(overview && details);
    QCOMPARE(overview->caption, QStringLiteral("Order overview"));
    QVERIFY(!overview->border);
    QCOMPARE(overview->left, 80);
    QCOMPARE(overview->top, 200);
    QCOMPARE(details->caption, QStringLiteral("Order details"));
    QVERIFY(details->border);
    // The frames are stacked: the second starts at or below the lower edge of the first.
    QVERIFY(details->top >= overview->top + overview->height);
    QVERIFY(overview->visible && details->visible);
    QVERIFY(!plan.tabStripVisible);
    QVERIFY(!preview->TabStrip1());
}

void tst_PreviewWindow::demoGoldenPlans_data()
{
    QTest::addColumn<bool>("singleOcc");
    QTest::addColumn<QString>("golden");
    QTest::newRow("single occurrence") << true << QStringLiteral("demo-so.txt");
    QTest::newRow("multi occurrence") << false << QStringLiteral("demo-mo.txt");
}

void tst_PreviewWindow::demoGoldenPlans()
{
    QFETCH(bool, singleOcc);
    QFETCH(QString, golden);
    QVERIFY(openEditor());
    frm_Preview *preview = runCommand(singleOcc);
    QVERIFY(preview);
    // The window's metrics come from the offscreen screen; the plan is
    // built again with the tests' character width.
    PreviewBuilder builder(f.window->tvwGroups(), singleOcc, PreviewDesign::metrics(), {});
    // This builder is separate from the one behind the open window and works on the same tree, so
    // the printed plan does not depend on the screen.
    builder.mBuildPreview();
    QCOMPARE(gsPrintPreviewPlan(builder.plan()), readGolden(golden));
}

void tst_PreviewWindow::multiOccurrenceCommand()
{
    QVERIFY(openEditor());
    frm_Preview *preview = runCommand(false);
    QVERIFY(preview);
    QVERIFY(!gbPreviewSingleOcc);
    const PreviewPlan &plan = preview->plan();
    QVERIFY(plan.strip() && plan.strip()->visible);
    qsizetype inStrip = 0;
    for (const PreviewElement &e : plan.elements) {
        // The group frames remain in the plan of this view, but hidden; the headings are found in
        // the strip instead.
        if (e.kind == PreviewKind::GroupFrame)
            QVERIFY(!e.visible);
        if (e.container == PreviewContainer::strip() && e.kind == PreviewKind::Label) {
            ++inStrip;
            QVERIFY(e.bold);
            // The tag of a heading label is the index of its field in gaFields, which leads on to
            // the field's group.
            const qint32 field = e.tag.toInt();
            QCOMPARE(gaFields[size_t(field)].Grpi, qint16(2)); // the overview group
        }
    }
    // Guards the loop above, whose checks on headings would pass unseen if the strip held no
    // label.
    QVERIFY(inStrip > 0);
}

void tst_PreviewWindow::virtualGroupAmongTabPages()
{
    QVERIFY(openEditor());
    frm_QuillmarEditor &w = *f.window;
    // The form on new pages, with a field directly under it beside its groups.
    gaGroups[0].bNewPage = true;
    {
        const CommandScope command;
        // The form's node is selected first because the new field is to go directly under it; the
        // check after the block confirms this by the "f_" key of the last child.
        w.mSelectNode(w.tvwGroups().node(QStringLiteral("g_0")));
        w.mnuEInsertField_Click();
    }
    QVERIFY(w.tvwGroups().node(QStringLiteral("g_0"))->lastChild()->key().startsWith(
        QStringLiteral("f_")));
    // Announced before the command runs, since the box comes up while the command is working.
    f.expectHostBox(QStringLiteral("qmrs0131"), 48);
    frm_Preview *preview = runCommand(true);
    QVERIFY(preview);
    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY(preview->plan().state.mbTabPages);
    QVERIFY(preview->TabStrip1());
    // A click on the tab already shown selects its group node again and
    // changes no page.
    const qint32 firstPage = preview->plan().tabs.front().group;
    // The selection is moved off the page's group, so that the click below has something to
    // change. A click on the current tab does not emit currentChanged, so the selection cannot
    // depend on that signal alone.
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("g_0")));
    QTabBar *tabs = preview->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCOMPARE(w.tvwGroups().selectedItem()->key(), QStringLiteral("g_%1").arg(firstPage));
    // Tab numbers count from 1 in the plan's state but from 0 in the tab bar: tabRect(0) belongs
    // to tab 1 and tabRect(1) to tab 2.
    QCOMPARE(preview->plan().state.mlCurrentTab, 1);
    QVERIFY(!preview->element(PreviewKind::GroupFrame, firstPage)->isHidden());
    if (preview->plan().tabs.size() > 1) {
        const qint32 secondPage = preview->plan().tabs[1].group;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(preview->plan().state.mlCurrentTab, 2);
        QVERIFY(preview->element(PreviewKind::GroupFrame, firstPage)->isHidden());
        QVERIFY(!preview->element(PreviewKind::GroupFrame, secondPage)->isHidden());
        QCOMPARE(w.tvwGroups().selectedItem()->key(), QStringLiteral("g_%1").arg(secondPage));
    }
    QTest::keyClick(preview, Qt::Key_Escape);
    // Esc leaves the window to a deferred delete. Delivering it here makes sure that the next
    // command starts with the first window gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The multi-occurrence view shows no message.
    QVERIFY(runCommand(false));
}

void tst_PreviewWindow::shortcutsOpenThePreview()
{
    QVERIFY(openEditor());
    frm_QuillmarEditor &w = *f.window;
    w.show();
    w.activateWindow();
    // Qt lets a window's shortcuts act while that window is active, so each key below waits for
    // the activation. It has to be repeated after every preview, which took the activation away.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.tvwGroupsView()->setFocus();
    QTest::keyClick(&w, Qt::Key_F1, Qt::ControlModifier);
    QVERIFY(m_launcher->window());
    QVERIFY(gbPreviewSingleOcc);
    QTest::keyClick(m_launcher->window(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_launcher->window());

    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F2, Qt::ControlModifier);
    QVERIFY(m_launcher->window());
    QVERIFY(!gbPreviewSingleOcc);
    QTest::keyClick(m_launcher->window(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A form not shown in the multi-occurrence view: its item is disabled
    // and the key does nothing.
    gaGroups[0].bGroupInMultiOcc = false;
    // The menu does not follow the group's flag by itself; the availability is worked out again
    // before the key is tried.
    w.mSetMenuAvailability();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F2, Qt::ControlModifier);
    QVERIFY(!m_launcher->window());
}

void tst_PreviewWindow::clicksSelectNodes()
{
    QVERIFY(openEditor());
    frm_QuillmarEditor &w = *f.window;
    frm_Preview *preview = runCommand(true);
    QVERIFY(preview);
    NodeTree &tree = w.tvwGroups();
    // Gives an empty key when nothing is selected, so a click without effect fails as a readable
    // comparison.
    const auto selected = [&tree] {
        return tree.selectedItem() ? tree.selectedItem()->key() : QString();
    };

    // The order number's text box.
    const PreviewPlan &plan = preview->plan();
    // The indexes are looked up by kind and tag, since the place of a widget in its array is not
    // fixed by its field. An index that stays at -1 fails the checks before the clicks.
    qint32 orderNumber = -1;
    qint32 picture = -1;
    for (const PreviewElement &e : plan.elements) {
        if (e.kind == PreviewKind::TextBox && e.tag == QLatin1String("1"))
            orderNumber = e.index;
        if (e.kind == PreviewKind::Picture && e.tag == QLatin1String("14"))
            picture = e.index;
    }
    QVERIFY(orderNumber > 0);
    QTest::mouseClick(preview->element(PreviewKind::TextBox, orderNumber), Qt::LeftButton);
    QCOMPARE(selected(), QStringLiteral("f_1"));
    QVERIFY(picture > 0);
    QTest::mouseClick(preview->element(PreviewKind::Picture, picture), Qt::LeftButton);
    QCOMPARE(selected(), QStringLiteral("p_14"));
    QWidget *details = preview->element(PreviewKind::GroupFrame, 2);
    // Aims at the lower left corner, two pixels inside the frame, so that the click meets the
    // frame itself and not a field within it. With a height of 100 the point is (2, 98).
    QTest::mouseClick(details, Qt::LeftButton, {}, QPoint(2, details->height() - 2));
    QCOMPARE(selected(), QStringLiteral("g_2"));
    // Selecting a node must not pull the keyboard focus back to the main window. No focus at all
    // is accepted.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(!focus || focus == preview || preview->isAncestorOf(focus));

    // The status list's opening selects its field.
    auto *status = qobject_cast<QComboBox *>(preview->element(PreviewKind::ComboBox, 5));
    // Covers both a wrong index and another widget type, as the cast gives null for either.
    QVERIFY(status);
    // Opening the list is enough to select the field; no entry is chosen.
    status->showPopup();
    QCOMPARE(selected(), QStringLiteral("f_%1").arg(status->property("Tag").toString()));
    status->hidePopup();
}

void tst_PreviewWindow::keysScrollAndEscCloses()
{
    QVERIFY(openEditor());
    frm_QuillmarEditor &w = *f.window;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    frm_Preview *first = runCommand(true);
    QVERIFY(first);
    // A QPointer turns null when its object is destroyed, which tells a deleted window from one
    // that was merely hidden.
    const QPointer<frm_Preview> firstWindow = first;
    // Keys change the values also while the bars are hidden.
    QTest::keyClick(first, Qt::Key_PageDown);
    // The bar moves from 0 by its page step of 20, then End takes it to its maximum of 100 and
    // Home back to 0. The right arrow moves the other bar by its single step of 5.
    QCOMPARE(first->VScroll1()->value(), 20);
    QTest::keyClick(first, Qt::Key_End);
    QCOMPARE(first->VScroll1()->value(), 100);
    QTest::keyClick(first, Qt::Key_Right);
    QCOMPARE(first->HScroll1()->value(), 5);
    QTest::keyClick(first, Qt::Key_Home);
    QCOMPARE(first->VScroll1()->value(), 0);
    QCOMPARE(first->fraFrame1()->y(), 0);

    QTest::keyClick(first, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(firstWindow.isNull());
    QVERIFY(!gbPreviewOpen);
    QVERIFY(!w.mbEditorDisabled());
    QVERIFY(w.tvwGroupsView()->isEnabled());
    QVERIFY(w.Toolbar1()->isEnabled());
    QVERIFY(w.menuItem(QStringLiteral("mnuOPreview"))->isEnabled());
    // Activation and focus come back through window events, so the comparison is retried for a
    // while and not made once.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.tvwGroupsView()));

    frm_Preview *second = runCommand(true);
    QVERIFY(second);
    // The new window may get the address of the deleted one, so an equal address is accepted as
    // long as the first pointer is null.
    QVERIFY(second != firstWindow.data() || firstWindow.isNull());
    // The scroll position is not carried over from the first window.
    QCOMPARE(second->VScroll1()->value(), 0);
}

void tst_PreviewWindow::readNotAnsweredOpensNoPreview_data()
{
    QTest::addColumn<bool>("singleOcc");
    QTest::addColumn<QString>("call"); // the function whose first call fails
    QTest::addColumn<int>("error");

    const int inUse = kHostDictionaryInUse;
    const int refused = sim::HostError::Dictionary;
    // The single-occurrence view reads the fields of the session's view,
    // the multi-occurrence view the texts of its column headings.
    for (const auto &[view, singleOcc, call] :
         {std::tuple {"single", true, "get.view.fields"},
          std::tuple {"multi", false, "get.label.set"}}) {
        // Two rows for each view, one per error; with the row added after the loop, the test runs
        // five times.
        QTest::addRow("%s occurrence, %s in use", view, call)
            << singleOcc << QString::fromLatin1(call) << inUse;
        QTest::addRow("%s occurrence, %s refused", view, call)
            << singleOcc << QString::fromLatin1(call) << refused;
    }
    // A lock from the command's first call on: the status text.
    QTest::newRow("single occurrence, locked from the start")
        << true << QStringLiteral("get.message") << inUse;
}

// A preview whose read of the host is not answered opens no window and
// leaves the editor unlocked: one answer (the in-use box, or the host's box
// and the command's own). Once the host answers, the same command opens the
// preview with every text.
void tst_PreviewWindow::readNotAnsweredOpensNoPreview()
{
    QFETCH(bool, singleOcc);
    QFETCH(QString, call);
    QFETCH(int, error);
    QVERIFY(openEditor());
    frm_QuillmarEditor &w = *f.window;
    // The session's view fields are asked for once a run, by the first
    // preview or sheet that needs them: this run has not asked yet.
    gsHostViewFields.clear();
    // Boxes shown while the editor opened are subtracted later, so just those of the command are
    // counted.
    const qsizetype boxes = f.platform->prompts.shown().size();
    // Injected after the editor has opened, so that its own reads are answered and the first call
    // of this function within the command is the one that fails.
    f.host->injectHostError(kLibExtInt, call, 1, error);
    if (error == kHostDictionaryInUse) {
        f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    } else {
        f.platform->prompts.expectMessage(call + QLatin1Char('('), vbCritical);
        f.platform->prompts.expectMessage(
            QStringLiteral("The texts of the preview could not be read from the host; no preview "
                           "was opened."),
            vbExclamation | vbOKOnly);
    }

    QCOMPARE(runCommand(singleOcc), nullptr);

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size() - boxes,
             error == kHostDictionaryInUse ? 1 : 2);
    // A failed command must leave nothing half open: no window even hidden, both flags down, the
    // editor usable and the pointer back to normal.
    QVERIFY(previewWindows().isEmpty());
    QVERIFY(!gbPreviewOpen);
    QVERIFY(!gbPreviewLayout);
    QVERIFY(!w.mbEditorDisabled());
    QVERIFY(w.tvwGroupsView()->isEnabled());
    QVERIFY(!busyPointer().isBusy());

    f.host->clearInjections();
    frm_Preview *preview = runCommand(singleOcc);
    QVERIFY(preview);
    // The count is the same as after the failed run, so the second run showed no box of its own.
    QCOMPARE(f.platform->prompts.shown().size() - boxes, error == kHostDictionaryInUse ? 1 : 2);
    QVERIFY(w.mbEditorDisabled());
    // Every label shows its text; the multi-occurrence view its headings.
    qsizetype headings = 0;
    for (const PreviewElement &e : preview->plan().elements) {
        if (e.kind != PreviewKind::Label)
            continue;
        QVERIFY2(!e.caption.trimmed().isEmpty(), qPrintable(gsPrintPreviewElement(e)));
        if (e.container == PreviewContainer::strip())
            ++headings;
    }
    // The single-occurrence view must have no label in the strip and the multi-occurrence view at
    // least one; the single comparison covers both cases.
    QCOMPARE(headings > 0, !singleOcc);
}

// The class with Q_OBJECT is defined in this source file, so the output of moc is included after
// it; without that the program would not link.
QTEST_MAIN(tst_PreviewWindow)
#include "tst_window.moc"
