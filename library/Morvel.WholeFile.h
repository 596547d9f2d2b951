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
    bool complete = file.open(QIODevice::WriteOnly) && file.write(Bytes) == Bytes.size() && file.flush();
    // A write cut short by the system can still report every byte as written; the size on disk
    // tells the truth.
    complete = complete && file.size() == Bytes.size();
    if (!complete) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, reason));
    }
    if (!file.commit())
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
}

} // namespace MVFiles
