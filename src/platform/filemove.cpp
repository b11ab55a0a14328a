#include "platform/filemove.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

[[noreturn]] void fail(int code)
{
    throw sarn::FileOperationError::fromCode(code);
}

// The system would cut such a path short at the NUL and act on another file.
void refuseEmbeddedNul(const QString &source, const QString &target)
{
    if (source.contains(QChar(0)) || target.contains(QChar(0)))
        fail(EINVAL);
}

bool exists(const QByteArray &path)
{
    struct stat status = {};
    return ::lstat(path.constData(), &status) == 0;
}

// Renames without replacing. File systems that cannot promise that get a check first: a file
// created between check and rename is the one case left open there.
void renameWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return;
    if (errno != EINVAL && errno != ENOSYS)
        fail(errno);
    if (exists(to))
        fail(EEXIST);
    if (::rename(from.constData(), to.constData()) != 0)
        fail(errno);
}

class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
};

// The copy in the target's folder under a hidden name; removed unless kept.
class PartialCopy
{
public:
    explicit PartialCopy(const QString &target)
    {
        const QFileInfo info(target);
        m_path = QFile::encodeName(info.path() + u"/." + info.fileName() + u".XXXXXX");
        m_fd = ::mkostemp(m_path.data(), O_CLOEXEC);
        if (m_fd < 0)
            fail(errno);
    }
    ~PartialCopy()
    {
        ::close(m_fd);
        if (!m_kept)
            ::unlink(m_path.constData());
    }
    PartialCopy(const PartialCopy &) = delete;
    PartialCopy &operator=(const PartialCopy &) = delete;

    int fd() const { return m_fd; }
    const QByteArray &path() const { return m_path; }
    void keep() { m_kept = true; }

private:
    QByteArray m_path;
    int m_fd = -1;
    bool m_kept = false;
};

void copyContents(int from, int to)
{
    char buffer[65536];
    for (;;) {
        const ssize_t read = ::read(from, buffer, sizeof buffer);
        if (read == 0)
            return;
        if (read < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        for (ssize_t written = 0; written < read;) {
            const ssize_t step = ::write(to, buffer + written, size_t(read - written));
            if (step < 0) {
                if (errno == EINTR)
                    continue;
                fail(errno);
            }
            written += step;
        }
    }
}

// The user's attributes (the tags among them) go along; a file system that holds none takes
// the file without them. Other namespaces belong to the system and stay behind.
void copyUserAttributes(int from, int to)
{
    const ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size <= 0)
        return;
    QByteArray names(qsizetype(size), '\0');
    const ssize_t listed = ::flistxattr(from, names.data(), size_t(size));
    if (listed < 0)
        return;
    names.truncate(qsizetype(listed));
    for (const QByteArray &name : names.split('\0')) {
        if (!name.startsWith("user."))
            continue;
        const ssize_t valueSize = ::fgetxattr(from, name.constData(), nullptr, 0);
        if (valueSize < 0)
            fail(errno);
        QByteArray value(qsizetype(valueSize), '\0');
        const ssize_t read = ::fgetxattr(from, name.constData(), value.data(), size_t(valueSize));
        if (read < 0)
            fail(errno);
        if (::fsetxattr(to, name.constData(), value.constData(), size_t(read), 0) != 0) {
            if (errno == ENOTSUP)
                return;
            fail(errno);
        }
    }
}

} // namespace

namespace sarn {

FileOperationError FileOperationError::fromCode(int code)
{
    return FileOperationError{code, qt_error_string(code)};
}

void moveFileWithoutReplacing(const QString &source, const QString &target)
{
    refuseEmbeddedNul(source, target);
    try {
        renameWithoutReplacing(QFile::encodeName(source), QFile::encodeName(target));
    } catch (const FileOperationError &error) {
        if (error.code != EXDEV)
            throw;
        moveFileByCopying(source, target);
    }
}

void moveFileByCopying(const QString &source, const QString &target)
{
    refuseEmbeddedNul(source, target);
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    const Descriptor input(::open(from.constData(), O_RDONLY | O_CLOEXEC));
    if (input.fd() < 0)
        fail(errno);
    struct stat status = {};
    if (::fstat(input.fd(), &status) != 0)
        fail(errno);
    // Only a plain file is moved by copying; a folder would need a walk of its own.
    if (!S_ISREG(status.st_mode))
        fail(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    if (exists(to))
        fail(EEXIST);

    PartialCopy copy(target);
    copyContents(input.fd(), copy.fd());
    copyUserAttributes(input.fd(), copy.fd());
    const struct timespec dates[2] = {status.st_atim, status.st_mtim};
    if (::fchmod(copy.fd(), status.st_mode & 0777) != 0 || ::futimens(copy.fd(), dates) != 0 ||
        ::fsync(copy.fd()) != 0)
        fail(errno);
    renameWithoutReplacing(copy.path(), to);
    copy.keep();

    if (::unlink(from.constData()) != 0) {
        const int code = errno;
        // Two copies must not stay behind: the source is whole, so the new copy goes.
        ::unlink(to.constData());
        fail(code);
    }
}

} // namespace sarn
