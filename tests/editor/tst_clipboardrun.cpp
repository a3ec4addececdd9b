// Copy, Cut, Paste and the debug view on the demo form as the editor opens
// it against the simulated host, with the clipboard library installed: the
// copy of the details group and its paste under the root, stored and loaded
// again; the Edit menu's enabling, its items and keys; Cut when the
// clipboard fails and when Delete is refused; the debug files of Shift+6;
// and Shift+0's overview copies made with the real export and paste,
// without the clipboard.

#include "EditorRunFixture.h"
#include "InstalledClipboard.h"
#include "DesignRecordText.h"
#include "LogLines.h"
#include "clipboard/ClipboardXml.h"
#include "clipboard/Export.h"
#include "clipboard/ItemDocument.h"
#include "clipboard/Paste.h"
#include "host/HostTexts.h"
#include "platform/QtPlatform.h"

#include <QSqlQuery>

#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QtTest>

#include <functional>

using namespace qme;
using namespace qme::test;

namespace {

// The value of every element name in the document, in order.
QStringList values(const QString &document, const QString &name)
{
    QStringList found;
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    for (qint32 at = glFind(document, open, 1); at != 0; at = glFind(document, open, at + 1))
        found << msGetElementValue(at, name, document);
    return found;
}

QStringList numbers(int from, int to, int step)
{
    QStringList texts;
    for (int n = from; n <= to; n += step)
        texts << QStringLiteral(" %1").arg(n);
    return texts;
}

bool pressKey(frm_QuillmarEditor &w, Qt::Key key, Qt::KeyboardModifiers modifiers,
              const QString &text = QString())
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    return w.mHandleKey(&event, true);
}

// Every node in tree order: its key, its parent's key, its text and image.
QStringList describedNodes(const NodeTree &tree)
{
    QStringList lines;
    const std::function<void(const Node *)> walk = [&](const Node *node) {
        for (; node; node = node->next()) {
            lines << QStringLiteral("%1<%2|%3|%4")
                         .arg(node->key(), node->parent() ? node->parent()->key() : QString(),
                              node->text(), node->image());
            walk(node->firstChild());
        }
    };
    walk(tree.firstRootNode());
    return lines;
}

// Every group slot: its number, its grpi and whether it is virtual.
QStringList groupSlots()
{
    QStringList lines;
    for (size_t g = 0; g < gaGroups.size(); ++g)
        lines << QStringLiteral("%1 grpi %2%3")
                     .arg(g)
                     .arg(gaGroups[g].Grpi)
                     .arg(gaGroups[g].bVirtualGroup ? QStringLiteral(" virtual") : QString());
    return lines;
}

bool enabled(frm_QuillmarEditor &w, const char *name)
{
    return w.menuItem(QLatin1String(name))->isEnabled();
}

// Runs statements on the demo form's rows of the dictionary, as another
// program stores them.
bool storeAsAnotherProgram(EditorRunFixture &f, const QStringList &statements)
{
    QSqlQuery query(f.dictionary.shared()->database());
    for (const QString &statement : statements) {
        if (!query.exec(statement + QStringLiteral(" AND cpac = 'dm' AND cmod = 'ord' AND "
                                                   "cfrm = '1110m0001' AND vers = 'D01'")))
            return false;
    }
    return true;
}

// Values that no item document holds, as another program may store them:
// the customer's minimum input length 3, label alignment 1 and option
// bits 4, its reference field's minimum input length 2; the amount's
// minimum input length 1 and label alignment 3; the details group a button
// group on the dashboard.
const QStringList kUndocumentedValues {
    QStringLiteral("UPDATE kxadv301 SET mini = 3 WHERE sequ = 2"),
    QStringLiteral("UPDATE kxadv308 SET lali = 1, optx = 4 WHERE sequ = 2"),
    QStringLiteral("UPDATE kxadv301 SET mini = 2 WHERE sequ = 3"),
    QStringLiteral("UPDATE kxadv301 SET mini = 1 WHERE sequ = 7"),
    QStringLiteral("UPDATE kxadv308 SET lali = 3 WHERE sequ = 7"),
    QStringLiteral("UPDATE kxadv315 SET za_misc = 8 WHERE grpi = 3"),
};

// One value of the demo's rows: the item (a field's name, a group's label
// code), its table, column and value, and the member the load reads it
// into.
struct StoredValue
{
    const char *item;
    const char *table;
    const char *column;
    qint64 value;
    std::function<qint64(const tField &)> field;
    std::function<qint64(const tGroup &)> group;
};

QList<StoredValue> undocumentedValues(bool group)
{
    const auto mini = [](const tField &f) { return qint64(f.iMinInpLen); };
    const auto lali = [](const tField &f) { return qint64(f.lLabelAlignment); };
    const auto optx = [](const tField &f) { return qint64(f.lOptions); };
    const auto dashboard
        = [](const tGroup &g) { return qint64(g.bButtonGroupOnDashboard ? 8 : 0); };
    if (group)
        return {{"dmord100.amnt", "kxadv301", "mini", 1, mini, {}},
                {"dmord100.amnt", "kxadv308", "lali", 3, lali, {}},
                {"dmgrp.det", "kxadv315", "za_misc", 8, {}, dashboard}};
    return {{"dmord100.cuno", "kxadv301", "mini", 3, mini, {}},
            {"dmord100.cuno", "kxadv308", "lali", 1, lali, {}},
            {"dmord100.cuno", "kxadv308", "optx", 4, optx, {}},
            {"dmcom010.dsca", "kxadv301", "mini", 2, mini, {}}};
}

// The value's column in every stored row of its item, in slot order.
QList<qint64> storedColumn(const EditorRunFixture &f, const StoredValue &v)
{
    QList<qint64> values;
    if (v.group) {
        for (const QVariantMap &row : f.rows(QStringLiteral("kxadv315"))) {
            if (row.value(QStringLiteral("labl")).toString().trimmed() == QLatin1String(v.item))
                values << row.value(QLatin1String(v.column)).toLongLong();
        }
        return values;
    }
    for (const QVariantMap &row : f.rows(QStringLiteral("kxadv301"))) {
        if (row.value(QStringLiteral("fldn")).toString().trimmed() != QLatin1String(v.item))
            continue;
        const qint32 slot = qint32(row.value(QStringLiteral("sequ")).toLongLong());
        values
            << f.fieldRow(QLatin1String(v.table), slot).value(QLatin1String(v.column)).toLongLong();
    }
    return values;
}

