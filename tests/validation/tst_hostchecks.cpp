// The checks of the boxes that name something the host keeps: the message
// code, the zoom target with its parallel menus, the zoom return field, the
// icon and the parent table, over the sheet's controls in memory and the
// simulated host with a fresh dictionary per case: the answer, the box and
// the last accepted value afterwards, the messages, and the host calls from
// the call log (a value that needs no question asks nothing).

#include "CheckHostFixture.h"
#include "host/HostTexts.h"
#include "model/MessageService.h"
#include "model/TextSource.h"
#include "host/CallPath.h"
#include "validation/FieldChecks.h"
#include "validation/HostChecks.h"
#include "validation/OldValues.h"
#include "validation/globals.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

const QString kMessage = QStringLiteral("txtMessage");
const QString kZoomTo = QStringLiteral("txtFieldZoomTo");
const QString kParallel = QStringLiteral("txtZoomToParallelMenus");
const QString kReturnField = QStringLiteral("txtZoomReturnField");
// Not a text box like the others: returnField() and refusedLookUpIsNoAnswer() switch it on or off
// with the zoom type before a check, and zoomTarget() reads the main table of a found session from
// its tag.
const QString kSessionTableZoom = QStringLiteral("cmdZoomSessionTable");

// Spelled as they stand in the call log before the opening bracket. The tests pass them to calls()
// to pick out one function, and zoomTarget() compares them with the text cut off at the first
// bracket, so a bracket or an argument here would match nothing.
const QString kMessageCall = QStringLiteral("get.message.vrc");
const QString kSessionCall = QStringLiteral("get.session.vrc");
const QString kMenuCall = QStringLiteral("get.menu.vrc");

// Shows the checks' messages as the program does, with the host's texts,
// through the scripted prompts.
class HostTextMessages
{
public:
    // Each install call returns what was installed before, which is kept for the destructor. The
    // texts go in first, so the message service is not in place before the source of its texts is.
    HostTextMessages()
    {
        m_previousTexts = installTextSource(&m_texts);
        m_previous = installMessageService(&m_service);
    }
    // Undoes the constructor in reverse order. The body runs before the members are destroyed, so
    // by the time m_texts and m_service go away the program points at the earlier objects again
    // and not at freed ones.
    ~HostTextMessages()
    {
        installMessageService(m_previous);
        installTextSource(m_previousTexts);
    }
    // A copy would carry the same two earlier pointers and put them back a second time when it is
    // destroyed, while the installed pointers still refer to the members of the first object. Both
    // copy operations are therefore ruled out.
    HostTextMessages(const HostTextMessages &) = delete;
    HostTextMessages &operator=(const HostTextMessages &) = delete;

private:
    // Held by value, and installed by address. The object therefore has to live as long as
    // messages may be shown through it; messageTextFromTheHost() keeps it as a local until its
    // last check.
    HostTextSource m_texts;
    HostTextMessageService m_service;
    TextSource *m_previousTexts = nullptr;
    MessageService *m_previous = nullptr;
};

} // namespace

// QtTest pairs a slot with the slot of the same name ending in _data: the second fills a table,
// and the first runs once for each row. init() and cleanup() run around each row, not around each
// function, so a row finds nothing that an earlier row typed into the controls.
class TestHostChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void messageCode_data();
    void messageCode();
    void messageCodeAsSent_data();
    void messageCodeAsSent();
    void refusedMessageIsNotAskedAgain();
    void messageTextFromTheHost();

    void zoomTarget_data();
    void zoomTarget();
    void menuTargetRestoresParallelMenusBeforeItsMessage();
    void acceptedTargetIsWhatARefusalPutsBack();
    void zoomTypeIsTheChosenEntrysValue();

    void returnField_data();
    void returnField();

    void icon_data();
    void icon();
    void parentTable_data();
    void parentTable();
    void existenceByBoxName_data();
    void existenceByBoxName();

    void refusedLookUpIsNoAnswer_data();
    void refusedLookUpIsNoAnswer();

private:
    // Dereferences the fixture's controls, so it may be used only after setUp() has succeeded and
    // before tearDown(). The test bodies meet this because QtTest runs them between init() and
    // cleanup().
    SheetControls &c() { return *m_fixture.controls; }

    CheckHostFixture m_fixture;
};

void TestHostChecks::init()
{
    // A failed check in init() makes QtTest skip the test body, so no test goes on to use controls
    // that were not set up. The fixture's reason then stands in the test report.
    QVERIFY2(m_fixture.setUp(), qPrintable(m_fixture.reason()));
}

void TestHostChecks::cleanup()
{
    m_fixture.tearDown();
}

// ---- Message code --------------------------------------------------------------------

