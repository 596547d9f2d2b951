// The editor's own finding that a run names a record the file no longer holds (another program
// deleted it, or a list shows a row that was never stored). SQLite reported nothing: the statements
// did what they were asked. Start-up shows it under the caption of the configuration's errors.
#pragma once

#include <Morvel.Errors.h>

class ERecordNotStored : public Exception
{
public:
    using Exception::Exception;
};
