// The zoom sessions of the property sheet over controls held in memory,
// with the sheet's side recorded and the simulated host answering from a
// script: for every zoom the call the host receives (session, table, start
// key, columns, buffer length) with the windows locked while it runs, and
// what a pick, a blank choice and a refused session leave in the box, its
// companions and the focus, in normal and read-only mode; the zoom target
// and the return field with the target session's main table; and the
// contract that what the host hands back is read by the editor's column
// sets at one and two bytes per character.

#include "../properties/SheetEnumerations.h"
#include "FakeSheetCallbacks.h"
#include "MemorySheetControls.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "TableDescriptionsSetup.h"
#include "VemoDictionaryFixture.h"
#include "ZoomSessionScript.h"

#include "host/CallPath.h"
#include "host/globals.h"
#include "model/PropertySheetServices.h"
#include "validation/ZoomSessions.h"
#include "validation/ZoomTargets.h"
#include "validation/globals.h"
#include "vemosim/ScriptedProvider.h"
#include "vemosim/VemoSimulator.h"

#include <QtTest>

#include <memory>

using namespace qme;
using namespace qme::test;

// Runs the zoom button handlers against in-memory controls and a simulated host, then compares
// boxes, focus, recorded sheet calls and the host's call log with data rows. For each row init
// builds fresh doubles and globals, startHost puts the simulator behind goVemoApplication, and the
// test fills the controls, announces the coming session through expectSession and only then calls
// the handler. While the session runs, a callback notes lock states and buffer length in m_locks
// and m_bufferLengths, which plainZooms reads afterwards. Two tests go round the handlers: one
// reads column lists and lengths from the session rows without a host, the other calls
// gbRunZoomSession directly and decodes the record it returns.
Q_DECLARE_METATYPE(qme::ZoomSession)

namespace {

// The sheet's window as the session lock sees it.
class LockedSheet : public PropertySheetServices
{
public:
    // Installing hands back the services that were in place, and the destructor puts them back, so
    // instances must end in the reverse order of their creation. init and cleanup keep to this by
    // holding one at a time.
    LockedSheet() : m_previous(installPropertySheetServices(this)) { }
    ~LockedSheet() override { installPropertySheetServices(m_previous); }
    // Copying is barred because a copy would carry the same m_previous and restore it a second
    // time, possibly while the original is still meant to be installed.
    LockedSheet(const LockedSheet &) = delete;
    LockedSheet &operator=(const LockedSheet &) = delete;

    bool isVisible() const override { return true; }
    void setEnabled(bool on) override { enabled = on; }
    void setZoomSessionTableTag(const QString &tag) override { this->tag = tag; }

    // Starts unlocked, so a false seen while a session runs can only come from a setEnabled call,
    // and a true afterwards shows that the lock was released.
    bool enabled = true;
    QString tag;

private:
    // Not owned. It must stay valid for as long as this object lives, since the destructor
    // installs it again.
    PropertySheetServices *m_previous;
};

// What the windows were while a session ran.
struct LockSeen
{
    // The defaults describe unlocked windows and an idle pointer, the opposite of what plainZooms
    // demands, so an entry left unfilled would fail the checks instead of passing them.
    bool mainWindowEnabled = true;
    bool sheetEnabled = true;
    bool busy = false;
};

// The zoom-type list filled from the host's zoom types, with the type of
// that name chosen.
void chooseZoomType(MemorySheetControls &c, const QString &type)
{
    const QString list = QStringLiteral("cboFieldZoom");
    for (const tEnumEntry &zoomType : gaZoomTypes) {
        if (!zoomType.sDescription.isEmpty())
            c.addItem(list, zoomType.sDescription, int(zoomType.lValue));
    }
    for (int i = 0; i < c.listCount(list); ++i) {
        // The item value serves as an index into gaZoomTypes, which holds only while an entry's
        // lValue equals its place in that array. The name is compared there because the list
        // itself carries descriptions, not names.
        if (gaZoomTypes[size_t(c.itemData(list, i))].sName == type)
            c.setListIndex(list, i);
    }
}

// The map hands out its entries sorted by control name, not in the order a row writes them, so a
// row can't rely on one box being filled before another. Numbers are turned into their text form.
void typeTexts(SheetControls &c, const QVariantMap &texts)
{
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        c.setText(it.key(), it.value().toString());
}

} // namespace

// Qt Test calls init and cleanup around each data row, not just around each test function. A row
// therefore starts from fresh controls, a fresh fake sheet and reset globals, and nothing a
// handler leaves behind reaches the next row.
class TestZoomSessions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void columnListAndBufferLength_data();
    void columnListAndBufferLength();
    void plainZooms_data();
    void plainZooms();
    void blankDomainChoiceKeepsTheDomain();
    void zoomTargets_data();
    void zoomTargets();
    void zoomTypeByItemValue();
    void returnField_data();
    void returnField();
    void hostRecordReadByColumnSet_data();
    void hostRecordReadByColumnSet();

private:
    // The simulated host with a fresh seeded dictionary at bytesPerChar,
    // its sessions answered by the script.
    void startHost(int bytesPerChar);
    // One session expected: the row's session, table, columns and the
    // start key the sheet gives; its answer; the lock noted while it runs.
    void expectSession(const tZoomSessionRow &row, const QString &outcome,
                       const QVariantMap &pick = {});
    // Gives the full call texts in the order of the log, so that a test can check how many
    // sessions were started and also which one.
    QStringList zoomCalls() const;

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMainWindow> m_mainWindow;
    std::unique_ptr<LockedSheet> m_sheetWindow;
    sim::test::VemoDictionaryFixture m_dictionary;
    // Shared with the simulator through its configuration. The test keeps its own handle in order
    // to add expectations after the host has been built, and to ask for outstanding sessions and
    // the verdict.
    std::shared_ptr<sim::ScriptedProvider> m_sessions;
    std::shared_ptr<sim::VemoSimulator> m_host;
    std::unique_ptr<MemorySheetControls> m_controls;
    std::unique_ptr<FakeSheetCallbacks> m_sheet;
    // One entry for each session the host ran, added by the callback from expectSession.
    // m_bufferLengths grows in the same callback, so both lists have the same size and the same
    // order.
    QList<LockSeen> m_locks;
    QList<qint32> m_bufferLengths;
};

// Sets up what needs no host. Starting the host is left to the tests, because they choose the
// bytes per character and one test does without a host.
void TestZoomSessions::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_mainWindow = std::make_unique<RecordingMainWindow>();
    m_sheetWindow = std::make_unique<LockedSheet>();
    m_controls = std::make_unique<MemorySheetControls>();
    m_sheet = std::make_unique<FakeSheetCallbacks>();
    // Has to run before chooseZoomType, which reads gaZoomTypes to fill the zoom list.
    fillEnumerations();
    // A whole new context is assigned before the single fields are set. That also clears
    // sEditMode, which the read-only rows set to "r" and which would otherwise turn later rows
    // read-only.
    gFormContext = tFormContext();
    gFormContext.sPackage = QStringLiteral("dm");
    gFormContext.sModule = QStringLiteral("ord");
    gFormContext.sFormLanguage = QStringLiteral("2");
    gFormContext.sVrcVersion = QStringLiteral("D01");
    gFormContext.sVrcRelease = QStringLiteral("00");
    gsMainTable = QStringLiteral("dmord100");
    gsZoomSessionTable.clear();
    m_locks.clear();
    m_bufferLengths.clear();
}

