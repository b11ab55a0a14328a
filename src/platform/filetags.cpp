#include "platform/filetags.h"

#include <sys/xattr.h>

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <optional>

namespace {

constexpr char tagsAttribute[] = "user.xdg.tags";

// The attribute's bytes; nothing when it is missing or unreadable.
std::optional<QByteArray> readAttribute(const QByteArray &path)
{
    // The value may grow between the size query and the read; ask again then.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::getxattr(path.constData(), tagsAttribute, nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(qsizetype(size), Qt::Uninitialized);
        const ssize_t read = ::getxattr(path.constData(), tagsAttribute, value.data(), size);
        if (read >= 0) {
            value.truncate(qsizetype(read));
            return value;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

bool fail(int code, int *error)
{
    if (error)
        *error = code;
    return false;
}

} // namespace

namespace sarn {

QStringList fileTags(const QString &path)
{
    const std::optional<QByteArray> value = readAttribute(QFile::encodeName(path));
    if (!value)
        return {};
    QStringList tags;
    // Other writers may put blanks after the commas or leave empty items; neither is a tag.
    for (const QString &item : QString::fromUtf8(*value).split(u',')) {
        const QString tag = item.trimmed();
        if (!tag.isEmpty())
            tags.append(tag);
    }
    return tags;
}

bool setFileTags(const QString &path, const QStringList &tags)
{
    return setFileTags(path, tags, nullptr);
}

bool setFileTags(const QString &path, const QStringList &tags, int *error)
{
    const QByteArray encodedPath = QFile::encodeName(path);
    if (tags.isEmpty()) {
        // Already without tags, or on a file system that cannot hold any: nothing to remove.
        if (::removexattr(encodedPath.constData(), tagsAttribute) == 0 || errno == ENODATA ||
            errno == ENOTSUP)
            return true;
        return fail(errno, error);
    }
    for (const QString &tag : tags) {
        if (tag.contains(u','))
            return fail(EINVAL, error);
    }
    const QByteArray value = tags.join(u',').toUtf8();
    if (::setxattr(encodedPath.constData(), tagsAttribute, value.constData(), size_t(value.size()),
                   0) == 0)
        return true;
    return fail(errno, error);
}

} // namespace sarn
