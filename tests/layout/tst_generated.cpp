// The generated design and the layout calculation on whole forms: the
// generator gives a consistent, valid design that the editor's tree fill
// takes in without moving a field; the calculation places every
// field of it, gives the same result on a second run and asks the host
// nothing; a chain wider than the 16-bit range ends clamped; and fields
// standing beside sub-groups are laid out in their own virtual groups.

#include "DesignBuilder.h"
#include "DesignGenerator.h"
#include "FakeModelHost.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "TableDescriptionsSetup.h"
#include "host/HostTables.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "layout/Alignment.h"
#include "layout/globals.h"
#include "model/Domains.h"
#include "model/Links.h"
#include "model/SavePreparation.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "store/DomainFetchers.h"
#include "vemosim/VemoSimulator.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include <QSet>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// ---- Whole records as text, for exact comparisons ----------------------------------

QString valueText(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

QString valueText(const QString &v)
{
    return QLatin1Char('"') + v + QLatin1Char('"');
}

template<typename T>
requires std::is_integral_v<T> QString valueText(T v)
{
    return QString::number(qint64(v));
}

QString valueText(const std::array<QString, 256> &v)
{
    return QStringList(v.begin(), v.end()).join(QLatin1Char('|'));
}

template<typename T> QString valueText(const std::vector<T> &v)
{
    QStringList items;
    for (const T &item : v)
        items << valueText(item);
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

// One "member=value" per member, in the order the records declare them.
// clang-format off
#define QME_MEMBER(m) << (QStringLiteral(#m "=") + valueText(r.m))

QString fieldText(const tField &r)
{
    return (QStringList()
            QME_MEMBER(bStored) QME_MEMBER(bStoredToggled) QME_MEMBER(lFieldId)
            QME_MEMBER(iFieldXPos) QME_MEMBER(iFieldYPos) QME_MEMBER(sFieldName)
            QME_MEMBER(iElement) QME_MEMBER(bMultiCurrency) QME_MEMBER(sDomainPackage)
            QME_MEMBER(sDomainCode) QME_MEMBER(nDomainIndex) QME_MEMBER(lFieldType)
            QME_MEMBER(sDisplayFormat) QME_MEMBER(bLinkDisplFormatToDomain)
            QME_MEMBER(iMinInpLen) QME_MEMBER(iMaxDispLen) QME_MEMBER(bLinkMaxDisplLenToDomain)
            QME_MEMBER(iMaxInpLen) QME_MEMBER(bLinkMaxInpLenToDomain)
            QME_MEMBER(iStartPosOfString) QME_MEMBER(bDefault) QME_MEMBER(sMessage)
            QME_MEMBER(bEchoField) QME_MEMBER(iFieldLength) QME_MEMBER(bMandatoryInput)
            QME_MEMBER(sLanguageUnitExpression) QME_MEMBER(sLabelCode) QME_MEMBER(nZoomField)
            QME_MEMBER(sZoomTo) QME_MEMBER(sZoomToParallelMenus) QME_MEMBER(sZoomReturnField)
            QME_MEMBER(nOmod) QME_MEMBER(b302Loaded) QME_MEMBER(b302Exists)
            QME_MEMBER(bRemove302) QME_MEMBER(sInpRefExpr) QME_MEMBER(sDefaultValue)
            QME_MEMBER(bSyncField) QME_MEMBER(Grpi) QME_MEMBER(lParentField)
            QME_MEMBER(lNextField) QME_MEMBER(lChildField) QME_MEMBER(bFollowUp)
            QME_MEMBER(bImmediateBehind) QME_MEMBER(bFieldInSingleOcc)
            QME_MEMBER(bFieldInMultiOcc) QME_MEMBER(lLabelAlignment) QME_MEMBER(nLabelXPos)
            QME_MEMBER(bDependent) QME_MEMBER(lLabelPosition) QME_MEMBER(iLabelLengthSO)
            QME_MEMBER(iLabelHeightSO) QME_MEMBER(iLabelLengthMO) QME_MEMBER(iLabelHeightMO)
            QME_MEMBER(nFieldEndPos) QME_MEMBER(iColumnId) QME_MEMBER(lOptions)
            QME_MEMBER(bIsViewField) QME_MEMBER(iFieldHeight) QME_MEMBER(iYesValue)
            QME_MEMBER(iLinkedConst) QME_MEMBER(sSearchField) QME_MEMBER(sIconName)
            QME_MEMBER(iZoomIndex) QME_MEMBER(lControl) QME_MEMBER(iDataAli)
            QME_MEMBER(bAutoEnable) QME_MEMBER(bInGrid) QME_MEMBER(bOccIndependentViewField)
            QME_MEMBER(bInitialHidden) QME_MEMBER(bInitialHiddenOverview)
            QME_MEMBER(bInitialHiddenDetails) QME_MEMBER(sUuid) QME_MEMBER(iPictureWidth)
            QME_MEMBER(iPictureHeight) QME_MEMBER(bDragDropPicture)
            QME_MEMBER(bTableFieldChecked) QME_MEMBER(bIsTableField) QME_MEMBER(bTableMandatory)
            QME_MEMBER(sTableDefault) QME_MEMBER(bTableRef) QME_MEMBER(nTableNrOfElements)
            QME_MEMBER(iTableFieldIndex) QME_MEMBER(lPreviousField) QME_MEMBER(sLabelDescSO)
            QME_MEMBER(sLabelDescMO) QME_MEMBER(sNodeKey) QME_MEMBER(lCommandIndex)
            QME_MEMBER(bChanged) QME_MEMBER(bChanged301) QME_MEMBER(bChanged302)
            QME_MEMBER(bChanged308) QME_MEMBER(nHostGrpi) QME_MEMBER(nHostChildField)
            QME_MEMBER(nHostNextField) QME_MEMBER(nHostParentField) QME_MEMBER(bHostFollowUp)
            QME_MEMBER(nHostOmod) QME_MEMBER(nHostFieldXPos) QME_MEMBER(nHostFieldYPos)
            QME_MEMBER(nHostLabelXPos) QME_MEMBER(nHostFieldEndPos) QME_MEMBER(nHostColumnId))
        .join(QLatin1Char(' '));
}

QString groupText(const tGroup &r)
{
    return (QStringList()
            QME_MEMBER(bStored) QME_MEMBER(bStoredToggled) QME_MEMBER(Grpi)
            QME_MEMBER(bRepeatingGroup) QME_MEMBER(lGroupLevel) QME_MEMBER(sLabelCode)
            QME_MEMBER(bShowGroupBox) QME_MEMBER(bGroupInSingleOcc) QME_MEMBER(bGroupInMultiOcc)
            QME_MEMBER(bRichView) QME_MEMBER(lParentGroup) QME_MEMBER(lPreviousGroup)
            QME_MEMBER(lNextGroup) QME_MEMBER(lChildGroup) QME_MEMBER(lFirstField)
            QME_MEMBER(lAlignmentGroupId) QME_MEMBER(bVirtualGroup) QME_MEMBER(iGroupWidth)
            QME_MEMBER(iNrOfSubGroups) QME_MEMBER(sFrameDesc) QME_MEMBER(sTabDesc)
            QME_MEMBER(bChanged) QME_MEMBER(sNodeKey) QME_MEMBER(bCheckBoxesOnly)
            QME_MEMBER(bNewPage) QME_MEMBER(bNewPageMO) QME_MEMBER(bPlaceBeside)
            QME_MEMBER(bCheckOnGroupBox) QME_MEMBER(nHostGroupWidth) QME_MEMBER(nHostGrpi)
            QME_MEMBER(nHostFirstField) QME_MEMBER(nHostChildGroup) QME_MEMBER(nHostNextGroup)
            QME_MEMBER(nHostPreviousGroup) QME_MEMBER(nHostParentGroup)
            QME_MEMBER(nHostGroupLevel) QME_MEMBER(bHostCheckBoxesOnly)
            QME_MEMBER(bButtonGroupOnDashboard) QME_MEMBER(bSelectionGroup)
            QME_MEMBER(sParentTable))
        .join(QLatin1Char(' '));
}

QString domainText(const tDomain &r)
{
    return (QStringList()
            QME_MEMBER(sDomain) QME_MEMBER(lDataType) QME_MEMBER(sDataTypeDesc)
            QME_MEMBER(bIsCheckBox) QME_MEMBER(nYesValue) QME_MEMBER(sDisplayFormat)
            QME_MEMBER(nDisplayFormatLength) QME_MEMBER(nDigb) QME_MEMBER(nDiga)
            QME_MEMBER(nLeng) QME_MEMBER(iMaxDispLen) QME_MEMBER(iMaxInpLen)
            QME_MEMBER(nNrOfConstants) QME_MEMBER(aConstDesc) QME_MEMBER(aConstName)
            QME_MEMBER(bEnumsLoaded) QME_MEMBER(bSegmented))
        .join(QLatin1Char(' '));
}

#undef QME_MEMBER
// clang-format on

// Every record of the model, one line each.
QStringList modelText()
{
    QStringList lines;
    for (size_t i = 0; i < gaFields.size(); ++i)
        lines << QStringLiteral("field %1: ").arg(i) + fieldText(gaFields[i]);
    for (size_t i = 0; i < gaGroups.size(); ++i)
        lines << QStringLiteral("group %1: ").arg(i) + groupText(gaGroups[i]);
    for (size_t i = 0; i < gaDomains.size(); ++i)
        lines << QStringLiteral("domain %1: ").arg(i) + domainText(gaDomains[i]);
    lines << QStringLiteral("fields %1 domains %2 capacity %3")
                 .arg(giNrOfFields)
                 .arg(giNrOfDomains)
                 .arg(giDomainCapacity);
    return lines;
}

QString columnText(const tAlignColumn &c)
{
    return QStringLiteral("flags%1 field%2 label%3 control%4 last%5 end=%6")
        .arg(valueText(c.aFlags), valueText(c.aField), valueText(c.aLabelX), valueText(c.aFieldX),
             valueText(c.aFieldEnd))
        .arg(c.iEnd);
}

// The whole grid, one line per entry, row and cell.
QStringList gridText()
{
    QStringList lines;
    for (size_t g = 0; g < gaAlignment.size(); ++g) {
        const tAlignGroup &entry = gaAlignment[g];
        lines << QStringLiteral("entry %1 members%2 pos%3 lines %4")
                     .arg(g)
                     .arg(valueText(entry.aMembers), valueText(entry.aPosMembers))
                     .arg(entry.aLines.size());
        for (size_t l = 0; l < entry.aLines.size(); ++l) {
            const tAlignLine &line = entry.aLines[l];
            for (size_t r = 0; r < line.aRows.size(); ++r) {
                const tAlignRow &row = line.aRows[r];
                lines << QStringLiteral("  %1.%2.%3 first=%4 extra=%5 cells %6")
                             .arg(g)
                             .arg(l)
                             .arg(r)
                             .arg(row.iFirstColumn)
                             .arg(row.iExtraLines)
                             .arg(row.aColumns.size());
                for (size_t c = 0; c < row.aColumns.size(); ++c)
                    lines << QStringLiteral("    %1: ").arg(c) + columnText(row.aColumns[c]);
            }
        }
    }
    return lines;
}

// ---- Reading the tree -----------------------------------------------------------------

bool isGroupNode(const Node *node)
{
    return node->key().startsWith(QStringLiteral("g_"));
}

qint32 indexOfKey(const Node *node)
{
    return node->key().mid(2).toInt();
}

// Every node below node, in tree order.
void collect(const Node *node, QList<const Node *> &nodes)
{
    for (const Node *c = node->firstChild(); c; c = c->next()) {
        nodes << c;
        collect(c, nodes);
    }
}

QList<const Node *> treeNodes(const NodeTree &tree)
{
    QList<const Node *> nodes;
    if (const Node *root = tree.firstRootNode()) {
        nodes << root;
        collect(root, nodes);
    }
    return nodes;
}

QList<const Node *> fieldNodes(const NodeTree &tree)
{
    QList<const Node *> fields;
    for (const Node *n : treeNodes(tree)) {
        if (!isGroupNode(n))
            fields << n;
    }
    return fields;
}

qint32 groupChildren(const Node *node)
{
    qint32 count = 0;
    for (const Node *c = node->firstChild(); c; c = c->next())
        count += isGroupNode(c) ? 1 : 0;
    return count;
}

// The depth of group nesting below the form: 1 for a group directly under it.
qint32 groupLevel(const Node *node)
{
    qint32 level = 0;
    for (const Node *p = node->parent(); p; p = p->parent())
        ++level;
    return level;
}

// The editor's insert-position rule, read from the tree alone: climbing
// from node while it is the first child of a field, the climb must end at
// a node standing directly in a group, or there must be no climb at all.
bool insertPositionAllowed(const Node *node)
{
    const Node *m = node;
    int climbs = 0;
    while (!m->previous() && m->parent() && !isGroupNode(m->parent())) {
        m = m->parent();
        ++climbs;
    }
    if (m->parent() && isGroupNode(m->parent()))
        return true;
    return climbs == 0;
}

// Whether the editor's fill at load leaves the field node where it stands.
// The fill puts a field with a parent field first beside that parent and
// then moves it in as the parent's last child, which it does only while the
// parent takes a child: the parent has no child yet, or its first child is
// a valid insert position. Children are filled in tree order, so the first
// child always goes in and a later one only on the second condition; a
// refused child stays beside its parent, one level out.
bool fillKeepsInPlace(const Node *fieldNode)
{
    const Node *parent = fieldNode->parent();
    if (!parent || isGroupNode(parent))
        return true;
    const Node *first = parent->firstChild();
    return fieldNode == first || insertPositionAllowed(first);
}

bool inList(const std::vector<qint32> &list, qint32 value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Where a field stands in the grid: every cell item that names it.
struct Place
{
    qint32 entry;
    size_t line;
    size_t row;
    size_t column;
};

QHash<qint32, QList<Place>> placesOfFields()
{
    QHash<qint32, QList<Place>> places;
    for (size_t g = 0; g < gaAlignment.size(); ++g) {
        const auto &lines = gaAlignment[g].aLines;
        for (size_t l = 1; l < lines.size(); ++l) {
            const auto &rows = lines[l].aRows;
            for (size_t r = 1; r < rows.size(); ++r) {
                const auto &cells = rows[r].aColumns;
                for (size_t c = 1; c < cells.size(); ++c) {
                    const auto &items = cells[c].aField;
                    for (size_t k = 1; k < items.size(); ++k)
                        places[items[k]] << Place {qint32(g), l, r, c};
                }
            }
        }
    }
    return places;
}

// ---- Small hand-made designs -------------------------------------------------------------

// A loaded string domain for the hand-made fields.
void loadTextDomain()
{
    const qint16 index = giFindOrAddDomain(QStringLiteral("dmorno"));
    tDomain &d = gaDomains[size_t(index)];
    d.lDataType = 6;
    d.sDataTypeDesc = QStringLiteral("String");
    d.iMaxDispLen = 30;
    d.iMaxInpLen = 30;
}

// A text control of length columns with a one-line label of labelLength
// beside it (none when 0).
void shapeTextField(qint32 slot, qint16 length, qint16 labelLength)
{
    tField &f = DesignBuilder::fieldAt(slot);
    f.sDomainPackage = QStringLiteral("dm");
    f.sDomainCode = QStringLiteral("orno");
    f.iMaxDispLen = length;
    f.iMaxInpLen = length;
    f.iFieldLength = length; // as the domain fetch of the load computed it
    f.lLabelPosition = 1;
    f.bFieldInSingleOcc = true;
    if (labelLength > 0) {
        f.sLabelCode = QStringLiteral("dmlabel%1").arg(slot);
        f.iLabelLengthSO = labelLength;
        f.iLabelHeightSO = 1;
        f.sLabelDescSO = QStringLiteral("Label");
    }
}

using Positions = QList<int>; // label column, control column, end, layout column, line

Positions positionsOf(qint32 slot)
{
    const tField &f = DesignBuilder::fieldAt(slot);
    return {f.nLabelXPos, f.iFieldXPos, f.nFieldEndPos, f.iColumnId, f.iFieldYPos};
}

using Ints = QList<int>;

Ints ints(const std::vector<qint32> &v)
{
    return Ints(v.begin(), v.end());
}

} // namespace

class TestGenerated : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    // The generator.
    void designShape_data();
    void designShape();
    void linksRebuildQuietly_data();
    void linksRebuildQuietly();
    void everyFeatureMixedIn_data();
    void everyFeatureMixedIn();
    void validForTheDesignChecks_data();
    void validForTheDesignChecks();
    void sameSeedSameDesign();
    void domainsNeedNoHost();
    void fillMovesNoField_data();
    void fillMovesNoField();

    // The layout calculation on generated designs.
    void everyFieldPlaced_data();
    void everyFieldPlaced();
    void secondRunChangesNothing_data();
    void secondRunChangesNothing();

    // Hand-made designs.
    void chainPastTheRangeIsClamped_data();
    void chainPastTheRangeIsClamped();
    void fieldsBesideGroupsGetVirtualGroups();

private:
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    std::unique_ptr<RecordingMainWindow> m_window;
    std::unique_ptr<FakeModelHost> m_modelHost;
    std::shared_ptr<sim::VemoSimulator> m_host;
};

void TestGenerated::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    m_window = std::make_unique<RecordingMainWindow>();
    m_modelHost = std::make_unique<FakeModelHost>();
    // A host without a dictionary: every call the calculation made would
    // stand in its call log.
    m_host = std::make_shared<sim::VemoSimulator>(sim::VemoSimulator::Config {});
    goVemoApplication = m_host;
    gbLogging = false;
    // The table descriptions a started editor has.
    registerTableDescriptions();
    gbPreviewLayout = false;
    gbOutOfResources = false;
    gbOmodOverflow = false;
    gaAlignment.clear();
}

