// The enumerated lists of the sheet over the controls held in memory: the
// fixed lists from the enumerations the simulated host gives at start-up,
// the lists of a domain's constants, selecting by value with the Click rule
// of every entry passed, reading the value back, and the look-ups among the
// constants of the shown field's domain.

#include "MemorySheetControls.h"
#include "SheetHostFixture.h"
#include "model/Domains.h"
#include "properties/EnumLists.h"
#include "properties/SheetVariables.h"
#include "store/DomainFetchers.h"
#include "store/EnumCache.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// The entries of a list as "text value", and the selected index.
QStringList entries(const SheetControls &controls, const QString &list)
{
    // An entry reads as its text, a blank and its item data, so one comparison covers order,
    // count, texts and values. An entry with an empty text and data 3 appears as " 3", with the
    // blank still in front.
    QStringList shown;
    for (int i = 0; i < controls.listCount(list); ++i)
        shown << QStringLiteral("%1 %2").arg(controls.listText(list, i)).arg(
            controls.itemData(list, i));
    return shown;
}

// Records every Click rule with the index its list had at that moment.
class ClickLog : public SheetEventSink
{
public:
    // The log reads indexes back from the controls it listens to, so it keeps a reference and the
    // controls have to be declared before it.
    explicit ClickLog(SheetControls &controls) : m_controls(controls) { }

    // The index is read while the rule runs, not at the end of the test. Stepping from entry 0 to
    // entry 1 therefore leaves two lines, "cboYesValue 0" and "cboYesValue 1".
    void sheetClick(const QString &control) override
    {
        clicks << QStringLiteral("%1 %2").arg(control).arg(m_controls.listIndex(control));
    }
    // Other events leave no trace, so an empty log means no Click rule ran, not that nothing
    // happened.
    void sheetChange(const QString &) override { }
    void sheetGotFocus(const QString &) override { }
    void sheetLostFocus(const QString &) override { }
    void sheetKeyPress(const QString &, int &) override { }
    void sheetKeyDown(const QString &, int &, int &) override { }

    QStringList clicks;

private:
    SheetControls &m_controls;
};

// A field in slot 1 of the domain at domainIndex, shown on the sheet.
tSheetVariables showField(qint16 domainIndex)
{
    // Two elements give slot 1 and the unused element 0 before it. Slot 1 is then overwritten with
    // a fresh tField, so nothing of an earlier field stays in it.
    gaFields.resize(2);
    gaFields[1] = tField();
    gaFields[1].lFieldId = 1;
    gaFields[1].nDomainIndex = domainIndex;
    tSheetVariables sheet;
    // The look-ups that take the sheet reach the domain in two steps: mlIndex picks the element of
    // gaFields, and its nDomainIndex picks the element of gaDomains.
    sheet.mlIndex = 1;
    return sheet;
}

} // namespace

// Qt Test runs init and cleanup around every data row, so a row may change the global arrays
// freely: the next one starts from a newly set up host and newly filled enumerations.
class TestEnumLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m.tearDown(); }

    void fixedListsOfTheDemo_data();
    void fixedListsOfTheDemo();
    void dataAlignmentsAfterEveryFill_data();
    void dataAlignmentsAfterEveryFill();
    void enumerationWithGaps();
    void fieldTypesReplacedByARefill_data();
    void fieldTypesReplacedByARefill();
    void domainLists();
    void setEnumRunsClickPerEntryPassed_data();
    void setEnumRunsClickPerEntryPassed();
    void emptyLists();
    void itemDataFitsSixteenBits_data();
    void itemDataFitsSixteenBits();
    void lookUps_data();
    void lookUps();

private:
    SheetHostFixture m;
    // Indexes into gaDomains, found again by init for every row; they hold for the current row
    // only.
    qint16 m_stat = 0;
    qint16 m_yesno = 0;
    qint16 m_wide = 0;
};