// The value's member in every live item of the model, in slot order.
QList<qint64> loadedMember(const StoredValue &v)
{
    QList<qint64> values;
    if (v.group) {
        for (size_t i = 1; i < gaGroups.size(); ++i) {
            if (gaGroups[i].Grpi > 0 && gaGroups[i].sLabelCode == QLatin1String(v.item))
                values << v.group(gaGroups[i]);
        }
        return values;
    }
    for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot) {
        const tField &field = gaFields[size_t(slot)];
        if (field.lFieldId > 0 && field.sFieldName == QLatin1String(v.item))
            values << v.field(field);
    }
    return values;
}

// The document with one Boolean element's value changed and the check
// value made right again, as another program may write it.
QString changedElsewhere(QString document, const QString &element)
{
    const QString from = QStringLiteral("<%1>False</%1>").arg(element);
    const qsizetype at = document.indexOf(from);
    if (at < 0)
        return QString();
    document.replace(at, from.size(), QStringLiteral("<%1>True</%1>").arg(element));
    const QString oldId = msGetElementValue(1, QStringLiteral("qme_id"), document);
    document.replace(QStringLiteral("<qme_id>") + oldId + QStringLiteral("</qme_id>"),
                     QStringLiteral("<qme_id> %1</qme_id>").arg(glCheckValue(document)));
    return document;
}

} // namespace

class TestClipboardRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY2(f.setUp(), qPrintable(f.reason())); }
    void cleanup()
    {
        QVERIFY(f.platform->prompts.verifyAllShown());
        f.tearDown();
    }

    void copyOfTheDetailsGroup();
    void pasteUnderTheRootIsStoredAndLoaded();
    void pastedGroupShowsWhatItHas();
    void findingTextNotAnsweredIsNoReason_data();
    void findingTextNotAnsweredIsNoReason();
    void editMenuEnabling_data();
    void editMenuEnabling();
    void menuItemsRunTheCommands();
    void clipboardKeys();
    void cutKeepsWhatDidNotReachTheClipboard();
    void debugViewOfTheDemo();
    void debugViewPathWithABlank();
    void debugViewWithoutAViewerSaysWhere();
    void overviewCopiesMadeAsPastes();
    void copiesOfAStoredDesignPaste();
    void desktopClipboardKeepsTheDocument();
    void desktopClipboardCountsItsChanges();
    void movedAndCopiedItemsKeepTheirValues_data();
    void movedAndCopiedItemsKeepTheirValues();
    void documentChangedElsewhereTakesNoKeptValues();
    void selectionGroupStaysTheOneOfItsTable_data();
    void selectionGroupStaysTheOneOfItsTable();
    void selectionFieldIsKnownAndMoves();
    void cutRefusesWhatItsPasteWouldRefuse();
    void cutThatDeletesNothingLeavesTheDesign_data();
    void cutThatDeletesNothingLeavesTheDesign();

private:
    EditorRunFixture f;
};

void TestClipboardRun::copyOfTheDetailsGroup()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    InstalledClipboard clipboard;
    w.SetFocusToNode(QStringLiteral("g_2"));
    const qsizetype mark = f.callMark();
    w.mnuECopy_Click();
    // A copy asks the host nothing.
    QCOMPARE(f.calls({}, mark), QStringList());

    const QString document = f.platform->clipboard.content;
    const QStringList lines = document.split(QStringLiteral("\r\n"));
    const QString id = msGetElementValue(1, QStringLiteral("qme_id"), document);
    QCOMPARE(lines.mid(0, 11),
             QStringList({"<?xml version=\"1.0\"?>", "<body>", "\t<header>",
                          "\t\t<qme_id>" + id + "</qme_id>",
                          "\t\t<key306>dmD01 00    ord1110m0001</key306>", "\t</header>",
                          "\t<definition>", "\t\t<group>", "\t\t\t<groupprops>",
                          "\t\t\t\t<grpi> 1</grpi>", "\t\t\t\t<lparentgroup> 0</lparentgroup>"}));
    QCOMPARE(lines.last(), QStringLiteral("</body>"));
    QVERIFY(!document.endsWith(QLatin1String("\r\n")));
    QCOMPARE(id.trimmed().toLongLong(),
             7 * msGetElementValue(1, QStringLiteral("definition"), document).size());

    QCOMPARE(msGetElementValue(1, QStringLiteral("lpreviousgroup"), document), QStringLiteral(" 0"));
    QCOMPARE(msGetElementValue(1, QStringLiteral("lnextgroup"), document), QStringLiteral(" 0"));
    QCOMPARE(msGetElementValue(1, QStringLiteral("lchildgroup"), document), QStringLiteral(" 0"));
    QCOMPARE(msGetElementValue(1, QStringLiteral("lfirstfield"), document), QStringLiteral(" 10"));
    QStringList names;
    for (const char *key : {"f_6", "f_7", "f_8", "f_9", "f_10", "f_11", "f_12", "f_13", "p_14"})
        names << gaFields[size_t(glKeyIndex(key))].sFieldName;
    QCOMPARE(values(document, QStringLiteral("sfieldname")), names);
    QCOMPARE(values(document, QStringLiteral("nomod")), numbers(10, 90, 10));
    QCOMPARE(values(document, QStringLiteral("grpi")).mid(1), QStringList(9, QStringLiteral(" 1")));
    QCOMPARE(values(document, QStringLiteral("lnextfield")),
             numbers(20, 90, 10) << QStringLiteral(" 0"));
    QCOMPARE(values(document, QStringLiteral("lcontrol")).last(), QStringLiteral(" 4"));
    QCOMPARE(document.count(QStringLiteral("<field>")), 9);
    QCOMPARE(document.count(QStringLiteral("<ipictureHeight>")), 9);
    // Copying the unchanged group again gives the same text.
    w.mnuECopy_Click();
    QCOMPARE(f.platform->clipboard.content, document);
}

// A repeating group pasted after a field, in the view of all group
// properties: it cannot repeat there, so the paste takes the mark from it,
// and its node shows the group as it now is, as the next start shows it.
void TestClipboardRun::pastedGroupShowsWhatItHas()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    InstalledClipboard clipboard;
    w.menuItem(QStringLiteral("mnuVExtGrpProps"))->trigger();
    QCOMPARE(w.groupView(), qint16(1));
    gaGroups[2].bRepeatingGroup = true;
    w.SetFocusToNode(QStringLiteral("g_2"));
    w.mnuECopy_Click();
    QVERIFY(!f.platform->clipboard.content.isEmpty());
    const QString repeating
        = QLatin1Char('[') + gsGetLabel(QStringLiteral("qmprop.repe"), 11) + QLatin1Char(']');
    QVERIFY(repeating.size() > 2);

    w.SetFocusToNode(QStringLiteral("f_1"));
    w.mnuEPaste_Click();

    // The demo holds the form and two groups: the copy is the fourth.
    const qint32 pasted = 3;
    QVERIFY(gbIsGroupElement(pasted));
    Node *group = w.tvwGroups().node(gsGroupKey(pasted));
    QVERIFY(group);
    QVERIFY(!gaGroups[size_t(pasted)].bRepeatingGroup);
    QVERIFY2(!group->text().contains(repeating), qPrintable(group->text()));
    QCOMPARE(group->text(), w.msGroupProps(qint16(pasted)));
}

