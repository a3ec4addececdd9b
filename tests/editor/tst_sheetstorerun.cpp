// The property sheet's fill and store together on the demo form, against
// the simulated host: what the fill shows of the demo's picture, status and
// linked field with the calls it makes; a sheet left as the fill showed it
// changes nothing on any node, an edited field and group reach the records, the tree and the
// dictionary through OK and Save, and Cancel leaves the records as they were.

#include "EditorRunFixture.h"
#include "SheetRun.h"

#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "store/LabelFetchers.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <algorithm>

using namespace qme;
using namespace qme::test;

namespace {

const QString kWindow = QStringLiteral("frm_Properties");

// The change flags of every record, one text per flagged record.
QStringList changeFlags()
{
    QStringList flagged;
    for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot) {
        const tField &f = gaFields[size_t(slot)];
        if (f.lFieldId > 0 && (f.bChanged || f.bChanged301 || f.bChanged302 || f.bChanged308))
            flagged << QStringLiteral("field %1 (%2): %3%4%5%6")
                           .arg(slot)
                           .arg(f.sFieldName)
                           .arg(f.bChanged ? "changed " : "")
                           .arg(f.bChanged301 ? "301 " : "")
                           .arg(f.bChanged302 ? "302 " : "")
                           .arg(f.bChanged308 ? "308" : "");
    }
    for (size_t index = 0; index < gaGroups.size(); ++index) {
        if (gaGroups[index].bChanged)
            flagged << QStringLiteral("group %1").arg(index);
    }
    return flagged;
}

// Every node key below node and its following siblings, depth first.
void collectKeys(const Node *node, QStringList &keys)
{
    for (; node; node = node->next()) {
        keys << node->key();
        collectKeys(node->firstChild(), keys);
    }
}

QStringList nodeKeys(const NodeTree &tree)
{
    QStringList keys;
    collectKeys(tree.firstRootNode(), keys);
    return keys;
}

} // namespace

class TestSheetStoreRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void demoFill();
    void unchangedSheetChangesNothing();
    void valuesTheSheetNeverWritesAreNormalised();
    void editedFieldIsStored();
    void editedGroupIsStored();
    void cancelKeepsTheRecords();
    void multiOccurrenceOffSurvivesARestart();
    void groupBoxReachesTheDictionary();
    void readOnlyOkChangesNothing();
    void newFieldTextsComeBack();
    void anotherLabelCodeLeavesNoTextOfTheOld_data();
    void anotherLabelCodeLeavesNoTextOfTheOld();

private:
    frm_QuillmarEditor &openStored();
    QStringList changesLogged(qsizetype from) const;
    void okOnEveryNode(frm_QuillmarEditor &w, const QStringList &keys);
    qsizetype logSize() const;

    EditorRunFixture f;
};

void TestSheetStoreRun::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
}

void TestSheetStoreRun::cleanup()
{
    gbLogging = false;
    QVERIFY(f.platform->prompts.verifyAllShown());
    f.tearDown();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// The demo form, stored once, so that no record is flagged changed.
frm_QuillmarEditor &TestSheetStoreRun::openStored()
{
    frm_QuillmarEditor &w = f.open();
    [&] { QVERIFY2(!w.programEnded(), "the demo form did not open"); }();
    w.mnuFSave_Click();
    [&] { QCOMPARE(changeFlags(), QStringList()); }();
    [&] { QVERIFY(!gbDesignChanged); }();
    return w;
}

// The demo's picture, its enumerated status and the field its form command
// is linked to, each as the fill shows it on the widget sheet.
void TestSheetStoreRun::demoFill()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());

    qsizetype mark = f.callMark();
    PropertySheet &picture = openSheet(w, QStringLiteral("p_14"));
    SheetControls &c = picture.controls();
    QCOMPARE(c.text(QStringLiteral("txtIcon")), QStringLiteral("ordlogo"));
    for (const char *box : {"txtPictureHeight", "txtPictureWidth"}) {
        QCOMPARE(c.text(QLatin1String(box)), QStringLiteral("0"));
        QVERIFY(!c.enabled(QLatin1String(box)));
    }
    QCOMPARE(f.calls({QStringLiteral("get.picture")}, mark).size(), 1);
    picture.cmdCancel_Click();

    mark = f.callMark();
    PropertySheet &status = openSheet(w, QStringLiteral("f_5"));
    QCOMPARE(status.controls().text(QStringLiteral("txtFieldName")), QStringLiteral("dmord100.stat"));
    QVERIFY(status.controls().visible(QStringLiteral("cboDefaultValue")));
    QStringList entries;
    for (int i = 0; i < c.listCount(QStringLiteral("cboDefaultValue")); ++i)
        entries << c.listText(QStringLiteral("cboDefaultValue"), i);
    QCOMPARE(entries, (QStringList {"Open", "Released", "Closed"}));
    QCOMPARE(c.text(QStringLiteral("cboDefaultValue")), QStringLiteral("Open"));
    QCOMPARE(c.text(QStringLiteral("txtDefaultValue")), QStringLiteral("dmstat.open"));
    QCOMPARE(c.value(QStringLiteral("optListbox")), 1);
    QCOMPARE(c.listCount(QStringLiteral("cboYesValue")), 0);
    // The load read the field's text row already.
    QCOMPARE(f.calls({QStringLiteral("am_define_full_query")}, mark), QStringList());
    status.cmdCancel_Click();

    PropertySheet &customer = openSheet(w, QStringLiteral("f_2"));
    QCOMPARE(c.text(QStringLiteral("lblCommand")), QStringLiteral("Customer details"));
    QCOMPARE(c.text(QStringLiteral("lblFieldId")), QStringLiteral(" 20"));
    customer.cmdCancel_Click();
}

