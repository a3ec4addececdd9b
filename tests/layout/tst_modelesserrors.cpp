// The design-check message list: docking below the main window, the resize
// rules and what unloading gives back, as arithmetic in twips; and the
// window itself on the offscreen platform against a fake main window, with
// its texts from the simulated host: the first line shows the docked
// window, lines with their parameters and keys, a click selecting a node,
// unloading by Save or by the close box, and docking again afterwards.

#include "MarkupTexts.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "HostStartupReset.h"
#include "VemoDictionaryFixture.h"
#include "host/HostTables.h"
#include "host/HostTexts.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "layout/ModelessErrors.h"
#include "model/MessageService.h"
#include "model/globals.h"
#include "platform/Environment.h"
#include "vemosim/VemoSimulator.h"

#include <QApplication>
#include <QListWidget>
#include <QtTest>

using namespace qme;
using namespace qme::test;
using qme::sim::VemoSimulator;
using qme::sim::test::VemoDictionaryFixture;

// The data-driven tests pass TwipsRect through QTest columns, which store values as QVariant. The
// declaration stands at global scope because the macro specialises a Qt template, so it cannot
// move into the unnamed namespace below.
Q_DECLARE_METATYPE(qme::TwipsRect)

namespace {

// Gives "left top width height", such as "1500 750 9000 9555". The tests compare these strings
// instead of the rectangles, so a failing QCOMPARE prints both sides in full. The fake main window
// uses the same form for its call log.
QString describe(const TwipsRect &r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.left).arg(r.top).arg(r.width).arg(r.height);
}

// The main window as the list sees it. A maximised window reports the
// screen's rectangle and a normal one its normal placement; every change
// the list asks for is recorded as "state <n>", "geometry <l t w h>" or
// "focus <key>". Any key is recorded: the real main window ignores keys
// without a node.
class FakeMainWindow : public ModelessErrorsHost
{
public:
    TwipsRect mainWindowGeometry() const override
    {
        // The answer follows the state at the moment of the call. A caller that wants the
        // maximised height must ask before it sets the state to normal, and one that wants the
        // normal placement must ask after it.
        return state == kWindowMaximized ? maximised : normal;
    }
    void setMainWindowGeometry(const TwipsRect &geometry) override
    {
        calls << QStringLiteral("geometry ") + describe(geometry);
        // The normal placement changes whatever the state is. Set on a maximised window, the new
        // rectangle shows up in mainWindowGeometry() only once the state is no longer maximised.
        normal = geometry;
    }
    qint16 mainWindowState() const override { return state; }
    void setMainWindowState(qint16 newState) override
    {
        calls << QStringLiteral("state %1").arg(newState);
        state = newState;
    }
    void SetFocusToNode(const QString &sKey) override { calls << QStringLiteral("focus ") + sKey; }

    // Default placement behind most expected numbers: docking takes 540 from the height, 9555 -
    // 540 = 9015, and puts the list at 750 + 9015 = 9765.
    TwipsRect normal {1500, 750, 9000, 9555};
    // Its height, 11400, differs from the normal one, so a test can tell from the noted height
    // which of the two rectangles was read.
    TwipsRect maximised {0, 0, 19200, 11400};
    qint16 state = kWindowNormal;
    // State, geometry and focus calls share one list, so a comparison checks their order as well
    // as their content.
    QStringList calls;
};

// The host's texts, noting every request as "<code> <kind> <language> <option>"
// with the language as the caller gave it.
class NotingTexts : public HostTextSource
{
public:
    QString getText(const QString &code, qint16 kind, QString &language, qint16 option) override
    {
        // Noted before the request goes on: language is a non-const reference, and the base class
        // may write to it.
        asked << QStringLiteral("%1 %2 %3 %4").arg(code).arg(kind).arg(language).arg(option);
        return HostTextSource::getText(code, kind, language, option);
    }
    QStringList asked;
};

// The texts the test dictionary holds, in the base language "2".
const QList<QPair<QString, QString>> kMessages = {
    {"qmrs0138", "The repeating group %s must be the first item of its parent."},
    {"qmrs0152", "The selection groups %s and %s have the same parent table."},
    {"qmrs0142", "Group%s on a tab page has no label."},
    {"qmrs0145", "A group placed beside others holds sub-groups."},
};
// Serves both as the label text put into the dictionary and as the title expected on the window,
// so the two cannot drift apart.
const QString kCaption = QStringLiteral("Design check messages");

