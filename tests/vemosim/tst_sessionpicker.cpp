// The interactive sessions: the picker's and the form-command list's logic
// without windows, and the dialogs themselves offscreen, each closed from a
// timer so that no test can hang; the names and texts they show stand as
// they are, even where they look like markup.

#include "DictionaryLockHolder.h"
#include "MarkupTexts.h"
#include "SimulatorTestSupport.h"
#include "VemoDictionaryFixture.h"
#include "vemosim/InteractiveProvider.h"
#include "vemosim/PickerLogic.h"
#include "vemosim/ScriptedProvider.h"
#include "vemosim/SessionCommandList.h"
#include "vemosim/VemoSimulator.h"


#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace qme;
using namespace qme::sim;
using namespace qme::sim::test;

namespace {

QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

// Every row shares clan, cpac and vers, so the three arguments alone tell rows apart. The desc is
// the code plus " text", for instance "dmpart text", and the filter tests search for that too.
QVariantMap labelRow(const QString &clab, qint64 lhgt, qint64 leng)
{
    return {{"clan", "2"},  {"cpac", "dm"},  {"clab", clab},          {"lhgt", lhgt},
            {"leng", leng}, {"vers", "D01"}, {"desc", clab + " text"}};
}

// Presses whichever button accepts the dialog, for use inside a driver's callback. A failed
// QVERIFY leaves only this helper: the failure is recorded, but the dialog is then not clicked and
// the caller carries on.
void clickOk(QWidget *dialog)
{
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    // A window that saves may offer Save in place of OK; both count as accepting.
    if (!ok)
        ok = buttons->button(QDialogButtonBox::Save);
    // A click on a disabled button does nothing and reports nothing, so the enabled state is
    // checked first.
    QVERIFY(ok && ok->isEnabled());
    ok->click();
}

// A dictionary with five labels, in key order: 0 dmorda 1/10, 1 dmorno
// 1/10, 2 dmorno 1/20, 3 dmorno 2/20, 4 dmpart 1/30.
bool fillLabels(VemoDictionaryFixture &fixture)
{
    // The rows go in last key first, so a test that finds them in key order knows that the order
    // comes from the key and not from the insertion.
    return fixture.create()
        && fixture.insert("kxadv140",
                          {labelRow("dmpart", 1, 30), labelRow("dmorno", 2, 20),
                           labelRow("dmorno", 1, 20), labelRow("dmorno", 1, 10),
                           labelRow("dmorda", 1, 10)});
}

// %1 takes the start key and %2 the record that the session fills. The same template builds the
// call and the expected echo, so a test names only what should change between them.
const QString kLabelZoom = "start.vemo.session(\"kxadv1140m000\",\"kxadv140\",\"%1\",0,"
                           "\"clab ,leng ,lhgt\",\"%2\",\"\")";
// The full key of row 2: clan 2, cpac dm, the code padded with blanks to 17 characters, then
// height 1 and length 20, each with its sign.
const QString kFullKey = "2dmdmorno           +1+20";

// The pick request the host makes of the label zoom, as a provider gets it.
bool pickRequest(VemoDictionaryFixture &fixture, SessionRequest *request)
{
    // Runs the real call against a provider that only copies the request out, so the logic tests
    // work on what the host builds and not on a request made up by hand. The outcome of the call
    // is dropped; an empty verdict means the provider saw what it was told to expect.
    auto provider = std::make_shared<ScriptedProvider>();
    SessionExpectation e;
    e.call = "start.vemo.session";
    e.check = [request](const SessionRequest &seen) { *request = seen; };
    provider->expect(e);
    VemoSimulator::Config config = fixture.config();
    config.sessionProvider = provider;
    VemoSimulator sim(config);
    call(sim, kExtInt, kLabelZoom.arg(kFullKey, blanks(100)));
    return provider->verdict().isEmpty();
}

// The seven columns from clan to cfrm must hold the same values as in formKey(), since the edits
// expected by the tests are built from that key together with the sern.
QVariantMap commandRow(qint64 sern, const QString &mscf)
{
    return {{"clan", "3"},   {"cpac", "dm"},        {"vers", "D01"}, {"rele", "00"}, {"cust", ""},
            {"cmod", "ord"}, {"cfrm", "1110m0001"}, {"sern", sern},  {"btyp", 1},    {"mscf", mscf},
            {"sequ", 0}};
}

// The part of the key that all commands of one form share; the sern, which tells them apart, is
// left out and added for each edit.
QVariantMap formKey()
{
    return {{"clan", "3"}, {"cpac", "dm"},  {"vers", "D01"},      {"rele", "00"},
            {"cust", ""},  {"cmod", "ord"}, {"cfrm", "1110m0001"}};
}

} // namespace