// Takes things down from the host outwards: the global reference first, then the simulator, its
// session script and the dictionary it was configured from, and after those the sheet, controls
// and window doubles.
void TestZoomSessions::cleanup()
{
    // The pointer is null in rows that never called startHost, such as those of
    // columnListAndBufferLength. Where there is a script, an empty verdict is the passing one, and
    // it has to be read before the script is dropped below.
    if (m_sessions)
        QCOMPARE(m_sessions->verdict(), QString());
    // goVemoApplication shares ownership of the simulator, so resetting m_host alone would leave
    // it alive. Both references have to go before the dictionary is replaced.
    goVemoApplication.reset();
    m_host.reset();
    m_sessions.reset();
    m_dictionary = sim::test::VemoDictionaryFixture();
    m_sheet.reset();
    m_controls.reset();
    m_sheetWindow.reset();
    m_mainWindow.reset();
    m_platform.reset();
    gFormContext = tFormContext();
    gsMainTable.clear();
    gsZoomSessionTable.clear();
    gResetTableDescriptions();
}

// The checks in here return only from this helper when they fail, not from the test that called
// it. Each caller therefore looks at QTest::currentTestFailed() straight afterwards and stops,
// since m_host would still be null.
void TestZoomSessions::startHost(int bytesPerChar)
{
    // The same bytesPerChar goes to the editor's table descriptions, the dictionary and the
    // simulator's configuration. Were they to differ, the editor would size and cut its records by
    // other widths than the host writes them with.
    registerTableDescriptions(bytesPerChar);
    QVERIFY2(m_dictionary.create(bytesPerChar, sim::test::VemoDictionaryFixture::Contents::Seeded),
             qPrintable(m_dictionary.reason()));
    m_sessions = std::make_shared<sim::ScriptedProvider>();
    sim::VemoSimulator::Config config = m_dictionary.config(bytesPerChar);
    config.sessionProvider = m_sessions;
    m_host = std::make_shared<sim::VemoSimulator>(config);
    // This global is where the code under test finds its host, so it is set last, once the
    // dictionary and the session script are in place.
    goVemoApplication = m_host;
}

// Must be called after m_sheet->startKey has been set and before the handler runs. The key is read
// here, at the time of the announcement, and a key set later would not be the one expected.
void TestZoomSessions::expectSession(const tZoomSessionRow &row, const QString &outcome,
                                     const QVariantMap &pick)
{
    m_sessions->expect(zoomSessionExpectation(
        QString::fromLatin1(row.session), QString::fromLatin1(row.table), outcome, pick,
        m_sheet->startKey, gsZoomColumnList(row), [this](const sim::SessionRequest &request) {
            // The states are taken inside the callback because they can be seen only while the
            // session runs; once the handler has returned, the windows are enabled again. The
            // lambda reads the doubles through this, so they must outlive the session, which they
            // do until cleanup.
            m_locks << LockSeen {m_mainWindow->enabled, m_sheetWindow->enabled,
                                 m_platform->busy.isBusy()};
            m_bufferLengths << request.format.bufferLength;
        }));
}

// The start.vemo.session calls the host received.
QStringList TestZoomSessions::zoomCalls() const
{
    QStringList calls;
    for (const sim::CallLogEntry &entry : m_host->callLog()) {
        // The opening bracket belongs to the prefix, so a function whose name merely begins in the
        // same way is not counted.
        if (entry.kind == sim::CallLogEntry::Kind::ExecFunction
            && entry.callText.startsWith(QLatin1String("start.vemo.session(")))
            calls << entry.callText;
    }
    return calls;
}

// Lengths do not follow from the columns shown. The parent table asks for three columns and has
// 18, while the field name asks for those three and one more and has 16. Field label and picture
// label ask for the same list, yet have 100 and 22. A change to a column list therefore need not
// change the length beside it.
void TestZoomSessions::columnListAndBufferLength_data()
{
    // ZoomSession can be a column type here only because of the metatype declaration at the top;
    // without it the data could not be stored or fetched.
    QTest::addColumn<ZoomSession>("zoom");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<int>("length");
    QTest::newRow("field name") << ZoomSession::FieldName << "cpac ,cmod ,flno ,fdnm" << 16;
    QTest::newRow("field label") << ZoomSession::FieldLabel << "clab ,leng ,lhgt" << 100;
    QTest::newRow("group label") << ZoomSession::GroupLabel << "clab" << 22;
    QTest::newRow("picture label") << ZoomSession::PictureLabel << "clab ,leng ,lhgt" << 22;
    QTest::newRow("domain") << ZoomSession::Domain << "cpac ,cdom" << 14;
    QTest::newRow("message") << ZoomSession::Message << "cmes" << 12;
    QTest::newRow("parent table") << ZoomSession::ParentTable << "cpac ,cmod ,flno" << 18;
    QTest::newRow("search field") << ZoomSession::SearchField << "cpac ,cmod ,flno ,fdnm" << 16;
    QTest::newRow("zoom target, session")
        << ZoomSession::ZoomTargetSession << "cpac ,cmod ,cses ,mpac ,mmod ,mfln" << 21;
    QTest::newRow("zoom target, menu")
        << ZoomSession::ZoomTargetMenu << "cpac ,cmod ,cmen ,parm" << 14;
    QTest::newRow("return field") << ZoomSession::ReturnField << "cpac ,cmod ,flno ,fdnm" << 16;
}

// The buffer is as long as the record of the length set, asked of the
// registered descriptions; a label's sizes need the fixed 100.
void TestZoomSessions::columnListAndBufferLength()
{
    QFETCH(ZoomSession, zoom);
    QFETCH(QString, columns);
    QFETCH(int, length);
    // The descriptions alone are enough for this test, so no simulator is started. They are
    // registered at one byte per character, and the expected lengths hold for that width only.
    registerTableDescriptions(1);
    const tZoomSessionRow &row = gZoomSessionRow(zoom);
    // Confirms that the look-up returned the row of the zoom asked for. Without it, a session
    // table out of step with the enumeration could still match where two zooms share columns and
    // length, as field name and search field do.
    QCOMPARE(row.zoom, zoom);
    QCOMPARE(gsZoomColumnList(row), columns);
    QCOMPARE(int(giZoomBufferLength(row)), length);
}