void TestHostChecks::messageCode_data()
{
    // QFETCH looks a column up by name and type at run time, so both have to match the
    // declarations in messageCode(). The values of a row are streamed in the order of the columns;
    // a new column needs a new value at the same place in each row below.
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("shown");
    // Compared with the calls of the message function and also with the whole call log. A look-up
    // through some other host function would therefore fail the row as well.
    QTest::addColumn<int>("questions");

    const QString known = QStringLiteral("dmord0001");
    // With dmord0001 accepted before and xx typed, the host is asked once, the check answers
    // false, and the box shows dmord0001 again. The expected message carries the refused code and
    // then the package of the form.
    QTest::newRow("unknown: warned, the last accepted code back")
        << known << "xx" << false << known << QStringList {"3.9 xx|dm|"} << 1;
    QTest::newRow("unknown in the first check: the box empties")
        << ""
        << "xx" << false << "" << QStringList {"3.9 xx|dm|"} << 1;
    QTest::newRow("a message of the form's package")
        << "" << known << true << known << QStringList() << 1;
    QTest::newRow("unchanged: nothing asked")
        << known << known << true << known << QStringList() << 0;
    // Equality with the last accepted code is enough to pass, whether or not the host knows the
    // code. The row would count one question if the check looked the code up before comparing.
    QTest::newRow("unchanged, though unknown: nothing asked")
        << "xx"
        << "xx" << true << "xx" << QStringList() << 0;
    // DMORD0001 differs from the accepted dmord0001 both for the comparison, since a question is
    // asked, and for the host, since the answer is that there is no such code. Lowering the text
    // in the check would break this row.
    QTest::newRow("another case is another code")
        << known << "DMORD0001" << false << known << QStringList {"3.9 DMORD0001|dm|"} << 1;
    QTest::newRow("emptied: nothing asked") << known << "" << true << "" << QStringList() << 0;
    // A single blank is not the same as an empty box, so the text must not be trimmed before the
    // test for emptiness. Of the two blanks after the message number, one is the separator and the
    // other is the code itself.
    QTest::newRow("one blank is asked for")
        << known << " " << false << known << QStringList {"3.9  |dm|"} << 1;
}

void TestHostChecks::messageCode()
{
    QFETCH(QString, last);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, box);
    QFETCH(QStringList, shown);
    QFETCH(int, questions);

    // The noted code and the box are set up first, and forget() then drops the messages and calls
    // recorded so far. What is counted below comes from the one check alone.
    gsOldMessage = last;
    c().setText(kMessage, typed);
    m_fixture.forget();

    QCOMPARE(mbValidateMessage(c()), accepted);
    QCOMPARE(c().text(kMessage), box);
    // A refusal keeps the last accepted code; an acceptance takes the box's.
    QCOMPARE(gsOldMessage, accepted ? typed : last);
    QCOMPARE(m_fixture.messages(), shown);
    // The two counts together say more than either one: the first that the message function was
    // asked as often as expected, the second that nothing else was asked.
    QCOMPARE(m_fixture.calls(kMessageCall).size(), questions);
    QCOMPARE(m_fixture.calls().size(), questions);
}

// The code goes out padded to its column in the form's language and
// package; a double quote is doubled inside its one argument.
void TestHostChecks::messageCodeAsSent_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");

    // The code dmord0001 has 9 characters, so 3 blanks follow it inside the quotes. The two
    // arguments before it are the language and the package of the form.
    QTest::newRow("padded to 12") << "dmord0001"
                                  << "get.message.vrc(\"2\",\"dm\",\"dmord0001   \",0,";
    // The padding is counted before the quote is doubled: the typed text has 4 characters and gets
    // 8 blanks, which makes 12, and the doubling then adds a thirteenth character between the
    // outer quotes.
    QTest::newRow("a quote doubled") << "dm\"x"
                                     << "get.message.vrc(\"2\",\"dm\",\"dm\"\"x        \",0,";
}

void TestHostChecks::messageCodeAsSent()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);

    // The test counts on a noted code that differs from the typed one. With an equal one the check
    // would pass without a question, and the comparison with 1 below would fail.
    c().setText(kMessage, typed);
    m_fixture.forget();
    // The answer is left aside on purpose, because only the wording of the call matters here,
    // whether the host knows the code or not.
    mbValidateMessage(c());
    const QStringList calls = m_fixture.calls();
    // Stops the test before first() is reached with an empty list, which Qt does not allow. Only
    // the beginning of the call is compared after that, so the arguments behind the 0 may change
    // freely.
    QCOMPARE(calls.size(), 1);
    QVERIFY2(calls.first().startsWith(sent), qPrintable(calls.first()));
}

// A refusal puts dmord0001 back into the box, and that is also the noted code. The second check
// therefore sees an unchanged box and passes without the host; if either of the two were not kept,
// it would ask or warn again.
void TestHostChecks::refusedMessageIsNotAskedAgain()
{
    gsOldMessage = QStringLiteral("dmord0001");
    c().setText(kMessage, QStringLiteral("xx"));
    QVERIFY(!mbValidateMessage(c()));
    m_fixture.forget();

    QVERIFY(mbValidateMessage(c()));
    QCOMPARE(c().text(kMessage), QStringLiteral("dmord0001"));
    QCOMPARE(m_fixture.calls(), QStringList());
    QCOMPARE(m_fixture.messages(), QStringList());
}

