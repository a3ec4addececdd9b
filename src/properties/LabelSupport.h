#pragma once

// What the sheet's label look-ups and label searches share: the label's
// controls, its key, the messages they show and the field's
// multi-occurrence step. For the sheet's own files only.

#include <QString>
#include <QtGlobal>

namespace qme {

class SheetControls;

namespace labels {

// The controls of the field's label.
inline const QString kCode = QStringLiteral("txtLabelCode");
inline const QString kSearch = QStringLiteral("txtLabelSearchString");
inline const QString kLengthSO = QStringLiteral("txtLabelLengthSO");
inline const QString kHeightSO = QStringLiteral("txtLabelHeightSO");
inline const QString kLengthMO = QStringLiteral("txtLabelLengthMO");
inline const QString kHeightMO = QStringLiteral("txtLabelHeightMO");
inline const QString kDescSO = QStringLiteral("lblLabelDescSOText");
inline const QString kDescMO = QStringLiteral("lblLabelDescMOText");
inline const QString kLink = QStringLiteral("chkLinkLabLenToDispLen");
inline const QString kPosition = QStringLiteral("cboLabelPosition");
inline const QString kDomainPackage = QStringLiteral("txtDomainPackage");
inline const QString kMaxDispLen = QStringLiteral("txtMaxDispLen");

// The group's.
inline const QString kGroupCode = QStringLiteral("txtGroupLabelCode");
inline const QString kGroupSearch = QStringLiteral("txtLabelSearchGroups");
inline const QString kFrameText = QStringLiteral("lblGroupFrameDescText");
inline const QString kTabText = QStringLiteral("lblGroupTabDescText");

// The picture's.
inline const QString kPictCode = QStringLiteral("txtLabelCodePict");
inline const QString kPictSearch = QStringLiteral("txtLabelSearchPict");
inline const QString kPictLength = QStringLiteral("txtLabelLenPict");
inline const QString kPictHeight = QStringLiteral("txtLabelHghtPict");
inline const QString kPictDesc = QStringLiteral("lblLabelDescTextPict");
inline const QString kPictPosition = QStringLiteral("cboLabelPosPict");

// A search box is emptied once its code has been looked up; after a look-up
// or creation refused because the dictionary was in use (refusedInUse) it
// keeps the description for another try.
void emptySearchBox(SheetControls &controls, const QString &searchBox, bool refusedInUse);

// A label code as every look-up sends it: padded on the right with blanks
// to the width of kxadv422.clab.
QString paddedCode(const QString &code);

// Whether the field's MO length follows its display length.
bool moLengthLinked(const SheetControls &controls);

// The field's MO label looked up in its own size (a failed call shows
// nothing more and leaves the description empty; an unknown size is
// warned of with the MO column's text read with textOption). True when
// found.
bool lookUpMoLabel(SheetControls &controls, const QString &code, qint16 length, qint16 height,
                   qint16 textOption);

// The MO label taken over from the SO label: the description, the height
// and, unless linked, the length. A linked MO length holding "0" takes the
// maximum display length when fillLinkedZero is set.
void moFollowsSo(SheetControls &controls, bool fillLinkedZero);

// The MO label of a new code that the sheet does not look up (a session
// without a main table): the text of the code shown before does not stay
// beside it; it is left unread, for the view or the load that shows it to
// read in its own size.
void moLeftUnread(SheetControls &controls);

// Warning 10: the label does not exist in the size of the column whose
// label is columnLabel, read with textOption; once a command for each size.
void warnUnknownSize(const QString &columnLabel, qint16 textOption);

} // namespace labels

} // namespace qme
