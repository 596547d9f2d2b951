// Failure messages show texts as texts. GoogleTest finds the printer by argument-dependent lookup,
// so it lives in the global namespace, as QString does.
#pragma once

#include <QString>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
