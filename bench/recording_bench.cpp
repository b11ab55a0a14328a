// The frame recorder beside the ffmpeg command line, one run each on the same raw frames:
// 600 pictures of 1280 × 720 encoded to H.264 MP4 with libx264 at the same preset, and to VP8
// WebM with libvpx at the same real-time deadline and speed, each at the same rate, bit rate and
// key-frame interval. Prints the throughputs and their ratios (the goal is at least 0.9); the
// last line says which goals were met (support/verdict.h).
// Run by hand, pinned like the app would be: taskset -c 0-7 build/bench/recording_bench
#include "support/verdict.h"

#include <capture/videoframerecorder.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kFrames = 600;
// Both encoders cycle through these pictures, ten rounds for 600 frames. Held uncompressed at four
// bytes a pixel, 60 of them take about 221 MB, so a longer run should raise kFrames and leave this
// alone.
constexpr int kDistinctFrames = 60;
constexpr int kFramesPerSecond = 30;
constexpr QSize kSize(1280, 720);
// Goes to the recorder through setPreset and into the libx264 options in main, so both sides
// change together. The row's printed label spells the preset out by hand.
constexpr const char *kPreset = "veryfast";

// Moving shapes and gradients, so the encoder has real motion to work on.
std::vector<QImage> makeFrames()
{
    std::vector<QImage> frames;
    for (int i = 0; i < kDistinctFrames; ++i) {
        QImage frame(kSize, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&frame);
        QLinearGradient gradient(0, 0, kSize.width(), kSize.height());
        // The hue moves 6 degrees a picture, so 60 pictures make one full turn and the background
        // runs on smoothly when the cycle restarts. The ellipses do not line up there: their
        // positions jump.
        gradient.setColorAt(0, QColor::fromHsv((i * 6) % 360, 180, 230));
        gradient.setColorAt(1, QColor::fromHsv((i * 6 + 120) % 360, 200, 120));
        painter.fillRect(frame.rect(), gradient);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int k = 0; k < 12; ++k) {
            painter.setBrush(QColor::fromHsv((k * 30 + i * 3) % 360, 220, 250));
            painter.drawEllipse(
                QPointF((k * 107 + i * 9) % kSize.width(), (k * 61 + i * 5) % kSize.height()),
                60 + k * 4, 40 + k * 3);
        }
        // The painter is still open on the image, so QImage makes a deep copy here and the stored
        // picture has its own pixels.
        frames.push_back(frame);
    }
    return frames;
}

// Seconds from the first frame handed over until the recorder reports its end. Setting up the
// recorder falls outside the clock.
double recorderSeconds(const std::vector<QImage> &frames, const QString &path,
                       SarnVideoContainer container)
{
    SarnVideoFrameRecorder recorder(path, kFramesPerSecond, container);
    recorder.setPreset(kPreset);
    bool done = false;
    QObject::connect(&recorder, &SarnVideoFrameRecorder::finished, [&] { done = true; });
    QObject::connect(&recorder, &SarnVideoFrameRecorder::finishFailed,
                     [&](const SarnRecordingFailure &failure) {
                         // A failure must end the wait as well, or the loop after finish() would
                         // spin on for good.
                         std::fprintf(stderr, "recorder failed: %s\n", qPrintable(failure.message));
                         done = true;
                     });
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kFrames; ++i) {
        // Hand frames over as fast as the encoder takes them, without dropping any.
        while (recorder.queuedFrameCount() >= SarnVideoFrameRecorder::kMaxQueuedFrames)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Picture and time stamp part ways after the first round: frame 75 shows picture 15 at 2.5
        // s.
        recorder.appendFrame(frames[size_t(i % kDistinctFrames)], double(i) / kFramesPerSecond);
    }
    // The end arrives by signal, so events are processed until then and the time includes encoding
    // the frames still queued.
    recorder.finish();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return double(timer.nsecsElapsed()) / 1e9;
}

