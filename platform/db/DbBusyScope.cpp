#include "DbBusyScope.h"

namespace
{
// Database calls run on the GUI thread only, so a plain counter serves.
int g_depth = 0;
std::function<void(bool)> &Hook()
{
    static std::function<void(bool)> hook;
    return hook;
}
} // namespace

DbBusyScope::DbBusyScope()
{
    if (g_depth++ == 0 && Hook())
        Hook()(true);
}

DbBusyScope::~DbBusyScope()
{
    if (--g_depth == 0 && Hook())
        Hook()(false);
}

void DbBusyScope::SetHook(std::function<void(bool busy)> hook)
{
    Hook() = std::move(hook);
}
