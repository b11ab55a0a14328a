// The end of a renderer-stream recording: rewrites the page's file (WebM with VP8 or VP9 and Opus
// or Vorbis, or H.264 in any container) as H.264 and AAC in an MP4 or QuickTime file, or as WebM.
// Streams the target container takes are copied as they are (H.264 and AAC for MP4 and
// QuickTime; VP8, VP9 or AV1 and Opus or Vorbis for WebM); anything else is re-encoded (video to
// H.264, or VP8 for WebM; sound to AAC, or Opus for WebM; 48 kHz). An MP4 becomes a QuickTime
// movie the same way, without re-encoding.
//
// The result is written under a unique hidden name in the target's folder and renamed over the
// target in one step once complete. When anything fails the temporary file is removed, the
// source stays as it was (even when it is the target itself) and the failure is answered: a
// conversion never reports success for a file it did not write.
#pragma once

#include "recordingfailure.h"
#include "videofilewriter.h"

#include <QFutureWatcher>
#include <QObject>

#include <optional>

namespace sarn {

// The container a file name asks for: QuickTime for ".mov" and WebM for ".webm" in any letter
// case, MP4 otherwise.
SarnVideoContainer videoContainerForPath(const QString &path);

// Blocks while it works; answers the failure or nothing. Source and target may be the same file.
std::optional<SarnRecordingFailure> convertRecording(const QString &source, const QString &target,
                                                     SarnVideoContainer container);

} // namespace sarn

// Runs one conversion on a pool thread and reports on the thread it lives on.
class SarnRecordingConverter : public QObject
{
    Q_OBJECT
public:
    explicit SarnRecordingConverter(QObject *parent = nullptr);
    ~SarnRecordingConverter() override;

    bool isRunning() const { return m_watcher.isRunning(); }
    // Ignored while a conversion runs.
    void start(const QString &source, const QString &target, SarnVideoContainer container);

Q_SIGNALS:
    void finished(const QString &target);
    void failed(const SarnRecordingFailure &failure);

private:
    QFutureWatcher<std::optional<SarnRecordingFailure>> m_watcher;
    QString m_target;
};
