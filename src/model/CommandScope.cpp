#include "model/CommandScope.h"

#include "model/globals.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace qme {

namespace {

struct EndHook
{
    qint32 id;
    std::function<void()> run;
};

int g_depth = 0;
quint64 g_lastCommand = 0;
qint32 g_lastHookId = 0;
bool g_runningHooks = false;
std::vector<EndHook> g_hooks;

// The command each mark was last set in; 0: none.
std::array<quint64, size_t(CommandMark::HostAnswerMissed) + 1> g_marks {};

quint64 &markOf(CommandMark mark)
{
    return g_marks[size_t(mark)];
}

} // namespace

CommandScope::CommandScope()
{
    if (g_depth++ == 0)
        ++g_lastCommand;
}

CommandScope::~CommandScope()
{
    if (--g_depth == 0)
        gRunCommandEndHooks();
}

bool gbCommandOpen()
{
    return g_depth > 0;
}

quint64 gCommandNumber()
{
    return g_depth > 0 ? g_lastCommand : 0;
}

qint32 giAddCommandEndHook(std::function<void()> hook)
{
    g_hooks.push_back({++g_lastHookId, std::move(hook)});
    return g_lastHookId;
}

void gRemoveCommandEndHook(qint32 id)
{
    std::erase_if(g_hooks, [id](const EndHook &hook) { return hook.id == id; });
}

void gRunCommandEndHooks()
{
    // A command a hook opens and closes does not run the hooks again.
    if (g_runningHooks)
        return;
    g_runningHooks = true;
    // A hook may add or remove hooks: one added runs from the next end on,
    // one removed does not run any more.
    std::vector<qint32> ids;
    for (const EndHook &hook : g_hooks)
        ids.push_back(hook.id);
    for (const qint32 id : ids) {
        const auto found = std::find_if(g_hooks.begin(), g_hooks.end(),
                                        [id](const EndHook &hook) { return hook.id == id; });
        if (found != g_hooks.end()) {
            const std::function<void()> run = found->run;
            run();
        }
    }
    g_runningHooks = false;
}

void gSetCommandMark(CommandMark mark)
{
    markOf(mark) = gCommandNumber();
}

bool gbCommandMarked(CommandMark mark)
{
    const quint64 command = gCommandNumber();
    return command != 0 && markOf(mark) == command;
}

void gClearCommandMark(CommandMark mark)
{
    if (gbCommandMarked(mark))
        markOf(mark) = 0;
}

HostAnswerWatch::HostAnswerWatch() : m_missedBefore(glHostAnswersMissed) { }

bool HostAnswerWatch::allReal() const
{
    return !m_failed && glHostAnswersMissed == m_missedBefore;
}

DictionaryInUseWatch::DictionaryInUseWatch() : m_before(glDictionaryInUseCount) { }

bool DictionaryInUseWatch::met() const
{
    return glDictionaryInUseCount != m_before;
}

} // namespace qme
