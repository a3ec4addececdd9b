// Tools > Form commands leaves the form commands due to be read again,
// and the list read counts in the numbers of the design the host holds.
// Commands given before and after it on the demo form, in the states where
// the design as edited numbers its fields and groups otherwise, or has made
// new ones in the slots of those that went: each form command is stored
// where the same commands store it without the session, and the next start
// gives back what the Save stored.

#include "EditorRunFixture.h"
#include "InstalledClipboard.h"
#include "SaveRoundTrip.h"

#include "host/CallPath.h"
#include "vemosim/CallLog.h"
#include "vemosim/HostErrors.h"

#include <functional>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// Roads that leave the design numbered otherwise than the host holds it,
// or a command where the user put it, when Tools > Form commands marks the
// list for reading again.
enum class NumberingRoad {
    // The order number moved down, then Exit answered Cancel at "Save the
    // changes?".
    MoveDownExitCancelled,
    // The order number moved down, then a Save answered No at the
    // question of the design checks.
    MoveDownSaveAnsweredNo,
    // The order number moved down, then a Save whose store meets a lock.
    MoveDownSaveInUse,
    // The order number moved down, then a Save whose store is refused.
    MoveDownSaveRefused,
    // The customer deleted, No to "Delete the command too?", then a new
    // field after the order number.
    DeletedKeptThenNewField,
    // The customer cut, No to its command's question, then pasted back.
    CutKeptThenPastedBack,
    // The details group deleted, No to its command's question, then a
    // new group.
    GroupDeletedKeptThenNewGroup,
    // Generate form.
    GenerateForm,
};

// Where a stored form command stands: "session", or the name of the field
// whose omod is its link, or the label code of the group it names ("-":
// no such command, "?": a link no row holds).
QString storedCommandPlace(const EditorRunFixture &f, const QString &command)
{
    for (const QVariantMap &row : f.rows(QStringLiteral("kxadv316"))) {
        if (row.value(QStringLiteral("mscf")).toString().trimmed() != command)
            continue;
        const qint64 btyp = row.value(QStringLiteral("btyp")).toLongLong();
        const qint64 sequ = row.value(QStringLiteral("sequ")).toLongLong();
        if (btyp == 1)
            return QStringLiteral("session");
        const bool field = btyp == 3;
        const QString table = field ? QStringLiteral("kxadv301") : QStringLiteral("kxadv315");
        const QString number = field ? QStringLiteral("omod") : QStringLiteral("grpi");
        for (const QVariantMap &node : f.rows(table)) {
            if (node.value(number).toLongLong() == sequ)
                return node.value(field ? QStringLiteral("fldn") : QStringLiteral("labl"))
                    .toString()
                    .trimmed();
        }
        return QStringLiteral("?");
    }
    return QStringLiteral("-");
}

// The roads of a Save that stores nothing.
enum class SaveStoringNothing {
    // The host answers "in use" to the store's first send, once.
    InUseOnce,
    // Another program holds the dictionary from the store's first send on.
    LastingLock,
    // The host refuses the store's send of this number (the row's send).
    Refused,
    // A finding of the design checks; its question answered No, Cancel,
    // or Yes and then the store's first send met by "in use".
    ChecksAnsweredNo,
    ChecksAnsweredCancel,
    ChecksAnsweredYesThenInUse,
};