void TestHostChecks::messageTextFromTheHost()
{
    // Has to exist before the check runs, since the check shows its message through the installed
    // service. Its destructor puts the earlier service back at the end of the test, also when a
    // check fails and leaves the function early.
    HostTextMessages texts;
    m_fixture.host.platform->prompts.expectMessage(
        QStringLiteral("The message code xx does not exist in package dm."), 48);
    c().setText(kMessage, QStringLiteral("xx"));
    QVERIFY(!mbValidateMessage(c()));
    // A message that was expected but did not appear shows up only here. The expected text has the
    // typed code and the package already filled in, so the order of the two values in the host's
    // text is checked too.
    QVERIFY(m_fixture.host.platform->prompts.verifyAllShown());
}

// ---- Zoom target ----------------------------------------------------------------------

void TestHostChecks::zoomTarget_data()
{
    // The table keeps three states apart: what was accepted last on some field, what this field's
    // sheet was filled with, and what the user typed. Most of the rows hinge on the second one
    // being what counts.
    QTest::addColumn<QString>("zoomType");
    // The target and parallel menus accepted last, on whichever field.
    QTest::addColumn<QString>("lastTarget");
    QTest::addColumn<QString>("lastParallel");
    // What this field's boxes held when its sheet was filled.
    QTest::addColumn<QString>("filledTarget");
    QTest::addColumn<QString>("filledParallel");
    QTest::addColumn<QString>("typedTarget");
    QTest::addColumn<QString>("typedParallel");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("parallel");
    QTest::addColumn<QString>("returnField");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("asked");

    const QString session = QStringLiteral("session");
    const QString menu = QStringLiteral("menu");
    const QString customers = QStringLiteral("dmcom1500m000");
    const QString orderMenu = QStringLiteral("dmordordmenu1");
    const QString own = QStringLiteral("dmord1190s000");
    const QString returned = QStringLiteral("dmcom010.cuno");

    // The target changes from dmord1190s000 to a session the host knows, so a return field chosen
    // for the earlier session no longer fits and is emptied.
    QTest::newRow("another session found: the return field emptied")
        << session << "" << "" << own << "" << customers << "" << true << customers << ""
        << "" << QStringList() << QStringList {kSessionCall};
    // The value accepted last is dmcom1500m000, but the sheet was filled with dmord1190s000, and
    // that is what comes back. Giving back the other would put one field's target into another
    // field.
    QTest::newRow("unknown session: this field's own target back, not the last accepted")
        << session << customers << "" << own << "" << "dmcom9999m000" << "" << false << own << ""
        << returned << QStringList {"3.13 dmcom9999m000||"} << QStringList {kSessionCall};
    QTest::newRow("the filled target left as it was: nothing asked, whatever was accepted last")
        << session << own << "" << customers << "" << customers << "" << true << customers << ""
        << returned << QStringList() << QStringList();
    // The target text is the same and only the parallel menus go from empty to 2. That is enough
    // to ask the host again, but the session has not changed, so the return field stays.
    QTest::newRow("the same session with other parallel menus: asked, the return field kept")
        << session << "" << "" << customers << "" << customers << "2" << true << customers << "2"
        << returned << QStringList() << QStringList {kSessionCall};
    // The typed 2 is replaced by the filled 1 before the message is put together, which is why the
    // message ends in nomenu1 and not in nomenu2.
    QTest::newRow("unknown menu: target and parallel menus of this field back")
        << menu << orderMenu << "3" << "" << "1" << "dmordnomenu" << "2" << false << "" << "1"
        << returned
        << QStringList {"3.14 dmordnomenu1||"} << QStringList {kMenuCall};
    // Here the target changes from empty to a known menu and the return field is kept. Emptying it
    // belongs to a newly found session, as the first row shows.
    QTest::newRow("menu found: the return field kept")
        << menu << "" << "" << "" << "" << orderMenu << "1" << true << orderMenu << "1" << returned
        << QStringList() << QStringList {kMenuCall};
    QTest::newRow("unchanged: nothing asked")
        << menu << "" << "" << orderMenu << "1" << orderMenu << "1" << true << orderMenu << "1"
        << returned << QStringList() << QStringList();
    QTest::newRow("only the parallel menus changed: asked again, with parallel number 1")
        << menu << "" << "" << orderMenu << "1" << orderMenu << "2" << true << orderMenu << "2"
        << returned << QStringList() << QStringList {kMenuCall};
    // An empty target passes without a look-up although it differs from the filled one. The return
    // field is left as it was, unlike after a change to another session.
    QTest::newRow("emptied: nothing asked")
        << session << "" << "" << customers << "" << "" << "" << true << "" << "" << returned
        << QStringList() << QStringList();
    // The session dmcom1500m000 exists, as the rows above show, yet it is refused here: without a
    // chosen type the menu function is asked, and it knows no menu of that name.
    QTest::newRow("no zoom type chosen: asked as a menu")
        << "" << "" << "" << "" << "" << customers << "" << false << "" << "" << returned
        << QStringList {"3.14 dmcom1500m000||"} << QStringList {kMenuCall};
}