void TestClipboardRun::pasteUnderTheRootIsStoredAndLoaded()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    InstalledClipboard clipboard;
    gbLogging = true;
    w.SetFocusToNode(QStringLiteral("g_2"));
    w.mnuECopy_Click();
    w.SetFocusToNode(kRootKey);
    gbDesignChanged = false;
    const qsizetype mark = f.callMark();
    w.mnuEPaste_Click();

    QCOMPARE(gaGroups[3].Grpi, qint16(4));
    Node *group = w.tvwGroups().node(QStringLiteral("g_3"));
    QVERIFY(group);
    QCOMPARE(group->parent(), w.tvwGroups().node(kRootKey));
    QCOMPARE(group->childCount(), 9);
    QStringList omods;
    for (Node *child = group->firstChild(); child; child = child->next())
        omods << QStringLiteral(" %1").arg(gaFields[size_t(glKeyIndex(child->key()))].nOmod);
    QCOMPARE(omods, numbers(150, 230, 10));
    QCOMPARE(f.calls({QStringLiteral("get.group.labels.set")}, mark).size(), 1);
    // The domains of the demo's fields are loaded: no domain batch.
    QCOMPARE(f.calls({QStringLiteral("get.domains")}, mark), QStringList());
    QVERIFY(gbDesignChanged);
    QCOMPARE(logLines(QStringLiteral("Structure pasted into tree")).size(), 1);
    QCOMPARE(w.tvwGroups().selectedItem()->key(), kRootKey);

    const QStringList nodes = describedNodes(w.tvwGroups());
    const qsizetype beforeSave = f.callMark();
    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    // One store: the send that opens its transaction, the records, and the
    // commit.
    const QStringList sends = f.calls({QStringLiteral("execute.kirv.set")}, beforeSave);
    QCOMPARE(sends.size(), 3);
    QVERIFY(sends.last().endsWith(QLatin1String(",1,0)")));
    QVERIFY(!f.lastDump().isEmpty());

    f.window.reset();
    frm_QuillmarEditor &reopened = f.open();
    QVERIFY(!reopened.programEnded());
    QCOMPARE(describedNodes(reopened.tvwGroups()), nodes);
    Node *again = reopened.tvwGroups().node(QStringLiteral("g_3"));
    QVERIFY(again);
    QCOMPARE(again->childCount(), 9);
}

void TestClipboardRun::findingTextNotAnsweredIsNoReason_data()
{
    QTest::addColumn<bool>("lock");
    QTest::newRow("in use") << true;
    QTest::newRow("refused") << false;
}

// The order number pasted beside itself would be entered twice for input:
// the paste is refused with the finding's text. When the host does not give
// that text (it met the dictionary in use), no box shows its bare code: the
// one answer is that the host could not answer, and nothing is pasted. A
// refused call of the text is the host's box, and the refusal still names
// the finding. Once the host answers, the refusal names the finding.
void TestClipboardRun::findingTextNotAnsweredIsNoReason()
{
    QFETCH(bool, lock);
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    InstalledClipboard clipboard;
    w.SetFocusToNode(QStringLiteral("f_1"));
    w.mnuECopy_Click();
    w.SetFocusToNode(QStringLiteral("g_1"));
    const QString before = describedNodes(w.tvwGroups()).join(QLatin1Char('\n'));
    const qsizetype mark = f.callMark();
    // Edit > Paste as the user chooses it: the menu opened, its item given.
    const auto paste = [&w] {
        Q_EMIT w.menuItem(QStringLiteral("mnuEdit"))->menu()->aboutToShow();
        QVERIFY(w.menuItem(QStringLiteral("mnuEPaste"))->isEnabled());
        w.menuItem(QStringLiteral("mnuEPaste"))->trigger();
    };

    const QString refusal = kPasteDesignCheckText.arg(
        QStringLiteral("The field dmord100.orno is entered twice for input in group 2."));
    f.host->injectHostError(QStringLiteral("okxdllextint"), QStringLiteral("get.message"), 1,
                            lock ? kHostDictionaryInUse : sim::HostError::Injected);
    if (lock) {
        f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    } else {
        f.platform->prompts.expectMessage(QStringLiteral("get.message("), vbCritical);
        f.platform->prompts.expectMessage(refusal, vbExclamation);
    }
    paste();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY2(f.calls({QStringLiteral("get.message")}, mark).size() >= 1, "the text is asked for");
    QCOMPARE(describedNodes(w.tvwGroups()).join(QLatin1Char('\n')), before);

    f.platform->prompts.expectMessage(refusal, vbExclamation);
    paste();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(describedNodes(w.tvwGroups()).join(QLatin1Char('\n')), before);
}

void TestClipboardRun::editMenuEnabling_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("design");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("copy");
    QTest::addColumn<bool>("paste");
    QTest::newRow("root") << " " << "g_0" << true << false << false << true;
    QTest::newRow("field") << " " << "f_1" << true << true << true << true;
    QTest::newRow("group, plain text") << " " << "g_1" << false << true << true << false;
    QTest::newRow("read-only field") << "r" << "f_1" << true << false << true << false;
    QTest::newRow("read-only root") << "r" << "g_0" << true << false << false << false;
}

void TestClipboardRun::editMenuEnabling()
{
    QFETCH(QString, mode);
    QFETCH(QString, key);
    QFETCH(bool, design);
    QFETCH(bool, cut);
    QFETCH(bool, copy);
    QFETCH(bool, paste);
    frm_QuillmarEditor &w = f.open(mode);
    QVERIFY(!w.programEnded());
    InstalledClipboard clipboard;
    gExportNodeToXml(w.tvwGroups().node(QStringLiteral("f_2")), true);
    if (!design)
        f.platform->clipboard.content = QStringLiteral("some text");
    w.SetFocusToNode(key);
    // Opening the Edit menu sets the three items.
    QMenu *edit = w.menuItem(QStringLiteral("mnuEdit"))->menu();
    QVERIFY(edit);
    for (const char *item : {"mnuECut", "mnuECopy", "mnuEPaste"})
        w.menuItem(QLatin1String(item))->setEnabled(!cut);
    Q_EMIT edit->aboutToShow();
    QCOMPARE(enabled(w, "mnuECut"), cut);
    QCOMPARE(enabled(w, "mnuECopy"), copy);
    QCOMPARE(enabled(w, "mnuEPaste"), paste);
}

