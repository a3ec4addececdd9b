// The two commands that complete a design with initially hidden fields:
// every column of the main table without a field (from the table-field
// picker's rows), and a multi-occurrence copy of every field name that only
// the single-occurrence view shows (made as a paste makes it, without the
// clipboard, which keeps what the user copied).

#include "editor/TreeCommands.h"

#include "editor/TableFieldLoad.h"
#include "host/CallPath.h"
#include "host/FormData.h"
#include "host/globals.h"
#include "layout/DesignChecks.h"
#include "model/ClipboardXmlServices.h"
#include "model/DesignSnapshot.h"
#include "model/FormVersions.h"
#include "model/HostFill.h"
#include "model/Items.h"
#include "model/Links.h"
#include "model/ModelHostServices.h"
#include "model/TableFieldPickerServices.h"
#include "model/VisitedElements.h"
#include "model/globals.h"
#include "store/DomainFetchers.h"

#include <optional>

namespace qme {

namespace {

const QString kNoFieldAddedText = QStringLiteral(
    "The fields of the main table could not be read from the host; no field was added.");
// What the boxes of the field limit and of too few free field slots name
// for the command.
const tMadeFieldsTexts kColumnFieldsTexts {kFieldsAdded, kNoFieldAdded,
                                           QStringLiteral("The fields of the main table's columns need"),
                                           QStringLiteral("No field was added")};

// A session with a main table, an editable design and a form version that
// knows initially hidden fields.
bool hiddenFieldsAllowed()
{
    return !gbMainTableUnavailable() && !gbReadOnlyMode()
        && gbFormVersionSupports(kFeatureInitialHidden);
}

// After fields were added: the node texts rewritten, the design changed
// when a field was added, chosen (when there is one) the current node, the
// current node in view, and the links rebuilt from the tree.
void showAddedFields(TreeCommands &commands, TreeCommandsWindow &window, Node *chosen,
                     bool added)
{
    window.mShowPropertyView(true, true);
    if (added)
        gbDesignChanged = true;
    commands.mSelectNode(chosen);
    NodeTree &tree = commands.tree();
    if (Node *selected = tree.selectedItem()) {
        window.scrollToNode(selected);
        tree.setDropHighlight(selected);
    }
    // Both commands read the form commands due before they added a field,
    // so the rebuild does not stop for them.
    (void)gRebuildPointers();
}

struct ViewsWalk
{
    TreeCommands::FieldViews &views;
    VisitedElements groups {QStringLiteral("group")};
    VisitedElements fields {QStringLiteral("field")};