// Each row gives the boxes before, the script's answer, the answer of the sheet's check, and then
// the boxes, focus and sheet calls expected. The sheet calls are compared as a complete list, so a
// row also proves that nothing else was called.
void TestZoomSessions::plainZooms_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<ZoomSession>("zoom");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("startKey");
    QTest::addColumn<QVariantMap>("before");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QString>("outcome"); // pick, blank, refused or none (no session)
    QTest::addColumn<QVariantMap>("pick");
    QTest::addColumn<bool>("checkAccepts");
    QTest::addColumn<QVariantMap>("after");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("sheetCalls");

    const QVariantMap none;
    const QString field = QStringLiteral("txtFieldName");
    const QString fieldKey = QStringLiteral("mSetKeyInBuf kxadv422_2 1");
    // The picked name is put together from four columns: "dm", "ord" and "100" make the table,
    // then a dot and "cuno" give "dmord100.cuno". Only the field part differs from the name in the
    // box before, so the row shows the replacement clearly.
    const QVariantMap fieldBefore {{field, "dmord100.orno"}};
    const QVariantMap cuno {{"cpac", "dm"}, {"cmod", "ord"}, {"flno", "100"}, {"fdnm", "cuno"}};
    // Only a pick adds "setFieldNameChecked 0", which marks the new name as not checked yet. Blank
    // and refused answers leave the old name and its mark alone, but the focus goes to the box in
    // these three rows.
    QTest::newRow("field name: pick")
        << "cmdFieldNameZoom" << ZoomSession::FieldName << false << "dmord100" << fieldBefore
        << none << "pick" << cuno << true << QVariantMap {{field, "dmord100.cuno"}} << field
        << QStringList {fieldKey, "setFieldNameChecked 0"};
    QTest::newRow("field name: blank") << "cmdFieldNameZoom" << ZoomSession::FieldName << false
                                       << "dmord100" << fieldBefore << none << "blank" << none
                                       << true << fieldBefore << field << QStringList {fieldKey};
    QTest::newRow("field name: refused")
        << "cmdFieldNameZoom" << ZoomSession::FieldName << false << "dmord100" << fieldBefore
        << none << "refused" << none << true << fieldBefore << field << QStringList {fieldKey};

    const QString label = QStringLiteral("txtLabelCode");
    const QString labelKey = QStringLiteral("mSetKeyInBuf kxadv140_2 0");
    const QString labelCheck = QStringLiteral("lostFocus txtLabelCode 2 ");
    // Two sets of sizes with different values, 5 by 1 and 6 by 2, so that a test can tell which of
    // them a pick has overwritten. The captions read "Order" to show whether they were touched.
    const QVariantMap labelBefore {{label, "dmorno"},
                                   {"txtLabelLengthSO", "5"},
                                   {"txtLabelHeightSO", "1"},
                                   {"txtLabelLengthMO", "6"},
                                   {"txtLabelHeightMO", "2"},
                                   {"lblLabelDescSOText", "Order"},
                                   {"lblLabelDescMOText", "Order"}};
    // The pick names a length but no height. The host still returns a height of 1, which is why
    // the height boxes become "1" below.
    const QVariantMap dmcuno {{"clab", "dmcuno"}, {"leng", 8}};
    QVariantMap labelPicked = labelBefore;
    // Inserting a whole map replaces the values of keys that exist already, so code and sizes
    // change while the two captions keep "Order". They stay because the fake sheet only records
    // the check and fills in no texts.
    labelPicked.insert({{label, "dmcuno"},
                        {"txtLabelLengthSO", "8"},
                        {"txtLabelHeightSO", "1"},
                        {"txtLabelLengthMO", "8"},
                        {"txtLabelHeightMO", "1"}});
    // The link box is set to 0 outright, so that the MO length comes from the picked label: both
    // length boxes become 8.
    const QVariantMap unlinked {{"chkLinkLabLenToDispLen", 0}};
    QTest::newRow("field label: pick") << "cmdLabelsZoom" << ZoomSession::FieldLabel << false
                                       << "2dm" << labelBefore << unlinked << "pick" << dmcuno
                                       << true << labelPicked << label
                                       << QStringList {labelKey, labelCheck};
    QVariantMap labelLinked = labelPicked;
    // With the link on, the MO length is the one the sheet calculates. plainZooms sets fieldLength
    // to 12, so the MO box shows 12 while the SO box keeps the label's own 8. The calculation is
    // expected before the check, as the order of the calls below demands.
    labelLinked.insert(QStringLiteral("txtLabelLengthMO"), QStringLiteral("12"));
    QTest::newRow("field label: pick, MO length linked to the display length")
        << "cmdLabelsZoom" << ZoomSession::FieldLabel << false << "2dm" << labelBefore
        << QVariantMap {{"chkLinkLabLenToDispLen", 1}} << "pick" << dmcuno << true << labelLinked
        << label << QStringList {labelKey, "mCalculateFieldLength", labelCheck};
    // The check keeps a refused code as it stands; the zoom puts back the
    // code it picked, and the sizes and captions it wrote around it.
    QTest::newRow("field label: pick refused by the check")
        << "cmdLabelsZoom" << ZoomSession::FieldLabel << false << "2dm" << labelBefore << unlinked
        << "pick" << dmcuno << false << labelBefore << label
        << QStringList {labelKey, labelCheck};
    QTest::newRow("field label: blank") << "cmdLabelsZoom" << ZoomSession::FieldLabel << false
                                        << "2dm" << labelBefore << unlinked << "blank" << none
                                        << true << labelBefore << label << QStringList {labelKey};
    QTest::newRow("field label: refused") << "cmdLabelsZoom" << ZoomSession::FieldLabel << false
                                          << "2dm" << labelBefore << unlinked << "refused" << none
                                          << true << labelBefore << label << QStringList {labelKey};
    // In read-only mode the session still runs, so that the user can look things up, but its pick
    // is thrown away: no box changes, no check is called and the focus stays on the button instead
    // of going to the box.
    QTest::newRow("field label: read-only pick")
        << "cmdLabelsZoom" << ZoomSession::FieldLabel << true << "2dm" << labelBefore << unlinked
        << "pick" << dmcuno << true << labelBefore << "cmdLabelsZoom" << QStringList {labelKey};
    QTest::newRow("field label: read-only refused")
        << "cmdLabelsZoom" << ZoomSession::FieldLabel << true << "2dm" << labelBefore << unlinked
        << "refused" << none << true << labelBefore << "cmdLabelsZoom" << QStringList {labelKey};

    const QString group = QStringLiteral("txtGroupLabelCode");
    const QVariantMap groupBefore {{group, "dmgrp.ovw"},
                                   {"lblGroupFrameDescText", "Order overview"},
                                   {"lblGroupTabDescText", "Orders"}};
    // The captions stay as they were even after an accepted pick, because the look-up that would
    // renew them belongs to the check and the fake sheet does not run it.
    QVariantMap groupPicked = groupBefore;
    groupPicked.insert(group, QStringLiteral("dmgrp.det"));
    const QString groupCheck = QStringLiteral("lostFocus txtGroupLabelCode 2 ");
    // The check runs the look-up that shows the new texts; refused, they
    // are put back.
    QTest::newRow("group label: pick")
        << "cmdGroupLabelsZoom" << ZoomSession::GroupLabel << false << "2dm" << groupBefore
        << none << "pick" << QVariantMap {{"clab", "dmgrp.det"}} << true << groupPicked << group
        << QStringList {labelKey, groupCheck};
    QTest::newRow("group label: blank") << "cmdGroupLabelsZoom" << ZoomSession::GroupLabel << false
                                        << "2dm" << groupBefore << none << "blank" << none << true
                                        << groupBefore << group << QStringList {labelKey};
    QTest::newRow("group label: read-only pick")
        << "cmdGroupLabelsZoom" << ZoomSession::GroupLabel << true << "2dm" << groupBefore << none
        << "pick" << QVariantMap {{"clab", "dmgrp.det"}} << true << groupBefore
        << "cmdGroupLabelsZoom" << QStringList {labelKey};

    const QString pict = QStringLiteral("txtLabelCodePict");
    const QVariantMap pictBefore {{pict, "dmitem"},
                                  {"txtLabelLenPict", "4"},
                                  {"txtLabelHghtPict", "1"},
                                  {"lblLabelDescTextPict", "Item"}};
    // A picture label has one set of sizes and no link to a display length, so an accepted pick
    // writes 8 and 1 straight into the two boxes and mCalculateFieldLength is not called.
    QVariantMap pictPicked = pictBefore;
    pictPicked.insert({{pict, "dmcuno"}, {"txtLabelLenPict", "8"}, {"txtLabelHghtPict", "1"}});
    const QString pictCheck = QStringLiteral("lostFocus txtLabelCodePict 2 ");
    QTest::newRow("picture label: pick")
        << "cmdLabelsZoomPict" << ZoomSession::PictureLabel << false << "2dm" << pictBefore << none
        << "pick" << dmcuno << true << pictPicked << pict << QStringList {labelKey, pictCheck};
    QTest::newRow("picture label: blank")
        << "cmdLabelsZoomPict" << ZoomSession::PictureLabel << false << "2dm" << pictBefore << none
        << "blank" << none << true << pictBefore << pict << QStringList {labelKey};
    QTest::newRow("picture label: refused")
        << "cmdLabelsZoomPict" << ZoomSession::PictureLabel << false << "2dm" << pictBefore << none
        << "refused" << none << true << pictBefore << pict << QStringList {labelKey};
    QTest::newRow("picture label: read-only refused")
        << "cmdLabelsZoomPict" << ZoomSession::PictureLabel << true << "2dm" << pictBefore << none
        << "refused" << none << true << pictBefore << "cmdLabelsZoomPict"
        << QStringList {labelKey};

    const QString domain = QStringLiteral("txtDomainCode");
    const QString domainKey = QStringLiteral("mSetKeyInBuf kxadv400_2 0");
    const QString domainCheck = QStringLiteral("lostFocus txtDomainCode 2 ");
    const QVariantMap amnt {{"txtDomainPackage", "dm"}, {domain, "amnt"}};
    const QVariantMap note {{"txtDomainPackage", "dm"}, {domain, "note"}};
    // The domain zoom opens only when this box is off, so the ordinary rows set it to 0 and the
    // label-only row further down sets it to 1.
    const QVariantMap plain {{"chkNoControl", 0}};
    // mSetDomainData comes last, after the check has accepted the new domain, so the sheet is
    // given only a domain that passed.
    QTest::newRow("domain: pick") << "cmdDomainZoom" << ZoomSession::Domain << false << "dm"
                                  << amnt << plain << "pick"
                                  << QVariantMap {{"cpac", "dm"}, {"cdom", "note"}} << true << note
                                  << domain << QStringList {domainKey, domainCheck, "mSetDomainData"};
    // Unlike a field label, a refused domain is not put back by the zoom: "note" stays in the box.
    // What the refusal prevents is mSetDomainData, which is missing from the expected calls.
    QTest::newRow("domain: pick refused by the check")
        << "cmdDomainZoom" << ZoomSession::Domain << false << "dm" << amnt << plain << "pick"
        << QVariantMap {{"cpac", "dm"}, {"cdom", "note"}} << false << note << domain
        << QStringList {domainKey, domainCheck};
    // Picking "amnt" over "amnt" is no change, so neither the check nor mSetDomainData is called.
    // The start key is still built, because the session had to run before the choice was known.
    QTest::newRow("domain: the same domain again")
        << "cmdDomainZoom" << ZoomSession::Domain << false << "dm" << amnt << plain << "pick"
        << QVariantMap {{"cpac", "dm"}, {"cdom", "amnt"}} << true << amnt << domain
        << QStringList {domainKey};
    QTest::newRow("domain: blank") << "cmdDomainZoom" << ZoomSession::Domain << false << "dm"
                                   << amnt << plain << "blank" << none << true << amnt << domain
                                   << QStringList {domainKey};
    QTest::newRow("domain: refused") << "cmdDomainZoom" << ZoomSession::Domain << false << "dm"
                                     << amnt << plain << "refused" << none << true << amnt << domain
                                     << QStringList {domainKey};
    // The handler stops before it builds a start key: the list of sheet calls is empty, no session
    // reaches the host and the focus stays on the button.
    QTest::newRow("domain: label-only field")
        << "cmdDomainZoom" << ZoomSession::Domain << false << "dm" << amnt
        << QVariantMap {{"chkNoControl", 1}} << "none" << none << true << amnt << "cmdDomainZoom"
        << QStringList();

    const QString message = QStringLiteral("txtMessage");
    const QString messageKey = QStringLiteral("mSetKeyInBuf kxadv450_2 0");
    // The box starts empty, so the blank and refused rows show that nothing is written into it,
    // and the pick row shows the code arriving whole from the single column cmes.
    const QVariantMap noMessage {{message, ""}};
    QTest::newRow("message: pick")
        << "cmdMessageZoom" << ZoomSession::Message << false << "2dm" << noMessage << none << "pick"
        << QVariantMap {{"cmes", "dmord0002"}} << true << QVariantMap {{message, "dmord0002"}}
        << message << QStringList {messageKey, "lostFocus txtMessage 2 "};
    QTest::newRow("message: blank") << "cmdMessageZoom" << ZoomSession::Message << false << "2dm"
                                    << noMessage << none << "blank" << none << true << noMessage
                                    << message << QStringList {messageKey};
    QTest::newRow("message: refused") << "cmdMessageZoom" << ZoomSession::Message << false << "2dm"
                                      << noMessage << none << "refused" << none << true << noMessage
                                      << message << QStringList {messageKey};

    const QString parent = QStringLiteral("txtParentTable");
    const QString parentKey = QStringLiteral("mSetKeyInBuf kxadv420_1 0");
    const QVariantMap parentBefore {{parent, "dmord100"}};
    // The three columns are joined without a dot, "dm", "com" and "010" giving "dmcom010". No
    // check follows the pick, so the start key is the only sheet call in these rows.
    QTest::newRow("parent table: pick")
        << "cmdParentTableZoom" << ZoomSession::ParentTable << false << "dmord100" << parentBefore
        << none << "pick" << QVariantMap {{"cpac", "dm"}, {"cmod", "com"}, {"flno", "010"}} << true
        << QVariantMap {{parent, "dmcom010"}} << parent << QStringList {parentKey};
    // Here a blank choice has a meaning of its own, namely no parent table, so it empties the box.
    // Refusal is a different answer and must be kept apart from it: the next row expects the old
    // table to stay and the focus to remain on the button.
    QTest::newRow("parent table: blank empties the box")
        << "cmdParentTableZoom" << ZoomSession::ParentTable << false << "dmord100" << parentBefore
        << none << "blank" << none << true << QVariantMap {{parent, ""}} << parent
        << QStringList {parentKey};
    QTest::newRow("parent table: refused")
        << "cmdParentTableZoom" << ZoomSession::ParentTable << false << "dmord100" << parentBefore
        << none << "refused" << none << true << parentBefore << "cmdParentTableZoom"
        << QStringList {parentKey};
    // Read-only mode has to win over the emptying: the same blank answer leaves "dmord100" in the
    // box.
    QTest::newRow("parent table: read-only blank")
        << "cmdParentTableZoom" << ZoomSession::ParentTable << true << "dmord100" << parentBefore
        << none << "blank" << none << true << parentBefore << "cmdParentTableZoom"
        << QStringList {parentKey};

    const QString search = QStringLiteral("txtSearchDesc");
    const QString searchKey = QStringLiteral("mSetKeyInBuf searchdesc 0");
    const QVariantMap searchBefore {{search, "dmcom010.cuno"}};
    // Blank and refused both keep the old field but differ in the focus: a blank choice moves it
    // to the box, a refused session leaves it on the button. A pick is not followed by a check.
    QTest::newRow("search field: pick")
        << "cmdZoomSearchDesc" << ZoomSession::SearchField << false << "dmcom010" << searchBefore
        << none << "pick"
        << QVariantMap {{"cpac", "dm"}, {"cmod", "com"}, {"flno", "010"}, {"fdnm", "dsca"}}
        << true << QVariantMap {{search, "dmcom010.dsca"}} << search << QStringList {searchKey};
    QTest::newRow("search field: blank")
        << "cmdZoomSearchDesc" << ZoomSession::SearchField << false << "dmcom010" << searchBefore
        << none << "blank" << none << true << searchBefore << search << QStringList {searchKey};
    QTest::newRow("search field: refused")
        << "cmdZoomSearchDesc" << ZoomSession::SearchField << false << "dmcom010" << searchBefore
        << none << "refused" << none << true << searchBefore << "cmdZoomSearchDesc"
        << QStringList {searchKey};
}

