#include "videoframeworker.h"

#include "recordingfile.h"

#include <imaging/imagedecoding.h>

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPainter>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcVideoFrameWorker, "kelm.sarn.viewer.video-frame-recorder")

SarnVideoFrameWorker::SarnVideoFrameWorker(const QString &outputPath, int framesPerSecond,
                                           const SarnVideoFormat &format, bool capturesSystemAudio,
                                           std::shared_ptr<std::atomic<int>> queued,
                                           std::shared_ptr<std::atomic<int>> dropped)
    : m_outputPath(outputPath)
    , m_queued(std::move(queued))
    , m_dropped(std::move(dropped))
{
    m_settings.container = format.container;
    m_settings.vp9 = format.vp9;
    m_settings.bitRate = format.bitRate;
    m_settings.encoderThreads = format.encoderThreads;
    m_settings.hasAudio = capturesSystemAudio;
    m_settings.framesPerSecond = framesPerSecond;
}

SarnVideoFrameWorker::~SarnVideoFrameWorker()
{
    discardOutput();
}

void SarnVideoFrameWorker::appendFrame(quint64 sequence, const QImage &picture,
                                       double elapsedSeconds)
{
    const auto failure = encodeFrame(picture, elapsedSeconds);
    m_queued->fetch_sub(1);
    if (failure)
        Q_EMIT frameFailed(sequence, *failure);
    else
        Q_EMIT frameAppended(sequence);
}

void SarnVideoFrameWorker::appendFrameData(quint64 sequence, const QByteArray &bytes,
                                           double elapsedSeconds)
{
    if (m_didFinish) {
        m_queued->fetch_sub(1);
        Q_EMIT frameAppended(sequence);
        return;
    }
    // The page's pictures are PNG; anything else never reaches an image decoder.
    const std::optional<QImage> picture = sarn::decodeCapturedPNG(bytes);
    if (!picture) {
        m_queued->fetch_sub(1);
        Q_EMIT frameFailed(sequence, SarnRecordingFailure::of(CaptureError::Kind::InvalidSnapshot));
        return;
    }
    appendFrame(sequence, *picture, elapsedSeconds);
}

void SarnVideoFrameWorker::appendAudio(const QByteArray &interleavedFloat, qint64 offsetNanoseconds)
{
    // Sound only has a place once the first picture started the time line.
    if (m_didFinish || !m_writer || m_appendedFrameCount == 0)
        return;
    const qint64 startFrame =
        std::llround(double(offsetNanoseconds) * SarnVideoFileWriter::kSampleRate / 1e9);
    // Lost sound is not worth a failed recording; the track stays in step with silence.
    if (!m_writer->writeAudio(interleavedFloat, startFrame))
        qCWarning(lcVideoFrameWorker) << "A block of sound could not be encoded";
}

void SarnVideoFrameWorker::countDropped(quint64 sequence)
{
    if (!m_didFinish)
        m_dropped->fetch_add(1);
    Q_EMIT frameAppended(sequence);
}

std::optional<SarnRecordingFailure> SarnVideoFrameWorker::encodeFrame(const QImage &picture,
                                                                      double elapsedSeconds)
{
    if (m_didFinish)
        return std::nullopt;
    if (picture.isNull())
        return SarnRecordingFailure::of(CaptureError::Kind::InvalidSnapshot);
    if (!m_writer) {
        // A failed set-up keeps nothing, so the next picture tries it again.
        if (auto failure = configureWriter(picture.size()))
            return failure;
    }
    const qint64 slot = frameSlot(elapsedSeconds);
    // The clock has not moved on to the next slot: this picture would only push the ones after
    // it off the clock.
    if (m_lastSlot && slot <= *m_lastSlot)
        return std::nullopt;
    const QImage fitted = fittedPicture(picture);
    // The clock moved on by more than a slot: the last picture stays on screen meanwhile.
    for (qint64 held = m_lastSlot ? *m_lastSlot + 1 : slot; held < slot; ++held) {
        if (!writeSlot(m_lastPicture, held))
            return SarnRecordingFailure::of(CaptureError::Kind::CouldNotEncodeFrame);
    }
    if (!writeSlot(fitted, slot))
        return SarnRecordingFailure::of(CaptureError::Kind::CouldNotEncodeFrame);
    ++m_appendedFrameCount;
    m_lastPicture = fitted;
    return std::nullopt;
}

bool SarnVideoFrameWorker::writeSlot(const QImage &picture, qint64 slot)
{
    // 600 units a second divide by every rate offered; another rate is rounded to the unit.
    const qint64 pts =
        std::llround(double(slot) * SarnVideoFileWriter::kTimeScale / m_settings.framesPerSecond);
    if (!m_writer->writeFrame(picture, pts))
        return false;
    m_lastSlot = slot;
    return true;
}