    void group(qint32 index, bool inSO, bool inMO);
    void field(qint32 index, bool inSO, bool inMO);
};

QLatin1Char viewLetter(bool shown)
{
    return QLatin1Char(shown ? 't' : 'f');
}

void ViewsWalk::group(qint32 index, bool inSO, bool inMO)
{
    // The next groups inherit the views of the parent, not of the group
    // before them.
    while (gbIsGroupElement(index) && groups.enter(index)) {
        const tGroup &g = gaGroups[size_t(index)];
        const bool so = inSO && g.bGroupInSingleOcc;
        const bool mo = inMO && g.bGroupInMultiOcc;
        if (g.lChildGroup > 0)
            group(g.lChildGroup - 1, so, mo);
        if (g.lFirstField > 0)
            field(gvFieldIndexByOmod(g.lFirstField), so, mo);
        if (g.lNextGroup < 1)
            return;
        index = g.lNextGroup - 1;
    }
}

void ViewsWalk::field(qint32 index, bool inSO, bool inMO)
{
    while (gbIsFieldSlot(index) && !mbSlotIsFree(index, QStringLiteral("field"))
           && fields.enter(index)) {
        const tField &f = gaFields[size_t(index)];
        const bool so = inSO && f.bFieldInSingleOcc;
        const bool mo = inMO && f.bFieldInMultiOcc;
        if (!views.contains(f.sFieldName)) {
            views.add(f.sFieldName,
                      QString(viewLetter(so)) + viewLetter(mo) + gsFieldKey(index));
        } else {
            QString entry = views.item(f.sFieldName);
            if (so)
                entry[0] = QLatin1Char('t');
            if (mo)
                entry[1] = QLatin1Char('t');
            views.remove(f.sFieldName);
            views.add(f.sFieldName, entry);
        }
        if (f.lChildField >= 1)
            field(gvFieldIndexByOmod(f.lChildField), inSO, inMO);
        if (f.lNextField < 1)
            return;
        const qint32 next = gvFieldIndexByOmod(f.lNextField);
        if (!gbIsFieldSlot(next) || gaFields[size_t(next)].Grpi != f.Grpi)
            return;
        index = next;
    }
}

} // namespace

// ---- Views of the field names ---------------------------------------------------------

QString TreeCommands::FieldViews::item(const QString &sFieldName) const
{
    const auto at = m_at.constFind(sFieldName);
    return at == m_at.cend() ? QString() : m_entries[*at].sViews;
}

bool TreeCommands::FieldViews::add(const QString &sFieldName, const QString &sViews)
{
    if (m_at.contains(sFieldName))
        return false;
    m_at.insert(sFieldName, m_entries.size());
    m_entries.push_back({sFieldName, sViews});
    m_live.push_back(true);
    return true;
}

bool TreeCommands::FieldViews::remove(const QString &sFieldName)
{
    const auto at = m_at.constFind(sFieldName);
    if (at == m_at.cend())
        return false;
    m_live[*at] = false;
    m_at.erase(at);
    return true;
}

QList<TreeCommands::FieldViews::Entry> TreeCommands::FieldViews::entries() const
{
    QList<Entry> live;
    live.reserve(count());
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_live[i])
            live << m_entries[i];
    }
    return live;
}

void TreeCommands::mCollectFieldViews(bool bIsGroup, qint32 lIndex, FieldViews &oCollection,
                                      bool bInSO, bool bInMO)
{
    ViewsWalk walk {oCollection};
    if (bIsGroup)
        walk.group(lIndex, bInSO, bInMO);
    else
        walk.field(lIndex, bInSO, bInMO);
}

// ---- The commands ----------------------------------------------------------------------