// Qt Test runs the private slots in the order declared and takes the rows of a test from the slot
// of the same name with _data added, so the two must be renamed together. Each test that needs a
// dictionary builds its own fixture, so rows stored by one are not seen by the next.
class TestSessionPicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pickerOpensOnTheStartRow();
    void pickerFilter_data();
    void pickerFilter();
    void pickerKeys_data();
    void pickerKeys();
    void commandListEdits();
    void commandListRefusals_data();
    void commandListRefusals();
    void pickerDialogOkAnswersTheRecord();
    void pickerDialogFilterAndEnter();
    void pickerDialogKeysInTheFilter_data();
    void pickerDialogKeysInTheFilter();
    void pickerDialogClosedIsNoChoice();
    void commandDialogAddsARow();
    void iconDialogChooses();
    void documentDialogSaves();
    void savedUnderALockTheWindowStaysOpen_data();
    void savedUnderALockTheWindowStaysOpen();
    void sessionTextsShowAsTheyStand_data();
    void sessionTextsShowAsTheyStand();
};

// Checks the picker's logic on the full key: the start row, the cells, the record made from the
// current row and the answer that goes with it.
void TestSessionPicker::pickerOpensOnTheStartRow()
{
    VemoDictionaryFixture fixture;
    QVERIFY2(fillLabels(fixture), qPrintable(fixture.reason()));
    SessionRequest request;
    QVERIFY(pickRequest(fixture, &request));

    PickerLogic logic(request);
    QCOMPARE(logic.startRow(), 2);
    QCOMPARE(logic.currentRow(), 2);
    QCOMPARE(logic.rowCount(), 5);
    QCOMPARE(logic.columns().size(), 11);
    // Cells are addressed by row, then column: column 2 is clab and column 4 is leng.
    QCOMPARE(logic.cellText(2, 2), "dmorno");
    QCOMPARE(logic.cellText(2, 4), "20");
    // The record follows the field list of the call, clab, leng, lhgt: 17 characters of code,
    // "020" and "01" make 22, and 78 blanks fill it up to the 100 passed in.
    QCOMPARE(logic.record().record, "dmorno           02001" + blanks(78));
    QCOMPARE(logic.pick().row, request.rows.at(2));

    QVERIFY(logic.setCurrent(4));
    QCOMPARE(logic.record().record, "dmpart           03001" + blanks(78));
    // -1 is a valid argument that clears the selection. With no current row the pick turns into a
    // cancel and the record is empty, not blank-filled.
    QVERIFY(logic.setCurrent(-1));
    QCOMPARE(logic.pick().kind, SessionAnswer::Kind::Cancel);
    QCOMPARE(logic.record().record, QString());
}

// Each row gives a filter, the rows it leaves and the current row that results. The current row
// stays if it is still shown; otherwise the first shown row takes over.
void TestSessionPicker::pickerFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("shown");
    // The current row afterwards; it was the start row 2.
    QTest::addColumn<int>("current");

    QTest::newRow("none") << "" << QList<int> {0, 1, 2, 3, 4} << 2;
    // A filter of blanks alone hides nothing, although the cells hold few or no runs of two
    // blanks.
    QTest::newRow("only blanks") << "  " << QList<int> {0, 1, 2, 3, 4} << 2;
    QTest::newRow("case ignored") << "DMORNO" << QList<int> {1, 2, 3} << 2;
    QTest::newRow("any column") << "20" << QList<int> {2, 3} << 2;
    // The match is on part of a cell, here within the desc "dmpart text", and that blank inside
    // the filter counts as part of the text.
    QTest::newRow("description") << "part TEXT" << QList<int> {4} << 4;
    // "orda" hides the start row 2, so the current row moves to 0, the only one left.
    QTest::newRow("current hidden") << "orda" << QList<int> {0} << 0;
    // With no row left there is no current row either, which shows as -1.
    QTest::newRow("nothing") << "zzz" << QList<int>() << -1;
}

void TestSessionPicker::pickerFilter()
{
    QFETCH(QString, filter);
    QFETCH(QList<int>, shown);
    QFETCH(int, current);

    VemoDictionaryFixture fixture;
    QVERIFY2(fillLabels(fixture), qPrintable(fixture.reason()));
    SessionRequest request;
    QVERIFY(pickRequest(fixture, &request));

    PickerLogic logic(request);
    logic.setFilter(filter);
    QCOMPARE(logic.shownRows(), shown);
    QCOMPARE(logic.currentRow(), current);
    // A row can be made current exactly when it is shown. This loop moves the current row, so the
    // row the filter left had to be compared before it.
    for (int row = 0; row < logic.rowCount(); ++row)
        QCOMPARE(logic.setCurrent(row), shown.contains(row));
    // Clearing the filter shows every row again and keeps the current one.
    logic.setFilter(QString());
    QCOMPARE(logic.shownRows().size(), 5);
}

