#pragma once

// How often the simulated host waited for another program's lock while a
// test gave a command: counted by the host itself (each statement that met
// the lock, sim::SqliteStatement::locksMet), not by the clock, so that a
// machine busy with other work changes nothing.

#include "vemosim/SqliteStatement.h"

namespace qme::test {

// The locks the host's statements met from its making on: a command that
// waited for a lock once, not once per call it made, met one.
class LockWaits
{
public:
    quint64 count() const { return sim::SqliteStatement::locksMet() - m_start; }

private:
    quint64 m_start = sim::SqliteStatement::locksMet();
};

} // namespace qme::test