// The numbers, links and change marks of the design: the live fields and
// groups and the form commands.
QStringList designNumbering()
{
    QStringList lines {QStringLiteral("fields %1").arg(giNrOfFields)};
    for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot) {
        const tField &f = gaFields[size_t(slot)];
        if (f.lFieldId <= 0)
            continue;
        lines << QStringLiteral("field %1 %2: omod %3 group %4 parent %5 next %6 child %7 "
                                "command %8 changed %9/%10/%11")
                     .arg(slot)
                     .arg(f.sFieldName.trimmed())
                     .arg(f.nOmod)
                     .arg(f.Grpi)
                     .arg(f.lParentField)
                     .arg(f.lNextField)
                     .arg(f.lChildField)
                     .arg(f.lCommandIndex)
                     .arg(f.bChanged)
                     .arg(f.bChanged301)
                     .arg(f.bChanged308);
    }
    for (size_t i = 0; i < gaGroups.size(); ++i) {
        const tGroup &g = gaGroups[i];
        if (g.Grpi < 0)
            continue;
        lines << QStringLiteral("group %1: grpi %2 level %3 parent %4 previous %5 next %6 "
                                "child %7 first field %8 virtual %9 changed %10")
                     .arg(i)
                     .arg(g.Grpi)
                     .arg(g.lGroupLevel)
                     .arg(g.lParentGroup)
                     .arg(g.lPreviousGroup)
                     .arg(g.lNextGroup)
                     .arg(g.lChildGroup)
                     .arg(g.lFirstField)
                     .arg(g.bVirtualGroup)
                     .arg(g.bChanged);
    }
    for (size_t i = 1; i < gaSpecificCommands.size(); ++i) {
        const tSpecificCommand &c = gaSpecificCommands[i];
        lines << QStringLiteral("command %1 %2: type %3 link %4 group %5 field %6 changed %7")
                     .arg(i)
                     .arg(c.sSpecificCommand.trimmed())
                     .arg(c.nCommandType)
                     .arg(c.lLinkId)
                     .arg(c.Grpi)
                     .arg(c.lFieldId)
                     .arg(c.bChanged);
    }
    return lines;
}

} // namespace

class TestFormCommandsReadAgain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY2(f.setUp(), qPrintable(f.reason())); }
    void cleanup()
    {
        QVERIFY(f.platform->prompts.verifyAllShown());
        f.tearDown();
    }

    void formCommandsReadAgainStayOnTheirNodes_data();
    void formCommandsReadAgainStayOnTheirNodes();
    void formCommandsAddedGoToTheHostsNodes_data();
    void formCommandsAddedGoToTheHostsNodes();
    void saveStoringNothingKeepsTheNumbering_data();
    void saveStoringNothingKeepsTheNumbering();

private:
    // The road on the demo form, Tools > Form commands after it when
    // formCommands (with the edits of its session: none, OK without a
    // change), then a Save.
    void runNumberingRoad(NumberingRoad road, bool formCommands,
                          const QList<sim::RowEdit> &sessionEdits = {});

    EditorRunFixture f;
};

void TestFormCommandsReadAgain::formCommandsReadAgainStayOnTheirNodes_data()
{
    QTest::addColumn<NumberingRoad>("road");
    QTest::addColumn<QString>("customerDetails"); // where the field command is stored
    QTest::addColumn<QString>("approveOrder");    // where the group command is stored

    const QString customer = QStringLiteral("dmord100.cuno");
    const QString details = QStringLiteral("dmgrp.det");
    const QString session = QStringLiteral("session");
    QTest::newRow("moved, Exit cancelled")
        << NumberingRoad::MoveDownExitCancelled << customer << details;
    QTest::newRow("moved, Save answered No at the checks' question")
        << NumberingRoad::MoveDownSaveAnsweredNo << customer << details;
    QTest::newRow("moved, Save in use") << NumberingRoad::MoveDownSaveInUse << customer << details;
    QTest::newRow("moved, Save refused")
        << NumberingRoad::MoveDownSaveRefused << customer << details;
    QTest::newRow("field deleted, command kept, a new field")
        << NumberingRoad::DeletedKeptThenNewField << session << details;
    QTest::newRow("field cut, command kept, pasted back")
        << NumberingRoad::CutKeptThenPastedBack << session << details;
    QTest::newRow("group deleted, command kept, a new group")
        << NumberingRoad::GroupDeletedKeptThenNewGroup << customer << session;
    QTest::newRow("generate form") << NumberingRoad::GenerateForm << session << session;
}