// A finding as the checks report it: "code|p1|p2|p3|key".
QStringList finding(const QString &packed)
{
    // Empty parts are kept, so positions hold: "qmrs0138|A|||g_2" gives the code, "A", two empty
    // parameters and the key at index 4.
    return packed.split(QLatin1Char('|'));
}

// Sends one packed finding down the path the design checks use. The text needs all four bars,
// because f.at(4) is read unconditionally; a bar inside a parameter would shift the parts after it
// and put the wrong text in the key.
void report(const QString &packed)
{
    const QStringList f = finding(packed);
    modelessMessageList().gbShowModelessMessage(f.at(0), f.at(1), f.at(2), f.at(3), f.at(4));
}

// Measures the window with its frame, as docking counts it. Sizes on screen are whole pixels of 15
// twips, so expected rectangles must be multiples of 15: a top of 9765 is pixel 651, and a height
// of 885 is 59 pixels.
TwipsRect outerTwips(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    return {pixelsToTwips(frame.left()), pixelsToTwips(frame.top()), pixelsToTwips(frame.width()),
            pixelsToTwips(frame.height())};
}

// Texts in row order, so that a comparison also catches a missing, extra or misplaced line.
QStringList lineTexts(const QListWidget &list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

} // namespace

// QTest runs init() and cleanup() around each data row on one and the same object, so members keep
// their values between rows unless these two reset them. The arithmetic tests call free functions
// with plain values; the window tests send findings through report() and then read the list window
// and the call log of m_main.
class TestModelessErrors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    // Arithmetic in twips.
    void dockBelow_data();
    void dockBelow();
    void sizedToMinimum_data();
    void sizedToMinimum();
    void restoreAtUnload_data();
    void restoreAtUnload();

    // The window.
    void firstLineShowsDockedWindow_data();
    void firstLineShowsDockedWindow();
    void lines_data();
    void lines();
    void parametersShowAsTheyStand_data();
    void parametersShowAsTheyStand();
    void clickFocusesNode_data();
    void clickFocusesNode();
    void clickWithoutCurrentLineDoesNothing();
    void unloadGivesMainWindowBack_data();
    void unloadGivesMainWindowBack();
    void closedListDocksAgain();
    void accessLoadsHiddenAndDocked();
    void clearingKeepsWindowOpen();
    void resizeRules_data();
    void resizeRules();

private:
    std::unique_ptr<TestPlatform> m_platform;
    // Records what goes to the message service during a test; cleanup() expects it to be empty.
    std::unique_ptr<RecordingMessageService> m_messages;
    VemoDictionaryFixture m_fixture;
    std::shared_ptr<VemoSimulator> m_host;
    NotingTexts m_texts;
    // What was installed before init(), put back by cleanup(). The installed source is the address
    // of m_texts, a member, which must not stay registered after the test object is gone.
    TextSource *m_previousTexts = nullptr;
    // Replaced by assignment in init(), so its address stays the one that was installed.
    FakeMainWindow m_main;
    ModelessErrorsHost *m_previousHost = nullptr;
};

void TestModelessErrors::init()
{
    // Comes first because gsTempPath below is read from its file double.
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    gsTempPath = m_platform->files->tempPath();
    glBytesPerChar = 1;
    gInitFormTableDescriptions();
    gInitTableDescriptions();
    gsUserLanguage = QStringLiteral("2");
    glToolsRelease = 2020;

    m_fixture = VemoDictionaryFixture();
    QVERIFY2(m_fixture.create(), qPrintable(m_fixture.reason()));
    QList<QVariantMap> messages;
    // The dictionary keeps the package and the message code in separate columns: "kx" and
    // "qmrs0138" answer a request for "kxqmrs0138", the form that lines() expects in the request
    // log.
    for (const auto &[code, text] : kMessages) {
        messages << QVariantMap {{"clan", "2"}, {"cpac", "kx"}, {"cmes", code}, {"vers", "K01"},
                                 {"rele", "00"}, {"mess", text}};
    }
    QVERIFY2(m_fixture.insert(QStringLiteral("kxadv450"), messages), qPrintable(m_fixture.reason()));
    // The caption is a label, not a message, so it has a table and row layout of its own. Its
    // length column is computed from kCaption and follows when the text changes.
    QVERIFY2(m_fixture.insert(QStringLiteral("kxadv140"),
                              {{{"clan", "2"}, {"cpac", "kx"}, {"clab", "qmfrm.Mess"}, {"lhgt", 1},
                                {"leng", kCaption.size()}, {"vers", "K01"}, {"rele", "00"},
                                {"desc", kCaption}, {"seak", "DESIGNCHEC"}}}),
             qPrintable(m_fixture.reason()));
    // Built after both inserts, from the configuration of the filled fixture.
    m_host = std::make_shared<VemoSimulator>(m_fixture.config());
    goVemoApplication = m_host;

    // m_texts outlives the row, so requests noted by the previous test would otherwise still be in
    // the list.
    m_texts.asked.clear();
    m_previousTexts = installTextSource(&m_texts);
    // A fresh fake brings back the default placement, the normal state and an empty call log,
    // whatever the previous row did to them.
    m_main = FakeMainWindow();
    m_previousHost = installModelessErrorsHost(&m_main);
}

