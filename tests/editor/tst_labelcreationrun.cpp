// A label created from the property sheet of the running editor on the
// demo form, against the simulated host with a fresh dictionary per case:
// whether the creation goes through or fails at any of its points, the
// host's write transaction is closed afterwards, so that the next Save
// dumps the form.

#include "EditorRunFixture.h"

#include "host/CallPath.h"
#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

const QString kDump
    = QStringLiteral("ext.dump.form(\"dm\",\"ord\",\"1110m0001\",\"2\",\"D01 \",\"00\",\"    \")");

// The boxes as the fill leaves them for an unknown size of the code, with
// the description "Order" to create it with.
void typeUnknownSize(SheetControls &c, const QString &code)
{
    c.setText(QStringLiteral("txtLabelCode"), code);
    c.setText(QStringLiteral("txtLabelLengthSO"), QStringLiteral("30"));
    c.setText(QStringLiteral("txtLabelHeightSO"), QStringLiteral("1"));
    // The multi-occurrence size is the same, so that only one size is asked for.
    c.setValue(QStringLiteral("chkLinkLabLenToDispLen"), 0);
    c.setText(QStringLiteral("txtLabelLengthMO"), QStringLiteral("30"));
    c.setText(QStringLiteral("txtLabelHeightMO"), QStringLiteral("1"));
    c.setText(QStringLiteral("txtLabelSearchString"), QStringLiteral("Order"));
}

} // namespace

class TestLabelCreationRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void saveAfterCreation_data();
    void saveAfterCreation();
    void creationAfterAStoreWhoseAbortWasNotAnswered();

private:
    EditorRunFixture f;
};

void TestLabelCreationRun::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
}

void TestLabelCreationRun::cleanup()
{
    const bool allShown = f.platform->prompts.verifyAllShown();
    f.tearDown();
    QVERIFY(allShown);
}

void TestLabelCreationRun::saveAfterCreation_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("result");

    // "Order" measures 5 x 1, a size dmorno has already.
    QTest::newRow("created") << "" << "dmnew" << 1;
    QTest::newRow("insert refused") << "refused" << "dmorno" << 0;
    QTest::newRow("insert call failed") << "call" << "dmnew" << 0;
    QTest::newRow("commit failed") << "commit" << "dmnew" << 0;
}

void TestLabelCreationRun::saveAfterCreation()
{
    QFETCH(QString, failure);
    QFETCH(QString, code);
    QFETCH(int, result);

    frm_QuillmarEditor &w = f.open();
    NodeTree &tree = w.tvwGroups();
    tree.setSelectedItem(tree.node(QStringLiteral("f_1")));
    w.mShowProperties();
    PropertySheetDialog *dialog = w.findChild<PropertySheetDialog *>(QStringLiteral("frm_Properties"));
    QVERIFY(dialog);
    PropertySheet &sheet = dialog->sheet();
    SheetControls &c = sheet.controls();

    typeUnknownSize(c, code);
    const QString descBefore = c.text(QStringLiteral("lblLabelDescSOText"));

    f.expectHostBox(QStringLiteral("qmrs0011"), 52, vbYes, {code, QStringLiteral("Order")});
    if (failure == QLatin1String("call")) {
        f.host->injectHostError(kLibExtInt, QStringLiteral("insert.kxadv140"));
        f.platform->prompts.expectMessage(QStringLiteral("insert.kxadv140("), vbCritical);
    } else if (!failure.isEmpty()) {
        if (failure == QLatin1String("commit"))
            f.kirv().injectCommitFailure(1, 101);
        f.platform->prompts.expectMessage(QStringLiteral("KIrv error occurred : "), vbOKOnly);
    }
    const qsizetype mark = f.callMark();

    QCOMPARE(sheet.mlGetLabelData(true) & 1, result);
    QCOMPARE(f.calls({QStringLiteral("am_abort_transaction")}, mark).size(), result ? 0 : 1);
    QVERIFY(!sim::CatalogueAnswers::of(*f.host)->inWriteTransaction());
    if (result) {
        QCOMPARE(c.text(QStringLiteral("lblLabelDescSOText")), QStringLiteral("Order"));
        QCOMPARE(c.text(QStringLiteral("txtLabelLengthSO")), QStringLiteral("5"));
    } else {
        QCOMPARE(c.text(QStringLiteral("lblLabelDescSOText")), descBefore);
        QCOMPARE(c.text(QStringLiteral("txtLabelLengthSO")), QStringLiteral("30"));
    }

    sheet.cmdCancel_Click();
    const qsizetype beforeSave = f.callMark();
    w.mnuFSave_Click();
    // The dump is answered (a refusal would show qmrs0202, which no
    // expectation allows).
    QCOMPARE(f.calls({QStringLiteral("ext.dump.form")}, beforeSave), QStringList {kDump});
    QVERIFY(!f.lastDump().isEmpty());
}

// A Save whose commit and abort the host did not answer (another program
// held the dictionary) may leave the host's transaction open with the rows
// it wrote. A label created afterwards ends that transaction before it
// writes, so that its commit stores the label alone and not the rows of
// the Save that did not store.
void TestLabelCreationRun::creationAfterAStoreWhoseAbortWasNotAnswered()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    const qint32 orno = f.slotOf(QStringLiteral("dmord100.orno"));
    const qint64 stored = f.fieldRow(QStringLiteral("kxadv301"), orno).value("mand").toLongLong();
    EditorRunFixture::toggleMandatory(orno);
    // The third send is the Save's commit.
    f.host->injectHostError(kLibExtInt, QStringLiteral("execute.kirv.set"), 3, kHostDictionaryInUse);
    f.host->injectHostError(QStringLiteral("okxsammain"), QStringLiteral("am_abort_transaction"), 1,
                            kHostDictionaryInUse);
    f.platform->prompts.expectMessage(kDictionaryInUseText, vbExclamation | vbOKOnly);
    w.mnuFSave_Click();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY(gbDesignChanged);

    NodeTree &tree = w.tvwGroups();
    tree.setSelectedItem(tree.node(QStringLiteral("f_1")));
    w.mShowProperties();
    auto *dialog = w.findChild<PropertySheetDialog *>(QStringLiteral("frm_Properties"));
    QVERIFY(dialog);
    PropertySheet &sheet = dialog->sheet();
    SheetControls &c = sheet.controls();
    typeUnknownSize(c, QStringLiteral("dmnew"));
    f.expectHostBox(QStringLiteral("qmrs0011"), 52, vbYes,
                    {QStringLiteral("dmnew"), QStringLiteral("Order")});
    QCOMPARE(sheet.mlGetLabelData(true) & 1, 1);
    QVERIFY(!sim::CatalogueAnswers::of(*f.host)->inWriteTransaction());
    sheet.cmdCancel_Click();
    // The label is stored; the field's row is as the last store left it.
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), orno).value("mand").toLongLong(), stored);
    QVERIFY(gbDesignChanged);
}

QTEST_MAIN(TestLabelCreationRun)
#include "tst_labelcreationrun.moc"