void TestEnumLists::init()
{
    // A failed check ends init at once, and Qt Test then leaves out the test function, so no test
    // runs on half-filled arrays.
    QVERIFY2(m.setUp(), qPrintable(m.reason()));
    gFormContext.iSessionType = 1;
    // The refill test counts on "Workflow status 5" being offered without setting a release
    // itself, so this value has to stay at 1800 or above.
    glToolsRelease = 2020;
    QVERIFY(gENUM_FillEnums());

    // Both domains are entered before the fetches, which then have them to load. The tests rely on
    // Open, Released, Closed for dmstat and Yes, No for dmyesno.
    m_stat = giFindOrAddDomain(QStringLiteral("dmstat"));
    m_yesno = giFindOrAddDomain(QStringLiteral("dmyesno"));
    QVERIFY(gFetchDomains());
    QVERIFY(gFetchEnumConstants());

    // A domain of the model alone, with constants at 1, 2, 5 and 255.
    m_wide = giFindOrAddDomain(QStringLiteral("dmwide"));
    // The reference is taken after the last domain was added: adding another could move the
    // elements of gaDomains and leave it dangling. The domain is also added after both fetches, so
    // they do not ask the host about it.
    tDomain &wide = gaDomains[size_t(m_wide)];
    wide.lDataType = 7;
    wide.bEnumsLoaded = true;
    // The constant's value is its position in the arrays. For v = 5, element 5 gets "dmwide.c5"
    // and "Constant 5", while elements 3 and 4 stay empty and form a gap.
    for (const int v : {1, 2, 5, 255}) {
        wide.aConstName[size_t(v)] = QStringLiteral("dmwide.c%1").arg(v);
        wide.aConstDesc[size_t(v)] = QStringLiteral("Constant %1").arg(v);
    }
    // The set-up itself calls the host. With the log emptied here, the tests that expect no calls
    // judge their own steps alone.
    m.host->clearCallLog();
}

void TestEnumLists::fixedListsOfTheDemo_data()
{
    QTest::addColumn<bool>("mainTable");
    QTest::addColumn<int>("toolsRelease");
    QTest::addColumn<bool>("workflow");

    QTest::newRow("the demo") << true << 2020 << true;
    // 1800 is the first release that offers the workflow status; 1799 in the next row is the last
    // without it.
    QTest::newRow("release 1800") << true << 1800 << true;
    QTest::newRow("release 1799") << true << 1799 << false;
    // The release alone is not enough: even at 2020 the entry is missing when there is no main
    // table.
    QTest::newRow("no main table") << false << 2020 << false;
}

void TestEnumLists::fixedListsOfTheDemo()
{
    QFETCH(bool, mainTable);
    QFETCH(int, toolsRelease);
    QFETCH(bool, workflow);

    if (!mainTable)
        gsMainTable.clear();
    // The release and the main table change after init has filled the enumerations, so the rows
    // show that mFillLists decides about the workflow entry when it fills the list.
    glToolsRelease = toolsRelease;
    MemorySheetControls controls;
    ClickLog log(controls);
    // The sink is set before the fill, so a Click rule run by filling would be caught by the check
    // at the end.
    controls.setEventSink(&log);

    mFillLists(controls);

    // Item data is not the position: "Display only" stands at index 2 but carries 4.
    QStringList fieldTypes {"Input 1", "Display 2", "Display only 4"};
    if (workflow)
        fieldTypes << "Workflow status 5";
    QCOMPARE(entries(controls, "cboFieldType"), fieldTypes);
    QCOMPARE(entries(controls, "cboFieldZoom"),
             QStringList({"No zoom 1", "Session 2", "Menu 3"}));
    const QStringList positions {"Left of the field 1", "Above the field 2",
                                 "Right of the field 3"};
    QCOMPARE(entries(controls, "cboLabelPosition"), positions);
    QCOMPARE(entries(controls, "cboLabelPosPict"), positions);
    QCOMPARE(entries(controls, "cboDataAli"), QStringList({"Left 2", "Right 3"}));
    // Filling selects nothing; the caller has to choose an entry afterwards, for instance with
    // msSetEnum.
    for (const char *list :
         {"cboFieldType", "cboFieldZoom", "cboLabelPosition", "cboLabelPosPict", "cboDataAli"})
        QCOMPARE(controls.listIndex(QLatin1String(list)), -1);
    QVERIFY(log.clicks.isEmpty());
    QVERIFY(m.calls().isEmpty());
}