void TestZoomSessions::plainZooms()
{
    QFETCH(QString, button);
    QFETCH(ZoomSession, zoom);
    QFETCH(bool, readOnly);
    QFETCH(QString, startKey);
    QFETCH(QVariantMap, before);
    QFETCH(QVariantMap, values);
    QFETCH(QString, outcome);
    QFETCH(QVariantMap, pick);
    QFETCH(bool, checkAccepts);
    QFETCH(QVariantMap, after);
    QFETCH(QString, focus);
    QFETCH(QStringList, sheetCalls);

    startHost(1);
    if (QTest::currentTestFailed())
        return;
    // Set after init has cleared the context and before the handler is called, which is when the
    // edit mode matters.
    if (readOnly)
        gFormContext.sEditMode = QStringLiteral("r");
    MemorySheetControls &c = *m_controls;
    // Texts and check box values are set separately because the first go in as text and the others
    // as whole numbers through setValue.
    typeTexts(c, before);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        c.setValue(it.key(), it.value().toInt());
    // The key has to be in place before expectSession below, which builds the expectation from it.
    // The remaining answers of the fake sheet only need to be there before the handler runs.
    m_sheet->startKey = startKey;
    m_sheet->lostFocusAnswer = checkAccepts;
    m_sheet->fieldLength = 12;
    // Drops whatever was recorded during the preparation, so that the list compared at the end
    // holds the handler's calls only.
    m_sheet->calls.clear();
    const tZoomSessionRow &row = gZoomSessionRow(zoom);
    if (outcome != QLatin1String("none"))
        expectSession(row, outcome, pick);
    // The focus starts on the button as it would after a click. Rows that expect the button at the
    // end thus prove that the handler did not move the focus.
    c.setFocus(button);

    using Handler = void (*)(SheetControls &, SheetCallbacks &);
    // Every button used in plainZooms_data needs an entry here. A name that is missing gives a
    // null function pointer, and calling it would crash the test instead of failing it.
    const QHash<QString, Handler> handlers {
        {"cmdFieldNameZoom", cmdFieldNameZoom_Click},   {"cmdLabelsZoom", cmdLabelsZoom_Click},
        {"cmdGroupLabelsZoom", cmdGroupLabelsZoom_Click}, {"cmdLabelsZoomPict", cmdLabelsZoomPict_Click},
        {"cmdDomainZoom", cmdDomainZoom_Click},         {"cmdMessageZoom", cmdMessageZoom_Click},
        {"cmdParentTableZoom", cmdParentTableZoom_Click}, {"cmdZoomSearchDesc", cmdZoomSearchDesc_Click},
    };
    handlers.value(button)(c, *m_sheet);

    // An announced session that was never started stays outstanding, so this catches a handler
    // that returned too early even before the calls are counted.
    QCOMPARE(m_sessions->outstanding().size(), 0);
    const QStringList calls = zoomCalls();
    if (outcome == QLatin1String("none")) {
        QCOMPARE(calls, QStringList());
    } else {
        // One call, with the windows locked and the pointer busy meanwhile
        // and given back afterwards.
        QCOMPARE(calls.size(), 1);
        // The size is checked before first() is used, because first() must not be called on an
        // empty list. m_bufferLengths needs no check of its own, as it is filled by the same
        // callback.
        QCOMPARE(m_locks.size(), 1);
        QVERIFY(!m_locks.first().mainWindowEnabled);
        QVERIFY(!m_locks.first().sheetEnabled);
        QVERIFY(m_locks.first().busy);
        // The same three states once more after the handler has returned. They must be given back
        // for refused sessions just as for picks.
        QVERIFY(m_mainWindow->enabled);
        QVERIFY(m_sheetWindow->enabled);
        QVERIFY(!m_platform->busy.isBusy());
        QCOMPARE(m_bufferLengths.first(), qint32(giZoomBufferLength(row)));
    }
    // Only the boxes a row names in its last map are compared. A companion that must stay
    // untouched therefore has to be listed there with its old value.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        QCOMPARE(c.text(it.key()), it.value().toString());
    QCOMPARE(c.activeControl(), focus);
    QCOMPARE(m_sheet->calls, sheetCalls);
    // The mark may be lost only through a pick. Blank and refused answers keep the old name, whose
    // check still holds.
    if (button == QLatin1String("cmdFieldNameZoom") && outcome != QLatin1String("pick"))
        QVERIFY(m_sheet->fieldNameChecked);
}

