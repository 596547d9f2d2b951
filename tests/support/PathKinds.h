// Things other than a regular file, made at a path, for tests of code that must leave them alone:
// a folder, a named pipe, a character device (as /dev/null is, made in the test's own folder so
// that a fault replaces that copy and not the system's), and a link to each.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace testsupport
{

enum class PathKind { Folder, NamedPipe, Device, LinkToFolder, LinkToNamedPipe, LinkToDevice };

// Makes one at path; a link leads to path + ".target". False when the system refuses (making a
// device takes the right to).
inline bool MakeAt(PathKind kind, const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    const bool link =
        kind == PathKind::LinkToFolder || kind == PathKind::LinkToNamedPipe || kind == PathKind::LinkToDevice;
    const QString made = link ? path + QStringLiteral(".target") : path;
    const QByteArray name = QFile::encodeName(made);
    bool ok = false;
    switch (kind) {
    case PathKind::Folder:
    case PathKind::LinkToFolder:
        ok = ::mkdir(name.constData(), 0700) == 0;
        break;
    case PathKind::NamedPipe:
    case PathKind::LinkToNamedPipe:
        ok = ::mkfifo(name.constData(), 0600) == 0;
        break;
    case PathKind::Device:
    case PathKind::LinkToDevice:
        ok = ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
        break;
    }
    return ok && (!link || QFile::link(made, path));
}

// What lies at path, to compare before and after: the kind and device number of the entry, and
// for a link what it leads to and the kind of that.
inline std::string Describe(const QString &path)
{
    const auto entry = [](const QByteArray &name, bool follow) {
        struct stat info = {};
        if ((follow ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0)
            return std::string("nothing");
        std::string kind = S_ISREG(info.st_mode)    ? "file"
                           : S_ISDIR(info.st_mode)  ? "folder"
                           : S_ISFIFO(info.st_mode) ? "pipe"
                           : S_ISCHR(info.st_mode)  ? "char device " + std::to_string(major(info.st_rdev)) +
                                                         "," + std::to_string(minor(info.st_rdev))
                           : S_ISLNK(info.st_mode) ? "link"
                                                   : "other";
        return kind;
    };
    const QByteArray name = QFile::encodeName(path);
    const std::string own = entry(name, false);
    if (own != "link")
        return own;
    return "link to " + QFileInfo(path).symLinkTarget().toStdString() + ", " + entry(name, true);
}

} // namespace testsupport