void TestGenerated::cleanup()
{
    QVERIFY(m_platform->prompts.verifyAllShown());
    goVemoApplication.reset();
    gResetTableDescriptions();
    m_host.reset();
    m_modelHost.reset();
    m_window.reset();
    m_messages.reset();
    m_platform.reset();
}

// ---- The generator ------------------------------------------------------------------------

void TestGenerated::designShape_data()
{
    QTest::addColumn<int>("fields");
    QTest::addColumn<uint>("seed");

    QTest::newRow("no field") << 0 << 1u;
    QTest::newRow("one field") << 1 << 1u;
    QTest::newRow("a few fields") << 7 << 3u;
    QTest::newRow("fifty fields") << 50 << 2u;
    QTest::newRow("999 fields, seed 1") << 999 << 1u;
    QTest::newRow("999 fields, seed 7") << 999 << 7u;
}

// The records and the tree agree: one node per live record with its key,
// exact sub-group counts, omods rising in tree order, pictures shaped as a
// load shapes them and the reserves of a design load behind the live
// records.
void TestGenerated::designShape()
{
    QFETCH(int, fields);
    QFETCH(uint, seed);

    const GeneratedDesign design = generateDesign(m_window->groups, fields, seed);
    const NodeTree &tree = m_window->groups;
    QCOMPARE(design.fieldCount, fields);
    QCOMPARE(design.form, tree.firstRootNode());
    QCOMPARE(tree.rootCount(), 1);
    QCOMPARE(design.form->key(), QStringLiteral("g_0"));
    QCOMPARE(giNrOfFields, fields);
    QCOMPARE(gaFields.size(), size_t(fields + 1 + 200));

    const QList<const Node *> nodes = fieldNodes(tree);
    QCOMPARE(nodes.size(), fields);
    qint32 previousOmod = 0;
    qint32 expectedSlot = 0;
    for (const Node *n : nodes) {
        const qint32 slot = indexOfKey(n);
        QCOMPARE(slot, ++expectedSlot); // slots in tree order
        const tField &f = gaFields[size_t(slot)];
        QCOMPARE(f.lFieldId, slot);
        QCOMPARE(f.sNodeKey, n->key());
        QCOMPARE(n->key().startsWith(QStringLiteral("p_")), f.lControl == 4);
        QVERIFY2(f.nOmod > previousOmod, qPrintable(n->key()));
        previousOmod = f.nOmod;
        QVERIFY(f.sDisplayFormat.isEmpty());
        QVERIFY(f.lControl == 4 || f.sDomainPackage.isEmpty() || f.iMaxDispLen > 0);
        if (f.lControl == 4) {
            // A picture as a load leaves it: the editor's picture length,
            // its width as maximum, its picture height as its height.
            QCOMPARE(f.iFieldLength, qint16(20));
            QVERIFY(f.iPictureWidth > 0);
            QCOMPARE(f.iMaxDispLen, f.iPictureWidth);
            QVERIFY(f.iPictureHeight > 0);
            QCOMPARE(f.iFieldHeight, f.iPictureHeight);
        }
        if (n->parent() && !isGroupNode(n->parent()))
            QVERIFY2(gaFields[size_t(indexOfKey(n->parent()))].lControl != 3,
                     "an option set has children");
    }
    for (size_t slot = size_t(fields) + 1; slot < gaFields.size(); ++slot)
        QCOMPARE(gaFields[slot].lFieldId, -1);

    qint32 liveGroups = 0;
    for (const Node *n : treeNodes(tree)) {
        if (!isGroupNode(n))
            continue;
        const qint32 index = indexOfKey(n);
        const tGroup &g = gaGroups[size_t(index)];
        QCOMPARE(g.Grpi, index + 1);
        QCOMPARE(g.sNodeKey, n->key());
        QCOMPARE(qint32(g.iNrOfSubGroups), groupChildren(n));
        QVERIFY(!g.bVirtualGroup || index == 0);
        liveGroups += index > 0 ? 1 : 0;
    }
    QCOMPARE(liveGroups, design.groupCount);
    qint32 freeGroups = 0;
    for (size_t i = 1; i < gaGroups.size(); ++i) {
        if (gaGroups[i].Grpi == -1) {
            QVERIFY2(i > size_t(design.groupCount), "a free slot among the live groups");
            ++freeGroups;
        }
    }
    QCOMPARE(freeGroups, design.groupCount + 100);
    QCOMPARE(gbCommandsNotLoaded, false);
}

