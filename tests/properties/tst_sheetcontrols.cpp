// The semantics the sheet's rules rely on, one table of cases run against
// both implementations of the control interface: the memory double and the
// widgets of a real dialog driven by mouse and keyboard.

#include "MarkupTexts.h"
#include "MemorySheetControls.h"
#include "platform/Environment.h"
#include "validation/SheetInventory.h"
#include "properties/WidgetSheetControls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

#include <functional>
#include <memory>

using namespace qme;
using namespace qme::test;

namespace {

using K = SheetControlKind;

// The braces value-initialise the row first, so every field without a parameter here has a defined
// value. A maximum length of 0 sets no limit: txtB has 0 and one case types eight units into it
// and expects them all, while txtGroupCols with 1 keeps a single typed character.
constexpr SheetControlRow row(const char *name, K kind, const char *container, const char *caption = "",
                              int maxLength = 0)
{
    SheetControlRow r {};
    r.name = name;
    r.kind = kind;
    r.container = container;
    r.caption = caption;
    r.maxLength = maxLength;
    return r;
}

// The window is addressed by name like a control, so this serves both as the container of the
// outer rows and as the name passed to setWidth, setVisible and the like.
constexpr const char *W = "frm_Properties";

// A small sheet: an option frame, a check box, a list, a box of one
// character, two boxes, a multi-line box, a tab strip with two pages, OK
// and Cancel.
const SheetControlRow kRows[] = {
    row("fraOptions", K::Frame, W, "Options"),
    row("optLeft", K::OptionButton, "fraOptions", "Left"),
    row("optCentre", K::OptionButton, "fraOptions", "Centre"),
    row("optRight", K::OptionButton, "fraOptions", "Right"),
    row("chkFlag", K::CheckBox, W, "Flag"),
    row("cboKind", K::DropDownList, W),
    row("txtGroupCols", K::TextBox, W, "", 1),
    row("txtA", K::TextBox, W),
    row("txtB", K::TextBox, W),
    row("txtLines", K::MultiLineTextBox, W, "", 12),
    row("tabProperties", K::TabStrip, W),
    row("fraProperties(1)", K::BorderlessFrame, W),
    row("txtPage1", K::TextBox, "fraProperties(1)"),
    row("fraProperties(2)", K::BorderlessFrame, W),
    row("txtPage2", K::TextBox, "fraProperties(2)"),
    row("cmdOk", K::Button, W, "OK"),
    row("cmdCancel", K::Button, W, "Cancel"),
};

// Logs every event with what the interface tells at that moment; a test
// adds rules of its own.
class RecordingSink : public SheetEventSink
{
public:
    // The sink keeps a reference, so the controls must outlive it.
    explicit RecordingSink(SheetControls &controls) : m_controls(controls) { }

    // The log entry is written before the hook runs. Events that the hook itself sets off
    // therefore follow their cause in the log.
    void sheetClick(const QString &control) override
    {
        log << QStringLiteral("Click %1").arg(control);
        if (onClick)
            onClick(control);
    }
    // The text is read from the controls at the moment of the event, so the log shows whether it
    // was already updated when the rule ran.
    void sheetChange(const QString &control) override
    {
        log << QStringLiteral("Change %1 \"%2\"").arg(control, m_controls.text(control));
    }
    void sheetGotFocus(const QString &control) override
    {
        log << QStringLiteral("GotFocus %1").arg(control);
        if (onGotFocus)
            onGotFocus(control);
    }
    // The active control is read before the hook runs, so the entry names the receiver of the
    // focus and not where the hook may send it next.
    void sheetLostFocus(const QString &control) override
    {
        log << QStringLiteral("LostFocus %1 -> active %2").arg(control, m_controls.activeControl());
        if (onLostFocus)
            onLostFocus(control);
    }
    // The code is logged as it arrived; the hook may then change it through the reference. Setting
    // it to 0 refuses the character, so a refused key still leaves a KeyPress entry but no Change.
    void sheetKeyPress(const QString &control, int &keyAscii) override
    {
        log << QStringLiteral("KeyPress %1 %2").arg(control).arg(keyAscii);
        if (onKeyPress)
            onKeyPress(control, keyAscii);
    }
    // Key-downs leave no trace, so the expected logs of the cases need no entries for them.
    void sheetKeyDown(const QString &, int &, int &) override { }
    // A pasted character meets the same hook as a typed one but is logged under another word, so
    // filtering the log for KeyPress leaves pastes out.
    void sheetPastedKeyPress(const QString &control, int &keyAscii) override
    {
        log << QStringLiteral("Pasted %1 %2").arg(control).arg(keyAscii);
        if (onKeyPress)
            onKeyPress(control, keyAscii);
    }
    void sheetFocusNotSettled(const QString &control) override
    {
        log << QStringLiteral("NotSettled %1 -> active %2").arg(control, m_controls.activeControl());
    }

