/*
 * Tests gPrepareSave(), which compares each design group and field with its host copy, sets the
 * changed flags, logs the differences and sometimes renumbers the omods first. A test builds a
 * small design in the global arrays, runs gRebuildPointers() so the links are settled, takes the
 * host copies as the stored state, edits members and then prepares the save. Edits made after the
 * copies are the differences to be found; edits made before them belong to the stored state.
 * Results are read from the flags, the members and the log file in the test platform's temporary
 * folder.
 */
#include "DesignBuilder.h"
#include "FakeModelHost.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "model/Links.h"
#include "model/Log.h"
#include "model/ModelArrays.h"
#include "model/SavePreparation.h"
#include "model/globals.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

class TestSavePreparation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void previewLayoutChangesNothing();
    void renumberingThreshold_data();
    void renumberingThreshold();
    void movedFieldIsLogged();
    void omodOverflowRenumbersFirst();
    void noLiveFieldsNoRenumbering();
    void newVirtualGroupLogsAnEmptyName();

private:
    // The form, group 1 with fields 1..count (omods 10, 20, ...), every
    // host copy equal to its member.
    void buildStoredDesign(qint32 count);
    // Message part of each log line, in file order, without what stands before the first ") - ".
    // An empty list also results when the log file cannot be opened, so a test that expects no
    // logging passes when no file was made.
    QStringList logTexts() const;

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMainWindow> m_window;
    std::unique_ptr<FakeModelHost> m_host;
};

// Runs before each test and each data row. The platform must exist before gsTempPath is taken from
// it, because logTexts() looks for the log in that folder. The global flags are set here since the
// tests share them and some leave them changed.
void TestSavePreparation::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_window = std::make_unique<RecordingMainWindow>();
    m_host = std::make_unique<FakeModelHost>();
    gsTempPath = m_platform->files->tempPath();
    gResetLogClock();
    gbLogging = true;
    gbPreviewLayout = false;
    gbOmodOverflow = false;
    gbCommandsNotLoaded = false;
    gbDesignChanged = false;
}

// Runs after a failed test too. The model arrays are emptied while the window whose groups the
// design was built over still exists, then the doubles go in the reverse order of their creation.
void TestSavePreparation::cleanup()
{
    gbLogging = false;
    gbPreviewLayout = false;
    gResetModelArrays();
    m_host.reset();
    m_window.reset();
    m_platform.reset();
}

// Fills the arrays but takes no host copies: a caller runs gRebuildPointers() and takeHostCopies()
// afterwards. The builder is local, so tests reach the design later through its static fieldAt()
// and groupAt().
void TestSavePreparation::buildStoredDesign(qint32 count)
{
    DesignBuilder design(m_window->groups, 10, count + 5);
    Node *group = design.group(design.form(), 1);
    // The blanks around the text are deliberate: the log is expected to name the group 'Overview',
    // trimmed.
    DesignBuilder::groupAt(1).sFrameDesc = QStringLiteral("  Overview ");
    // Group 2 stays without fields, so tests can check that a group with no first field is not
    // flagged when omods are renumbered.
    Node *other = design.group(design.form(), 2);
    Q_UNUSED(other)
    for (qint32 slot = 1; slot <= count; ++slot)
        design.field(group, slot, qint16(slot * 10), 6, QStringLiteral("dmord100.f%1").arg(slot));
    gaSpecificCommands.assign(1, tSpecificCommand());
    gaSpecificCommands[0].nSpecificCommandId = -1;
}

QStringList TestSavePreparation::logTexts() const
{
    QFile log(gsTempPath + "/QuilmrEd.txt");
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    // Section 1 onwards is kept, so a message that itself contains ") - " stays whole.
    for (const QString &line : QString::fromLocal8Bit(log.readAll()).split("\r\n", Qt::SkipEmptyParts))
        texts.append(line.section(QStringLiteral(") - "), 1));
    return texts;
}

namespace {

// Makes every host copy equal to its member, as after a load.
void takeHostCopies()
{
    for (tGroup &g : gaGroups) {
        g.nHostGroupWidth = g.iGroupWidth;
        g.nHostGrpi = g.Grpi;
        g.nHostFirstField = g.lFirstField;
        g.nHostChildGroup = g.lChildGroup;
        g.nHostNextGroup = g.lNextGroup;
        g.nHostPreviousGroup = g.lPreviousGroup;
        g.nHostParentGroup = g.lParentGroup;
        g.nHostGroupLevel = g.lGroupLevel;
        g.bHostCheckBoxesOnly = g.bCheckBoxesOnly;
        // Flags left by building the design are cleared, so those seen after gPrepareSave() come
        // from it alone.
        g.bChanged = false;
    }
    for (tField &f : gaFields) {
        f.nHostGrpi = f.Grpi;
        f.nHostChildField = f.lChildField;
        f.nHostNextField = f.lNextField;
        f.nHostParentField = f.lParentField;
        f.bHostFollowUp = f.bFollowUp;
        f.nHostOmod = f.nOmod;
        f.nHostFieldXPos = f.iFieldXPos;
        f.nHostFieldYPos = f.iFieldYPos;
        f.nHostLabelXPos = f.nLabelXPos;
        f.nHostFieldEndPos = f.nFieldEndPos;
        f.nHostColumnId = f.iColumnId;
        f.bChanged = f.bChanged301 = f.bChanged302 = f.bChanged308 = false;
    }
}

} // namespace

