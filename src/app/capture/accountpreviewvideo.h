// The short preview video of a cloud-library item, filmed of the canvas picture the way the
// window's recordings film it (a stream recorder over the canvas's frame source): after a
// warm-up, a few seconds at 24 pictures a second with the longer side at most 1080, as WebM
// (VP9 at 1.6 Mbit/s).
// The file is written in a private folder of this capture, read back only within the size limit
// and removed whatever comes of it. None while the user's own recording runs or is saved, when
// there is no canvas, or when anything fails, with the reason in a sentence; the caller decides
// what that means.
#pragma once

#include "streamrecordingrun.h"

#include <capture/capturerecords.h>
#include <runtime/editorclock.h>

#include <QObject>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CanvasFrameSources;
class CaptureRecordingController;
class CurrentSession;

class AccountPreviewVideo : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds warmUp{1500};
    static constexpr std::chrono::milliseconds duration{3000};
    // After the stop: a file not written by then is given up.
    static constexpr std::chrono::milliseconds stopGrace{2000};
    static constexpr int framesPerSecond = 24;
    static constexpr int maxDimension = 1080;
    // VP9 at 1.6 Mbit/s.
    static constexpr int64_t bitsPerSecond = 1'600'000;
    // Two keep up with 24 pictures a second at 1080 (under 10 ms a picture) and hold about 70 MB,
    // where one per core held twice that and crowded the window's thread while filming.
    static constexpr int encoderThreads = 2;
    static constexpr qint64 maxBytes = 5'242'880;

    using Done = std::function<void(std::optional<SarnDesktopUploadMedia>)>;

    // All of them must outlive the capture.
    AccountPreviewVideo(const CurrentSession &session, CanvasFrameSources &canvas,
                        const CaptureRecordingController &capture, EditorClock &clock,
                        QObject *parent = nullptr);
    ~AccountPreviewVideo() override;

    // Other waits for tests and benchmarks, which wait for the video itself: a shorter warm-up
    // and recording, a longer grace on a loaded machine.
    void setTimes(std::chrono::milliseconds warmUpTime, std::chrono::milliseconds recordingTime,
                  std::chrono::milliseconds graceTime = stopGrace);
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    // Where the capture's private folder is made: the system's temporary folder unless told
    // (tests name one that cannot be used).
    void setFolderParent(const QString &folder) { m_folderParent = folder; }

    // A capture still running is given up for this one (it learns none at once).
    void capture(Done done);
    // Ends the running capture with none.
    void cancel();
    bool isCapturing() const { return bool(m_done); }
    // Why the last capture gave none, in a sentence for the user; empty after a video.
    const QString &failure() const { return m_failure; }

    // The size filmed for a canvas filmed at this size (sarn::filmedCanvasSize): its own, the
    // longer side brought to at most maxDimension; empty for an empty canvas.
    static QSize filmedSize(QSize canvas);

private:
    bool isUserRecording() const;
    void startFilming();
    void takeFile(const QString &path);
    void finish(std::optional<SarnDesktopUploadMedia> video, const QString &failure = {});

    const CurrentSession &m_session;
    CanvasFrameSources &m_canvas;
    const CaptureRecordingController &m_capture;
    EditorClock &m_clock;
    std::chrono::milliseconds m_warmUp = warmUp;
    std::chrono::milliseconds m_duration = duration;
    std::chrono::milliseconds m_stopGrace = stopGrace;
    qint64 m_maxBytes = maxBytes;
    QString m_folderParent;
    QString m_failure;
    Done m_done;
    EditorClock::Token m_timer = 0;
    std::unique_ptr<QTemporaryDir> m_folder;
    StreamRecordingRun m_run;
};
