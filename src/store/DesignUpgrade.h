#pragma once

// Bringing a loaded design in line with its domains and with the current
// form version. Each changes only the model: a record a rule changes is
// flagged for the next store and gbDesignChanged is set, so that the store
// writes it with the current form version.

#include <QtGlobal>

namespace qme {

// Re-applies the domains to every live field whose domain was read (slots 1 to giNrOfFields):
// no display format on a string field (data types 6 and 11, where the
// field sheet gives none), the default of mandatory enumerated fields,
// linked formats and lengths, the field length. A linked display format
// that only follows its domain is flagged for kxadv301 without counting
// as a change of the design.
void gSyncFieldsWithDomains();
// The same for the live field in slot; true when a rule counted as a
// change. A field whose domain was not read yet (data type 0) is left as
// it is.
bool gSyncFieldWithDomain(qint32 slot);
// The same for a field or picture just made, which then holds at once what
// the load after its first Save brings it to, and what its property sheet
// stores when OK is pressed on it without a change: the values the field
// and picture sheets fix by the field's domain and style, by the sheets'
// own rules (model/FieldSheetRules.h: gFieldDomainRules,
// gbPictureHasOwnSize, kLabelOnlyFieldType, glMoLabelLengthStored), no
// mandatory input and no data alignment on a label-only field, no label
// sizes without a label code, and a one-line multi-occurrence label that
// would follow a field shorter than its single-occurrence label kept in
// that label's size. Every command that makes a field or picture gives it
// these, so that what the Save stores, the sheet shows unchanged and the
// next start gives back unchanged. The field's own change flags are raised
// where a rule changes it; whether the design changed is the making
// command's to say.
void gSyncNewFieldWithDomain(qint32 slot);

// The group and field rules by stored form version, for a design stored
// with a version below glFormVersion. The form's record always counts as
// changed; a field with a label-only control that is a table field shows
// a box (OK only) naming it.
void gUpgradeGroups();
void gUpgradeFields();

} // namespace qme
