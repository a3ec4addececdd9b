// A user's journey through the whole editor, in-process against the
// simulated host on a dictionary file of its own: start on the demo form,
// insert and move a field, give it a label on the property sheet, preview
// it, copy a group, look at a copy's document, save, exit and start again;
// and the sheet's zooms and label search with the host's own picker windows.
//
// The same steps run offscreen, with the keys sent by Qt Test, and under a
// virtual X server (platform "xcb"), with the keys typed as real X key
// events by xdotool into the editor's window, which also shows that the
// Shift+digit keys of the tree act on the keyboard layouts "us" and "de".
// Under X, screenshots of the main window, the sheet and the preview go
// into the build folder for a person to look at.

#include "Carets.h"
#include "EditorRunFixture.h"
#include "LogLines.h"
#include "TreeShape.h"

#include "clipboard/ClipboardXml.h"
#include "model/ClipboardXmlServices.h"
#include "model/RegistrySettings.h"
#include "model/SheetChecks.h"
#include "platform/NodeTreeView.h"
#include "platform/QtPlatform.h"
#include "preview/PreviewDialog.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "properties/WidgetSheetControls.h"
#include "validation/PropertyChecks.h"
#include "vemosim/Dictionary.h"
#include "vemosim/InteractiveProvider.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QToolTip>
#include <QPointer>
#include <QScreen>
#include <QProcess>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <dlfcn.h>

using namespace qme;
using namespace qme::test;

namespace {

// How keys reach the editor: Qt Test's key events to the focused widget, or
// real key events typed into the X server's focused window.
class Keyboard
{
public:
    bool real() const { return m_real; }
    void setReal(bool real) { m_real = real; }

    // Presses and releases the key with its modifiers, and lets the events
    // it caused run.
    void press(QKeyCombination key)
    {
        if (m_real) {
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("key"),
                               xdotoolName(key)});
            // The X server hands the events over when the loop next runs.
            QTest::qWait(150);
            return;
        }
        QWidget *target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        if (!target)
            qFatal("no window to send a key to");
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
        QCoreApplication::processEvents();
    }

    // Types a text into the focused widget.
    void type(const QString &text)
    {
        if (m_real) {
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), text});
            QTest::qWait(150);
            return;
        }
        QTest::keyClicks(QApplication::focusWidget(), text);
        QCoreApplication::processEvents();
    }

    // xdotool's name for a key with its modifiers, such as "ctrl+F7".
    static QString xdotoolName(QKeyCombination key)
    {
        QStringList parts;
        const Qt::KeyboardModifiers modifiers = key.keyboardModifiers();
        if (modifiers & Qt::ControlModifier)
            parts << QStringLiteral("ctrl");
        if (modifiers & Qt::AltModifier)
            parts << QStringLiteral("alt");
        if (modifiers & Qt::ShiftModifier)
            parts << QStringLiteral("shift");
        switch (key.key()) {
        case Qt::Key_Return: parts << QStringLiteral("Return"); break;
        case Qt::Key_Escape: parts << QStringLiteral("Escape"); break;
        case Qt::Key_Up: parts << QStringLiteral("Up"); break;
        case Qt::Key_Down: parts << QStringLiteral("Down"); break;
        case Qt::Key_Tab: parts << QStringLiteral("Tab"); break;
        case Qt::Key_Space: parts << QStringLiteral("space"); break;
        case Qt::Key_PageUp: parts << QStringLiteral("Prior"); break;
        case Qt::Key_PageDown: parts << QStringLiteral("Next"); break;
        default:
            if (key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F12) {
                parts << QStringLiteral("F%1").arg(key.key() - Qt::Key_F1 + 1);
            } else if (key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z) {
                parts << QString(QChar(key.key() - Qt::Key_A + 'a'));
            } else if (key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9) {
                parts << QString(QChar(key.key() - Qt::Key_0 + '0'));
            } else {
                qFatal("no xdotool name for key %x", key.key());
            }
        }
        return parts.join(QLatin1Char('+'));
    }

private:
    bool m_real = false;
};

