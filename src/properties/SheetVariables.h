#pragma once

// The form variables of the property sheet: one set per sheet, kept while
// the sheet is hidden, shared by every rule of the sheet and by the
// property checks that call back into it.

#include <QString>
#include <QtGlobal>

namespace qme {

// The sheet's kind, as its window's Tag holds it.
inline const QString kFormSheet = QStringLiteral("Form &Properties");
inline const QString kGroupSheet = QStringLiteral("Group &Properties");
inline const QString kFieldSheet = QStringLiteral("Field &Properties");
inline const QString kPictureSheet = QStringLiteral("Picture &Properties");

struct tSheetVariables
{
    // The field shown is a column of a table, refers to another table, is
    // mandatory in its table; read and set from outside the sheet too.
    bool mbCurrentIsTableField = false;
    bool mbCurrentTableRef = false;
    bool mbCurrentTableMandatory = false;

    // The last focus check failed; the next one is skipped once.
    bool mbValidationFailed = false;
    // The tab page (1 to 7) shown on the field sheet.
    qint32 miCurrentTab = 0;
    // The item shown: its index in gaGroups (0 the form) or gaFields.
    qint32 mlIndex = 0;
    // The field's nDomainIndex and sTableDefault when the sheet was filled;
    // Cancel gives them back, whatever the rules changed since.
    qint16 miOldDomainIndex = 0;
    QString msOldTableDefault;
    // The image of the field's node when the sheet was opened, and the one
    // it gets on OK.
    QString msOldNodeImage;
    QString msNodeImage;
    // The control style of an enumerated field: 1 check box, 2 list, 3 option set.
    qint32 miEnumControl = 0;
    // The fill is running; the enabling rules wait for its end.
    bool mbFilling = false;
    // What the table field last read says of itself.
    qint16 miTableNrOfElements = 0;
    bool mbTableRef = false;
    bool mbTableMandatory = false;
    QString msTableDefault;
    // The field name was checked after its last change.
    bool mbFieldNameChecked = false;
    // The other boxes a zoom button lets the focus leave unchecked: checked
    // since their last change (the fill counts as a check).
    bool mbDomainChecked = true;
    bool mbLabelCodeChecked = true;
    bool mbLabelCodePictChecked = true;
    bool mbGroupLabelCodeChecked = true;
    bool mbMessageChecked = true;
    bool mbZoomToChecked = true;
    bool mbZoomReturnFieldChecked = true;
    bool mbSearchDescChecked = true;
    // The field label code whose texts and sizes the sheet shows: the
    // record's after the fill, then the one each look-up filled. A code in
    // the box that differs was typed and not looked up yet.
    QString msLabelCodeShown;
    bool mbIconChecked = true;
    // A label search by description ran since its box got the focus.
    bool mbLabelSearchDone = false;
    bool mbPictLabelSearchDone = false;
    bool mbGroupLabelSearchDone = false;

    // Kept while the sheet is loaded: the field sheet has been shown once;
    // the field whose page the tab strip last switched; the list of label
    // positions lost its "right of the field" entry.
    bool mbFieldTabsInitialised = false;
    qint32 mlLastTabFieldIndex = 0;
    bool mbLabelPosItemRemoved = false;
};

} // namespace qme