void TestClipboardRun::menuItemsRunTheCommands()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    InstalledClipboard clipboard;
    w.SetFocusToNode(QStringLiteral("f_4"));
    w.mnuEdit_Click();
    QCOMPARE(w.menuItem(QStringLiteral("mnuECopy"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    w.menuItem(QStringLiteral("mnuECopy"))->trigger();
    QVERIFY(gbClipboardHasDefinition());
    QCOMPARE(msGetElementValue(1, QStringLiteral("sfieldname"), f.platform->clipboard.content),
             gaFields[4].sFieldName);

    // A disabled item runs nothing.
    w.SetFocusToNode(kRootKey);
    w.mnuEdit_Click();
    const QString copied = f.platform->clipboard.content;
    w.menuItem(QStringLiteral("mnuECopy"))->trigger();
    w.menuItem(QStringLiteral("mnuECut"))->trigger();
    QCOMPARE(f.platform->clipboard.content, copied);

    // Paste at the details group adds the copy after its fields (in the
    // overview that holds it, the date would be entered twice for input).
    w.SetFocusToNode(QStringLiteral("g_2"));
    w.mnuEdit_Click();
    const int before = w.tvwGroups().node(QStringLiteral("g_2"))->childCount();
    w.menuItem(QStringLiteral("mnuEPaste"))->trigger();
    QCOMPARE(w.tvwGroups().node(QStringLiteral("g_2"))->childCount(), before + 1);
    QVERIFY(gbDesignChanged);
}

void TestClipboardRun::clipboardKeys()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    InstalledClipboard clipboard;
    // On the root Copy and Cut are disabled: their keys are the tree's.
    w.SetFocusToNode(kRootKey);
    QVERIFY(!pressKey(w, Qt::Key_Insert, Qt::ControlModifier));
    QVERIFY(!pressKey(w, Qt::Key_Delete, Qt::ShiftModifier));
    QVERIFY(f.platform->clipboard.content.isEmpty());
    // Nothing to paste yet.
    QVERIFY(!pressKey(w, Qt::Key_Insert, Qt::ShiftModifier));

    w.SetFocusToNode(QStringLiteral("f_4"));
    QVERIFY(pressKey(w, Qt::Key_Insert, Qt::ControlModifier));
    QCOMPARE(msGetElementValue(1, QStringLiteral("sfieldname"), f.platform->clipboard.content),
             gaFields[4].sFieldName);

    w.SetFocusToNode(QStringLiteral("g_2"));
    const int before = w.tvwGroups().node(QStringLiteral("g_2"))->childCount();
    QVERIFY(pressKey(w, Qt::Key_Insert, Qt::ShiftModifier));
    QCOMPARE(w.tvwGroups().node(QStringLiteral("g_2"))->childCount(), before + 1);

    // Shift+Del cuts: the copy first, then Delete's own question.
    w.SetFocusToNode(QStringLiteral("f_4"));
    const QString question = f.hostText(QStringLiteral("qmrs0007")).section(QStringLiteral("%s"), 0, 0);
    QVERIFY(!question.isEmpty());
    f.platform->prompts.expectMessage(question, 52, vbYes);
    QVERIFY(pressKey(w, Qt::Key_Delete, Qt::ShiftModifier));
    QVERIFY(!w.tvwGroups().node(QStringLiteral("f_4")));
    QCOMPARE(gaFields[4].lFieldId, qint16(-1));
    QVERIFY(gbClipboardHasDefinition());
}

// A Cut changes the clipboard only once its delete is carried out, and
// deletes only what the clipboard then takes: a clipboard that refuses the
// copy gives the delete back; a delete whose question met a lock, or that
// was answered No, leaves the clipboard unwritten, so that whatever it
// held (on the desktop, an image or a page of another program as well)
// stays; a delete carried out puts the copy there.
void TestClipboardRun::cutKeepsWhatDidNotReachTheClipboard()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    InstalledClipboard clipboard;
    const QString question = f.hostText(QStringLiteral("qmrs0007")).section(QStringLiteral("%s"), 0, 0);
    QVERIFY(!question.isEmpty());
    w.SetFocusToNode(QStringLiteral("f_4"));
    const QStringList nodes = describedNodes(w.tvwGroups());
    const QString fieldName = gaFields[4].sFieldName;
    // The delete's question met a lock: one box, the node stays, and the
    // clipboard is not written.
    f.platform->clipboard.content = QStringLiteral("text the user copied");
    f.platform->clipboard.writes = 0;
    f.host->injectHostError(QStringLiteral("okxdllextint"), QStringLiteral("get.question.vrc"), 1,
                            kHostDictionaryInUse);
    f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    w.mnuECut_Click();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY(w.tvwGroups().node(QStringLiteral("f_4")));
    QCOMPARE(f.platform->clipboard.writes, 0);
    QCOMPARE(f.platform->clipboard.content, QStringLiteral("text the user copied"));

    // The clipboard refuses the copy: the delete is given back.
    const bool changed = gbDesignChanged;
    f.platform->clipboard.failing = true;
    f.platform->prompts.expectMessage(question, 52, vbYes);
    f.platform->prompts.expectMessage(kCopyFailedText, vbExclamation);
    w.mnuECut_Click();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(describedNodes(w.tvwGroups()), nodes);
    QCOMPARE(w.tvwGroups().selectedItem()->key(), QStringLiteral("f_4"));
    QCOMPARE(gaFields[4].lFieldId, qint16(4));
    QCOMPARE(gaFields[4].sFieldName, fieldName);
    QCOMPARE(gbDesignChanged, changed);

    QCOMPARE(f.platform->clipboard.content, QStringLiteral("text the user copied"));
    f.platform->clipboard.failing = false;
    f.platform->clipboard.writes = 0;

    // Delete answered No: the node and the clipboard as they were.
    f.platform->prompts.expectMessage(question, 52, vbNo);
    w.mnuECut_Click();
    QVERIFY(w.tvwGroups().node(QStringLiteral("f_4")));
    QCOMPARE(f.platform->clipboard.writes, 0);
    QCOMPARE(f.platform->clipboard.content, QStringLiteral("text the user copied"));

    // Yes: the node goes, and its copy, as it stood, is on the clipboard.
    f.platform->prompts.expectMessage(question, 52, vbYes);
    w.mnuECut_Click();
    QVERIFY(!w.tvwGroups().node(QStringLiteral("f_4")));
    QCOMPARE(f.platform->clipboard.writes, 1);
    QCOMPARE(msGetElementValue(1, QStringLiteral("sfieldname"), f.platform->clipboard.content),
             fieldName);
    QVERIFY(gbClipboardHasDefinition());
}

