// Writing a file whole: the bytes go to a temporary file beside it, which replaces the file only
// once every byte is on disk. A failure (full disk, size limit, crash) leaves the old file as it was.
#pragma once

#include "Morvel.Errors.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace MVFiles
{

// Raises EInOutError when the file cannot be written completely.
inline void WriteWholeFile(const QString &FileName, const QByteArray &Bytes)
{
    QSaveFile file(FileName);
    // Unbuffered, every write reaches the system at once: one cut short by a full disk or a size limit
    // takes what fits, and writing the rest then fails with the system's reason for it.
    bool complete = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    for (qint64 done = 0; complete && done < Bytes.size();) {
        const qint64 written = file.write(Bytes.constData() + done, Bytes.size() - done);
        complete = written > 0;
        done += written;
    }
    // A write cut short by the system can still report every byte as written; the size on disk
    // tells the truth.
    complete = complete && file.size() == Bytes.size();
    if (!complete) {
        const QString reason =
            file.error() == QFileDevice::NoError
                ? QStringLiteral("Only %1 of %2 bytes were written.").arg(file.size()).arg(Bytes.size())
                : file.errorString();
        file.cancelWriting();
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, reason));
    }
    if (!file.commit())
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
}

} // namespace MVFiles
