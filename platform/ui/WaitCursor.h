// The hourglass while the database works. Busy spans may nest; the cursor shows from the outermost
// start to the outermost end, and only where there is a GUI application.
#pragma once

class WaitCursor
{
public:
    WaitCursor() { Begin(); }
    ~WaitCursor() { End(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

    static void Begin();
    static void End();
    // How many busy spans are open now.
    static int Depth();
    // Shows the cursor whenever the database layer reports itself busy.
    static void FollowDatabase();
};