// Each row names a filter, a starting row, the keys and the result. Row numbers are those of the
// whole list, not positions among the shown rows.
void TestSessionPicker::pickerKeys_data()
{
    QTest::addColumn<QString>("filter");
    // The current row before the keys; -1 for none.
    QTest::addColumn<int>("from");
    // Each key as its Qt code; Ctrl added to the keys of the row when set.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<int>("pageRows");
    // Whether the keys were taken, and the current row afterwards.
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("current");

    const int down = Qt::Key_Down;
    const int up = Qt::Key_Up;
    const int pageDown = Qt::Key_PageDown;
    const int pageUp = Qt::Key_PageUp;
    QTest::newRow("down twice") << "" << 0 << QList<int> {down, down} << false << 3 << true << 2;
    QTest::newRow("up") << "" << 2 << QList<int> {up} << false << 3 << true << 1;
    QTest::newRow("down stops at the last row")
        << "" << 3 << QList<int> {down, down, down} << false << 3 << true << 4;
    QTest::newRow("up stops at the first row")
        << "" << 1 << QList<int> {up, up} << false << 3 << true << 0;
    // A page of 3 rows leads from 0 to 3; the next case starts at 3, where 3 + 3 would pass the
    // end and is held at 4.
    QTest::newRow("page down") << "" << 0 << QList<int> {pageDown} << false << 3 << true << 3;
    QTest::newRow("page down stops at the last row")
        << "" << 3 << QList<int> {pageDown} << false << 3 << true << 4;
    QTest::newRow("page up") << "" << 4 << QList<int> {pageUp} << false << 3 << true << 1;
    QTest::newRow("page up stops at the first row")
        << "" << 2 << QList<int> {pageUp} << false << 3 << true << 0;
    // A page size of 0 counts as 1, so the key still moves, here from 2 to 3.
    QTest::newRow("a page of no rows moves one")
        << "" << 2 << QList<int> {pageDown} << false << 0 << true << 3;
    // "a" shows rows 0 (dmorda) and 4 (dmpart) only.
    QTest::newRow("hidden rows are passed over")
        << "a" << 0 << QList<int> {down} << false << 3 << true << 4;
    // The shown rows are 0 and 4, so one page of one row up from 4 lands on 0 and not on the
    // hidden 3.
    QTest::newRow("a page counts shown rows")
        << "a" << 4 << QList<int> {pageUp} << false << 1 << true << 0;
    QTest::newRow("no current row: down takes the first")
        << "" << -1 << QList<int> {down} << false << 3 << true << 0;
    // Up without a current row does not wrap to the end: it takes the first shown row, as Down
    // does.
    QTest::newRow("no current row: up takes the first")
        << "" << -1 << QList<int> {up} << false << 3 << true << 0;
    // The key counts as taken even though there is nothing to move to, so it does not go on to the
    // filter box.
    QTest::newRow("nothing shown") << "zzz" << -1 << QList<int> {down} << false << 3 << true << -1;
    // Keys that edit text or move the text cursor must be reported as not taken, as the filter box
    // needs them itself.
    QTest::newRow("other keys stay in the box")
        << "" << 2 << QList<int> {int(Qt::Key_Left), int(Qt::Key_Home), int(Qt::Key_A)} << false
        << 3 << false << 2;
    QTest::newRow("with Ctrl they stay in the box")
        << "" << 2 << QList<int> {down, pageUp} << true << 3 << false << 2;
}

// Puts the logic in the starting state, sends the keys one by one and compares the row they end
// on. The filter must be set before the starting row, since a hidden row cannot be made current.
void TestSessionPicker::pickerKeys()
{
    QFETCH(QString, filter);
    QFETCH(int, from);
    QFETCH(QList<int>, keys);
    QFETCH(bool, ctrl);
    QFETCH(int, pageRows);
    QFETCH(bool, taken);
    QFETCH(int, current);

    VemoDictionaryFixture fixture;
    QVERIFY2(fillLabels(fixture), qPrintable(fixture.reason()));
    SessionRequest request;
    QVERIFY(pickRequest(fixture, &request));

    PickerLogic logic(request);
    logic.setFilter(filter);
    QVERIFY(logic.setCurrent(from));
    const Qt::KeyboardModifiers modifiers = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    // Every key of a case must give the same result, so a case cannot mix keys that are taken with
    // keys that are not.
    for (const int key : std::as_const(keys))
        QCOMPARE(logic.moveByKey(key, modifiers, pageRows), taken);
    QCOMPARE(logic.currentRow(), current);
    // The keypad's arrows move as the others do.
    if (taken && current >= 0) {
        QVERIFY(logic.setCurrent(logic.shownRows().constFirst()));
        QVERIFY(logic.moveByKey(Qt::Key_Down, Qt::KeypadModifier, pageRows));
        // Down from the first shown row reaches the second; where the filter leaves a single row,
        // the fallback expects it to stay on that one.
        QCOMPARE(logic.currentRow(), logic.shownRows().value(1, logic.shownRows().constFirst()));
    }
}