// The property changes the log names from line `from` on, without the
// time stamps: "Field '<name - label>' : <property> changed from <old> to <new>".
QStringList TestSheetStoreRun::changesLogged(qsizetype from) const
{
    QFile log(gsTempPath + QStringLiteral("/QuilmrEd.txt"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList changes;
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"));
    for (qsizetype i = from; i < lines.size(); ++i) {
        const qsizetype text = lines.at(i).indexOf(QLatin1String(" - "));
        if (text >= 0 && lines.at(i).contains(QLatin1String(" changed from ")))
            changes << lines.at(i).mid(text + 3);
    }
    return changes;
}

qsizetype TestSheetStoreRun::logSize() const
{
    QFile log(gsTempPath + QStringLiteral("/QuilmrEd.txt"));
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n")).size() - 1;
}

// OK on the sheet of every node of keys, each store taken and the node's
// image kept.
void TestSheetStoreRun::okOnEveryNode(frm_QuillmarEditor &w, const QStringList &keys)
{
    for (const QString &key : keys) {
        PropertySheet &sheet = openSheet(w, key);
        const QString image = w.tvwGroups().node(key)->image();
        sheet.cmdOk_Click();
        QVERIFY2(!sheet.controls().visible(kWindow), qPrintable(key + ": the store was refused"));
        QCOMPARE(w.tvwGroups().node(key)->image(), image);
    }
}

// OK on every node of the demo without an edit. The demo holds what the
// sheet itself stores for each of its fields (links to the domain by data
// type, a multi-occurrence label as long as its one-line field, the
// control of a string, none for a text, an amount aligned right): no pass
// logs a change or raises a flag, and a Save leaves the dictionary as the
// seed made it. A second pass finds the fill showing the same.
void TestSheetStoreRun::unchangedSheetChangesNothing()
{
    frm_QuillmarEditor &w = openStored();
    gbLogging = true;
    const QStringList keys = nodeKeys(w.tvwGroups());
    QVERIFY(keys.size() > 10);
    const QStringList seeded = f.designRows();

    for (int pass = 1; pass <= 2; ++pass) {
        const qsizetype mark = logSize();
        okOnEveryNode(w, keys);
        QCOMPARE(changesLogged(mark), QStringList());
        QCOMPARE(changeFlags(), QStringList());
        QVERIFY(!gbDesignChanged);
        w.mnuFSave_Click();
        QCOMPARE(f.designRows(), seeded);
    }
}

// OK on every node of a demo whose rows hold values the sheet would never
// write: links to the domain that the data type does not have, a
// multi-occurrence label narrower than its one-line field, a string
// without its control type, a text with one, an amount without its
// alignment. The first pass stores what the sheet's rules make of them. A
// second pass finds the fill showing exactly what the store wrote: no
// flag, no log line, and a Save that leaves the dictionary as the first
// left it.
void TestSheetStoreRun::valuesTheSheetNeverWritesAreNormalised()
{
    // The demo's rows as an earlier seed held them.
    const QString demo = QStringLiteral(" cfrm = '1110m0001' AND vers = 'D01'");
    const QStringList earlier = {
        "UPDATE kxadv301 SET difl = 1, mxdl = 1, mxil = 1 WHERE sequ NOT IN (6, 14) AND",
        "UPDATE kxadv301 SET ypos = sequ WHERE sequ >= 9 AND",
        "UPDATE kxadv308 SET llmo = llso, za_adju = 0 WHERE",
        "UPDATE kxadv308 SET ctrl = 0 WHERE sequ IN (1, 2, 3, 10, 11, 12, 13) AND",
        "UPDATE kxadv308 SET ctrl = 6 WHERE sequ = 9 AND",
    };
    for (const QString &statement : earlier) {
        QSqlQuery query(f.dictionary.shared()->database());
        QVERIFY2(query.exec(statement + demo), qPrintable(query.lastError().text()));
    }
    frm_QuillmarEditor &w = openStored();
    gbLogging = true;
    const QStringList keys = nodeKeys(w.tvwGroups());
    QVERIFY(keys.size() > 10);

    qsizetype mark = logSize();
    okOnEveryNode(w, keys);
    const QStringList normalised = {
        "Field 'dmord100.orno - Order' : LinkDisplayFormat changed from True to False",
        "Field 'dmord100.orno - Order' : Control type changed from 0 to 6",
        "Field 'dmord100.orno - Order' : Label Length MO changed from 5 to 9",
        "Field 'dmord100.cuno - Customer' : LinkDisplayFormat changed from True to False",
        "Field 'dmord100.cuno - Customer' : Control type changed from 0 to 6",
        "Field 'dmcom010.dsca - Name' : LinkDisplayFormat changed from True to False",
        "Field 'dmcom010.dsca - Name' : Control type changed from 0 to 6",
        "Field 'dmcom010.dsca - Name' : Label Length MO changed from 4 to 30",
        "Field 'dmord100.odat - Order date' : Link Max Inp Length changed from True to False",
        "Field 'dmord100.stat - Status' : LinkDisplayFormat changed from True to False",
        "Field 'dmord100.stat - Status' : Link Max Inp Length changed from True to False",
        "Field 'dmord100.stat - Status' : Label Length MO changed from 6 to 10",
        "Field 'dmord100.amnt - Amount' : Data alignment changed from 0 to 2",
        "Field 'dmord100.amnt - Amount' : Label Length MO changed from 6 to 12",
        "Field 'dmord100.appr - Approved' : LinkDisplayFormat changed from True to False",
        "Field 'dmord100.appr - Approved' : Link Max Display Length changed from True to False",
        "Field 'dmord100.appr - Approved' : Link Max Inp Length changed from True to False",
        "Field 'dmord100.note - Note' : LinkDisplayFormat changed from True to False",
        "Field 'dmord100.note - Note' : Link Max Display Length changed from True to False",
        "Field 'dmord100.note - Note' : Link Max Inp Length changed from True to False",
        "Field 'dmord100.note - Note' : Control type changed from 6 to 0",
        "Field 'dmord100.note - Note' : Label Length MO changed from 4 to 50",
        "Field 'dmord100.dlad - Delivery address' : LinkDisplayFormat changed from True to False",
        "Field 'dmord100.dlad - Delivery address' : Control type changed from 0 to 6",
        "Field 'dmord100.dlad - Delivery address' : Label Length MO changed from 16 to 30",
        "Field 'dmord100.item - Item' : LinkDisplayFormat changed from True to False",
        "Field 'dmord100.item - Item' : Control type changed from 0 to 6",
        "Field 'dmord100.item - Item' : Label Length MO changed from 4 to 16",
    };
    QStringList first = changesLogged(mark);
    first.removeDuplicates(); // the three elements of the delivery address
    first.sort();
    QStringList expected = normalised;
    expected.sort();
    QCOMPARE(first, expected);
    w.mnuFSave_Click();
    QCOMPARE(changeFlags(), QStringList());
    const QStringList stored = f.designRows();

    mark = logSize();
    okOnEveryNode(w, keys);
    QCOMPARE(changesLogged(mark), QStringList());
    QCOMPARE(changeFlags(), QStringList());
    w.mnuFSave_Click();
    QCOMPARE(f.designRows(), stored);
}

void TestSheetStoreRun::editedFieldIsStored()
{
    frm_QuillmarEditor &w = openStored();
    // A text, whose display height is the user's.
    const qint32 slot = f.slotOf(QStringLiteral("dmord100.note"));
    QVERIFY(slot > 0);
    const QString key = QStringLiteral("f_%1").arg(slot);
    PropertySheet &sheet = openSheet(w, key);
    SheetControls &c = sheet.controls();
    const qint16 height = gaFields[size_t(slot)].iFieldHeight;
    const qint32 mandatory = c.value(QStringLiteral("chkMandatoryInput"));
    QVERIFY(c.enabled(QStringLiteral("chkMandatoryInput")));
    QVERIFY(c.enabled(QStringLiteral("txtDispHeight")));

    c.setText(QStringLiteral("txtDispHeight"), QString::number(height + 1));
    c.setValue(QStringLiteral("chkMandatoryInput"), 1 - mandatory);
    sheet.cmdOk_Click();
    QVERIFY(!c.visible(kWindow));

    const tField &field = gaFields[size_t(slot)];
    QCOMPARE(field.iFieldHeight, qint16(height + 1));
    QCOMPARE(field.bMandatoryInput, mandatory == 0);
    QVERIFY(field.bChanged301);
    QVERIFY(field.bChanged308);
    QVERIFY(!field.bChanged302);
    QVERIFY(field.bChanged);

    w.mnuFSave_Click();
    QCOMPARE(changeFlags(), QStringList());
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv308"), slot).value("za_hght").toLongLong(), height + 1);
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), slot).value("mand").toLongLong(), mandatory == 0 ? 1 : 2);

    // Shown again, the sheet holds what was stored.
    PropertySheet &again = openSheet(w, key);
    QCOMPARE(again.controls().text(QStringLiteral("txtDispHeight")), QString::number(height + 1));
    QCOMPARE(again.controls().value(QStringLiteral("chkMandatoryInput")), 1 - mandatory);
    again.cmdCancel_Click();
}