void TestModelessErrors::cleanup()
{
    // Has to run while m_main is still installed, because unloading gives the main window its
    // height and state back through that host.
    unloadModelessErrors();
    // A window closed by its close box goes at the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // topLevelWidgets() includes hidden windows, so a list that was loaded but not shown would be
    // noticed here too.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    // No text was missing and no host call failed.
    QCOMPARE(m_messages->records.size(), 0);

    installModelessErrorsHost(m_previousHost);
    installTextSource(m_previousTexts);
    resetHostStartupGlobals();
    gcolMessageTexts.clear();
    gbMissingLabelReported = false;
    // The simulator is released before the fixture it was configured from is replaced.
    m_host.reset();
    m_fixture = VemoDictionaryFixture();
    m_messages.reset();
    m_platform.reset();
}

// ---- Arithmetic in twips ---------------------------------------------------------------

void TestModelessErrors::dockBelow_data()
{
    // The rule behind the rows: the main window gives up the list's height but ends no lower than
    // 3000, and the list starts where the main window then ends, with the same left edge and
    // width. For the first row that is 9555 - 540 = 9015 and 750 + 9015 = 9765.
    QTest::addColumn<TwipsRect>("main");
    QTest::addColumn<int>("listHeight");
    QTest::addColumn<int>("mainHeight");
    QTest::addColumn<TwipsRect>("list");

    QTest::newRow("9555 high gives up the list's 540")
        << TwipsRect {1500, 750, 9000, 9555} << 540 << 9015 << TwipsRect {1500, 9765, 9000, 540};
    // 3300 - 540 = 2760 lies under the limit, so the main window keeps 3000 and the list reaches
    // 240 below the old bottom edge.
    QTest::newRow("3300 high stops at 3000")
        << TwipsRect {0, 0, 6000, 3300} << 540 << 3000 << TwipsRect {0, 3000, 6000, 540};
    QTest::newRow("3540 high ends at exactly 3000")
        << TwipsRect {300, 450, 7000, 3540} << 540 << 3000 << TwipsRect {300, 3450, 7000, 540};
    // One twip above the limit case: 3541 - 540 = 3001, so the limit does not act.
    QTest::newRow("3541 high gives up all 540")
        << TwipsRect {300, 450, 7000, 3541} << 540 << 3001 << TwipsRect {300, 3451, 7000, 540};
    // The limit also acts as a minimum for a window that was smaller before docking: 2400 becomes
    // 3000, and the list starts at 450 + 3000 = 3450.
    QTest::newRow("lower than 3000 grows to 3000")
        << TwipsRect {300, 450, 7000, 2400} << 540 << 3000 << TwipsRect {300, 3450, 7000, 540};
    QTest::newRow("a list already 885 high")
        << TwipsRect {0, 0, 9000, 9555} << 885 << 8670 << TwipsRect {0, 8670, 9000, 885};
    // Negative positions go through the same sum: -6000 + 8460 = 2460.
    QTest::newRow("on a screen left of and above the first")
        << TwipsRect {-40000, -6000, 12000, 9000} << 540 << 8460
        << TwipsRect {-40000, 2460, 12000, 540};
    // The list's top, 36000 + 29460 = 65460, is beyond what a signed 16-bit number holds, so the
    // sum must be made in a wider type.
    QTest::newRow("far out on a second screen")
        << TwipsRect {40000, 36000, 40000, 30000} << 540 << 29460
        << TwipsRect {40000, 65460, 40000, 540};
}