// Follows one list through a change, a removal and an addition, then compares the edits it hands
// to the host with ones built by hand.
void TestSessionPicker::commandListEdits()
{
    SessionCommandList list({commandRow(1, "print"), commandRow(2, "mail")}, formKey());
    // A list nobody has changed answers as a cancel, so the host is given no empty set of edits.
    QCOMPARE(list.answer().kind, SessionAnswer::Kind::Cancel);

    QVERIFY(list.setText(0, "mscf", "print all"));
    // Blanks around a number are dropped: " 7 " is stored as the number 7, as the expected update
    // shows.
    QVERIFY(list.setText(0, "sequ", " 7 "));
    QVERIFY(list.removeRow(1));
    const int added = list.addRow();
    // The new sern is one above the highest so far, 2 + 1 = 3. The removed row 2 still counts, so
    // its number is not given out again.
    QCOMPARE(list.value(added, "sern"), QVariant(qint64(3)));
    QVERIFY(list.setText(added, "btyp", "2"));
    QVERIFY(list.setText(added, "mscf", "fax"));
    QCOMPARE(list.text(added, "btyp"), "2");

    QVariantMap inserted = formKey();
    // An insert carries the whole key and every other column, including sequ, which was never
    // typed and starts at 0. The text "2" for btyp has become a number.
    inserted.insert(
        {{"sern", qint64(3)}, {"btyp", qint64(2)}, {"mscf", "fax"}, {"sequ", qint64(0)}});
    QVariantMap updated = formKey();
    // An update carries the key and only the columns that were changed; btyp was left alone and so
    // is missing.
    updated.insert({{"sern", qint64(1)}, {"mscf", "print all"}, {"sequ", qint64(7)}});
    QVariantMap deleted = formKey();
    deleted.insert("sern", qint64(2));
    // The edits come out as deletes, then updates, then inserts, whatever the order of the user's
    // steps; here the update was made first.
    QCOMPARE(list.edits(),
             QList<RowEdit>({{RowEdit::Op::Delete, "kxadv316", deleted},
                             {RowEdit::Op::Update, "kxadv316", updated},
                             {RowEdit::Op::Insert, "kxadv316", inserted}}));
    QCOMPARE(list.answer().kind, SessionAnswer::Kind::Edits);

    // A row added and removed again leaves no edit, and its sern is not
    // taken again.
    SessionCommandList again({commandRow(1, "print")}, formKey());
    // The added row gets sern 2 and is removed at once; the next one gets 3.
    QVERIFY(again.removeRow(again.addRow()));
    QCOMPARE(again.edits(), QList<RowEdit>());
    QCOMPARE(again.value(again.addRow(), "sern"), QVariant(qint64(3)));
}

// Each row is a column and a text that setText must turn down on a list with one stored command.
void TestSessionPicker::commandListRefusals_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");

    QTest::newRow("the key") << "sern"
                             << "9";
    QTest::newRow("a column not shown") << "cfrm"
                                        << "x";
    QTest::newRow("letters in a number") << "btyp"
                                         << "two";
    // btyp takes "2" in the test above, while the four digits of "1000" are refused and not cut
    // short.
    QTest::newRow("number too wide") << "btyp"
                                     << "1000";
    QTest::newRow("text too long") << "mscf" << QString(26, QLatin1Char('x'));
}

// A refusal has three signs: setText returns false, the reason is filled, and the list holds no
// edit, so the rejected text leaves no trace.
void TestSessionPicker::commandListRefusals()
{
    QFETCH(QString, column);
    QFETCH(QString, text);

    SessionCommandList list({commandRow(1, "print")}, formKey());
    QString reason;
    QVERIFY(!list.setText(0, column, text, &reason));
    QVERIFY(!reason.isEmpty());
    QCOMPARE(list.edits(), QList<RowEdit>());
}

// Takes the whole path from the call through the real dialog and back into the call's last but one
// argument.
void TestSessionPicker::pickerDialogOkAnswersTheRecord()
{
    VemoDictionaryFixture fixture;
    QVERIFY2(fillLabels(fixture), qPrintable(fixture.reason()));
    VemoSimulator::Config config = fixture.config();
    config.sessionProvider = std::make_shared<InteractiveProvider>();
    VemoSimulator sim(config);

    int selected = -1;
    // The call does not return until the window has closed, so the driver has to exist before it.
    // The selected row is read before OK, while the table is still in use.
    const ModalDriver driver("sessionPicker", [&selected](QWidget *dialog) {
        selected = dialog->findChild<QTableWidget *>("pickerTable")->currentRow();
        clickOk(dialog);
    });
    const Outcome o = call(sim, kExtInt, kLabelZoom.arg(kFullKey, blanks(100)));

    QVERIFY(driver.acted());
    QCOMPARE(selected, 2);
    QCOMPARE(o.returnValue, "0");
    // The echo is the call with its record filled in; the start key and the other arguments come
    // back unchanged.
    QCOMPARE(o.echo, kLabelZoom.arg(kFullKey, "dmorno           02001" + blanks(78)));
}

// "2dm" fits every label, so it is the filter that decides: "PART" leaves only dmpart, which
// becomes current, and Return in the filter box picks it.
void TestSessionPicker::pickerDialogFilterAndEnter()
{
    VemoDictionaryFixture fixture;
    QVERIFY2(fillLabels(fixture), qPrintable(fixture.reason()));
    VemoSimulator::Config config = fixture.config();
    config.sessionProvider = std::make_shared<InteractiveProvider>();
    VemoSimulator sim(config);

    const ModalDriver driver("sessionPicker", [](QWidget *dialog) {
        auto *filter = dialog->findChild<QLineEdit *>("pickerFilter");
        filter->setText("PART");
        QTest::keyClick(filter, Qt::Key_Return);
    });
    const Outcome o = call(sim, kExtInt, kLabelZoom.arg("2dm", blanks(30)));

    QVERIFY(driver.acted());
    // The record passed in has 30 characters this time, so 8 blanks follow the 22 of the label.
    QCOMPARE(o.echo, kLabelZoom.arg("2dm", "dmpart           03001" + blanks(8)));
}