    // Returns the log and empties it in one step, so the next comparison sees just the events
    // since this call. Cases also call it merely to discard the events of their preparation.
    QStringList take() { return std::exchange(log, {}); }

    QStringList log;
    std::function<void(const QString &)> onClick, onGotFocus, onLostFocus;
    // Takes the code by reference; a hook that leaves it alone lets the character through.
    std::function<void(const QString &, int &)> onKeyPress;

private:
    SheetControls &m_controls;
};

// What a user does to the sheet, for either implementation.
class Driver
{
public:
    virtual ~Driver() = default;
    virtual SheetControls &controls() = 0;
    virtual void click(const QString &name) = 0;
    // Tabs count from 1, like the value of the tab strip, while the index of pick counts from 0.
    virtual void clickTab(int tab) = 0;
    virtual void pick(const QString &name, int index) = 0;
    virtual void type(const QString &name, const QString &text) = 0;
    // Pastes text into a box that has the focus already.
    virtual void paste(const QString &name, const QString &text) = 0;
    // Moves the focus without a press, so no Click belongs to it.
    virtual void moveFocus(const QString &name) = 0;
    virtual void pressEscape() = 0;
    // The sheet stays shown but loses activation; returnTo is the counterpart that brings it back
    // with the focus on the named control. Hiding is a separate pair of actions because the sheet
    // then forgets its control.
    virtual void leaveWindow() = 0;
    virtual void returnTo(const QString &name) = 0;
    virtual void hideWindow() = 0;
    virtual void showWindow() = 0;
};

class MemoryDriver : public Driver
{
public:
    // The window is made visible at once, so a case starts from a shown sheet here as it does with
    // the widget driver.
    MemoryDriver() : m_controls(kRows) { m_controls.setVisible(W, true); }
    SheetControls &controls() override { return m_controls; }
    void click(const QString &name) override { m_controls.click(name); }
    void clickTab(int tab) override { m_controls.clickTab(tab); }
    void pick(const QString &name, int index) override { m_controls.pick(name, index); }
    void type(const QString &name, const QString &text) override { m_controls.type(name, text); }
    void paste(const QString &name, const QString &text) override { m_controls.paste(name, text); }
    void moveFocus(const QString &name) override { m_controls.moveFocus(name); }
    void pressEscape() override { m_controls.pressEscape(); }
    void leaveWindow() override { m_controls.leaveWindow(); }
    void returnTo(const QString &name) override { m_controls.returnTo(name); }
    void hideWindow() override { m_controls.setVisible(W, false); }
    void showWindow() override { m_controls.setVisible(W, true); }

private:
    MemorySheetControls m_controls;
};

// A shown, active dialog holding the widgets; actions go through QTest's
// mouse and keyboard.
class WidgetDriver : public Driver
{
public:
    // The controls are built on the dialog, which is declared before them and so exists by now.
    // All geometry is set in twips before the window is shown.
    WidgetDriver() : m_controls(&m_dialog, kRows)
    {
        m_controls.setWidth(W, 6000);
        m_controls.setHeight(W, 6000);
        int top = 90;
        for (const char *name : {"fraOptions", "chkFlag", "cboKind", "txtGroupCols", "txtA", "txtB", "txtLines",
                                 "cmdOk", "cmdCancel", "tabProperties", "fraProperties(1)", "fraProperties(2)"}) {
            m_controls.setLeft(name, 120);
            m_controls.setTop(name, top);
            m_controls.setWidth(name, 2400);
            m_controls.setHeight(name, 360);
            top += 400;
        }
        m_controls.setHeight("fraOptions", 1200);
        // The option frame now reaches from 90 to 1290, so the check box is moved from 490 to
        // 1400, below it.
        m_controls.setTop("chkFlag", 1400);
        m_controls.setHeight("fraProperties(1)", 700);
        m_controls.setHeight("fraProperties(2)", 700);
        // The loop put the first page frame at 4090; with its height of 700 it ends at 4790, so
        // the second starts just below that.
        m_controls.setTop("fraProperties(2)", 4800);
        showWindow();
    }
    SheetControls &controls() override { return m_controls; }
    QWidget *widget(const QString &name) { return m_controls.widget(name); }

