// The property checks on the demo form, with the program's checks installed
// and the real sheet offscreen against the simulated host: OK refused by a
// field's message code and by a group box without a label, with the
// refused box's page brought forward and nothing stored; OK storing a
// message code the host knows; OK without an edit asking the host nothing.

#include "EditorRunFixture.h"
#include "NewOrderColumn.h"
#include "SheetRun.h"

#include "host/CallPath.h"
#include "vemosim/HostErrors.h"

#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "validation/PropertyChecks.h"

#include <QtTest>

#include <memory>
#include <optional>

using namespace qme;
using namespace qme::test;

namespace {

const QString kWindow = QStringLiteral("frm_Properties");
constexpr int kExclamation = 48;

} // namespace

class TestSheetChecksRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void unknownMessageRefusesOk_data();
    void unknownMessageRefusesOk();
    void knownMessageIsStored();
    void groupBoxWithoutLabelRefusesOk();
    void uneditedOkAsksTheHostNothing();
    void refusedColumnsComeBackAsThisGroups();
    void elementOutOfRangeRefusesOk();
    void multiCurrencyElementIsStored();
    void domainNotReadRefusesOk_data();
    void domainNotReadRefusesOk();

private:
    QStringList changesLogged() const;

    EditorRunFixture f;
    std::optional<InstalledPropertyChecks> m_checks;
};

void TestSheetChecksRun::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
    m_checks.emplace();
}

void TestSheetChecksRun::cleanup()
{
    gbLogging = false;
    QVERIFY(f.platform->prompts.verifyAllShown());
    f.tearDown();
    m_checks.reset();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// The changes the log holds, each line from its text on.
QStringList TestSheetChecksRun::changesLogged() const
{
    QFile log(gsTempPath + QStringLiteral("/QuilmrEd.txt"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList changes;
    for (const QString &line : QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"))) {
        const qsizetype text = line.indexOf(QLatin1String(" - "));
        if (text >= 0 && line.contains(QLatin1String(" changed from ")))
            changes << line.mid(text + 3);
    }
    return changes;
}

void TestSheetChecksRun::unknownMessageRefusesOk_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("focus in the box") << "txtMessage";
    // Enter pressed on Cancel runs OK: the store must not pass unchecked.
    QTest::newRow("focus on Cancel") << "cmdCancel";
}

void TestSheetChecksRun::unknownMessageRefusesOk()
{
    QFETCH(QString, focus);
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    const qint32 slot = f.slotOf(QStringLiteral("dmord100.orno"));
    QCOMPARE(slot, 1);
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_1"));
    SheetControls &c = sheet.controls();
    const tField before = gaFields[size_t(slot)];
    gbDesignChanged = false;

    c.setText(QStringLiteral("txtMessage"), QStringLiteral("xx"));
    c.setValue(QStringLiteral("tabProperties"), 5);
    c.setFocus(focus);
    // Another page shown hides a box that has the focus, whose leaving
    // checks it; with the focus elsewhere the refused box's page comes back.
    if (focus != QLatin1String("txtMessage"))
        c.setValue(QStringLiteral("tabProperties"), 1);
    f.expectHostBox(QStringLiteral("qmrs0207"), kExclamation, vbOK,
                    {QStringLiteral("xx"), QStringLiteral("dm")});
    f.expectHostBox(QStringLiteral("qmrs0107"), kExclamation);

    sheet.cmdOk_Click();

    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY(c.visible(kWindow));
    QCOMPARE(c.value(QStringLiteral("tabProperties")), 5);
    QCOMPARE(c.activeControl(), QStringLiteral("txtMessage"));
    QCOMPARE(c.text(QStringLiteral("txtMessage")), QString());
    // The refusal raised the skip-once flag; a button that loses the focus
    // to the box lowers it again.
    QCOMPARE(sheet.vars.mbValidationFailed, focus == QLatin1String("txtMessage"));
    QCOMPARE(gaFields[size_t(slot)].sMessage, before.sMessage);
    QCOMPARE(gaFields[size_t(slot)].bChanged301, before.bChanged301);
    QVERIFY(!gbDesignChanged);
    sheet.cmdCancel_Click();
}

void TestSheetChecksRun::knownMessageIsStored()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    gbLogging = true;
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_1"));
    SheetControls &c = sheet.controls();
    QCOMPARE(c.text(QStringLiteral("txtMessage")), QString());

    c.setText(QStringLiteral("txtMessage"), QStringLiteral("dmord0001"));
    const qsizetype mark = f.callMark();
    sheet.cmdOk_Click();

    QVERIFY(!c.visible(kWindow));
    QCOMPARE(gaFields[1].sMessage, QStringLiteral("dmord0001"));
    QCOMPARE(f.calls({QStringLiteral("get.message.vrc")}, mark).size(), 1);
    QVERIFY(changesLogged().contains(
        QStringLiteral("Field 'dmord100.orno - Order' : Message changed from  to dmord0001")));
}

void TestSheetChecksRun::groupBoxWithoutLabelRefusesOk()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = openSheet(w, QStringLiteral("g_1"));
    SheetControls &c = sheet.controls();
    const tGroup before = gaGroups[1];
    gbDesignChanged = false;

    c.setValue(QStringLiteral("chkShowGroupBox"), 1);
    c.setValue(QStringLiteral("chkCheckOnBox"), 0);
    c.setText(QStringLiteral("txtGroupLabelCode"), QString());
    f.expectHostBox(QStringLiteral("qmrs0129"), kExclamation);
    f.expectHostBox(QStringLiteral("qmrs0107"), kExclamation);

    sheet.cmdOk_Click();

    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY(c.visible(kWindow));
    QCOMPARE(gaGroups[1].sLabelCode, before.sLabelCode);
    QCOMPARE(gaGroups[1].bShowGroupBox, before.bShowGroupBox);
    QCOMPARE(gaGroups[1].bChanged, before.bChanged);
    QVERIFY(!gbDesignChanged);
    sheet.cmdCancel_Click();
}