void TestSessionPicker::pickerDialogKeysInTheFilter_data()
{
    // "2dm" opens on the first row, the full key on row 2.
    QTest::addColumn<QString>("startKey");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("keys");
    // The label picked by Enter: its code, length and height.
    QTest::addColumn<QString>("picked");

    const int down = Qt::Key_Down;
    const int up = Qt::Key_Up;
    QTest::newRow("down, down") << "2dm"
                                << "" << QList<int> {down, down} << "dmorno           02001";
    QTest::newRow("down, down, up")
        << "2dm"
        << "" << QList<int> {down, down, up} << "dmorno           01001";
    QTest::newRow("up") << kFullKey << "" << QList<int> {up} << "dmorno           01001";
    // From row 0 to row 4 in one step: this holds only while a page of the dialog's table spans at
    // least four rows.
    QTest::newRow("page down to the last row")
        << "2dm"
        << "" << QList<int> {int(Qt::Key_PageDown)} << "dmpart           03001";
    QTest::newRow("page up to the first row")
        << kFullKey << "" << QList<int> {int(Qt::Key_PageUp)} << "dmorda           01001";
    // The filter "20" hides row 0, so row 2 becomes current; Down then goes to row 3, dmorno with
    // length 20 and height 2, hence "02002".
    QTest::newRow("down in a filtered list")
        << "2dm"
        << "20" << QList<int> {down} << "dmorno           02002";
}

// The filter box has the focus when the picker opens; the keys that move
// the selection work from there, and Enter picks the selected row.
void TestSessionPicker::pickerDialogKeysInTheFilter()
{
    QFETCH(QString, startKey);
    QFETCH(QString, filter);
    QFETCH(QList<int>, keys);
    QFETCH(QString, picked);

    VemoDictionaryFixture fixture;
    QVERIFY2(fillLabels(fixture), qPrintable(fixture.reason()));
    VemoSimulator::Config config = fixture.config();
    config.sessionProvider = std::make_shared<InteractiveProvider>();
    VemoSimulator sim(config);

    bool focusInFilter = false;
    const ModalDriver driver("sessionPicker", [&](QWidget *dialog) {
        auto *box = dialog->findChild<QLineEdit *>("pickerFilter");
        // Taken before any key is sent. The dialog's own focus widget is asked for, which does not
        // depend on the window being the active one on the screen.
        focusInFilter = dialog->focusWidget() == box;
        // The filter is typed key by key, as a user would, and not set in one go.
        if (!filter.isEmpty())
            QTest::keyClicks(box, filter);
        for (const int key : std::as_const(keys))
            QTest::keyClick(box, Qt::Key(key));
        QTest::keyClick(box, Qt::Key_Return);
    });
    const Outcome o = call(sim, kExtInt, kLabelZoom.arg(startKey, blanks(30)));

    QVERIFY(driver.acted());
    QVERIFY(focusInFilter);
    QCOMPARE(o.echo, kLabelZoom.arg(startKey, picked + blanks(8)));
}

// The return value is "0" here as it is after a choice, so only the unchanged record in the echo
// shows that nothing was picked.
void TestSessionPicker::pickerDialogClosedIsNoChoice()
{
    VemoDictionaryFixture fixture;
    QVERIFY2(fillLabels(fixture), qPrintable(fixture.reason()));
    VemoSimulator::Config config = fixture.config();
    config.sessionProvider = std::make_shared<InteractiveProvider>();
    VemoSimulator sim(config);

    const ModalDriver driver("sessionPicker", [](QWidget *dialog) { dialog->close(); });
    const QString callText = kLabelZoom.arg(kFullKey, blanks(30));
    const Outcome o = call(sim, kExtInt, callText);

    QVERIFY(driver.acted());
    QCOMPARE(o.returnValue, "0");
    QCOMPARE(o.echo, callText);
}