void TestModelessErrors::dockBelow()
{
    QFETCH(TwipsRect, main);
    QFETCH(int, listHeight);
    QFETCH(int, mainHeight);
    QFETCH(TwipsRect, list);

    const ModelessDock dock = gModelessDockBelow(main, listHeight);
    // Left, top and width are taken from the input on purpose: docking may change nothing of the
    // main window but its height.
    QCOMPARE(describe(dock.main),
             describe({main.left, main.top, main.width, qint32(mainHeight)}));
    QCOMPARE(describe(dock.list), describe(list));
}

void TestModelessErrors::sizedToMinimum_data()
{
    // Width and height are raised separately, to at least 2000 and 885, while the position stays.
    QTest::addColumn<TwipsRect>("list");
    QTest::addColumn<TwipsRect>("sized");

    // Docking reckons with 540, but the window then grows to 885. This is why the window tests
    // expect a list 885 high at a top computed with 540.
    QTest::newRow("docked at the design height")
        << TwipsRect {1500, 9765, 9000, 540} << TwipsRect {1500, 9765, 9000, 885};
    QTest::newRow("narrow")
        << TwipsRect {0, 0, 1500, 1200} << TwipsRect {0, 0, 2000, 1200};
    // One twip short in each direction, the largest size that still has to grow both ways.
    QTest::newRow("small both ways")
        << TwipsRect {-300, 45, 1999, 884} << TwipsRect {-300, 45, 2000, 885};
    QTest::newRow("exactly the minimum")
        << TwipsRect {15, 30, 2000, 885} << TwipsRect {15, 30, 2000, 885};
    QTest::newRow("large")
        << TwipsRect {15, 30, 12000, 4000} << TwipsRect {15, 30, 12000, 4000};
}

void TestModelessErrors::sizedToMinimum()
{
    QFETCH(TwipsRect, list);
    QFETCH(TwipsRect, sized);
    QCOMPARE(describe(gModelessSizedToMinimum(list)), describe(sized));
}

void TestModelessErrors::restoreAtUnload_data()
{
    // Whether anything is given back depends on the current state alone: it must be normal. The
    // saved state decides only what the window returns to.
    QTest::addColumn<int>("currentState");
    QTest::addColumn<int>("savedState");
    QTest::addColumn<int>("savedHeight");
    QTest::addColumn<bool>("restored");

    QTest::newRow("normal, was normal")
        << int(kWindowNormal) << int(kWindowNormal) << 9555 << true;
    QTest::newRow("normal, was maximised")
        << int(kWindowNormal) << int(kWindowMaximized) << 11400 << true;
    QTest::newRow("normal, was minimised")
        << int(kWindowNormal) << int(kWindowMinimized) << 9555 << true;
    // 36000 is above 32767, so a height kept in a signed 16-bit number would come back wrong.
    QTest::newRow("normal, taller than 16 bits hold")
        << int(kWindowNormal) << int(kWindowNormal) << 36000 << true;
    QTest::newRow("maximised meanwhile")
        << int(kWindowMaximized) << int(kWindowMaximized) << 11400 << false;
    QTest::newRow("minimised meanwhile")
        << int(kWindowMinimized) << int(kWindowNormal) << 9555 << false;
}

void TestModelessErrors::restoreAtUnload()
{
    QFETCH(int, currentState);
    QFETCH(int, savedState);
    QFETCH(int, savedHeight);
    QFETCH(bool, restored);

    // The placement as docking left it, 9015 high. A restore keeps its position and width and
    // changes the height only, so moving the main window while the list is open is not undone.
    const TwipsRect current {1500, 750, 9000, 9015};
    const MainWindowRestore restore = gModelessRestoreAtUnload(current, qint16(currentState),
                                                               savedHeight, qint16(savedState));
    QCOMPARE(restore.bRestore, restored);
    // With bRestore false the other members carry no promise, so they are not compared.
    if (restored) {
        QCOMPARE(describe(restore.geometry), describe({1500, 750, 9000, qint32(savedHeight)}));
        QCOMPARE(int(restore.state), savedState);
    }
}

// ---- The window ---------------------------------------------------------------------

