// One video file written with FFmpeg's libraries: H.264 in MP4 or QuickTime, VP8 in WebM, 4:2:0
// colour, times in 1/600 s; optionally a sound track (AAC, or Opus in WebM, 48 kHz stereo).
// Pictures come in as 32-bit BGRA (QImage's premultiplied ARGB on this platform's byte order) at
// the file's size; alpha is dropped, so transparency ends up black. Sound comes in as
// interleaved 32-bit float stereo at 48 kHz, placed by its time on the pictures' time line.
// Used on one thread at a time.
#pragma once

#include "videoencoders.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace sarn {
// FFmpeg's libraries report every encode's statistics on standard error; only errors are kept.
void quietVideoLibraryLog();
} // namespace sarn

struct SarnVideoFileSettings
{
    SarnVideoContainer container = SarnVideoContainer::Mp4;
    // WebM only: VP9 in place of VP8; a bit rate of 0 takes the size's own.
    bool vp9 = false;
    int64_t bitRate = 0;
    // 0: the encoder's own choice (one per core).
    int encoderThreads = 0;
    int width = 2;
    int height = 2;
    int framesPerSecond = 15;
    // libx264's speed preset; the recorders pick a fast one to keep up with real time.
    QByteArray preset = "veryfast";
    // Adds a sound track, which runs from the first picture to the end of the last one; stretches
    // without sound are silent.
    bool hasAudio = false;
};

class SarnVideoFileWriter
{
public:
    // The media time scale: 600 units per second divide evenly by the usual frame rates.
    static constexpr int kTimeScale = 600;
    static constexpr int kSampleRate = 48000;

    ~SarnVideoFileWriter();

    // Opens the file and writes its header; answers the reason when it cannot. A sound encoder
    // that cannot start leaves the file without a sound track (hasAudioTrack()).
    static std::unique_ptr<SarnVideoFileWriter>
    open(const QString &path, const SarnVideoFileSettings &settings, QString *failure);

    bool hasAudioTrack() const;

    // The picture must be width × height, Format_ARGB32_Premultiplied or Format_RGB32; pts in
    // 1/600 s, increasing.
    bool writeFrame(const QImage &picture, qint64 pts);
    // Interleaved float stereo whose first sample is startFrame samples (at 48 kHz) after the
    // first picture; placed as placeAudio says. Ignored without a sound track.
    bool writeAudio(const QByteArray &interleavedFloat, qint64 startFrame);
    // Pads the sound to the last picture's end, drains both encoders and writes the index; the
    // file is complete when this answers true.
    bool finish();

private:
    SarnVideoFileWriter() = default;
    bool drainVideo(bool flushing);
    bool queueAudio(const float *interleaved, qint64 frames);
    bool queueSilence(qint64 frames);
    bool encodeQueuedAudio(bool all);

    struct Handles;
    std::unique_ptr<Handles> m_handles;
    qint64 m_frameDuration = 1;
    std::optional<qint64> m_lastPts;
    qint64 m_nextAudioFrame = 0;
    qint64 m_audioPts = 0;
};