void TestClipboardRun::debugViewOfTheDemo()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    InstalledClipboard clipboard;
    // Without a selected node nothing happens.
    w.tvwGroups().setSelectedItem(nullptr);
    QVERIFY(pressKey(w, Qt::Key_AsciiCircum, Qt::ShiftModifier, QStringLiteral("^")));
    QCOMPARE(giDebugXmlCount, qint16(0));

    w.SetFocusToNode(QStringLiteral("f_1"));
    QVERIFY(pressKey(w, Qt::Key_AsciiCircum, Qt::ShiftModifier, QStringLiteral("^")));
    const QString first = gsTempPath + QStringLiteral("/qme1.xml");
    QCOMPARE(f.platform->files->opened, QStringList({first}));
    QFile file(first);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.endsWith("</body>\r\n"));
    const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.at(0), QStringLiteral("<?xml version=\"1.0\"?>"));
    QCOMPARE(lines.at(1), QStringLiteral("<?xml:stylesheet type=\"text/xsl\" href=\"qme.xsl\"?>"));
    QCOMPARE(lines.at(2), QStringLiteral("<body>"));
    QCOMPARE(lines.at(4), QStringLiteral("\t\t<qme_id> 0</qme_id>"));
    const qsizetype props = lines.indexOf(QStringLiteral("\t\t\t<fieldprops>"));
    QVERIFY(props > 0);
    QCOMPARE(lines.mid(props + 1, 6),
             QStringList({"\t\t\t\t<sfieldname>dmord100.orno</sfieldname>", "\t\t\t\t<nomod> 10</nomod>",
                          "\t\t\t\t<grpi> 2</grpi>", "\t\t\t\t<lparentfield> 0</lparentfield>",
                          "\t\t\t\t<lchildfield> 0</lchildfield>",
                          "\t\t\t\t<lnextfield> 20</lnextfield>"}));
    QCOMPARE(lines.at(props + 73), QStringLiteral("\t\t\t</fieldprops>"));
    QCOMPARE(lines.mid(props + 68, 5),
             QStringList({"\t\t\t\t<ifieldxpos> 18</ifieldxpos>", "\t\t\t\t<ifieldypos> 1</ifieldypos>",
                          "\t\t\t\t<nlabelxpos> 1</nlabelxpos>",
                          "\t\t\t\t<nfieldendpos> 26</nfieldendpos>",
                          "\t\t\t\t<icolumnid> 1</icolumnid>"}));
    QVERIFY(QFile::exists(gsTempPath + QStringLiteral("/qme.xsl")));

    // Again on the root: the next number, a group element.
    w.SetFocusToNode(kRootKey);
    QVERIFY(pressKey(w, Qt::Key_AsciiCircum, Qt::ShiftModifier, QStringLiteral("^")));
    const QString second = gsTempPath + QStringLiteral("/qme2.xml");
    QCOMPARE(f.platform->files->opened.last(), second);
    QFile group(second);
    QVERIFY(group.open(QIODevice::ReadOnly));
    QVERIFY(group.readAll().contains("\t\t<group>\r\n\t\t\t<groupprops>\r\n\t\t\t\t<grpi> 1</grpi>"));

    // The details group with the model's own numbers; the stylesheet,
    // deleted meanwhile, is not written again; the host is asked nothing.
    QVERIFY(QFile::remove(gsTempPath + QStringLiteral("/qme.xsl")));
    const qsizetype mark = f.callMark();
    w.SetFocusToNode(QStringLiteral("g_2"));
    QVERIFY(pressKey(w, Qt::Key_AsciiCircum, Qt::ShiftModifier, QStringLiteral("^")));
    QCOMPARE(f.calls({}, mark), QStringList());
    QFile details(gsTempPath + QStringLiteral("/qme3.xml"));
    QVERIFY(details.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(details.readAll());
    QCOMPARE(text.count(QStringLiteral("<group>")), 1);
    QCOMPARE(text.count(QStringLiteral("\t\t\t\t<")), 19);
    QCOMPARE(msGetElementValue(1, QStringLiteral("grpi"), text), QStringLiteral(" 3"));
    QCOMPARE(msGetElementValue(1, QStringLiteral("lfirstfield"), text), QStringLiteral(" 60"));
    QVERIFY(!QFile::exists(gsTempPath + QStringLiteral("/qme.xsl")));

    // Exit deletes them and what earlier runs left, and nothing else.
    for (const char *name : {"qme12.xml", "qmeeting.xml"}) {
        QFile left(gsTempPath + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(left.open(QIODevice::WriteOnly));
    }
    w.mCleanUpTempFiles();
    for (const char *gone : {"qme1.xml", "qme2.xml", "qme3.xml", "qme12.xml"})
        QVERIFY2(!QFile::exists(gsTempPath + QLatin1Char('/') + QLatin1String(gone)), gone);
    QVERIFY(QFile::exists(gsTempPath + QStringLiteral("/qmeeting.xml")));
    QVERIFY(!gbStylesheetWritten);
}

void TestClipboardRun::debugViewWithoutAViewerSaysWhere()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    InstalledClipboard clipboard;
    f.platform->files->noViewer = true;
    const QString written = gsTempPath + QStringLiteral("/qme1.xml");
    f.platform->prompts.expectMessage(frm_QuillmarEditor::gsFileNotShownText(written),
                                      vbOKOnly + vbExclamation, vbOK);

    w.SetFocusToNode(QStringLiteral("f_1"));
    QVERIFY(pressKey(w, Qt::Key_AsciiCircum, Qt::ShiftModifier, QStringLiteral("^")));

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->files->opened, QStringList({written}));
    QVERIFY(QFile::exists(written));
}

void TestClipboardRun::debugViewPathWithABlank()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    InstalledClipboard clipboard;
    QVERIFY(QDir(gsTempPath).mkdir(QStringLiteral("with blank")));
    gsTempPath += QStringLiteral("/with blank");
    w.SetFocusToNode(QStringLiteral("g_1"));
    w.mShowDebugView();
    QCOMPARE(f.platform->files->opened, QStringList({gsTempPath + QStringLiteral("/qme1.xml")}));
    QVERIFY(QFile::exists(f.platform->files->opened.first()));
}

