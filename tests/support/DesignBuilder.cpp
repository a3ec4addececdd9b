/*
 * Fills the global model arrays and a node tree side by side, so that record and node share one
 * key. The constructor resets both and makes the form; group() and field() then write a record at
 * a given index and append its node. addGroup() and addField() choose the next free index, call
 * those two and overwrite some of the defaults. finish() comes last, since it sizes the free
 * reserves from the highest indexes used so far.
 */
#include "DesignBuilder.h"

#include "model/Domains.h"
#include "model/ModelArrays.h"
#include "model/globals.h"
#include "platform/NodeTree.h"

#include <QStringList>

namespace qme::test {

namespace {

// Only ever grows the array, so existing records keep their values. Growing can move the elements,
// so take a reference after this call, not before.
void ensureGroupElement(qint32 index)
{
    if (gaGroups.size() <= size_t(index)) {
        tGroup freeGroup;
        freeGroup.Grpi = -1;
        gaGroups.resize(size_t(index) + 1, freeGroup);
    }
}

void ensureFieldSlot(qint32 slot)
{
    if (gaFields.size() <= size_t(slot)) {
        tField freeSlot;
        freeSlot.lFieldId = -1;
        gaFields.resize(size_t(slot) + 1, freeSlot);
    }
}

} // namespace

DesignBuilder::DesignBuilder(NodeTree &tree, qint32 groupElements, qint32 fieldSlots) : m_tree(tree)
{
    gResetModelArrays();
    m_tree.clear();
    // At least one element is made even for 0, because the form needs element 0. 20 gives indexes
    // 0 to 19.
    ensureGroupElement(qMax(groupElements, 1) - 1);
    ensureFieldSlot(fieldSlots);
    tGroup &form = gaGroups[0];
    form = tGroup();
    form.Grpi = 1;
    form.bVirtualGroup = true;
    form.iGroupWidth = 1;
    form.sNodeKey = QStringLiteral("g_0");
    m_form = m_tree.add(nullptr, NodeTree::Last, form.sNodeKey, QStringLiteral("form"));
}

Node *DesignBuilder::group(Node *parent, qint32 index)
{
    ensureGroupElement(index);
    // Keeps the highest index rather than the latest, so that addGroup() does not reuse one when
    // groups are made out of order.
    m_lastGroup = qMax(m_lastGroup, index);
    tGroup &g = gaGroups[size_t(index)];
    g = tGroup();
    g.Grpi = qint16(index + 1);
    g.lAlignmentGroupId = qint16(-index);
    g.iGroupWidth = 1;
    g.bGroupInSingleOcc = true;
    g.sNodeKey = QStringLiteral("g_%1").arg(index);
    const QString parentKey = parent ? parent->key() : QString();
    // The parent's index is read back from its key: "g_2" raises the count in gaGroups[2]. A field
    // as parent, or none, counts nothing.
    if (parentKey.startsWith(QStringLiteral("g_")))
        ++gaGroups[size_t(parentKey.mid(2).toInt())].iNrOfSubGroups;
    return m_tree.add(parent, NodeTree::Last, g.sNodeKey, QStringLiteral("group %1").arg(index));
}

Node *DesignBuilder::field(Node *parent, qint32 slot, qint16 omod, qint32 control,
                           const QString &name)
{
    ensureFieldSlot(slot);
    m_lastSlot = qMax(m_lastSlot, slot);
    tField &f = gaFields[size_t(slot)];
    f = tField();
    f.lFieldId = qint16(slot);
    f.nOmod = omod;
    f.lControl = control;
    // The label position of a new field: the sheet's list has no entry 0.
    f.lLabelPosition = 1;
    f.lCommandIndex = -1;
    f.sFieldName = name.isEmpty() ? QStringLiteral("field%1").arg(slot) : name;
    // Slot 7 becomes "p_7" for control 4, a picture, and "f_7" for any other control.
    f.sNodeKey = QStringLiteral("%1_%2")
                     .arg(control == 4 ? QStringLiteral("p") : QStringLiteral("f"))
                     .arg(slot);
    if (slot > giNrOfFields)
        giNrOfFields = qint16(slot);
    return m_tree.add(parent, NodeTree::Last, f.sNodeKey, f.sFieldName);
}

Node *DesignBuilder::picture(Node *parent, qint32 slot, qint16 omod)
{
    return field(parent, slot, omod, 4);
}

qint16 DesignBuilder::domain(const QString &code, qint16 dataType, qint16 constants,
                             const QString &typeText)
{
    // addField() joins its package and code to the same key, which is how a field finds the domain
    // loaded here.
    const QString key = QStringLiteral("dm") + code;
    const qint16 index = giFindOrAddDomain(key);
    tDomain &d = gaDomains[size_t(index)];
    d.lDataType = dataType;
    d.sDataTypeDesc = typeText;
    d.nLeng = 30;
    d.iMaxDispLen = 30;
    d.iMaxInpLen = 30;
    d.nNrOfConstants = constants;
    // Constants count from 1, so entry 0 is not filled; 2 constants fill entries 1 and 2. Names
    // stop at entry 255.
    for (qint16 v = 1; v <= constants && v < 256; ++v) {
        d.aConstName[size_t(v)] = key + QStringLiteral(".c%1").arg(v);
        d.aConstDesc[size_t(v)] = QStringLiteral("Value %1").arg(v);
    }
    d.bEnumsLoaded = dataType == 7;
    return index;
}

Node *DesignBuilder::addGroup(Node *parent, qint16 alignmentId, bool groupBox, qint16 width)
{
    // Read before group() raises m_lastGroup. The alignment that group() sets is replaced below.
    const qint32 index = m_lastGroup + 1;
    Node *node = group(parent, index);
    tGroup &g = gaGroups[size_t(index)];
    g.lAlignmentGroupId = alignmentId;
    g.bShowGroupBox = groupBox;
    g.iGroupWidth = width;
    return node;
}

Node *DesignBuilder::addGroup(Node *parent)
{
    // Computes the index that the other overload is about to take: after group 4 it passes -5 for
    // group 5.
    return addGroup(parent, qint16(-(m_lastGroup + 1)));
}

Node *DesignBuilder::addField(Node *parent, const FieldSpec &spec)
{
    const qint32 slot = m_lastSlot + 1;
    Node *node = field(parent, slot, qint16(slot * 10), spec.control);
    // Taken after field(), which may have grown gaFields and has reset the record.
    tField &f = gaFields[size_t(slot)];
    f.bFieldInSingleOcc = true;
    f.sLabelCode = spec.labelCode;
    f.iLabelLengthSO = spec.labelLength;
    f.iLabelHeightSO = spec.labelHeight;
    f.iLabelLengthMO = spec.labelLength;
    f.iLabelHeightMO = spec.labelHeight;
    f.lLabelPosition = spec.labelPosition;
    f.bImmediateBehind = spec.behind;
    f.iFieldHeight = spec.fieldHeight;
    if (spec.domain.isEmpty()) {
        f.iFieldLength = spec.length;
    } else {
        f.sDomainPackage = QStringLiteral("dm");
        f.sDomainCode = spec.domain;
        f.nDomainIndex = giFindOrAddDomain(f.sDomainPackage + f.sDomainCode);
        f.iMaxDispLen = spec.length;
        f.iFieldLength = spec.length;
    }
    return node;
}

void DesignBuilder::finish()
{
    qint32 inUse = 0;
    for (qint32 i = 1; i <= m_lastGroup && size_t(i) < gaGroups.size(); ++i) {
        // Indexes that were skipped still hold -1 and do not count.
        if (gaGroups[size_t(i)].Grpi != -1 && !gaGroups[size_t(i)].bVirtualGroup)
            ++inUse;
    }
    // As the load: the upper bound grows by the groups in use and 100.
    ensureGroupElement(m_lastGroup + inUse + 100);
    const qint32 lastUsed = qMax(m_lastSlot, qint32(giNrOfFields));
    ensureFieldSlot(lastUsed + 200);
    gbCommandsNotLoaded = false;
}

// The reference holds only until a later call grows gaFields.
tField &DesignBuilder::fieldAt(qint32 slot)
{
    return gaFields.at(size_t(slot));
}

tGroup &DesignBuilder::groupAt(qint32 index)
{
    return gaGroups.at(size_t(index));
}

void fillDataTypes()
{
    const QStringList descriptions {"Byte",       "Integer", "Long", "Float", "Double",    "String",
                                    "Enumerated", "Set",     "Date", "Text",  "Multibyte", "Time"};
    // 13 entries let a data type's value serve as its index, with entry 0 left blank. The
    // descriptions start at 0, hence v - 1: value 7 gets "Enumerated", the type domain() tests
    // for.
    gaDataTypes.assign(13, tEnumEntry());
    for (int v = 1; v <= 12; ++v)
        gaDataTypes[size_t(v)] = {QStringLiteral("t%1").arg(v), descriptions.at(v - 1), v};
}

} // namespace qme::test
