// The field checks on the sheet itself, with its own rules behind them: a
// table field's name loads the field's definition into the sheet, and a
// domain the check gives the record early is taken back by Cancel.

#include "../properties/SheetEnumerations.h"
#include "../properties/SheetHostFixture.h"
#include "DesignBuilder.h"
#include "FakeModelHost.h"
#include "MemorySheetControls.h"
#include "ModelDoubles.h"
#include "ScriptedSheetChecks.h"
#include "host/globals.h"
#include "model/globals.h"
#include "properties/EnumLists.h"
#include "properties/PropertySheet.h"
#include "properties/globals.h"
#include "validation/FieldChecks.h"
#include "validation/SheetCallbacks.h"
#include "validation/globals.h"

#include <QtTest>

#include <memory>

using namespace qme;
using namespace qme::test;

// Runs the name and domain checks against a live PropertySheet on in-memory controls, so that what
// a check hands back really changes the record and the boxes. init() builds the host, window,
// design and globals; each test then calls showPlainField(), which fills the sheet for slot 1 and
// installs it as the target of the checks' callbacks. The tests type into boxes, call a check
// directly and compare boxes, record, domain table and host log. cleanup() takes the parts down in
// reverse dependency.
class TestFieldChecksOnSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void tableFieldNameLoadsItsDefinition();
    void cancelTakesBackTheCheckedDomain();

private:
    // A plain field (no domain) in slot 1 of a new design, shown on a field
    // sheet that the checks call back into.
    void showPlainField();

    SheetHostFixture m_host;
    std::unique_ptr<RecordingMainWindow> m_window;
    std::unique_ptr<FakeModelHost> m_modelHost;
    std::unique_ptr<DesignBuilder> m_design;
    std::unique_ptr<ScriptedSheetChecks> m_checks;
    std::unique_ptr<MemorySheetControls> m_controls;
    std::unique_ptr<PropertySheet> m_sheet;
    // What installSheetCallbacks() returned when the sheet was installed; cleanup() hands it back.
    SheetCallbacks *m_previousCallbacks = nullptr;
};

void TestFieldChecksOnSheet::init()
{
    QVERIFY2(m_host.setUp(), qPrintable(m_host.reason()));
    m_window = std::make_unique<RecordingMainWindow>();
    // The builder works on the window's groups, so the window must exist first and be released
    // after it.
    m_design = std::make_unique<DesignBuilder>(m_window->groups);
    fillEnumerations();
    m_modelHost = std::make_unique<FakeModelHost>();
    glFormVersion = 12;
    glToolsRelease = 2020;
    gFormContext.sEditMode = QStringLiteral("w");
    m_checks = std::make_unique<ScriptedSheetChecks>();
}

void TestFieldChecksOnSheet::cleanup()
{
    // The callbacks go back before the sheet is destroyed, or the installed pointer would outlive
    // it. The sheet in turn goes before the controls it was built on.
    installSheetCallbacks(m_previousCallbacks);
    m_sheet.reset();
    m_controls.reset();
    m_checks.reset();
    m_design.reset();
    m_modelHost.reset();
    m_window.reset();
    // A check skips a name equal to the remembered one, so a text left here could make the next
    // test's check ask nothing.
    for (QString *value : {&gsOldFieldName, &gsOldDomainPackage, &gsOldDomainCode})
        value->clear();
    glFormVersion = 0;
    glToolsRelease = 0;
    m_host.tearDown();
}

void TestFieldChecksOnSheet::showPlainField()
{
    DesignBuilder::FieldSpec spec;
    spec.control = 5;
    Node *node = m_design->addField(m_design->form(), spec);
    m_window->groups.setSelectedItem(node);
    tField &field = DesignBuilder::fieldAt(1);
    field.sFieldName = QStringLiteral("my.field");
    field.lFieldType = 1;

    m_controls = std::make_unique<MemorySheetControls>();
    m_sheet = std::make_unique<PropertySheet>(*m_controls, [] { return QSize(12000, 12000); });
    mFillLists(*m_controls);
    m_controls->setTag(QStringLiteral("frm_Properties"), kFieldSheet);
    // The index names the same slot as fieldAt(1) above, so the sheet shows the record just
    // prepared.
    m_sheet->vars.mlIndex = 1;
    m_sheet->vars.msOldNodeImage = QStringLiteral("label");
    m_sheet->vars.msNodeImage = QStringLiteral("label");
    QVERIFY(m_sheet->mbFillProperties());
    m_previousCallbacks = installSheetCallbacks(m_sheet.get());
}

void TestFieldChecksOnSheet::tableFieldNameLoadsItsDefinition()
{
    showPlainField();
    MemorySheetControls &c = *m_controls;
    c.setText(QStringLiteral("txtFieldName"), QStringLiteral("DMORD100.AMNT"));
    // Drops the calls made while the sheet was filled, so that the counts below belong to the
    // check.
    m_host.host->clearCallLog();

    QVERIFY(mbValidateFieldName(c));
    QCOMPARE(c.text(QStringLiteral("txtFieldName")), QStringLiteral("dmord100.amnt"));
    QCOMPARE(c.text(QStringLiteral("txtDomainPackage")), QStringLiteral("dm"));
    // The definition's domain code comes as the host pads it.
    QCOMPARE(c.text(QStringLiteral("txtDomainCode")).trimmed(), QStringLiteral("amnt"));
    QVERIFY(m_sheet->currentIsTableField());
    const tField &field = DesignBuilder::fieldAt(1);
    // The index is tested before it is used on gaDomains. Package "dm" and code "amnt" together
    // make the domain key "dmamnt".
    QVERIFY(field.nDomainIndex > 0);
    QCOMPARE(gaDomains[size_t(field.nDomainIndex)].sDomain, QStringLiteral("dmamnt"));
    QCOMPARE(c.text(QStringLiteral("lblFieldNameText(3)")), QStringLiteral("dmord100.amnt"));
    // Once by the check whether it exists, once by the sheet for its
    // definition.
    QCOMPARE(m_host.calls(QStringLiteral("get.tablefield.info")).size(), 2);

    // Left again unchanged: nothing asked.
    m_host.host->clearCallLog();
    QVERIFY(mbValidateFieldName(c));
    QVERIFY(m_host.calls().isEmpty());
}

void TestFieldChecksOnSheet::cancelTakesBackTheCheckedDomain()
{
    showPlainField();
    MemorySheetControls &c = *m_controls;
    // Kept as the yardstick for Cancel, since the check below overwrites the index in the record
    // itself.
    const qint16 before = DesignBuilder::fieldAt(1).nDomainIndex;
    c.setText(QStringLiteral("txtDomainPackage"), QStringLiteral("dm"));
    c.setText(QStringLiteral("txtDomainCode"), QStringLiteral("stat"));

    QVERIFY(mbValidateDomain(c, QStringLiteral("txtDomainPackage"), QStringLiteral("txtDomainCode")));
    const qint16 checked = DesignBuilder::fieldAt(1).nDomainIndex;
    // The record has changed although nothing was confirmed on the sheet; this early write is what
    // Cancel has to undo.
    QVERIFY(checked != before);
    QCOMPARE(gaDomains[size_t(checked)].sDomain, QStringLiteral("dmstat"));

    m_sheet->cmdCancel_Click();
    QCOMPARE(DesignBuilder::fieldAt(1).nDomainIndex, before);
}

// The class with Q_OBJECT stands in a .cpp file, so its moc output has to be included here, after
// the class.
QTEST_MAIN(TestFieldChecksOnSheet)
#include "tst_fieldchecksonsheet.moc"