    void click(const QString &name) override
    {
        // The press lands 8 pixels from the left edge, not in the centre: a Qt check box or option
        // button reacts on its indicator and caption, and the centre of a wide control can lie
        // beyond a short caption.
        QTest::mouseClick(widget(name), Qt::LeftButton, {}, QPoint(8, widget(name)->height() / 2));
    }
    void clickTab(int tab) override
    {
        auto *bar = static_cast<QTabBar *>(widget("tabProperties"));
        // QTabBar counts its tabs from 0, so tab 2 of the sheet is tabRect(1).
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab - 1).center());
    }
    void pick(const QString &name, int index) override
    {
        // The pop-up list is a window of its own; its pick is the combo's
        // activated signal after the index, as the list sends them.
        auto *combo = static_cast<QComboBox *>(widget(name));
        // The press is what moves the focus to the combo box and so sets off the LostFocus rule of
        // the control before it. The list it may open is closed again, as the index is set
        // directly below.
        QTest::mouseClick(combo, Qt::LeftButton);
        if (combo->view()->isVisible())
            combo->hidePopup();
        // A LostFocus rule may have sent the focus back. The pick then ends here, since a user
        // could not have chosen an entry either.
        if (QApplication::focusWidget() != combo)
            return;
        combo->setCurrentIndex(index);
        // Setting the index that is current already makes QComboBox send no change signal, so this
        // signal alone reports a pick of the selected entry. One case picks entry 2 while it is
        // selected and expects a Click.
        Q_EMIT combo->activated(index);
    }
    // ASCII through QTest's keys; any other character as the key of a
    // keyboard layout or input tool that types it, a character of two units
    // by one key.
    void type(const QString &name, const QString &text) override
    {
        // The click gives the box its focus, so GotFocus comes before the first KeyPress in the
        // log.
        click(name);
        // When a rule refused the focus, typing would reach a box the user is not in, so nothing
        // is sent.
        if (QApplication::focusWidget() != widget(name))
            return;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i).unicode() < 0x80) {
                QTest::keyClick(widget(name), text.at(i).toLatin1());
                continue;
            }
            // A character beyond the 16-bit range is two units in a QString. For U+1F600 units is
            // 2, so one key event carries both halves, and the step below together with the loop's
            // own increment moves past them.
            const qsizetype units = text.at(i).isHighSurrogate() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, widget(name), Qt::Key_unknown, text.mid(i, units), Qt::NoModifier);
            i += units - 1;
        }
    }
    // A drop onto the box, which passes its text as a paste does.
    void paste(const QString &name, const QString &text) override
    {
        QWidget *target = widget(name);
        // A multi-line box takes drops on its viewport.
        if (auto *plain = qobject_cast<QPlainTextEdit *>(target))
            target = plain->viewport();
        // The data may live on the stack because sendEvent delivers both events before it returns.
        QMimeData data;
        data.setText(text);
        // A drop is preceded by a drag-enter, in which the target gets to accept the kind of data
        // offered.
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }
    void moveFocus(const QString &name) override { widget(name)->setFocus(Qt::TabFocusReason); }
    // Needs a control that has the focus, as the key goes to that widget and not to the dialog.
    void pressEscape() override { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }
    void leaveWindow() override
    {
        // A second window takes the activation away, so the dialog loses its active state while it
        // stays visible.
        m_other = std::make_unique<QWidget>();
        m_other->resize(100, 100);
        m_other->show();
        m_other->activateWindow();
        // A failing QVERIFY returns from this helper alone: the failure is recorded, and the case
        // that called it goes on.
        QVERIFY(QTest::qWaitForWindowActive(m_other.get()));
    }
    void returnTo(const QString &name) override
    {
        // The other window is destroyed first, so that it no longer competes for the activation.
        m_other.reset();
        m_dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_dialog));
        // Activation gives the focus back to the widget that had it, so for the same name this
        // changes nothing; for another name it is a real focus move.
        widget(name)->setFocus(Qt::MouseFocusReason);
    }
    void hideWindow() override { m_dialog.hide(); }
    void showWindow() override
    {
        m_dialog.show();
        m_dialog.activateWindow();
        // Qt gives a widget the focus events once its window is active, so a case that started
        // earlier could miss GotFocus entries.
        QVERIFY(QTest::qWaitForWindowActive(&m_dialog));
    }

private:
    // Declared before the controls, so it is built before them and destroyed after them.
    QDialog m_dialog;
    WidgetSheetControls m_controls;
    std::unique_ptr<QWidget> m_other;
};

// One case: it runs on a driver whose sink logs every event.
struct Case
{
    // Becomes part of the data row's tag, by which a single case can be picked on the command
    // line.
    const char *name;
    std::function<void(Driver &, RecordingSink &)> run;
};

const QStringList none;

// The data values 1, 2 and 4 differ from the indexes 0, 1 and 2, so a mix-up of index and data
// shows: entry 2 has data 4.
void fillKinds(SheetControls &c)
{
    c.addItem("cboKind", "Input", 1);
    c.addItem("cboKind", "Display", 2);
    c.addItem("cboKind", "Display only", 4);
}

// txtA refuses to be left: its LostFocus puts the focus back on it.
void refuseLeavingA(Driver &d, RecordingSink &sink)
{
    // The driver is captured by reference, so the hook may run only while the driver lives. The
    // focus call inside it raises further focus events before this LostFocus has been dealt with.
    sink.onLostFocus = [&d](const QString &control) {
        if (control == "txtA")
            d.controls().setFocus("txtA");
    };
    d.controls().setFocus("txtA");
    // Drops the GotFocus of the preparation, so the case starts with the focus on txtA and an
    // empty log.
    sink.take();
}