void TestClipboardRun::overviewCopiesMadeAsPastes()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    InstalledClipboard clipboard;
    Node *root = w.tvwGroups().node(kRootKey);
    const int before = root->childCount();
    const QString copied = f.platform->clipboard.content;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_ParenRight, Qt::ShiftModifier, QStringLiteral(")"));
    QVERIFY(!w.mHandleKey(&key, true));

    QCOMPARE(root->childCount(), before + 7);
    QStringList names;
    Node *copy = root->children().at(before);
    for (; copy; copy = copy->next()) {
        const tField &field = gaFields[size_t(glKeyIndex(copy->key()))];
        names << field.sFieldName;
        QVERIFY(!field.bFieldInSingleOcc);
        QVERIFY(field.bFieldInMultiOcc);
        QVERIFY(field.bInitialHidden && field.bInitialHiddenOverview && field.bInitialHiddenDetails);
    }
    QCOMPARE(names, QStringList({"label.only", "dmord100.amnt", "dmord100.appr", "dmord100.note",
                                 "dmord100.dlad", "dmord100.item", "picture.field"}));
    // The copies are made without the clipboard: it holds what it held.
    QCOMPARE(f.platform->clipboard.content, copied);
    QVERIFY(gbDesignChanged);
}

// A copy of every group and field of the demo form, as the editor stored
// and loaded it, pastes; also a field stored with values that its sheet's
// boxes change when they are left (label heights of 0, which a row the host
// wrote without one holds), and a label length at the boxes' limit of 70,
// which the paste keeps; a length from 71 on is no value of the sheet.
void TestClipboardRun::copiesOfAStoredDesignPaste()
{
    {
        frm_QuillmarEditor &w = f.open();
        QVERIFY(!w.programEnded());
        tField &field = gaFields[size_t(glKeyIndex(QStringLiteral("f_6")))];
        field.iLabelHeightSO = 0;
        field.iLabelHeightMO = 0;
        field.iLabelLengthSO = 70;
        field.bChanged = true;
        field.bChanged308 = true;
        gbDesignChanged = true;
        w.mnuFSave_Click();
        QVERIFY(!gbDesignChanged);
        f.window.reset();
    }
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    InstalledClipboard clipboard;
    const tField &stored = gaFields[size_t(glKeyIndex(QStringLiteral("f_6")))];
    QCOMPARE(stored.iLabelHeightSO, qint16(0));
    QCOMPARE(stored.iLabelLengthSO, qint16(70));

    QStringList keys;
    const std::function<void(const Node *)> walk = [&](const Node *node) {
        for (; node; node = node->next()) {
            if (node->key() != kRootKey)
                keys << node->key();
            walk(node->firstChild());
        }
    };
    walk(w.tvwGroups().firstRootNode());
    QVERIFY(keys.size() > 10);
    QStringList refused;
    for (const QString &key : keys) {
        w.SetFocusToNode(key);
        w.mnuECopy_Click();
        qint32 needed = 0;
        QString refusal;
        if (!gbPastableDocument(f.platform->clipboard.content, 0, needed, &refusal))
            refused << key + QStringLiteral(": ") + refusal;
    }
    QCOMPARE(refused, QStringList());

    w.SetFocusToNode(QStringLiteral("f_6"));
    w.mnuECopy_Click();
    w.SetFocusToNode(QStringLiteral("g_2"));
    const qint32 before = giNrOfFields;
    w.mnuEPaste_Click();
    QVERIFY(giNrOfFields > before);
    const tField &pasted = gaFields[size_t(giNrOfFields)];
    QCOMPARE(pasted.sFieldName, stored.sFieldName);
    QCOMPARE(pasted.iLabelHeightSO, qint16(0));
    QCOMPARE(pasted.iLabelHeightMO, qint16(0));
    QCOMPARE(pasted.iLabelLengthSO, qint16(70));
}

// The desktop's clipboard takes the document as plain text, line ends
// included, and gives it back whole: a paste in another run reads the text.
void TestClipboardRun::desktopClipboardKeepsTheDocument()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    InstalledClipboard clipboard;
    w.SetFocusToNode(QStringLiteral("g_1"));
    w.mnuECopy_Click();
    const QString document = f.platform->clipboard.content;
    QtClipboard desktop;
    QVERIFY(desktop.setText(document));
    QCOMPARE(desktop.text(), document);
    QVERIFY(gbHasDefinition(desktop.text()));
}

// The desktop's clipboard says when its content changed, whoever set it:
// the Edit menu reads another program's text again only then.
void TestClipboardRun::desktopClipboardCountsItsChanges()
{
    QtClipboard desktop;
    const quint64 first = desktop.changeCount();
    QVERIFY(first != 0);
    QCOMPARE(desktop.changeCount(), first);
    QVERIFY(desktop.setText(QStringLiteral("one")));
    const quint64 second = desktop.changeCount();
    QVERIFY(second > first);
    QCOMPARE(desktop.changeCount(), second);
    QGuiApplication::clipboard()->setText(QStringLiteral("two"));
    QVERIFY(desktop.changeCount() > second);
}

void TestClipboardRun::movedAndCopiedItemsKeepTheirValues_data()
{
    QTest::addColumn<bool>("group");
    QTest::addColumn<bool>("cut");
    QTest::newRow("field, Cut and paste") << false << true;
    QTest::newRow("field, Copy and paste") << false << false;
    QTest::newRow("group, Cut and paste") << true << true;
    QTest::newRow("group, Copy and paste") << true << false;
}

