/*
 * Counts nested busy spans in one global depth and shows the wait cursor only at the outermost
 * level.
 */
#include "WaitCursor.h"

#include <QApplication>
#include <QCursor>

namespace
{

int g_depth = 0;

bool haveGui()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

void WaitCursor::Begin()
{
    if (g_depth++ == 0 && haveGui())
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void WaitCursor::End()
{
    // An unmatched End is ignored, so the depth never goes negative.
    if (g_depth == 0)
        return;
    if (--g_depth == 0 && haveGui())
        QApplication::restoreOverrideCursor();
}

int WaitCursor::Depth()
{
    return g_depth;
}
