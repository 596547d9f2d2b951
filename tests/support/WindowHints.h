// What a window of one size tells the window manager about its title bar.
#pragma once

#include <QWindow>
#include <gtest/gtest.h>

namespace testsupport
{

// A title with the system menu and close, and neither minimise nor maximise. Without
// CustomizeWindowHint the platform puts its own full set of buttons on the title bar.
inline void ExpectSystemMenuAndCloseOnly(Qt::WindowFlags flags)
{
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
}

} // namespace testsupport
