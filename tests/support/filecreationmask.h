// Sets the process's file-creation mask for one test and puts the old one back afterwards.
#pragma once

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

namespace sarn::test {

class FileCreationMask
{
public:
    explicit FileCreationMask(mode_t mask)
        : m_previous(::umask(mask))
    {}
    ~FileCreationMask() { ::umask(m_previous); }
    FileCreationMask(const FileCreationMask &) = delete;
    FileCreationMask &operator=(const FileCreationMask &) = delete;

private:
    mode_t m_previous;
};

// The group and others' bits of a file, as a umask of 022 leaves a new file: readable only.
inline QFile::Permissions sharedPermissions(const QString &path)
{
    return QFileInfo(path).permissions() &
           (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);
}

} // namespace sarn::test
