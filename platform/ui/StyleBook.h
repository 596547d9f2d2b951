// A style book with one style item: the text of a Qt style sheet read from a ".style" file. Loading
// checks the file before anything is applied, so a window never receives a sheet that Qt would
// half-apply: a file that is no regular file or too large, that cannot be read, that is empty, that
// holds binary data, or whose text Qt's style-sheet parser rejects (or that holds no rule at all) is
// refused with EStyleLoadError, and the item is left empty, which is the default look.
#pragma once

#include <Morvel.Errors.h>

#include <QByteArray>
#include <QString>

class QIODevice;

class EStyleLoadError : public Exception
{
public:
    using Exception::Exception;
};

class StyleBook
{
public:
    // The largest style file read; the shipped ones are a few kilobytes.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    // Reads FileName into the first (only) style item. Only a regular file (a link to one counts) of
    // at most MaxFileSize bytes is read. Raises EStyleLoadError; the item is then empty.
    void LoadFromFile(const QString &FileName);
    // Reads the first style item from the open Device; Name stands for it in messages. What the
    // device says of its size is not trusted: a file may grow after it was looked at and /proc files
    // report 0, so at most MaxFileSize bytes are read, and one more refuses the whole.
    void LoadFromDevice(QIODevice &Device, const QString &Name);
    // The style sheet of the first item; empty for the default look.
    const QString &Style() const { return m_style; }
    void Clear() { m_style.clear(); }

    // Checks a style sheet text; answers the reason it is refused, or an empty text when it serves.
    static QString CheckStyleSheet(const QByteArray &bytes, QString *sheet = nullptr);

private:
    QString m_style;
};
