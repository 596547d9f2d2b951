// The title bar of a window of one size: the system menu and closing, neither minimise nor maximise.
// Without the customize hint the platform adds its own buttons.
#pragma once

#include <Qt>

inline constexpr Qt::WindowFlags FixedDialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                    Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