void TestFormCommandsReadAgain::runNumberingRoad(NumberingRoad road, bool formCommands,
                                                 const QList<sim::RowEdit> &sessionEdits)
{
    InstalledClipboard clipboard;
    ScriptedPrompts &prompts = f.platform->prompts;
    prompts.lenient = true;
    // Cancel to a question that offers it, No to keep a form command,
    // else the first button.
    prompts.answerFor = [](const ScriptedPrompts::Shown &box) {
        if ((box.style & 7) == vbYesNoCancel)
            return int(vbCancel);
        if ((box.style & 7) == vbYesNo
            && (box.text.contains(QLatin1String("Customer details"))
                || box.text.contains(QLatin1String("Approve order"))))
            return int(vbNo);
        return (box.style & 7) == vbYesNo ? int(vbYes) : int(vbOK);
    };
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    const auto select = [&w](const QString &key) {
        QVERIFY2(w.tvwGroups().node(key), qPrintable(key));
        w.mSelectNode(w.tvwGroups().node(key));
        w.mUpdateCommandStates();
    };
    const qint32 orno = EditorRunFixture::slotOf(QStringLiteral("dmord100.orno"));
    const qint32 cuno = EditorRunFixture::slotOf(QStringLiteral("dmord100.cuno"));
    const auto saveStoringNothing = [&](const std::function<void()> &save) {
        const QStringList before = f.designRows();
        save();
        f.host->clearInjections();
        QVERIFY(gbDesignChanged);
        QCOMPARE(f.designRows(), before);
    };

    switch (road) {
    case NumberingRoad::MoveDownExitCancelled:
    case NumberingRoad::MoveDownSaveAnsweredNo:
    case NumberingRoad::MoveDownSaveInUse:
    case NumberingRoad::MoveDownSaveRefused:
        select(gsFieldKey(orno));
        w.mnuMDown_Click();
        if (road == NumberingRoad::MoveDownExitCancelled) {
            saveStoringNothing([&w] { w.mnuFExit_Click(); });
            QVERIFY(!w.programEnded());
        } else if (road == NumberingRoad::MoveDownSaveAnsweredNo) {
            // A finding of the design checks: Save asks whether to store
            // anyway, and No stores nothing; the finding is mended after.
            prompts.answerFor = [previous = prompts.answerFor](const ScriptedPrompts::Shown &box) {
                return (box.style & 7) == vbYesNoCancel ? int(vbNo) : previous(box);
            };
            tGroup &details = gaGroups[2];
            details.bRepeatingGroup = true;
            details.bChanged = true;
            saveStoringNothing([&w] { w.mnuFSave_Click(); });
            QVERIFY(w.mbErrorsShown);
            details.bRepeatingGroup = false;
        } else {
            const int error = road == NumberingRoad::MoveDownSaveInUse
                ? int(kHostDictionaryInUse)
                : int(sim::HostError::Dictionary);
            f.host->injectHostError(kLibExtInt, QStringLiteral("execute.kirv.set"), 1, error);
            saveStoringNothing([&w] { w.mnuFSave_Click(); });
        }
        break;
    case NumberingRoad::DeletedKeptThenNewField:
    case NumberingRoad::CutKeptThenPastedBack:
        select(gsFieldKey(cuno));
        if (road == NumberingRoad::CutKeptThenPastedBack)
            w.mnuECut_Click();
        else
            w.mnuEDelete_Click();
        QCOMPARE(EditorRunFixture::slotOf(QStringLiteral("dmord100.cuno")), -1);
        break;
    case NumberingRoad::GroupDeletedKeptThenNewGroup:
        select(QStringLiteral("g_2"));
        w.mnuEDelete_Click();
        QVERIFY(!w.tvwGroups().node(QStringLiteral("g_2")));
        break;
    case NumberingRoad::GenerateForm:
        w.mnuOGenerateForm_Click();
        QCOMPARE(EditorRunFixture::slotOf(QStringLiteral("dmord100.orno")) > 0, true);
        break;
    }
    if (QTest::currentTestFailed())
        return;

    if (formCommands) {
        sim::SessionAnswer answer;
        answer.kind = sim::SessionAnswer::Kind::Edits;
        answer.edits = sessionEdits;
        sim::SessionExpectation e;
        e.call = QStringLiteral("start.vemo.session");
        e.session = QStringLiteral("kxadv3518m000");
        e.answer = answer;
        f.sessions->expect(e);
        w.mToolsItemClicked(QStringLiteral("mnu_Tcmd"));
        QVERIFY2(f.sessions->verdict().isEmpty(), qPrintable(f.sessions->verdict()));
        QVERIFY(gbCommandsNotLoaded);
    }

    // The commands that make a field or a group in a free slot.
    switch (road) {
    case NumberingRoad::DeletedKeptThenNewField:
        select(gsFieldKey(orno));
        w.mnuEInsertField_Click();
        break;
    case NumberingRoad::CutKeptThenPastedBack:
        select(gsFieldKey(orno));
        w.mnuEPaste_Click();
        QVERIFY(EditorRunFixture::slotOf(QStringLiteral("dmord100.cuno")) > 0);
        break;
    case NumberingRoad::GroupDeletedKeptThenNewGroup:
        select(QStringLiteral("g_1"));
        w.mnuEInsertGroup_Click();
        break;
    default:
        break;
    }
    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    prompts.answerFor = nullptr;
}