void TestSavePreparation::previewLayoutChangesNothing()
{
    buildStoredDesign(3);
    QVERIFY(gRebuildPointers());
    takeHostCopies();
    // This differs from the host copy and would flag the field in an ordinary save; only the
    // preview flag set next keeps it unflagged and unlogged.
    DesignBuilder::fieldAt(2).iFieldXPos = 40;
    gbPreviewLayout = true;

    QVERIFY(gPrepareSave());

    QVERIFY(!DesignBuilder::fieldAt(2).bChanged);
    QVERIFY(!gbDesignChanged);
    QVERIFY(logTexts().isEmpty());
}

void TestSavePreparation::renumberingThreshold_data()
{
    // The two rows enclose the limit: with 8 of 10 fields flagged the omods stay, with 9 of 10
    // they are all renumbered.
    QTest::addColumn<int>("flagged");
    QTest::addColumn<bool>("renumbered");

    QTest::newRow("8 of 10") << 8 << false;
    QTest::newRow("9 of 10") << 9 << true;
}

void TestSavePreparation::renumberingThreshold()
{
    QFETCH(int, flagged);
    QFETCH(bool, renumbered);
    buildStoredDesign(10);
    QVERIFY(gRebuildPointers());
    takeHostCopies();
    // Odd omods the layout left: a renumbering makes them 10, 20, ...
    for (qint32 slot = 1; slot <= 10; ++slot) {
        tField &f = DesignBuilder::fieldAt(slot);
        // Member and host copy get the same value, so the odd omod is no change in itself. Slot 3
        // holds 35 and ends as 30 if renumbered, otherwise it stays 35.
        f.nOmod = f.nHostOmod = qint16(slot * 10 + 5);
    }
    for (qint32 slot = 1; slot <= flagged; ++slot)
        DesignBuilder::fieldAt(slot).iFieldXPos = 3;

    QVERIFY(gPrepareSave());

    for (qint32 slot = 1; slot <= 10; ++slot) {
        const tField &f = DesignBuilder::fieldAt(slot);
        QCOMPARE(f.nOmod, qint16(renumbered ? slot * 10 : slot * 10 + 5));
        QCOMPARE(f.bChanged308, renumbered);
        // With 9 flagged, slot 10 was not moved, yet it is flagged because its omod went from 105
        // to 100. With 8 flagged, slots 9 and 10 stay unflagged.
        QCOMPARE(f.bChanged301, renumbered || slot <= flagged);
    }
    QCOMPARE(DesignBuilder::groupAt(1).bChanged, renumbered);
    QVERIFY(!DesignBuilder::groupAt(2).bChanged); // no first field
}

void TestSavePreparation::movedFieldIsLogged()
{
    buildStoredDesign(3);
    QVERIFY(gRebuildPointers());
    takeHostCopies();
    tField &moved = DesignBuilder::fieldAt(2);
    moved.Grpi = 3;
    // Written straight into the member, after the rebuild. One changed field of three causes no
    // renumbering, so the 0 is still there when the links are compared.
    moved.lNextField = 0;
    moved.bFollowUp = true;

    QVERIFY(gPrepareSave());

    // Group, next field and follow-up count for bChanged308 only; bChanged301 stays clear because
    // neither position nor omod changed.
    QVERIFY(moved.bChanged && moved.bChanged308 && !moved.bChanged301);
    QVERIFY(!DesignBuilder::fieldAt(1).bChanged);
    QVERIFY(gbDesignChanged);
    const QStringList log = logTexts();
    QVERIFY2(log.contains("Field 'dmord100.f2' : NextField changed from 30 to 0"), qPrintable(log.join('\n')));
    QVERIFY(log.contains("Field 'dmord100.f2' : GroupId changed from 2 to 3"));
    QVERIFY(log.contains("Field 'dmord100.f2' : FollowUp changed from False to True"));
}