// The fill notes the record's target as the last accepted one; the check
// then asks only for what the user changed on this sheet.
void TestHostChecks::zoomTarget()
{
    QFETCH(QString, zoomType);
    QFETCH(QString, lastTarget);
    QFETCH(QString, lastParallel);
    QFETCH(QString, filledTarget);
    QFETCH(QString, filledParallel);
    QFETCH(QString, typedTarget);
    QFETCH(QString, typedParallel);
    QFETCH(bool, accepted);
    QFETCH(QString, target);
    QFETCH(QString, parallel);
    QFETCH(QString, returnField);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, asked);

    // Set before the fill on purpose. gSaveOldValues() then replaces both with what the boxes
    // hold, so the refused rows below expect the filled values and not these.
    gsOldFieldZoomTo = lastTarget;
    gsOldParallelMenus = lastParallel;
    m_fixture.chooseZoomType(zoomType);
    c().setText(kZoomTo, filledTarget);
    c().setText(kParallel, filledParallel);
    c().setText(kReturnField, QStringLiteral("dmcom010.cuno"));
    // Reads the boxes as they stand, so the filled values have to be in place before it and the
    // typed ones may come only after it. Typed first, they would be noted as accepted and the
    // check would find nothing changed.
    gSaveOldValues(c(), QStringLiteral("Field &Properties"));
    c().setText(kZoomTo, typedTarget);
    c().setText(kParallel, typedParallel);
    m_fixture.forget();

    QCOMPARE(mbValidateFieldZoomTo(c()), accepted);
    QCOMPARE(c().text(kZoomTo), target);
    QCOMPARE(c().text(kParallel), parallel);
    // After a refusal the noted values equal what the boxes hold again, so leaving the box once
    // more raises no second question.
    QCOMPARE(gsOldFieldZoomTo, accepted ? typedTarget : filledTarget);
    QCOMPARE(gsOldParallelMenus, accepted ? typedParallel : filledParallel);
    QCOMPARE(c().text(kReturnField), returnField);
    QCOMPARE(m_fixture.messages(), shown);
    // Each logged call is cut at its first bracket. The list then checks which functions were
    // asked, how often and in which order, without tying the rows to the arguments.
    QStringList functions;
    for (const QString &call : m_fixture.calls())
        functions << call.section(QLatin1Char('('), 0, 0);
    QCOMPARE(functions, asked);

    // A session found leaves its main table for the sheet.
    const bool sessionFound = accepted && asked == QStringList {kSessionCall};
    // The tag stays empty for a menu, for a refusal and for a target that was not asked about. The
    // row that changes only the parallel menus also counts as a session found.
    QCOMPARE(c().tag(kSessionTableZoom), sessionFound ? QStringLiteral("dmcom010") : QString());
}

// The menu zoom leaves its own parallel menus in the box; the message names
// the menu with the parallel menus the box holds again.
void TestHostChecks::menuTargetRestoresParallelMenusBeforeItsMessage()
{
    m_fixture.chooseZoomType(QStringLiteral("menu"));
    c().setText(kParallel, QStringLiteral("1"));
    gSaveOldValues(c(), QStringLiteral("Field &Properties"));
    c().setText(kParallel, QStringLiteral("2"));
    c().setText(kZoomTo, QStringLiteral("dmordnomenu"));

    QStringList boxesAtTheMessage;
    // The order of the steps can be seen only while the message is up: once the check has
    // returned, both boxes have been put back. The hook therefore copies the boxes at that moment.
    m_fixture.host.messages->onShow = [this, &boxesAtTheMessage](const auto &) {
        boxesAtTheMessage << c().text(kZoomTo) << c().text(kParallel);
    };
    QVERIFY(!mbValidateFieldZoomTo(c()));
    // The parallel menus are already back at 1, while the target box still shows the refused text;
    // the target is put back after the message.
    QCOMPARE(boxesAtTheMessage, (QStringList {"dmordnomenu", "1"}));
    QCOMPARE(m_fixture.messages(), QStringList {"3.14 dmordnomenu1||"});
    // The target is split into the package dm, the module ord and the rest, padded with 2 blanks
    // to 8 characters. The argument after it is 1, although the box held 2 when the check began.
    QVERIFY2(m_fixture.calls(kMenuCall).first().startsWith(
                 "get.menu.vrc(\"2\",\"dm\",\"ord\",\"nomenu  \",\"1\","),
             qPrintable(m_fixture.calls(kMenuCall).first()));
}

