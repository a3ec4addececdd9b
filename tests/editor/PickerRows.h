#pragma once

// Rows of the table-field picker as its load leaves them, for the tests of
// the table-field insertion: a record of gaTableFields and its node in the
// tree of a RecordingTableFieldPicker.
//
// Header only, for the test executables of this folder.

#include "ModelDoubles.h"
#include "model/Domains.h"
#include "model/Records.h"
#include "model/globals.h"
#include "platform/NodeTree.h"

#include <QString>

namespace qme::test {

// The row of table's column field, listed under the row refIndex (0 at the
// top level), with its domain "dm" + domain, the label code "dm" + field
// and, when text is not empty, the label text as the picker found it.
inline tTableField pickerColumn(const QString &table, const QString &field,
                                const QString &domain, qint16 refIndex = 0,
                                const QString &text = QString())
{
    tTableField row;
    row.iRefIndex = refIndex;
    row.sTableName = table;
    row.sFieldName = field;
    row.iElement = 1;
    row.sDomainPackage = QStringLiteral("dm");
    row.sDomainCode = domain;
    row.iDomainIndex = giFindOrAddDomain(QStringLiteral("dm") + domain);
    row.sLabelCode = QStringLiteral("dm") + field;
    if (!text.isEmpty()) {
        row.sLabelDescSO = text;
        row.iLabelLengthSO = qint16(text.size());
        row.iLabelHeightSO = 1;
    }
    return row;
}

// The same row made a reference to table (package 2, module 3, number 3
// characters) by its column cuno.
inline tTableField referenceTo(tTableField row, const QString &table)
{
    row.sRefTable = table;
    row.sRefPackage = table.left(2);
    row.sRefModule = table.mid(2, 3);
    row.sRefTableNumber = table.mid(5, 3);
    row.sRefField = QStringLiteral("cuno");
    return row;
}

// Puts row at index of gaTableFields and its node "t_" + index under the
// picker's node of parentKey (the top level when empty): "table.field - "
// and the label text, with the image of a reference or of a plain field.
inline void addPickerRow(RecordingTableFieldPicker &picker, qint32 index, const tTableField &row,
                         const QString &parentKey = QString())
{
    if (gaTableFields.size() <= size_t(index))
        gaTableFields.resize(size_t(index) + 1);
    tTableField &stored = gaTableFields[size_t(index)];
    stored = row;
    stored.sNodeKey = QStringLiteral("t_%1").arg(index);
    giNrOfTableFields = qMax<qint16>(giNrOfTableFields, qint16(index));
    Node *parent = parentKey.isEmpty() ? nullptr : picker.fields.node(parentKey);
    picker.fields.add(parent, NodeTree::Last, stored.sNodeKey,
                      row.sTableName + QLatin1Char('.') + row.sFieldName + QStringLiteral(" - ")
                          + row.sLabelDescSO,
                      row.sRefTable.isEmpty() ? QStringLiteral("tablefield")
                                              : QStringLiteral("reffield"));
}

} // namespace qme::test
