#pragma once

// The start-up step that completes the form context: the form selection
// when no form is named yet, the session code, the session's description
// (main table, session type, script, session VRC) and the language of the
// design keys.

#include <QString>
#include <QtGlobal>

namespace qme {

// The form the selection starts on: one form of the developers' own system.
// The form language and the user language of the selection are always the
// base language "2".
struct tDeveloperFormDefaults
{
    QString sPackage = QStringLiteral("dm");
    QString sModule = QStringLiteral("ord");
    QString sFormCode = QStringLiteral("1110m0001");
    QString sVrcVersion = QStringLiteral("D01 ");
    QString sVrcRelease = QStringLiteral("00");
    QString sVrcCustomer = QStringLiteral("    ");
};

inline tDeveloperFormDefaults gDeveloperFormDefaults;

// The session of the form selection, the table it works on and the columns
// it hands back.
inline const QString kFormSelectionSession = QStringLiteral("kxadv3500m000");
inline const QString kFormSelectionTable = QStringLiteral("kxadv300");
inline const QString kFormSelectionColumns
    = QStringLiteral("clan ,cpac,cmod ,cfrm ,vers ,rele ,cust ,lanl ,desc");

// The question asked when the selection ended without a form.
inline const QString kNoFormSelectedText
    = QStringLiteral("You didn't select a form; Do you want to select another?");

// Completes gFormContext and gsMainTable. Runs once at start-up, after the
// command line is parsed, the host object exists and the descriptions of
// kxadv200 and kxadv300 are registered.
//
// While the module is blank or the form code empty, the user picks a form
// in the host's form selection, which starts on the developer defaults.
// When none is picked, the question kNoFormSelectedText is asked: No quits
// the host, and once the host object is gone this returns at once; Yes, or
// a quit that failed, shows the selection again. A picked form is
// read-only unless its VRC is a development VRC.
//
// The session is then described by the host in the form's VRC when
// check.form.type accepts the form, else in the VRC the host finds for it.
// When the description fails, the main table and session type of the
// command line stay, and an 8-character main table is split into its parts.
// Ends with the log line "Form Data Loaded".
void gLoadFormData();

// False only when the session has a main table and is of type 1 or 5: the
// features that need the main table are then available.
bool gbMainTableUnavailable();

// The session is of type 4.
bool gbIsSessionType4();

} // namespace qme
