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

// The constants of the host's enumeration behind a list, by value: every
// label position for "cboLabelPosition" and "cboLabelPosPict", every zoom
// type for "cboFieldZoom", every data alignment for "cboDataAli" (the list
// offers only some of them) and every field type for "cboFieldType", those
// gaUnlistedFieldTypes holds included. Empty for any other name, and while
// the enumerations are not loaded.
std::vector<tEnumEntry> gHostListEntries(QStringView list);

// The value a stored row holds in a listed column that the host wrote
// without it (the dictionary's default); the load takes it as it stands,
// and the zoom type of a field that never had one is 0 too.
inline constexpr qint64 kUnsetListValue = 0;

// Whether value is one a design of this editor can hold for the list or the
// options named control, as the sheet stores it or the load reads it:
//   - a list of gHostListEntries: the value of one of its constants, or
//     kUnsetListValue; before the enumeration is loaded no value is known
//     and every value is kept;
//   - "cboYesValue" and "cboLinkedValue": a domain's constant, or 0 when no
//     entry is picked;
//   - kControlTypeOptions: the value of an option, kNoControlType (also the
//     dictionary's default) or kPictureControlType.
// Any other name takes every value.
bool gbSheetCouldChoose(QStringView control, qint64 value);

} // namespace qme