void TestSheetChecksRun::uneditedOkAsksTheHostNothing()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_4"));
    const qsizetype mark = f.callMark();
    sheet.cmdOk_Click();
    QVERIFY(!sheet.controls().visible(kWindow));
    QCOMPARE(f.calls({}, mark), QStringList());
}

// A column count accepted on one group is not what a refusal on the next
// group puts back: that group gets its own count, as its sheet was filled.
void TestSheetChecksRun::refusedColumnsComeBackAsThisGroups()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &second = openSheet(w, QStringLiteral("g_2"));
    const QString own = second.controls().text(QStringLiteral("txtGroupCols"));
    second.cmdCancel_Click();
    const QString other = own == QLatin1String("3") ? QStringLiteral("4") : QStringLiteral("3");

    PropertySheet &first = openSheet(w, QStringLiteral("g_1"));
    first.controls().setText(QStringLiteral("txtGroupCols"), other);
    first.cmdOk_Click();
    QVERIFY(!first.controls().visible(kWindow));

    PropertySheet &sheet = openSheet(w, QStringLiteral("g_2"));
    SheetControls &c = sheet.controls();
    const tGroup before = gaGroups[2];
    c.setText(QStringLiteral("txtGroupCols"), QStringLiteral("0"));
    f.expectHostBox(QStringLiteral("qmrs0107"), kExclamation);
    sheet.cmdOk_Click();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(c.text(QStringLiteral("txtGroupCols")), own);
    QVERIFY(c.visible(kWindow));

    // Confirmed again, the group keeps its own count.
    sheet.cmdOk_Click();
    QVERIFY(!c.visible(kWindow));
    QCOMPARE(gaGroups[2].iGroupWidth, before.iGroupWidth);
}

