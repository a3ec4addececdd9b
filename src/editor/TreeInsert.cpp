// The node creators of the main tree: new groups, label fields, pictures and
// selection fields with their records, and the nodes of existing records for
// the fill and the paste.

#include "editor/TreeCommands.h"

#include "editor/NodeTexts.h"
#include "host/CallPath.h"
#include "host/Catalogue.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "layout/DesignChecks.h"
#include "model/CommandScope.h"
#include "model/DesignSnapshot.h"
#include "model/Domains.h"
#include "model/HostFill.h"
#include "model/Items.h"
#include "model/Log.h"
#include "model/Messages.h"
#include "model/TableFieldPickerServices.h"
#include "model/globals.h"
#include "store/DesignUpgrade.h"
#include "store/LabelFetchers.h"

namespace qme {

namespace {

const QString kWorkflowFieldUnreadText = QStringLiteral(
    "The workflow status field could not be read from the host; no field was added.");
const QString kSelectionDomainPackage = QStringLiteral("kx");
const QString kSelectionDomainCode = QStringLiteral("stpselection");

// The values every new field and picture starts with: the multi-occurrence
// label as the single-occurrence one, the top left position, lengths taken
// from the domain, no form command.
void mInitNewFieldRecord(tField &field)
{
    field.iLabelLengthMO = field.iLabelLengthSO;
    field.iLabelHeightMO = field.iLabelHeightSO;
    field.sLabelDescMO = field.sLabelDescSO;
    field.iFieldXPos = 1;
    field.iFieldYPos = 1;
    field.bLinkMaxDisplLenToDomain = true;
    field.bLinkMaxInpLenToDomain = true;
    field.bLinkDisplFormatToDomain = true;
    field.iMinInpLen = 0;
    field.iMaxDispLen = 0;
    field.iMaxInpLen = 0;
    field.lCommandIndex = -1;
    field.bIsTableField = false;
}

// A record the host has never seen is new to the design; a reused slot of a
// stored record has had its flags from the slot allocation.
void mMarkNewRecord(tField &field, const QString &logLine)
{
    if (field.bStored)
        return;
    field.bChanged = true;
    field.bChanged301 = true;
    field.bChanged302 = false;
    field.bChanged308 = true;
    gbDesignChanged = true;
    gLogMessage(logLine);
}

} // namespace

QString TreeCommands::msFieldImage(qint32 lIndex)
{
    if (!gbIsFieldSlot(lIndex))
        return QString();
    const tField &field = gaFields[size_t(lIndex)];
    if (field.lControl == 4)
        return QStringLiteral("picture");
    QString image;
    if (field.sDomainPackage.trimmed().isEmpty())
        image = QStringLiteral("label");
    else if (!field.bIsTableField)
        image = QStringLiteral("ntfield");
    else if (field.bTableRef)
        image = QStringLiteral("reffield");
    else if (gbIsWorkflowFieldType(field.lFieldType))
        return QStringLiteral("workflowfield");
    else
        image = QStringLiteral("tablefield");
    if (gbFieldIsButton(lIndex))
        image += QStringLiteral("button");
    return image;
}

// Adds the node of field slot lIndex: after a selected field, as the last
// child of a selected group (which opens), or before the selected group.
Node *TreeCommands::mAddFieldNode(qint32 lIndex, const QString &key, const QString &image,
                                  bool beforeSelected)
{
    Node *selected = m_tree.selectedItem();
    if (!gbIsFieldSlot(lIndex) || !selected || m_tree.contains(key))
        return nullptr;
    tField &field = gaFields[size_t(lIndex)];
    field.iTableFieldIndex = 0;
    const QString text = msFieldProps(lIndex, QString(), m_window.fieldView());
    Node *node = nullptr;
    if (beforeSelected) {
        node = m_tree.add(selected, NodeTree::Previous, key, text, image);
    } else if (gbIsFieldKey(selected->key())) {
        node = m_tree.add(selected, NodeTree::Next, key, text, image);
    } else {
        node = m_tree.add(selected, NodeTree::Last, key, text, image);
        if (node)
            selected->setExpanded(true);
    }
    if (!node)
        return nullptr;
    field.sNodeKey = key;
    mSelectNode(node);
    return node;
}

// A new record of kind in the first free slot, with the values every new
// field starts with; 0 when no slot can be had.
qint32 TreeCommands::mNewFieldRecord(const QString &kind)
{
    QString key;
    const qint32 slot = glAddItem(kind, key);
    if (!gbIsFieldSlot(slot))
        return 0;
    mInitNewFieldRecord(gaFields[size_t(slot)]);
    return slot;
}

Node *TreeCommands::mInsertFieldNode(qint32 &lIndex, const QString &sTableName)
{
    if (!m_tree.selectedItem())
        return nullptr;
    const bool selectionField = lIndex == -2;
    QString image;
    if (lIndex == -1 || lIndex == -2) {
        const qint32 slot = mNewFieldRecord(QStringLiteral("field"));
        if (slot == 0)
            return nullptr;
        lIndex = slot;
        tField &field = gaFields[size_t(slot)];
        if (selectionField) {
            field.sFieldName = kSelectionFieldPrefix + sTableName;
            field.sDomainCode = kSelectionDomainCode;
            field.sDomainPackage = kSelectionDomainPackage;
            field.nDomainIndex = giFindOrAddDomain(kSelectionDomainPackage + kSelectionDomainCode);
            field.lControl = 3;
            field.bDefault = true;
            field.sDefaultValue = kSelectionDomainPackage + kSelectionDomainCode
                + QStringLiteral(".custom");
            field.lFieldType = 2;
            image = QStringLiteral("ntfield");
        } else {
            field.sFieldName = msNewFieldName;
            image = QStringLiteral("label");
        }
        mMarkNewRecord(field, QStringLiteral("'") + field.sFieldName
                                  + QStringLiteral("' : New Field"));
        // The lengths the load gives a field from its domain (a label
        // field's display length is 0, as its lengths are), so that the
        // next start finds the field as the Save stored it.
        gSyncNewFieldWithDomain(slot);
        // The selection field's default lives in its text row, which a new
        // field gets only when that row is marked for writing.
        if (selectionField)
            field.bChanged302 = true;
    } else if (lIndex >= 0) {
        image = msFieldImage(lIndex);
    } else {
        return nullptr;
    }
    Node *node = mAddFieldNode(lIndex, QStringLiteral("f_") + QString::number(lIndex), image,
                               selectionField);
    if (node)
        gLogMessage(QStringLiteral("Field '") + node->text().trimmed()
                    + QStringLiteral("' Inserted into Tree"));
    return node;
}

Node *TreeCommands::mInsertPictureNode(qint32 &lIndex)
{
    if (!m_tree.selectedItem())
        return nullptr;
    if (lIndex == -1) {
        const qint32 slot = mNewFieldRecord(QStringLiteral("picture"));
        if (slot == 0)
            return nullptr;
        lIndex = slot;
        tField &field = gaFields[size_t(slot)];
        field.lControl = 4;
        field.sFieldName = QStringLiteral("picture.field");
        mMarkNewRecord(field, QStringLiteral("'picture.field' : New Picture"));
        // What its sheet stores for it, so that OK without a change there
        // stores nothing.
        gSyncNewFieldWithDomain(slot);
    } else if (lIndex < 0) {
        return nullptr;
    }
    Node *node = mAddFieldNode(lIndex, QStringLiteral("p_") + QString::number(lIndex),
                               QStringLiteral("picture"), false);
    if (node)
        gLogMessage(QStringLiteral("Picture '") + node->text().trimmed()
                    + QStringLiteral("' Inserted into Tree"));
    return node;
}

Node *TreeCommands::mInsertWorkflowFieldNode(qint32 &lIndex)
{
    if (lIndex == -1) {
        // A picker of its own lists the workflow table's status field; its
        // Add drops it at the current node. A picker open before is gone
        // afterwards and is not shown again.
        Node *before = m_tree.selectedItem();
        gvWorkflowMode = true;
        m_window.unloadTableFieldPicker();
        const HostAnswerWatch reads;
        m_window.loadTableFieldPicker();
        // A list the host did not give whole adds nothing.
        TableFieldPickerServices *picker = tableFieldPickerServices();
        if (picker && mbPickerRowsRead(reads, kWorkflowFieldUnreadText)) {
            NodeTree &rows = picker->tvwFields();
            if (Node *first = rows.nodeAt(1)) {
                rows.setSelectedItem(first->root());
                picker->cmdApply_Click();
            }
        }
        m_window.unloadTableFieldPicker();
        gbTableFieldsVisible = false;
        gvWorkflowMode = false;
        Node *added = m_tree.selectedItem();
        if (!added || added == before || !gbIsFieldKey(added->key()))
            return nullptr;
        lIndex = glKeyIndex(added->key());
        return added;
    }
    if (lIndex < 0)
        return nullptr;
    return mAddFieldNode(lIndex, QStringLiteral("f_") + QString::number(lIndex),
                         QStringLiteral("workflowfield"), false);
}

Node *TreeCommands::moInsertGroupNode(qint32 &lIndex)
{
    const bool emptyTree = m_tree.count() == 0;
    Node *selected = m_tree.selectedItem();
    if (lIndex == -1) {
        // A new group needs a place: the form when the tree is empty, else
        // the selected node.
        if (!emptyTree && !selected)
            return nullptr;
        const HostAnswerWatch reads;
        // An insert whose host reads were not answered whole makes no
        // record: the design is given back as it was.
        const DesignSnapshot before;
        QString key = emptyTree ? QStringLiteral("0") : QString();
        const qint32 index = glAddItem(QStringLiteral("group"), key);
        if (!gbIsGroupElement(index))
            return nullptr;
        tGroup &group = gaGroups[size_t(index)];
        const qint32 width = glGetFieldLength(QStringLiteral("kxadv422"), QStringLiteral("clab"));
        bool labelsNotAnswered = false;
        gbGetGroupLabels(gFormContext.sPackage.text(),
                         group.sLabelCode.leftJustified(width, QLatin1Char(' ')),
                         group.sFrameDesc, group.sTabDesc, &labelsNotAnswered);
        if (labelsNotAnswered || !reads.allReal()) {
            // The host did not answer (and has said so): no group is made.
            before.restore();
            return nullptr;
        }
        lIndex = index;
        if (!group.bStored) {
            // A new group has no label code: no texts, as its sheet and
            // the next start show it (the host answers the empty code
            // with blanks).
            group.sFrameDesc.clear();
            group.sTabDesc.clear();
            group.bChanged = true;
            gbDesignChanged = true;
        }
    }
    if (!gbIsGroupElement(lIndex))
        return nullptr;
    const QString key = gsGroupKey(lIndex);
    if (m_tree.contains(key))
        return nullptr;
    tGroup &group = gaGroups[size_t(lIndex)];
    Node *node = nullptr;
    if (emptyTree) {
        const QString text = gFormContext.sPackage.text() + gFormContext.sModule.text()
            + gFormContext.sFormCode;
        gaGroups[0].sFrameDesc = text;
        gaGroups[0].sTabDesc = text;
        node = m_tree.add(nullptr, NodeTree::Last, key, text, QStringLiteral("session3"));
        if (!node)
            return nullptr;
        node->setExpanded(true);
    } else {
        const QString text = msGroupProps(qint16(lIndex), m_window.groupView());
        if (!selected)
            return nullptr;
        if (selected->key() == kRootKey) {
            node = m_tree.add(selected, NodeTree::Last, key, text, QStringLiteral("group"));
            if (!node)
                return nullptr;
            group.lGroupLevel = qint16(gaGroups[0].lGroupLevel + 1);
            ++gaGroups[0].iNrOfSubGroups;
        } else {
            // Climb from a field to the field of its chain that stands
            // directly in a group.
            Node *anchor = selected;
            Node *holder = selected;
            while (holder && gbIsFieldKey(holder->key())) {
                anchor = holder;
                holder = holder->parent();
            }
            tGroup *holderGroup = groupOfNode(holder);
            if (!holderGroup)
                return nullptr;
            node = m_tree.add(anchor, NodeTree::Next, key, text, QStringLiteral("group"));
            if (!node)
                return nullptr;
            // The node after the new group now follows a group, not the
            // field it followed: in the position view its text shows its
            // new place, as the next start shows it.
            PlaceTextsAfterMove(node, m_window.fieldView()).write();
            group.lGroupLevel = anchor == selected ? holderGroup->lGroupLevel
                                                   : qint16(holderGroup->lGroupLevel + 1);
            if (tGroup *receiver = groupOfNode(anchor->parent()))
                ++receiver->iNrOfSubGroups;
        }
    }
    group.sNodeKey = key;
    mSelectNode(node);
    gLogMessage(QStringLiteral("Group '") + node->text().trimmed()
                + QStringLiteral("' Inserted into Tree"));
    return node;
}

bool TreeCommands::mInsertAtSelection(NewFieldKind kind)
{
    Node *selected = m_tree.selectedItem();
    if (!selected)
        return false;
    if (!gbIsGroupKey(selected->key()) && !mbInsertPositionAllowed(selected)) {
        glShowMessage(2, 17, 48, QString(), QString(), QString());
        return false;
    }
    // Each adds one field or picture: none past the most a Save stores.
    const bool picture = kind == NewFieldKind::Picture;
    if (!gbFieldCountAllows(glActiveFieldCount() + 1, picture ? kPictureAdded : kFieldAdded,
                            picture ? kNoPictureAdded : kNoFieldAdded))
        return false;
    qint32 index = -1;
    // The workflow status field is made by the picker's Add, which gives
    // the design back itself when a read of it was not answered.
    if (kind == NewFieldKind::Workflow) {
        if (!mInsertWorkflowFieldNode(index))
            return false;
        gFetchFieldLabels(1, true);
        return true;
    }
    // The new node's text is read as it is made (a property's name in the
    // view shown): a read not answered gives the design back as it was,
    // with the main tree, so that no name stands in by its code; the user
    // is told once, with the design back.
    const HostAnswerWatch reads;
    const DesignSnapshot before(m_tree);
    Node *node = nullptr;
    {
        const DictionaryInUseQuiet quiet;
        node = picture ? mInsertPictureNode(index) : mInsertFieldNode(index);
        if (node)
            gFetchFieldLabels(1, true);
    }
    if (node && !reads.allReal()) {
        before.restore();
        node = nullptr;
    }
    if (gbDictionaryInUseInCommand())
        gTellDictionaryInUse(kDictionaryInUseReadText);
    return node != nullptr;
}

bool TreeCommands::mInsertNewField()
{
    return mInsertAtSelection(NewFieldKind::Label);
}

bool TreeCommands::mInsertNewPicture()
{
    return mInsertAtSelection(NewFieldKind::Picture);
}

bool TreeCommands::mInsertNewWorkflowField()
{
    return mInsertAtSelection(NewFieldKind::Workflow);
}

bool TreeCommands::bAddSelectionField(const QString &isTableName)
{
    if (gbFieldNameInUse(kSelectionFieldPrefix + isTableName))
        return false;
    qint32 index = -2;
    mInsertFieldNode(index, isTableName);
    return true;
}

bool TreeCommands::bRenameSelectionField(const QString &iOldTableName,
                                         const QString &iNewTableName)
{
    const QString oldName = kSelectionFieldPrefix + iOldTableName;
    for (qint32 i = 0; i <= giNrOfFields && size_t(i) < gaFields.size(); ++i) {
        tField &field = gaFields[size_t(i)];
        if (field.lFieldId == -1 || field.sFieldName != oldName)
            continue;
        field.sFieldName = kSelectionFieldPrefix + iNewTableName;
        const QString key = gsFieldKey(i);
        if (Node *node = m_tree.node(key))
            node->setText(msFieldProps(i, key, m_window.fieldView()));
        // The text row keeps a write that is still pending: it holds the
        // field's default.
        field.bChanged = true;
        field.bChanged301 = true;
        field.bChanged308 = true;
    }
    return true;
}

bool TreeCommands::bDeleteSelectionField(const QString &iTableName)
{
    // A selection field stays in the design when its group stops being a
    // selection group.
    Q_UNUSED(iTableName);
    return true;
}

} // namespace qme
