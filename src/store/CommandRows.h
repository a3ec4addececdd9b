#pragma once

// The form commands of a design, each one row of kxadv316 keyed by the form
// key and its serial number sern: the reader of fetched rows, the links of
// the fields to their first command, the row key and the command pass of
// the store. Commands are never inserted here; the host's own form-command
// session makes them.
//
// A row's link type is the name of the gaCommandTypes entry at its btyp
// value; "session", "group" and "field" are kept, any other type (a btyp
// outside the list or an entry without a name included) is passed over.

#include "model/Records.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace qme {

// The kxadv316 columns of the command query: btyp, sern, mscf, sequ.
QString gsCommandQueryColumns();

// Appends the kept rows of one fetched batch to gaSpecificCommands from
// commandIndex on, which advances by one per kept row. Row i is the
// recordLength characters from (i - 1) * recordLength + 1. Logs the row,
// its btyp and its type name, and "Specific Command <text> Loaded" per
// kept row. Reading stops at the end of what the batch received, whatever
// rowCount says: true when rowCount rows were there, false (with a log
// line) when fewer were or rowCount is negative.
bool mParseSpecificCommandRecords(qint32 &commandIndex, const QString &batch, qint32 rowCount,
                                  qint32 recordLength);

// Places the commands of a list read again while the design is edited.
// The rows' sequ counts in the numbers of the design the host holds (the
// last load or the last store that committed), which the parser read
// through the omod list of the design as edited. A row the host holds as
// the list before (previous; same sern, btyp and sequ as its host copies)
// stays where the editor has put its command: on its node, or a session
// command where the user answered so or its node went. Any other row goes
// to the node that bore its number in the host's design: the live field
// whose host copy of the omod is sequ, or the group element sequ - 1,
// neither made in its slot since (bNewInSlot); where no such node is
// left, it becomes a session command. The fields' links to the list are
// the caller's to renew.
void mPlaceReloadedCommands(const std::vector<tSpecificCommand> &previous);

// Sets lCommandIndex of every element of gaFields: the lowest index of a
// command in use and not marked for deletion whose lFieldId is the
// field's, else -1.
void mLinkSpecificCommandsToFields();

// The row key of the command at index (clan, cpac, vers, rele, cust, cmod,
// cfrm, sern) and, in gsRecordValues, its update values (btyp, sequ).
// Empty for an index outside gaSpecificCommands.
QString msSpecificCommandKey(qint32 commandIndex);

// The command pass of the store on the object set of kxadv316: a stored
// command marked for deletion (lLinkId -1) is deleted, a changed one
// updated. False as soon as a record is not placed.
bool mbStoreSpecificCommands(qint32 objectSet);

} // namespace qme
