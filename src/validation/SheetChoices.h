#pragma once

// What the property sheet's lists and option buttons can give a record,
// kept below the sheet so that the sheet's fill and store and the check of
// a pasted design read the same entries: a value that no entry or option
// gives could not have been chosen on the sheet.

#include "model/globals.h"

#include <QStringView>
#include <QtGlobal>

#include <span>
#include <vector>

namespace qme {

// The control type each option of the field sheet stores; "chkNoControl"
// stores the label-only type. A field whose options are all unusable and
// that is no label-only field stores kNoControlType; a picture is made with
// kPictureControlType and no option changes it.
struct tControlTypeOption
{
    const char *control;
    qint32 value;
};
std::span<const tControlTypeOption> gControlTypeOptions();
inline constexpr qint32 kNoControlType = 0;
inline constexpr qint32 kPictureControlType = 4;
// The value of an option of gControlTypeOptions; -1 for another name.
qint32 glControlTypeOf(QStringView option);
// The name under which the options of the control type are looked at
// together (no control of the sheet bears it).
inline constexpr const char *kControlTypeOptions = "optControlType";

// The constants the lists of a domain's values offer, by value.
inline constexpr qint32 kFirstDomainConstant = 1;
inline constexpr qint32 kLastDomainConstant = 255;

// The entries of a list the sheet fills from an enumeration of the editor,
// in list order: "cboLabelPosition" and "cboLabelPosPict" the label
// positions with a description, "cboFieldZoom" the zoom types with a
// description, "cboDataAli" the data alignments of values 2 and 3 (the
// elements at 1 and 2), as far as the enumeration has them. Empty for any
// other name.
std::vector<tEnumEntry> gListEntries(QStringView list);

// Whether value is one the sheet can store through the list or the options
// named control:
//   - a list of gListEntries: the value of one of its entries; before the
//     enumeration is loaded the list is empty, picks nothing and keeps any
//     value. The data alignment also takes 0, which the sheet stores when
//     the list is disabled, and every other value of its enumeration (the
//     list leaves out "none", which a stored design may hold); the zoom
//     type also takes 0, the value of a field that never had one, which the
//     list shows as its first entry;
//   - "cboYesValue" and "cboLinkedValue": a domain's constant, or 0 when no
//     entry is picked;
//   - kControlTypeOptions: the value of an option, kNoControlType or
//     kPictureControlType.
// Any other name takes every value.
bool gbSheetCouldChoose(QStringView control, qint64 value);

} // namespace qme