// A Cut and a paste move an item with every value its rows hold, those
// that no item document carries among them: the customer with its
// reference field into the details group, the details group under the
// root. A Copy and a paste in the same run give the copy those values
// beside its original. The Save stores them and the next start reads
// them.
void TestClipboardRun::movedAndCopiedItemsKeepTheirValues()
{
    QFETCH(bool, group);
    QFETCH(bool, cut);
    QVERIFY(storeAsAnotherProgram(f, kUndocumentedValues));
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    InstalledClipboard clipboard;
    const QList<StoredValue> expected = undocumentedValues(group);
    for (const StoredValue &v : expected)
        QCOMPARE(loadedMember(v), QList<qint64>({v.value}));

    w.SetFocusToNode(group ? QStringLiteral("g_2") : QStringLiteral("f_2"));
    if (!cut) {
        w.mnuECopy_Click();
    } else {
        if (group) {
            f.expectHostBox(QStringLiteral("qmrs0001"), 52, vbYes,
                            {QStringLiteral(" 3 - Order details")});
            f.expectHostBox(QStringLiteral("qmrs0004"), 52, vbNo,
                            {QStringLiteral("Approve order"), QStringLiteral("Order details")});
        } else {
            f.expectHostBox(QStringLiteral("qmrs0002"), 52, vbYes,
                            {QStringLiteral("dmord100.cuno - Customer")});
            f.expectHostBox(QStringLiteral("qmrs0005"), 52, vbNo,
                            {QStringLiteral("Customer details"),
                             QStringLiteral("dmord100.cuno - Customer")});
        }
        w.mnuECut_Click();
        QVERIFY(f.platform->prompts.verifyAllShown());
        for (const StoredValue &v : expected)
            QCOMPARE(loadedMember(v), QList<qint64>());
    }
    w.SetFocusToNode(group ? kRootKey : QStringLiteral("g_2"));
    w.mnuEPaste_Click();
    const qsizetype items = cut ? 1 : 2;
    for (const StoredValue &v : expected)
        QCOMPARE(loadedMember(v), QList<qint64>(items, v.value));

    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    for (const StoredValue &v : expected)
        QCOMPARE(storedColumn(f, v), QList<qint64>(items, v.value));
    f.window.reset();
    frm_QuillmarEditor &reopened = f.open();
    QVERIFY(!reopened.programEnded());
    QVERIFY(!gbDesignChanged);
    for (const StoredValue &v : expected)
        QCOMPARE(loadedMember(v), QList<qint64>(items, v.value));
}

// A document another program changed (with its check value made right
// again) is no copy this run made: its items get what it holds, and what
// it does not hold as any new item starts with it, whatever the run kept
// of its own copy.
void TestClipboardRun::documentChangedElsewhereTakesNoKeptValues()
{
    QVERIFY(storeAsAnotherProgram(f, kUndocumentedValues));
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    InstalledClipboard clipboard;
    w.SetFocusToNode(QStringLiteral("f_2"));
    w.mnuECopy_Click();
    const QString copied = f.platform->clipboard.content;
    const QString changed = changedElsewhere(copied, QStringLiteral("bmandatoryinput"));
    QVERIFY(gbLooksLikeCopy(changed));
    QVERIFY(glCheckValue(changed) != glCheckValue(copied));
    f.platform->clipboard.content = changed;
    w.SetFocusToNode(QStringLiteral("g_2"));
    w.mnuEPaste_Click();
    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);

    // The original (the lower slot), then the copy.
    const QList<StoredValue> values = undocumentedValues(false);
    QCOMPARE(values.size(), 4);
    QCOMPARE(storedColumn(f, values[0]), QList<qint64>({3, 0}));
    QCOMPARE(storedColumn(f, values[1]), QList<qint64>({1, 2}));
    QCOMPARE(storedColumn(f, values[2]), QList<qint64>({4, 0}));
    QCOMPARE(storedColumn(f, values[3]), QList<qint64>({2, 0}));
    // The value the other program changed is the copy's.
    QCOMPARE(storedColumn(f, {"dmord100.cuno", "kxadv301", "mand", 0, {}, {}}),
             QList<qint64>({2, 1}));
}

void TestClipboardRun::selectionGroupStaysTheOneOfItsTable_data()
{
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QList<qint64>>("stored");
    QTest::newRow("Cut and paste") << true << QList<qint64>({1});
    QTest::newRow("Copy and paste") << false << QList<qint64>({1, 2});
}

// The details group as the selection group of the orders: moved by a Cut
// and a paste, it stays the selection group of its table; a copy pasted
// beside it is none, since a table has one selection group (a Save's
// design check finds two), and keeps the parent table.
void TestClipboardRun::selectionGroupStaysTheOneOfItsTable()
{
    QFETCH(bool, cut);
    QFETCH(QList<qint64>, stored);
    QVERIFY(storeAsAnotherProgram(
        f, {QStringLiteral("UPDATE kxadv315 SET zb_selg = 1, zb_tabp = 'dmord100' WHERE grpi = 3")}));
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    InstalledClipboard clipboard;
    QVERIFY(gaGroups[2].bSelectionGroup);
    w.SetFocusToNode(QStringLiteral("g_2"));
    if (cut) {
        f.expectHostBox(QStringLiteral("qmrs0001"), 52, vbYes,
                        {QStringLiteral(" 3 - Order details")});
        f.expectHostBox(QStringLiteral("qmrs0004"), 52, vbNo,
                        {QStringLiteral("Approve order"), QStringLiteral("Order details")});
        w.mnuECut_Click();
        QVERIFY(f.platform->prompts.verifyAllShown());
    } else {
        w.mnuECopy_Click();
    }
    w.SetFocusToNode(kRootKey);
    w.mnuEPaste_Click();
    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);

    QList<qint64> selection;
    QStringList tables;
    for (const QVariantMap &row : f.rows(QStringLiteral("kxadv315"))) {
        if (row.value(QStringLiteral("labl")).toString().trimmed() != QLatin1String("dmgrp.det"))
            continue;
        selection << row.value(QStringLiteral("zb_selg")).toLongLong();
        tables << row.value(QStringLiteral("zb_tabp")).toString().trimmed();
    }
    QCOMPARE(selection, stored);
    QCOMPARE(tables, QStringList(stored.size(), QStringLiteral("dmord100")));
}