// Adds a command in the real dialog and reads it back from the dictionary, which covers the key,
// the new sern and the storing of the edit.
void TestSessionPicker::commandDialogAddsARow()
{
    VemoDictionaryFixture fixture;
    QVERIFY2(fixture.create(), qPrintable(fixture.reason()));
    // The form row has clan 2 but lanl 3, and the command below is stored under clan 3. It is
    // shown for a start key with clan 2, so the commands are looked up under the form's lanl.
    QVERIFY(fixture.insert("kxadv300",
                           {{{"clan", "2"},
                             {"cpac", "dm"},
                             {"cmod", "ord"},
                             {"cfrm", "1110m0001"},
                             {"vers", "D01"},
                             {"rele", "00"},
                             {"cust", ""},
                             {"lanl", "3"}}}));
    QVERIFY(fixture.insert("kxadv316", {commandRow(4, "print")}));
    VemoSimulator::Config config = fixture.config();
    config.sessionProvider = std::make_shared<InteractiveProvider>();
    VemoSimulator sim(config);

    int rowsShown = -1;
    const ModalDriver driver("sessionCommands", [&rowsShown](QWidget *dialog) {
        auto *table = dialog->findChild<QTableWidget *>("commandTable");
        // Counted before Add is pressed, so it covers the stored commands only.
        rowsShown = table->rowCount();
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            // The button is found by its label with the mnemonic sign, so a change of that label
            // must be made here too; without the click the last row would be the stored one.
            if (button->text() == "&Add")
                button->click();
        }
        // A new row is appended at the end, and column 2 of the table is mscf.
        table->item(table->rowCount() - 1, 2)->setText("fax");
        clickOk(dialog);
    });
    const Outcome o = call(sim, kExtInt,
                           "start.vemo.session(\"kxadv3518m000\",\"kxadv300\","
                           "\"2dmord1110m0001D01 00    \",0,\"\",\"\",\"\")");

    QVERIFY(driver.acted());
    QCOMPARE(o.returnValue, "0");
    QCOMPARE(rowsShown, 1);
    QList<QVariantMap> rows;
    // The stored command has sern 4, so the added one is expected under 5, the last part of this
    // key.
    QVERIFY(fixture.dictionary()
                .select("kxadv316", {"3", "dm", "D01", "00", "", "ord", "1110m0001", 5}, &rows)
                .ok());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.constFirst().value("mscf"), QVariant("fax"));
}

// The dialog must open on the icon named in the call and write the chosen one back into the same
// argument.
void TestSessionPicker::iconDialogChooses()
{
    VemoDictionaryFixture fixture;
    QVERIFY2(fixture.create(), qPrintable(fixture.reason()));
    QVERIFY(fixture.insert(
        "kxdsk903",
        {{{"icgp", "form_dm"}, {"icon", "lorry"}}, {{"icgp", "form_dm"}, {"icon", "truck"}}}));
    VemoSimulator::Config config = fixture.config();
    config.sessionProvider = std::make_shared<InteractiveProvider>();
    VemoSimulator sim(config);

    QString opened;
    const ModalDriver driver("sessionIcons", [&opened](QWidget *dialog) {
        auto *list = dialog->findChild<QListWidget *>("iconList");
        // With no current item the text stays empty, so the comparison below fails instead of the
        // test crashing here.
        opened = list->currentItem() ? list->currentItem()->text() : QString();
        list->setCurrentRow(0);
        clickOk(dialog);
    });
    const Outcome o = call(sim, kExtInt, "select.icon(\"form_dm\",\"truck           \")");

    QVERIFY(driver.acted());
    QCOMPARE(opened, "truck");
    QCOMPARE(o.returnValue, "0");
    // The chosen name is padded with blanks to the width of the argument it replaces.
    QCOMPARE(o.echo, "select.icon(\"form_dm\",\"lorry           \")");
}

// The documentation table starts empty and is read back with an empty key, which selects all rows,
// so a single row shows that the save stored one text and nothing else.
void TestSessionPicker::documentDialogSaves()
{
    VemoDictionaryFixture fixture;
    QVERIFY2(fixture.create(), qPrintable(fixture.reason()));
    VemoSimulator::Config config = fixture.config();
    config.sessionProvider = std::make_shared<InteractiveProvider>();
    VemoSimulator sim(config);

    const ModalDriver driver("sessionDocument", [](QWidget *dialog) {
        dialog->findChild<QPlainTextEdit *>("sessionText")->setPlainText("The customer.");
        clickOk(dialog);
    });
    const Outcome o = call(sim, kExtInt,
                           "write.tech.doc(\"2\",\"dm\",\"ord\",\"1110m0001\",\"D01\",\"00\",\"\","
                           "\"cuno\")");

    QVERIFY(driver.acted());
    QCOMPARE(o.returnValue, "0");
    QList<QVariantMap> rows;
    QVERIFY(fixture.dictionary().select("kxadv150", {}, &rows).ok());
    QCOMPARE(rows.size(), 1);
    // The key of the text is put together from three arguments of the call: "ord", "1110m0001" and
    // "cuno".
    QCOMPARE(rows.constFirst().value("rkey"), QVariant("ord1110m0001cuno"));
    QCOMPARE(rows.constFirst().value("text"), QVariant("The customer."));
}

void TestSessionPicker::savedUnderALockTheWindowStaysOpen_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("callText");
    QTest::addColumn<qme::test::DictionaryLockHolder::Lock>("lock");

    using Lock = qme::test::DictionaryLockHolder::Lock;
    // Two kinds of lock with two windows each make four rows. std::pair turns the literals into
    // const char pointers, so both pairs have the same type despite names of different length, and
    // %s can print them.
    for (const auto &[name, lock] :
         {std::pair {"write lock", Lock::Write}, std::pair {"exclusive lock", Lock::Exclusive}}) {
        QTest::addRow("form commands, %s", name)
            << "sessionCommands"
            << "start.vemo.session(\"kxadv3518m000\",\"kxadv300\",\"2dmord1110m0001D01 00    \","
               "0,\"\",\"\",\"\")"
            << lock;
        QTest::addRow("documentation, %s", name)
            << "sessionDocument"
            << "write.tech.doc(\"2\",\"dm\",\"ord\",\"1110m0001\",\"D01\",\"00\",\"\","
               "\"dmord100.orno\")"
            << lock;
    }
}