void TestEnumLists::dataAlignmentsAfterEveryFill_data()
{
    QTest::addColumn<int>("elements"); // of gaDataAlignments; 0: as the host gave them
    QTest::addColumn<QStringList>("shown");

    // The list offers elements 1 and 2 of gaDataAlignments, whose values are 2 and 3. A fourth
    // element is not offered, with two elements only "Left 2" is left, and with one the list is
    // empty.
    QTest::newRow("as given") << 0 << QStringList {"Left 2", "Right 3"};
    QTest::newRow("a fourth element") << 4 << QStringList {"Left 2", "Right 3"};
    QTest::newRow("two elements") << 2 << QStringList {"Left 2"};
    QTest::newRow("only element 0") << 1 << QStringList {};
}

void TestEnumLists::dataAlignmentsAfterEveryFill()
{
    QFETCH(int, elements);
    QFETCH(QStringList, shown);

    // Growing the array appends the Centre entry; shrinking drops elements from the end and
    // ignores it.
    if (elements > 0)
        gaDataAlignments.resize(size_t(elements), tEnumEntry {"centre", "Centre", 4});
    MemorySheetControls controls;
    mFillDataAlignment(controls);
    QCOMPARE(entries(controls, "cboDataAli"), shown);
    // The second fill goes into the same list. If it were not emptied first, "Left 2" and "Right
    // 3" would appear twice.
    mFillDataAlignment(controls);
    QCOMPARE(entries(controls, "cboDataAli"), shown);

    // An element without a description is offered all the same.
    if (gaDataAlignments.size() > 2) {
        // This differs from the field types, where an emptied element is left out of the list.
        // Here the entry stays, and the blank in " 3" is the separator after an empty text.
        gaDataAlignments[2].sDescription.clear();
        mFillDataAlignment(controls);
        QCOMPARE(entries(controls, "cboDataAli"), QStringList({"Left 2", " 3"}));
    }
}

void TestEnumLists::fieldTypesReplacedByARefill_data()
{
    QTest::addColumn<QStringList>("refilled"); // the field types of the second fill

    QTest::newRow("the same field types") << QStringList {"Input 1", "Display 2",
                                                          "Display only 4", "Workflow status 5"};
    QTest::newRow("one field type gone") << QStringList {"Input 1", "Display only 4",
                                                         "Workflow status 5"};
}

// The sheet fills its lists again when the enumerations behind them were
// filled again: the field types then shown are those of the refill, each
// once, not added to those of the first fill.
void TestEnumLists::fieldTypesReplacedByARefill()
{
    QFETCH(QStringList, refilled);

    MemorySheetControls controls;
    mFillLists(controls);
    QCOMPARE(entries(controls, "cboFieldType"),
             QStringList({"Input 1", "Display 2", "Display only 4", "Workflow status 5"}));

    // A row expecting three entries asks for this gap. Element 2 held "Display 2"; once emptied it
    // is skipped, and "Display only 4" moves up to index 1.
    if (refilled.size() < 4)
        gaFieldTypes[2] = tEnumEntry();
    mFillLists(controls);
    QCOMPARE(entries(controls, "cboFieldType"), refilled);
}

void TestEnumLists::enumerationWithGaps()
{
    // Six elements run from 0 to 5, and 1, 2 and 5 are filled. The empty 3 and 4 must neither end
    // the loop nor be shown, so "Report" gets index 2 but keeps 5 as its data.
    gaZoomTypes.assign(6, tEnumEntry());
    gaZoomTypes[1] = {"none", "No zoom", 1};
    gaZoomTypes[2] = {"session", "Session", 2};
    gaZoomTypes[5] = {"report", "Report", 5};
    MemorySheetControls controls;
    mFillFieldZoom(controls);
    QCOMPARE(entries(controls, "cboFieldZoom"),
             QStringList({"No zoom 1", "Session 2", "Report 5"}));

    // The same holds for the constants of a domain. The entry at 255 would be missing if the loop
    // stopped one element early.
    mFillDefaultValue(controls, m_wide);
    QCOMPARE(entries(controls, "cboDefaultValue"),
             QStringList({"Constant 1 1", "Constant 2 2", "Constant 5 5", "Constant 255 255"}));
}

