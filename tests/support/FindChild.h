// Tests reach a window's widgets and actions as any outsider does: by their object names, which
// the form files give them.
#pragma once

#include <QObject>
#include <QString>
#include <gtest/gtest.h>

// The descendant of root of type T named name. A missing one fails the test and answers null.
template <typename T> T *Child(const QObject &root, const char *name)
{
    T *child = root.findChild<T *>(QString::fromLatin1(name));
    if (!child)
        ADD_FAILURE() << "no child named " << name;
    return child;
}
