// Reading and writing a file's tags. The system's keeps them in the file's extended attribute;
// tests hand in their own.
#pragma once

#include <QString>
#include <QStringList>

class FileTagAccess
{
public:
    virtual ~FileTagAccess() = default;

    // The file's tags; none when it has none or they cannot be read.
    virtual QStringList read(const QString &path) const = 0;
    // Replaces the file's tags. Throws SarnSystemError.
    virtual void write(const QString &path, const QStringList &tags) const = 0;

    static const FileTagAccess &system();
};
