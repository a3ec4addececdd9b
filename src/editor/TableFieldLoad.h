#pragma once

// The loading of the table-field picker, apart from its window: the fields
// of the session's main table (or, in workflow mode, the workflow status
// field of kxocm999) read from the host's table-field dictionary kxadv422
// into gaTableFields and listed in the picker's tree, and the fields of a
// referenced table listed under the reference on demand.
//
// Records and nodes: one record per element of a listed field, at the index
// that its node key "t_<index>" names. A node's text is "table.field", the
// element in round brackets for an array, " - " and the label text once it
// is known; its image is "reffield" for a reference that can be expanded,
// "workflowfield" for the workflow status field and "tablefield" for every
// other field. A combined field without a usable reference gets a record
// but no node at the top level. Label texts are borrowed from the form's
// fields first; the rest are asked of the host afterwards
// (gFetchTableFieldLabels).
//
// The query on kxadv422 is defined only when its table code and the VRC
// the host gives for it are known and safe to quote in a condition
// (gbIsSafeConditionValue); otherwise the table lists nothing and the log
// says why. The host reports its own errors.
//
// The picker window owns the tree and calls this; it shows the hourglass
// around a reference load and the warning for a reference that lists
// nothing.

#include <QHash>
#include <QSet>
#include <QString>
#include <QtGlobal>

namespace qme {

class Node;
class NodeTree;
struct tTableField;

// The table of the workflow status field and the field itself.
inline const QString kWorkflowTable = QStringLiteral("kxocm999");
inline const QString kWorkflowField = QStringLiteral("stts");

// The images of the picker's nodes.
inline const QString kTableFieldImage = QStringLiteral("tablefield");
inline const QString kRefFieldImage = QStringLiteral("reffield");
inline const QString kWorkflowFieldImage = QStringLiteral("workflowfield");

// The record of gaTableFields a picker node names ("t_" and its index);
// null for another node or an index outside the records.
tTableField *gpTableFieldOfNode(const Node *node);

// How a request to list a reference's fields ended.
enum class ReferenceLoad {
    // Nothing was loaded: no node, a node that already has children, or a
    // record that refers to no table.
    NotLoaded,
    // The fields of the referenced table are listed under the node.
    Listed,
    // A load ran and the node still has no children: the referenced table
    // offers no usable field (the window warns with the node's text). The
    // record keeps its reference and can be tried again.
    NothingListed,
    // The load missed a host answer (a lock, a refused call, an answer cut
    // short): nothing of it is kept, the node stays a reference without
    // children, and the next request loads it again.
    Failed,
};

class TableFieldLoad
{
public:
    explicit TableFieldLoad(NodeTree &tree);

    NodeTree &tree() const { return m_tree; }

    // The top level: empties the tree and lists the fields of gsMainTable,
    // or of kxocm999 in workflow mode (gvWorkflowMode), as records from
    // index 1; sets giNrOfTableFields and asks the host for the label
    // texts that no form field lent.
    void mLoadTableFields();

    // Lists the fields of the table sTableName (package 2, module 3,
    // number 3 characters): at the top level with bRefTable false and
    // lRefIndex 0, under the node of the reference record lRefIndex with
    // bRefTable true. lIndex is the index of the first record to write and
    // on return the first index not written. giNrOfTableFields is left to
    // the caller.
    void mLoadTableFieldsFields(const QString &sTableName, bool bRefTable, qint32 lRefIndex,
                                qint32 &lIndex);

    // Borrows a label text from the form: the first field of gaFields 1 to
    // giNrOfFields, in index order, whose label code equals sLabelCode
    // exactly and whose single-occurrence text is not empty gives its text,
    // single-occurrence length and height, and the text is appended to
    // oNode's text (when there is a node). False, with nothing changed,
    // when no field has one.
    bool mGetLabel(const QString &sLabelCode, QString &sLabelDescSO, qint16 &iLabelLength,
                   qint16 &iLabelHeight, Node *oNode);

    // The records 1 to giNrOfTableFields that take a label made to follow
    // the form's fields as they stand (TableFieldPickerServices::
    // followFormLabels): a record whose code a field of the form carries
    // borrows that field's label as the load would; a record that borrowed
    // its label from a field no longer there has its text cleared, and the
    // texts missing are asked of the host (gFetchTableFieldLabels). Records
    // whose labels the host gave and that no field carries stay as they are.
    void mFollowFormLabels();

    // Lists the fields of the table that the record of node refers to under
    // the node (the picker's double click): nothing for a node that already
    // has children or whose record refers to no table. The records are
    // appended after every record loaded so far, giNrOfTableFields grows
    // with them and the missing label texts are asked of the host. A load
    // that missed a host answer keeps nothing (ReferenceLoad::Failed).
    ReferenceLoad mLoadReference(Node *node);

    // The record length of the column set kxadv422fields as the host's
    // texts give it, re-read by every load.
    qint16 recordLength() const { return m_recordLength; }

private:
    // One fetched batch of n rows into records and nodes from lIndex on.
    // False when the batch held fewer rows than n.
    bool mAddTableFieldRows(qint32 &lIndex, const QString &sBlock, qint32 n, bool bRefTable,
                            qint32 lRefIndex, const QString &sTableName);

    void readRecordLength();
    void readCombinedComponents(qint32 lRefIndex);
    bool isCombinedComponent(const QString &sTableName, const QString &sFieldName) const;
    // The condition of the query on the fields of the table; false, with a
    // log line, when the table's VRC is not known or a value cannot be
    // quoted.
    bool mbTableCondition(const QString &sTableName, QString &sVersion, QString &sRelease,
                          QString &sCustomer, QString &sCondition) const;

    struct FormLabel
    {
        QString sText;
        qint16 iLength = 0;
        qint16 iHeight = 0;
    };
    // The label texts of the form's fields by label code, the first field
    // in index order winning; made once per load.
    static QHash<QString, FormLabel> formLabels();

    NodeTree &m_tree;
    qint16 m_recordLength = 0;
    qint32 m_query = 0;
    // The components of a combined reference, "table.field" in slots of
    // kSlotLength characters (host/Catalogue.h), and their number.
    QString m_combinedFields;
    qint32 m_combinedCount = 0;
    // Filled while a load runs, so that mGetLabel need not walk the form's
    // fields for every record.
    QHash<QString, FormLabel> m_formLabels;
    bool m_formLabelsKnown = false;
    // The records whose label was borrowed from a field of the form.
    QSet<qint32> m_borrowed;
    // The records whose borrowed text was cleared and that the host has
    // not given a text yet.
    QSet<qint32> m_labelsToAsk;
};

} // namespace qme
