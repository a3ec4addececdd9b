#pragma once

// Creation of the simulated host, for the composition root to register as
// an automation class.

#include "vemosim/VemoSimulator.h"

#include <memory>

#include <QString>

namespace qme::sim {

// A new simulator configured from the environment. Returns an empty
// pointer when a creation failure is pending (see failNextCreation): the
// reason is then written to the standard error output and to *reason.
std::shared_ptr<VemoSimulator> createVemoSimulator(QString *reason = nullptr);

// Makes the next createVemoSimulator() fail with reason, once. Applies to
// the whole process; a second call before that creation replaces the
// reason.
void failNextCreation(const QString &reason);

// Drops a pending creation failure.
void clearCreationFailure();

} // namespace qme::sim