std::optional<SarnRecordingFailure> SarnVideoFrameWorker::configureWriter(QSize pictureSize)
{
    m_settings.width = sarn::evenVideoSide(pictureSize.width());
    m_settings.height = sarn::evenVideoSide(pictureSize.height());
    const QFileInfo output(m_outputPath);
    if (!QDir().mkpath(output.absolutePath())) {
        return SarnRecordingFailure::system(
            u"Could not create the folder “%1”."_s.arg(output.absolutePath()));
    }
    // A name of our own beside the output, created exclusively; renamed over it at the end.
    QTemporaryFile temporary(output.absolutePath() + u"/."_s + output.completeBaseName() +
                             u".XXXXXX.part"_s);
    temporary.setAutoRemove(false);
    if (!temporary.open()) {
        return SarnRecordingFailure::system(u"Could not create a file in “%1”: %2"_s.arg(
            output.absolutePath(), temporary.errorString()));
    }
    m_temporaryPath = temporary.fileName();
    temporary.close();
    QString failure;
    m_writer = SarnVideoFileWriter::open(m_temporaryPath, m_settings, &failure);
    if (!m_writer) {
        discardOutput();
        return SarnRecordingFailure::system(failure);
    }
    return std::nullopt;
}

qint64 SarnVideoFrameWorker::frameSlot(double elapsedSeconds)
{
    // A stall longer than this is not filled in picture by picture: the file's time line
    // leaves the rest of it out.
    constexpr double kLongestHeldSeconds = 10;
    if (!m_firstFrameElapsed)
        m_firstFrameElapsed = elapsedSeconds;
    const double fps = m_settings.framesPerSecond;
    const double seconds = std::max(0.0, elapsedSeconds - *m_firstFrameElapsed);
    qint64 slot = std::llround(std::min(seconds * fps, 1e15)) - m_skippedSlots;
    if (m_lastSlot && slot - *m_lastSlot > qint64(kLongestHeldSeconds * fps)) {
        const qint64 next = *m_lastSlot + 1;
        m_skippedSlots += slot - next;
        slot = next;
    }
    return slot;
}

QImage SarnVideoFrameWorker::fittedPicture(const QImage &picture) const
{
    const QSize size(m_settings.width, m_settings.height);
    if (picture.size() == size) {
        if (picture.format() == QImage::Format_ARGB32_Premultiplied ||
            picture.format() == QImage::Format_RGB32)
            return picture;
        return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), picture);
    return canvas;
}

void SarnVideoFrameWorker::finish(std::optional<double> stoppedAtSeconds)
{
    m_didFinish = true;
    if (!m_writer || m_appendedFrameCount == 0) {
        discardOutput();
        Q_EMIT finishFailed(SarnRecordingFailure::of(CaptureError::Kind::NoFrames));
        return;
    }
    // The last picture stays on screen until the recording stopped, as it did on the canvas: a
    // picture late or left out at the end (a busy machine) must not cut the video short.
    if (stoppedAtSeconds && m_firstFrameElapsed && m_lastSlot) {
        const qint64 end = frameSlot(*stoppedAtSeconds);
        for (qint64 held = *m_lastSlot + 1; held < end; ++held) {
            if (!writeSlot(m_lastPicture, held)) {
                discardOutput();
                Q_EMIT finishFailed(
                    SarnRecordingFailure::of(CaptureError::Kind::CouldNotEncodeFrame));
                return;
            }
        }
    }
    if (const int dropped = m_dropped->load(); dropped > 0) {
        std::printf("Sarn.Kelm recording: encoder backpressure dropped %d/%d frames\n", dropped,
                    dropped + m_appendedFrameCount);
        std::fflush(stdout);
    }
    const bool complete = m_writer->finish();
    m_writer.reset();
    if (!complete) {
        discardOutput();
        Q_EMIT finishFailed(SarnRecordingFailure::of(CaptureError::Kind::CouldNotEncodeFrame));
        return;
    }
    // rename() replaces the output in one step: there is never a moment without a file there.
    if (const auto reason = sarn::moveRecordingIntoPlace(m_temporaryPath, m_outputPath)) {
        discardOutput();
        Q_EMIT finishFailed(
            SarnRecordingFailure::system(u"Could not save “%1”: %2"_s.arg(m_outputPath, *reason)));
        return;
    }
    m_temporaryPath.clear();
    Q_EMIT finished(m_outputPath);
}

void SarnVideoFrameWorker::cancel()
{
    m_didFinish = true;
    discardOutput();
}

void SarnVideoFrameWorker::discardOutput()
{
    m_writer.reset();
    if (!m_temporaryPath.isEmpty())
        QFile::remove(std::exchange(m_temporaryPath, QString()));
}