// Presses a key of the keyboard as the keyboard itself does, by its key
// code (its place on the keyboard), with Shift held, through the X server's
// test extension: the layout then decides what the key means, as it does
// for a user. (xdotool types a character, for which it may borrow another
// key; the layout checks need the real key.) The libraries come with the
// X server's tools that scripts/setup installs.
class PhysicalKeys
{
public:
    PhysicalKeys()
    {
        m_x11 = dlopen("libX11.so.6", RTLD_NOW);
        m_xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!m_x11 || !m_xtst)
            return;
        m_open = reinterpret_cast<OpenDisplay>(dlsym(m_x11, "XOpenDisplay"));
        m_close = reinterpret_cast<CloseDisplay>(dlsym(m_x11, "XCloseDisplay"));
        m_flush = reinterpret_cast<Flush>(dlsym(m_x11, "XFlush"));
        m_fake = reinterpret_cast<FakeKey>(dlsym(m_xtst, "XTestFakeKeyEvent"));
        if (m_open && m_close && m_flush && m_fake)
            m_display = m_open(nullptr);
    }
    ~PhysicalKeys()
    {
        if (m_display)
            m_close(m_display);
        if (m_xtst)
            dlclose(m_xtst);
        if (m_x11)
            dlclose(m_x11);
    }
    bool usable() const { return m_display != nullptr; }

    // The key of the digit row that carries digit ('0' to '9') with the
    // left Shift held.
    void shiftDigit(char digit)
    {
        constexpr unsigned kShiftLeft = 50;
        const unsigned code = digit == '0' ? 19 : 10 + unsigned(digit - '1');
        m_fake(m_display, kShiftLeft, 1, 0);
        m_fake(m_display, code, 1, 0);
        m_fake(m_display, code, 0, 0);
        m_fake(m_display, kShiftLeft, 0, 0);
        m_flush(m_display);
        QTest::qWait(150);
    }

private:
    using OpenDisplay = void *(*)(const char *);
    using CloseDisplay = int (*)(void *);
    using Flush = int (*)(void *);
    using FakeKey = int (*)(void *, unsigned, int, unsigned long);
    void *m_x11 = nullptr;
    void *m_xtst = nullptr;
    OpenDisplay m_open = nullptr;
    CloseDisplay m_close = nullptr;
    Flush m_flush = nullptr;
    FakeKey m_fake = nullptr;
    void *m_display = nullptr;
};

// Sets the X server's keyboard layout; false when it cannot be set.
bool setLayout(const QString &layout)
{
    return QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), layout}) == 0;
}

// The node's key, text and image, one line a node in tree order, indented
// by level: what a user sees of the tree.
QStringList visibleTree(const NodeTree &tree)
{
    QStringList lines;
    const QStringList keys = treeShape(tree).split(QLatin1Char('\n'));
    for (const QString &line : keys) {
        const QString key = line.trimmed();
        const Node *node = tree.node(key);
        lines << line + QLatin1Char(' ') + node->image() + QLatin1Char(' ') + node->text();
    }
    return lines;
}

// The keys of every child of node, in order.
QStringList childKeys(const Node *node)
{
    QStringList keys;
    for (const Node *child = node->firstChild(); child; child = child->next())
        keys << child->key();
    return keys;
}

// Answers every picker of the host as it opens, once it is the active
// window, as a user does; counts them.
class PickerAnswerer : public QObject
{
public:
    explicit PickerAnswerer(std::function<void(QWidget *picker)> answer) : m_answer(std::move(answer))
    {
        m_timer.callOnTimeout(this, [this] { look(); });
        m_timer.start(50);
    }

    int pickers = 0;

private:
    void look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QLatin1String("sessionPicker") || modal == m_last
            || QApplication::activeWindow() != modal)
            return;
        m_last = modal;
        ++pickers;
        m_answer(modal);
    }

    QTimer m_timer;
    QPointer<QWidget> m_last;
    std::function<void(QWidget *)> m_answer;
};

// The text of every text box on the window, by the box's name: what typing
// can change.
QMap<QString, QString> boxTexts(QWidget *window)
{
    QMap<QString, QString> texts;
    for (QLineEdit *box : window->findChildren<QLineEdit *>())
        texts.insert(box->objectName(), box->text());
    for (QPlainTextEdit *box : window->findChildren<QPlainTextEdit *>())
        texts.insert(box->objectName(), box->toPlainText());
    for (QTextEdit *box : window->findChildren<QTextEdit *>())
        texts.insert(box->objectName(), box->toPlainText());
    return texts;
}

} // namespace

class TestUserJourney : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void journey();
    void zoomKeysAndLabelSearchWithTheHostsPicker();
    void toolbarTooltipsAndTheSheetsPageKeys();
    void sheetsOpenWithoutACaret_data();
    void sheetsOpenWithoutACaret();
    void shiftDigitKeysOnLayouts_data();
    void shiftDigitKeysOnLayouts();