// Cancelling the domain look-up must not take the field's domain away: a
// blank package and code used to be written into the boxes, pass the
// domain check as "no domain" and be applied to the sheet.
void TestZoomSessions::blankDomainChoiceKeepsTheDomain()
{
    startHost(1);
    if (QTest::currentTestFailed())
        return;
    MemorySheetControls &c = *m_controls;
    c.setText(QStringLiteral("txtDomainPackage"), QStringLiteral("dm"));
    c.setText(QStringLiteral("txtDomainCode"), QStringLiteral("amnt"));
    // The handler itself builds no key here, the fake sheet supplies it, so any text would do as
    // long as expectSession reads the same one.
    m_sheet->startKey = QStringLiteral("dmamnt");
    expectSession(gZoomSessionRow(ZoomSession::Domain), QStringLiteral("blank"));
    c.setFocus(QStringLiteral("cmdDomainZoom"));
    m_sheet->calls.clear();

    cmdDomainZoom_Click(c, *m_sheet);

    QCOMPARE(c.text(QStringLiteral("txtDomainPackage")), QStringLiteral("dm"));
    QCOMPARE(c.text(QStringLiteral("txtDomainCode")), QStringLiteral("amnt"));
    // Asks for the two kinds of call by their beginnings, so that the test depends neither on
    // their arguments nor on the start key call, which is expected to be there.
    QCOMPARE(m_sheet->callsStartingWith(QStringLiteral("lostFocus")), QStringList());
    QCOMPARE(m_sheet->callsStartingWith(QStringLiteral("mSetDomainData")), QStringList());
    QCOMPARE(c.activeControl(), QStringLiteral("txtDomainCode"));
}

