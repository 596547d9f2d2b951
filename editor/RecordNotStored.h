// The editor's own finding that a run names a record the file no longer holds (another program
// deleted it, or a list shows a row that was never stored). SQLite reported nothing: the statements
// did what they were asked. Like every finding it names the file, and start-up shows it under the
// caption of the configuration's errors.
#pragma once

#include <db/DbFinding.h>

class ERecordNotStored : public DbFinding
{
public:
    using DbFinding::DbFinding;
};