void TestEnumLists::domainLists()
{
    MemorySheetControls controls;
    ClickLog log(controls);
    controls.setEventSink(&log);

    mFillYesValue(controls, m_yesno);
    QCOMPARE(entries(controls, "cboYesValue"), QStringList({"Yes 1", "No 2"}));
    mFillLinkedValue(controls, m_stat);
    QCOMPARE(entries(controls, "cboLinkedValue"),
             QStringList({"Open 1", "Released 2", "Closed 3"}));

    // Filled again, from another domain: emptied first, nothing selected.
    controls.setListIndex("cboLinkedValue", 2);
    // Emptied after the selection above, so that the log holds only what the refill causes.
    log.clicks.clear();
    mFillLinkedValue(controls, m_yesno);
    QCOMPARE(entries(controls, "cboLinkedValue"), QStringList({"Yes 1", "No 2"}));
    QCOMPARE(controls.listIndex("cboLinkedValue"), -1);
    QVERIFY(log.clicks.isEmpty());

    // A domain index outside gaDomains reads as an empty domain.
    mFillDefaultValue(controls, qint32(gaDomains.size()) + 3);
    QCOMPARE(controls.listCount("cboDefaultValue"), 0);
    // A negative index must be caught as well; turned into an unsigned subscript it would become a
    // huge one.
    mFillDefaultValue(controls, -1);
    QCOMPARE(controls.listCount("cboDefaultValue"), 0);
    QVERIFY(m.calls().isEmpty());
}

void TestEnumLists::setEnumRunsClickPerEntryPassed_data()
{
    QTest::addColumn<int>("before"); // the entry selected before; -1: a fresh list
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("clicks");

    // From a fresh list the search selects entry 0, runs its rule, finds 1 instead of 2 and moves
    // on to entry 1, where it stops.
    QTest::newRow("the second entry") << -1 << 2 << "No" << 1
                                      << QStringList {"cboYesValue 0", "cboYesValue 1"};
    // Both entries are passed without a match, then the selection returns to entry 0, which runs
    // its rule a second time. The text returned is that of the fallback, "Yes".
    QTest::newRow("no entry carries the value")
        << -1 << 7 << "Yes" << 0
        << QStringList {"cboYesValue 0", "cboYesValue 1", "cboYesValue 0"};
    QTest::newRow("the first entry") << -1 << 1 << "Yes" << 0 << QStringList {"cboYesValue 0"};
    // Selecting the entry that is already selected changes nothing, so the first logged rule is
    // that of entry 1.
    QTest::newRow("entry 0 already selected: no rule for it")
        << 0 << 2 << "No" << 1 << QStringList {"cboYesValue 1"};
    QTest::newRow("from the last entry back to the first")
        << 1 << 1 << "Yes" << 0 << QStringList {"cboYesValue 0"};
}

void TestEnumLists::setEnumRunsClickPerEntryPassed()
{
    QFETCH(int, before);
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(int, selected);
    QFETCH(QStringList, clicks);

    MemorySheetControls controls;
    mFillYesValue(controls, m_yesno);
    // The earlier selection is made before the log is attached, so its own Click rule does not
    // count.
    if (before >= 0)
        controls.setListIndex("cboYesValue", before);
    ClickLog log(controls);
    controls.setEventSink(&log);

    QCOMPARE(msSetEnum(controls, "cboYesValue", value), text);
    QCOMPARE(controls.listIndex("cboYesValue"), selected);
    QCOMPARE(log.clicks, clicks);
    // The values of this list are its indexes plus one. In the row asking for 7, the value read
    // back is therefore 1, that of entry 0.
    QCOMPARE(miGetItemData(controls, "cboYesValue"), qint16(selected + 1));
}

void TestEnumLists::emptyLists()
{
    MemorySheetControls controls;
    ClickLog log(controls);
    controls.setEventSink(&log);

    // With no entries there is no entry 0 to fall back to: the text is empty, the index stays -1
    // and no rule runs.
    QCOMPARE(msSetEnum(controls, "cboLinkedValue", 1), QString());
    QCOMPARE(controls.listIndex("cboLinkedValue"), -1);
    QVERIFY(log.clicks.isEmpty());
    QCOMPARE(miGetItemData(controls, "cboLinkedValue"), qint16(0));

    // Entries, but none selected.
    mFillLinkedValue(controls, m_stat);
    // Having entries does not help without a selection: 0 is again the answer, so callers cannot
    // tell it from an entry whose data is 0.
    QCOMPARE(miGetItemData(controls, "cboLinkedValue"), qint16(0));
}

