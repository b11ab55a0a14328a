// Where a screen recording's sound comes from: the computer's own output, as 48 kHz stereo
// samples (32-bit float, interleaved) stamped on the same steady clock as the pictures.
#pragma once

#include "recordingfailure.h"

#include <QByteArray>
#include <QObject>

#include <chrono>
#include <optional>

namespace sarn {
// The clock both sources stamp their media with.
inline qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace sarn

class SarnCaptureAudioSource : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannelCount = 2;

    using QObject::QObject;

    // Begins listening; answers why it cannot (no sound server, no monitor to listen to).
    virtual std::optional<SarnRecordingFailure> start() = 0;
    // Stops listening; no samples are delivered after it returns. Harmless when not started.
    virtual void stop() = 0;

Q_SIGNALS:
    // Interleaved float samples; steadyNanoseconds is the time of the first one. May be emitted
    // on any thread.
    void samplesCaptured(const QByteArray &samples, qint64 steadyNanoseconds);
    // Listening ended on its own (the server went away); the recording goes on without sound.
    void failed(const SarnRecordingFailure &failure);
};