// What the check accepts is what a later refusal on the same sheet gives
// back, and the next field's sheet gives back its own target; a target put
// back by a refusal is accepted again without a question and keeps the
// return field.
void TestHostChecks::acceptedTargetIsWhatARefusalPutsBack()
{
    m_fixture.chooseZoomType(QStringLiteral("session"));
    c().setText(kZoomTo, QStringLiteral("dmord1190s000"));
    gSaveOldValues(c(), QStringLiteral("Field &Properties"));

    c().setText(kZoomTo, QStringLiteral("dmcom1500m000"));
    // Moves the value a refusal gives back from dmord1190s000, with which the sheet was filled, to
    // dmcom1500m000. The next refusal below shows the second one.
    QVERIFY(mbValidateFieldZoomTo(c()));
    // Filled again because accepting another session has just emptied it. Otherwise the last
    // comparison of this part could not tell a kept return field from one that was emptied.
    c().setText(kReturnField, QStringLiteral("dmcom010.cuno"));
    c().setText(kZoomTo, QStringLiteral("dmcom9999m000"));
    QVERIFY(!mbValidateFieldZoomTo(c()));
    QCOMPARE(c().text(kZoomTo), QStringLiteral("dmcom1500m000"));
    m_fixture.forget();
    QVERIFY(mbValidateFieldZoomTo(c()));
    QCOMPARE(m_fixture.calls(), QStringList());
    QCOMPARE(c().text(kReturnField), QStringLiteral("dmcom010.cuno"));

    // The next field, filled without a zoom target.
    c().setText(kZoomTo, QString());
    // Saving while the box is empty makes the empty text the value to give back. Without this
    // second fill the refusal below would bring back dmcom1500m000, the target of the field
    // before.
    gSaveOldValues(c(), QStringLiteral("Field &Properties"));
    c().setText(kZoomTo, QStringLiteral("dmcom9999m000"));
    QVERIFY(!mbValidateFieldZoomTo(c()));
    QCOMPARE(c().text(kZoomTo), QString());
    QCOMPARE(gsOldFieldZoomTo, QString());
}

// The list offers only the zoom types with a description: with the session
// type undescribed, "Menu" is the second entry, which by its position
// would be the session type.
void TestHostChecks::zoomTypeIsTheChosenEntrysValue()
{
    // Has to come before the list is filled, because the list leaves out a type without a
    // description at that moment. Menu then moves up to index 1, counted from 0.
    gaZoomTypes[2].sDescription.clear();
    m_fixture.fillZoomList();
    m_fixture.chooseZoomType(QStringLiteral("menu"));
    QCOMPARE(c().listIndex(QStringLiteral("cboFieldZoom")), 1);

    c().setText(kZoomTo, QStringLiteral("dmordordmenu1"));
    c().setText(kParallel, QStringLiteral("1"));
    m_fixture.forget();
    QVERIFY(mbValidateFieldZoomTo(c()));
    // Asking the menu function proves that the type was taken from the value of the chosen entry.
    // Read from the position 1 it would have been the session type, and the session function would
    // have been asked.
    QCOMPARE(m_fixture.calls(kMenuCall).size(), 1);
    QCOMPARE(m_fixture.calls(kSessionCall), QStringList());

    c().setText(kZoomTo, QStringLiteral("dmordnomenu"));
    m_fixture.forget();
    QVERIFY(!mbValidateFieldZoomTo(c()));
    QCOMPARE(m_fixture.messages(), QStringList {"3.14 dmordnomenu1||"});
}

// ---- Zoom return field ----------------------------------------------------------------

void TestHostChecks::returnField_data()
{
    QTest::addColumn<QString>("zoomType");
    QTest::addColumn<QString>("zoomTarget");
    QTest::addColumn<QString>("sessionTable");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("sessionTableAfter");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("sessionQuestions");

    const QString session = QStringLiteral("session");
    const QString customers = QStringLiteral("dmcom1500m000");
    const QString customerTable = QStringLiteral("dmcom010");

    // The text is lowered before its table part is compared, so DMCOM010.CUNO fits the main table
    // dmcom010. The table is known already, hence no question.
    QTest::newRow("capitals lowered and accepted")
        << session << customers << customerTable << ""
        << "DMCOM010.CUNO" << true << "dmcom010.cuno" << customerTable << QStringList() << 0;
    // The part before the dot, dmord100, is not the main table dmcom010 of the session. Unlike a
    // refused target, the text is not replaced by the last accepted one but stays in the box.
    QTest::newRow("another table: refused, left lower-cased")
        << session << customers << customerTable << ""
        << "dmord100.orno" << false << "dmord100.orno" << customerTable
        << QStringList {"2.15 dmord100.orno|dmcom010|"} << 0;
    // With a target but no known main table, the check asks for the session, notes dmcom010 and
    // then compares. A later check finds the table noted and has no need to ask.
    QTest::newRow("main table asked for once while unknown")
        << session << customers << ""
        << ""
        << "dmcom010.cuno" << true << "dmcom010.cuno" << customerTable << QStringList() << 1;
    QTest::newRow("no target and no main table: refused with an empty table")
        << session << ""
        << ""
        << ""
        << "dmord100.orno" << false << "dmord100.orno"
        << "" << QStringList {"2.15 dmord100.orno||"} << 0;
    // The session is asked for and has no main table, so the noted table stays empty and no table
    // field can match it. The row above gets the same refusal without a question, as it has no
    // target to ask about.
    QTest::newRow("a session without main table: refused")
        << session << "dmord1190s000"
        << ""
        << ""
        << "dmord100.orno" << false << "dmord100.orno"
        << "" << QStringList {"2.15 dmord100.orno||"} << 1;
    // The typed text has no dot and so names no table to compare. It passes even though the main
    // table is unknown, but it is still lowered.
    QTest::newRow("not of the table-field form: accepted without a question")
        << session << ""
        << ""
        << ""
        << "ABC" << true << "abc"
        << "" << QStringList() << 0;
    // The same text with the same empty target is refused further up. It passes here only because
    // it equals the last accepted value.
    QTest::newRow("unchanged: nothing asked") << session << ""
                                              << ""
                                              << "dmord100.orno"
                                              << "dmord100.orno" << true << "dmord100.orno"
                                              << "" << QStringList() << 0;
    QTest::newRow("emptied") << session << customers << customerTable << "dmcom010.cuno"
                             << "" << true << "" << customerTable << QStringList() << 0;
    QTest::newRow("a menu: lowered only") << "menu"
                                          << "dmordordmenu1"
                                          << ""
                                          << ""
                                          << "DMORD100.ORNO" << true << "dmord100.orno"
                                          << "" << QStringList() << 0;
    // The capitals in the box show that this refusal comes before the lowering. It is also the one
    // refusal in this table that shows no message.
    QTest::newRow("outside the code page: refused as typed, no message")
        << session << customers << customerTable << ""
        << "DMCOM010.CAF\u00c9" << false << "DMCOM010.CAF\u00c9" << customerTable << QStringList()
        << 0;
}