private:
    // The host on the dictionary file, with the call log the journey reads.
    bool setUpHost();
    frm_QuillmarEditor &start();
    void activate(QWidget *window);
    void clickNode(frm_QuillmarEditor &w, const QString &key);
    // The sheet of the node of key opened with Alt+Enter, shown and active;
    // null when it did not come.
    PropertySheetDialog *openSheetByKeys(frm_QuillmarEditor &w, const QString &key);
    void shoot(QWidget *window, const QString &name);
    QStringList calls(const QStringList &functions, qsizetype from = 0) const;

    Keyboard m_keys;
    QString m_dictionaryFile;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<QtClipboard> m_clipboard;
    PlatformServices m_testServices;
    HostServices m_services;
    std::unique_ptr<ClipboardXml> m_clipboardXml;
    std::unique_ptr<PropertyChecks> m_checks;
    std::shared_ptr<sim::ScriptedProvider> m_sessions;
    // The host's own pickers instead of the script.
    bool m_hostsPicker = false;
    std::shared_ptr<sim::VemoSimulator> m_host;
    std::unique_ptr<frm_QuillmarEditor> m_window;
    std::unique_ptr<PreviewLauncher> m_preview;
    QList<int> m_ends;
};

void TestUserJourney::initTestCase()
{
    m_keys.setReal(QGuiApplication::platformName() == QLatin1String("xcb"));
    if (m_keys.real()) {
        QVERIFY2(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) == 0,
                 "xdotool is missing: scripts/setup installs it");
        QVERIFY2(setLayout(QStringLiteral("us")), "setxkbmap cannot set the layout");
        QDir().mkpath(QStringLiteral(QME_E2E_SHOTS));
    }
}

void TestUserJourney::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dictionaryFile = m_dir->filePath(QStringLiteral("dictionary.sqlite"));
    resetHostStartupGlobals();
    gResetKirvModule();
    m_platform = std::make_unique<TestPlatform>();
    // The platform's own clipboard, as another program sees it.
    m_clipboard = std::make_unique<QtClipboard>();
    m_testServices = installedPlatform();
    PlatformServices services = m_testServices;
    services.clipboard = m_clipboard.get();
    installPlatform(services);
    m_services.install();
    m_clipboardXml = std::make_unique<ClipboardXml>();
    installClipboardXmlServices(m_clipboardXml.get());
    m_checks = std::make_unique<PropertyChecks>();
    installSheetChecks(m_checks.get());
    m_sessions = std::make_shared<sim::ScriptedProvider>();
    m_hostsPicker = false;
    QVERIFY(setUpHost());
    m_ends.clear();
    gbDesignChanged = false;
    giDebugXmlCount = 0;
    gbStylesheetWritten = false;
}

