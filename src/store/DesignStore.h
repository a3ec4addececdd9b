#pragma once

// The store of the whole design into the host's design tables in one KIRV
// transaction: groups into kxadv315, fields into kxadv301, kxadv302 and
// kxadv308, form commands into kxadv316, and the deletes of the technical
// documentation (kxadv150) of deleted fields. Records are inserted, updated
// or deleted by their flags; nothing unchanged is sent. After the commit the
// host copies and change flags are brought up to date.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qme {

// The store: status message 10 with the field pass's percentage, the
// object sets opened, the three passes, the documentation deletes and the
// commit, every opened set closed again. The documentation deletes run
// when gsPendingDocuDeletes holds a name and the edit mode is not "r": an
// object set on kxadv150 and mbStoreDocuDeletes. After the commit the log
// gets "Record from table 150 deleted" for each row deleted and the list is
// emptied; a store that fails keeps it for the next one. True when every record was placed and the commit was
// taken. At the start every record's bStoredToggled (and every field's
// b302ExistsToggled) is cleared, so that they name only what this store
// inserted, deleted or wrote first. Shows no box itself. While
// gbDesignIncomplete is set it sends nothing at all: it logs "Design not
// loaded completely; nothing stored" and returns false.
//
// When anything is to be written, the store's write transaction is opened
// first, by a send of the empty buffer (the host takes the write lock then,
// waiting for another editor that holds it), and the form's stored rows are
// read again inside it and compared with what this run last read of them
// (gCheckStoredRows, store/StoredRowsCheck.h); the object sets are opened
// only after that. Rows another editor has stored in between send nothing
// more: the empty transaction is aborted, gbDesignStoredElsewhere is set,
// kStoredElsewhereLog logged, and false returned. Rows that cannot be read
// again send nothing either (gbStoredRowsUnreadable,
// kStoredRowsUnreadableLog, false), unless the read found the dictionary in
// use (gbDictionaryInUseInCommand): then only false. A store that wrote
// anything sends its last buffer without commit, reads the rows once more
// in its transaction (gRereadStoredRows), so that the next store compares
// with what this run stored, and then commits. When that read is not
// answered whole nothing is committed: gbStoredRowsNotReadBack is set,
// kStoredRowsNotReadBackLog logged and false returned, and the caller aborts
// the transaction and turns the stored flags back as after any failed
// store; the notes, the change flags and the host copies stay as they were,
// so that a later store writes the same rows again. A store with nothing to
// write makes neither read.
bool gbStoreDesignDefinitions();

// The group pass (object set of kxadv315) and the field pass (object sets
// of kxadv301, kxadv302 and kxadv308). False as soon as a record, a flush
// or a direct kxadv302 write is refused.
bool mbStoreGroupDefinitions(qint32 groupSet);
bool mbStoreFieldDefinitions(qint32 fieldSet, qint32 textSet, qint32 placementSet);

// For every name of gsPendingDocuDeletes that no live field (slots 1 to
// giNrOfFields) bears, trimmed, check.tech.doc.exists; when the host answers
// that the documentation exists, a delete record of its key (gsTable150Key)
// for documentationSet. deleted receives the names whose record was
// appended. False as soon as a record is refused.
bool mbStoreDocuDeletes(qint32 documentationSet, QStringList &deleted);

// After a store that returned False and an abort the host answered with 0:
// inverts bStored of every group, field slot 1 to giNrOfFields and form
// command whose bStoredToggled is set, turns b302Exists back to False for
// every slot whose b302ExistsToggled is set (the failed store wrote its
// first kxadv302 row, which the abort removed), and clears both marks.
// Shows nothing.
void gRollBackStoredFlags();

// The status text of field slot i of count: i / count as a whole
// percentage, halves rounded up, and "%".
QString gsStorePercentage(qint32 i, qint32 count);

} // namespace qme