void TestEnumLists::itemDataFitsSixteenBits_data()
{
    QTest::addColumn<int>("data");
    QTest::addColumn<int>("read");

    QTest::newRow("in range") << 32767 << 32767;
    QTest::newRow("negative in range") << -32768 << -32768;
    // Values beyond 16 bits are held at the nearest limit. Plain truncation would turn 70000 into
    // 4464, and 32768 in the next row into -32768.
    QTest::newRow("above") << 70000 << 32767;
    QTest::newRow("one above") << 32768 << 32767;
    QTest::newRow("below") << -70000 << -32768;
}

void TestEnumLists::itemDataFitsSixteenBits()
{
    QFETCH(int, data);
    QFETCH(int, read);

    MemorySheetControls controls;
    // The list keeps the full int; the limits apply when miGetItemData reads it.
    controls.addItem("cboDefaultValue", "wide", data);
    controls.setListIndex("cboDefaultValue", 0);
    QCOMPARE(miGetItemData(controls, "cboDefaultValue"), qint16(read));
}

void TestEnumLists::lookUps_data()
{
    QTest::addColumn<QString>("domain"); // "stat", "wide" or "none" (outside gaDomains)
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("description"); // msGetEnumDescription of text
    QTest::addColumn<int>("index");           // mlGetEnumIndex of text
    QTest::addColumn<int>("byDescription");   // mlGetEnumIndexByDesc of text

    // Each look-up has its own answer for a miss: the description gives the text back unchanged,
    // the index is -1, and the index by description is 255.
    QTest::newRow("a name") << "stat"
                            << "dmstat.open"
                            << "Open" << 1 << 255;
    QTest::newRow("another name") << "stat"
                                  << "dmstat.released"
                                  << "Released" << 2 << 255;
    // Names are compared with their case, so this one is unknown and comes back as it was given.
    QTest::newRow("a name in other case") << "stat"
                                          << "dmstat.OPEN"
                                          << "dmstat.OPEN" << -1 << 255;
    QTest::newRow("an unknown name") << "stat"
                                     << "dmstat.lost"
                                     << "dmstat.lost" << -1 << 255;
    QTest::newRow("a description") << "stat"
                                   << "Closed"
                                   << "Closed" << -1 << 3;
    QTest::newRow("a description in other case") << "stat"
                                                 << "closed"
                                                 << "closed" << -1 << 255;
    // Here 255 means two things: the index is a real hit on the last constant, while the look-up
    // by description found nothing.
    QTest::newRow("the name at 255") << "wide"
                                     << "dmwide.c255"
                                     << "Constant 255" << 255 << 255;
    // Now 255 by description is a hit, the same number as for a miss. Callers cannot tell the two
    // apart by the result.
    QTest::newRow("the description at 255") << "wide"
                                            << "Constant 255"
                                            << "Constant 255" << -1 << 255;
    QTest::newRow("a description after a gap") << "wide"
                                               << "Constant 5"
                                               << "Constant 5" << -1 << 5;
    QTest::newRow("a domain outside gaDomains") << "none"
                                                << "dmstat.open"
                                                << "dmstat.open" << -1 << 255;
}

void TestEnumLists::lookUps()
{
    QFETCH(QString, domain);
    QFETCH(QString, text);
    QFETCH(QString, description);
    QFETCH(int, index);
    QFETCH(int, byDescription);

    // Any other name gives an index past the end of gaDomains, which must read as a domain without
    // constants.
    const qint16 domainIndex = domain == "stat" ? m_stat
        : domain == "wide"                      ? m_wide
                                                : qint16(gaDomains.size() + 1);
    const tSheetVariables sheet = showField(domainIndex);
    QCOMPARE(msGetEnumDescription(sheet, text), description);
    QCOMPARE(mlGetEnumIndex(sheet, text), index);
    QCOMPARE(mlGetEnumIndexByDesc(sheet, text), byDescription);

    // The headless look-ups answer the same for the domain itself.
    QCOMPARE(gsEnumDescription(domainIndex, text), description);
    QCOMPARE(glEnumIndex(domainIndex, text), index);
    QCOMPARE(glEnumIndexByDesc(domainIndex, text), byDescription);
    // The constants were loaded by init, so no look-up has to ask the host.
    QVERIFY(m.calls().isEmpty());
}

// The controls are held in memory, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestEnumLists)
#include "tst_enumlists.moc"