// The element box has no check on leaving it; OK checks its range.
void TestSheetChecksRun::elementOutOfRangeRefusesOk()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_1"));
    SheetControls &c = sheet.controls();
    const tField before = gaFields[1];
    gbDesignChanged = false;
    c.setText(QStringLiteral("txtElement"), QStringLiteral("0"));
    c.setFocus(QStringLiteral("cmdOk"));
    f.expectHostBox(QStringLiteral("qmrs0119"), kExclamation);
    f.expectHostBox(QStringLiteral("qmrs0107"), kExclamation);

    sheet.cmdOk_Click();

    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY(c.visible(kWindow));
    QCOMPARE(c.text(QStringLiteral("txtElement")), QStringLiteral("0"));
    QCOMPARE(c.activeControl(), QStringLiteral("txtElement"));
    QCOMPARE(gaFields[1].iElement, before.iElement);
    QVERIFY(!gbDesignChanged);
    sheet.cmdCancel_Click();
}

// A multi-currency field shows -1 as its element, which passes and stores 1.
void TestSheetChecksRun::multiCurrencyElementIsStored()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_1"));
    SheetControls &c = sheet.controls();
    c.setValue(QStringLiteral("chkMultiCurrency"), 1);
    QCOMPARE(c.text(QStringLiteral("txtElement")), QStringLiteral("-1"));
    c.setFocus(QStringLiteral("cmdOk"));

    sheet.cmdOk_Click();

    QVERIFY(!c.visible(kWindow));
    QVERIFY(gaFields[1].bMultiCurrency);
    QCOMPARE(gaFields[1].iElement, 1);
}

void TestSheetChecksRun::domainNotReadRefusesOk_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("box"); // the box typed into: the name or the domain code
    QTest::addColumn<int>("length"); // the length of the domain dm newd in the host
    QTest::addColumn<bool>("inUse"); // its read meets the dictionary in use

    // The order number (lengths 9 and 9) renamed to the new column, and the
    // heading given the new domain.
    for (const char *box : {"txtFieldName", "txtDomainCode"}) {
        const QString node = QLatin1String(box) == QLatin1String("txtFieldName")
            ? QStringLiteral("f_1")
            : QStringLiteral("f_6");
        const QString name = QLatin1String(box).mid(3);
        QTest::newRow(qPrintable(name + QStringLiteral(", refused")))
            << node << box << kUnanswerableLength << false;
        QTest::newRow(qPrintable(name + QStringLiteral(", in use"))) << node << box << 7 << true;
        QTest::newRow(qPrintable(name + QStringLiteral(", control"))) << node << box << 7 << false;
    }
}

