// Error types of the in-house library. Every routine that fails raises one of these; the editor's
// error boundary shows them. Messages are kept as QString so non-ASCII texts survive.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

class Exception : public std::exception
{
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &Message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A text that does not convert to the number or Boolean asked for.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// A file or stream could not be read or written.
class EInOutError : public Exception
{
public:
    using Exception::Exception;
};

// An index outside a list's bounds.
class EArgumentOutOfRangeException : public Exception
{
public:
    using Exception::Exception;
};

// An argument that the routine cannot work with, such as a path without a folder part.
class EArgumentException : public Exception
{
public:
    using Exception::Exception;
};

// A stream that holds fewer bytes than a record claims, or that refuses the bytes written to it.
class EStreamError : public Exception
{
public:
    using Exception::Exception;
};

class EReadError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};

class EWriteError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};