// The expected target is package, module and code joined: "dm", "com" and "1500m000" give
// "dmcom1500m000". The session table starts as "old" in each row, so "old" in the result means
// untouched and an empty text means cleared.
void TestZoomSessions::zoomTargets_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QVariantMap>("pick");
    QTest::addColumn<bool>("checkAccepts");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("parallelMenus");
    QTest::addColumn<QString>("sessionTable");
    QTest::addColumn<int>("returnFieldEnabled"); // -1: left as it was
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("sheetCalls");

    const QString box = QStringLiteral("txtFieldZoomTo");
    const QString sessionKey = QStringLiteral("mSetKeyInBuf kxadv200_2 0");
    const QString menuKey = QStringLiteral("mSetKeyInBuf kxadv360_2 0");
    const QString check = QStringLiteral("lostFocus txtFieldZoomTo 2 ");
    // The pick does not name a main table. The host adds it from its dictionary in the columns
    // mpac, mmod and mfln: "dm", "com" and "010" for this session, nothing for the next one.
    const QVariantMap withTable {{"cpac", "dm"}, {"cmod", "com"}, {"cses", "1500m000"}};
    const QVariantMap withoutTable {{"cpac", "dm"}, {"cmod", "ord"}, {"cses", "1190s000"}};
    const QVariantMap menu {{"cpac", "dm"}, {"cmod", "ord"}, {"cmen", "ordmenu1"}};

    QTest::newRow("session with a main table")
        << "session" << "pick" << withTable << true << "dmcom1500m000" << "" << "dmcom010" << 1
        << box << QStringList {sessionKey, check};
    // Without a main table there is nothing a return field could be taken from, so the session
    // table is emptied and the return field and its button are disabled.
    QTest::newRow("session without a main table")
        << "session" << "pick" << withoutTable << true << "dmord1190s000" << "" << "" << 0 << box
        << QStringList {sessionKey, check};
    // The handler ends at once: the check, which puts its box back and
    // takes the focus there, is recorded here without doing either.
    QTest::newRow("session refused by the check")
        << "session" << "pick" << withTable << false << "dmcom1500m000" << "" << "old" << -1
        << "cmdZoomFieldZoom" << QStringList {sessionKey, check};
    // A blank choice keeps the target but clears its main table and disables the return field. A
    // refused session, in the next row, leaves these as they were, though in both rows the focus
    // goes to the box.
    QTest::newRow("session: blank") << "session" << "blank" << QVariantMap() << true
                                    << "dmord1120m000" << "" << "" << 0 << box
                                    << QStringList {sessionKey};
    QTest::newRow("session: refused") << "session" << "refused" << QVariantMap() << true
                                      << "dmord1120m000" << "" << "old" << -1 << box
                                      << QStringList {sessionKey};
    // The "1" comes from the column parm, which the host fills although the pick does not mention
    // it. A menu has no main table, so "old" is cleared, but the return field is not disabled
    // here.
    QTest::newRow("menu") << "menu" << "pick" << menu << true << "dmordordmenu1" << "1" << ""
                          << -1 << box << QStringList {menuKey, check};
    QTest::newRow("menu: blank") << "menu" << "blank" << QVariantMap() << true << "dmord1120m000"
                                 << "" << "" << -1 << box << QStringList {menuKey};
    QTest::newRow("menu: refused") << "menu" << "refused" << QVariantMap() << true
                                   << "dmord1120m000" << "" << "old" << -1 << box
                                   << QStringList {menuKey};
    // The remembered session table is cleared even though no session is started and no start key
    // is built.
    QTest::newRow("no zoom") << "none" << "none" << QVariantMap() << true << "dmord1120m000" << ""
                             << "" << -1 << "cmdZoomFieldZoom" << QStringList();
}

