// Makes the file system check access as another user while the guard lives. Root reads and writes
// whatever the permission bits say, so a test of what those bits refuse switches the file-system user
// id (the one file access is checked against) to nobody's; a user other than root stays who they
// are, as the bits refuse them already.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <sys/fsuid.h>
#include <unistd.h>

namespace testsupport
{

class OtherFileSystemUser
{
public:
    OtherFileSystemUser() : m_previous(::setfsuid(Id())) {}
    ~OtherFileSystemUser() { ::setfsuid(m_previous); }
    OtherFileSystemUser(const OtherFileSystemUser &) = delete;
    OtherFileSystemUser &operator=(const OtherFileSystemUser &) = delete;

    // The user whose rights file access is checked against while a guard lives.
    static uid_t Id() { return ::geteuid() == 0 ? Nobody : ::geteuid(); }

    // Makes the folder name in parent and gives it to the user the guard switches to, so that the
    // files that user makes in it are theirs, and theirs to chmod; parent lets everyone pass to it.
    // Root hands the folder over (a switched file-system user holds none of root's rights over
    // files); anyone else owns it already. Answers the folder's path, or nothing on failure.
    static QString MakeFolder(const QString &parent, const QString &name)
    {
        const QString folder = QDir(parent).filePath(name);
        if (!QDir(parent).mkpath(name) ||
            !QFile::setPermissions(parent, QFile::permissions(parent) | QFile::ExeGroup | QFile::ExeOther))
            return {};
        if (::geteuid() == 0 && ::chown(QFile::encodeName(folder).constData(), Nobody, gid_t(-1)) != 0)
            return {};
        return folder;
    }

private:
    static constexpr uid_t Nobody = 65534;
    uid_t m_previous;
};

} // namespace testsupport