void TestModelessErrors::firstLineShowsDockedWindow_data()
{
    // mainNormal is the placement before docking, and listOuter the list's frame after it.
    // notedHeight is the height the list must remember for unloading, which is read before the
    // state is set to normal.
    QTest::addColumn<int>("mainState");
    QTest::addColumn<TwipsRect>("mainNormal");
    QTest::addColumn<QStringList>("mainCalls");
    QTest::addColumn<TwipsRect>("listOuter");
    QTest::addColumn<int>("notedHeight");

    // The state is set before the geometry, so that the rectangle read for docking is the normal
    // one.
    QTest::newRow("normal, 9555 high")
        << int(kWindowNormal) << TwipsRect {1500, 750, 9000, 9555}
        << QStringList {"state 0", "geometry 1500 750 9000 9015"}
        << TwipsRect {1500, 9765, 9000, 885} << 9555;
    // The docked height stops at 3000, which puts the list at 300 + 3000 = 3300. The noted height
    // is still the original 3300, not the docked one.
    QTest::newRow("normal, 3300 high")
        << int(kWindowNormal) << TwipsRect {600, 300, 6000, 3300}
        << QStringList {"state 0", "geometry 600 300 6000 3000"}
        << TwipsRect {600, 3300, 6000, 885} << 3300;
    // Docking works on the normal placement; the height noted is the
    // maximised one, as the window stood when the list came.
    QTest::newRow("maximised")
        << int(kWindowMaximized) << TwipsRect {1500, 750, 9000, 7110}
        << QStringList {"state 0", "geometry 1500 750 9000 6570"}
        << TwipsRect {1500, 7320, 9000, 885} << 11400;
    // Twips of a portrait screen 2400 pixels high do not fit 16 bits.
    QTest::newRow("taller than 16 bits hold")
        << int(kWindowNormal) << TwipsRect {0, 0, 21600, 36000}
        << QStringList {"state 0", "geometry 0 0 21600 35460"}
        << TwipsRect {0, 35460, 21600, 885} << 36000;
}

void TestModelessErrors::firstLineShowsDockedWindow()
{
    QFETCH(int, mainState);
    QFETCH(TwipsRect, mainNormal);
    QFETCH(QStringList, mainCalls);
    QFETCH(TwipsRect, listOuter);
    QFETCH(int, notedHeight);

    m_main.state = qint16(mainState);
    m_main.normal = mainNormal;
    // Confirms that the finding below is what loads the window, not something left by the previous
    // row.
    QVERIFY(!modelessErrorsLoaded());

    report(QStringLiteral("qmrs0138|Order lines|||g_3"));

    QVERIFY(modelessErrorsLoaded());
    frm_ModelessErrors &window = modelessErrors();
    QVERIFY(window.isVisible());
    // Masked to the two bits of interest, since a shown window may also carry Qt::WindowActive.
    QCOMPARE(window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), Qt::WindowStates());
    QCOMPARE(m_main.calls, mainCalls);
    // The state from before docking, although the fake already stands at normal by now.
    QCOMPARE(int(window.miMainWindowState), mainState);
    QCOMPARE(int(window.miMainHeight), notedHeight);
    QCOMPARE(describe(outerTwips(window)), describe(listOuter));
    // The list widget covers the whole client area, with no margin.
    QCOMPARE(window.lstErrors()->geometry(), window.rect());
    QCOMPARE(window.windowTitle(), kCaption);
    QVERIFY(window.windowFlags() & Qt::Tool);

    QCOMPARE(lineTexts(*window.lstErrors()),
             QStringList {"The repeating group Order lines must be the first item of its parent."});
    QCOMPARE(window.masNodeKeys, QStringList {"g_3"});
    const QListWidgetItem *line = window.lstErrors()->item(0);
    QVERIFY(line->flags() & Qt::ItemIsUserCheckable);
    QCOMPARE(line->checkState(), Qt::Unchecked);
}

void TestModelessErrors::lines_data()
{
    QTest::addColumn<QStringList>("findings");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("keys");

    // The second finding passes " 4" with its own leading space, because the text reads "Group%s"
    // without one; the result is "Group 4".
    QTest::newRow("parameters filled in order")
        << QStringList {"qmrs0152|Orders|Lines||g_2", "qmrs0142| 4|||g_3"}
        << QStringList {"The selection groups Orders and Lines have the same parent table.",
                        "Group 4 on a tab page has no label."}
        << QStringList {"g_2", "g_3"};
    // Findings are not merged: each call adds a line and a key, even when all parts are equal.
    QTest::newRow("two equal findings give two lines")
        << QStringList {"qmrs0138|7|||g_6", "qmrs0138|7|||g_6"}
        << QStringList {"The repeating group 7 must be the first item of its parent.",
                        "The repeating group 7 must be the first item of its parent."}
        << QStringList {"g_6", "g_6"};
    // The host's text of a code it does not know is the code it was asked
    // for; the parameters are appended to a text without places for them.
    QTest::newRow("unknown code shows the code")
        << QStringList {"qmrs0999|Orders|Lines||f_4", "qmrs0998||||g_1"}
        << QStringList {"kxqmrs0999:Orders, Lines, ", "kxqmrs0998"}
        << QStringList {"f_4", "g_1"};
    // As soon as one parameter has text, all three are appended after a colon, the empty ones
    // included, which gives "Totals, , ". With three empty parameters, as for qmrs0998 above,
    // nothing is appended.
    QTest::newRow("a text without places takes its parameters at the end")
        << QStringList {"qmrs0145|Totals|||g_5"}
        << QStringList {"A group placed beside others holds sub-groups.:Totals, , "}
        << QStringList {"g_5"};
}