// A form command stays where the user sees it when the list is read again
// after Tools > Form commands: the host's rows count in the numbers of the
// design it holds, whatever the design as edited numbers its fields and
// groups by then, and a field or group made in the slot of one that went
// does not take its command. The Save stores what it stores without the
// session, and the next start gives it back.
void TestFormCommandsReadAgain::formCommandsReadAgainStayOnTheirNodes()
{
    QFETCH(NumberingRoad, road);
    QFETCH(QString, customerDetails);
    QFETCH(QString, approveOrder);

    runNumberingRoad(road, false);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(storedCommandPlace(f, QStringLiteral("Customer details")), customerDetails);
    QCOMPARE(storedCommandPlace(f, QStringLiteral("Approve order")), approveOrder);
    const QStringList control = f.designRows();
    f.tearDown();
    QVERIFY2(f.setUp(), qPrintable(f.reason()));

    runNumberingRoad(road, true);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(storedCommandPlace(f, QStringLiteral("Customer details")), customerDetails);
    QCOMPARE(storedCommandPlace(f, QStringLiteral("Approve order")), approveOrder);
    const QString stored = firstRowDifference(control, f.designRows());
    QVERIFY2(stored.isEmpty(), qPrintable(stored));

    const QStringList findings = saveRoundTripFindings(f, demoLine);
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QStringLiteral("\n  "))));
}

void TestFormCommandsReadAgain::formCommandsAddedGoToTheHostsNodes_data()
{
    formCommandsReadAgainStayOnTheirNodes_data();
}

// Commands added in Tools > Form commands name the customer's omod and the
// details group's number as the stored design has them: each goes to that
// field or group where the design as edited still holds it, renumbered or
// not, and becomes a session command where it went, also when a new field
// or group stands in its slot.
void TestFormCommandsReadAgain::formCommandsAddedGoToTheHostsNodes()
{
    QFETCH(NumberingRoad, road);
    QFETCH(QString, customerDetails);
    QFETCH(QString, approveOrder);
    // The customer's row as the start finds it (slot 2).
    const QVariantMap customer = f.fieldRow(QStringLiteral("kxadv301"), 2);
    QCOMPARE(customer.value(QStringLiteral("fldn")).toString().trimmed(),
             QStringLiteral("dmord100.cuno"));
    const qint64 customerOmod = customer.value(QStringLiteral("omod")).toLongLong();

    const auto added = [](int sern, int btyp, const QString &text, qint64 sequ) {
        sim::RowEdit edit;
        edit.op = sim::RowEdit::Op::Insert;
        edit.table = QStringLiteral("kxadv316");
        edit.values = {{QStringLiteral("clan"), QStringLiteral("2")},
                       {QStringLiteral("cpac"), QStringLiteral("dm")},
                       {QStringLiteral("vers"), QStringLiteral("D01")},
                       {QStringLiteral("rele"), QStringLiteral("00")},
                       {QStringLiteral("cust"), QString()},
                       {QStringLiteral("cmod"), QStringLiteral("ord")},
                       {QStringLiteral("cfrm"), QStringLiteral("1110m0001")},
                       {QStringLiteral("btyp"), btyp},
                       {QStringLiteral("sern"), sern},
                       {QStringLiteral("mscf"), text},
                       {QStringLiteral("sequ"), sequ}};
        return edit;
    };
    const QString onCustomer = QStringLiteral("Customer history");
    const QString onDetails = QStringLiteral("Check order");
    runNumberingRoad(road, true,
                     {added(5, 3, onCustomer, customerOmod), added(6, 2, onDetails, 3)});
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(storedCommandPlace(f, onCustomer), customerDetails);
    QCOMPARE(storedCommandPlace(f, onDetails), approveOrder);
    QCOMPARE(storedCommandPlace(f, QStringLiteral("Customer details")), customerDetails);
    QCOMPARE(storedCommandPlace(f, QStringLiteral("Approve order")), approveOrder);

    const QStringList findings = saveRoundTripFindings(f, demoLine);
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QStringLiteral("\n  "))));
}

