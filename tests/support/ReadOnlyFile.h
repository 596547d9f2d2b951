// Makes a file or folder unwritable for the running user, also for root (who ignores permission bits): the
// immutable attribute is set for root, the write bits are cleared for everyone else. The guard
// gives the file back on destruction.
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <cerrno>
#include <unistd.h>

namespace testsupport
{

class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(const QString &path) : m_path(path)
    {
        if (::geteuid() == 0) {
            m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0;
            m_ok = m_immutable;
        } else {
            m_ok = QFile::setPermissions(m_path,
                                         QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | Search());
        }
    }
    ~ReadOnlyFile()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        else
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                              QFile::ReadOther | Search());
    }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    // False when the file could not be made read-only here (no chattr, a file system without it).
    bool ok() const { return m_ok; }
    // The system's reason that a refused write into the file gives: the immutable attribute for
    // root, the permissions for anyone else.
    QString reason() const
    {
        return m_immutable ? qt_error_string(EPERM) + QStringLiteral(": the file is marked immutable")
                           : qt_error_string(EACCES);
    }

private:
    // A folder keeps its search bits, so what it holds can still be read.
    QFile::Permissions Search() const
    {
        return QFileInfo(m_path).isDir() ? QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther
                                         : QFile::Permissions();
    }

    QString m_path;
    bool m_ok = false;
    bool m_immutable = false;
};

} // namespace testsupport