void TestModelessErrors::lines()
{
    QFETCH(QStringList, findings);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, keys);

    QStringList asked;
    for (const QString &f : findings) {
        report(f);
        // What the request log must hold for this finding: the code with its package in front,
        // then kind 3, language 0 and option 11.
        asked << QStringLiteral("kx%1 3 0 11").arg(finding(f).at(0));
    }
    frm_ModelessErrors &window = modelessErrors();
    QCOMPARE(lineTexts(*window.lstErrors()), texts);
    // The keys run parallel to the rows: the key at index i belongs to line i, which is what a
    // click relies on.
    QCOMPARE(window.masNodeKeys, keys);
    // Every line asks the host again.
    QCOMPARE(m_texts.asked, asked);
    // Docked once, by the first line.
    QCOMPARE(m_main.calls, (QStringList {"state 0", "geometry 1500 750 9000 9015"}));
}

void TestModelessErrors::parametersShowAsTheyStand_data()
{
    // Brings the column "text" that the test fetches, with its rows.
    addMarkupRows();
}

// A group's or field's name in a line is shown as it stands.
void TestModelessErrors::parametersShowAsTheyStand()
{
    QFETCH(QString, text);
    // Filled in by a single arg() call, so a percent sign followed by a digit inside the text is
    // not taken for another place. The text must hold no bar, since report() splits at bars.
    report(QStringLiteral("qmrs0152|%1|Lines||g_2").arg(text));
    const QListWidget &list = *modelessErrors().lstErrors();
    const QString line
        = QStringLiteral("The selection groups %1 and Lines have the same parent table.").arg(text);
    // The helper returns a description of what is wrong with the item, so an empty string is the
    // passing result.
    QCOMPARE(plainItemFault(list, list.model()->index(0, 0), line), QString());
}

void TestModelessErrors::clickFocusesNode_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("key");

    QTest::newRow("group line") << 0 << "g_2";
    QTest::newRow("field line") << 1 << "f_5";
    // The list hands the key on without checking that a node exists; ignoring it is left to the
    // main window.
    QTest::newRow("key without a node") << 2 << "g_99";
}

void TestModelessErrors::clickFocusesNode()
{
    QFETCH(int, row);
    QFETCH(QString, key);

    report(QStringLiteral("qmrs0138|A|||g_2"));
    report(QStringLiteral("qmrs0138|B|||f_5"));
    report(QStringLiteral("qmrs0138|C|||g_99"));
    frm_ModelessErrors &window = modelessErrors();
    // The click below needs a laid-out list: before the window is exposed, the item's rectangle
    // may not be where the line ends up.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Drops the calls made by docking, so that the comparison sees the click alone.
    m_main.calls.clear();

    QListWidget *list = window.lstErrors();
    const QRect rect = list->visualItemRect(list->item(row));
    // Sent to the viewport, because visualItemRect() gives viewport coordinates and the viewport
    // is the widget that receives the mouse events.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());

    QCOMPARE(m_main.calls, QStringList {QStringLiteral("focus ") + key});
    QCOMPARE(list->currentRow(), row);
}

void TestModelessErrors::clickWithoutCurrentLineDoesNothing()
{
    report(QStringLiteral("qmrs0138|A|||g_2"));
    frm_ModelessErrors &window = modelessErrors();
    m_main.calls.clear();
    // Takes the current line away while the list still has one, which a real click on a line could
    // not do; the handler is therefore called directly.
    window.lstErrors()->setCurrentRow(-1);

    window.lstErrors_Click();
    // Lines emptied by Save leave no key to follow.
    window.lstErrors()->setCurrentRow(0);
    // Clearing removes the line that was just made current, so the handler now meets an empty list
    // and no keys.
    clearModelessErrors();
    window.lstErrors_Click();

    QCOMPARE(m_main.calls, QStringList());
}

