// Generate form: the whole design replaced by one built from the top-level
// rows of the table-field picker, every field made by mbInsertTableField.

#include "editor/TreeCommands.h"

#include "editor/TableFieldLoad.h"

#include "host/CallPath.h"
#include "host/Catalogue.h"
#include "host/FormContext.h"
#include "host/FormData.h"
#include "host/globals.h"
#include "layout/DesignChecks.h"
#include "model/DesignSnapshot.h"
#include "model/Domains.h"
#include "model/HostFill.h"
#include "model/Items.h"
#include "model/Links.h"
#include "model/Messages.h"
#include "model/TableFieldPickerServices.h"
#include "model/globals.h"
#include "platform/Prompts.h"
#include "store/DomainFetchers.h"
#include "store/LabelFetchers.h"

namespace qme {

namespace {

constexpr qint16 kChild = NodeTree::Child;
constexpr qint16 kNext = NodeTree::Next;

const QString kNotGeneratedText = QStringLiteral(
    "The fields of the main table could not be read from the host; the form was not generated.");
const QString kPartsNotReadText = QStringLiteral(
    "The columns of a referenced table or the definitions of the domains could not be read "
    "from the host; the form was not generated.");
// What the boxes of the field limit and of too few free field slots name
// for the command.
const tMadeFieldsTexts kGenerateTexts {
    QStringLiteral("the fields generated"), QStringLiteral("the form was not generated"),
    QStringLiteral("The generated form needs"), QStringLiteral("The form was not generated")};
const QString kGeneratedNotKeptText = QStringLiteral(
    "The texts of the generated form could not be read from the host; the form was not "
    "generated, and the design is as it was.");

// Picker rows of a reference column: a field made from one gets the
// referenced table's description column under it.
bool isReferenceRow(const Node *row)
{
    return row->image() == QLatin1String("reffield")
        || row->image() == QLatin1String("reffieldbutton");
}

// Whether there is a design to replace: nodes under the root, or a group
// without a node of its own (a virtual one) that the new groups take the
// place of.
bool hasDesign(const NodeTree &tree)
{
    bool design = tree.count() > 1;
    for (size_t g = 1; g < gaGroups.size() && g <= 2 && !design; ++g)
        design = gaGroups[g].Grpi > 0;
    return design;
}

// A text column gets a yes/no companion.
bool isTextColumn(const Node *row)
{
    const tTableField *record = gpTableFieldOfNode(row);
    if (!record || record->iDomainIndex < 1 || size_t(record->iDomainIndex) >= gaDomains.size())
        return false;
    return gaDomains[size_t(record->iDomainIndex)].lDataType == kDataTypeText;
}

// Where a new node goes: as the last child of the node or directly after it.
struct Position
{
    Node *node = nullptr;
    qint16 relation = kChild;
};

// After the last child of parent, or as its first child when it has none.
Position afterLastChild(Node *parent)
{
    if (!parent)
        return {};
    if (Node *last = parent->lastChild())
        return {last, kNext};
    return {parent, kChild};
}

// Grows the groups to hold index and gives index a fresh group.
tGroup &freshGroup(qint32 index)
{
    if (gaGroups.size() < size_t(index) + 1)
        gaGroups.resize(size_t(index) + 1);
    gInitGroup(index);
    return gaGroups[size_t(index)];
}

} // namespace

void TreeCommands::mGenerateFormCommand()
{
    // The links of the generated design are rebuilt at its end, over the
    // form commands: commands that are due are read first, and when they
    // cannot be nothing is generated (their load has said why).
    if (!mEnsureCommandsLoaded())
        return;
    if (m_tree.count() > 1) {
        // Only an explicit Yes replaces the design: a question whose text
        // could not be fetched answers neither Yes nor No.
        if (glShowMessage(0, 8, 52) != vbYes)
            return;
    }
    if (gbMainTableUnavailable()) {
        m_window.showType4Dialog(*this);
        if (!mbOkPressed)
            return;
        gFormContext.sMainTablePackage = gsMainTable.mid(0, 2);
        gFormContext.sMainTableModule = gsMainTable.mid(2, 3);
        gFormContext.sMainTableNumber = gsMainTable.mid(5, 3);
    }
    // One place runs the command's reads and tells their result. What the
    // design is built from is read before anything of it changes: a list
    // the host did not give whole leaves the design as it was. The texts
    // of the generated fields and groups are asked for once these are made;
    // an answer missed there gives the design back as it was. Either way
    // the user is told once.
    const HostAnswerWatch reads;
    m_window.loadTableFieldPicker();
    // The labels the list borrowed from the form are the form's as it
    // stands, whenever the list was filled.
    if (TableFieldPickerServices *picker = tableFieldPickerServices())
        picker->followFormLabels();
    GenerateSources sources;
    if (!mbReadGenerateSources(reads, sources))
        return;
    const bool hadDesign = hasDesign(m_tree);
    // A generation that missed a host answer gives the design back as it
    // was, the main tree with it.
    const DesignSnapshot before(m_tree);
    bool linked = false;
    {
        // A lock is told once the design is back.
        const DictionaryInUseQuiet quiet;
        // The view lets go of the tree while the design is built node by
        // node, and takes the whole of it in once; the texts are read with
        // the new design on view.
        m_window.detachTreeView();
        // The fields made are counted once they are all made: a design a
        // Save could not store is given back before its texts are read.
        // So are the free field slots they take: a form that would take the
        // last one, and run the reserve out for the rest of the run, is
        // given back too.
        m_fieldCountCheckedAtEnd = true;
        m_madeTableFields.clear();
        FieldReserveHold::Result slots;
        {
            const FieldReserveHold reserve;
            mGenerateForm(sources);
            slots = reserve.result();
        }
        m_fieldCountCheckedAtEnd = false;
        if (!gbMadeFieldsAllowed(glActiveFieldCount(), slots, kGenerateTexts, [&] {
                before.restore();
                m_window.attachTreeView();
            }))
            return;
        m_window.attachTreeView();
        // A made field's multi-occurrence label the host lacks in the size
        // it follows is none: one batch for all the fields made.
        mSettleMadeFieldLabels();
        gFetchFieldLabels(1, true);
        gFetchGroupLabels();
        gFetchDomains();
        // A table that gave nothing to an empty design leaves it unchanged.
        if (hadDesign || m_tree.count() > 1)
            gbDesignChanged = true;
        // The form commands were read before anything was built, so the
        // rebuild does not stop for them; a design it could not link is
        // not kept all the same.
        linked = gRebuildPointers();
        // The nodes' texts of the view, written over the linked design: a
        // property's name the host did not give would stand in as its code,
        // so they are read before the design is kept.
        if (linked && reads.allReal())
            m_window.mShowPropertyView(true, true);
    }
    if (!linked || !reads.allReal()) {
        m_window.detachTreeView();
        before.restore();
        m_window.attachTreeView();
        mbPickerRowsRead(reads, kGeneratedNotKeptText);
        return;
    }
    mScrollInView();
    mSelectNode(m_tree.node(kRootKey));
    m_window.scrollToNode(m_tree.selectedItem());
}

namespace {

// The picker's top-level rows, or null when there are none.
NodeTree *pickerRows()
{
    TableFieldPickerServices *picker = tableFieldPickerServices();
    return picker && picker->tvwFields().count() > 0 ? &picker->tvwFields() : nullptr;
}

} // namespace

bool TreeCommands::mbReadGenerateSources(const HostAnswerWatch &reads, GenerateSources &sources)
{
    gFetchDomains();
    const QString formPackage = gFormContext.sPackage.text();
    NodeTree *rows = pickerRows();

    sources.sIndexFields = QString(kSlotListLength, QLatin1Char(' '));
    sources.n = glGetIndexFields(
        gFormContext.sMainTablePackage.text(), gFormContext.sMainTableModule.text(),
        gFormContext.sMainTableNumber.text(), gFormContext.sTableVrcVersion.text(),
        gFormContext.sTableVrcRelease.text(), gFormContext.sTableVrcCustomer.text(),
        sources.sIndexFields);

    // A session of type 4 gives its text columns yes/no companions of the
    // form package's domain "yeno": say once when the host does not know it.
    bool yesNoWanted = false;
    bool yesNoKnown = true;
    if (gbIsSessionType4() && rows) {
        for (Node *row = rows->nodeAt(1)->firstSibling(); row; row = row->next()) {
            rows->setSelectedItem(row);
            if (!isTextColumn(row))
                continue;
            yesNoWanted = true;
            QString version, release, customer, description;
            yesNoKnown = gbGetDomainVrc(formPackage, QStringLiteral("yeno"), 1, version, release,
                                        customer, description);
        }
        rows->setSelectedItem(nullptr);
        // The companions take their lengths from that domain: it is read
        // with the rest, before the design changes.
        if (yesNoWanted && yesNoKnown) {
            giFindOrAddDomain(formPackage + QStringLiteral("yeno"));
            gFetchDomains();
        }
    }
    // The form commands of a design that is replaced become commands of
    // the session: they are read with the rest.
    // Commands that could not be read: nothing is generated (their load
    // has said why).
    if (m_tree.count() > 1 && !mEnsureCommandsLoaded())
        return false;
    if (!mbPickerRowsRead(reads, kNotGeneratedText))
        return false;
    if (yesNoWanted && !yesNoKnown)
        glShowMessage(2, 45, 48, formPackage + QStringLiteral("yeno"));

    // What the fields are made of, read before the first one is made: the
    // columns of every table a reference column refers to (the field made
    // from it gets that table's description column under it), the yes/no
    // domain of the companions, and the definitions and constants of every
    // domain these use.
    TableFieldPickerServices *picker = tableFieldPickerServices();
    if (!gbMainTableUnavailable() && rows && picker) {
        for (Node *row = rows->nodeAt(1)->firstSibling(); row && reads.allReal();
             row = row->next()) {
            const tTableField *record = gpTableFieldOfNode(row);
            if (!record || record->bCombined || row->firstChild() || !isReferenceRow(row))
                continue;
            rows->setSelectedItem(row);
            picker->tvwFields_DblClick();
        }
        rows->setSelectedItem(nullptr);
    }
    if (yesNoWanted)
        giFindOrAddDomain(formPackage + QStringLiteral("yeno"));
    gFetchDomains();
    gFetchEnumConstants();
    return mbPickerRowsRead(reads, kPartsNotReadText);
}

void TreeCommands::mGenerateForm(const GenerateSources &sources)
{
    const bool mainTable = !gbMainTableUnavailable();
    const bool type4 = gbIsSessionType4();
    const QString formPackage = gFormContext.sPackage.text();
    NodeTree *rows = pickerRows();
    const QString &sIndexFields = sources.sIndexFields;
    const qint32 n = sources.n;

    Node *root = m_tree.node(kRootKey);
    if (m_tree.count() > 1) {
        for (qint32 g = 1; size_t(g) < gaGroups.size(); ++g)
            gDeleteItem(QStringLiteral("group"), g);
        tGroup &form = gaGroups[0];
        form.iNrOfSubGroups = 0;
        form.iGroupWidth = 1;
        form.lChildGroup = 0;
        form.lFirstField = 0;
        for (qint32 f = 1; f <= giNrOfFields && size_t(f) < gaFields.size(); ++f)
            gDeleteItem(QStringLiteral("field"), f);
        // The form commands stay, as commands of the session. A command
        // already marked for deletion keeps its mark: turned back into a
        // session command it would be stored again against the user's
        // answer, or updated in a row the store has deleted.
        mEnsureCommandsLoaded();
        const qint32 sessionType = glGetEnumValue(gaCommandTypes, QStringLiteral("session"));
        for (size_t c = 1; c < gaSpecificCommands.size(); ++c) {
            tSpecificCommand &command = gaSpecificCommands[c];
            if (command.nSpecificCommandId < 0 || command.lLinkId == -1)
                continue;
            command.lLinkId = 0;
            command.Grpi = 0;
            command.lFieldId = 0;
            command.nCommandType = quint8(sessionType);
        }
        while (root && root->firstChild())
            m_tree.remove(root->firstChild());
        mSelectNode(root);
    } else if (root && !m_tree.selectedItem()) {
        mSelectNode(root);
    }

    Node *overview = nullptr;
    {
        tGroup &group = freshGroup(1);
        if (n > 0) {
            if (!mainTable) {
                group.sLabelCode = formPackage + QStringLiteral("gen.select");
                group.bShowGroupBox = true;
                group.bGroupInMultiOcc = false;
            } else {
                group.sLabelCode.clear();
                group.bRepeatingGroup = true;
            }
            qint32 index = 1;
            overview = moInsertGroupNode(index);
        } else {
            group.Grpi = -1;
        }
    }
    Node *details = nullptr;
    if (mainTable) {
        tGroup &group = freshGroup(2);
        group.sLabelCode.clear();
        group.bRepeatingGroup = false;
        qint32 index = 2;
        details = moInsertGroupNode(index);
    }

    Node *attachments = nullptr;
    if (rows) {
        // The walk keeps its own row: inserting a reference's description
        // runs the picker's Add, which moves the picker's selection on.
        Node *row = rows->nodeAt(1)->firstSibling();
        rows->setSelectedItem(row);
        while (row && rows->selectedItem() && !gbOutOfResources) {
            const tTableField *record = gpTableFieldOfNode(row);
            const QString rowKey = row->key();
            const QString caption = row->text();
            if (record && !record->bCombined) {
                qint32 keyPosition = 0;
                const bool keyColumn = overview
                    && gbFindInFixedList(gsMainTable + QLatin1Char('.') + record->sFieldName.trimmed(),
                                         sIndexFields, n, keyPosition);
                Position at;
                if (keyColumn) {
                    if (overview->childCount() == 0) {
                        at = {overview, kChild};
                        if (!mainTable && mbType4A) {
                            // From and to headings, once, over the ranges.
                            mbInsertTableField(kChild, overview->key(), QString(), QString(),
                                               QStringLiteral("label"), true, false, false, false,
                                               false, false);
                            if (Node *fromHeading = overview->lastChild()) {
                                mbInsertTableField(kChild, fromHeading->key(), QString(),
                                                   QString(), QStringLiteral("label"), false,
                                                   false, false, false, false, false);
                            }
                            at = afterLastChild(overview);
                        }
                    } else {
                        at = afterLastChild(overview);
                    }
                } else if (mainTable) {
                    at = afterLastChild(details);
                }

                if (at.node && !mainTable) {
                    if (!mbType4A) {
                        // A heading with the column's own label over its range.
                        mbInsertTableField(at.relation, at.node->key(), rowKey, QString(),
                                           QStringLiteral("label"), true, false, false, false,
                                           false, false);
                        at = {overview->lastChild(), kChild};
                    }
                    const bool from = at.node
                        && mbInsertTableField(at.relation, at.node->key(), rowKey, caption,
                                              QStringLiteral("ntfield"), true, false, false,
                                              false, false, false);
                    if (!mbType4A)
                        at = {overview->lastChild(), kChild};
                    else
                        at = {from ? m_tree.selectedItem() : nullptr, kChild};
                    if (at.node) {
                        mbInsertTableField(at.relation, at.node->key(), rowKey, caption,
                                           QStringLiteral("ntfield"), false, false, false, false,
                                           false, false);
                    }
                } else if (at.node) {
                    mbInsertTableField(at.relation, at.node->key(), rowKey, caption, row->image(),
                                       true, false, false, false, false, false);
                    // The referenced table's columns were listed before the
                    // design changed; one that listed none is not asked again.
                    if (row->firstChild())
                        gInsertTableDescField();
                }
            }

            if (type4 && isTextColumn(row)) {
                Position at;
                if (!attachments) {
                    tGroup &group = freshGroup(2);
                    group.bRepeatingGroup = false;
                    group.bShowGroupBox = true;
                    group.sLabelCode = formPackage + QStringLiteral("gen.attachments");
                    mSelectNode(root);
                    qint32 index = 2;
                    attachments = moInsertGroupNode(index);
                    at = {attachments, kChild};
                } else {
                    at = afterLastChild(attachments);
                }
                if (at.node) {
                    rows->setSelectedItem(row);
                    mbInsertTableField(at.relation, at.node->key(), rowKey, caption,
                                       QStringLiteral("ntfield"), false, true, false, false,
                                       false, false);
                }
            }

            row = row->next();
            rows->setSelectedItem(row);
        }
        rows->setSelectedItem(nullptr);
    }

    if (n > 1 && overview)
        mSortIndexFieldsInOverview(overview, sIndexFields, n);
}

void TreeCommands::mSortIndexFieldsInOverview(Node *oOverview, const QString &sIndexFields,
                                              qint32 n)
{
    if (!oOverview)
        return;
    m_window.hideTreeForBulkWork();
    const bool mainTable = !gbMainTableUnavailable();
    const QString mainTableCode = gFormContext.sMainTablePackage.text()
        + gFormContext.sMainTableModule.text() + gFormContext.sMainTableNumber.text();
    // The key position of a child of the overview, 0 for none. Without a
    // main table the range's from-field stands for it: under its label
    // heading, or the child itself with from and to on one line.
    const auto keyPosition = [&](const Node *child) {
        const Node *fieldNode = mainTable || mbType4A ? child : child->firstChild();
        if (!fieldNode || !gbIsFieldKey(fieldNode->key()))
            return 0;
        const qint32 slot = glKeyIndex(fieldNode->key());
        if (!gbIsFieldSlot(slot))
            return 0;
        const QString fieldName = gaFields[size_t(slot)].sFieldName;
        const QString name = mainTable
            ? fieldName
            : mainTableCode + QLatin1Char('.') + fieldName.left(fieldName.size() - 2);
        qint32 k = 0;
        return gbFindInFixedList(name, sIndexFields, n, k) ? k : 0;
    };
    // Key by key, in key order, each key field moves up one place at a time
    // until it stands right below those placed before it. (Moving each child
    // in the order met would push a key field that already stood above its
    // place down again, and end in another order.) The from-heading of one
    // line ranges stays first.
    qint32 place = !mainTable && mbType4A ? 2 : 1;
    for (qint32 k = 1; k <= n; ++k) {
        Node *keyField = nullptr;
        for (Node *child = oOverview->firstChild(); child && !keyField; child = child->next()) {
            if (keyPosition(child) == k)
                keyField = child;
        }
        // A key column without a field (a combined one) takes no place.
        if (!keyField)
            continue;
        mSelectNode(keyField);
        for (qint32 p = mlGetSiblingPosition(keyField) + 1; p > place; --p)
            mMoveNodeUpOne();
        ++place;
    }
    m_window.showTreeAfterBulkWork();
}

} // namespace qme
