#pragma once

// The check before a store that the form's stored design rows are still
// those this run last read (gaStoredRows): the load's four queries are run
// again and their answers compared with the noted ones, fetch by fetch,
// character by character. Another editor that stored the form in between
// has changed them, and a store of this run's changed rows only would tear
// the other's design (links to fields it no longer has). After this run's
// store the rows are read again, so that its own stores never count as
// another editor's.

namespace qme {

enum class StoredRowsCheck {
    // Every noted query answers as it did.
    Same,
    // A query answers other rows: another editor stored the form.
    Differs,
    // A query could not be defined or fetched completely: what is stored
    // cannot be compared.
    Unreadable,
};

// Runs the queries whose rows are noted (state Read), in the order of the
// load, and stops at the first difference. A query never read in this run
// (a design made without a load) is not compared.
StoredRowsCheck gCheckStoredRows();

// After this run's own store, inside its transaction before the commit (a
// caller whose commit fails puts back what was noted before): reads the
// noted queries again and notes their answers. Queries never read stay so.
// False, with the notes left as they were, when a query could not be read
// completely: the caller then commits nothing, so that what is stored is
// always what is noted.
bool gRereadStoredRows();

} // namespace qme