// encoder: the command line's codec options, as the recorder sets them.
double commandLineSeconds(const std::vector<QImage> &frames, const QString &path,
                          const QString &encoder, const char *muxer)
{
    // 1280 x 720 x 6 gives 5,529,600 bits a second, so the floor of 2,000,000 only matters for
    // much smaller pictures.
    const int bitRate = std::max(kSize.width() * kSize.height() * 6, 2'000'000);
    // %3 stands twice, as input rate and as key-frame interval: 30, one key frame a second. bgra
    // is how a 32-bit ARGB QImage lies in memory on a little-endian machine. The last arg call
    // fills muxer and path in one go, so a percent sign in the path is not taken for a
    // placeholder.
    const QByteArray command =
        u"ffmpeg -hide_banner -loglevel error -y -f rawvideo -pix_fmt bgra -s %1x%2 -r %3 -i - "
        "%4 -b:v %5 -g %3 -pix_fmt yuv420p -f %6 '%7'"_s.arg(kSize.width())
            .arg(kSize.height())
            .arg(kFramesPerSecond)
            .arg(encoder)
            .arg(bitRate)
            .arg(QString::fromLatin1(muxer), path)
            .toLocal8Bit();
    // This clock also counts starting the shell and ffmpeg.
    QElapsedTimer timer;
    timer.start();
    FILE *pipe = popen(command.constData(), "w");
    if (!pipe)
        return -1;
    for (int i = 0; i < kFrames; ++i) {
        const QImage &frame = frames[size_t(i % kDistinctFrames)];
        // Raw video has no header or padding, so exactly 5,120 bytes go out per row. A full pipe
        // blocks the write, which holds the loop to ffmpeg's pace.
        for (int y = 0; y < frame.height(); ++y)
            std::fwrite(frame.constScanLine(y), 4, size_t(frame.width()), pipe);
    }
    // pclose waits for ffmpeg to encode what is left and close the file, so the time must be read
    // after it.
    if (pclose(pipe) != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

struct Row
{
    // One codec measured both ways; the command's output takes the same file name with "ffmpeg-"
    // in front.
    const char *label;
    SarnVideoContainer container;
    QString fileName;
    QString commandLineEncoder;
    const char *muxer;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    // Drawn before either clock starts, so painting costs neither side anything.
    const std::vector<QImage> frames = makeFrames();
    // The preset is filled in here because a %1 left in the options would swallow the bit rate
    // once they are spliced into the command.
    const Row rows[] = {
        {"H.264 MP4 (libx264 veryfast)", SarnVideoContainer::Mp4, u"recorder.mp4"_s,
         u"-c:v libx264 -preset %1 -bf 0"_s.arg(QString::fromLatin1(kPreset)), "mp4"},
        {"VP8 WebM (libvpx realtime, cpu-used 8)", SarnVideoContainer::Webm, u"recorder.webm"_s,
         u"-c:v libvpx -deadline realtime -cpu-used 8 -lag-in-frames 0"_s, "webm"},
    };
    std::printf("%d frames %dx%d, %d fps, one run each\n", kFrames, kSize.width(), kSize.height(),
                kFramesPerSecond);
    sarn::bench::Verdicts verdicts;
    for (const Row &row : rows) {
        const QString recorderPath = folder.filePath(row.fileName);
        const QString commandPath = folder.filePath(u"ffmpeg-"_s + row.fileName);
        const double recorder = recorderSeconds(frames, recorderPath, row.container);
        const double command =
            commandLineSeconds(frames, commandPath, row.commandLineEncoder, row.muxer);
        // Catches the -1 of a failed command before it is divided by; the bench then ends without
        // a verdict line.
        if (recorder <= 0 || command <= 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        const double recorderRate = kFrames / recorder;
        const double commandRate = kFrames / command;
        std::printf("%s\n", row.label);
        std::printf("  SarnVideoFrameRecorder: %7.2f s  %7.1f frames/s  %8lld bytes\n", recorder,
                    recorderRate, QFileInfo(recorderPath).size());
        std::printf("  ffmpeg command line:    %7.2f s  %7.1f frames/s  %8lld bytes\n", command,
                    commandRate, QFileInfo(commandPath).size());
        std::printf("  ratio (recorder / ffmpeg): %.2f (goal at least 0.90)\n",
                    recorderRate / commandRate);
        // Both sides encode 600 frames, so the ratio is the command's time over the recorder's:
        // 3.75 s against 4 s is 160 and 150 frames/s, 0.94, and meets the goal.
        verdicts.add(QString::fromLatin1(row.label) +
                         u": the recorder's throughput >= 0.9x the ffmpeg command's"_s,
                     u"%1 frames/s (%2x)"_s.arg(recorderRate, 0, 'f', 1)
                         .arg(recorderRate / commandRate, 0, 'f', 2),
                     u"ffmpeg %1 frames/s"_s.arg(commandRate, 0, 'f', 1),
                     recorderRate / commandRate >= 0.9);
    }
    return verdicts.finish();
}