void TestGenerated::linksRebuildQuietly_data()
{
    designShape_data();
}

// The rebuild finds every link it makes right (no box), has group slots
// enough for its virtual groups and puts each field into the group its node
// stands in, or into the virtual group of its run beside sub-groups.
void TestGenerated::linksRebuildQuietly()
{
    QFETCH(int, fields);
    QFETCH(uint, seed);

    const GeneratedDesign design = generateDesign(m_window->groups, fields, seed);
    QVERIFY(gRebuildPointers());
    QVERIFY(!gbOutOfResources);
    QVERIFY(!gbOmodOverflow);

    qint32 virtualGroups = 0;
    for (size_t i = 1; i < gaGroups.size(); ++i)
        virtualGroups += gaGroups[i].Grpi != -1 && gaGroups[i].bVirtualGroup ? 1 : 0;
    QCOMPARE(virtualGroups, design.fieldRuns);

    for (const Node *n : fieldNodes(m_window->groups)) {
        const tField &f = gaFields[size_t(indexOfKey(n))];
        const Node *groupNode = n->parent();
        while (!isGroupNode(groupNode))
            groupNode = groupNode->parent();
        const qint32 nodeGroup = indexOfKey(groupNode);
        const qint32 recordGroup = f.Grpi - 1;
        QVERIFY2(recordGroup >= 0 && size_t(recordGroup) < gaGroups.size(), qPrintable(n->key()));
        if (groupChildren(groupNode) == 0) {
            QCOMPARE(recordGroup, nodeGroup);
        } else {
            const tGroup &v = gaGroups[size_t(recordGroup)];
            QVERIFY2(v.bVirtualGroup, qPrintable(n->key()));
            QCOMPARE(v.lParentGroup, nodeGroup + 1);
        }
    }
    QVERIFY(m_messages->records.isEmpty());
    QVERIFY(m_modelHost->calls.isEmpty());
}