// The list is built on the first call and then shared, so the index that a data row stores names
// the same case when the test runs it.
const QList<Case> &cases()
{
    static const QList<Case> all = {
        {"value set twice runs the rule once",
         [](Driver &d, RecordingSink &sink) {
             SheetControls &c = d.controls();
             fillKinds(c);
             c.setValue("chkFlag", 1);
             c.setValue("chkFlag", 1);
             c.setValue("optCentre", 1);
             c.setValue("optCentre", 1);
             c.setListIndex("cboKind", 1);
             c.setListIndex("cboKind", 1);
             c.setValue("tabProperties", 2);
             c.setValue("tabProperties", 2);
             // The check box goes from 1 to its third state, 2. That is a different value, so the
             // rule runs again and chkFlag appears twice in the log.
             c.setValue("chkFlag", 2);
             QCOMPARE(sink.take(), QStringList({"Click chkFlag", "Click optCentre", "Click cboKind",
                                                "Click tabProperties", "Click chkFlag"}));
             QCOMPARE(c.value("chkFlag"), 2);
             QCOMPARE(c.value("tabProperties"), 2);
         }},
        {"option group clears the others without their rules",
         [](Driver &d, RecordingSink &sink) {
             SheetControls &c = d.controls();
             c.setValue("optLeft", 1);
             c.setValue("optRight", 1);
             QCOMPARE(sink.take(), QStringList({"Click optLeft", "Click optRight"}));
             QCOMPARE(c.value("optLeft"), 0);
             QCOMPARE(c.value("optRight"), 1);
             // Code may clear the selected option. The group is then left with none selected, and
             // no rule runs.
             c.setValue("optRight", 0);
             QCOMPARE(sink.take(), none);
             QCOMPARE(c.value("optRight"), 0);
             d.click("optCentre");
             QCOMPARE(sink.take(), QStringList({"GotFocus optCentre", "Click optCentre"}));
             QCOMPARE(c.value("optCentre"), 1);
             c.setValue("optLeft", 1);
             QCOMPARE(c.value("optCentre"), 0);
         }},
        {"a user's click runs the rule on what is selected already",
         [](Driver &d, RecordingSink &sink) {
             SheetControls &c = d.controls();
             fillKinds(c);
             c.setValue("optLeft", 1);
             // Entry 2 and the left option are selected beforehand, and tab 1 is current from the
             // start, so the three actions below change no value and must still give a Click each.
             c.setListIndex("cboKind", 2);
             sink.take();
             d.click("optLeft");
             d.pick("cboKind", 2);
             d.clickTab(1);
             QCOMPARE(sink.take(), QStringList({"GotFocus optLeft", "Click optLeft",
                                                "LostFocus optLeft -> active cboKind", "GotFocus cboKind",
                                                "Click cboKind", "LostFocus cboKind -> active tabProperties",
                                                "GotFocus tabProperties", "Click tabProperties"}));
             QCOMPARE(c.value("optLeft"), 1);
             QCOMPARE(c.listIndex("cboKind"), 2);
             QCOMPARE(c.value("tabProperties"), 1);
         }},
        {"a user's click toggles a check box between 0 and 1",
         [](Driver &d, RecordingSink &sink) {
             SheetControls &c = d.controls();
             d.click("chkFlag");
             QCOMPARE(c.value("chkFlag"), 1);
             d.click("chkFlag");
             QCOMPARE(c.value("chkFlag"), 0);
             c.setValue("chkFlag", 2);
             // From the third state a click goes to 1, not to 0. The four Click entries are two
             // user clicks, the value set in code, and this click; GotFocus comes once because the
             // focus stays.
             d.click("chkFlag");
             QCOMPARE(c.value("chkFlag"), 1);
             QCOMPARE(sink.take(), QStringList({"GotFocus chkFlag", "Click chkFlag", "Click chkFlag",
                                                "Click chkFlag", "Click chkFlag"}));
         }},
        {"list entries: a rule per index set, none for filling",
         [](Driver &d, RecordingSink &sink) {
             SheetControls &c = d.controls();
             fillKinds(c);
             QCOMPARE(c.listIndex("cboKind"), -1);
             QCOMPARE(c.listCount("cboKind"), 3);
             QCOMPARE(c.itemData("cboKind", 2), 4);
             for (int entry = 0; entry < 3; ++entry)
                 c.setListIndex("cboKind", entry);
             QCOMPARE(c.text("cboKind"), QStringLiteral("Display only"));
             c.addItem("cboKind", "Workflow status", 5);
             QCOMPARE(c.listIndex("cboKind"), 2);
             // Entry 2 is selected; removing an entry before it shifts the selection to 1, with
             // the same entry selected.
             c.removeItem("cboKind", 0);
             QCOMPARE(c.listIndex("cboKind"), 1);
             // This removes the selected entry itself, so nothing is selected afterwards. The log
             // below still holds just the three clicks of the loop: neither adding, removing nor
             // clearing runs the rule.
             c.removeItem("cboKind", 1);
             QCOMPARE(c.listIndex("cboKind"), -1);
             c.clearList("cboKind");
             QCOMPARE(c.listIndex("cboKind"), -1);
             QCOMPARE(sink.take(), QStringList({"Click cboKind", "Click cboKind", "Click cboKind"}));
         }},
        {"the maximum length limits typing, not code",
         [](Driver &d, RecordingSink &sink) {
             SheetControls &c = d.controls();
             // Code may put three characters into a box whose maximum length is 1.
             c.setText("txtGroupCols", "103");
             c.setText("txtGroupCols", "103");
             QCOMPARE(c.text("txtGroupCols"), QStringLiteral("103"));
             c.setText("txtGroupCols", "");
             sink.take();
             // The 1 fills the box. The 0 and the 3 still reach KeyPress, as codes 48 and 51, but
             // change nothing, so a single Change is logged.
             d.type("txtGroupCols", "103");
             QCOMPARE(c.text("txtGroupCols"), QStringLiteral("1"));
             QCOMPARE(sink.take(), QStringList({"GotFocus txtGroupCols", "KeyPress txtGroupCols 49",
                                                "Change txtGroupCols \"1\"", "KeyPress txtGroupCols 48",
                                                "KeyPress txtGroupCols 51"}));
         }},
        {"text set in code runs Change when it differs, typing at every character",
         [](Driver &d, RecordingSink &sink) {
             SheetControls &c = d.controls();
             c.setText("txtA", "ab");
             c.setText("txtA", "ab");
             QCOMPARE(sink.take(), QStringList({"Change txtA \"ab\""}));
             c.setText("txtB", "");
             sink.onKeyPress = [](const QString &, int &keyAscii) {
                 if (keyAscii < '0' || keyAscii > '9')
                     keyAscii = 0;
             };
             // The x is set to 0 by the rule, so three keys give two Change entries.
             d.type("txtB", "7x8");
             QCOMPARE(c.text("txtB"), QStringLiteral("78"));
             QCOMPARE(sink.take().filter("Change"),
                      QStringList({"Change txtB \"7\"", "Change txtB \"78\""}));
         }},
        {"every character a key types reaches KeyPress, also one that shows nothing or takes two units",
         [](Driver &d, RecordingSink &sink) {
             SheetControls &c = d.controls();
             // Between a and b stand a zero-width space, an accented letter, a character of two
             // units, a noncharacter and a direction mark. A widget that filters such characters
             // by itself would keep them from the rule.
             const QString typed = QStringLiteral("a\u200b\u00e9\U0001F600\ufffe\u202eb");
             sink.onKeyPress = [](const QString &, int &keyAscii) {
                 if (keyAscii > 0x7e)
                     keyAscii = 0;
             };
             d.type("txtA", typed);
             QCOMPARE(c.text("txtA"), QStringLiteral("ab"));
             // The rule sees 16-bit units, so U+1F600 arrives as two codes, 55357 and 56832, and
             // seven characters give eight entries.
             QCOMPARE(sink.take().filter("KeyPress"),
                      QStringList({"KeyPress txtA 97", "KeyPress txtA 8203", "KeyPress txtA 233",
                                   "KeyPress txtA 55357", "KeyPress txtA 56832", "KeyPress txtA 65534",
                                   "KeyPress txtA 8238", "KeyPress txtA 98"}));
             // Without a rule that refuses them the box holds them all.
             sink.onKeyPress = nullptr;
             d.type("txtB", typed);
             QCOMPARE(c.text("txtB"), typed);
         }},
        {"a focus move asked for inside LostFocus",
         [](Driver &d, RecordingSink &sink) {
             refuseLeavingA(d, sink);
             d.moveFocus("txtB");
             // The move to txtB makes txtA lose the focus, and its rule takes it back while that
             // event is still running. txtB then loses the focus without ever having had a
             // GotFocus, which is sent just for the control where the focus settles.
             QCOMPARE(sink.take(), QStringList({"LostFocus txtA -> active txtB",
                                                "LostFocus txtB -> active txtA", "GotFocus txtA"}));
             QCOMPARE(d.controls().activeControl(), QStringLiteral("txtA"));
         }},
        {"rules that never settle end the move where the first rule sent the focus",
         [](Driver &d, RecordingSink &sink) {
             // Each box refuses to be left, so each sends the focus back to
             // itself when the other one's refusal takes it away.
             sink.onLostFocus = [&d](const QString &control) {
                 if (control == "txtA" || control == "txtB")
                     d.controls().setFocus(control);
             };
             // With the focus on txtA, the move to txtB starts the exchange: txtA takes the focus
             // back, then txtB does, and so on until the controls give up.
             d.controls().setFocus("txtA");
             sink.take();
             d.moveFocus("txtB");
             const QStringList log = sink.take();
             // The exchange ends with one NotSettled entry as the last event and no GotFocus. The
             // focus stays on txtA, where the first refusal had sent it.
             QCOMPARE(log.filter("NotSettled"), QStringList({"NotSettled txtA -> active txtA"}));
             QCOMPARE(log.last(), QStringLiteral("NotSettled txtA -> active txtA"));
             QCOMPARE(log.filter("GotFocus"), none);
             QCOMPARE(d.controls().activeControl(), QStringLiteral("txtA"));
             // The rules settle again on the next move.
             sink.onLostFocus = nullptr;
             d.moveFocus("txtB");
             QCOMPARE(sink.take(), QStringList({"LostFocus txtA -> active txtB", "GotFocus txtB"}));
         }},
        {"a paste reaches the box's own rule only, its line breaks as the box takes them",
         [](Driver &d, RecordingSink &sink) {
             SheetControls &c = d.controls();
             // The driver's paste does not move the focus, so the box gets it here.
             c.setFocus("txtA");
             sink.take();
             // A single-line box takes the text up to the first line break, so cd is dropped
             // without reaching the rule. The paste gives one Change in total, where typing gives
             // one per character.
             d.paste("txtA", "ab\r\ncd");
             QCOMPARE(c.text("txtA"), QStringLiteral("ab"));
             QCOMPARE(sink.take(), QStringList({"Pasted txtA 97", "Pasted txtA 98", "Change txtA \"ab\""}));
             c.setFocus("txtLines");
             sink.take();
             // Every kind of line break is one; the width counts it.
             d.paste("txtLines", "ab\r\ncd\ref\ngh");
             QCOMPARE(c.text("txtLines"), QStringLiteral("ab\ncd\nef\ngh"));
             const QStringList log = sink.take();
             // The text holds the breaks CR LF, CR and LF; each reaches the rule as a single 10,
             // and no 13 is seen.
             QCOMPARE(log.count("Pasted txtLines 10"), 3);
             QCOMPARE(log.count("Pasted txtLines 13"), 0);
             QCOMPARE(log.filter("KeyPress"), none);
             c.setText("txtLines", "");
             // The box holds 12 characters: ten digits and the break make 11, so there is room for
             // a, while b and c are cut off. Counted as two, the break would have left no room for
             // a.
             d.paste("txtLines", "0123456789\r\nabc");
             QCOMPARE(c.text("txtLines"), QStringLiteral("0123456789\na"));
         }},
        {"focus set in code: LostFocus sees the receiver active",
         [](Driver &d, RecordingSink &sink) {
             SheetControls &c = d.controls();
             c.setFocus("txtA");
             c.setFocus("txtB");
             // The box has the focus already, so this third call adds nothing to the log.
             c.setFocus("txtB");
             QCOMPARE(sink.take(), QStringList({"GotFocus txtA", "LostFocus txtA -> active txtB",
                                                "GotFocus txtB"}));
             QCOMPARE(c.activeControl(), QStringLiteral("txtB"));
         }},
        {"leaving the window and coming back",
         [](Driver &d, RecordingSink &sink) {
             SheetControls &c = d.controls();
             c.setFocus("txtA");
             sink.take();
             // Leaving the window empties the active control but sends no LostFocus, so a rule is
             // not run merely because the user looks at another window.
             d.leaveWindow();
             QCOMPARE(c.activeControl(), QString());
             d.returnTo("txtA");
             QCOMPARE(sink.take(), none);
             d.leaveWindow();
             // The LostFocus of txtA comes now, when another control of the sheet receives the
             // focus.
             d.returnTo("txtB");
             QCOMPARE(sink.take(), QStringList({"LostFocus txtA -> active txtB", "GotFocus txtB"}));
         }},
        {"hiding the sheet forgets the control",
         [](Driver &d, RecordingSink &sink) {
             SheetControls &c = d.controls();
             c.setFocus("txtA");
             d.hideWindow();
             d.showWindow();
             // Discards whatever was logged up to here. What counts is that the next focus move
             // brings no LostFocus for txtA, unlike after leaving and returning.
             sink.take();
             c.setFocus("txtB");
             QCOMPARE(sink.take(), QStringList({"GotFocus txtB"}));
         }},
        {"a press whose focus move is refused does nothing more",
         [](Driver &d, RecordingSink &sink) {
             SheetControls &c = d.controls();
             refuseLeavingA(d, sink);
             // Four presses on four kinds of control follow. txtA takes the focus back each time,
             // so there are four GotFocus entries for it, no Click, and the values stay as they
             // were.
             d.click("cmdOk");
             d.clickTab(2);
             d.click("chkFlag");
             d.click("optRight");
             const QStringList log = sink.take();
             QCOMPARE(log.filter("Click"), none);
             QCOMPARE(log.filter("GotFocus"), QStringList({"GotFocus txtA", "GotFocus txtA",
                                                          "GotFocus txtA", "GotFocus txtA"}));
             QCOMPARE(c.value("tabProperties"), 1);
             QCOMPARE(c.value("chkFlag"), 0);
             QCOMPARE(c.value("optRight"), 0);
             QCOMPARE(c.activeControl(), QStringLiteral("txtA"));
         }},
        {"Esc runs Cancel",
         [](Driver &d, RecordingSink &sink) {
             d.controls().setFocus("txtA");
             sink.take();
             d.pressEscape();
             QCOMPARE(sink.take(), QStringList({"Click cmdCancel"}));
             // Esc runs the rule of Cancel without moving the focus to the button, so no LostFocus
             // rule of txtA runs before it.
             QCOMPARE(d.controls().activeControl(), QStringLiteral("txtA"));
         }},
        {"own states inside a disabled or hidden frame",
         [](Driver &d, RecordingSink &) {
             SheetControls &c = d.controls();
             c.setEnabled("fraOptions", false);
             // enabled and visible tell the control's own setting, whatever its container's state;
             // canTakeFocus also takes the containers into account.
             QVERIFY(c.enabled("optLeft"));
             QVERIFY(!c.canTakeFocus("optLeft"));
             c.setEnabled("fraOptions", true);
             QVERIFY(c.canTakeFocus("optLeft"));
             c.setVisible("fraProperties(2)", false);
             QVERIFY(c.visible("txtPage2"));
             QVERIFY(!c.canTakeFocus("txtPage2"));
             c.setEnabled("txtPage1", false);
             QVERIFY(!c.enabled("txtPage1"));
             QVERIFY(!c.canTakeFocus("txtPage1"));
             // A frame cannot take the focus even when it is enabled and visible.
             QVERIFY(!c.canTakeFocus("fraOptions"));
         }},
        {"captions, tags and tab captions",
         [](Driver &d, RecordingSink &sink) {
             SheetControls &c = d.controls();
             QCOMPARE(c.text("cmdOk"), QStringLiteral("OK"));
             // A single tab is addressed by the strip's name with its number in brackets, counted
             // from 1.
             QCOMPARE(c.text("tabProperties(3)"), QStringLiteral("qmtab.data"));
             c.setText("tabProperties(3)", "Position");
             QCOMPARE(c.text("tabProperties(3)"), QStringLiteral("Position"));
             c.setText("frm_Properties", "Field properties");
             QCOMPARE(c.text("frm_Properties"), QStringLiteral("Field properties"));
             // The tag keeps its ampersand and is separate from the caption set above.
             c.setTag("frm_Properties", "Field &Properties");
             QCOMPARE(c.tag("frm_Properties"), QStringLiteral("Field &Properties"));
             c.setTop("txtPage1", 3600);
             QCOMPARE(c.top("txtPage1"), 3600);
             QCOMPARE(c.container("txtPage1"), QStringLiteral("fraProperties(1)"));
             QCOMPARE(sink.take(), none);
         }},
    };
    return all;
}

} // namespace

class TestSheetControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void semantics_data();
    void semantics();
    void windowGeometryIsTheOuterFrame();
    void wholeInventoryBuilds();
    void labelsShowValuesAsTheyStand_data();
    void labelsShowValuesAsTheyStand();
    void cleanup();
};

void TestSheetControls::semantics_data()
{
    QTest::addColumn<bool>("widgets");
    QTest::addColumn<int>("index");
    for (const bool widgets : {false, true}) {
        // Each case gives two rows, one per implementation, with its name in both tags, so a
        // failure tells which implementation departs from the expected log.
        for (int i = 0; i < cases().size(); ++i) {
            QTest::addRow("%s: %s", widgets ? "widgets" : "memory", cases()[i].name) << widgets << i;
        }
    }
}

void TestSheetControls::semantics()
{
    QFETCH(bool, widgets);
    QFETCH(int, index);
    std::unique_ptr<Driver> driver;
    if (widgets)
        driver = std::make_unique<WidgetDriver>();
    else
        driver = std::make_unique<MemoryDriver>();
    RecordingSink sink(driver->controls());
    driver->controls().setEventSink(&sink);
    // A failing check returns from the case's lambda alone, so the line below still runs.
    cases()[index].run(*driver, sink);
    // The sink is declared after the driver and so is destroyed first. Detaching it here keeps
    // events sent while the driver is torn down from reaching a destroyed sink.
    driver->controls().setEventSink(nullptr);
}

