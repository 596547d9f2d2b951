// Marks the span of one database call for the busy notification (the wait cursor). Nested scopes
// report once: true when the outermost begins, false when it ends.
#pragma once

#include <functional>

class DbBusyScope
{
public:
    DbBusyScope();
    ~DbBusyScope();
    DbBusyScope(const DbBusyScope &) = delete;
    DbBusyScope &operator=(const DbBusyScope &) = delete;

    static void SetHook(std::function<void(bool busy)> hook);
};
