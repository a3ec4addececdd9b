#pragma once

// The program-wide state of the design definition store. Every variable
// lives for the whole run.

#include "model/HostFill.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qme {

// ---- Enumeration cache ------------------------------------------------------
// The settings-store application of the cache: this text and the user
// language. Sections are the enumerations' names, keys their values.
inline const QString kEnumCacheApplication = QStringLiteral("Quillmar Editor\\Enums\\Language.");

// The six enumerations of the editor, in the order they are read; the host
// knows each as a domain of the package "kx".
inline const QStringList kEditorEnumerations {
    QStringLiteral("adv.typf"), QStringLiteral("adv.zoom"), QStringLiteral("adv.adju"),
    QStringLiteral("adv.lpos"), QStringLiteral("adv.type"), QStringLiteral("adv.btyp"),
};

// The package of the editor's enumerations in the host.
inline const QString kEnumPackage = QStringLiteral("kx");

// Whether the enumerations' last fill (gENUM_FillEnums) was complete.
inline HostFill gEnumsFill;

// The cache counts as present when this setting of the data alignments is
// not empty (and every enumeration has a section).
inline const QString kEnumCacheMarkerSection = QStringLiteral("adv.adju");
inline const QString kEnumCacheMarkerKey = QStringLiteral("1");

// ---- Design rows and batch fetchers ------------------------------------------
// The most characters one 4GL batch call or one data-access fetch carries.
inline constexpr qint32 kMaxBatchLength = 32750;

// The form version the loaded design was stored with: the start-up sets 13
// before the load, the root group row (and a negative group level above
// it) replace it, and a committed store sets it to glFormVersion.
inline qint32 glStoredFormVersion = 0;

// The last store sent nothing because the form's stored rows were no longer
// those this run had read: another editor stored the form in between.
inline bool gbDesignStoredElsewhere = false;
inline const QString kStoredElsewhereLog
    = QStringLiteral("Design stored by another editor since it was read here; nothing stored");

// The last store sent nothing because the form's stored rows could not be
// read again to be compared: the check's read failed.
inline bool gbStoredRowsUnreadable = false;
inline const QString kStoredRowsUnreadableLog
    = QStringLiteral("Stored design could not be read again; nothing stored");
// The last store wrote its rows, but could not read them back inside its
// transaction: it did not commit, and the caller aborts the transaction.
// What was noted of the stored rows stands, and a later store writes the
// same change again.
inline bool gbStoredRowsNotReadBack = false;
inline const QString kStoredRowsNotReadBackLog
    = QStringLiteral("Stored design could not be read back before the commit; nothing stored");

// Constants of one enumerated domain asked for at most; set by the design
// load (glComputeEnumConstLimit). While it is 0 the fetchers compute it.
inline qint32 glEnumConstLimit = 0;

} // namespace qme
