#include "DesignBuilder.h"

#include "model/ModelArrays.h"
#include "model/globals.h"
#include "platform/NodeTree.h"

namespace qme::test {

namespace {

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
    tGroup &g = gaGroups[size_t(index)];
    g = tGroup();
    g.Grpi = qint16(index + 1);
    g.lAlignmentGroupId = qint16(-index);
    g.iGroupWidth = 1;
    g.bGroupInSingleOcc = true;
    g.sNodeKey = QStringLiteral("g_%1").arg(index);
    const QString parentKey = parent ? parent->key() : QString();
    if (parentKey.startsWith(QStringLiteral("g_")))
        ++gaGroups[size_t(parentKey.mid(2).toInt())].iNrOfSubGroups;
    return m_tree.add(parent, NodeTree::Last, g.sNodeKey, QStringLiteral("group %1").arg(index));
}

Node *DesignBuilder::field(Node *parent, qint32 slot, qint16 omod, qint32 control,
                           const QString &name)
{
    ensureFieldSlot(slot);
    tField &f = gaFields[size_t(slot)];
    f = tField();
    f.lFieldId = qint16(slot);
    f.nOmod = omod;
    f.lControl = control;
    f.lCommandIndex = -1;
    f.sFieldName = name.isEmpty() ? QStringLiteral("field%1").arg(slot) : name;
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

tField &DesignBuilder::fieldAt(qint32 slot)
{
    return gaFields.at(size_t(slot));
}

tGroup &DesignBuilder::groupAt(qint32 index)
{
    return gaGroups.at(size_t(index));
}

} // namespace qme::test