void TestZoomSessions::zoomTargets()
{
    QFETCH(QString, type);
    QFETCH(QString, outcome);
    QFETCH(QVariantMap, pick);
    QFETCH(bool, checkAccepts);
    QFETCH(QString, target);
    QFETCH(QString, parallelMenus);
    QFETCH(QString, sessionTable);
    QFETCH(int, returnFieldEnabled);
    QFETCH(QString, focus);
    QFETCH(QStringList, sheetCalls);

    startHost(1);
    if (QTest::currentTestFailed())
        return;
    MemorySheetControls &c = *m_controls;
    chooseZoomType(c, type);
    c.setText(QStringLiteral("txtFieldZoomTo"), QStringLiteral("dmord1120m000"));
    c.setText(QStringLiteral("txtZoomToParallelMenus"), QString());
    // Both controls start enabled, so a disabled one afterwards must be the handler's doing, and
    // rows with -1 can check that they are still enabled.
    c.setEnabled(QStringLiteral("txtZoomReturnField"), true);
    c.setEnabled(QStringLiteral("cmdZoomSessionTable"), true);
    gsZoomSessionTable = QStringLiteral("old");
    // The two kinds of target have different start keys. The menu's begins with the form language
    // "2" set in init, followed by package and module; the session's consists of package and
    // module alone.
    m_sheet->startKey = type == QLatin1String("menu") ? QStringLiteral("2dmord") : QStringLiteral("dmord");
    m_sheet->lostFocusAnswer = checkAccepts;
    m_sheet->calls.clear();
    if (outcome != QLatin1String("none"))
        expectSession(gZoomSessionRow(type == QLatin1String("menu") ? ZoomSession::ZoomTargetMenu
                                                                  : ZoomSession::ZoomTargetSession),
                      outcome, pick);
    c.setFocus(QStringLiteral("cmdZoomFieldZoom"));

    cmdZoomFieldZoom_Click(c, *m_sheet);

    QCOMPARE(zoomCalls().size(), outcome == QLatin1String("none") ? 0 : 1);
    QCOMPARE(c.text(QStringLiteral("txtFieldZoomTo")), target);
    QCOMPARE(c.text(QStringLiteral("txtZoomToParallelMenus")), parallelMenus);
    QCOMPARE(gsZoomSessionTable, sessionTable);
    // The box and its button belong together: they must be enabled or disabled as a pair, and a
    // row cannot ask for one without the other.
    if (returnFieldEnabled >= 0) {
        QCOMPARE(c.enabled(QStringLiteral("txtZoomReturnField")), returnFieldEnabled == 1);
        QCOMPARE(c.enabled(QStringLiteral("cmdZoomSessionTable")), returnFieldEnabled == 1);
    } else {
        QVERIFY(c.enabled(QStringLiteral("txtZoomReturnField")));
        QVERIFY(c.enabled(QStringLiteral("cmdZoomSessionTable")));
    }
    QCOMPARE(c.activeControl(), focus);
    QCOMPARE(m_sheet->calls, sheetCalls);
}

// The zoom list offers only the zoom types with a description: without
// "none" the menu stands second, where its position would name the session
// type. The entry's item value names the menu.
void TestZoomSessions::zoomTypeByItemValue()
{
    startHost(1);
    if (QTest::currentTestFailed())
        return;
    MemorySheetControls &c = *m_controls;
    const QString list = QStringLiteral("cboFieldZoom");
    // The list is filled by hand here instead of through chooseZoomType, so that position and item
    // value are sure to differ: index 1 holds the value 3.
    c.addItem(list, QStringLiteral("Session"), 2);
    c.addItem(list, QStringLiteral("Menu"), 3);
    c.setListIndex(list, 1);
    c.setText(QStringLiteral("txtFieldZoomTo"), QString());
    m_sheet->startKey = QStringLiteral("2dmord");
    expectSession(gZoomSessionRow(ZoomSession::ZoomTargetMenu), QStringLiteral("blank"));

    cmdZoomFieldZoom_Click(c, *m_sheet);

    QCOMPARE(m_sheet->calls, QStringList {"mSetKeyInBuf kxadv360_2 0"});
    QCOMPARE(zoomCalls().size(), 1);
    // The session code in the call proves which zoom was run, besides the start key above. The
    // count is checked first, so first() has an entry to return.
    QVERIFY(zoomCalls().first().startsWith(QLatin1String("start.vemo.session(\"kxadv3560m000\"")));
}

// The main table is looked up at the host only when gsZoomSessionTable is empty, so sessionTable
// decides whether a get.session.vrc call is expected, and an empty sessionVrc list means the host
// must not be asked.
void TestZoomSessions::returnField_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("sessionTable");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("sessionVrc"); // the get.session.vrc calls
    QTest::addColumn<QString>("sessionTableAfter");
    QTest::addColumn<QString>("returnField");
    QTest::addColumn<QString>("focus");

    // The target is split for the call into package, module and session code, "dmcom1500m000"
    // becoming "dm", "com" and "1500m000". The rest is compared literally, blanks included, so a
    // change in the padding of an argument shows up here.
    const QString vrc = QStringLiteral(
        "get.session.vrc(\"dm\",\"com\",\"1500m000\",1,\"    \",\"  \",\"    \",\"  \",\"   \","
        "\"   \",0,\"   \",\"     \")");
    const QString box = QStringLiteral("txtZoomReturnField");
    QTest::newRow("main table found first") << "session" << "dmcom1500m000" << "" << "pick"
                                            << QStringList {vrc} << "dmcom010" << "dmcom010.dsca"
                                            << box;
    QTest::newRow("main table known") << "session" << "dmcom1500m000" << "dmcom010" << "pick"
                                      << QStringList() << "dmcom010" << "dmcom010.dsca" << box;
    QTest::newRow("blank") << "session" << "dmcom1500m000" << "dmcom010" << "blank"
                           << QStringList() << "dmcom010" << "dmcom010.cuno" << box;
    QTest::newRow("refused") << "session" << "dmcom1500m000" << "dmcom010" << "refused"
                             << QStringList() << "dmcom010" << "dmcom010.cuno" << box;
    // A main table is known in this row, yet no session starts: the zoom type is decisive, and a
    // table left over from an earlier target does not count.
    QTest::newRow("zoom type not session")
        << "menu" << "dmcom1500m000" << "dmcom010" << "none" << QStringList() << "dmcom010"
        << "dmcom010.cuno" << "cmdZoomSessionTable";
    QTest::newRow("session without a main table")
        << "session" << "dmord1190s000" << "" << "none"
        << QStringList {QString(vrc).replace("\"com\",\"1500m000\"", "\"ord\",\"1190s000\"")} << ""
        << "dmcom010.cuno" << "cmdZoomSessionTable";
    // A session code longer than its column names no session: the host is
    // not asked.
    QTest::newRow("target longer than a session code")
        << "session" << "dmcom1500m000x" << "" << "none" << QStringList() << ""
        << "dmcom010.cuno" << "cmdZoomSessionTable";
}

