// One H.264 video file written with FFmpeg's libraries: libx264 at a fast preset, 4:2:0 colour,
// times in 1/600 s. Pictures come in as 32-bit BGRA (QImage's premultiplied ARGB on this
// platform's byte order) at the file's size; alpha is dropped, so transparency ends up black.
// Used on one thread at a time.
#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

enum class SarnVideoContainer { Mp4, Mov };

namespace sarn {
// FFmpeg's libraries report every encode's statistics on standard error; only errors are kept.
void quietVideoLibraryLog();
} // namespace sarn

struct SarnH264FileSettings
{
    SarnVideoContainer container = SarnVideoContainer::Mp4;
    int width = 2;
    int height = 2;
    int framesPerSecond = 15;
    // The encoder's speed preset; the recorders pick a fast one to keep up with real time.
    QByteArray preset = "veryfast";
};

class SarnH264FileWriter
{
public:
    // The media time scale: 600 units per second divide evenly by the usual frame rates.
    static constexpr int kTimeScale = 600;

    ~SarnH264FileWriter();

    // Opens the file and writes its header; answers the reason when it cannot.
    static std::unique_ptr<SarnH264FileWriter>
    open(const QString &path, const SarnH264FileSettings &settings, QString *failure);

    // The picture must be width × height, Format_ARGB32_Premultiplied or Format_RGB32; pts in
    // 1/600 s, increasing.
    bool writeFrame(const QImage &picture, qint64 pts);
    // Drains the encoder and writes the index; the file is complete when this answers true.
    bool finish();

private:
    SarnH264FileWriter() = default;
    bool drain(bool flushing);

    struct Handles;
    std::unique_ptr<Handles> m_handles;
    qint64 m_frameDuration = 1;
};