void TestSheetStoreRun::editedGroupIsStored()
{
    frm_QuillmarEditor &w = openStored();
    PropertySheet &sheet = openSheet(w, QStringLiteral("g_2"));
    SheetControls &c = sheet.controls();
    const bool shown = gaGroups[2].bShowGroupBox;

    c.setValue(QStringLiteral("chkShowGroupBox"), shown ? 0 : 1);
    c.setValue(QStringLiteral("chkCheckOnBox"), 0);
    sheet.cmdOk_Click();
    QVERIFY(!c.visible(kWindow));
    QCOMPARE(gaGroups[2].bShowGroupBox, !shown);
    QVERIFY(gaGroups[2].bChanged);
    QCOMPARE(changeFlags(), QStringList {QStringLiteral("group 2")});

    w.mnuFSave_Click();
    QCOMPARE(changeFlags(), QStringList());
    PropertySheet &again = openSheet(w, QStringLiteral("g_2"));
    QCOMPARE(again.controls().value(QStringLiteral("chkShowGroupBox")), shown ? 0 : 1);
    again.cmdCancel_Click();
}

// Cancel after edits on a field and a group: the records, their flags and
// the dictionary are as before.
void TestSheetStoreRun::cancelKeepsTheRecords()
{
    frm_QuillmarEditor &w = openStored();
    const QStringList before = f.designRows();
    const qint32 slot = f.slotOf(QStringLiteral("dmord100.odat"));
    const tField field = gaFields[size_t(slot)];
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_%1").arg(slot));
    sheet.controls().setText(QStringLiteral("txtDispHeight"), QStringLiteral("7"));
    sheet.controls().setValue(QStringLiteral("chkMandatoryInput"), field.bMandatoryInput ? 0 : 1);
    sheet.cmdCancel_Click();
    QCOMPARE(gaFields[size_t(slot)].iFieldHeight, field.iFieldHeight);
    QCOMPARE(gaFields[size_t(slot)].bMandatoryInput, field.bMandatoryInput);

    PropertySheet &group = openSheet(w, QStringLiteral("g_2"));
    group.controls().setText(QStringLiteral("txtGroupCols"), QStringLiteral("3"));
    group.cmdCancel_Click();
    QCOMPARE(changeFlags(), QStringList());
    w.mnuFSave_Click();
    QCOMPARE(f.designRows(), before);
}