// The window's geometry in twips is its outer frame, whatever the frame's
// margins; set before showing, it holds after showing too.
void TestSheetControls::windowGeometryIsTheOuterFrame()
{
    QDialog dialog;
    WidgetSheetControls controls(&dialog, kRows);
    controls.setLeft(W, 1920);
    controls.setTop(W, 2650);
    controls.setWidth(W, 8160);
    controls.setHeight(W, 6700);
    dialog.show();
    // Frame margins are known once the window is on the screen, so the outer frame is read after
    // that.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect outer = dialog.frameGeometry();
    QCOMPARE(outer.width(), twipsToPixels(8160));
    QCOMPARE(outer.height(), twipsToPixels(6700));
    QCOMPARE(outer.x(), twipsToPixels(1920));
    QCOMPARE(outer.y(), twipsToPixels(2650));
    QCOMPARE(controls.width(W), 8160);
    // At 96 dots an inch a pixel is 15 twips, and 6700 is no multiple of it (446.67 pixels). The
    // height must nevertheless read back as 6700, which a value recomputed from whole pixels would
    // miss.
    QCOMPARE(controls.height(W), 6700);
    QCOMPARE(controls.top(W), 2650);
    // A new height on the shown window must leave its top where it was.
    controls.setHeight(W, 3300);
    QCOMPARE(dialog.frameGeometry().height(), twipsToPixels(3300));
    QCOMPARE(controls.height(W), 3300);
    QCOMPARE(controls.top(W), 2650);
    // A window control stands where its twips put it.
    controls.setLeft("cmdOk", 4440);
    controls.setTop("cmdOk", 2300);
    // A child's position counts from the dialog's inner area, so the frame's margins do not enter
    // here.
    QCOMPARE(controls.widget("cmdOk")->pos(), QPoint(twipsToPixels(4440), twipsToPixels(2300)));
    QCOMPARE(controls.top("cmdOk"), 2300);
}

