#include "videoencoders.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kSampleRate = 48000;
constexpr int64_t kAudioBitRate = 128'000;

const AVCodec *videoCodecFor(SarnVideoContainer container, bool vp9)
{
    if (container == SarnVideoContainer::Webm)
        return avcodec_find_encoder_by_name(vp9 ? "libvpx-vp9" : "libvpx");
    if (const AVCodec *x264 = avcodec_find_encoder_by_name("libx264"))
        return x264;
    return avcodec_find_encoder(AV_CODEC_ID_H264);
}

const AVCodec *audioCodecFor(SarnVideoContainer container)
{
    if (container == SarnVideoContainer::Webm)
        return avcodec_find_encoder_by_name("libopus");
    return avcodec_find_encoder(AV_CODEC_ID_AAC);
}

// The encoder's own planar float when it has it (AAC), else its interleaved float (Opus).
AVSampleFormat floatFormatOf(const AVCodec *codec)
{
    if (!codec->sample_fmts)
        return AV_SAMPLE_FMT_FLTP;
    for (const AVSampleFormat *format = codec->sample_fmts; *format != AV_SAMPLE_FMT_NONE;
         ++format) {
        if (*format == AV_SAMPLE_FMT_FLTP || *format == AV_SAMPLE_FMT_FLT)
            return *format;
    }
    return codec->sample_fmts[0];
}

} // namespace

namespace sarn {

const char *muxerName(SarnVideoContainer container)
{
    switch (container) {
    case SarnVideoContainer::Mov:
        return "mov";
    case SarnVideoContainer::Webm:
        return "webm";
    case SarnVideoContainer::Mp4:
        break;
    }
    return "mp4";
}

int64_t videoBitRate(int width, int height)
{
    return std::max<int64_t>(int64_t(width) * height * 6, 2'000'000);
}

AVCodecContext *openVideoEncoder(const SarnVideoEncoderSettings &settings, QString *failure)
{
    const bool webm = settings.container == SarnVideoContainer::Webm;
    const QString codecName = !webm ? u"H.264"_s : settings.vp9 ? u"VP9"_s : u"VP8"_s;
    const AVCodec *codec = videoCodecFor(settings.container, settings.vp9);
    if (!codec) {
        *failure = u"No %1 encoder is installed."_s.arg(codecName);
        return nullptr;
    }
    AVCodecContext *encoder = avcodec_alloc_context3(codec);
    if (!encoder) {
        *failure = u"Out of memory."_s;
        return nullptr;
    }
    const int fps = std::max(1, settings.framesPerSecond);
    encoder->width = settings.width;
    encoder->height = settings.height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = settings.timeBase;
    encoder->framerate = AVRational{fps, 1};
    // At least one key frame per nominal second; no reordering, so frames leave as they come.
    encoder->gop_size = fps;
    encoder->max_b_frames = 0;
    encoder->bit_rate =
        settings.bitRate > 0 ? settings.bitRate : videoBitRate(settings.width, settings.height);
    encoder->thread_count = std::max(0, settings.threads);
    if (settings.globalHeader)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary *options = nullptr;
    if (webm) {
        // A recording runs in real time: no look-ahead, and the encoder's fastest useful speed
        // (VP9's over rows of its own threads).
        av_dict_set(&options, "deadline", "realtime", 0);
        av_dict_set(&options, "cpu-used", "8", 0);
        av_dict_set(&options, "lag-in-frames", "0", 0);
        if (settings.vp9)
            av_dict_set(&options, "row-mt", "1", 0);
    } else if (codec->priv_class && !settings.preset.isEmpty()) {
        av_dict_set(&options, "preset", settings.preset.constData(), 0);
    }
    const int opened = avcodec_open2(encoder, codec, &options);
    av_dict_free(&options);
    if (opened < 0) {
        *failure = u"The %1 encoder did not start: %2"_s.arg(codecName, sarn::ffmpegReason(opened));
        avcodec_free_context(&encoder);
    }
    return encoder;
}

AVCodecContext *openAudioEncoder(SarnVideoContainer container, bool globalHeader, QString *failure)
{
    const bool opus = container == SarnVideoContainer::Webm;
    const AVCodec *codec = audioCodecFor(container);
    AVCodecContext *encoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!encoder) {
        *failure = opus ? u"No Opus encoder is installed."_s : u"No AAC encoder is installed."_s;
        return nullptr;
    }
    encoder->sample_fmt = floatFormatOf(codec);
    encoder->sample_rate = kSampleRate;
    encoder->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    encoder->bit_rate = kAudioBitRate;
    encoder->time_base = AVRational{1, kSampleRate};
    if (globalHeader)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(encoder, codec, nullptr);
    if (opened < 0) {
        *failure = u"The %1 encoder did not start: %2"_s.arg(opus ? u"Opus"_s : u"AAC"_s,
                                                             sarn::ffmpegReason(opened));
        avcodec_free_context(&encoder);
    }
    return encoder;
}

bool containerTakesVideo(SarnVideoContainer container, AVCodecID codec)
{
    if (container == SarnVideoContainer::Webm)
        return codec == AV_CODEC_ID_VP8 || codec == AV_CODEC_ID_VP9 || codec == AV_CODEC_ID_AV1;
    return codec == AV_CODEC_ID_H264;
}

bool containerTakesAudio(SarnVideoContainer container, AVCodecID codec)
{
    if (container == SarnVideoContainer::Webm)
        return codec == AV_CODEC_ID_OPUS || codec == AV_CODEC_ID_VORBIS;
    return codec == AV_CODEC_ID_AAC;
}

} // namespace sarn

bool sarn::writeEncodedPackets(AVCodecContext *encoder, AVFormatContext *output, AVStream *stream,
                               AVPacket *packet, bool flushing, int64_t packetDuration)
{
    for (;;) {
        const int received = avcodec_receive_packet(encoder, packet);
        if (received == AVERROR(EAGAIN))
            return !flushing;
        if (received == AVERROR_EOF)
            return true;
        if (received < 0)
            return false;
        if (packetDuration > 0)
            packet->duration = packetDuration;
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(output, packet) < 0)
            return false;
    }
}

int sarn::evenVideoSide(int pixels)
{
    return std::max(2, pixels - pixels % 2);
}

QString sarn::ffmpegReason(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromUtf8(text);
}
