#include "processmemory.h"

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QVariant>

#include <cerrno>
#include <csignal>

namespace {

// The fields of a short one-line file under /proc (statm, schedstat), split at white space;
// nothing when it cannot be read.
std::optional<QList<QByteArray>> procLineFields(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char text[128];
    ssize_t read = -1;
    do {
        read = ::read(fd, text, sizeof(text) - 1);
    } while (read < 0 && errno == EINTR);
    ::close(fd);
    if (read <= 0)
        return std::nullopt;
    return QByteArray(text, read).simplified().split(' ');
}

} // namespace

namespace sarn {

qint64 renderProcessOf(const QObject *view)
{
    const qint64 pid = view ? view->property("renderProcessPid").toLongLong() : 0;
    return pid <= 1 || pid == QCoreApplication::applicationPid() ? 0 : pid;
}

bool endRenderProcessOf(const QObject *view)
{
    const qint64 pid = renderProcessOf(view);
    return pid != 0 && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

std::optional<qint64> residentBytesOfProcess(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    // "size resident shared text lib data dt", in pages.
    const std::optional<QList<QByteArray>> fields =
        procLineFields("/proc/" + QByteArray::number(pid) + "/statm");
    if (!fields)
        return std::nullopt;
    bool ok = false;
    const qint64 pages = fields->size() >= 2 ? fields->at(1).toLongLong(&ok) : 0;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (!ok || pages < 0 || pageSize <= 0)
        return std::nullopt;
    return pages * pageSize;
}

std::optional<std::chrono::nanoseconds> mainThreadRunTimeOfProcess(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    // "run-time wait-time slices", the times in nanoseconds.
    const std::optional<QList<QByteArray>> fields = procLineFields(
        "/proc/" + QByteArray::number(pid) + "/task/" + QByteArray::number(pid) + "/schedstat");
    if (!fields)
        return std::nullopt;
    bool ok = false;
    const qint64 ran = fields->isEmpty() ? 0 : fields->first().toLongLong(&ok);
    if (!ok || ran < 0)
        return std::nullopt;
    return std::chrono::nanoseconds(ran);
}

} // namespace sarn
