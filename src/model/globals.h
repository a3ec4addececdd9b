#pragma once

// The program-wide state of the form model and its services. Every variable
// lives for the whole run; the start-up sets most of them once.

#include "model/OmodList.h"
#include "model/Records.h"
#include "model/StoredRows.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace qme {

class Fonts;

// The registry key of the program, below the current user's hive.
inline const QString kRegistryKey = QStringLiteral("Software\\Vemo\\Quillmar Editor");

// ---- Windows other subsystems look at ---------------------------------------
inline bool gbTableFieldsLoaded = false; // the table-field picker has been loaded
inline bool gbTreeVisible = true;       // the visibility the main tree returns to after bulk work

// ---- Fills from the host ---------------------------------------------------
// How many host answers of this run were no real answers: a call that
// failed (refused, or the dictionary in use), an answer that could not be
// read whole, a text that stood in for the host's. Raised by the call path
// and the readers of answers (gNoteHostAnswerMissed, model/HostFill.h);
// a fill whose run left it unmoved was complete.
inline quint64 glHostAnswersMissed = 0;
// How many calls found the dictionary in use in this run
// (gNoteDictionaryInUse, host/CallPath.h; DictionaryInUseWatch).
inline quint64 glDictionaryInUseCount = 0;

// ---- Log file -------------------------------------------------------------
inline bool gbLogging = false;       // lines are written to the log
inline bool gbLogFirstWrite = false; // the next line is the first of this run
inline QString gsTempPath;           // the temporary folder, no trailing separator
inline QString gsInstallPath;        // the install folder, no trailing separator

// ---- Help -------------------------------------------------------------------
// The help file the start-up chose; "" when there is none. Its pages lie in
// the folder of its name beside it (platform/QtPlatform.h).
inline QString gsHelpFile;

// ---- Default font ---------------------------------------------------------
inline std::shared_ptr<Fonts> goFonts; // the one font measurer of the run
inline qint32 glCharWidth = 0;          // maximum character width of the default font, pixels

// ---- Form versions and the host's character set ----------------------------
// Delivered by the start-up handshake before any table is described.
inline qint32 glFormVersion = 0;       // the form version this editor writes
inline qint32 glSessionTiv = 0;        // the session script's TIV
inline qint32 glToolsRelease = 0;
inline qint32 glBytesPerChar = 0;      // bytes per character of the host's character set
inline qint32 glBackendGeneration = 0;

inline qint32 glGetBackendGeneration()
{
    return glBackendGeneration;
}

// ---- Design model ---------------------------------------------------------
// Element 0 of every array is never a live record, except element 0 of
// gaGroups, which is the form. gResetModelArrays empties them all.
inline std::vector<tGroup> gaGroups;        // element i is group number i + 1
inline std::vector<tField> gaFields;        // slot i holds the field whose lFieldId is i
inline OmodList gaOmodList;                 // omod to slot, entries 1 upward
inline qint16 giNrOfFields = 0;             // highest slot in use during this run
inline bool gbDesignChanged = false;        // the design has changes not yet stored
// The host refused or cut short part of the design's load: what is in the
// model is not the stored design, so nothing of it may be stored this run.
inline bool gbDesignIncomplete = false;
inline const QString kDesignIncompleteLog
    = QStringLiteral("Design not loaded completely; nothing stored");
// The form's stored design rows as this run last read them (the load, and
// the reads after each of its own stores); gResetModelArrays forgets them.
inline tStoredRows gaStoredRows;

// Domains: live records 1 to giNrOfDomains, spare ones up to giDomainCapacity
// (a multiple of 5, the array's upper bound).
inline std::vector<tDomain> gaDomains;
inline qint16 giNrOfDomains = 0;
inline qint16 giDomainCapacity = 0;

// The names of stored fields deleted since the last committed store, each
// once. The store deletes the technical documentation (kxadv150) of every
// name that no live field bears by then, in the transaction of the design
// rows; until then the host keeps it, so that leaving without saving, or
// pasting the field back, loses nothing.
inline QStringList gsPendingDocuDeletes;

// Form commands, elements 1 upward in load order.
inline std::vector<tSpecificCommand> gaSpecificCommands;
inline bool gbCommandsNotLoaded = false;    // load the commands before their next use

// Rows of the table-field picker, 1 to giNrOfTableFields.
inline std::vector<tTableField> gaTableFields;
inline qint16 giNrOfTableFields = 0;

// Icon pictures fetched from the host during this run, 1 upward.
inline std::vector<tIconFile> gaIconFiles;

// ---- Items, links and order numbers ----------------------------------------
inline bool gbOutOfResources = false; // the reserve of free slots ran out in this run
inline bool gbOmodOverflow = false;   // an omod above 32000 was met while the list was built

// Set by the main window, read by the model.
inline bool gbTableFieldsVisible = false; // the table-field picker is open
inline bool gvWorkflowMode = false;       // the picker lists the workflow table's fields

// ---- Enumerations -----------------------------------------------------------
// One constant of an enumeration of the editor.
struct tEnumEntry
{
    QString sName;
    QString sDescription; // the name when the host has none
    qint32 lValue = 0;
};

// Each constant sits at the index of its value (gaDataAlignments: value - 1);
// indexes without a constant hold an empty entry. Filled once at start-up
// from the enumeration cache or the host; element 0 only until then.
inline std::vector<tEnumEntry> gaFieldTypes(1);     // adv.typf, without "input.alone"
// The constants of adv.typf that gaFieldTypes leaves out ("input.alone"),
// filled with the enumerations: values of the host's list that a stored
// design may hold, though the sheet offers none of them.
inline std::vector<tEnumEntry> gaUnlistedFieldTypes;
inline std::vector<tEnumEntry> gaZoomTypes(1);      // adv.zoom
inline std::vector<tEnumEntry> gaDataAlignments(1); // adv.adju
inline std::vector<tEnumEntry> gaLabelPositions(1); // adv.lpos
inline std::vector<tEnumEntry> gaDataTypes(1);      // adv.type
inline std::vector<tEnumEntry> gaCommandTypes(1);   // adv.btyp

// ---- Form versions: the rest of the start-up's version values ---------------
// Set once by the backend check and the form-version step of the start-up.
inline qint32 glBackendRevision = 0; // the last three characters of the backend code as a number
inline qint32 glScriptTiv = 0;       // TIV of the form session's script; 0 when not asked or failed
inline qint32 glVrcTiv = 0;          // TIV of the form's VRC; 0 when the look-up failed

} // namespace qme