void TestFormCommandsReadAgain::saveStoringNothingKeepsTheNumbering_data()
{
    QTest::addColumn<SaveStoringNothing>("road");
    QTest::addColumn<int>("send"); // the store's send refused
    // Tools > Form commands (OK without a change) before the Save: the Save
    // reads them first.
    QTest::addColumn<bool>("commandsDue");
    QTest::newRow("in use once") << SaveStoringNothing::InUseOnce << 0 << false;
    // From the store's first send on; or from the call after its rows'
    // send, when the rows written stay in the transaction, whose abort the
    // lock outlasts, until the next Save ends it (before it reads the form
    // commands again).
    QTest::newRow("a lasting lock") << SaveStoringNothing::LastingLock << 0 << false;
    QTest::newRow("a lasting lock after the rows' send, form commands due")
        << SaveStoringNothing::LastingLock << 2 << true;
    // The rows' send, the check's and the commit.
    for (int send = 1; send <= 3; ++send)
        QTest::addRow("refused at send %d", send) << SaveStoringNothing::Refused << send << false;
    QTest::newRow("refused at the commit, form commands due")
        << SaveStoringNothing::Refused << 3 << true;
    QTest::newRow("checks' question No") << SaveStoringNothing::ChecksAnsweredNo << 0 << false;
    QTest::newRow("checks' question Cancel")
        << SaveStoringNothing::ChecksAnsweredCancel << 0 << false;
    QTest::newRow("checks' question Yes, then in use")
        << SaveStoringNothing::ChecksAnsweredYesThenInUse << 0 << false;
}

