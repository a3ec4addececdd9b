#include "model/CommandScope.h"

#include <algorithm>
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

} // namespace qme
