// Makes the file system check access as another user while the guard lives. Root reads and writes
// whatever the permission bits say, so a test of what those bits refuse switches the file-system user
// id (the one file access is checked against) to nobody's; a user other than root stays who they
// are, as the bits refuse them already.
#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

namespace testsupport
{

class OtherFileSystemUser
{
public:
    OtherFileSystemUser() : m_previous(::setfsuid(::geteuid() == 0 ? Nobody : ::geteuid())) {}
    ~OtherFileSystemUser() { ::setfsuid(m_previous); }
    OtherFileSystemUser(const OtherFileSystemUser &) = delete;
    OtherFileSystemUser &operator=(const OtherFileSystemUser &) = delete;

private:
    static constexpr uid_t Nobody = 65534;
    uid_t m_previous;
};

} // namespace testsupport