void TestModelessErrors::unloadGivesMainWindowBack_data()
{
    // Expected calls run geometry first, then state, the reverse of docking. Both ways of
    // unloading must give the same calls.
    QTest::addColumn<int>("stateAtLoad");
    QTest::addColumn<int>("stateAtUnload");
    QTest::addColumn<bool>("byCloseBox");
    QTest::addColumn<QStringList>("calls");

    // The height returns from the docked 9015 to the noted 9555.
    QTest::newRow("Save, normal")
        << int(kWindowNormal) << int(kWindowNormal) << false
        << QStringList {"geometry 1500 750 9000 9555", "state 0"};
    QTest::newRow("close box, normal")
        << int(kWindowNormal) << int(kWindowNormal) << true
        << QStringList {"geometry 1500 750 9000 9555", "state 0"};
    // The height noted at load was the maximised 11400, while position and width come from the
    // normal placement. The rectangle is therefore 1500 750 9000 11400, and the state that follows
    // makes the window maximised again.
    QTest::newRow("Save, maximised again")
        << int(kWindowMaximized) << int(kWindowNormal) << false
        << QStringList {"geometry 1500 750 9000 11400", "state 2"};
    QTest::newRow("close box, maximised again")
        << int(kWindowMaximized) << int(kWindowNormal) << true
        << QStringList {"geometry 1500 750 9000 11400", "state 2"};
    // Leaving the normal state while the list is open counts as the user's choice, so the main
    // window gets no call at all.
    QTest::newRow("Save, user maximised meanwhile")
        << int(kWindowMaximized) << int(kWindowMaximized) << false << QStringList();
    QTest::newRow("close box, user minimised meanwhile")
        << int(kWindowNormal) << int(kWindowMinimized) << true << QStringList();
}

void TestModelessErrors::unloadGivesMainWindowBack()
{
    QFETCH(int, stateAtLoad);
    QFETCH(int, stateAtUnload);
    QFETCH(bool, byCloseBox);
    QFETCH(QStringList, calls);

    m_main.state = qint16(stateAtLoad);
    report(QStringLiteral("qmrs0138|A|||g_2"));
    // A QPointer turns null when its object is destroyed, which lets the test tell a deleted
    // window from one that is merely closed.
    QPointer<frm_ModelessErrors> window = &modelessErrors();
    // Written straight to the field, as a change by the user would be, so it does not appear among
    // the recorded calls.
    m_main.state = qint16(stateAtUnload);
    m_main.calls.clear();

    if (byCloseBox) {
        QVERIFY(window->close());
        // close() leaves the deletion to a posted event, and no event loop runs here, so that
        // event is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } else {
        // No events are delivered on this path: the window must be gone by the time the call
        // returns.
        unloadModelessErrors();
    }

    QCOMPARE(m_main.calls, calls);
    QVERIFY(!modelessErrorsLoaded());
    QVERIFY(window.isNull());
    // A second unload finds nothing to give back.
    unloadModelessErrors();
    QCOMPARE(m_main.calls, calls);
}

void TestModelessErrors::closedListDocksAgain()
{
    report(QStringLiteral("qmrs0138|A|||g_2"));
    QVERIFY(modelessErrors().close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!modelessErrorsLoaded());
    // The user moves and sizes the main window meanwhile.
    m_main.normal = {3000, 1500, 10500, 8040};
    // Closing gave the main window its old size back, and those calls must not mix with the ones
    // from docking again.
    m_main.calls.clear();
    m_texts.asked.clear();

    report(QStringLiteral("qmrs0142| 4|||g_3"));

    frm_ModelessErrors &window = modelessErrors();
    QVERIFY(window.isVisible());
    // Docking starts from the new placement: 8040 - 540 = 7500, and the list's top is 1500 + 7500
    // = 9000.
    QCOMPARE(m_main.calls, (QStringList {"state 0", "geometry 3000 1500 10500 7500"}));
    QCOMPARE(describe(outerTwips(window)), describe({3000, 9000, 10500, 885}));
    QCOMPARE(lineTexts(*window.lstErrors()), QStringList {"Group 4 on a tab page has no label."});
    QCOMPARE(window.masNodeKeys, QStringList {"g_3"});
    QCOMPARE(window.windowTitle(), kCaption);
}

