#include "pulsemonitoraudiosource.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <QLoggingCategory>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcPulseMonitor, "kelm.sarn.viewer.system-audio")

namespace {

constexpr int kFrameBytes = SarnCaptureAudioSource::kChannelCount * int(sizeof(float));
constexpr int kBlockFrames =
    SarnCaptureAudioSource::kSampleRate * SarnPulseMonitorAudioSource::kBlockMilliseconds / 1000;
constexpr qint64 kBlockNanoseconds =
    qint64(SarnPulseMonitorAudioSource::kBlockMilliseconds) * 1'000'000;

} // namespace

// What the reading thread shares with the source. The thread holds it too, so a read that is
// still blocked when the source goes finds everything it touches alive, and the owner pointer
// (cleared under the lock) tells it whether anyone still listens.
struct SarnPulseMonitorAudioSource::Reader
{
    pa_simple *connection = nullptr;
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    SarnPulseMonitorAudioSource *owner = nullptr;
    std::thread thread;

    ~Reader()
    {
        if (connection)
            pa_simple_free(connection);
    }

    void run()
    {
        QByteArray block(kBlockFrames * kFrameBytes, Qt::Uninitialized);
        for (;;) {
            {
                std::lock_guard guard(lock);
                if (!owner)
                    break;
            }
            int error = 0;
            const bool read =
                pa_simple_read(connection, block.data(), size_t(block.size()), &error) == 0;
            // The read ends when the block's last sample arrived; its first came a block earlier.
            const qint64 firstSample = sarn::steadyNanoseconds() - kBlockNanoseconds;
            std::lock_guard guard(lock);
            if (!owner)
                break;
            if (!read) {
                Q_EMIT owner->failed(
                    SarnRecordingFailure::system(u"The computer's sound stopped: %1"_s.arg(
                        QString::fromUtf8(pa_strerror(error)))));
                owner = nullptr;
                break;
            }
            // Emitted under the lock, so nothing is delivered once stop() has returned.
            Q_EMIT owner->samplesCaptured(QByteArray(block.constData(), block.size()), firstSample);
        }
        std::lock_guard guard(lock);
        done = true;
        ended.notify_all();
    }
};

SarnPulseMonitorAudioSource::SarnPulseMonitorAudioSource(QObject *parent)
    : SarnCaptureAudioSource(parent)
{}

SarnPulseMonitorAudioSource::~SarnPulseMonitorAudioSource()
{
    stop();
}

std::optional<SarnRecordingFailure> SarnPulseMonitorAudioSource::start()
{
    if (m_reader)
        return std::nullopt;
    pa_sample_spec sampleFormat{};
    sampleFormat.format = PA_SAMPLE_FLOAT32LE;
    sampleFormat.rate = kSampleRate;
    sampleFormat.channels = kChannelCount;
    // Blocks of one read's size, so each read waits for about one block and no longer.
    pa_buffer_attr attributes{};
    attributes.maxlength = uint32_t(-1);
    attributes.fragsize = uint32_t(kBlockFrames * kFrameBytes);
    int error = 0;
    pa_simple *connection =
        pa_simple_new(nullptr, "Sarn.Kelm", PA_STREAM_RECORD, "@DEFAULT_MONITOR@",
                      "Screen recording", &sampleFormat, nullptr, &attributes, &error);
    if (!connection) {
        const QString reason = QString::fromUtf8(pa_strerror(error));
        qCInfo(lcPulseMonitor) << "No system sound:" << reason;
        return SarnRecordingFailure::system(
            u"Sarn.Kelm could not listen to the computer's sound: %1"_s.arg(reason));
    }
    auto reader = std::make_shared<Reader>();
    reader->connection = connection;
    reader->owner = this;
    reader->thread = std::thread([reader] { reader->run(); });
    m_reader = std::move(reader);
    return std::nullopt;
}

void SarnPulseMonitorAudioSource::stop()
{
    const std::shared_ptr<Reader> reader = std::exchange(m_reader, nullptr);
    if (!reader)
        return;
    std::unique_lock guard(reader->lock);
    reader->owner = nullptr;
    const bool ended = reader->ended.wait_for(guard, std::chrono::milliseconds(kBlockMilliseconds),
                                              [&] { return reader->done; });
    guard.unlock();
    if (ended) {
        reader->thread.join();
    } else {
        // A read the server holds up: the thread ends (and frees the connection) when it returns.
        reader->thread.detach();
    }
}