// The selection field that the group sheet has the editor add has a domain
// the host knows: the next start reads it without a word, and a Cut and a
// paste move it.
void TestClipboardRun::selectionFieldIsKnownAndMoves()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    InstalledClipboard clipboard;
    const QString name = QStringLiteral("sel.use.dmord100");
    w.SetFocusToNode(QStringLiteral("g_2"));
    QVERIFY(w.bAddSelectionField(QStringLiteral("dmord100")));
    QVERIFY(EditorRunFixture::slotOf(name) > 0);
    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);

    // A domain the host does not know would have its box at the start.
    f.window.reset();
    frm_QuillmarEditor &reopened = f.open();
    QVERIFY(!reopened.programEnded());
    const qint32 slot = EditorRunFixture::slotOf(name);
    QVERIFY(slot > 0);
    const qint16 domain = gaFields[size_t(slot)].nDomainIndex;
    QVERIFY(domain > 0 && size_t(domain) < gaDomains.size());
    QCOMPARE(gaDomains[size_t(domain)].sDomain, QStringLiteral("kxstpselection"));
    QVERIFY(gaDomains[size_t(domain)].lDataType > 0);

    reopened.SetFocusToNode(gsFieldKey(slot));
    f.platform->prompts.expectMessage(
        f.hostText(QStringLiteral("qmrs0007")).section(QStringLiteral("%s"), 0, 0), 52, vbYes);
    reopened.mnuECut_Click();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(EditorRunFixture::slotOf(name), -1);
    reopened.SetFocusToNode(QStringLiteral("g_1"));
    reopened.mnuEPaste_Click();
    const qint32 moved = EditorRunFixture::slotOf(name);
    QVERIFY(moved > 0);
    QVERIFY(reopened.tvwGroups().node(gsFieldKey(moved)));
    QCOMPARE(gaFields[size_t(moved)].sDefaultValue, QStringLiteral("kxstpselection.custom"));
    reopened.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);

    f.window.reset();
    frm_QuillmarEditor &again = f.open();
    QVERIFY(!again.programEnded());
    const qint32 stored = EditorRunFixture::slotOf(name);
    QVERIFY(stored > 0);
    QCOMPARE(gaFields[size_t(stored)].sDomainCode, QStringLiteral("stpselection"));
    QCOMPARE(gaFields[size_t(stored)].lControl, 3);
    QCOMPARE(gaFields[size_t(stored)].sDefaultValue, QStringLiteral("kxstpselection.custom"));
}

// A Cut deletes nothing its paste would refuse: a field whose message code
// (as another program stored it) no box of the sheet lets in stays, with
// one box that gives the paste's reason, and the clipboard keeps what it
// held.
void TestClipboardRun::cutRefusesWhatItsPasteWouldRefuse()
{
    QVERIFY(storeAsAnotherProgram(
        f, {QStringLiteral("UPDATE kxadv301 SET cmes = 'dmmsg\u00e9' WHERE sequ = 4")}));
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    InstalledClipboard clipboard;
    w.SetFocusToNode(QStringLiteral("f_4"));
    QString document;
    QVERIFY(gbCopyDocument(w.tvwGroups().node(QStringLiteral("f_4")), document));
    qint32 needed = 0;
    QString refusal;
    QVERIFY(!gbPastableDocument(document, 0, needed, &refusal));
    QVERIFY2(refusal.contains(QLatin1String("smessage")), qPrintable(refusal));

    const QStringList nodes = describedNodes(w.tvwGroups());
    const bool changed = gbDesignChanged;
    f.platform->clipboard.content = QStringLiteral("text the user copied");
    f.platform->clipboard.writes = 0;
    f.platform->prompts.expectMessage(kCutNotPastableText.arg(refusal), vbExclamation);
    w.mnuECut_Click();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(describedNodes(w.tvwGroups()), nodes);
    QCOMPARE(gaFields[4].lFieldId, qint16(4));
    QCOMPARE(gbDesignChanged, changed);
    QCOMPARE(f.platform->clipboard.writes, 0);
    QCOMPARE(f.platform->clipboard.content, QStringLiteral("text the user copied"));
}

void TestClipboardRun::cutThatDeletesNothingLeavesTheDesign_data()
{
    QTest::addColumn<bool>("moved");
    QTest::addColumn<bool>("lock");
    // A field without child fields (its delete asks one question).
    QTest::addColumn<QString>("cut");
    for (const bool moved : {false, true}) {
        const char *design = moved ? "fields moved first" : "as loaded";
        const QString field = moved ? QStringLiteral("f_2") : QStringLiteral("f_4");
        QTest::addRow("%s, the delete answered No", design) << moved << false << field;
        QTest::addRow("%s, the delete's question met by a lock", design) << moved << true << field;
    }
}

// A Cut whose delete is answered No, or whose question the host could not
// give, leaves the design as it found it: the records, the group slots
// (the virtual groups among them), the form commands and whether they are
// due, the tree and the change flag; so a group inserted next takes the
// slot it takes without the Cut.
void TestClipboardRun::cutThatDeletesNothingLeavesTheDesign()
{
    QFETCH(bool, moved);
    QFETCH(bool, lock);
    QFETCH(QString, cut);
    const QString question = f.hostText(QStringLiteral("qmrs0007")).section(QStringLiteral("%s"), 0, 0);
    QVERIFY(!question.isEmpty());
    QString controlGroup;
    for (const bool withCut : {false, true}) {
        frm_QuillmarEditor &w = f.open();
        QVERIFY(!w.programEnded());
        InstalledClipboard clipboard;
        if (moved) {
            w.SetFocusToNode(QStringLiteral("f_3"));
            w.mnuMUp_Click();
            w.SetFocusToNode(QStringLiteral("f_1"));
            w.mnuMDown_Click();
            w.SetFocusToNode(QStringLiteral("f_4"));
            w.mnuMUp_Click();
        }
        // The form commands due, as their session leaves them.
        gbCommandsNotLoaded = true;
        w.SetFocusToNode(cut);
        if (withCut) {
            const QStringList slots = groupSlots();
            const QStringList records = designRecordLines();
            const QStringList nodes = describedNodes(w.tvwGroups());
            const bool changed = gbDesignChanged;
            f.platform->clipboard.content = QStringLiteral("text the user copied");
            f.platform->clipboard.writes = 0;
            if (lock) {
                f.host->injectHostError(QStringLiteral("okxdllextint"),
                                        QStringLiteral("get.question.vrc"), 1, kHostDictionaryInUse);
                f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
            } else {
                f.platform->prompts.expectMessage(question, 52, vbNo);
            }
            w.mnuECut_Click();
            f.host->clearInjections();
            QVERIFY(f.platform->prompts.verifyAllShown());
            QCOMPARE(groupSlots(), slots);
            QCOMPARE(designRecordLines(), records);
            QVERIFY(gbCommandsNotLoaded);
            QCOMPARE(describedNodes(w.tvwGroups()), nodes);
            QCOMPARE(w.tvwGroups().selectedItem()->key(), cut);
            QCOMPARE(gbDesignChanged, changed);
            QCOMPARE(f.platform->clipboard.writes, 0);
        }
        w.SetFocusToNode(QStringLiteral("f_11"));
        w.mnuEInsertGroup_Click();
        const QString group = w.tvwGroups().selectedItem()->key() + QLatin1Char(' ')
            + groupSlots().join(QLatin1Char('|'));
        if (!withCut)
            controlGroup = group;
        else
            QCOMPARE(group, controlGroup);
        f.tearDown();
        QVERIFY2(f.setUp(), qPrintable(f.reason()));
    }
}

QTEST_MAIN(TestClipboardRun)
#include "tst_clipboardrun.moc"