void TestUserJourney::cleanup()
{
    QVERIFY(m_platform->prompts.verifyAllShown());
    m_preview.reset();
    m_window.reset();
    unregisterHostClasses();
    installSheetChecks(nullptr);
    installClipboardXmlServices(nullptr);
    m_checks.reset();
    m_clipboardXml.reset();
    m_services.uninstall();
    installPlatform(m_testServices);
    m_clipboard.reset();
    resetHostStartupGlobals();
    gResetKirvModule();
    m_host.reset();
    m_sessions.reset();
    gbLogging = false;
    gaIconFiles.clear();
    m_platform.reset();
    m_dir.reset();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

bool TestUserJourney::setUpHost()
{
    const AutomationCreator creator = [this](QString *) -> std::shared_ptr<IVemoApplication> {
        QString reason;
        sim::VemoSimulator::Config config;
        config.dictionary = sim::Dictionary::open(m_dictionaryFile, &reason);
        if (!config.dictionary)
            qFatal("the dictionary file cannot be opened: %s", qPrintable(reason));
        if (m_hostsPicker)
            config.sessionProvider = std::make_shared<sim::InteractiveProvider>();
        else
            config.sessionProvider = m_sessions;
        m_host = std::make_shared<sim::VemoSimulator>(config);
        return m_host;
    };
    registerHostClasses(creator);
    return true;
}

// Starts the editor on the demo command line, shown and active, with the
// tree's focus.
frm_QuillmarEditor &TestUserJourney::start()
{
    const QString line = demoLine(QStringLiteral(" "));
    setCommandLineSource([line] { return line; });
    m_window = std::make_unique<frm_QuillmarEditor>([this](int code) { m_ends << code; });
    frm_QuillmarEditor &w = *m_window;
    installMainWindowServices(&w);
    m_preview = std::make_unique<PreviewLauncher>(&w);
    w.setPreviewWindow(m_preview.get());
    w.Form_Load();
    w.show();
    activate(&w);
    w.tvwGroupsView()->setFocus();
    return w;
}

void TestUserJourney::activate(QWidget *window)
{
    // Without a window manager the X server gives no window the focus of
    // its own accord.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Clicks the node's row in the tree view, as a user selects a node.
void TestUserJourney::clickNode(frm_QuillmarEditor &w, const QString &key)
{
    NodeTreeView *view = w.tvwGroupsView();
    Node *node = w.tvwGroups().node(key);
    QVERIFY2(node, qPrintable(key));
    view->scrollToNode(node);
    const QRect row = view->nodeRect(node);
    QVERIFY(!row.isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    QTRY_COMPARE(w.tvwGroups().selectedItem(), node);
}

PropertySheetDialog *TestUserJourney::openSheetByKeys(frm_QuillmarEditor &w, const QString &key)
{
    clickNode(w, key);
    if (QTest::currentTestFailed())
        return nullptr;
    m_keys.press(Qt::ALT | Qt::Key_Return);
    auto *dialog = w.findChild<PropertySheetDialog *>(QStringLiteral("frm_Properties"));
    if (!dialog || !QTest::qWaitFor([dialog] { return dialog->isVisible(); }))
        return nullptr;
    activate(dialog);
    return QTest::currentTestFailed() ? nullptr : dialog;
}

void TestUserJourney::shoot(QWidget *window, const QString &name)
{
    if (!m_keys.real())
        return;
    const QString path = QStringLiteral(QME_E2E_SHOTS "/%1.png").arg(name);
    QVERIFY2(window->grab().save(path), qPrintable(path));
}

QStringList TestUserJourney::calls(const QStringList &functions, qsizetype from) const
{
    return callTexts(*m_host, functions, from);
}

void TestUserJourney::journey()
{
    // 1. The demo form opens.
    frm_QuillmarEditor &w = start();
    QVERIFY(!w.programEnded());
    NodeTree &tree = w.tvwGroups();
    const QStringList demo = visibleTree(tree);
    QCOMPARE(demo.first(), QStringLiteral("g_0 session3 dmord1110m0001"));
    QCOMPARE(childKeys(tree.node(QStringLiteral("g_2"))),
             QStringList({"f_6", "f_7", "f_8", "f_9", "f_10", "f_11", "f_12", "f_13", "p_14"}));
    shoot(&w, QStringLiteral("1-demo"));

    // 2. A new field after the amount, moved up above it.
    clickNode(w, QStringLiteral("f_7"));
    m_keys.press(Qt::CTRL | Qt::Key_F7);
    QTRY_COMPARE(childKeys(tree.node(QStringLiteral("g_2"))).size(), 10);
    const QString added = tree.selectedItem()->key();
    const qint32 slot = glKeyIndex(added);
    QCOMPARE(childKeys(tree.node(QStringLiteral("g_2"))).mid(0, 3),
             QStringList({"f_6", "f_7", added}));
    m_keys.press(Qt::ALT | Qt::Key_Up);
    QTRY_COMPARE(childKeys(tree.node(QStringLiteral("g_2"))).mid(0, 3),
                 QStringList({"f_6", added, "f_7"}));
    QCOMPARE(tree.selectedItem()->key(), added);

    // 3. Its label, chosen on the property sheet with Ctrl+B and confirmed
    //    with Enter.
    sim::SessionExpectation labelPick;
    labelPick.call = QStringLiteral("start.vemo.session");
    labelPick.session = QStringLiteral("kxadv1140m000");
    labelPick.table = QStringLiteral("kxadv140");
    labelPick.columns = QStringLiteral("clab ,leng ,lhgt");
    labelPick.answer.kind = sim::SessionAnswer::Kind::Pick;
    // The label as long as its text, of the two sizes the host has.
    labelPick.answer.row = {{QStringLiteral("clab"), QStringLiteral("dmnote")},
                            {QStringLiteral("leng"), 4}};
    m_sessions->expect(labelPick);
    m_keys.press(Qt::ALT | Qt::Key_Return);
    auto *dialog = w.findChild<PropertySheetDialog *>(QStringLiteral("frm_Properties"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QVERIFY(w.mbEditorDisabled());
    activate(dialog);
    QWidget *labelCode = dialog->controls().widget(QStringLiteral("txtLabelCode"));
    dialog->sheet().controls().setValue(QStringLiteral("tabProperties"), 2);
    QTRY_VERIFY(labelCode->isVisible());
    QTest::mouseClick(labelCode, Qt::LeftButton);
    QTRY_VERIFY(labelCode->hasFocus());
    m_keys.press(Qt::CTRL | Qt::Key_B);
    QTRY_COMPARE(dialog->sheet().controls().text(QStringLiteral("txtLabelCode")),
                 QStringLiteral("dmnote"));
    QVERIFY(m_sessions->outstanding().isEmpty());
    shoot(dialog, QStringLiteral("3-sheet"));
    activate(dialog);
    m_keys.press(Qt::Key_Return);
    QTRY_VERIFY(!dialog->isVisible());
    QVERIFY(!w.mbEditorDisabled());
    QCOMPARE(gaFields[size_t(slot)].sLabelCode, QStringLiteral("dmnote"));
    QCOMPARE(tree.node(added)->text(), QStringLiteral("Note"));
    activate(&w);

    // 4. The preview shows the new label; a click on it selects the node.
    clickNode(w, QStringLiteral("f_9"));
    m_keys.press(Qt::CTRL | Qt::Key_F1);
    QTRY_VERIFY(m_preview->window());
    frm_Preview *preview = m_preview->window();
    QTRY_VERIFY(preview->isVisible());
    const PreviewElement *label = nullptr;
    for (const PreviewElement &e : preview->plan().elements) {
        if (e.kind == PreviewKind::Label && e.tag == QString::number(slot))
            label = &e;
    }
    QVERIFY(label);
    QCOMPARE(label->caption, QStringLiteral("Note"));
    shoot(preview, QStringLiteral("4-preview"));
    QWidget *shown = preview->element(PreviewKind::Label, label->index);
    QVERIFY(shown);
    QTest::mouseClick(shown, Qt::LeftButton);
    QTRY_COMPARE(tree.selectedItem()->key(), added);
    // The click gave the main window the focus for its node; under X that
    // window's activation may arrive after the preview's own.
    for (int attempt = 0; attempt < 10; ++attempt) {
        activate(preview);
        QTest::qWait(200);
        if (QApplication::activeWindow() == preview)
            break;
    }
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(preview));
    m_keys.press(Qt::Key_Escape);
    QTRY_VERIFY(!m_preview->window());
    QTRY_VERIFY(!w.mbEditorDisabled());
    activate(&w);
    w.tvwGroupsView()->setFocus();

    // 5. The details group copied to the form's end.
    const QStringList rootChildren = childKeys(tree.node(kRootKey));
    clickNode(w, QStringLiteral("g_2"));
    m_keys.press(Qt::CTRL | Qt::Key_C);
    QTRY_VERIFY(QGuiApplication::clipboard()->text().contains(QLatin1String("<body>")));
    clickNode(w, kRootKey);
    m_keys.press(Qt::CTRL | Qt::Key_V);
    QTRY_COMPARE(childKeys(tree.node(kRootKey)).size(), rootChildren.size() + 1);
    const QString copy = childKeys(tree.node(kRootKey)).last();
    QVERIFY(copy.startsWith(QLatin1String("g_")));
    QCOMPARE(childKeys(tree.node(copy)).size(), 10);
    QCOMPARE(tree.node(childKeys(tree.node(copy)).at(1))->text(), QStringLiteral("Note"));

    // 6. The copy's document in the viewer.
    clickNode(w, copy);
    m_keys.press(Qt::SHIFT | Qt::Key_6);
    QTRY_COMPARE(m_platform->files->opened.size(), 1);
    const QString debugFile = m_platform->files->opened.first();
    QVERIFY(debugFile.endsWith(QLatin1String("/qme1.xml")));
    QVERIFY(QFileInfo::exists(debugFile));

    // 7. Save: one store transaction and one dump, and "Ready".
    const qsizetype mark = m_host->callLog().size();
    m_keys.press(Qt::CTRL | Qt::Key_S);
    QTRY_VERIFY(!gbDesignChanged);
    // The transaction opened, the records sent, and one commit.
    const QStringList sends = calls({QStringLiteral("execute.kirv.set")}, mark);
    QCOMPARE(sends.size(), 3);
    QCOMPARE(sends.filter(QStringLiteral(",1,0)")).size(), 1);
    QVERIFY(sends.last().endsWith(QLatin1String(",1,0)")));
    QCOMPARE(calls({QStringLiteral("ext.dump.form")}, mark).size(), 1);
    QVERIFY2(w.statusPanel1()->text().contains(QLatin1String("Ready")),
             qPrintable(w.statusPanel1()->text()));
    shoot(&w, QStringLiteral("7-saved"));
    const QStringList saved = visibleTree(tree);

    // 8. Exit asks nothing, cleans up, writes the placement and lets the
    //    host go.
    w.menuItem(QStringLiteral("mnuFExit"))->trigger();
    QCOMPARE(m_ends, QList<int>({0}));
    QVERIFY(!QFileInfo::exists(debugFile));
    QVERIFY(m_host->hasQuit());
    const QStringList release = calls({QStringLiteral("LinkState"), QStringLiteral("Quit")});
    QCOMPARE(release.mid(release.size() - 2),
             QStringList({QStringLiteral("LinkState 10"), QStringLiteral("Quit")}));
    QVERIFY(!gsGetRegString(QStringLiteral("Software\\Vemo\\Quillmar Editor\\Window"),
                            QStringLiteral("WindowState"), QString())
                 .isEmpty());

    // 9. A new start on the same dictionary shows the saved design.
    m_preview.reset();
    m_window.reset();
    resetHostStartupGlobals();
    gResetKirvModule();
    m_host.reset();
    frm_QuillmarEditor &again = start();
    QVERIFY(!again.programEnded());
    QCOMPARE(visibleTree(again.tvwGroups()), saved);
    QCOMPARE(gaFields[size_t(slot)].sLabelCode, QStringLiteral("dmnote"));
}

// The property sheet with the host's own picker windows: Ctrl+B in a label
// code box opens one picker, whichever way it is closed; a group label found
// by its description, then the code it had picked in the picker, shows that
// code's texts on the sheet and in the tree.
void TestUserJourney::zoomKeysAndLabelSearchWithTheHostsPicker()
{
    m_hostsPicker = true;
    // The pointer rests away from the windows: a disabled box under it
    // would open its help.
    if (m_keys.real())
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    frm_QuillmarEditor &w = start();
    QVERIFY(!w.programEnded());
    NodeTree &tree = w.tvwGroups();
    const QStringList session {QStringLiteral("start.vemo.session")};

    PropertySheetDialog *dialog = openSheetByKeys(w, QStringLiteral("f_7"));
    QVERIFY(dialog);
    WidgetSheetControls &c = dialog->controls();
    c.setValue(QStringLiteral("tabProperties"), 2);
    QWidget *labelCode = c.widget(QStringLiteral("txtLabelCode"));
    QTRY_VERIFY(labelCode->isVisible());
    QTest::mouseClick(labelCode, Qt::LeftButton);
    QTRY_VERIFY(labelCode->hasFocus());

    // Picked with Enter, closed with Esc, closed with its Cancel button.
    for (const QString &close : {QStringLiteral("Enter"), QStringLiteral("Esc"), QStringLiteral("Cancel")}) {
        PickerAnswerer answerer([&](QWidget *picker) {
            if (close == QLatin1String("Enter"))
                m_keys.press(Qt::Key_Return);
            else if (close == QLatin1String("Esc"))
                m_keys.press(Qt::Key_Escape);
            else
                QTest::mouseClick(picker->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel),
                                  Qt::LeftButton);
        });
        const qsizetype mark = m_host->callLog().size();
        m_keys.press(Qt::CTRL | Qt::Key_B);
        QTRY_COMPARE(answerer.pickers, 1);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // Time for a second picker to come, as it would come at once.
        QTest::qWait(500);
        QVERIFY2(answerer.pickers == 1, qPrintable(close));
        QCOMPARE(calls(session, mark).size(), 1);
        QCOMPARE(c.text(QStringLiteral("txtLabelCode")), QStringLiteral("dmamnt"));
        activate(dialog);
        QTRY_VERIFY(labelCode->hasFocus());
    }
    m_keys.press(Qt::Key_Escape);
    QTRY_VERIFY(!dialog->isVisible());
    activate(&w);

    // The overview group: "Details" found, then its own code picked again.
    clickNode(w, QStringLiteral("g_1"));
    m_keys.press(Qt::ALT | Qt::Key_Return);
    QTRY_VERIFY(dialog->isVisible());
    activate(dialog);
    QWidget *search = c.widget(QStringLiteral("txtLabelSearchGroups"));
    QTest::mouseClick(search, Qt::LeftButton);
    QTRY_VERIFY(search->hasFocus());
    m_keys.type(QStringLiteral("Details"));
    m_keys.press(Qt::Key_Tab);
    QTRY_COMPARE(c.activeControl(), QStringLiteral("cmdLabelSearchGroups"));
    m_keys.press(Qt::Key_Space);
    QTRY_COMPARE(c.text(QStringLiteral("txtGroupLabelCode")), QStringLiteral("dmgrp.det"));
    QCOMPARE(c.text(QStringLiteral("lblGroupFrameDescText")), QStringLiteral("Order details"));
    {
        PickerAnswerer answerer([&](QWidget *) {
            m_keys.type(QStringLiteral("dmgrp.ovw"));
            m_keys.press(Qt::Key_Return);
        });
        QTest::mouseClick(c.widget(QStringLiteral("cmdGroupLabelsZoom")), Qt::LeftButton);
        QTRY_COMPARE(answerer.pickers, 1);
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
    QTRY_COMPARE(c.text(QStringLiteral("txtGroupLabelCode")), QStringLiteral("dmgrp.ovw"));
    QCOMPARE(c.text(QStringLiteral("lblGroupFrameDescText")), QStringLiteral("Order overview"));
    QCOMPARE(c.text(QStringLiteral("lblGroupTabDescText")), QStringLiteral("Orders"));
    shoot(dialog, QStringLiteral("z-group-sheet"));
    activate(dialog);
    m_keys.press(Qt::Key_Return);
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(tree.node(QStringLiteral("g_1"))->text(), QStringLiteral("Order overview"));
    w.menuItem(QStringLiteral("mnuFExit"))->trigger();
}

// What a user sees of the toolbar's tooltips, with the pointer resting on a
// button; and Page Down and Page Up on the field sheet, typed while a box
// has the focus and while OK has it: OK takes the focus, no box draws a text
// caret, and what is typed next goes into no box.
void TestUserJourney::toolbarTooltipsAndTheSheetsPageKeys()
{
    frm_QuillmarEditor &w = start();
    QVERIFY(!w.programEnded());
    NodeTree &tree = w.tvwGroups();

    // The tooltips are the menu captions as they stand, accelerator marks
    // included.
    const auto caption = [&w](const char *item) {
        return w.menuItem(QString::fromLatin1(item))->text();
    };
    const QList<QPair<QString, QString>> tips = {
        {QStringLiteral("mnuEInsertGroup"), caption("mnuInsert") + QLatin1Char(' ') + caption("mnuEInsertGroup")},
        {QStringLiteral("mnuFSaveExit"), caption("mnuFSaveExit")},
    };
    QCOMPARE(tips.first().second, QStringLiteral("&Insert &Group"));
    for (const auto &[key, tip] : tips) {
        QWidget *button = w.Toolbar1()->widgetForAction(w.toolbarButton(key));
        QVERIFY2(button && button->isVisible(), qPrintable(key));
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        const QPoint centre = button->rect().center();
        if (m_keys.real()) {
            QCursor::setPos(button->mapToGlobal(centre) + QPoint(1, 0));
            QTest::qWait(50);
            QCursor::setPos(button->mapToGlobal(centre));
        } else {
            QTest::mouseMove(button, centre + QPoint(1, 0));
            QTest::mouseMove(button, centre);
        }
        QTRY_VERIFY2(QToolTip::isVisible(), qPrintable(key));
        QCOMPARE(QToolTip::text(), tip);
        if (key == tips.first().first && m_keys.real()) {
            // The tooltip is a window of its own: the screen shows it.
            const QString path = QStringLiteral(QME_E2E_SHOTS "/t-tooltip.png");
            QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(path));
        }
    }
    QToolTip::hideText();
    // The pointer rests away from the windows: a disabled box under it
    // would open its help.
    if (m_keys.real())
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    else
        QTest::mouseMove(&w, QPoint(w.width() - 1, w.height() - 1));

    PropertySheetDialog *dialog = openSheetByKeys(w, QStringLiteral("f_7"));
    QVERIFY(dialog);
    WidgetSheetControls &c = dialog->controls();
    c.setValue(QStringLiteral("tabProperties"), 1);
    QWidget *ok = c.widget(QStringLiteral("cmdOk"));
    QWidget *name = c.widget(QStringLiteral("txtFieldName"));
    QTRY_VERIFY(name->isVisible());

    // From a box, Page Down; from OK, Page Up.
    struct Step
    {
        Qt::Key key;
        bool fromBox;
        QString node;
    };
    const QList<Step> steps = {{Qt::Key_PageDown, true, QStringLiteral("f_8")},
                               {Qt::Key_PageUp, false, QStringLiteral("f_7")}};
    for (const Step &step : steps) {
        const QString row = QStringLiteral("%1 from %2")
                                .arg(step.key == Qt::Key_PageDown ? "Page Down" : "Page Up",
                                     step.fromBox ? "a box" : "OK");
        if (step.fromBox) {
            QTest::mouseClick(name, Qt::LeftButton);
            QTRY_VERIFY(name->hasFocus());
            // The box with the focus is seen to draw its caret.
            QCOMPARE(boxesWithACaret(dialog), QStringList({name->objectName()}));
        }
        m_keys.press(step.key);
        QTRY_COMPARE(tree.selectedItem()->key(), step.node);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(dialog));
        QTRY_COMPARE(QApplication::focusWidget(), ok);
        const QStringList carets = boxesWithACaret(dialog);
        QVERIFY2(carets.isEmpty(), qPrintable(row + QLatin1String(": ") + carets.join(QLatin1Char(' '))));
        if (step.fromBox)
            shoot(dialog, QStringLiteral("p-page-down"));
        const QMap<QString, QString> before = boxTexts(dialog);
        m_keys.type(QStringLiteral("zz"));
        QTest::qWait(100);
        QCOMPARE(boxTexts(dialog), before);
        QCOMPARE(QApplication::focusWidget(), ok);
    }
    m_keys.press(Qt::Key_Escape);
    QTRY_VERIFY(!dialog->isVisible());
}

void TestUserJourney::sheetsOpenWithoutACaret_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("afterPageDown"); // the node the sheet then stands on
    QTest::addColumn<QString>("afterPageUp");

    // The form sheet has no text box and no page keys; it opens as the
    // others do.
    QTest::newRow("form") << "g_0" << "g_0" << "g_0";
    QTest::newRow("group") << "g_1" << "g_2" << "g_1";
    QTest::newRow("picture") << "p_14" << "p_14" << "p_14";
    QTest::newRow("field") << "f_7" << "f_8" << "f_7";
}

// Each kind of sheet opened by keys, opened again after Esc, and after Page
// Down and Page Up: no text box draws a caret and none has the focus, so
// that nothing looks ready for typing that would take no key.
void TestUserJourney::sheetsOpenWithoutACaret()
{
    QFETCH(QString, node);
    QFETCH(QString, afterPageDown);
    QFETCH(QString, afterPageUp);

    frm_QuillmarEditor &w = start();
    QVERIFY(!w.programEnded());
    // The pointer rests away from the windows: a disabled box under it
    // would open its help.
    if (m_keys.real())
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    const auto noCaret = [](QWidget *dialog, const QString &step) {
        const QStringList carets = boxesWithACaret(dialog);
        QVERIFY2(carets.isEmpty(), qPrintable(step + QLatin1String(": ") + carets.join(QLatin1Char(' '))));
        QWidget *focused = QApplication::focusWidget();
        const QString name = focused ? focused->objectName() : QString();
        QVERIFY2(!isTextBox(focused), qPrintable(step + QLatin1String(": focus in ") + name));
    };

    PropertySheetDialog *dialog = openSheetByKeys(w, node);
    QVERIFY(dialog);
    noCaret(dialog, QStringLiteral("opened"));
    if (QTest::currentTestFailed())
        return;
    if (m_keys.real())
        shoot(dialog, QStringLiteral("c-opened-%1").arg(node));
    m_keys.press(Qt::Key_Escape);
    QTRY_VERIFY(!dialog->isVisible());
    activate(&w);
    dialog = openSheetByKeys(w, node);
    QVERIFY(dialog);
    noCaret(dialog, QStringLiteral("opened again"));
    if (QTest::currentTestFailed())
        return;

    NodeTree &tree = w.tvwGroups();
    const QList<QPair<Qt::Key, QString>> pages = {{Qt::Key_PageDown, afterPageDown},
                                                  {Qt::Key_PageUp, afterPageUp}};
    for (const auto &[key, selected] : pages) {
        m_keys.press(key);
        QTRY_COMPARE(tree.selectedItem()->key(), selected);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(dialog));
        noCaret(dialog, key == Qt::Key_PageDown ? QStringLiteral("Page Down") : QStringLiteral("Page Up"));
        if (QTest::currentTestFailed())
            return;
    }
    m_keys.press(Qt::Key_Escape);
    QTRY_VERIFY(!dialog->isVisible());
}