void TestHostChecks::returnField()
{
    QFETCH(QString, zoomType);
    QFETCH(QString, zoomTarget);
    QFETCH(QString, sessionTable);
    QFETCH(QString, last);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, box);
    QFETCH(QString, sessionTableAfter);
    QFETCH(QStringList, shown);
    QFETCH(int, sessionQuestions);

    // The sheet enables the session-table zoom for the session type only.
    m_fixture.chooseZoomType(zoomType);
    c().setEnabled(kSessionTableZoom, zoomType == QLatin1String("session"));
    c().setText(kZoomTo, zoomTarget);
    gsZoomSessionTable = sessionTable;
    gsOldZoomReturnField = last;
    c().setText(kReturnField, typed);
    m_fixture.forget();

    QCOMPARE(mbValidateZoomReturnField(c()), accepted);
    QCOMPARE(c().text(kReturnField), box);
    // What is noted is the lowered text and not the typed one. Otherwise the next check would
    // compare dmcom010.cuno with DMCOM010.CUNO and take an untouched box for a changed one.
    QCOMPARE(gsOldZoomReturnField, accepted ? box : last);
    QCOMPARE(gsZoomSessionTable, sessionTableAfter);
    QCOMPARE(m_fixture.messages(), shown);
    QCOMPARE(m_fixture.calls(kSessionCall).size(), sessionQuestions);
    QCOMPARE(m_fixture.calls().size(), sessionQuestions);
    // Guards first() for the rows without a question. From dmcom1500m000 the three characters
    // after the package are com, so the call has to begin with the arguments dm and com.
    if (sessionQuestions > 0)
        QVERIFY2(m_fixture.calls().first().startsWith(
                     QStringLiteral("get.session.vrc(\"dm\",\"%1\",\"").arg(zoomTarget.mid(2, 3))),
                 qPrintable(m_fixture.calls().first()));
}

// ---- Icon and parent table ------------------------------------------------------------

void TestHostChecks::icon_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("questions");

    // Two questions for one name, because icon() runs the check twice and no accepted name is kept
    // that would save the second one.
    QTest::newRow("in the form's image group") << "ordlogo" << true << QStringList() << 2;
    // The message appears once for each of the two checks, with the refused name and the image
    // group of the form.
    QTest::newRow("not in it: refused, the name stays")
        << "nologo" << false << QStringList {"2.36 nologo|form_dm|", "2.36 nologo|form_dm|"} << 2;
    QTest::newRow("empty: nothing asked") << "" << true << QStringList() << 0;
}

// Checked twice: the icon keeps no last accepted name, so every check of a
// name asks.
void TestHostChecks::icon()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QStringList, shown);
    QFETCH(int, questions);

    c().setText(QStringLiteral("txtIcon"), typed);
    m_fixture.forget();
    QCOMPARE(mbValidateIcon(c()), accepted);
    QCOMPARE(mbValidateIcon(c()), accepted);
    QCOMPARE(c().text(QStringLiteral("txtIcon")), typed);
    QCOMPARE(m_fixture.messages(), shown);
    QCOMPARE(m_fixture.calls(QStringLiteral("validate.iconname")).size(), questions);
    QCOMPARE(m_fixture.calls().size(), questions);
}

