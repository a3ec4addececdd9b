// Fields made from rows of the table-field picker: the one creator every
// table field goes through, the drop of the picker's selected row onto the
// main tree, and the picker's Add.

#include "editor/TreeCommands.h"

#include "editor/MainWindow.h"
#include "editor/NodeTexts.h"
#include "host/CallPath.h"
#include "host/FormData.h"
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
#include "platform/Platform.h"
#include "platform/Prompts.h"
#include "store/DesignUpgrade.h"
#include "store/DomainFetchers.h"
#include "store/LabelFetchers.h"

namespace qme {

namespace {

// Relations of a new node to its relative node.
constexpr qint16 kRelationNext = 2;
constexpr qint16 kRelationChild = 4;

// Control types a table field takes.
constexpr qint32 kControlNone = 0;
constexpr qint32 kControlCheckBox = 1;
constexpr qint32 kControlListBox = 2;
constexpr qint32 kControlText = 6;

// Data types of domains.
constexpr qint16 kTypeEnum = 7;
constexpr qint16 kTypeText = 10;

// Fixed codes of the generated labels and of the yes/no domain, each after
// the form package.
const QString kFromHeadingLabel = QStringLiteral("gen.from.uc");
const QString kToHeadingLabel = QStringLiteral("gen.to.uc");
const QString kFromLabel = QStringLiteral("gen.from.lc");
const QString kToLabel = QStringLiteral("gen.to.lc");
const QString kHyphenLabel = QStringLiteral("gen.hyphen");
const QString kYesNoDomain = QStringLiteral("yeno");

const QString kHeadingName = QStringLiteral("label.only");

// The picker row of index; row 0, never filled, for an index that names
// none.
const tTableField &tableFieldRow(qint32 row)
{
    static const tTableField none;
    if (row < 0 || size_t(row) >= gaTableFields.size())
        return none;
    return gaTableFields[size_t(row)];
}

// The node selected in the loaded picker; null without one.
const Node *pickerSelection()
{
    TableFieldPickerServices *picker = tableFieldPickerServices();
    return picker ? picker->tvwFields().selectedItem() : nullptr;
}

// The domain of index, or null for an index that names none.
const tDomain *domainAt(qint32 index)
{
    if (index < 1 || size_t(index) >= gaDomains.size())
        return nullptr;
    return &gaDomains[size_t(index)];
}

// The domain's data type; 0 for an index that names none.
qint16 dataTypeOf(qint32 domainIndex)
{
    const tDomain *domain = domainAt(domainIndex);
    return domain ? domain->lDataType : 0;
}

// A domain of these data types cannot be shown by a field.
bool isRefusedDataType(qint16 dataType)
{
    return dataType == 8 || dataType == 14;
}

// What a refusal for the row names: the table field it stands for.
QString msRowItem(const tTableField &row)
{
    return QStringLiteral("the table field \"%1.%2\"").arg(row.sTableName, row.sFieldName);
}

const QString kNotInserted = QStringLiteral("the field was not inserted");

// The picker's selected row may become a field: its domain is read, and a
// domain of data type 8 or 14 is refused, with the box only when asked
// for. A domain that could not be read refuses the row; what the user is
// told of it gbDomainReadFor says, with outcome as what became of the field.
bool mbPickedRowAllowed(bool bShowError, const QString &outcome)
{
    const Node *selected = pickerSelection();
    if (!selected)
        return true;
    const tTableField &row = tableFieldRow(glKeyIndex(selected->key()));
    if (!gbDomainReadFor(row.iDomainIndex, msRowItem(row), outcome))
        return false;
    if (!isRefusedDataType(dataTypeOf(row.iDomainIndex)))
        return true;
    if (bShowError)
        glShowMessage(2, 28, 48, domainAt(row.iDomainIndex)->sDataTypeDesc);
    return false;
}

// The domain key (package and code) the field made of row takes: none
// for a heading, the form package's yes/no domain for a yes/no companion,
// the row's own otherwise.
QString msNewFieldDomain(const tTableField &row, bool bHeading, bool bYesNoField)
{
    if (gbMainTableUnavailable()) {
        if (bHeading)
            return QString();
        if (bYesNoField)
            return gFormContext.sPackage.text() + kYesNoDomain;
    }
    return row.sDomainPackage + row.sDomainCode;
}

// The name the field made of row takes: in a session with a main table the
// row's table, "." and column; without one a heading's, or the column with
// the suffix of a from-field, a to-field or a yes/no companion.
QString msFieldNameOfRow(const tTableField &row, bool bHeading, bool bFromField, bool bYesNoField)
{
    if (!gbMainTableUnavailable())
        return row.sTableName + QLatin1Char('.') + row.sFieldName;
    if (bHeading)
        return kHeadingName;
    if (bYesNoField)
        return row.sFieldName + QStringLiteral(".txt");
    return row.sFieldName + (bFromField ? QStringLiteral(".f") : QStringLiteral(".t"));
}

quint8 fieldTypeValue(const QString &name)
{
    return quint8(glGetEnumValue(gaFieldTypes, name));
}

// A column of another table than the main table (a heading has no table)
// is shown, not entered: as a workflow status field, or as a dependent
// display field.
void mSetShownColumnType(tField &field, const tTableField &row)
{
    if (row.bWorkflowField) {
        field.lFieldType = fieldTypeValue(QStringLiteral("workflow.status"));
    } else {
        field.lFieldType = fieldTypeValue(QStringLiteral("display"));
        field.bDependent = true;
    }
}

// The control, lengths and display format the field takes from its domain
// (sDomainPackage and sDomainCode).
void mSetDomainValues(qint32 slot)
{
    tField &field = gaFields[size_t(slot)];
    field.nDomainIndex = giFindOrAddDomain(field.sDomainPackage + field.sDomainCode);
    // Read with its constants before the field was made
    // (mbInsertTableField).
    const qint16 dataType = dataTypeOf(field.nDomainIndex);
    field.lControl = kControlNone;
    switch (dataType) {
    case 6:
    case 11:
        field.lControl = kControlText;
        break;
    case kTypeEnum:
        if (domainAt(field.nDomainIndex)->bIsCheckBox) {
            field.lControl = kControlCheckBox;
            field.iYesValue = domainAt(field.nDomainIndex)->nYesValue;
        } else {
            field.lControl = kControlListBox;
        }
        break;
    case kTypeText:
        field.iFieldLength = 50;
        field.iFieldHeight = 5;
        field.iMaxDispLen = 50;
        field.bLinkDisplFormatToDomain = false;
        field.bLinkMaxDisplLenToDomain = false;
        break;
    default:
        break;
    }
    if (dataType == kTypeText)
        return;
    if (const tDomain *domain = domainAt(field.nDomainIndex)) {
        field.iMaxDispLen = domain->iMaxDispLen;
        field.iMaxInpLen = domain->iMaxInpLen;
        field.sDisplayFormat = domain->sDisplayFormat;
    }
    field.iFieldLength = giComputeFieldLength(qint16(slot));
}

// The default of a to-field: the highest value its domain's data type can
// hold, none for a date or a time.
void mSetToFieldDefault(tField &field)
{
    const tDomain *domain = domainAt(field.nDomainIndex);
    const qint16 dataType = domain ? domain->lDataType : 0;
    const qint32 display = domain ? qMax<qint32>(domain->iMaxDispLen, 0) : 0;
    const qint32 input = domain ? qMax<qint32>(domain->iMaxInpLen, 0) : 0;
    field.bDefault = true;
    switch (dataType) {
    case 1:
    case 2:
    case 3:
        field.sDefaultValue = QString(display, QLatin1Char('9'));
        break;
    case 6:
    case 7:
    case 11:
        field.sDefaultValue = QStringLiteral("fmax($#)");
        break;
    case 9:
    case 12:
        field.sDefaultValue.clear();
        field.bDefault = false;
        break;
    default:
        field.sDefaultValue = QString(display, QLatin1Char('9'));
        if (field.iMaxInpLen > 0)
            field.sDefaultValue += QLatin1Char('.') + QString(input, QLatin1Char('9'));
        break;
    }
}

// The column itself, in a session with a main table.
void mSetMainTableColumn(qint32 slot, const tTableField &row)
{
    tField &field = gaFields[size_t(slot)];
    field.bTableRef = !row.sRefPackage.trimmed().isEmpty();
    field.bIsTableField = true;
    field.sTableDefault = row.sInitialValue;
    field.bTableMandatory = row.bMandatory;
    field.iElement = row.iElement;
    field.sDomainPackage = row.sDomainPackage;
    field.sDomainCode = row.sDomainCode;
    mSetDomainValues(slot);
    tField &set = gaFields[size_t(slot)];
    set.bImmediateBehind = true;
    if (row.sTableName != gsMainTable)
        mSetShownColumnType(set, row);
}

// A heading of a selection form: the label above the from-field, or the
// one above the to-field.
void mSetHeading(tField &field, bool bFromField, bool bType4A)
{
    const QString package = gFormContext.sPackage.text();
    field.sDomainCode.clear();
    field.sDomainPackage.clear();
    field.iLabelLengthMO = 999;
    field.sLabelDescMO.clear();
    field.iLabelHeightMO = 0;
    field.iTableFieldIndex = 0;
    field.lFieldType = fieldTypeValue(QStringLiteral("display"));
    field.lLabelPosition = bType4A ? 2 : 1;
    // A from-heading on its own line keeps the column's label.
    if (bFromField && !bType4A)
        return;
    field.sLabelCode = package + (bFromField ? kFromHeadingLabel : kToHeadingLabel);
    field.iLabelLengthSO = 10;
    field.iLabelHeightSO = 1;
}

// A from-field, to-field or yes/no companion of a selection form.
void mSetRangeField(qint32 slot, const tTableField &row, bool bFromField, bool bYesNoField)
{
    tField &field = gaFields[size_t(slot)];
    if (bYesNoField) {
        field.sDomainPackage = gFormContext.sPackage.text();
        field.sDomainCode = kYesNoDomain;
    } else {
        field.sDomainPackage = row.sDomainPackage;
        field.sDomainCode = row.sDomainCode;
    }
    field.bImmediateBehind = false;
    field.iElement = row.iElement;
    mSetDomainValues(slot);
    tField &set = gaFields[size_t(slot)];
    if (bYesNoField) {
        set.bDefault = true;
        set.sDefaultValue = set.sDomainPackage + set.sDomainCode + QStringLiteral(".no");
    } else if (!bFromField) {
        mSetToFieldDefault(set);
    }
}

// The labels of the range fields of a column of the main table: a hyphen
// between from and to on one line, "from" and "to" before each on lines of
// their own.
void mSetRangeLabels(tField &field, bool bFromField, bool bType4A)
{
    const QString package = gFormContext.sPackage.text();
    if (bType4A) {
        if (!bFromField) {
            field.sLabelCode = package + kHyphenLabel;
            field.iLabelLengthSO = 1;
            field.iLabelHeightSO = 1;
            field.sLabelDescSO.clear();
        }
    } else {
        field.sLabelDescSO.clear();
        field.lLabelPosition = 3;
        field.sLabelCode = package + (bFromField ? kFromLabel : kToLabel);
        field.iLabelLengthSO = 10;
        field.iLabelHeightSO = 1;
    }
    field.iLabelLengthMO = 999;
    field.sLabelDescMO.clear();
    field.iLabelHeightMO = 0;
}

// The reference columns that lead from the main table to the column of
// row, outermost first, each as table "." column, joined by ","; "1" for a
// column of the listed table itself. A chain of references that runs in a
// circle ends where a row comes again.
QString msReferencePath(const tTableField &row)
{
    qint32 r = row.iRefIndex;
    if (r == 0)
        return QStringLiteral("1");
    QString path;
    QSet<qint32> seen;
    while (r != 0 && !seen.contains(r)) {
        seen.insert(r);
        const tTableField &reference = tableFieldRow(r);
        const QString column = reference.sTableName + QLatin1Char('.') + reference.sFieldName;
        path = path.isEmpty() ? column : column + QLatin1Char(',') + path;
        r = reference.iRefIndex;
    }
    return path;
}

} // namespace

bool TreeCommands::mbInsertTableField(qint16 relation, const QString &sRelativeKey,
                                      const QString &sTableFieldKey, const QString &sText,
                                      const QString &sImage, bool bFromField, bool bYesNoField,
                                      bool bShowError, bool bInitialHidden,
                                      bool bInitialHiddenOverview, bool bInitialHiddenDetails)
{
    if (gbOutOfResources)
        return false;
    const tTableField named
        = tableFieldRow(sTableFieldKey.isEmpty() ? 0 : glKeyIndex(sTableFieldKey));
    // A name the load removes would not come back once stored: no field is
    // made, and nothing is asked of the host for it.
    const QString name = msFieldNameOfRow(named, sText.isEmpty(), bFromField, bYesNoField);
    if (gbLoadRemovesField(name)) {
        gTellLoadRemovesField(name);
        return false;
    }
    const QString &outcome = m_notInsertedOutcome.isEmpty() ? kNotInserted : m_notInsertedOutcome;
    if (!mbPickedRowAllowed(bShowError, outcome))
        return false;
    gLogMessage(QStringLiteral("----- mbInsertTableField ------, ") + sRelativeKey
                + QStringLiteral(", ") + sTableFieldKey + QStringLiteral(", ") + sText);
    Node *relative = m_tree.node(sRelativeKey);
    if (!relative || (relation != kRelationChild && relation != kRelationNext))
        return false;
    // The field takes its lengths, format and control from its domain:
    // without the host's definition it is not made at all.
    {
        const QString domain = msNewFieldDomain(named, sText.isEmpty(), bYesNoField);
        if (!domain.trimmed().isEmpty()
            && !gbDomainReadFor(giFindOrAddDomain(domain), msRowItem(named), outcome))
            return false;
    }

    QString key;
    const qint32 slot = glAddItem(QStringLiteral("field"), key);
    if (!gbIsFieldSlot(slot))
        return false;
    {
        tField &field = gaFields[size_t(slot)];
        field.sFieldName = name;
        if (bInitialHidden) {
            field.bInitialHidden = true;
            field.bFieldInSingleOcc = false;
        }
        if (bInitialHiddenOverview)
            field.bInitialHiddenOverview = true;
        if (bInitialHiddenDetails) {
            field.bInitialHiddenDetails = true;
            field.bFieldInSingleOcc = false;
        }

        field.bIsTableField = false;
        field.bDependent = false;
        field.sInpRefExpr = QStringLiteral("1");
        field.bTableRef = false;
        field.sTableDefault.clear();
        field.bTableMandatory = false;
        if (!sTableFieldKey.isEmpty()) {
            field.iTableFieldIndex = qint16(glKeyIndex(sTableFieldKey));
            const tTableField &row = tableFieldRow(field.iTableFieldIndex);
            if (row.iRefIndex == 0) {
                field.sLabelCode = row.sLabelCode;
                if (!row.sLabelCode.isEmpty()) {
                    field.sLabelDescSO = row.sLabelDescSO;
                    field.iLabelLengthSO = row.iLabelLengthSO;
                    field.iLabelHeightSO = row.iLabelHeightSO;
                }
            }
        }
    }

    if (!gbMainTableUnavailable()) {
        mSetMainTableColumn(slot, tableFieldRow(gaFields[size_t(slot)].iTableFieldIndex));
        if (gbIsFieldKey(sRelativeKey) && relation == kRelationChild) {
            const qint32 parent = glKeyIndex(sRelativeKey);
            if (gbIsFieldSlot(parent))
                gaFields[size_t(parent)].bImmediateBehind = true;
        }
    } else {
        {
            tField &field = gaFields[size_t(slot)];
            field.bIsTableField = false;
            field.bDependent = !bYesNoField && !bFromField;
            if (sText.isEmpty())
                mSetHeading(field, bFromField, mbType4A);
        }
        if (!sText.isEmpty())
            mSetRangeField(slot, tableFieldRow(gaFields[size_t(slot)].iTableFieldIndex),
                           bFromField, bYesNoField);
        tField &field = gaFields[size_t(slot)];
        const tTableField &row = tableFieldRow(field.iTableFieldIndex);
        if (sText.isEmpty() || row.sTableName != gsMainTable)
            mSetShownColumnType(field, row);
        else if (!bYesNoField)
            mSetRangeLabels(field, bFromField, mbType4A);
    }

    tField &field = gaFields[size_t(slot)];
    const tTableField &row = tableFieldRow(field.iTableFieldIndex);
    field.bMandatoryInput = false;
    field.nTableNrOfElements = row.iNrOfElements;
    field.sInpRefExpr = msReferencePath(row);
    // What the load gives the field from its domain, given now: a linked
    // input length follows the domain (none for a heading) also where the
    // domain's own values were not taken above, so that the next start
    // finds the field as the Save stored it.
    gSyncNewFieldWithDomain(slot);

    const QString text = msFieldProps(slot, QString(), m_window.fieldView());
    // The text row holds the default and the reference path; without it a
    // reload would give the field neither.
    if (!field.sDefaultValue.isEmpty()
        || (!field.sInpRefExpr.isEmpty() && field.sInpRefExpr != QStringLiteral("1")))
        field.bChanged302 = true;

    Node *node = m_tree.add(relative, NodeTree::Relation(relation), key, text, sImage);
    if (!node) {
        gDeleteItem(QStringLiteral("field"), slot);
        return false;
    }
    field.sNodeKey = key;
    if (relation == kRelationChild)
        relative->setExpanded(true);
    m_tree.setDropHighlight(node);
    m_tree.setSelectedItem(node);

    gLogMessage((row.bWorkflowField ? QStringLiteral("Workflow Status Field '")
                                    : QStringLiteral("TableField '"))
                + field.sFieldName.trimmed() + QStringLiteral("' Inserted into Tree"));
    m_madeTableFields << slot;
    return true;
}

void TreeCommands::mSettleMadeFieldLabels(qsizetype from)
{
    const QList<qint32> made = m_madeTableFields.mid(from);
    m_madeTableFields.resize(qMin(from, m_madeTableFields.size()));
    for (const qint32 slot : gSettleLinkedMoLabels(made)) {
        const QString key = gaFields[size_t(slot)].sNodeKey;
        if (Node *node = key.isEmpty() ? nullptr : m_tree.node(key))
            node->setText(msFieldProps(slot, key, m_window.fieldView()));
    }
}

void TreeCommands::mDropFromTableFields(const QString &sKey)
{
    gLogMessage(QStringLiteral("----- mDropFromTableFields ------"));
    const Node *picked = pickerSelection();
    const Node *target = m_tree.node(sKey);
    // The row makes one field: none past the most a Save stores.
    if (picked && target && !m_fieldCountCheckedAtEnd
        && !gbFieldCountAllows(glActiveFieldCount() + 1, kFieldAdded, kNoFieldAdded))
        picked = nullptr;
    if (picked && target) {
        qint16 relation = 0;
        const Node *highlight = m_tree.dropHighlight();
        if (gbIsGroupKey(sKey)) {
            relation = kRelationChild;
        } else if (picked->parent() && highlight
                   && gbTableFieldMatchesField(picked->parent()->key(), highlight->key())) {
            // A column listed under a reference goes under the form field
            // made from that reference.
            relation = kRelationChild;
        } else if (mbInsertPositionAllowed(target)) {
            relation = kRelationNext;
        } else if (!target->firstChild()) {
            relation = kRelationChild;
        } else {
            glShowMessage(2, 9, 48);
        }
        if (relation != 0
            && mbInsertTableField(relation, sKey, picked->key(), picked->text(), picked->image(),
                                  false, false, true, false, false, false))
            gbDesignChanged = true;
    }
    mScrollInView();
}

bool TreeCommands::mDropFromPicker()
{
    const Node *target = m_tree.dropHighlight();
    if (!target)
        return false;
    const QString key = target->key();
    // The Add and the drop are a command of their own: one that meets the
    // dictionary in use waits for it and says so once.
    const CommandScope command;
    busyPointer().setBusy(true);
    gbTreeVisible = false;
    m_window.hideTreeForBulkWork();
    // The field's texts are read as it is made (its label, in a view that
    // shows labels): a read not answered gives the design back as it was,
    // with the main tree, and the user is told once, with the design back.
    const HostAnswerWatch reads;
    const DesignSnapshot before(m_tree);
    // Within Generate form or the hidden table fields (a reference's
    // description), the making command settles the labels of all its
    // fields at its end.
    const bool ownCommand = !m_fieldCountCheckedAtEnd;
    if (ownCommand)
        m_madeTableFields.clear();
    const qsizetype firstMade = m_madeTableFields.size();
    {
        const DictionaryInUseQuiet quiet;
        mDropFromTableFields(key);
        if (ownCommand && reads.allReal())
            mSettleMadeFieldLabels(firstMade);
    }
    if (!reads.allReal())
        before.restore();
    gbTreeVisible = true;
    m_window.showTreeAfterBulkWork();
    busyPointer().setBusy(false);
    if (gbDictionaryInUseInCommand())
        gTellDictionaryInUse(kDictionaryInUseReadText);
    return true;
}

void TreeCommands::mMoveTableField(const QString &sKey)
{
    // The row inserted is the picker's selected one, which Add passes.
    Q_UNUSED(sKey);
    gLogMessage(QStringLiteral("----- mMoveTableField ------"));
    mDropFromPicker();
}

bool TreeCommands::mbPickerRowsRead(const HostAnswerWatch &reads, const QString &notBuilt) const
{
    const TableFieldPickerServices *picker = tableFieldPickerServices();
    if (reads.allReal() && (!picker || picker->listComplete()))
        return true;
    gLogMessage(notBuilt);
    if (gbDictionaryInUseInCommand())
        gTellDictionaryInUse(kDictionaryInUseReadText);
    else
        prompts().messageBox(notBuilt, vbExclamation | vbOKOnly, kApplicationTitle);
    return false;
}

} // namespace qme