void TestUserJourney::shiftDigitKeysOnLayouts_data()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("us") << "us";
    QTest::newRow("de") << "de";
}

void TestUserJourney::shiftDigitKeysOnLayouts()
{
    QFETCH(QString, layout);
    if (!m_keys.real())
        QSKIP("only real key events pass the keyboard layout");
    PhysicalKeys keys;
    QVERIFY2(keys.usable(), "the X server's test extension cannot be reached");
    QVERIFY(setLayout(layout));
    frm_QuillmarEditor &w = start();
    NodeTree &tree = w.tvwGroups();

    // Shift+6: the selected group's document in the viewer.
    clickNode(w, QStringLiteral("g_2"));
    keys.shiftDigit('6');
    QTRY_COMPARE(m_platform->files->opened.size(), 1);
    QVERIFY(m_platform->files->opened.first().endsWith(QLatin1String("/qme1.xml")));

    // Shift+9: every column of the main table has its field already, so
    // none is added and the design stays unchanged; the node texts are
    // written anew.
    clickNode(w, QStringLiteral("f_7"));
    gbDesignChanged = false;
    const qsizetype before = childKeys(tree.node(kRootKey)).size();
    const QString amountText = tree.node(QStringLiteral("f_7"))->text();
    tree.node(QStringLiteral("f_7"))->setText(QStringLiteral("stale"));
    keys.shiftDigit('9');
    QTRY_COMPARE(tree.node(QStringLiteral("f_7"))->text(), amountText);
    QVERIFY(!gbDesignChanged);
    QCOMPARE(childKeys(tree.node(kRootKey)).size(), before);

    // Shift+0: copies of the selected field at the form's end.
    keys.shiftDigit('0');
    QTRY_VERIFY(childKeys(tree.node(kRootKey)).size() > before);
    QVERIFY(setLayout(QStringLiteral("us")));
}

QTEST_MAIN(TestUserJourney)
#include "tst_userjourney.moc"
