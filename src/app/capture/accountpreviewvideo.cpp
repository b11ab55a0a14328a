/*
 * Films the canvas into a temporary WebM file and hands its bytes to the caller, or nothing, with
 * the reason kept in m_failure. A capture moves through timed stages that share m_timer: the
 * warm-up, the filming, then a grace period in which the recorder must report its file saved. A
 * set m_done marks a capture as under way. Once the warm-up has begun, success, failure and
 * cancellation all end in finish, which clears up before it answers.
 */
#include "accountpreviewvideo.h"

#include "capturerecordingcontroller.h"
#include "rendererstreamengine.h"

#include <capture/captureframesource.h>
#include <capture/streamcapturerecorder.h>

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString canvasNotFilmedText = u"The canvas could not be filmed."_s;

} // namespace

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
    const auto failed = [this](const SarnRecordingFailure &failure) {
        finish(std::nullopt, failure.message.isEmpty() ? canvasNotFilmedText : failure.message);
    };
    connect(&m_run, &StreamRecordingRun::failed, this, failed);
    connect(&m_run, &StreamRecordingRun::startFailed, this, failed);
}

AccountPreviewVideo::~AccountPreviewVideo()
{
    // Unlike cancel(), destruction does not call the waiting callback.
    m_clock.cancel(m_timer);
    m_run.cancel(true);
}

void AccountPreviewVideo::setTimes(std::chrono::milliseconds warmUpTime,
                                   std::chrono::milliseconds recordingTime,
                                   std::chrono::milliseconds graceTime)
{
    // Each time is read when its stage begins, so a change during a capture affects only the
    // stages still to come.
    m_warmUp = warmUpTime;
    m_duration = recordingTime;
    m_stopGrace = graceTime;
}

QSize AccountPreviewVideo::filmedSize(QSize canvas)
{
    if (canvas.isEmpty())
        return {};
    // Shrinks the longer side to maxDimension and never enlarges. If maxDimension were 1000, a
    // 2000 by 1 canvas would get scale 0.5 and become 1000 by 2, the short side being raised to
    // the minimum.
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
    // Answers an earlier capture with none before its callback is replaced. The failure text that
    // leaves behind is cleared next, so it is not taken for this capture's.
    cancel();
    m_failure.clear();
    if (isUserRecording()) {
        // A refusal answers before capture() returns and leaves m_done unset, so no finish
        // follows.
        m_failure = u"Your own recording is using the canvas."_s;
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
        finish(std::nullopt, u"The preview video was cancelled."_s);
}

void AccountPreviewVideo::startFilming()
{
    // The user may have started a recording of their own meanwhile: it keeps the canvas.
    const QSize size = filmedSize(sarn::filmedCanvasSize(m_session, m_canvas));
    if (isUserRecording())
        return finish(std::nullopt, u"Your own recording is using the canvas."_s);
    // An empty size asks for no source, so it ends in the same failure as a canvas that gives
    // none.
    std::unique_ptr<SarnCaptureFrameSource> frames =
        size.isEmpty() ? nullptr : m_canvas.makeCanvasFrameSource();
    if (!frames)
        return finish(std::nullopt, canvasNotFilmedText);
    const QString parent = m_folderParent.isEmpty() ? QDir::tempPath() : m_folderParent;
    m_folder = std::make_unique<QTemporaryDir>(parent + u"/sarn-account-preview-XXXXXX"_s);
    if (!m_folder->isValid())
        return finish(std::nullopt, u"The temporary folder could not be used ("_s +
                                        m_folder->errorString() + u")."_s);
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
    // A failure reported from within start() has already run finish and taken m_done; going on
    // would set a timer for a capture that is over.
    if (!m_done)
        return;
    m_timer = m_clock.schedule(m_duration, this, [this] {
        m_timer = 0;
        if (!m_run.stop())
            return finish(std::nullopt, canvasNotFilmedText);
        // Bounds the wait for the run's saved or failed signal, either of which cancels this timer
        // through finish.
        m_timer = m_clock.schedule(m_stopGrace, this, [this] {
            m_timer = 0;
            finish(std::nullopt, u"The preview video took too long to write."_s);
        });
    });
}

void AccountPreviewVideo::takeFile(const QString &path)
{
    QFile file(path);
    // The limit is checked before the read, so an oversized file is never held in memory.
    const qint64 size = file.size();
    QByteArray bytes;
    // An oversized, empty or unopenable file leaves the bytes empty.
    if (size > 0 && size <= m_maxBytes && file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    file.close();
    QFile::remove(path);
    // Must come before the empty check, since an oversized file was not read and would otherwise
    // be reported as unreadable. The bytes are measured too, in case the file grew after its size
    // was taken.
    if (size > m_maxBytes || bytes.size() > m_maxBytes)
        return finish(std::nullopt, u"The preview video was too large to upload."_s);
    if (bytes.isEmpty())
        return finish(std::nullopt, u"The preview video could not be read."_s);
    SarnDesktopUploadMedia media;
    media.data = bytes;
    media.contentType = u"video/webm"_s;
    finish(media);
}

void AccountPreviewVideo::finish(std::optional<SarnDesktopUploadMedia> video,
                                 const QString &failure)
{
    // Set before the callback runs, so that the reason already matches the answer it receives.
    m_failure = video ? QString() : failure;
    m_clock.cancel(m_timer);
    m_timer = 0;
    // The run is cancelled before the folder is removed, because the recorder writes into it.
    m_run.cancel(true);
    // The folder goes with whatever the recorder left in it.
    m_folder.reset();
    // Taken out before the call, so the callback runs at most once and may itself begin another
    // capture.
    const Done done = std::exchange(m_done, nullptr);
    if (done)
        done(std::move(video));
}