// The order number moved down below the customer, whose field command
// names it by its omod: a Save renumbers the fields and makes the command
// follow. A Save that stores nothing gives the design back with the
// numbers, links and change marks it had before it; the next Save, the
// host answering, stores what the same Save stores without the first, and
// the next start gives it back.
void TestFormCommandsReadAgain::saveStoringNothingKeepsTheNumbering()
{
    QFETCH(SaveStoringNothing, road);
    QFETCH(int, send);
    QFETCH(bool, commandsDue);
    const bool checks = road == SaveStoringNothing::ChecksAnsweredNo
        || road == SaveStoringNothing::ChecksAnsweredCancel
        || road == SaveStoringNothing::ChecksAnsweredYesThenInUse;
    const QString set = QStringLiteral("execute.kirv.set");
    // The prompts of the run the fixture has set up.
    const auto prompts = [this]() -> ScriptedPrompts & { return f.platform->prompts; };
    prompts().lenient = true;

    // The order number moved down; with a finding of the design checks
    // (a repeating group holding sub-groups) where the road asks it.
    const auto moveDown = [&]() -> frm_QuillmarEditor * {
        frm_QuillmarEditor &w = f.open();
        if (w.programEnded())
            return nullptr;
        const qint32 orno = EditorRunFixture::slotOf(QStringLiteral("dmord100.orno"));
        w.mSelectNode(w.tvwGroups().node(gsFieldKey(orno)));
        w.mUpdateCommandStates();
        w.mnuMDown_Click();
        if (checks) {
            gaGroups[2].bRepeatingGroup = true;
            gaGroups[2].bChanged = true;
        }
        if (commandsDue) {
            sim::SessionExpectation e;
            e.call = QStringLiteral("start.vemo.session");
            e.session = QStringLiteral("kxadv3518m000");
            e.answer.kind = sim::SessionAnswer::Kind::Edits;
            f.sessions->expect(e);
            w.mToolsItemClicked(QStringLiteral("mnu_Tcmd"));
            if (!f.sessions->verdict().isEmpty() || !gbCommandsNotLoaded)
                return nullptr;
        }
        return &w;
    };

    // The control: the same Save with the host answering and, on the
    // roads of the checks, Yes to their question. It renumbers.
    prompts().answerFor = [](const ScriptedPrompts::Shown &box) {
        return (box.style & 7) == vbYesNoCancel ? int(vbYes) : int(vbOK);
    };
    frm_QuillmarEditor *w = moveDown();
    QVERIFY(w);
    const QStringList unsaved = designNumbering();
    const auto omodOf = [](const QString &name) {
        return gaFields[size_t(EditorRunFixture::slotOf(name))].nOmod;
    };
    const qint16 orderNumber = omodOf(QStringLiteral("dmord100.orno"));
    const qsizetype mark = f.callMark();
    w->mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    QVERIFY2(omodOf(QStringLiteral("dmord100.orno")) != orderNumber, "the Save renumbers nothing");
    // The number among the Save's host calls of the store's first send
    // (send 0), or of the call after its send of that number: where a
    // lasting lock starts.
    qint32 lockFrom = 0;
    qint32 call = 0;
    qint32 sends = 0;
    for (qsizetype i = mark; i < f.host->callLog().size() && lockFrom == 0; ++i) {
        const sim::CallLogEntry &entry = f.host->callLog().at(i);
        if (entry.kind != sim::CallLogEntry::Kind::ExecFunction)
            continue;
        ++call;
        if (sends == send && send > 0)
            lockFrom = call;
        else if (entry.callText.startsWith(set) && sends++ == send)
            lockFrom = call;
    }
    QVERIFY(lockFrom > 0);
    if (checks) {
        // The finding mended, as the group's sheet mends it.
        gaGroups[2].bRepeatingGroup = false;
        gaGroups[2].bChanged = true;
        gbDesignChanged = true;
    }
    w->mnuFSave_Click();
    const QStringList control = f.designRows();
    f.tearDown();
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
    prompts().lenient = true;

    prompts().answerFor = [road](const ScriptedPrompts::Shown &box) {
        if ((box.style & 7) != vbYesNoCancel)
            return int(vbOK);
        if (road == SaveStoringNothing::ChecksAnsweredNo)
            return int(vbNo);
        if (road == SaveStoringNothing::ChecksAnsweredCancel)
            return int(vbCancel);
        return int(vbYes);
    };
    w = moveDown();
    QVERIFY(w);
    const QStringList before = designNumbering();
    QCOMPARE(before, unsaved);
    switch (road) {
    case SaveStoringNothing::InUseOnce:
    case SaveStoringNothing::ChecksAnsweredYesThenInUse:
        f.host->injectHostError(kLibExtInt, set, 1, kHostDictionaryInUse);
        break;
    case SaveStoringNothing::LastingLock:
        f.host->injectLastingHostError(lockFrom, kHostDictionaryInUse);
        break;
    case SaveStoringNothing::Refused:
        f.host->injectHostError(kLibExtInt, set, send, int(sim::HostError::Dictionary));
        break;
    case SaveStoringNothing::ChecksAnsweredNo:
    case SaveStoringNothing::ChecksAnsweredCancel:
        break;
    }
    const QStringList stored = f.designRows();
    w->mnuFSave_Click();
    f.host->clearInjections();
    // An abort the lock outlasted leaves the rows written in the host's
    // open transaction, where the host's own reads see them, until the next
    // Save ends it.
    if (road != SaveStoringNothing::LastingLock || send == 0)
        QCOMPARE(f.designRows(), stored);
    QVERIFY(gbDesignChanged);
    QCOMPARE(designNumbering(), before);

    // The next Save stores what the control stored.
    prompts().answerFor = [](const ScriptedPrompts::Shown &box) {
        return (box.style & 7) == vbYesNoCancel ? int(vbYes) : int(vbOK);
    };
    if (checks) {
        // The finding mended, as the group's sheet mends it.
        gaGroups[2].bRepeatingGroup = false;
        gaGroups[2].bChanged = true;
        gbDesignChanged = true;
    }
    w->mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    QCOMPARE(storedCommandPlace(f, QStringLiteral("Customer details")),
             QStringLiteral("dmord100.cuno"));
    const QString difference = firstRowDifference(control, f.designRows());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    prompts().answerFor = nullptr;

    const QStringList findings = saveRoundTripFindings(f, demoLine);
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QStringLiteral("\n  "))));
}

QTEST_MAIN(TestFormCommandsReadAgain)
#include "tst_formcommandsreadagain.moc"
