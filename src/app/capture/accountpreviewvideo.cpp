#include "accountpreviewvideo.h"

#include "capturerecordingcontroller.h"
#include "rendererstreamengine.h"

#include <capture/captureframesource.h>
#include <capture/streamcapturerecorder.h>

#include <QFile>
#include <QUuid>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

AccountPreviewVideo::AccountPreviewVideo(const CurrentSession &session, CanvasFrameSources &canvas,
                                         const CaptureRecordingController &capture,
                                         EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_canvas(canvas)
    , m_capture(capture)
    , m_clock(clock)
{
    connect(&m_run, &StreamRecordingRun::saved, this, &AccountPreviewVideo::takeFile);
    connect(&m_run, &StreamRecordingRun::failed, this, [this] { finish(std::nullopt); });
    connect(&m_run, &StreamRecordingRun::startFailed, this, [this] { finish(std::nullopt); });
}

AccountPreviewVideo::~AccountPreviewVideo()
{
    m_clock.cancel(m_timer);
    m_run.cancel(true);
}

void AccountPreviewVideo::setTimes(std::chrono::milliseconds warmUpTime,
                                   std::chrono::milliseconds recordingTime,
                                   std::chrono::milliseconds graceTime)
{
    m_warmUp = warmUpTime;
    m_duration = recordingTime;
    m_stopGrace = graceTime;
}

QSize AccountPreviewVideo::filmedSize(QSize canvas)
{
    if (canvas.isEmpty())
        return {};
    const double scale =
        std::min(1.0, double(maxDimension) / std::max(canvas.width(), canvas.height()));
    return QSize(std::max(2, int(std::lround(canvas.width() * scale))),
                 std::max(2, int(std::lround(canvas.height() * scale))));
}

bool AccountPreviewVideo::isUserRecording() const
{
    return m_capture.isRecordingVideo() || m_capture.isSavingRecording();
}

void AccountPreviewVideo::capture(Done done)
{
    cancel();
    if (isUserRecording()) {
        if (done)
            done(std::nullopt);
        return;
    }
    m_done = std::move(done);
    m_timer = m_clock.schedule(m_warmUp, this, [this] {
        m_timer = 0;
        startFilming();
    });
}

void AccountPreviewVideo::cancel()
{
    if (m_done)
        finish(std::nullopt);
}

void AccountPreviewVideo::startFilming()
{
    // The user may have started a recording of their own meanwhile: it keeps the canvas.
    const QSize size = filmedSize(sarn::filmedCanvasSize(m_session, m_canvas));
    std::unique_ptr<SarnCaptureFrameSource> frames =
        isUserRecording() || size.isEmpty() ? nullptr : m_canvas.makeCanvasFrameSource();
    m_folder = std::make_unique<QTemporaryDir>();
    if (!frames || !m_folder->isValid())
        return finish(std::nullopt);
    const QString path =
        m_folder->filePath(u"sarn-account-preview-"_s +
                           QUuid::createUuid().toString(QUuid::WithoutBraces) + u".webm"_s);
    SarnVideoFormat format(SarnVideoContainer::Webm);
    format.vp9 = true;
    format.bitRate = bitsPerSecond;
    format.encoderThreads = encoderThreads;
    m_run.start(std::make_unique<SarnStreamCaptureRecorder>(path, format, framesPerSecond, false,
                                                            false, std::move(frames)),
                {}, QSizeF(size));
    if (!m_done)
        return;
    m_timer = m_clock.schedule(m_duration, this, [this] {
        m_timer = 0;
        if (!m_run.stop())
            return finish(std::nullopt);
        m_timer = m_clock.schedule(m_stopGrace, this, [this] {
            m_timer = 0;
            finish(std::nullopt);
        });
    });
}

void AccountPreviewVideo::takeFile(const QString &path)
{
    QFile file(path);
    // The limit is checked before the read, so an oversized file is never held in memory.
    const qint64 size = file.size();
    QByteArray bytes;
    if (size > 0 && size <= m_maxBytes && file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    file.close();
    QFile::remove(path);
    if (bytes.isEmpty() || bytes.size() > m_maxBytes)
        return finish(std::nullopt);
    SarnDesktopUploadMedia media;
    media.data = bytes;
    media.contentType = u"video/webm"_s;
    finish(media);
}

void AccountPreviewVideo::finish(std::optional<SarnDesktopUploadMedia> video)
{
    m_clock.cancel(m_timer);
    m_timer = 0;
    m_run.cancel(true);
    // The folder goes with whatever the recorder left in it.
    m_folder.reset();
    const Done done = std::exchange(m_done, nullptr);
    if (done)
        done(std::move(video));
}