// f_4, the order date, leaves the multi-occurrence view: one log line for
// it, the record flagged, the node's text rebuilt, the host's No stored, and
// a fresh start on the same dictionary shows the field without it.
void TestSheetStoreRun::multiOccurrenceOffSurvivesARestart()
{
    frm_QuillmarEditor &w = openStored();
    // The first OK stores what the sheet's rules make of the demo's rows.
    openSheet(w, QStringLiteral("f_4")).cmdOk_Click();
    w.mnuFSave_Click();
    gbLogging = true;
    const qsizetype mark = logSize();

    PropertySheet &sheet = openSheet(w, QStringLiteral("f_4"));
    QCOMPARE(sheet.controls().value(QStringLiteral("chkFieldInMultiOcc")), 1);
    sheet.controls().setValue(QStringLiteral("chkFieldInMultiOcc"), 0);
    sheet.cmdOk_Click();
    QCOMPARE(changesLogged(mark),
             QStringList {"Field 'dmord100.odat - Order date' : Field In MultiOcc changed from True to False"});
    const tField &field = gaFields[4];
    QVERIFY(!field.bFieldInMultiOcc);
    QVERIFY(field.bChanged308);
    QVERIFY(field.bChanged);
    QVERIFY(gbDesignChanged);
    QVERIFY(!w.mbEditorDisabled());
    QVERIFY(!sheet.controls().visible(kWindow));
    QCOMPARE(w.tvwGroups().node(QStringLiteral("f_4"))->text(), w.msFieldProps(4, QStringLiteral("f_4")));

    w.mnuFSave_Click();
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv308"), 4).value("inmo").toLongLong(), 2);
    f.window.reset();
    frm_QuillmarEditor &reopened = f.open();
    QVERIFY(!reopened.programEnded());
    QVERIFY(!gaFields[4].bFieldInMultiOcc);
    PropertySheet &again = openSheet(reopened, QStringLiteral("f_4"));
    QCOMPARE(again.controls().value(QStringLiteral("chkFieldInMultiOcc")), 0);
    again.cmdCancel_Click();
}