void TestGenerated::everyFeatureMixedIn_data()
{
    QTest::addColumn<uint>("seed");
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 2") << 2u;
    QTest::newRow("seed 3") << 3u;
}

// The 999-field design holds every kind of structure and field the layout
// has rules for.
void TestGenerated::everyFeatureMixedIn()
{
    QFETCH(uint, seed);

    generateDesign(m_window->groups, 999, seed);
    const QList<const Node *> nodes = treeNodes(m_window->groups);

    QSet<QString> seen;
    QSet<qint32> positiveIds;
    for (const Node *n : nodes) {
        if (isGroupNode(n)) {
            const qint32 index = indexOfKey(n);
            if (index == 0)
                continue;
            const tGroup &g = gaGroups[size_t(index)];
            if (g.lAlignmentGroupId == 0)
                seen << QStringLiteral("id 0");
            else if (g.lAlignmentGroupId == -index)
                seen << QStringLiteral("own id");
            else if (g.lAlignmentGroupId > 0)
                positiveIds << g.lAlignmentGroupId;
            else
                seen << QStringLiteral("id -k of another group");
            if (g.bShowGroupBox)
                seen << QStringLiteral("group box");
            if (g.bRepeatingGroup && n->parent() == nodes.first() && !n->previous())
                seen << QStringLiteral("repeating overview group first");
            if (groupLevel(n) == 3)
                seen << QStringLiteral("three levels deep");
            bool checkBoxesOnly = n->childCount() > 0;
            QList<const Node *> below;
            collect(n, below);
            for (const Node *b : below) {
                const qint32 control
                    = isGroupNode(b) ? -1 : gaFields[size_t(indexOfKey(b))].lControl;
                checkBoxesOnly = checkBoxesOnly && (control == 1 || control == 3);
            }
            if (checkBoxesOnly)
                seen << QStringLiteral("check-box-only group");
            continue;
        }
        const tField &f = gaFields[size_t(indexOfKey(n))];
        const bool underGroup = isGroupNode(n->parent());
        if (underGroup && groupChildren(n->parent()) > 0)
            seen << (indexOfKey(n->parent()) == 0
                         ? QStringLiteral("fields beside groups of the form")
                         : QStringLiteral("fields beside sub-groups"));
        if (n->childCount() > 0) {
            seen << (f.bImmediateBehind ? QStringLiteral("children behind")
                                        : QStringLiteral("children in the next column"));
            if (n->childCount() > 1)
                seen << QStringLiteral("later children open rows");
        }
        if (!underGroup && n->parent()->parent() && !isGroupNode(n->parent()->parent()))
            seen << QStringLiteral("grandchild");
        const bool labelled = !f.sLabelCode.trimmed().isEmpty() && f.iLabelLengthSO > 0;
        if (labelled && f.lLabelPosition == 2)
            seen << QStringLiteral("label above");
        if (labelled && f.lLabelPosition == 1 && f.lControl != 1 && f.lControl != 3)
            seen << QStringLiteral("label beside");
        if (!labelled)
            seen << QStringLiteral("no label");
        if (f.lControl == 1)
            seen << QStringLiteral("check box");
        if (f.lControl == 3)
            seen << QStringLiteral("option set");
        if (f.lControl == 4)
            seen << QStringLiteral("picture");
        if (f.lControl != 4 && f.sDomainPackage.trimmed().isEmpty())
            seen << QStringLiteral("label-only field");
        if (f.sDomainPackage.size() > 0 && f.nDomainIndex == 0)
            seen << QStringLiteral("domain left to resolve");
        if (f.iFieldHeight > 1 && f.lControl != 4)
            seen << QStringLiteral("multi-line field");
    }
    // A positive id shared by two groups or more.
    for (const qint32 id : std::as_const(positiveIds)) {
        qint32 sharing = 0;
        bool widened = false;
        for (size_t i = 1; i < gaGroups.size(); ++i) {
            sharing += gaGroups[i].Grpi != -1 && gaGroups[i].lAlignmentGroupId == id ? 1 : 0;
            widened = widened
                || (gaGroups[i].Grpi != -1 && gaGroups[i].lAlignmentGroupId == -id
                    && qint32(i) != id);
        }
        if (sharing >= 2)
            seen << QStringLiteral("shared id +k");
        if (sharing >= 2 && widened)
            seen << QStringLiteral("shared id +k widened by -k");
    }

    const QStringList wanted {"id 0",
                              "own id",
                              "id -k of another group",
                              "shared id +k",
                              "shared id +k widened by -k",
                              "group box",
                              "repeating overview group first",
                              "three levels deep",
                              "check-box-only group",
                              "fields beside groups of the form",
                              "fields beside sub-groups",
                              "children behind",
                              "children in the next column",
                              "later children open rows",
                              "grandchild",
                              "label above",
                              "label beside",
                              "no label",
                              "check box",
                              "option set",
                              "picture",
                              "label-only field",
                              "domain left to resolve",
                              "multi-line field"};
    QStringList missing;
    for (const QString &feature : wanted) {
        if (!seen.contains(feature))
            missing << feature;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

void TestGenerated::validForTheDesignChecks_data()
{
    everyFeatureMixedIn_data();
}

// What the design checks ask of a design holds for the generated one.
void TestGenerated::validForTheDesignChecks()
{
    QFETCH(uint, seed);

    generateDesign(m_window->groups, 999, seed);
    qint32 repeating = 0;
    for (const Node *n : treeNodes(m_window->groups)) {
        if (isGroupNode(n)) {
            const tGroup &g = gaGroups[size_t(indexOfKey(n))];
            if (g.bRepeatingGroup) {
                ++repeating;
                QVERIFY(!n->previous());
                QCOMPARE(groupLevel(n), 1);
                QCOMPARE(g.iNrOfSubGroups, 0);
            }
            QVERIFY(!g.bPlaceBeside);
            QVERIFY(!g.bSelectionGroup);
            continue;
        }
        const tField &f = gaFields[size_t(indexOfKey(n))];
        if (f.lLabelPosition == 2)
            QVERIFY(!f.sLabelCode.trimmed().isEmpty());
        QCOMPARE(f.iLinkedConst, 0);
        QVERIFY(!f.bDependent);
    }
    QCOMPARE(repeating, 1);
    QVERIFY(!gaGroups[0].bNewPage);
    QSet<QString> names;
    for (qint32 slot = 1; slot <= giNrOfFields; ++slot)
        names << gaFields[size_t(slot)].sFieldName;
    QCOMPARE(names.size(), qsizetype(giNrOfFields));
}

// The same count and seed give the same records and tree; another seed
// gives another design.
void TestGenerated::sameSeedSameDesign()
{
    generateDesign(m_window->groups, 999, 5);
    const QStringList first = modelText();
    QStringList firstKeys;
    for (const Node *n : treeNodes(m_window->groups))
        firstKeys << n->key() + QLatin1Char('<') + (n->parent() ? n->parent()->key() : QString());

    generateDesign(m_window->groups, 999, 5);
    QCOMPARE(modelText(), first);
    QStringList keys;
    for (const Node *n : treeNodes(m_window->groups))
        keys << n->key() + QLatin1Char('<') + (n->parent() ? n->parent()->key() : QString());
    QCOMPARE(keys, firstKeys);

    generateDesign(m_window->groups, 999, 6);
    QVERIFY(modelText() != first);
}

// Every domain a field names is loaded, so the fetchers ask the host
// nothing and recompute nothing, and the field lengths are those the
// fetcher computes from the fields' own maxima.
void TestGenerated::domainsNeedNoHost()
{
    generateDesign(m_window->groups, 999, 1);
    QVERIFY(gFetchDomains());
    gFetchEnumConstants();
    QVERIFY(m_host->callLog().isEmpty());
    QVERIFY(m_messages->records.isEmpty());

    for (qint32 slot = 1; slot <= giNrOfFields; ++slot) {
        const tField &f = gaFields[size_t(slot)];
        if (f.sDomainPackage.isEmpty())
            continue;
        const qint16 index = giFindOrAddDomain(f.sDomainPackage + f.sDomainCode);
        QVERIFY2(index <= giNrOfDomains && index > 0, qPrintable(f.sDomainCode));
        const tDomain &d = gaDomains[size_t(index)];
        QVERIFY(d.lDataType > 0);
        if (d.lDataType == 7) {
            QVERIFY(d.bEnumsLoaded);
            QVERIFY(d.nNrOfConstants > 0);
        }
        // Numbers of type 4 add their decimals and the point.
        const qint32 expected = d.lDataType == 4 ? f.iMaxDispLen + f.iMaxInpLen + 1 : f.iMaxDispLen;
        QCOMPARE(qint32(f.iFieldLength), expected);
        QCOMPARE(giComputeFieldLength(qint16(slot)), f.iFieldLength);
    }
}

void TestGenerated::fillMovesNoField_data()
{
    QTest::addColumn<int>("fields");
    QTest::addColumn<uint>("seed");
    QTest::newRow("50 fields") << 50 << 2u;
    for (uint seed = 1; seed <= 8; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("999 fields, seed %1").arg(seed))) << 999 << seed;
}

// The editor could have made the generated design: every field below
// another field stands where the editor's insert-position rule lets the
// tree fill at load put it, so a loaded design keeps its shape and a Save
// right after the load stores it unchanged. A field holding several
// children stands in a group or is the first child of such a field.
void TestGenerated::fillMovesNoField()
{
    QFETCH(int, fields);
    QFETCH(uint, seed);

    // The rule as read here tells the two cases apart: a field in the group
    // and its first child may hold several children, a later child one only.
    {
        DesignBuilder builder(m_window->groups, 1 + 100, 7 + 200);
        Node *top = builder.field(builder.form(), 1, 10);
        Node *first = builder.field(top, 2, 20);
        Node *firstOfFirst = builder.field(first, 3, 30);
        Node *secondOfFirst = builder.field(first, 4, 40);
        Node *later = builder.field(top, 5, 50);
        Node *firstOfLater = builder.field(later, 6, 60);
        Node *secondOfLater = builder.field(later, 7, 70);
        for (const Node *kept : {first, firstOfFirst, secondOfFirst, later, firstOfLater})
            QVERIFY2(fillKeepsInPlace(kept), qPrintable(kept->key()));
        QVERIFY(!fillKeepsInPlace(secondOfLater));
    }

    generateDesign(m_window->groups, fields, seed);
    qint32 laterChildren = 0;
    for (const Node *n : fieldNodes(m_window->groups)) {
        const Node *parent = n->parent();
        QVERIFY2(fillKeepsInPlace(n),
                 qPrintable(n->key() + QStringLiteral(" under ") + parent->key()));
        if (isGroupNode(parent) || n == parent->firstChild())
            continue;
        ++laterChildren;
        // Several children: the chain of first children above the parent
        // starts in a group.
        const Node *m = parent;
        while (!isGroupNode(m->parent()) && m == m->parent()->firstChild())
            m = m->parent();
        QVERIFY2(isGroupNode(m->parent()), qPrintable(parent->key()));
    }
    // The large designs still give later children, so the rule was put to
    // the test there.
    if (fields >= 999)
        QVERIFY(laterChildren > 0);
}

// ---- The calculation on generated designs ----------------------------------------------------

void TestGenerated::everyFieldPlaced_data()
{
    QTest::addColumn<int>("fields");
    QTest::addColumn<uint>("seed");
    QTest::newRow("999 fields, seed 1") << 999 << 1u;
    QTest::newRow("999 fields, seed 2") << 999 << 2u;
    QTest::newRow("999 fields, seed 3") << 999 << 3u;
    QTest::newRow("40 fields") << 40 << 4u;
}

// Every field stands in exactly one cell, of the entry of its record's
// group, registered in that group's member lists; it ends with a layout
// column, a control column (at most 255, as the design is valid) and a line
// of at least 1; and lines never go back up in tree order.
void TestGenerated::everyFieldPlaced()
{
    QFETCH(int, fields);
    QFETCH(uint, seed);

    generateDesign(m_window->groups, fields, seed);
    QVERIFY(gCalculateAlignment());

    QCOMPARE(gaAlignment.size(), gaGroups.size());
    const QHash<qint32, QList<Place>> places = placesOfFields();
    qint32 previousLine = 0;
    for (const Node *n : fieldNodes(m_window->groups)) {
        const qint32 slot = indexOfKey(n);
        const tField &f = gaFields[size_t(slot)];
        const QByteArray key = n->key().toLatin1();
        const char *where = key.constData();
        QVERIFY2(f.iColumnId >= 1, where);
        QVERIFY2(f.iFieldXPos >= 1 && f.iFieldXPos <= 255, where);
        QVERIFY2(f.iFieldYPos >= 1, where);
        QVERIFY2(f.iFieldYPos >= previousLine, where);
        previousLine = f.iFieldYPos;

        const QList<Place> at = places.value(slot);
        QCOMPARE(at.size(), 1);
        const qint32 group = f.Grpi - 1;
        QCOMPARE(at.first().entry, group);
        QCOMPARE(size_t(f.iColumnId), at.first().column);
        const qint32 id = gaGroups[size_t(group)].lAlignmentGroupId;
        QVERIFY2(inList(gaAlignment[size_t(qAbs(id))].aMembers, group), where);
        QVERIFY2(inList(gaAlignment[size_t(id >= 0 ? id : 0)].aPosMembers, group), where);
    }
    // A group is registered once, and an empty list is the single -1.
    for (const tAlignGroup &entry : gaAlignment) {
        for (const auto *list : {&entry.aMembers, &entry.aPosMembers}) {
            QVERIFY(!list->empty());
            const QSet<qint32> distinct(list->begin(), list->end());
            QCOMPARE(qsizetype(list->size()), distinct.size());
            if (list->front() == -1)
                QCOMPARE(list->size(), size_t(1));
        }
    }
    QVERIFY(m_host->callLog().isEmpty());
    QVERIFY(m_messages->records.isEmpty());
    QVERIFY(m_modelHost->calls.isEmpty());
}

void TestGenerated::secondRunChangesNothing_data()
{
    everyFieldPlaced_data();
}

// The calculation depends only on the design: run again, it writes the same
// values into every record and builds the same grid.
void TestGenerated::secondRunChangesNothing()
{
    QFETCH(int, fields);
    QFETCH(uint, seed);

    generateDesign(m_window->groups, fields, seed);
    QVERIFY(gCalculateAlignment());
    const QStringList records = modelText();
    const QStringList grid = gridText();

    QVERIFY(gCalculateAlignment());
    QCOMPARE(modelText(), records);
    QCOMPARE(gridText(), grid);
    QVERIFY(m_host->callLog().isEmpty());
}

// ---- Hand-made designs --------------------------------------------------------------------------

void TestGenerated::chainPastTheRangeIsClamped_data()
{
    // Forty fields of 1000 columns, each the only child of the one before
    // and standing in the next layout column. Without labels field k has
    // its control at (k - 1) * 1001 + 1: one blank after the previous
    // field's last column. With a label of 10 beside each, field k's label
    // starts at (k - 1) * 1012 + 1 and its control 11 columns later. From
    // layout column 2 on the end counts from the previous grid column's end,
    // which lies right after the previous field.
    QTest::addColumn<int>("labelLength");
    QTest::addColumn<int>("field"); // 1 to 40, in chain order
    QTest::addColumn<Positions>("expected"); // label, control, end, column, line

    QTest::newRow("no label, first") << 0 << 1 << Positions {0, 1, 1000, 1, 1};
    QTest::newRow("no label, second") << 0 << 2 << Positions {0, 1002, 1000, 2, 1};
    QTest::newRow("no label, last inside") << 0 << 33 << Positions {0, 32033, 1000, 33, 1};
    QTest::newRow("no label, first outside") << 0 << 34 << Positions {0, 32767, 1000, 34, 1};
    QTest::newRow("no label, last") << 0 << 40 << Positions {0, 32767, 1000, 40, 1};
    QTest::newRow("label, first") << 10 << 1 << Positions {1, 12, 1011, 1, 1};
    QTest::newRow("label, second") << 10 << 2 << Positions {1013, 1024, 1011, 2, 1};
    QTest::newRow("label, last inside") << 10 << 33 << Positions {32385, 32396, 1011, 33, 1};
    QTest::newRow("label, first outside") << 10 << 34 << Positions {32767, 32767, 1011, 34, 1};
    QTest::newRow("label, last") << 10 << 40 << Positions {32767, 32767, 1011, 40, 1};
}

void TestGenerated::chainPastTheRangeIsClamped()
{
    QFETCH(int, labelLength);
    QFETCH(int, field);
    QFETCH(Positions, expected);

    constexpr qint32 kChain = 40;
    DesignBuilder builder(m_window->groups, 1 + 100, kChain + 200);
    loadTextDomain();
    Node *parent = builder.form();
    for (qint32 slot = 1; slot <= kChain; ++slot) {
        parent = builder.field(parent, slot, qint16(slot * 10), 0);
        shapeTextField(slot, 1000, qint16(labelLength));
    }
    QVERIFY(gCalculateAlignment());

    QCOMPARE(positionsOf(field), expected);
    // Along the whole chain the columns only grow: a wrapped value would
    // fall back or turn negative.
    for (qint32 slot = 2; slot <= kChain; ++slot) {
        const tField &f = DesignBuilder::fieldAt(slot);
        const tField &before = DesignBuilder::fieldAt(slot - 1);
        QVERIFY2(f.iFieldXPos >= before.iFieldXPos, qPrintable(QString::number(slot)));
        QVERIFY2(f.nLabelXPos >= before.nLabelXPos, qPrintable(QString::number(slot)));
    }
}

// The form holds a field, a group, two fields and an empty group. The
// rebuild puts the first field into virtual group 3 and the other two into
// virtual group 4 (the first free slots), both with their own negative
// alignment ids, so all three are members of their own entries and, in
// column 1, of the form's entry. Fields (label, control length):
//   slot 1 (10, 8) in virtual group 3: label 1, control 12, last 19
//   slot 2 (6, 6) in group 1: label 1, control 8, last 13
//   slot 3 (5, 20) and slot 4 (14, 4) in virtual group 4, two lines whose
//   grid ends at (label 1, control 16, end 36)
// The form's entry merges column 1 with group 3 (the widest, first) as base
// (1, 12, 20); group 4's control start 16 moves it to (1, 16, 24). Written
// back, groups 3 and 1 take label 1 and control 16 with their ends moved
// along (24, 22); group 4 keeps (1, 16, 36). The second pass then moves
// every cell's control to 16.
void TestGenerated::fieldsBesideGroupsGetVirtualGroups()
{
    DesignBuilder builder(m_window->groups, 1 + 2 + 102, 4 + 200);
    loadTextDomain();
    Node *form = builder.form();
    builder.field(form, 1, 10, 0);
    Node *group1 = builder.group(form, 1);
    builder.field(group1, 2, 20, 0);
    builder.field(form, 3, 30, 0);
    builder.field(form, 4, 40, 0);
    builder.group(form, 2);
    shapeTextField(1, 8, 10);
    shapeTextField(2, 6, 6);
    shapeTextField(3, 20, 5);
    shapeTextField(4, 4, 14);

    QVERIFY(gCalculateAlignment());

    // The two virtual groups.
    for (const qint32 v : {3, 4}) {
        const tGroup &g = gaGroups[size_t(v)];
        QVERIFY(g.bVirtualGroup);
        QCOMPARE(g.Grpi, v + 1);
        QCOMPARE(g.lAlignmentGroupId, -v);
        QCOMPARE(g.lParentGroup, 1);
        QCOMPARE(g.bCheckBoxesOnly, false);
    }
    QCOMPARE(DesignBuilder::fieldAt(1).Grpi, 4);
    QCOMPARE(DesignBuilder::fieldAt(2).Grpi, 2);
    QCOMPARE(DesignBuilder::fieldAt(3).Grpi, 5);
    QCOMPARE(DesignBuilder::fieldAt(4).Grpi, 5);

    // Member lists: each group in its own entry, all in column 1 of the form's.
    QCOMPARE(ints(gaAlignment[0].aMembers), Ints({0}));
    QCOMPARE(ints(gaAlignment[0].aPosMembers), Ints({0, 3, 1, 4}));
    for (const qint32 g : {1, 3, 4}) {
        QCOMPARE(ints(gaAlignment[size_t(g)].aMembers), Ints({g}));
        QCOMPARE(ints(gaAlignment[size_t(g)].aPosMembers), Ints({-1}));
    }
    QCOMPARE(ints(gaAlignment[2].aMembers), Ints({-1}));
    QCOMPARE(ints(gaAlignment[2].aPosMembers), Ints({-1}));

    // Lines: none in the form's entry and the empty group's, one each in
    // groups 1 and 3, two in group 4.
    QCOMPARE(gaAlignment[0].aLines.size(), size_t(1));
    QCOMPARE(gaAlignment[2].aLines.size(), size_t(1));
    QCOMPARE(gaAlignment[1].aLines.size(), size_t(2));
    QCOMPARE(gaAlignment[3].aLines.size(), size_t(2));
    QCOMPARE(gaAlignment[4].aLines.size(), size_t(3));

    // Each entry's grid column 1 (label start, control start, end).
    const auto grid = [](qint32 g) {
        const tAlignColumn &c = gaAlignment[size_t(g)].aLines[0].aRows[0].aColumns.at(1);
        return Ints {c.aLabelX.at(1), c.aFieldX.at(1), c.iEnd};
    };
    QCOMPARE(gaAlignment[0].aLines[0].aRows[0].aColumns.size(), size_t(1));
    QCOMPARE(grid(3), Ints({1, 16, 24}));
    QCOMPARE(grid(1), Ints({1, 16, 22}));
    QCOMPARE(grid(4), Ints({1, 16, 36}));

    // Each cell (entry, line) holds its field as item 1.
    const auto cell = [](qint32 g, size_t line) {
        const tAlignColumn &c = gaAlignment[size_t(g)].aLines.at(line).aRows.at(1).aColumns.at(1);
        return Ints {c.aField.at(1), c.aLabelX.at(1), c.aFieldX.at(1), c.aFieldEnd.at(1), c.iEnd};
    };
    QCOMPARE(cell(3, 1), Ints({1, 1, 16, 23, 24}));
    QCOMPARE(cell(1, 1), Ints({2, 1, 16, 21, 22}));
    QCOMPARE(cell(4, 1), Ints({3, 1, 16, 35, 36}));
    QCOMPARE(cell(4, 2), Ints({4, 1, 16, 19, 20}));

    // The records take their values from those cells; lines in tree order.
    QCOMPARE(positionsOf(1), Positions({1, 16, 23, 1, 1}));
    QCOMPARE(positionsOf(2), Positions({1, 16, 21, 1, 2}));
    QCOMPARE(positionsOf(3), Positions({1, 16, 35, 1, 3}));
    QCOMPARE(positionsOf(4), Positions({1, 16, 19, 1, 4}));
}

QTEST_GUILESS_MAIN(TestGenerated)
#include "tst_generated.moc"
