#pragma once

// Creation of the simulated host, for the composition root to register as
// an automation class.

#include "vemosim/VemoSimulator.h"

#include <memory>

#include <QString>

namespace qme::sim {

// A new simulator configured from the environment: the call log of
// VEMO_CALL_LOG, the session provider of sessionProviderFromEnvironment()
// and the dictionary VEMO_DICTIONARY names (a file, or ":memory:"), by
// default vemo.sqlite in the program's data folder (see
// Dictionary::openFromEnvironment). Returns an empty pointer when a
// creation failure is pending (see failNextCreation), the session script
// is unreadable or malformed, or the dictionary cannot be opened or
// created: the reason is then written to the standard error output and to
// *reason, and the class factory answers 429.
std::shared_ptr<VemoSimulator> createVemoSimulator(QString *reason = nullptr);

// The sessions of a simulator the program creates: when VEMO_SESSION_SCRIPT
// names a file (set and not empty), a ScriptedProvider with its script;
// otherwise the InteractiveProvider. Empty, with the reason (file, line and
// column of a malformed script) in *reason, when the script cannot be
// used.
std::shared_ptr<SessionProvider> sessionProviderFromEnvironment(QString *reason = nullptr);

// Makes the next createVemoSimulator() fail with reason, once. Applies to
// the whole process; a second call before that creation replaces the
// reason.
void failNextCreation(const QString &reason);

// Drops a pending creation failure.
void clearCreationFailure();

} // namespace qme::sim
