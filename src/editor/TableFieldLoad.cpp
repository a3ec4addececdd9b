/*
 * Reads a table's field rows from the host's dictionary, turns them into records of gaTableFields
 * and lists the records as nodes of the picker's tree. A load reads the record length, checks and
 * builds the query condition, then handles the rows batch by batch; the index in a node's key ties
 * node and record together. A label comes from a form field that carries the same code, and the
 * host is asked for the others once the rows are in. Whoever starts a field load sets
 * giNrOfTableFields from the index it returns, so records above that count are only room.
 */
#include "editor/TableFieldLoad.h"

#include "host/Catalogue.h"
#include "host/HostTexts.h"
#include "host/Kirv.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/Domains.h"
#include "model/HostFill.h"
#include "model/Items.h"
#include "model/Log.h"
#include "model/TextValue.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "store/BatchFetch.h"
#include "store/LabelFetchers.h"
#include "store/RowValues.h"

#include <QStringList>

#include <iterator>
#include <limits>
#include <utility>

namespace qme {

namespace {

// The host's table-field dictionary and the column set its rows are read by.
const QString kFieldTable = QStringLiteral("kxadv422");
const QString kFieldColumnSet = QStringLiteral("kxadv422fields");

// The columns of the query, in the order of the column set.
const QStringList kFieldColumns {
    QStringLiteral("fdno"), QStringLiteral("fdnm"), QStringLiteral("acti"),
    QStringLiteral("dept"), QStringLiteral("clab"), QStringLiteral("pacd"),
    QStringLiteral("cdom"), QStringLiteral("rfpa"), QStringLiteral("rfmo"),
    QStringLiteral("rffn"), QStringLiteral("rffd"), QStringLiteral("mand"),
    QStringLiteral("iniv"), QStringLiteral("comb"),
};

const QString kNodeKeyPrefix = QStringLiteral("t_");

// The host's Boolean "no", which marks an inactive field in acti.
constexpr qint64 kHostNo = 2;

// The option of the label fetch and of the host texts.
constexpr qint16 kLabelFetchOption = -1;
constexpr qint16 kTextOption = 11;

// The array keeps at least this many records free beyond the records in
// use, growing by kGrowthStep when a load leaves fewer; a field that does
// not fit makes it grow by its elements and kFieldGrowth.
constexpr qint32 kSpareRecords = 400;
constexpr qint32 kGrowthStep = 500;
constexpr qint32 kFieldGrowth = 100;

// Record indexes and counts are 16-bit.
constexpr qint32 kMaxRecordIndex = std::numeric_limits<qint16>::max();

QString nodeKey(qint32 index)
{
    return kNodeKeyPrefix + QString::number(index);
}

// The record index a picker node's key names; 0 for another key.
qint32 recordIndexOf(const Node *node)
{
    if (!node || !node->key().startsWith(kNodeKeyPrefix))
        return 0;
    const qint32 index = glKeyIndex(node->key());
    // Records count from 1, which leaves 0 free to mean that the node names none.
    return index >= 1 && size_t(index) < gaTableFields.size() ? index : 0;
}

} // namespace

// The pointer goes into the array itself, so it must not be kept across a load, which can resize
// gaTableFields. The bound is the array's size, not giNrOfTableFields, so a spare record is found
// too.
tTableField *gpTableFieldOfNode(const Node *node)
{
    const qint32 index = recordIndexOf(node);
    return index > 0 ? &gaTableFields[size_t(index)] : nullptr;
}

namespace {

// The highest usable index, with slot 0 counted in the size: 501 slots give 500, an empty array
// gives -1.
qint32 upperBound()
{
    return qint32(gaTableFields.size()) - 1;
}

// The query's column list: each column as "kxadv422.<column>", joined by ", ".
QString fieldColumnList()
{
    // The order must stay that of kFieldColumns, because readFieldRow takes the values of a row in
    // that same order.
    QStringList columns;
    for (const QString &column : kFieldColumns)
        columns << kFieldTable + QLatin1Char('.') + column;
    return columns.join(QStringLiteral(", "));
}

// One row of kxadv422 as the query gives it, texts without blanks around.
struct FieldRow
{
    QString fdnm;
    bool inactive = false;
    qint64 dept = 0;
    QString clab;
    QString pacd;
    QString cdom;
    QString rfpa;
    QString rfmo;
    QString rffn;
    QString rffd;
    bool mandatory = false;
    QString iniv;
    bool combined = false;
};

// Reads the row at position, column after column, and moves position past it.
FieldRow readFieldRow(const QString &block, qint32 &position)
{
    // Each call moves position on, so every column has to be read in order, fdno included,
    // although the row does not keep it. The hash separates that order from the assignments below.
    QHash<QString, QString> values;
    for (const QString &column : kFieldColumns)
        values.insert(column,
                      gvGetNextFieldValue(kFieldColumnSet, column, block, position).toString());
    FieldRow row;
    row.fdnm = values.value(QStringLiteral("fdnm"));
    row.inactive = glImageNumber(values.value(QStringLiteral("acti"))) == kHostNo;
    row.dept = glImageNumber(values.value(QStringLiteral("dept")));
    row.clab = values.value(QStringLiteral("clab"));
    row.pacd = values.value(QStringLiteral("pacd"));
    row.cdom = values.value(QStringLiteral("cdom"));
    row.rfpa = values.value(QStringLiteral("rfpa"));
    row.rfmo = values.value(QStringLiteral("rfmo"));
    row.rffn = values.value(QStringLiteral("rffn"));
    row.rffd = values.value(QStringLiteral("rffd"));
    row.mandatory = gbHostBoolean(values.value(QStringLiteral("mand")));
    row.iniv = values.value(QStringLiteral("iniv"));
    row.combined = gbHostBoolean(values.value(QStringLiteral("comb")));
    return row;
}

// The data type of a domain as the host gives it; 0 when it cannot.
qint16 domainDataType(const QString &domain)
{
    // Only the data type is wanted; the other variables merely receive what gGetDomainInfo hands
    // out. The 0 stands when the call leaves dataType alone.
    qint16 dataType = 0;
    bool checkBox = false;
    QString displayFormat;
    qint16 number5 = 0;
    qint16 number6 = 0;
    qint16 number7 = 0;
    qint32 number8 = 0;
    gGetDomainInfo(domain, dataType, checkBox, displayFormat, number5, number6, number7, number8);
    return dataType;
}

} // namespace

TableFieldLoad::TableFieldLoad(NodeTree &tree) : m_tree(tree) { }

void TableFieldLoad::readRecordLength()
{
    // The text is taken as a number, rounded and fitted into 16 bits. A result of 0 or less, or
    // above kKirvMaxBatch, later makes the field load log a line and list nothing.
    const QString length
        = gsGetText(kFieldColumnSet, kTextRecordLength, QStringLiteral("0"), kTextOption);
    m_recordLength = giFitInt16(glRoundHalfAway(gdValueOfText(length)),
                                QStringLiteral("record length of ") + kFieldColumnSet);
}

void TableFieldLoad::mLoadTableFields()
{
    // Has to come first, since the field load tests m_recordLength but does not read it.
    readRecordLength();
    const QString table = gvWorkflowMode ? kWorkflowTable : gsMainTable;
    // Indexes start again at 1, so the nodes and the index sets of the former records must go
    // together; a leftover entry would be taken for a new record.
    m_tree.clear();
    m_borrowed.clear();
    m_labelsToAsk.clear();
    // Goes in as the first index to write and comes back as the first one not written: after 12
    // records it is 13, and the count becomes 12.
    qint32 lIndex = 1;
    mLoadTableFieldsFields(table, false, 0, lIndex);
    giNrOfTableFields = qint16(lIndex - 1);
    gFetchTableFieldLabels(kLabelFetchOption);
}

ReferenceLoad TableFieldLoad::mLoadReference(Node *node)
{
    if (!node || node->tree() != &m_tree || node->childCount() > 0)
        return ReferenceLoad::NotLoaded;
    const qint32 lRefIndex = recordIndexOf(node);
    if (lRefIndex == 0)
        return ReferenceLoad::NotLoaded;
    // A copy, because the load can resize the array and move the record the name comes from.
    const QString refTable = gaTableFields[size_t(lRefIndex)].sRefTable;
    if (refTable.isEmpty())
        return ReferenceLoad::NotLoaded;

    // Kept for undoing a failed load: each child added expands the node, and an empty first batch
    // changes its image.
    const qint16 loadedBefore = giNrOfTableFields;
    const QString imageBefore = node->image();
    const bool expandedBefore = node->isExpanded();
    // Created before the first host call and tested after the last one, so that record length,
    // query and label texts all count towards the outcome.
    const HostAnswerWatch answers;
    readRecordLength();
    qint32 lIndex = qint32(giNrOfTableFields) + 1;
    mLoadTableFieldsFields(refTable, true, lRefIndex, lIndex);
    giNrOfTableFields = qint16(lIndex - 1);
    gFetchTableFieldLabels(kLabelFetchOption);
    if (!answers.allReal()) {
        // What a load that missed an answer listed is not kept: the records
        // it wrote are room for the next load again.
        while (Node *child = node->firstChild())
            m_tree.remove(child);
        node->setExpanded(expandedBefore);
        node->setImage(imageBefore);
        // With the old count back, the next load starts at the same index and overwrites these
        // records, clearing their entries in m_borrowed and m_labelsToAsk as it goes.
        giNrOfTableFields = loadedBefore;
        return ReferenceLoad::Failed;
    }
    return node->childCount() > 0 ? ReferenceLoad::Listed : ReferenceLoad::NothingListed;
}

void TableFieldLoad::readCombinedComponents(qint32 lRefIndex)
{
    // Emptied before any test, so that a top-level load, which passes 0, and a reference that is
    // not combined both end with no components to leave out.
    m_combinedFields.clear();
    m_combinedCount = 0;
    if (lRefIndex < 1 || size_t(lRefIndex) >= gaTableFields.size())
        return;
    const tTableField &reference = gaTableFields[size_t(lRefIndex)];
    if (reference.bCombined) {
        m_combinedCount = glGetCombinedFields(
            reference.sRefTable + QLatin1Char('.') + reference.sRefField, m_combinedFields);
    }
}

bool TableFieldLoad::isCombinedComponent(const QString &sTableName,
                                         const QString &sFieldName) const
{
    const QString name = sTableName + QLatin1Char('.') + sFieldName.trimmed();
    // The list is one string of fixed slots: slot 2 starts at 2 * kSlotLength, and the blanks that
    // fill a slot are trimmed off. A slot beyond the string's end reads as empty and cannot equal
    // a name, which has at least its dot.
    for (qint32 slot = 0; slot < m_combinedCount; ++slot) {
        if (m_combinedFields.mid(qsizetype(slot) * kSlotLength, kSlotLength).trimmed() == name)
            return true;
    }
    return false;
}

bool TableFieldLoad::mbTableCondition(const QString &sTableName, QString &sVersion,
                                      QString &sRelease, QString &sCustomer,
                                      QString &sCondition) const
{
    const bool workflow = gvWorkflowMode;
    const QString notListed
        = QStringLiteral("Fields of table \"") + sTableName + QStringLiteral("\" not listed: ");
    // Every value of the condition; the table's own code is checked before
    // the host is asked for its VRC.
    QList<std::pair<QString, QString>> values {
        {QStringLiteral("package"), sTableName.mid(0, 2)},
        {QStringLiteral("module"), sTableName.mid(2, 3)},
        {QStringLiteral("table number"), sTableName.mid(5, 3)},
    };
    // Tests the values from the given index on and logs the first one refused. It sees the list by
    // reference, so the second call also covers the values appended after the first.
    const auto safe = [&](qsizetype from) {
        for (qsizetype i = from; i < values.size(); ++i) {
            const auto &[role, value] = values.at(i);
            if (!gbIsSafeConditionValue(value)) {
                gLogMessage(notListed + QStringLiteral("its ") + role + QStringLiteral(" \"")
                            + value
                            + QStringLiteral("\" holds a character that a query condition "
                                             "cannot carry"));
                return false;
            }
        }
        return true;
    };
    if (!safe(0))
        return false;
    if (!gbGetTableVrc(values.at(0).second, values.at(1).second, values.at(2).second,
                       workflow ? 1 : 0, sVersion, sRelease, sCustomer)) {
        gLogMessage(notListed + QStringLiteral("the host gives no VRC for it"));
        return false;
    }
    // This is 3, the index of the version, so the table's own code is not tested twice.
    const qsizetype vrcFrom = values.size();
    values.append({{QStringLiteral("version"), sVersion},
                   {QStringLiteral("release"), sRelease},
                   {QStringLiteral("customer"), sCustomer}});
    if (!safe(vrcFrom))
        return false;

    // The order of the values is the order in which the index parts appear in the condition; the
    // workflow field comes last.
    QStringList quoted;
    for (const auto &value : values)
        quoted << value.second;
    if (workflow)
        quoted << kWorkflowField;
    // The join sets the quotes between the values, the texts around it the outer ones. For
    // kxocm999 with version v, release r and customer c, workflow mode gives kxadv422._index1 =
    // {'kx','ocm','999','v','r','c','stts'}.
    sCondition = kFieldTable
        + (workflow ? QStringLiteral("._index1 = {'") : QStringLiteral("._index2 = {'"))
        + quoted.join(QStringLiteral("','")) + QStringLiteral("'}");
    return true;
}

void TableFieldLoad::mLoadTableFieldsFields(const QString &sTableName, bool bRefTable,
                                            qint32 lRefIndex, qint32 &lIndex)
{
    const bool workflow = gvWorkflowMode;
    if (workflow || gaTableFields.empty())
        gaTableFields.assign(1, tTableField());
    readCombinedComponents(bRefTable ? lRefIndex : 0);
    // lIndex moves only when a record is written, so comparing it with this value tells whether a
    // batch listed anything.
    const qint32 lFirstIndex = lIndex;

    QString version;
    QString release;
    QString customer;
    QString condition;
    // Stays 0 when the record length or the condition is refused; the rows are then skipped, but
    // the spare room at the end is still seen to.
    m_query = 0;
    if (m_recordLength <= 0 || m_recordLength > kKirvMaxBatch) {
        gLogMessage(QStringLiteral("Fields of table \"") + sTableName
                    + QStringLiteral("\" not listed: no record length of ") + kFieldColumnSet);
    } else if (mbTableCondition(sTableName, version, release, customer, condition)) {
        // Records and nodes are appended as the rows arrive, so this sort by fdno is also the
        // order in the picker.
        m_query = glKirvDefineQuery(glObjectSet, fieldColumnList(), kFieldTable, condition,
                                    kFieldTable + QStringLiteral(".fdno"));
    }

    if (m_query > 0) {
        // Only the main table may set the VRC of the form; the VRC of a referenced table or of the
        // workflow table must not replace it.
        if (!bRefTable && !workflow) {
            gFormContext.sTableVrcVersion = version;
            gFormContext.sTableVrcRelease = release;
            gFormContext.sTableVrcCustomer = customer;
        }
        // A reference whose first batch lists nothing shows as a plain field.
        const auto markEmptyReference = [&]() {
            if (bRefTable && lIndex == lFirstIndex) {
                if (Node *reference = m_tree.node(nodeKey(lRefIndex)))
                    reference->setImage(kTableFieldImage);
            }
        };
        // Gathered once for all batches of this load. The flag has to be reset afterwards, or
        // later calls of mGetLabel would look in the emptied hash instead of at the form.
        m_formLabels = formLabels();
        m_formLabelsKnown = true;
        bool firstBatch = true;
        gbFetchQueryRows(m_query, m_recordLength, [&](const QString &batch, qint32 rows) {
            const bool complete
                = mAddTableFieldRows(lIndex, batch, rows, bRefTable, lRefIndex, sTableName);
            if (firstBatch) {
                firstBatch = false;
                markEmptyReference();
            }
            return complete;
        });
        // The first fetch itself failed.
        if (firstBatch)
            markEmptyReference();
        m_formLabelsKnown = false;
        m_formLabels.clear();
        m_query = 0;
    }

    // With 501 slots the upper bound is 500, so a count of 100 still passes, while 101 makes the
    // array grow to 1001.
    if (upperBound() - kSpareRecords < giNrOfTableFields)
        gaTableFields.resize(gaTableFields.size() + kGrowthStep);
}

bool TableFieldLoad::mAddTableFieldRows(qint32 &lIndex, const QString &sBlock, qint32 n,
                                        bool bRefTable, qint32 lRefIndex,
                                        const QString &sTableName)
{
    const bool workflow = gvWorkflowMode;
    // What the rows are compared with under a reference: the record may
    // move when the array grows.
    QString referencedField;
    QString referencedTable;
    if (bRefTable && lRefIndex >= 1 && size_t(lRefIndex) < gaTableFields.size()) {
        referencedField = gaTableFields[size_t(lRefIndex)].sRefField;
        referencedTable = gaTableFields[size_t(lRefIndex)].sRefTable;
    }

    const qsizetype received = gReceivedLength(sBlock);
    // Positions count from 1. The loop below ends after n rows or when the received text is used
    // up, so a block cut short is not read past its end.
    qint32 position = 1;
    qint32 read = 0;
    for (; read < n && position <= received; ++read) {
        const FieldRow row = readFieldRow(sBlock, position);
        // Only a reference leaves rows out: the field it points at, inactive fields and the
        // components of a combined reference. A row left out still counts as read, because
        // continue runs the loop's step, and so the row count at the end stays right.
        if (bRefTable
            && (row.fdnm == referencedField || row.inactive
                || isCombinedComponent(referencedTable, row.fdnm)))
            continue;

        const QString name = sTableName + QLatin1Char('.') + row.fdnm;
        // Bounded before the cast, so that a huge value cannot wrap and a negative one counts as
        // 0. Depth 0 is a plain field with one record, depth 3 an array with three.
        const qint32 depth = qint32(qBound(qint64(0), row.dept, qint64(kMaxRecordIndex)));
        const qint32 elements = qMax(depth, 1);
        // A field is listed whole or not at all: at index 32766 three elements would end at 32768,
        // above the limit of 32767, so the load stops before the first of them.
        if (lIndex + elements - 1 > kMaxRecordIndex) {
            gLogMessage(QStringLiteral("Table-field picker full: ") + name
                        + QStringLiteral(" and the fields after it not listed"));
            return false;
        }
        // With an upper bound of 500, index 498 and depth 5, 503 is too high; the new bound is the
        // larger of 605 and 602, which makes 606 slots.
        if (lIndex + depth > upperBound()) {
            const qint32 upper = qMax(upperBound() + depth + kFieldGrowth,
                                      lIndex + elements - 1 + kFieldGrowth);
            gaTableFields.resize(size_t(upper) + 1);
        }

        // A field without a label code of its own is looked up under its "table.field" name.
        const QString labelCode
            = row.clab.trimmed().isEmpty() ? name : row.clab;
        // The parts make a full table code, "kx", "adv" and "422" giving "kxadv422"; three empty
        // parts mean that there is no reference.
        const QString reference = row.rfpa + row.rfmo + row.rffn;
        // Left empty for a field that cannot be expanded; the node's image and mLoadReference go
        // by that. A combined field keeps its reference without its domain being asked for.
        QString refTable;
        // A reference field whose domain is a text refers to no table the
        // picker can list.
        if (!reference.isEmpty()
            && (row.combined || domainDataType(row.pacd + row.cdom) != kDataTypeText))
            refTable = reference;
        // Found once per row and shared by all its elements; for a combined field no domain is
        // looked up or added.
        const qint16 domainIndex = row.combined ? qint16(0) : giFindOrAddDomain(row.pacd + row.cdom);

        for (qint32 element = 1; element <= elements; ++element) {
            // Held through the whole loop body, so nothing in there may resize gaTableFields; the
            // growing is done above for all elements at once.
            tTableField &t = gaTableFields[size_t(lIndex)];
            // The slot may still hold a record of a load that was not kept.
            t = tTableField();
            const QString suffix = depth > 0
                ? QLatin1Char('(') + QString::number(element) + QLatin1Char(')')
                : QString();
            // A plain field is element 1 of 0, while an array of three has elements 1 to 3 of 3.
            t.iElement = qint16(depth > 0 ? element : 1);
            t.iNrOfElements = qint16(depth);
            t.sTableName = sTableName;
            t.sFieldName = row.fdnm;
            t.sDomainPackage = row.pacd;
            t.sDomainCode = row.cdom;
            t.sRefPackage = row.rfpa;
            t.sRefModule = row.rfmo;
            t.sRefTableNumber = row.rffn;
            t.sRefField = row.rffd;
            t.bMandatory = row.mandatory;
            t.sInitialValue = row.iniv;
            t.bCombined = row.combined;
            t.sLabelCode = labelCode;
            t.bWorkflowField = workflow;
            t.iDomainIndex = domainIndex;
            t.sRefTable = refTable;

            const QString key = nodeKey(lIndex);
            // Ends with the separator, behind which mGetLabel appends the label and after which
            // mFollowFormLabels later replaces it.
            const QString text = name + suffix + QStringLiteral(" - ");
            Node *node = nullptr;
            if (bRefTable) {
                t.iRefIndex = qint16(lRefIndex);
                if (Node *parent = m_tree.node(nodeKey(lRefIndex))) {
                    node = m_tree.add(parent, NodeTree::Last, key, text,
                                      refTable.isEmpty() ? kTableFieldImage : kRefFieldImage);
                    parent->setExpanded(true);
                }
            } else {
                t.iRefIndex = 0;
                QString image;
                if (!refTable.isEmpty())
                    image = kRefFieldImage;
                else if (!row.combined)
                    image = workflow ? kWorkflowFieldImage : kTableFieldImage;
                if (!image.isEmpty())
                    node = m_tree.add(nullptr, NodeTree::Last, key, text, image);
            }
            t.sNodeKey = node ? key : QString();

            // The index may have been used before, so its old marks go before the new record earns
            // its own.
            m_borrowed.remove(lIndex);
            m_labelsToAsk.remove(lIndex);
            if (!(row.combined && refTable.isEmpty()) && !labelCode.isEmpty()
                && mGetLabel(labelCode, t.sLabelDescSO, t.iLabelLengthSO, t.iLabelHeightSO, node))
                m_borrowed.insert(lIndex);
            ++lIndex;
        }
    }
    return gbRowCountMatches(kFieldTable, n, read);
}

void TableFieldLoad::mFollowFormLabels()
{
    const QHash<QString, FormLabel> labels = formLabels();
    // A node's text is the record's name, " - " and its label text.
    const auto showLabel = [this](const tTableField &t, const QString &text) {
        Node *node = t.sNodeKey.isEmpty() ? nullptr : m_tree.node(t.sNodeKey);
        if (!node)
            return;
        const QString separator = QStringLiteral(" - ");
        // Everything after the first separator is replaced: "kxadv422.fdnm - Old" becomes
        // "kxadv422.fdnm - New".
        const qsizetype at = node->text().indexOf(separator);
        if (at >= 0)
            node->setText(node->text().left(at + separator.size()) + text);
    };
    const qint32 last = qMin<qint32>(giNrOfTableFields, qint32(gaTableFields.size()) - 1);
    for (qint32 i = 1; i <= last; ++i) {
        tTableField &t = gaTableFields[size_t(i)];
        if ((t.bCombined && t.sRefTable.isEmpty()) || t.sLabelCode.isEmpty())
            continue;
        const auto found = labels.constFind(t.sLabelCode);
        if (found != labels.constEnd()) {
            // A borrowed label that still equals the field's needs no work, so its node is not
            // touched.
            if (m_borrowed.contains(i) && t.sLabelDescSO == found->sText
                && t.iLabelLengthSO == found->iLength && t.iLabelHeightSO == found->iHeight)
                continue;
            t.sLabelDescSO = found->sText;
            t.iLabelLengthSO = found->iLength;
            t.iLabelHeightSO = found->iHeight;
            m_borrowed.insert(i);
            showLabel(t, found->sText);
        } else if (m_borrowed.remove(i)) {
            // Removing the mark was the test itself: it succeeds only for a record that had
            // borrowed, which is why a label given by the host is not cleared here.
            t.sLabelDescSO.clear();
            t.iLabelLengthSO = 0;
            t.iLabelHeightSO = 1;
            showLabel(t, QString());
            m_labelsToAsk.insert(i);
        }
    }
    // Without a text owing, a call ends here and costs no request to the host.
    if (m_labelsToAsk.isEmpty())
        return;
    gFetchTableFieldLabels(kLabelFetchOption);
    // A text the host did not give is asked again at the next call.
    for (auto at = m_labelsToAsk.begin(); at != m_labelsToAsk.end();) {
        // The bound has to be tested first, since an index above it must not reach the array; such
        // an entry is simply dropped.
        const bool asked = *at > last || !gaTableFields[size_t(*at)].sLabelDescSO.isEmpty();
        at = asked ? m_labelsToAsk.erase(at) : std::next(at);
    }
}

QHash<QString, TableFieldLoad::FormLabel> TableFieldLoad::formLabels()
{
    QHash<QString, FormLabel> labels;
    const qint32 last = qMin<qint32>(giNrOfFields, qint32(gaFields.size()) - 1);
    for (qint32 i = 1; i <= last; ++i) {
        const tField &f = gaFields[size_t(i)];
        // The test for a known code lets the first field win, as a plain insert would replace it
        // with a later one.
        if (!f.sLabelDescSO.isEmpty() && !labels.contains(f.sLabelCode))
            labels.insert(f.sLabelCode, {f.sLabelDescSO, f.iLabelLengthSO, f.iLabelHeightSO});
    }
    return labels;
}

bool TableFieldLoad::mGetLabel(const QString &sLabelCode, QString &sLabelDescSO,
                               qint16 &iLabelLength, qint16 &iLabelHeight, Node *oNode)
{
    // During a load this takes the hash prepared for it, a cheap shared copy; at other times the
    // form's fields are walked afresh.
    const QHash<QString, FormLabel> labels = m_formLabelsKnown ? m_formLabels : formLabels();
    const auto found = labels.constFind(sLabelCode);
    if (found == labels.constEnd())
        return false;
    sLabelDescSO = found->sText;
    iLabelLength = found->iLength;
    iLabelHeight = found->iHeight;
    // Appends and does not replace, so the node's text must not hold a label yet.
    if (oNode)
        oNode->setText(oNode->text() + found->sText);
    return true;
}

} // namespace qme
