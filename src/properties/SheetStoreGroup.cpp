// Storing the form and group sheets into the group records: every property
// through the compare-assign-log step, the selection field that a selection
// group owns, the label texts and the node text of the main tree.

#include "layout/DesignChecks.h"
#include "model/Items.h"
#include "model/MainWindowServices.h"
#include "model/PropertySheetServices.h"
#include "model/Records.h"
#include "model/SheetChecks.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "properties/PropertySheet.h"

namespace qme {

namespace {

const QString kGroupCols = QStringLiteral("txtGroupCols");

} // namespace

qint32 PropertySheet::mlGetAlignmentGroupId()
{
    const Node *node = mainWindowServices().tvwGroups().selectedItem();
    const qint32 n = node ? glKeyIndex(node->key()) : 0;
    if (m_c.value(QStringLiteral("optGroupAlignmentDef")) != 0)
        return -n;
    if (m_c.value(QStringLiteral("optGroupAlignmentSpec")) != 0)
        return n;
    return 0;
}

bool PropertySheet::mbSaveGroupProperties()
{
    if (!sheetChecks().gbValidateGroupProps())
        return false;
    if (!gbIsGroupElement(vars.mlIndex))
        return true;
    // The column box is the only number these stores read.
    if (!mbBoxesHoldNumbers({kGroupCols}))
        return false;

    tGroup &group = gaGroups[size_t(vars.mlIndex)];
    const auto checked = [this](const char *box) { return m_c.value(QLatin1String(box)) != 0; };

    // A group that becomes a selection group gets its selection field
    // (unless a field of that name is there): that field counts against
    // the most fields a Save stores, as on every road that adds a field,
    // and a design it would take past them is refused before anything of
    // the group changes.
    const bool addsSelectionField = !group.bSelectionGroup && checked("chkSelection")
        && !gbFieldNameInUse(kSelectionFieldPrefix + m_c.text(QStringLiteral("txtParentTable")));
    if (addsSelectionField
        && !gbFieldCountAllows(glActiveFieldCount() + 1, kFieldAdded, kNoFieldAdded)) {
        m_boxMarks.bNotStoredTold = true;
        return false;
    }

    mAssignGroupAndSetChanged(group.bChanged, group.sLabelCode,
                              m_c.text(QStringLiteral("txtGroupLabelCode")),
                              QStringLiteral("GroupHeader"));
    mAssignGroupAndSetChanged(group.bChanged, group.lAlignmentGroupId, mlGetAlignmentGroupId(),
                              QStringLiteral("Alignmentgroup Id"));
    mAssignGroupAndSetChanged(group.bChanged, group.bShowGroupBox, checked("chkShowGroupBox"),
                              QStringLiteral("Show GroupBox"));
    mAssignGroupAndSetChanged(group.bChanged, group.bPlaceBeside, checked("chkGrpBeside"),
                              QStringLiteral("Group next to other group"));
    mAssignGroupAndSetChanged(group.bChanged, group.bRepeatingGroup, checked("chkRepeatingGroup"),
                              QStringLiteral("Repeating Group"));
    mAssignGroupAndSetChanged(group.bChanged, group.bGroupInSingleOcc,
                              checked("chkGroupInSingleOcc"), QStringLiteral("Group in SO"));
    mAssignGroupAndSetChanged(group.bChanged, group.bGroupInMultiOcc, checked("chkGroupInMultiOcc"),
                              QStringLiteral("Group in MO"));
    mAssignGroupAndSetChanged(group.bChanged, group.bCheckOnGroupBox, checked("chkCheckOnBox"),
                              QStringLiteral("Checkbox on Groupbox"));
    mAssignGroupAndSetChanged(group.bChanged, group.iGroupWidth, m_c.text(kGroupCols),
                              QStringLiteral("New Page/Groups beside eachother"));
    mAssignGroupAndSetChanged(group.bChanged, group.bButtonGroupOnDashboard,
                              checked("chkDashboard"), QStringLiteral("Button Group on Dashboard"));

    // The selection field follows the change of the selection state and
    // its parent table; what the main window answers is not looked at.
    const bool wasSelection = group.bSelectionGroup;
    const QString oldTable = group.sParentTable;
    mAssignGroupAndSetChanged(group.bChanged, group.bSelectionGroup, checked("chkSelection"),
                              QStringLiteral("Selection Group"));
    mAssignGroupAndSetChanged(group.bChanged, group.sParentTable,
                              m_c.text(QStringLiteral("txtParentTable")),
                              QStringLiteral("Parent Table"));
    MainWindowServices &window = mainWindowServices();
    if (wasSelection && group.bSelectionGroup) {
        if (group.sParentTable != oldTable)
            window.bRenameSelectionField(oldTable, group.sParentTable);
    } else if (wasSelection) {
        window.bDeleteSelectionField(oldTable);
    } else if (group.bSelectionGroup) {
        window.bAddSelectionField(group.sParentTable);
    }

    group.sFrameDesc = m_c.text(QStringLiteral("lblGroupFrameDescText"));
    group.sTabDesc = m_c.text(QStringLiteral("lblGroupTabDescText"));

    if (Node *node = window.tvwGroups().node(gsGroupKey(vars.mlIndex)))
        node->setText(window.msGroupProps(qint16(vars.mlIndex)));
    if (group.bChanged)
        gbDesignChanged = true;
    return true;
}

bool PropertySheet::mbSaveFormProperties()
{
    if (!gbIsGroupElement(vars.mlIndex))
        return true;
    // The column box is the only number these stores read.
    if (!mbBoxesHoldNumbers({kGroupCols}))
        return false;

    tGroup &form = gaGroups[size_t(vars.mlIndex)];
    const auto checked = [this](const char *box) { return m_c.value(QLatin1String(box)) != 0; };
    mAssignGroupAndSetChanged(form.bChanged, form.bGroupInSingleOcc, checked("chkSingleOcc"),
                              QStringLiteral("Group in SO"));
    mAssignGroupAndSetChanged(form.bChanged, form.bGroupInMultiOcc, checked("chkMultiOcc"),
                              QStringLiteral("Group in MO"));
    mAssignGroupAndSetChanged(form.bChanged, form.bRichView, checked("chkRichView"),
                              QStringLiteral("Rich View"));
    mAssignGroupAndSetChanged(form.bChanged, form.bNewPage, checked("chkNewPage"),
                              QStringLiteral("New Page"));
    mAssignGroupAndSetChanged(form.bChanged, form.bNewPageMO, checked("chkNewPageMO"),
                              QStringLiteral("New Page"));
    mAssignGroupAndSetChanged(form.bChanged, form.iGroupWidth, m_c.text(kGroupCols),
                              QStringLiteral("New Page/Groups beside eachother"));

    MainWindowServices &window = mainWindowServices();
    if (Node *node = window.tvwGroups().selectedItem())
        node->setText(window.msGroupProps(qint16(vars.mlIndex)));
    if (form.bChanged)
        gbDesignChanged = true;
    return true;
}

} // namespace qme