void TestHostChecks::parentTable_data()
{
    QTest::addColumn<int>("selection");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("asked");

    // The name is split by position: dm is the package, ord the module and 100 the rest.
    QTest::newRow("a table of the host")
        << 1 << "dmord100" << true << QStringList() << "check.table.exists(\"dm\",\"ord\",\"100\")";
    QTest::newRow("unknown table") << 1 << "dmord999" << false << QStringList {"2.43 dmord999||"}
                                   << "check.table.exists(\"dm\",\"ord\",\"999\")";
    // Unlike the other boxes, an empty one is not let through here. The host is asked with three
    // empty parts and answers no, which is reported like an unknown table.
    QTest::newRow("empty, asked all the same")
        << 1 << "" << false << QStringList {"2.43 ||"} << "check.table.exists(\"\",\"\",\"\")";
    QTest::newRow("not a selection group: anything passes unasked")
        << 0 << "dmord999" << true << QStringList() << "";
    QTest::newRow("not a selection group, empty") << 0 << "" << true << QStringList() << "";
}

void TestHostChecks::parentTable()
{
    QFETCH(int, selection);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QStringList, shown);
    QFETCH(QString, asked);

    // The check box decides whether the parent table matters: with 0 the check passes without
    // reading the host, whatever the box holds.
    c().setValue(QStringLiteral("chkSelection"), selection);
    c().setText(QStringLiteral("txtParentTable"), typed);
    m_fixture.forget();
    QCOMPARE(mbValidateParentTable(c()), accepted);
    // The typed name stays in each of the rows, the refused ones included, since there is no
    // earlier value that could be put back.
    QCOMPARE(c().text(QStringLiteral("txtParentTable")), typed);
    QCOMPARE(m_fixture.messages(), shown);
    QCOMPARE(m_fixture.calls(), asked.isEmpty() ? QStringList() : QStringList {asked});
}

// The existence question the domain check shares, by box name.
void TestHostChecks::existenceByBoxName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("domainCode");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("asked");

    QTest::newRow("a domain of the package") << "txtDomainCode"
                                             << "stat" << true << "get.domain.vrc";
    QTest::newRow("an unknown domain") << "txtDomainCode"
                                       << "nope" << false << "get.domain.vrc";
    // A box the function does not know by name gives false and no call. A false answer therefore
    // does not by itself mean that the host was asked.
    QTest::newRow("the field name is not asked for") << "txtFieldName"
                                                     << "stat" << false << "";
    QTest::newRow("the package box is not asked for") << "txtDomainPackage"
                                                      << "stat" << false << "";
}

void TestHostChecks::existenceByBoxName()
{
    QFETCH(QString, name);
    QFETCH(QString, domainCode);
    QFETCH(bool, exists);
    QFETCH(QString, asked);

    // The three boxes are filled in each row, so the false for txtFieldName and txtDomainPackage
    // cannot come from an empty box.
    c().setText(QStringLiteral("txtDomainPackage"), QStringLiteral("dm"));
    c().setText(QStringLiteral("txtDomainCode"), domainCode);
    c().setText(QStringLiteral("txtFieldName"), QStringLiteral("dmord100.orno"));
    m_fixture.forget();
    QCOMPARE(mbExistsInHost(c(), name), exists);
    QStringList functions;
    for (const QString &call : m_fixture.calls())
        functions << call.section(QLatin1Char('('), 0, 0);
    QCOMPARE(functions, asked.isEmpty() ? QStringList() : QStringList {asked});
}

// ---- A look-up the host refused ----------------------------------------------------

namespace {

using BoxTexts = QList<QPair<QString, QString>>;

// The last accepted values the checks keep, by name.
QString *lastAccepted(const QString &name)
{
    // Holds the addresses of the program's variables and not copies, so the test can set a value
    // through it before the check and read the same variable afterwards.
    static const QHash<QString, QString *> olds {
        {QStringLiteral("message"), &gsOldMessage},
        {QStringLiteral("target"), &gsOldFieldZoomTo},
        {QStringLiteral("parallel"), &gsOldParallelMenus},
        {QStringLiteral("returnField"), &gsOldZoomReturnField},
        {QStringLiteral("sessionTable"), &gsZoomSessionTable},
        {QStringLiteral("domainPackage"), &gsOldDomainPackage},
        {QStringLiteral("domainCode"), &gsOldDomainCode},
    };
    // An unknown name gives a null pointer, and the callers dereference the result without a test.
    // The names used in the rows have to be among the keys above.
    return olds.value(name);
}

} // namespace

