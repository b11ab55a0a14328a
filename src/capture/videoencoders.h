// The encoders a recording is written with, one pair per container: H.264 (libx264) and AAC for
// MP4 and QuickTime movies, VP8 or VP9 (libvpx) and Opus (libopus) for WebM. The frame recorder's
// writer and the rewrite of the renderer's recordings both open them here, so both make the same
// files.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QByteArray>
#include <QString>

enum class SarnVideoContainer { Mp4, Mov, Webm };

// What a recording is encoded as: its container (a container alone is a format) and, in WebM,
// VP9 in place of VP8; a bit rate of 0 takes the one for the picture's size (videoBitRate).
// Encoder threads: 0 lets the encoder take one per core; each thread holds buffers of its own
// (VP9 at 1080 × 608: about 6 MB a thread beside 64 MB for one), so a small video asks for few.
struct SarnVideoFormat
{
    SarnVideoFormat(SarnVideoContainer file = SarnVideoContainer::Mp4)
        : container(file)
    {}

    SarnVideoContainer container;
    bool vp9 = false;
    int64_t bitRate = 0;
    int encoderThreads = 0;
};

struct SarnVideoEncoderSettings
{
    SarnVideoContainer container = SarnVideoContainer::Mp4;
    int width = 2;
    int height = 2;
    int framesPerSecond = 30;
    AVRational timeBase{1, 600};
    // WebM only: VP9 in place of VP8.
    bool vp9 = false;
    // Bits per second; 0: videoBitRate of the size.
    int64_t bitRate = 0;
    // 0: the encoder's own choice (one per core).
    int threads = 0;
    // libx264's speed preset; VP8 and VP9 always run at their real-time deadline.
    QByteArray preset = "veryfast";
    // The muxer keeps the codec's set-up in its header (AVFMT_GLOBALHEADER).
    bool globalHeader = false;
};

namespace sarn {

const char *muxerName(SarnVideoContainer container);
// A side of the video: rounded down to even (4:2:0 colour needs it), at least 2.
int evenVideoSide(int pixels);
// Enough for screen content at any size, never below 2 Mbit/s.
int64_t videoBitRate(int width, int height);

// An open encoder, or null with the reason. The caller frees it (avcodec_free_context).
AVCodecContext *openVideoEncoder(const SarnVideoEncoderSettings &settings, QString *failure);
// 48 kHz stereo at 128 kbit/s.
AVCodecContext *openAudioEncoder(SarnVideoContainer container, bool globalHeader, QString *failure);

// Whether a stream of this codec goes into the container as it is, without re-encoding.
bool containerTakesVideo(SarnVideoContainer container, AVCodecID codec);
bool containerTakesAudio(SarnVideoContainer container, AVCodecID codec);

// Hands what the encoder has ready (all of it when flushing) to the muxer, each packet given the
// duration when it is above 0 (in the encoder's time base).
bool writeEncodedPackets(AVCodecContext *encoder, AVFormatContext *output, AVStream *stream,
                         AVPacket *packet, bool flushing, int64_t packetDuration = 0);

// FFmpeg's words for one of its error codes.
QString ffmpegReason(int error);

} // namespace sarn
