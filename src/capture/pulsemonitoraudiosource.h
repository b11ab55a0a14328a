// The computer's own sound output, heard through the sound server's monitor of the default
// output ("@DEFAULT_MONITOR@"; PipeWire's Pulse server answers the same way). Reads 20 ms blocks
// of 48 kHz stereo float on a thread of its own and stamps each with the steady-clock time of its
// first sample.
#pragma once

#include "captureaudiosource.h"

#include <memory>

class SarnPulseMonitorAudioSource : public SarnCaptureAudioSource
{
    Q_OBJECT
public:
    static constexpr int kBlockMilliseconds = 20;

    explicit SarnPulseMonitorAudioSource(QObject *parent = nullptr);
    ~SarnPulseMonitorAudioSource() override;

    // Connects to the sound server and starts reading; answers at once when no server answers.
    std::optional<SarnRecordingFailure> start() override;
    // Returns within about one block: a read that does not come back in that time is left to end
    // on its own, and delivers nothing.
    void stop() override;

private:
    struct Reader;
    std::shared_ptr<Reader> m_reader;
};
