#pragma once

// Start keys of the host sessions that the editor opens on dictionary
// tables: zooms from the property sheet, the Tools menu and the form
// selection at start-up. A start key is a record buffer holding the leading
// key columns of one table side by side, each at its width.

#include <QString>
#include <QtGlobal>

namespace qme {

// What the keys read of the property sheet: the texts of its boxes as they
// stand, the sheet's kind tag and the table of the zoom-session box. The
// keys on forms, sessions and tables read only the form context and can be
// built from an empty record.
struct tStartKeySources
{
    // The sheet's kind: "Form &Properties", "Group &Properties",
    // "Field &Properties" or "Picture &Properties".
    QString sTag;
    QString txtLabelCode;
    QString txtLabelHeightSO;
    QString txtLabelLengthSO;
    QString txtGroupLabelCode;
    QString txtLabelCodePict;
    QString txtDomainPackage;
    QString txtDomainCode;
    QString txtIcon;
    QString txtMessage;
    QString txtFieldZoomTo;
    QString txtZoomToParallelMenus;
    QString txtFieldName;
    QString txtZoomReturnField;
    QString gsZoomSessionTable;
};

// The two host look-ups the table-field keys make.
class StartKeyLookups
{
public:
    virtual ~StartKeyLookups() = default;

    // The VRC of the table package/module/number; false when the host has
    // none (the outputs are then not used).
    virtual bool gbGetTableVrc(const QString &sPackage, const QString &sModule,
                               const QString &sTableNumber, qint16 iMode, QString &sVersion,
                               QString &sRelease, QString &sCustomer)
        = 0;

    // The table that the table field shown on the sheet refers to; false
    // when it is no reference field.
    virtual bool msGetRefTable(QString &sPack, QString &sMod, QString &sTableNr) = 0;
};

// Writes the column sTableField of the description sTableName into sBuf at
// the column's start (counting no terminator positions when bNoZeroChars is
// set) and returns the column's width. The value is the width characters of
// sField1 from lStartPos, or of sField2 when sField1 is empty, padded with
// blanks. lStartPos 0 marks a number in sField2: it is written as "+" and
// its rounded value zero-filled to width - 1 ("-" for a negative one). A
// buffer shorter than the start gets the value appended. No terminator is
// written. An undescribed column leaves sBuf unchanged and gives 0.
qint16 mFillRecBuf(const QString &sTableName, const QString &sTableField, qint32 lStartPos,
                   QString &sBuf, const QString &sField1, const QString &sField2,
                   bool bNoZeroChars);

// Builds the start key named sTableName into sBuf ("kxadv140_2",
// "kxadv400_2", "kxdsk903", "kxadv450_2", "kxadv200_2", "kxadv200_1",
// "kxadv300_1", "kxadv230_1", "kxadv360_2", "kxadv422_2", "searchdesc",
// "kxadv420_1", "kxadv300"); any other name leaves sBuf unchanged.
// bZoomFieldName chooses, for "kxadv422_2", the field-name zoom (true) or
// the zoom-return-field zoom. Without lookups the table-field keys take the
// form's VRC and no reference table.
void mSetKeyInBuf(const QString &sTableName, QString &sBuf, bool bZoomFieldName,
                  const tStartKeySources &sources = tStartKeySources(),
                  StartKeyLookups *lookups = nullptr);

} // namespace qme