void TestModelessErrors::accessLoadsHiddenAndDocked()
{
    // Merely asking for the window creates and docks it; it takes a message to show it. Code that
    // only wants to know whether the list exists must use modelessErrorsLoaded().
    frm_ModelessErrors &window = modelessErrors();

    QVERIFY(modelessErrorsLoaded());
    QVERIFY(!window.isVisible());
    QCOMPARE(window.lstErrors()->count(), 0);
    QCOMPARE(m_main.calls, (QStringList {"state 0", "geometry 1500 750 9000 9015"}));
    QCOMPARE(describe(outerTwips(window)), describe({1500, 9765, 9000, 885}));
    // A later access is the same window, docked once.
    QCOMPARE(&modelessErrors(), &window);
    QCOMPARE(m_main.calls, (QStringList {"state 0", "geometry 1500 750 9000 9015"}));
    // Loading sends no request through getText(), so the log in lines() holds message requests
    // alone.
    QCOMPARE(m_texts.asked, QStringList());
}

void TestModelessErrors::clearingKeepsWindowOpen()
{
    // Nothing loaded: clearing loads nothing and leaves the main window.
    clearModelessErrors();
    QVERIFY(!modelessErrorsLoaded());
    QCOMPARE(m_main.calls, QStringList());

    report(QStringLiteral("qmrs0138|A|||g_2"));
    report(QStringLiteral("qmrs0138|B|||g_4"));
    frm_ModelessErrors &window = modelessErrors();
    // Stands for the user minimising the list between two runs of the checks.
    window.showMinimized();
    m_main.calls.clear();

    clearModelessErrors();
    QVERIFY(modelessErrorsLoaded());
    // Lines and keys have to be emptied together; otherwise the next run's rows would be paired
    // with keys of the previous one.
    QCOMPARE(window.lstErrors()->count(), 0);
    QCOMPARE(window.masNodeKeys, QStringList());

    // The next run's first line shows the window in the normal state again,
    // without docking it anew.
    report(QStringLiteral("qmrs0142| 4|||g_3"));
    QCOMPARE(&modelessErrors(), &window);
    QVERIFY(window.isVisible());
    QVERIFY(!(window.windowState() & Qt::WindowMinimized));
    QCOMPARE(lineTexts(*window.lstErrors()), QStringList {"Group 4 on a tab page has no label."});
    QCOMPARE(window.masNodeKeys, QStringList {"g_3"});
    // Empty since the clear above: neither clearing nor the new line touched the main window.
    QCOMPARE(m_main.calls, QStringList());
}

void TestModelessErrors::resizeRules_data()
{
    // Both columns are outer sizes, frame included. Each side is corrected separately, so a row
    // may change in one direction only.
    QTest::addColumn<QSize>("pixels"); // the size the user drags the window to
    QTest::addColumn<QSize>("expected");

    // 2000 twips take 134 whole pixels (2010 twips); 885 twips are 59 pixels.
    QTest::newRow("too small both ways") << QSize(40, 10) << QSize(134, 59);
    QTest::newRow("too low") << QSize(400, 30) << QSize(400, 59);
    QTest::newRow("too narrow") << QSize(100, 200) << QSize(134, 200);
    QTest::newRow("large enough") << QSize(700, 300) << QSize(700, 300);
}

void TestModelessErrors::resizeRules()
{
    QFETCH(QSize, pixels);
    QFETCH(QSize, expected);

    report(QStringLiteral("qmrs0138|A|||g_2"));
    frm_ModelessErrors &window = modelessErrors();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // resize() sets the size without the frame, while the rows give it with the frame, so the
    // difference is taken off first.
    const QSize frameExtra = window.frameGeometry().size() - window.size();

    window.resize(pixels - frameExtra);

    // Compared right after resize(), with no events processed in between, so the correction must
    // happen within the resize itself.
    QCOMPARE(window.frameGeometry().size(), expected);
    QCOMPARE(window.lstErrors()->geometry(), window.rect());

    // Maximised, the list still fills the window.
    window.showMaximized();
    // Lets the change to the maximised state and its resize arrive before the list is measured.
    QCoreApplication::processEvents();
    QCOMPARE(window.lstErrors()->geometry(), window.rect());
}

// Provides a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestModelessErrors)
#include "tst_modelesserrors.moc"
