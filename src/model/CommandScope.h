#pragma once

// The boundary of one command: a store, a load, start-up, or a command of
// the main window's menus, toolbar or keys. What the host answers cannot
// change while a command runs, so a service may keep an answer for the rest
// of the command (the message service keeps status-line texts); nothing may
// be kept across commands, because the user may change the host's texts
// between two of them.
//
// A command opens a CommandScope on the stack for its whole run. Scopes
// nest: a menu command that runs a store opens the store's scope inside its
// own, and only the outermost scope's end ends the command.
//
// Code that collects work for "the end of the command" (for example writes
// it defers) registers an end hook once; every hook runs when an outermost
// scope closes, after the command has closed (gbCommandOpen() is false
// while they run, so what a hook does is done at once, not deferred again;
// a command a hook opens and closes does not run the hooks again).
// The program ends its process without unwinding the stack; it runs the
// hooks itself first (gRunCommandEndHooks).

#include <QtGlobal>

#include <functional>

namespace qme {

class CommandScope
{
public:
    CommandScope();
    ~CommandScope();

    CommandScope(const CommandScope &) = delete;
    CommandScope &operator=(const CommandScope &) = delete;
};

// True while a command runs.
bool gbCommandOpen();

// The number of the command running, counted from 1 in this run; 0 while
// none runs. A value kept with this number belongs to that command only.
quint64 gCommandNumber();

// Registers a hook run at the end of every command, in the order of
// registration; returns its id for gRemoveCommandEndHook.
qint32 giAddCommandEndHook(std::function<void()> hook);
void gRemoveCommandEndHook(qint32 id);

// Runs every end hook now, whether a command runs or not: for the end of
// the program, which does not close the scopes still open.
void gRunCommandEndHooks();

} // namespace qme
