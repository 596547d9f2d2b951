// The hourglass while the program works (start-up has it follow the database layer's busy spans).
// Busy spans may nest; the cursor shows from the outermost start to the outermost end, and only
// where there is a GUI application.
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
};
