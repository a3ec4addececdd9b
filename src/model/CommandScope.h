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

// ---- What holds for the command running only -------------------------------
// The marks by which a command tells the user a thing once and asks the host
// once. Each is set for the command running and reads as set only while that
// command runs; outside a command none reads as set.
enum class CommandMark : quint8 {
    // A call found the dictionary in use: every later call of the command
    // is answered so at once (host/CallPath.h).
    DictionaryInUseMet,
    // The user has been told that the dictionary is in use.
    DictionaryInUseTold,
    // The reload of the form commands was not answered: it is not tried
    // again in the command (store/DesignLoad.h).
    FormCommandsNotRead,
    // A domain the host did not give was told (store/DomainFetchers.h).
    DomainRefusalTold,
    // A name the load removes was refused with its box (model/Items.h).
    LoadRemovalTold,
    // The sheet said that a field label does not exist in the size given,
    // single- or multi-occurrence (properties/LabelSupport.h): the check
    // and the page's look-up of one command say it once. The sheet's own
    // marks, which it reads beside these, are in properties/SheetBoxMarks.h.
    LabelSizeSoUnknownTold,
    LabelSizeMoUnknownTold,
    // A host answer of the command was no real one: a call failed or could
    // not be read whole (gNoteHostAnswerMissed, model/HostFill.h). The last
    // mark bounds the table of marks (CommandScope.cpp).
    HostAnswerMissed,
};

void gSetCommandMark(CommandMark mark);
bool gbCommandMarked(CommandMark mark);
// Clears the mark when the command running set it: a new try of the
// user's inside the command.
void gClearCommandMark(CommandMark mark);

// Watches the host answers from its construction on: the call path and the
// readers of answers count every answer that was no real one
// (gNoteHostAnswerMissed, model/HostFill.h).
class HostAnswerWatch
{
public:
    HostAnswerWatch();
    // A failure the caller found itself (an answer it could not use).
    void fail() { m_failed = true; }
    // True when every host answer since the construction was real and no
    // failure was noted.
    bool allReal() const;

private:
    quint64 m_missedBefore;
    bool m_failed = false;
};

// Tells whether a call found the dictionary in use since it was made
// (gNoteDictionaryInUse, host/CallPath.h).
class DictionaryInUseWatch
{
public:
    DictionaryInUseWatch();
    bool met() const;

private:
    quint64 m_before;
};

} // namespace qme
