#pragma once

// The load of the stored design of the form that gFormContext names: its
// groups (kxadv315), fields (kxadv301 joined with kxadv308), the fields'
// texts (kxadv302), the table-field definitions and domains they use, and
// the form commands (kxadv316), which are then linked to their fields.
//
// Every read is a query on glObjectSet fetched in batches of R = 32750 div
// L rows of L characters: mode 1, then mode 2 while a batch came back with
// exactly R rows, then the query is closed. Progress goes to the status
// bar as status message 5 with the percentage; each table load leaves the
// hourglass set for the caller to restore.

#include <QString>
#include <QtGlobal>

namespace qme {

class ModelHostBridge;

// The load entry: empties the omod list, presets the form's record, loads
// groups ("10%"), fields ("20%" .. "80%") and commands, links the commands
// to the fields and writes the model dump ("90%"). gbDesignChanged is
// cleared first. True when every row was read: false, with
// gbDesignIncomplete set and the log line "Design not loaded completely",
// when a query of the groups, fields or texts could not be defined, or
// when any fetch of groups, fields, texts or commands was refused, answered
// a negative count or brought fewer rows than its count, or the
// table-field definitions or the domains of the fields could not all be
// fetched. A command query that could not be defined leaves
// gbCommandsNotLoaded set and does not fail the load: the commands are
// loaded before their first use. The later steps run in any case, and a
// form without any row is complete.
bool gLoadDesignDefinitions();

// The box of a reload of the form commands that was not answered whole.
inline const QString kFormCommandsNotReadText
    = QStringLiteral("The form commands could not be read from the host; nothing was changed. "
                     "Try again.");
// The same for the reload right after the form commands' own session: the
// session has run, and what it changed in the host is read before the
// commands are next used.
inline const QString kFormCommandsNotReadAfterSessionText
    = QStringLiteral("The form commands could not be read from the host after their session; "
                     "they are shown as they were and are read again before their next use.");

// Reloads the form commands (they are due: gbCommandsNotLoaded), replacing
// the whole list, and links them to the fields. The rows count in the
// numbers of the design the host holds: each is placed as
// mPlaceReloadedCommands (store/CommandRows.h) says, so that a command
// stays on the node it was on, or a session command, whatever the design
// as edited numbers its fields by now. A stored command this run
// marked for deletion (lLinkId -1) stays marked in the list read: the
// next store deletes it. True when the list was read completely.
// Otherwise nothing changes: the list, the notes of its stored rows and
// the fields' links to it stay as they were, and so does
// gbCommandsNotLoaded, so that the next command that needs the list reads
// it again; "not loaded completely" (gbDesignIncomplete) belongs to the
// start's load only. A list read completely is shown at once: the main
// window's field nodes that show a field's form command are written anew
// (MainWindowServices::mShowFieldCommands). The user is told once: a lock by the call path's
// in-use answer (or by the command that answers it itself), any other
// failure with the box notReadText. Within one command a reload that was
// not answered is not tried again: it is false at once.
[[nodiscard]] bool gLoadSpecificCommands(const QString &notReadText = kFormCommandsNotReadText);

// The group load and the field load of the entry; true when their rows
// were read completely (for the fields: with their texts, table-field
// definitions and domains).
bool mLoadGroupDefinitions();
bool mLoadFieldDefinitions();

// Hands the command load to the model's bridge, which the link rebuild,
// the save preparation and the deletion of tree nodes use while
// gbCommandsNotLoaded is set.
void gInstallDesignLoadHooks(ModelHostBridge &bridge);

} // namespace qme