void TreeCommands::mInsertHiddenTableFields()
{
    if (!hiddenFieldsAllowed())
        return;
    // The links are rebuilt over the form commands once the fields are
    // added: commands that are due and cannot be read add nothing (their
    // load has said why).
    if (!mEnsureCommandsLoaded())
        return;
    // The fields are made from the picker's list and the domains: one the
    // host did not give whole adds nothing.
    const HostAnswerWatch reads;
    modelHostServices().gFetchDomains();
    m_window.loadTableFieldPicker();
    // The labels the list borrowed from the form are the form's as it
    // stands, whenever the list was filled.
    if (TableFieldPickerServices *picker = tableFieldPickerServices())
        picker->followFormLabels();
    if (!mbPickerRowsRead(reads, kNoFieldAddedText))
        return;

    Node *remembered = nullptr;
    bool candidate = false;
    bool added = false;
    TableFieldPickerServices *picker = tableFieldPickerServices();
    if (picker && picker->tvwFields().count() > 0) {
        // A field's reference field is read from its own table while the
        // fields are added: a read not answered there gives the design
        // back as it was, with the main tree, and adds nothing. A lock is
        // told once the design is back.
        const DesignSnapshot before(m_tree);
        std::optional<DictionaryInUseQuiet> quiet(std::in_place);
        NodeTree &rows = picker->tvwFields();
        // The fields a column brings (its reference's description with
        // it) are known once made: a design a Save could not store is given
        // back whole, with one box.
        m_fieldCountCheckedAtEnd = true;
        m_notInsertedOutcome = kNoFieldAdded;
        m_madeTableFields.clear();
        m_window.hideTreeForBulkWork();
        FieldReserveHold::Result slots;
        {
            // So are the free field slots they take: a run that would take
            // the last one, and run the reserve out for the rest of the
            // run, is given back whole as well.
            const FieldReserveHold reserve;
            Node *row = rows.nodeAt(1)->firstSibling();
            rows.setSelectedItem(row);
            while (rows.selectedItem() && !gbOutOfResources && reads.allReal()) {
                if (const tTableField *record = gpTableFieldOfNode(row)) {
                    const tTableField &column = *record;
                    const QString name
                        = column.sTableName + QLatin1Char('.') + column.sFieldName;
                    Node *root = m_tree.node(kRootKey);
                    if (root && !gbFieldNameInUse(name) && !column.bCombined) {
                        const bool first = root->childCount() == 0;
                        Node *relative = first ? root : root->lastChild();
                        mSelectNode(relative);
                        added = mbInsertTableField(
                                    qint16(first ? NodeTree::Child : NodeTree::Next),
                                    relative->key(), row->key(), row->text(), row->image(),
                                    true, false, true, true, true, true)
                            || added;
                        if (!candidate)
                            remembered = m_tree.selectedItem();
                        candidate = true;
                        gInsertTableDescField();
                    }
                }
                row = row->next();
                rows.setSelectedItem(row);
            }
            slots = reserve.result();
        }
        m_fieldCountCheckedAtEnd = false;
        m_notInsertedOutcome.clear();
        // A made field's multi-occurrence label the host lacks in the size
        // it follows is none: one batch for all the fields made.
        if (reads.allReal())
            mSettleMadeFieldLabels();
        m_madeTableFields.clear();
        // A read not answered, a design a Save could not store, or too few
        // free field slots: the design goes back as it was, then the one
        // answer is given.
        const auto giveBack = [&] {
            before.restore();
            m_window.showTreeAfterBulkWork();
            quiet.reset();
        };
        if (!reads.allReal()) {
            giveBack();
            // A refused domain's box has said that no field was added.
            if (!gbDomainRefusalToldInCommand())
                mbPickerRowsRead(reads, kNoFieldAddedText);
            return;
        }
        if (!gbMadeFieldsAllowed(glActiveFieldCount(), slots, kColumnFieldsTexts, giveBack))
            return;
        m_window.showTreeAfterBulkWork();
    }
    showAddedFields(*this, m_window, remembered, added);
}

void TreeCommands::mAddHiddenOverviewCopies()
{
    if (!hiddenFieldsAllowed() || gaGroups.empty() || !gaGroups[0].bGroupInSingleOcc
        || !gaGroups[0].bGroupInMultiOcc)
        return;
    ClipboardXmlServices *clipboard = clipboardXmlServices();
    if (!clipboard)
        return;
    modelHostServices().gFetchDomains();

    // Moves, drops, inserts and deletes change only the tree: the links say
    // where the fields are only once rebuilt from it. Form commands that
    // were due and could not be read leave them as they were: nothing is
    // added (the load has said why).
    if (!gRebuildPointers())
        return;
    FieldViews views;
    mCollectFieldViews(true, 0, views, true, true);
    QList<Node *> sources;
    for (const FieldViews::Entry &entry : views.entries()) {
        if (!entry.sViews.startsWith(QLatin1String("tf")))
            continue;
        if (Node *source = m_tree.node(entry.sViews.mid(2)))
            sources.append(source);
    }
    Node *root = m_tree.node(kRootKey);
    if (sources.isEmpty() || !root) {
        showAddedFields(*this, m_window, nullptr, false);
        return;
    }

    // The copies go after what the root holds; the first of them becomes
    // the current node. A refusal (one box, whatever the number of copies)
    // has given back the design, the tree and the current node as they
    // were: the paste of the copies takes the command's one snapshot.
    Node *const lastBefore = root->lastChild();
    m_window.hideTreeForBulkWork();
    const bool added = clipboard->gbPasteFieldCopies(sources, root);
    m_window.showTreeAfterBulkWork();
    if (!added)
        return;
    showAddedFields(*this, m_window, lastBefore ? lastBefore->next() : root->firstChild(), true);
}

} // namespace qme