// Every row of the sheet becomes a widget with the table's design-time
// settings, and both implementations read them alike.
void TestSheetControls::wholeInventoryBuilds()
{
    QDialog dialog;
    WidgetSheetControls widgets(&dialog, sheetInventory());
    // Built without rows of its own, the double is asked below for the names of the sheet's
    // inventory.
    MemorySheetControls memory;
    for (const SheetControlRow &r : sheetInventory()) {
        const QString name = QString::fromLatin1(r.name);
        QVERIFY2(widgets.hasControl(name), r.name);
        QCOMPARE(widgets.widget(name)->objectName(), name);
        QCOMPARE(widgets.container(name), QString::fromLatin1(r.container));
        // The dialog is not shown in this test, so the answer has to come from the control's own
        // setting and not from whether it is on the screen.
        QCOMPARE(widgets.visible(name), !r.hidden);
        QCOMPARE(widgets.enabled(name), !r.disabled);
        QCOMPARE(widgets.canTakeFocus(name), memory.canTakeFocus(name));
        QCOMPARE(widgets.widget(name)->focusPolicy() != Qt::NoFocus, sheetKindTakesFocus(r.kind));
        // These five kinds are left out of the text comparison; the captions of the tab strip are
        // compared one by one after the loop.
        if (r.kind != K::DropDownList && r.kind != K::ZoomButton && r.kind != K::BorderlessFrame
            && r.kind != K::Image && r.kind != K::TabStrip)
            QCOMPARE(widgets.text(name), memory.text(name));
    }
    for (int tab = 1; tab <= 7; ++tab) {
        const QString caption = QStringLiteral("tabProperties(%1)").arg(tab);
        QCOMPARE(widgets.text(caption), memory.text(caption));
    }
    QCOMPARE(widgets.widget("cmdDummyStretchCursor")->cursor().shape(), Qt::SizeFDiagCursor);
    // Qt makes a push button inside a dialog auto-default unless told otherwise, and Enter could
    // then press it.
    QVERIFY(!static_cast<QPushButton *>(widgets.widget("cmdOk"))->autoDefault());
}