void TestSheetStoreRun::groupBoxReachesTheDictionary()
{
    frm_QuillmarEditor &w = openStored();
    gbLogging = true;
    const qsizetype mark = logSize();
    PropertySheet &sheet = openSheet(w, QStringLiteral("g_1"));
    QCOMPARE(sheet.controls().value(QStringLiteral("chkShowGroupBox")), 0);
    sheet.controls().setValue(QStringLiteral("chkShowGroupBox"), 1);
    // A shown group box needs a label or a check box on it; the group has its label.
    QVERIFY(!gaGroups[1].sLabelCode.isEmpty());
    sheet.cmdOk_Click();
    QVERIFY(!sheet.controls().visible(kWindow));
    QCOMPARE(changesLogged(mark),
             QStringList {QStringLiteral("Group '%1 - %2' : Show GroupBox changed from False to True")
                              .arg(gaGroups[1].sLabelCode, gaGroups[1].sFrameDesc)});
    w.mnuFSave_Click();
    const QList<QVariantMap> groups = f.rows(QStringLiteral("kxadv315"));
    const auto row = std::find_if(groups.cbegin(), groups.cend(),
                                  [](const QVariantMap &r) { return r.value("grpi").toLongLong() == 2; });
    QVERIFY(row != groups.cend());
    QCOMPARE(row->value("fram").toLongLong(), 1);
}

// In read-only mode OK is Cancel: nothing logged, flagged or changed, and
// the main window unlocked once.
void TestSheetStoreRun::readOnlyOkChangesNothing()
{
    frm_QuillmarEditor &w = f.open(QStringLiteral("r"));
    QVERIFY(!w.programEnded());
    gbDesignChanged = false;
    for (size_t index = 0; index < gaGroups.size(); ++index)
        gaGroups[index].bChanged = false;
    for (tField &field : gaFields)
        field.bChanged = field.bChanged301 = field.bChanged302 = field.bChanged308 = false;
    gbLogging = true;
    const qsizetype mark = logSize();
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_4"));
    QVERIFY(w.mbEditorDisabled());
    sheet.cmdOk_Click();
    QVERIFY(!w.mbEditorDisabled());
    QCOMPARE(changesLogged(mark), QStringList());
    QCOMPARE(changeFlags(), QStringList());
    QVERIFY(!gbDesignChanged);
}

