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
    // A query could not be defined or fetched completely, or the rows were
    // lost after an earlier store: what is stored cannot be compared.
    Unreadable,
};

// False when the rows of a query were lost after an earlier store of the
// run: what is stored is not known, and nothing may be stored over it.
bool gbStoredRowsKnown();

// Runs the queries whose rows are noted (state Read), in the order of the
// load, and stops at the first difference. A query never read in this run
// (a design made without a load) is not compared; one whose rows were lost
// makes the check Unreadable without a call.
StoredRowsCheck gCheckStoredRows();

// After this run's own store, inside its transaction before the commit (a
// caller whose commit fails puts back what was noted before): reads the
// noted queries again and
// notes their answers; a query that cannot be read completely is marked
// lost (tRowsPrint::State::Lost), so that nothing is stored over rows not
// known. Queries never read stay so. False when a query was marked lost.
bool gRereadStoredRows();

} // namespace qme