void TestSheetControls::labelsShowValuesAsTheyStand_data()
{
    addMarkupRows();
}

// Every label of the sheet, made with its design caption and then given a
// name, a label text or a host answer, shows it as it stands.
void TestSheetControls::labelsShowValuesAsTheyStand()
{
    QFETCH(QString, text);
    PictureInWorkingFolder picture;
    QVERIFY(picture.ready());
    QDialog dialog;
    WidgetSheetControls widgets(&dialog, sheetInventory());
    int labels = 0;
    for (const SheetControlRow &r : sheetInventory()) {
        if (r.kind != K::Label && r.kind != K::FramedLabel)
            continue;
        const QString name = QString::fromLatin1(r.name);
        widgets.setText(name, text);
        // Reading the text back does not show how it is drawn: by default a QLabel guesses from
        // the text whether it is markup. The helper therefore examines the label itself.
        QCOMPARE(widgets.text(name), text);
        const QString fault = plainLabelFault(qobject_cast<QLabel *>(widgets.widget(name)), text);
        QVERIFY2(fault.isEmpty(), qPrintable(name + QStringLiteral(": ") + fault));
        ++labels;
    }
    // Without this the test would pass even if the loop had found no label to check.
    QVERIFY(labels > 0);
}

// Runs after every data row. The list includes hidden top-level windows, so a dialog or second
// window that outlived its test is noticed here.
void TestSheetControls::cleanup()
{
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// The widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestSheetControls)
#include "tst_sheetcontrols.moc"