// A new label field (Ctrl+F7): the texts its sheet shows of the field's
// text row, the input or reference expression and the synchronised flag,
// are what a Save stores and the next start shows again.
void TestSheetStoreRun::newFieldTextsComeBack()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    w.tvwGroups().setSelectedItem(w.tvwGroups().node(QStringLiteral("g_2")));
    w.mnuEInsertField_Click();
    const QString key = w.tvwGroups().selectedItem()->key();
    QVERIFY(key.startsWith(QLatin1String("f_")));
    PropertySheet &sheet = openSheet(w, key);
    const QString expression = sheet.controls().text(QStringLiteral("txtInpRefExpr"));
    const qint32 sync = sheet.controls().value(QStringLiteral("chkSyncField"));
    sheet.cmdOk_Click();
    QVERIFY(!sheet.controls().visible(kWindow));
    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);

    f.window.reset();
    frm_QuillmarEditor &again = f.open();
    QVERIFY(!again.programEnded());
    PropertySheet &reopened = openSheet(again, key);
    QCOMPARE(reopened.controls().text(QStringLiteral("txtInpRefExpr")), expression);
    QCOMPARE(reopened.controls().value(QStringLiteral("chkSyncField")), sync);
    reopened.cmdCancel_Click();
}

void TestSheetStoreRun::anotherLabelCodeLeavesNoTextOfTheOld_data()
{
    QTest::addColumn<bool>("printOrders"); // the demo's design stored as the print orders'

    QTest::newRow("the demo") << false;
    QTest::newRow("the print orders holding the demo's design") << true;
}

// The label view shown, another label code typed on the customer's sheet
// and Previous given: the texts the session holds of the customer's label
// are the new code's, as the next start reads them; a text it has not read
// yet it reads as the next start does, never the old code's.
void TestSheetStoreRun::anotherLabelCodeLeavesNoTextOfTheOld()
{
    QFETCH(bool, printOrders);
    const QString line = printOrders
        ? QStringLiteral("dm ord 1130s0001 2   2 D01  00               4, ,Print orders,erp, ,2020")
        : demoLine(QStringLiteral(" "));
    if (printOrders) {
        for (const char *table : {"kxadv315", "kxadv301", "kxadv302", "kxadv308", "kxadv316"}) {
            QSqlQuery query(f.dictionary.shared()->database());
            for (const QString &statement :
                 {QStringLiteral("CREATE TEMP TABLE design_copy AS SELECT * FROM %1 WHERE cfrm = "
                                 "'1110m0001'")
                      .arg(QLatin1String(table)),
                  QStringLiteral("UPDATE design_copy SET cfrm = '1130s0001'"),
                  QStringLiteral("INSERT INTO %1 SELECT * FROM design_copy").arg(QLatin1String(table)),
                  QStringLiteral("DROP TABLE design_copy")})
                QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
        }
    }
    // The label texts of the customer (slot 2) as the label view shows them.
    const auto labelTexts = [](frm_QuillmarEditor &w) {
        w.menuItem(QStringLiteral("mnuVLabel"))->trigger();
        gFetchFieldLabels(1, false);
        return QStringList {gaFields[2].sLabelDescSO, gaFields[2].sLabelDescMO};
    };
    frm_QuillmarEditor &w = f.openLine(line);
    QVERIFY(!w.programEnded());
    QCOMPARE(labelTexts(w), (QStringList {"Customer", "Customer"}));

    const InstalledPropertyChecks checks;
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_2"));
    SheetControls &c = sheet.controls();
    const QString code = QStringLiteral("txtLabelCode");
    sheet.sheetGotFocus(code);
    c.setText(code, QStringLiteral("dmappr"));
    sheet.sheetLostFocus(code);
    sheet.cmdPrev_Click();
    QVERIFY(f.platform->prompts.shown().isEmpty());
    QCOMPARE(gaFields[2].sLabelCode, QStringLiteral("dmappr"));
    sheet.cmdCancel_Click();
    const QStringList session = labelTexts(w);
    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);

    f.window.reset();
    frm_QuillmarEditor &again = f.openLine(line);
    QVERIFY(!again.programEnded());
    QCOMPARE(session, labelTexts(again));
    QCOMPARE(session, (QStringList {"Approved", "Approved"}));
}

QTEST_MAIN(TestSheetStoreRun)
#include "tst_sheetstorerun.moc"
