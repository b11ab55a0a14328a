#include "webvideochunkwriter.h"

#include "captureoutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>

#include <cerrno>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

QString systemReason(const QString &what, const QString &path, int error)
{
    return u"%1 “%2”: %3"_s.arg(what, path, QString::fromLocal8Bit(std::strerror(error)));
}

// The bytes of a piece, or none when it is not a base64 data URL. Only the encoding marker of the
// header is looked at: the container is whatever the page's recorder produced.
std::optional<QByteArray> decodeChunk(const QString &dataURL)
{
    const qsizetype comma = dataURL.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    if (!dataURL.left(comma).toLower().contains(u"base64"_s))
        return std::nullopt;
    return sarn::decodeStrictBase64(QStringView(dataURL).mid(comma + 1));
}

} // namespace

SarnWebVideoChunkWriter::SarnWebVideoChunkWriter(const QString &outputPath,
                                                 const QString &folderFailure)
    : m_outputPath(outputPath)
    , m_folderFailure(folderFailure)
{}

SarnWebVideoChunkWriter::~SarnWebVideoChunkWriter()
{
    closeOutput();
}

void SarnWebVideoChunkWriter::appendChunk(quint64 sequence, const QString &dataURL)
{
    const std::optional<QByteArray> bytes = decodeChunk(dataURL);
    if (!bytes) {
        Q_EMIT chunkFailed(sequence,
                           SarnRecordingFailure::of(CaptureError::Kind::InvalidVideoChunk));
        return;
    }
    if (m_didFinish || bytes->isEmpty()) {
        Q_EMIT chunkAppended(sequence);
        return;
    }
    if (m_fd < 0) {
        // A failure leaves no file open, so the next piece tries again.
        if (const auto failure = openOutput()) {
            Q_EMIT chunkFailed(sequence, *failure);
            return;
        }
    }
    if (const auto failure = writeAll(*bytes)) {
        Q_EMIT chunkFailed(sequence, *failure);
        return;
    }
    m_hasWrittenChunks = true;
    Q_EMIT chunkAppended(sequence);
}

void SarnWebVideoChunkWriter::finish()
{
    m_didFinish = true;
    if (!closeOutput()) {
        Q_EMIT finishFailed(SarnRecordingFailure::system(
            systemReason(u"Could not finish writing"_s, m_outputPath, errno)));
        return;
    }
    if (!m_hasWrittenChunks) {
        QFile::remove(m_outputPath);
        Q_EMIT finishFailed(SarnRecordingFailure::of(CaptureError::Kind::NoFrames));
        return;
    }
    Q_EMIT finished(m_outputPath);
}

void SarnWebVideoChunkWriter::close(bool removeOutput)
{
    m_didFinish = true;
    closeOutput();
    if (removeOutput && !m_outputPath.isEmpty())
        QFile::remove(m_outputPath);
}

std::optional<SarnRecordingFailure> SarnWebVideoChunkWriter::openOutput()
{
    if (m_outputPath.isEmpty())
        return SarnRecordingFailure::system(m_folderFailure);
    // Exclusive creation in the private folder: never follows a link, never opens a file that
    // someone else put there.
    const QByteArray path = QFile::encodeName(m_outputPath);
    const int fd =
        ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return SarnRecordingFailure::system(
            systemReason(u"Could not create"_s, m_outputPath, errno));
    m_fd = fd;
    return std::nullopt;
}

std::optional<SarnRecordingFailure> SarnWebVideoChunkWriter::writeAll(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return SarnRecordingFailure::system(
                systemReason(u"Could not write"_s, m_outputPath, errno));
        }
        data += written;
        left -= written;
    }
    return std::nullopt;
}

bool SarnWebVideoChunkWriter::closeOutput()
{
    if (m_fd < 0)
        return true;
    const int fd = std::exchange(m_fd, -1);
    // The data is only safe once it reached the disk; a failed close may mean it did not.
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced)
        errno = syncError;
    return synced && closed;
}
