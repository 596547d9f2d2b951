// Tells a test that a connection has begun to wait for another program's lock, so that the other
// program lets go while the wait is on for sure, never after a guessed delay. SQLite sleeps through
// its file-system layer (the VFS) between tries, both in its busy handler and when the connection
// layer tries again by itself; a VFS that passes everything to the system's own and counts those
// sleeps is put in as the default for the connections opened from then on.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace testsupport
{

class LockWaitSignal
{
public:
    // Counts from now. Connections opened before stay on the system's VFS and are not watched.
    LockWaitSignal()
    {
        State &state = Shared();
        std::lock_guard<std::mutex> lock(state.mutex);
        m_start = state.sleeps;
    }
    LockWaitSignal(const LockWaitSignal &) = delete;
    LockWaitSignal &operator=(const LockWaitSignal &) = delete;

    // Blocks until a watched connection has slept waiting for a lock since the construction, or
    // Stop() was called (the wait being over), or timeout passed; answers whether it slept.
    bool WaitForWaiting(std::chrono::milliseconds timeout = std::chrono::minutes(1))
    {
        State &state = Shared();
        std::unique_lock<std::mutex> lock(state.mutex);
        state.changed.wait_for(lock, timeout, [&] { return state.sleeps > m_start || m_stopped; });
        return state.sleeps > m_start;
    }

    // Releases WaitForWaiting(), for the case that no wait ever came.
    void Stop()
    {
        State &state = Shared();
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            m_stopped = true;
        }
        state.changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        long long sleeps = 0;
        sqlite3_vfs *system = nullptr;
        sqlite3_vfs watching{};
    };

    static int Sleep(sqlite3_vfs *, int microseconds)
    {
        State &state = Shared();
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            ++state.sleeps;
        }
        state.changed.notify_all();
        return state.system->xSleep(state.system, microseconds);
    }

    // Installed once and kept for the whole test program: a connection keeps its VFS while open.
    static State &Shared()
    {
        static State *state = [] {
            auto *made = new State;
            made->system = sqlite3_vfs_find(nullptr);
            made->watching = *made->system;
            made->watching.pNext = nullptr;
            made->watching.zName = "lock-wait-signal";
            made->watching.xSleep = &Sleep;
            sqlite3_vfs_register(&made->watching, 1);
            return made;
        }();
        return *state;
    }

    long long m_start = 0;
    bool m_stopped = false;
};

} // namespace testsupport
