// The failure to decode a reply of the hosted web API.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

class SarnDesktopDecodingError : public std::exception
{
public:
    enum class Kind {
        NotAnObject,  // the body is not JSON, or its top level is not one object
        MissingValue, // a required key is missing or null
        WrongType,    // a value of another JSON type, or a number that is not a whole integer
    };

    SarnDesktopDecodingError(Kind kind, QString path);

    Kind kind() const { return m_kind; }
    // Where the fault sits: keys joined by "." and list positions in brackets, as in
    // "mySarns.items[2].sarnUrl"; empty for the body itself.
    const QString &path() const { return m_path; }
    // What people are shown: the same words as any other unexpected reply of the service.
    QString message() const;
    // The kind and the path, for logs.
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_path;
    QByteArray m_what;
};