// A table-field name or a domain whose domain definition the host does not
// give: OK is refused with the host's box and one that names the item (or
// only the in-use box), the sheet stays open on the box as typed and the
// field as it was; OK once the dictionary is free takes the domain's
// lengths. No Save stores a length the host did not give, and the next
// start loads the design completely.
void TestSheetChecksRun::domainNotReadRefusesOk()
{
    QFETCH(QString, node);
    QFETCH(QString, box);
    QFETCH(int, length);
    QFETCH(bool, inUse);
    const bool refused = length == kUnanswerableLength;
    const bool byName = box == QLatin1String("txtFieldName");
    QString why;
    QVERIFY2(addNewOrderColumn(f.dictionary, length, &why), qPrintable(why));
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    const qint32 slot = glKeyIndex(node);
    PropertySheet &sheet = openSheet(w, node);
    SheetControls &c = sheet.controls();
    const tField before = gaFields[size_t(slot)];
    const QStringList storedBefore = f.designRows();
    gbDesignChanged = false;
    if (byName) {
        c.setText(box, kNewColumn);
    } else {
        c.setValue(QStringLiteral("chkNoControl"), 0);
        c.setText(QStringLiteral("txtDomainPackage"), QStringLiteral("dm"));
        c.setText(box, QStringLiteral("newd"));
    }
    const QString item = byName ? QStringLiteral("of the table field \"%1\"").arg(kNewColumn)
                                : QStringLiteral("of the field \"label.only\"");

    expectNewColumnDomainNotRead(*f.host, f.platform->prompts, inUse, refused, item);
    // The new name's label is not known in the field's MO size, nor the
    // heading's in the display length its MO label is linked to with the
    // domain: the host says so, once, and OK stays on the sheet.
    const auto expectLabelBox = [&] {
        f.expectHostBox(QStringLiteral("qmrs0208"), vbExclamation, vbOK,
                        {QStringLiteral("Multi-occurrence")});
    };
    if (!inUse && !refused)
        expectLabelBox();
    sheet.sheetClick(QStringLiteral("cmdOk"));
    QVERIFY(f.platform->prompts.verifyAllShown());
    qsizetype boxes = f.platform->prompts.shown().size();
    QCOMPARE(boxes, qsizetype(inUse ? 1 : refused ? 2 : 1));
    if (inUse || refused) {
        // The sheet open on the box as typed, the field as it was.
        QVERIFY(c.visible(kWindow));
        QCOMPARE(c.activeControl(), box);
        QCOMPARE(c.text(box), byName ? kNewColumn : QStringLiteral("newd"));
        if (byName)
            QCOMPARE(c.text(QStringLiteral("txtDomainCode")), QStringLiteral("orno"));
        const tField &now = gaFields[size_t(slot)];
        QCOMPARE(now.sFieldName, before.sFieldName);
        QCOMPARE(now.nDomainIndex, before.nDomainIndex);
        QCOMPARE(now.iMaxDispLen, before.iMaxDispLen);
        QCOMPARE(now.iMaxInpLen, before.iMaxInpLen);
        QVERIFY(!gbDesignChanged);
    }
    if (inUse) {
        // OK once the dictionary is free takes what was typed.
        expectLabelBox();
        sheet.sheetClick(QStringLiteral("cmdOk"));
        QVERIFY(f.platform->prompts.verifyAllShown());
        boxes += 1;
        QCOMPARE(f.platform->prompts.shown().size(), boxes);
    }
    if (!refused) {
        // Two lines high, the MO label is stored as the boxes say.
        QVERIFY(c.visible(kWindow));
        c.setText(QStringLiteral("txtLabelHeightMO"), QStringLiteral("2"));
        sheet.sheetClick(QStringLiteral("cmdOk"));
        QCOMPARE(f.platform->prompts.shown().size(), boxes);
    }
    if (refused) {
        sheet.sheetClick(QStringLiteral("cmdCancel"));
    } else {
        QVERIFY(!c.visible(kWindow));
        const tField &now = gaFields[size_t(slot)];
        QCOMPARE(now.sFieldName.trimmed(), byName ? kNewColumn : before.sFieldName.trimmed());
        QCOMPARE(gaDomains[size_t(now.nDomainIndex)].sDomain, kNewColumnDomain);
    }

    // No field names the refused domain: the Save asks the host nothing of
    // it and shows no box.
    const qsizetype beforeSave = f.callMark();
    w.mnuFSave_Click();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), boxes);
    if (refused)
        QCOMPARE(f.calls({QStringLiteral("get.domains")}, beforeSave), QStringList());
    if (refused) {
        QCOMPARE(f.designRows(), storedBefore);
    } else {
        const QVariantMap row = f.fieldRow(QStringLiteral("kxadv301"), slot);
        QCOMPARE(row.value("fldn").toString().trimmed(),
                 byName ? kNewColumn : before.sFieldName.trimmed());
        QCOMPARE(row.value("maxd").toInt(), 7);
        QCOMPARE(row.value("maxi").toInt(), 7);
    }

    f.window.reset();
    frm_QuillmarEditor &reopened = f.open();
    QVERIFY(!reopened.programEnded());
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), boxes);
    QVERIFY(!gbDesignIncomplete);
}

QTEST_MAIN(TestSheetChecksRun)
#include "tst_sheetchecksrun.moc"