// The host refuses the look-up of a check (it answers an error, as it does
// for a dictionary another program holds): that is no answer. The check
// refuses without a box of its own (the call path has shown the host's
// error), every box keeps what was typed, nothing is noted as accepted,
// and the next check asks again and accepts.
void TestHostChecks::refusedLookUpIsNoAnswer_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("zoomType");
    QTest::addColumn<BoxTexts>("boxes"); // set in this order, the checked box last
    QTest::addColumn<BoxTexts>("last"); // the last accepted values
    QTest::addColumn<QString>("refused"); // the function the host refuses

    // The noted code dmord0002 has to differ from the typed one; otherwise the check would pass as
    // unchanged and the refused function would not be called.
    QTest::newRow("message code")
        << "message" << "" << BoxTexts {{kMessage, "dmord0001"}}
        << BoxTexts {{"message", "dmord0002"}} << kMessageCall;
    QTest::newRow("zoom target, a session")
        << "zoomTo" << "session"
        << BoxTexts {{kReturnField, "dmcom010.cuno"}, {kZoomTo, "dmord1120m000"}}
        << BoxTexts {{"target", "dmcom1500m000"}} << kSessionCall;
    QTest::newRow("zoom target, a menu with other parallel menus")
        << "zoomTo" << "menu" << BoxTexts {{kParallel, "2"}, {kZoomTo, "dmordordmenu1"}}
        << BoxTexts {{"target", "dmordordmenu9"}, {"parallel", "1"}} << kMenuCall;
    // The noted main table is emptied on purpose. Were it known, the check would compare the
    // tables without the host and the injected error would not be met.
    QTest::newRow("zoom return field, the session's main table unknown yet")
        << "returnField" << "session"
        << BoxTexts {{kZoomTo, "dmcom1500m000"}, {kReturnField, "dmcom010.dsca"}}
        << BoxTexts {{"returnField", "dmcom010.cuno"}, {"sessionTable", ""}} << kSessionCall;
    QTest::newRow("domain")
        << "domain" << "" << BoxTexts {{"txtDomainPackage", "dm"}, {"txtDomainCode", "dsca"}}
        << BoxTexts {{"domainPackage", "dm"}, {"domainCode", "stat"}} << "get.domain.vrc";
    QTest::newRow("icon") << "icon" << "" << BoxTexts {{"txtIcon", "ordlogo"}} << BoxTexts {}
                          << "validate.iconname";
    QTest::newRow("parent table")
        << "parentTable" << "" << BoxTexts {{"txtParentTable", "dmcom010"}} << BoxTexts {}
        << "check.table.exists";
}

void TestHostChecks::refusedLookUpIsNoAnswer()
{
    QFETCH(QString, check);
    QFETCH(QString, zoomType);
    QFETCH(BoxTexts, boxes);
    QFETCH(BoxTexts, last);
    QFETCH(QString, refused);

    // The table holds plain function pointers. The domain check takes two box names besides the
    // controls, so a lambda without captures, which converts to such a pointer, fills them in.
    const QHash<QString, bool (*)(SheetControls &)> checks {
        {QStringLiteral("message"), mbValidateMessage},
        {QStringLiteral("zoomTo"), mbValidateFieldZoomTo},
        {QStringLiteral("returnField"), mbValidateZoomReturnField},
        {QStringLiteral("domain"),
         [](SheetControls &c) {
             return mbValidateDomain(c, QStringLiteral("txtDomainPackage"),
                                     QStringLiteral("txtDomainCode"));
         }},
        {QStringLiteral("icon"), mbValidateIcon},
        {QStringLiteral("parentTable"), mbValidateParentTable},
    };
    const auto run = checks.value(check);
    // A name without an entry gives a null pointer, which is reported here instead of being called
    // below.
    QVERIFY(run);

    if (!zoomType.isEmpty())
        m_fixture.chooseZoomType(zoomType);
    c().setEnabled(kSessionTableZoom, zoomType == QLatin1String("session"));
    // Needed for the parent table, which is not asked about at 0. It is set in each row, as the
    // other checks listed do not depend on it in this test.
    c().setValue(QStringLiteral("chkSelection"), 1);
    for (const auto &[box, text] : boxes)
        c().setText(box, text);
    for (const auto &[name, value] : last)
        *lastAccepted(name) = value;
    m_fixture.forget();

    // Comes after forget() and aims at one function by name. It is meant for a single call: the
    // same check is run again below with nothing set up in between and has to get its answer.
    m_fixture.host.host->injectHostError(kLibExtInt, refused);
    QVERIFY(!run(c()));
    for (const auto &[box, text] : boxes)
        QCOMPARE(c().text(box), text);
    // If the refused value had been noted, the next check would take it for unchanged and accept
    // it without the host having confirmed it.
    for (const auto &[name, value] : last)
        QCOMPARE(*lastAccepted(name), value);
    // The one box is the call path's, for the refused call.
    const QStringList shown = m_fixture.messages();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(refused + QLatin1Char('(')), qPrintable(shown.first()));
    // Exactly one call also shows that the check does not try again by itself after the error.
    QCOMPARE(m_fixture.calls(refused).size(), 1);

    // Asked again, the host answers: accepted as typed.
    m_fixture.forget();
    if (check == QLatin1String("domain"))
        return; // its acceptance goes on into the sheet (tst_domainchecks)
    QVERIFY(run(c()));
    // The rows list the checked box last, so this is the box whose typed text has to be still
    // there after the acceptance.
    QCOMPARE(c().text(boxes.last().first), boxes.last().second);
    QCOMPARE(m_fixture.messages(), QStringList());
    QCOMPARE(m_fixture.calls(refused).size(), 1);
}

// Supplies main() for this test program. The moc file has to be included below it because the
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestHostChecks)
#include "tst_hostchecks.moc"
