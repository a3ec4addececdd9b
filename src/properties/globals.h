#pragma once

// The program-wide state of the property sheet. Every variable lives for
// the whole run.

#include "model/HostFill.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace qme {

// ---- The sheet window ---------------------------------------------------------
inline bool gbPropertiesLoaded = false; // the property sheet has been loaded in this run

// ---- View fields of the session ---------------------------------------------
// The host's key fields of the session's view, asked once per run by the
// view-field rule (properties/ViewFields.h): kHostViewFieldsWidth characters
// in slots of 18, one field name each. Empty means not asked yet; a list
// that came back without entries stays blank and is not asked again, one
// whose answer was missed (gHostViewFieldsFill) is asked again in the next
// command that looks it up.
inline constexpr qsizetype kHostViewFieldsWidth = 576;
inline constexpr qsizetype kHostViewFieldSlot = 18;
inline QString gsHostViewFields;
inline qint32 glHostViewFieldCount = 0; // slots of gsHostViewFields in use
inline HostFill gHostViewFieldsFill;

// ---- Help -----------------------------------------------------------------------
// The sheet's table of help topics has been filled; the start-up clears it
// and the sheet fills the table on first use.
inline bool gbHelpTableFilled = false;
// The help page of each control that has a topic, by control name; filled
// once per run by gInitHelpTopics (properties/SheetHelp.h).
inline QHash<QString, QString> gcolHelpTopics;

// One input control of the loaded sheet that the help filter watches for
// F1 and for the mouse entering it while it is disabled.
struct tSubclassEntry
{
    QString sControl; // the control's name
};
// The watched controls in the order of the sheet's controls; made when the
// sheet is loaded and emptied when it is unloaded.
inline QList<tSubclassEntry> gaSubclass;
// The mouse entering a disabled control has shown once in this run that
// there is no help file; that path does not show it again.
inline bool gbNoHelpFileShownOnEntry = false;

} // namespace qme