// After an omod above 32000 the preparation first loads the commands it
// needs and renumbers from 10, logs what moved, clears the flag and makes
// no threshold test: a lone field flagged for its kxadv301 row is not also
// flagged for its kxadv308 row.
void TestSavePreparation::omodOverflowRenumbersFirst()
{
    buildStoredDesign(1);
    QVERIFY(gRebuildPointers());
    tField &f = DesignBuilder::fieldAt(1);
    f.nOmod = 32010;
    DesignBuilder::groupAt(1).lFirstField = 32010;
    // Taken after the edits, so 32010 is the stored omod and first field, and the renumbering to
    // 10 is the only difference to log.
    takeHostCopies();
    gbOmodOverflow = true;
    gbCommandsNotLoaded = true;

    QVERIFY(gPrepareSave());

    QCOMPARE(m_host->calls.value(0), QStringLiteral("loadcommands"));
    QVERIFY(!m_platform->busy.isBusy());
    QVERIFY(!gbOmodOverflow);
    QCOMPARE(f.nOmod, qint16(10));
    QVERIFY(f.bChanged && f.bChanged301);
    // One flagged field of one is above the share that renumbers in renumberingThreshold(), so a
    // clear flag here shows that the test was skipped.
    QVERIFY(!f.bChanged308);
    QVERIFY(DesignBuilder::groupAt(1).bChanged);
    QVERIFY(!DesignBuilder::groupAt(2).bChanged);
    const QStringList log = logTexts();
    QVERIFY2(log.contains("Field 'dmord100.f1' : omod changed from 32010 to 10"),
             qPrintable(log.join('\n')));
    QVERIFY(log.contains("Group 'Overview' : FirstField changed from 32010 to 10"));
}

// Without live fields nothing is renumbered, so the links are not rebuilt
// either: a group link the tree does not hold stays as it is.
void TestSavePreparation::noLiveFieldsNoRenumbering()
{
    buildStoredDesign(0);
    QVERIFY(gRebuildPointers());
    // Set before the host copies are taken, so both hold 9. A rebuild would replace the member,
    // and the difference would then be flagged and logged.
    DesignBuilder::groupAt(1).lNextGroup = 9;
    takeHostCopies();

    QVERIFY(gPrepareSave());

    QCOMPARE(DesignBuilder::groupAt(1).lNextGroup, qint16(9));
    QVERIFY(!DesignBuilder::groupAt(1).bChanged);
    QVERIFY(!gbDesignChanged);
    QVERIFY(logTexts().isEmpty());
}

// A run of fields beside a sub-group sits in a virtual group the rebuild
// made: it has no frame text, and a slot that never held a stored group
// compares against host copies of 0.
void TestSavePreparation::newVirtualGroupLogsAnEmptyName()
{
    DesignBuilder design(m_window->groups, 10, 5);
    Node *group = design.group(design.form(), 1);
    design.field(group, 1, 10, 6, QStringLiteral("dmord100.f1"));
    // Placed directly on the form beside group 1, which makes the rebuild wrap it in a virtual
    // group.
    design.field(design.form(), 2, 20, 6, QStringLiteral("dmord100.f2"));
    gaSpecificCommands.assign(1, tSpecificCommand());
    QVERIFY(gRebuildPointers());
    takeHostCopies();
    // The rebuild makes the virtual group again in a slot never stored.
    QVERIFY(gRebuildPointers());
    qint32 virtualGroup = -1;
    // Starts at 1 to pass over slot 0, and skips entries whose Grpi is -1.
    for (qint32 i = 1; size_t(i) < gaGroups.size(); ++i) {
        tGroup &g = gaGroups[size_t(i)];
        if (g.Grpi != -1 && g.bVirtualGroup) {
            virtualGroup = i;
            g.nHostGroupWidth = g.nHostGrpi = g.nHostFirstField = g.nHostChildGroup = 0;
            g.nHostNextGroup = g.nHostPreviousGroup = g.nHostParentGroup = g.nHostGroupLevel = 0;
            g.bHostCheckBoxesOnly = false;
        }
    }
    // Stops the test if no virtual group was found, since -1 would otherwise be used as an index
    // below.
    QVERIFY(virtualGroup > 0);

    QVERIFY(gPrepareSave());

    const tGroup &g = gaGroups[size_t(virtualGroup)];
    QVERIFY(g.bChanged);
    const QStringList log = logTexts();
    QVERIFY2(log.contains(QStringLiteral("Group '' : GroupId changed from 0 to %1").arg(g.Grpi)),
             qPrintable(log.join('\n')));
    // 20 is the omod of dmord100.f2, the only field in the virtual group.
    QVERIFY(log.contains(QStringLiteral("Group '' : FirstField changed from 0 to 20")));
    QVERIFY(log.contains(QStringLiteral("Group '' : ParentGroup changed from 0 to 1")));
}

QTEST_GUILESS_MAIN(TestSavePreparation)
#include "tst_saveprep.moc"