void TestZoomSessions::returnField()
{
    QFETCH(QString, type);
    QFETCH(QString, target);
    QFETCH(QString, sessionTable);
    QFETCH(QString, outcome);
    QFETCH(QStringList, sessionVrc);
    QFETCH(QString, sessionTableAfter);
    QFETCH(QString, returnField);
    QFETCH(QString, focus);

    startHost(1);
    if (QTest::currentTestFailed())
        return;
    MemorySheetControls &c = *m_controls;
    chooseZoomType(c, type);
    c.setText(QStringLiteral("txtFieldZoomTo"), target);
    // The start value and the pick differ only in the field, "cuno" against "dsca", so one look at
    // the box tells whether the answer was taken over.
    c.setText(QStringLiteral("txtZoomReturnField"), QStringLiteral("dmcom010.cuno"));
    gsZoomSessionTable = sessionTable;
    m_sheet->startKey = QStringLiteral("dmcom010");
    m_sheet->calls.clear();
    if (outcome != QLatin1String("none"))
        expectSession(gZoomSessionRow(ZoomSession::ReturnField), outcome,
                      {{"cpac", "dm"}, {"cmod", "com"}, {"flno", "010"}, {"fdnm", "dsca"}});
    c.setFocus(QStringLiteral("cmdZoomSessionTable"));

    cmdZoomSessionTable_Click(c, *m_sheet);

    // Two views of one log: asked keeps the full texts of the look-ups in order to compare their
    // arguments, order keeps the bare function names in order to compare the sequence.
    QStringList asked;
    QStringList order;
    for (const sim::CallLogEntry &entry : m_host->callLog()) {
        if (entry.kind != sim::CallLogEntry::Kind::ExecFunction)
            continue;
        if (entry.callText.startsWith(QLatin1String("get.session.vrc(")))
            asked << entry.callText;
        // Cuts at the first bracket, so "start.vemo.session(...)" becomes "start.vemo.session". A
        // text without a bracket would be kept whole.
        order << entry.callText.left(entry.callText.indexOf(QLatin1Char('(')));
    }
    QCOMPARE(asked, sessionVrc);
    if (outcome != QLatin1String("none")) {
        // The start key is built while the box is empty, from the table.
        QCOMPARE(m_sheet->calls, QStringList {"mSetKeyInBuf kxadv422_2 0"});
        // The session has to be the last function called. A look-up of the main table made after
        // it would come too late to supply the start key.
        QCOMPARE(order.last(), QStringLiteral("start.vemo.session"));
    } else {
        QVERIFY(!order.contains(QStringLiteral("start.vemo.session")));
    }
    QCOMPARE(gsZoomSessionTable, sessionTableAfter);
    // Compared in each row, so rows without a session also prove that the handler left the field
    // name standing.
    QCOMPARE(c.text(QStringLiteral("txtZoomReturnField")), returnField);
    QCOMPARE(c.activeControl(), focus);
}

// The rows run once at each width, since a record cut correctly at one byte per character may be
// cut in the wrong places at two. The width is part of the row name to keep the two passes apart.
void TestZoomSessions::hostRecordReadByColumnSet_data()
{
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<ZoomSession>("zoom");
    QTest::addColumn<QVariantMap>("pick");
    QTest::addColumn<QVariantMap>("read"); // column: text or number text
    for (int bytes : {1, 2}) {
        const QByteArray width = bytes == 1 ? " (1 byte)" : " (2 bytes)";
        const QVariantMap cuno {{"cpac", "dm"}, {"cmod", "ord"}, {"flno", "100"}, {"fdnm", "cuno"}};
        const QVariantMap dsca {{"cpac", "dm"}, {"cmod", "com"}, {"flno", "010"}, {"fdnm", "dsca"}};
        QTest::newRow("field name" + width) << bytes << ZoomSession::FieldName << cuno << cuno;
        QTest::newRow("field label" + width)
            << bytes << ZoomSession::FieldLabel << QVariantMap {{"clab", "dmcuno"}, {"leng", 8}}
            << QVariantMap {{"clab", "dmcuno"}, {"leng", "8"}, {"lhgt", "1"}};
        QTest::newRow("group label" + width)
            << bytes << ZoomSession::GroupLabel << QVariantMap {{"clab", "dmgrp.det"}}
            << QVariantMap {{"clab", "dmgrp.det"}};
        QTest::newRow("picture label" + width)
            << bytes << ZoomSession::PictureLabel
            << QVariantMap {{"clab", "dmdlad"}, {"leng", 16}}
            << QVariantMap {{"clab", "dmdlad"}, {"leng", "16"}, {"lhgt", "1"}};
        QTest::newRow("domain" + width)
            << bytes << ZoomSession::Domain << QVariantMap {{"cpac", "dm"}, {"cdom", "note"}}
            << QVariantMap {{"cpac", "dm"}, {"cdom", "note"}};
        QTest::newRow("message" + width)
            << bytes << ZoomSession::Message << QVariantMap {{"cmes", "dmord0002"}}
            << QVariantMap {{"cmes", "dmord0002"}};
        QTest::newRow("parent table" + width)
            << bytes << ZoomSession::ParentTable
            << QVariantMap {{"cpac", "dm"}, {"cmod", "com"}, {"flno", "010"}}
            << QVariantMap {{"cpac", "dm"}, {"cmod", "com"}, {"flno", "010"}};
        QTest::newRow("search field" + width) << bytes << ZoomSession::SearchField << dsca << dsca;
        QTest::newRow("zoom target, session" + width)
            << bytes << ZoomSession::ZoomTargetSession
            << QVariantMap {{"cpac", "dm"}, {"cmod", "com"}, {"cses", "1500m000"}}
            << QVariantMap {{"cpac", "dm"}, {"cmod", "com"}, {"cses", "1500m000"},
                            {"mpac", "dm"}, {"mmod", "com"}, {"mfln", "010"}};
        QTest::newRow("zoom target, menu" + width)
            << bytes << ZoomSession::ZoomTargetMenu
            << QVariantMap {{"cpac", "dm"}, {"cmod", "ord"}, {"cmen", "ordmenu1"}}
            << QVariantMap {{"cpac", "dm"}, {"cmod", "ord"}, {"cmen", "ordmenu1"}, {"parm", "1"}};
        QTest::newRow("return field" + width) << bytes << ZoomSession::ReturnField << dsca << dsca;
    }
}

// The host writes the asked columns in the asked order into the buffer the
// editor sized; the editor reads them back by name with its column set.
void TestZoomSessions::hostRecordReadByColumnSet()
{
    QFETCH(int, bytesPerChar);
    QFETCH(ZoomSession, zoom);
    QFETCH(QVariantMap, pick);
    QFETCH(QVariantMap, read);

    startHost(bytesPerChar);
    if (QTest::currentTestFailed())
        return;
    const tZoomSessionRow &row = gZoomSessionRow(zoom);
    // No handler runs in this test, so the key has no box to come from. It is emptied explicitly,
    // and the expectation is made with the same empty key.
    m_sheet->startKey = QString();
    expectSession(row, QStringLiteral("pick"), pick);

    QString record;
    // Must return true for a pick. Only then does record hold the buffer that is decoded below.
    QVERIFY(gbRunZoomSession(*m_sheet, row, record));

    const tZoomRecord chosen(row, record);
    // Goes by the columns of the session row, not by the expected map, so a column left out of the
    // map is compared with an empty text and fails if the host filled it.
    for (const QString &column : row.columns) {
        const QByteArray name = column.toLatin1();
        const QString value = read.value(column).toString();
        // These two are numeric columns and need the number reader; the others hold text. A new
        // numeric column in a session row has to be added to this condition.
        if (column == QLatin1String("leng") || column == QLatin1String("lhgt"))
            QCOMPARE(chosen.number(name.constData()), value);
        else
            QCOMPARE(chosen.text(name.constData()), value);
    }
}

// The controls and windows are doubles, so an application object without a user interface is
// enough and the test runs where there is no display. The moc file is included after it because
// the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestZoomSessions)
#include "tst_zoomsessions.moc"