// OK (Save) pressed while another program holds the dictionary past the
// host's wait: one warning box with the in-use answer over the session's
// window, which stays open with what was typed; OK once the lock is gone
// stores it and closes the window.
void TestSessionPicker::savedUnderALockTheWindowStaysOpen()
{
    QFETCH(QString, dialog);
    QFETCH(QString, callText);
    QFETCH(qme::test::DictionaryLockHolder::Lock, lock);

    Dictionary::setBusyTimeout(200);
    // The timeout is set for all dictionaries, not for this one alone. The guard puts it back even
    // when a failed check returns early; otherwise later tests would run with the short wait.
    const auto restore = qScopeGuard([] { Dictionary::setBusyTimeout(5000); });
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The lock holder opens the dictionary by its path, so this test needs one that lies in a
    // file.
    const QString file = folder.filePath("vemo.sqlite");
    VemoDictionaryFixture fixture;
    QVERIFY2(fixture.createFile(file), qPrintable(fixture.reason()));
    VemoSimulator::Config config = fixture.config();
    config.sessionProvider = std::make_shared<InteractiveProvider>();
    VemoSimulator sim(config);
    const bool commands = dialog == "sessionCommands";
    const QString typed = commands ? "Print order X" : "The number of the order, and more.";
    // Reads the stored text straight from the dictionary. A read that fails or finds anything but
    // one row gives a marker, so it cannot pass for the old or the new text.
    const auto stored = [&] {
        QList<QVariantMap> rows;
        const bool read = commands
            ? fixture.dictionary()
                  .select("kxadv316", {"2", "dm", "D01", "00", "", "ord", "1110m0001", 1}, &rows)
                  .ok()
            : fixture.dictionary()
                  .select("kxadv150", {"dm", "D01", "00", "", 4, "ord1110m0001dmord100.orno", 2},
                          &rows)
                  .ok();
        if (!read || rows.size() != 1)
            return QStringLiteral("<unread>");
        return rows.constFirst().value(commands ? "mscf" : "text").toString();
    };
    const QString before = stored();
    // Makes sure that the row exists and differs from what will be typed; without this the later
    // comparisons would prove little.
    QCOMPARE(before, commands ? "Print order" : "The number of the order.");

    // What the window holds as the user typed it.
    const auto shownText = [commands](QWidget *window) {
        if (commands)
            return window->findChild<QTableWidget *>("commandTable")->item(0, 2)->text();
        return window->findChild<QPlainTextEdit *>("sessionText")->toPlainText();
    };
    // Kept outside the timer's function, as the lock is taken in one tick and given up in a later
    // one.
    std::unique_ptr<qme::test::DictionaryLockHolder> holder;
    // The list both records what happened and steers the ticks: empty means nothing typed yet, two
    // entries mean the box has been seen and closed.
    QStringList steps;
    QStringList boxes;
    QString keptAfterTheBox;
    QString storedUnderTheLock;
    QTimer driver;
    driver.setInterval(10);
    int ticks = 0;
    // The timer goes on ticking inside the event loops of the modal windows, so one function can
    // serve the session's window, the box over it and the window again.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // After 1000 ticks of 10 ms, about ten seconds, each modal window still found is closed,
        // so the call can return. The extra step then fails the comparison of steps.
        if (++ticks > 1000 && modal) {
            steps << "gave up on " + modal->objectName();
            modal->close();
            return;
        }
        if (!modal)
            return;
        if (modal->objectName() == dialog && steps.isEmpty()) {
            steps << "typed";
            if (commands)
                modal->findChild<QTableWidget *>("commandTable")->item(0, 2)->setText(typed);
            else
                modal->findChild<QPlainTextEdit *>("sessionText")->setPlainText(typed);
            // The lock is taken only once the window is open and filled, so opening and loading
            // are not held up and only the save meets it.
            holder = std::make_unique<qme::test::DictionaryLockHolder>(file, lock,
                                                                      std::chrono::minutes(1));
            // An extra step makes the comparison at the end fail with the reason, instead of
            // leaving a test that ran without a lock.
            if (!holder->held())
                steps << "no lock: " + holder->why();
            // Pressed once this tick has returned, so that the box it
            // brings is seen by the next ticks.
            QTimer::singleShot(0, modal, [modal] { clickOk(modal); });
        } else if (modal->objectName() == "sessionInUse") {
            auto *box = qobject_cast<QMessageBox *>(modal);
            boxes << (box ? box->text() : QStringLiteral("<no box>"));
            steps << "told";
            modal->close();
        } else if (modal->objectName() == dialog && steps.size() == 2) {
            steps << "OK again";
            // Read from the widget before the second OK, so it shows what the window kept and not
            // what was stored later.
            keptAfterTheBox = shownText(modal);
            holder->release();
            // Read after the release, because an exclusive lock can keep readers out as well. The
            // second OK is only posted below, so this is still the text as the first attempt left
            // it.
            storedUnderTheLock = stored();
            QTimer::singleShot(0, modal, [modal] { clickOk(modal); });
        }
    });
    driver.start();

    const Outcome o = call(sim, kExtInt, callText);

    QCOMPARE(steps, QStringList({"typed", "told", "OK again"}));
    // A list with one entry: the text must match and the box must have come up once only.
    QCOMPARE(boxes, QStringList {dictionaryInUseText()});
    QCOMPARE(keptAfterTheBox, typed);
    QCOMPARE(storedUnderTheLock, before);
    // The attempt that met the lock leaves no error behind once the second one has succeeded.
    QCOMPARE(o.lastError, 0);
    QCOMPARE(o.returnValue, "0");
    QCOMPARE(stored(), typed);
}

