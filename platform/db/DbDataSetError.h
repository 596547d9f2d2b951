// An error of the dataset layer itself, not of SQLite: a required field left empty, an operation
// in the wrong state, a field name that the dataset does not hold. Shown as a plain error.
#pragma once

#include <Morvel.Errors.h>

class DbDataSetError : public Exception
{
public:
    using Exception::Exception;
};
