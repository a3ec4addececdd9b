#pragma once

// The host functions that run sessions, in okxdllextint:
//
//   start.vemo.session(T session, T table, T start key, N n, T columns,
//                      T return buffer (out), T extra)
//   select.icon(T image group, T icon name (out))
//   read.tech.doc / write.tech.doc(T language, T package, T module,
//                      T form code, T version, T release, T customer,
//                      T field name)
//   ext.edit.script(T package, T module, T script code)
//
// Each gathers what its session shows into a SessionRequest, hands it to
// the host's provider (VemoSimulator::Config::sessionProvider) and applies
// the answer. A host without a provider answers every session as cancelled
// and says so in the call log. A provider's failure, and an answer the
// host cannot apply, is written to the standard error output and to the
// call's log entry; the call is then answered as cancelled.
//
// start.vemo.session. The session code (trimmed) decides the kind:
//   - pick sessions (hostSessions) on the table argument: the table's
//     rows in key order, opened on the start key (SessionRecord.h); a
//     session that keeps to leading key columns shows only the rows that
//     hold the start key's values there (of the columns the key holds); the
//     columns asked for must be columns of the table's record layout
//     (else host error 7, before the session runs); a choice fills the
//     return buffer with the return record and answers 0;
//   - the form-command session kxadv3518m000: the kxadv316 rows of the
//     form the start key names (a kxadv300 key: clan, cpac, cmod, cfrm,
//     vers, rele, cust); the rows' language is the form's lanl when not
//     blank, else the key's clan. Its edits may touch only these rows
//     (the form key is filled in where an edit leaves it out);
//   - maintenance sessions: the session, table and start key; their
//     edits may touch any table of the dictionary;
//   - the form's own session: a code of at most 13 characters naming a
//     kxadv200 session (package 2, module 3, session code 8) and an empty
//     table: the last dump of a form of that session
//     (catalogueLastFormDump), and the view n asks (1 single-, 0
//     multi-occurrence).
// Any other code, a table the dictionary does not hold, a table without
// a record layout (pick sessions) or a form the key does not name answers
// -1 with the buffer as received. Every answer other than a pick leaves the
// buffer as received, as does an empty column list. Edits are applied in
// one transaction of their own and committed; one the dictionary refuses
// undoes them all. Edits of rows a session showed (the form-command
// session's kxadv316 rows, a field's documentation) are made only over
// those rows as it showed them: once the transaction holds the write lock,
// each row an edit changes or deletes must be as shown, and a key an edit
// makes must still be free; a row another program changed, deleted or made
// since refuses them all, with the reason. The edits (and a saved
// documentation text) are stored through SessionRequest::store while the
// session is open: the write waits the busy time for another program's
// lock like every write of the host, and a lock held past it stores
// nothing and is answered with the one in-use text (dictionaryInUseText),
// the session staying open with what was typed; no text of the database
// driver is shown. A scripted result answers that result. The start key's text must read in the table's layout (else host
// error 4).
//
// select.icon: the icons of the image group (kxdsk903, trimmed
// comparison) with their pictures (catalogueIconPicture); a chosen icon of
// the group answers 0 with output 2 its name padded to 16; no choice
// answers 1.
//
// read.tech.doc, write.tech.doc: the kxadv150 row of key cpac, vers, rele,
// cust, ktex 4, rkey (catalogueTechDocKey: module, form code blank-filled
// to 9, field name), hdre 2. read shows its text (empty when there is
// none); write lets the provider edit it: a saved text replaces it (or
// makes the row), an empty one deletes the row, no choice keeps it. Both
// answer 0. A key text longer than its column is host error 6.
//
// ext.edit.script: shows the text of kxadv230 (cpac, cmod, cprs) and
// answers 0; an unknown script answers 1 without a session.

#include "vemosim/SessionProvider.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qme::sim {

class VemoSimulator;

// A start.vemo.session code that names a session by itself.
struct HostSession
{
    QString code;
    // Pick, FormCommands or Maintenance.
    SessionKind kind = SessionKind::Pick;
    // A pick session's leading key columns, in key order, whose values it
    // takes from the start key: it shows only the rows that hold them.
    QStringList keptColumns;
};

// Every such session: the pick sessions of the property sheet's zooms and
// the form selection, the form-command session and the maintenance
// sessions.
const QList<HostSession> &hostSessions();
// The session of code (compared exactly, after trimming); null for any
// other code.
const HostSession *findHostSession(const QString &session);

// Registers the five functions in sim's okxdllextint. They use sim's
// dictionary, settings and session provider as they are at each call.
void registerSessionFunctions(VemoSimulator &sim);

} // namespace qme::sim