void TestSessionPicker::sessionTextsShowAsTheyStand_data()
{
    // The shared rows must provide a column named text, which the test fetches.
    qme::test::addMarkupRows();
}

namespace {

// What is wrong with how the modal window shows the text in one of its
// labels; empty when one label shows it as it stands.
QString sessionLabelFault(QWidget *dialog, const QString &text)
{
    // The first label whose text is equal to the wanted one decides; whether it also shows it as
    // plain text is left to plainLabelFault. A label that merely contains the text does not count.
    for (const QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->text() == text)
            return qme::test::plainLabelFault(label, text);
    }
    return QStringLiteral("no label shows \"%1\"").arg(text);
}

// Notes in fault what is wrong with how the session's window shows the text
// (empty when nothing is), then closes it.
std::function<void(QWidget *)> closeShowing(const QString &shown, QString &fault)
{
    // The fault is held by reference and must outlive the driver that runs this function; the
    // shown text is copied.
    return [&fault, shown](QWidget *dialog) {
        // A message box has a text format of its own, which is checked before its labels. It is
        // closed with OK, while the other windows are rejected, which the test expects to come
        // back as a cancel.
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            fault = box->textFormat() != Qt::PlainText
                ? QStringLiteral("the box's text format is %1").arg(int(box->textFormat()))
                : sessionLabelFault(dialog, shown);
            box->button(QMessageBox::Ok)->click();
        } else {
            fault = sessionLabelFault(dialog, shown);
            qobject_cast<QDialog *>(dialog)->reject();
        }
    };
}

} // namespace

// A table, a start key, a refusal, a documentation heading and a session
// code as the host's sessions show them.
void TestSessionPicker::sessionTextsShowAsTheyStand()
{
    QFETCH(QString, text);
    qme::test::PictureInWorkingFolder picture;
    QVERIFY(picture.ready());
    // The provider is called directly, without a simulator or a dictionary, so the requests below
    // are filled by hand with what each window shows.
    InteractiveProvider provider;

    const auto request = [](const char *function, SessionKind kind) {
        SessionRequest r;
        r.function = QString::fromLatin1(function);
        r.kind = kind;
        return r;
    };
    SessionRequest maintenance = request("start.vemo.session", SessionKind::Maintenance);
    maintenance.session = QStringLiteral("dmord1100m000");
    maintenance.table = text;
    maintenance.startKey = text;
    SessionRequest document = request("read.tech.doc", SessionKind::DocumentView);
    document.title = text;
    document.text = text;
    document.textExists = true;
    SessionRequest form = request("start.vemo.session", SessionKind::FormSession);
    form.session = text;
    form.number = 1;

    // One window to open: its object name, the request, the exact label text, and whether it is
    // brought up as a refusal.
    struct Case
    {
        const char *dialog;
        SessionRequest request;
        QString shown;
        bool refused;
    };
    const QList<Case> cases {
        {"sessionMaintenance", maintenance,
         QStringLiteral("Session dmord1100m000\nTable %1\nStart key \"%1\"").arg(text), false},
        {"sessionRefused", maintenance, text, true},
        {"sessionDocument", document, text, false},
        {"sessionFormView", form, QStringLiteral("Session %1\nSingle-occurrence view").arg(text),
         false},
    };
    for (const Case &c : cases) {
        // Starts out as a fault, so a window that never reaches the check cannot count as right.
        QString fault = QStringLiteral("not shown");
        const ModalDriver driver(QString::fromLatin1(c.dialog), closeShowing(c.shown, fault));
        if (c.refused)
            provider.answerRefused(c.request, c.shown);
        else
            QCOMPARE(provider.answer(c.request).kind, SessionAnswer::Kind::Cancel);
        QVERIFY2(driver.acted(), c.dialog);
        // All four windows run under one data row, so the message names the window at fault.
        QVERIFY2(fault.isEmpty(), qPrintable(QString::fromLatin1(c.dialog) + QStringLiteral(": ") + fault));
    }
}

// Creates the QApplication that the dialogs need. The moc file has to be included after it or at
// least after the class, since a class with Q_OBJECT is declared in this source file itself.
QTEST_MAIN(TestSessionPicker)
#include "tst_sessionpicker.moc"
