#include "videofilewriter.h"

#include "audioplacement.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcVideoFileWriter, "kelm.sarn.viewer.video-file-writer")

struct SarnVideoFileWriter::Handles
{
    AVFormatContext *format = nullptr;
    AVCodecContext *encoder = nullptr;
    AVStream *stream = nullptr;
    SwsContext *scaler = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;

    AVCodecContext *audioEncoder = nullptr;
    AVStream *audioStream = nullptr;
    SwrContext *resampler = nullptr;
    AVAudioFifo *fifo = nullptr;
    AVFrame *audioFrame = nullptr;

    ~Handles()
    {
        sws_freeContext(scaler);
        swr_free(&resampler);
        if (fifo)
            av_audio_fifo_free(fifo);
        av_frame_free(&frame);
        av_frame_free(&audioFrame);
        av_packet_free(&packet);
        avcodec_free_context(&encoder);
        avcodec_free_context(&audioEncoder);
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // The sound track's stream and the conversion from interleaved float, for audioEncoder.
    bool addAudioStream()
    {
        audioStream = avformat_new_stream(format, nullptr);
        audioFrame = av_frame_alloc();
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (!audioStream || !audioFrame ||
            avcodec_parameters_from_context(audioStream->codecpar, audioEncoder) < 0 ||
            swr_alloc_set_opts2(&resampler, &audioEncoder->ch_layout, audioEncoder->sample_fmt,
                                kSampleRate, &stereo, AV_SAMPLE_FMT_FLT, kSampleRate, 0,
                                nullptr) < 0 ||
            swr_init(resampler) < 0)
            return false;
        fifo = av_audio_fifo_alloc(audioEncoder->sample_fmt, 2, kSampleRate / 10);
        audioStream->time_base = audioEncoder->time_base;
        return fifo != nullptr;
    }
};

namespace sarn {

void quietVideoLibraryLog()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

} // namespace sarn

SarnVideoFileWriter::~SarnVideoFileWriter() = default;

std::unique_ptr<SarnVideoFileWriter>
SarnVideoFileWriter::open(const QString &path, const SarnVideoFileSettings &settings,
                          QString *failure)
{
    sarn::quietVideoLibraryLog();
    std::unique_ptr<SarnVideoFileWriter> writer(new SarnVideoFileWriter);
    writer->m_handles = std::make_unique<Handles>();
    Handles &h = *writer->m_handles;
    const auto fail = [&](const QString &reason) {
        *failure = reason;
        return nullptr;
    };

    const QByteArray fileName = QFile::encodeName(path);
    if (avformat_alloc_output_context2(&h.format, nullptr, sarn::muxerName(settings.container),
                                       fileName.constData()) < 0)
        return fail(u"The video container is not available."_s);
    SarnVideoEncoderSettings encoderSettings;
    encoderSettings.container = settings.container;
    encoderSettings.vp9 = settings.vp9;
    encoderSettings.bitRate = settings.bitRate;
    encoderSettings.threads = settings.encoderThreads;
    encoderSettings.width = settings.width;
    encoderSettings.height = settings.height;
    encoderSettings.framesPerSecond = std::max(1, settings.framesPerSecond);
    encoderSettings.timeBase = AVRational{1, kTimeScale};
    encoderSettings.preset = settings.preset;
    encoderSettings.globalHeader = h.format->oformat->flags & AVFMT_GLOBALHEADER;
    h.encoder = sarn::openVideoEncoder(encoderSettings, failure);
    if (!h.encoder)
        return nullptr;
    h.stream = avformat_new_stream(h.format, nullptr);
    h.frame = av_frame_alloc();
    h.packet = av_packet_alloc();
    if (!h.stream || !h.frame || !h.packet ||
        avcodec_parameters_from_context(h.stream->codecpar, h.encoder) < 0)
        return fail(u"Out of memory."_s);
    h.stream->time_base = h.encoder->time_base;
    h.stream->avg_frame_rate = h.encoder->framerate;

    if (settings.hasAudio) {
        QString audioFailure;
        h.audioEncoder = sarn::openAudioEncoder(
            settings.container, h.format->oformat->flags & AVFMT_GLOBALHEADER, &audioFailure);
        // The pictures matter more than the sound: without its encoder the file has no sound
        // track.
        if (!h.audioEncoder)
            qCWarning(lcVideoFileWriter) << "Recording without sound:" << audioFailure;
        else if (!h.addAudioStream())
            return fail(u"The sound conversion is not available."_s);
    }

    if (const int error = avio_open(&h.format->pb, fileName.constData(), AVIO_FLAG_WRITE);
        error < 0)
        return fail(u"Could not open “%1”: %2"_s.arg(path, sarn::ffmpegReason(error)));
    if (const int error = avformat_write_header(h.format, nullptr); error < 0)
        return fail(u"Could not write “%1”: %2"_s.arg(path, sarn::ffmpegReason(error)));

    h.frame->format = h.encoder->pix_fmt;
    h.frame->width = h.encoder->width;
    h.frame->height = h.encoder->height;
    if (av_frame_get_buffer(h.frame, 0) < 0)
        return fail(u"Out of memory."_s);
    h.scaler = sws_getContext(h.encoder->width, h.encoder->height, AV_PIX_FMT_BGRA,
                              h.encoder->width, h.encoder->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                              nullptr, nullptr, nullptr);
    if (!h.scaler)
        return fail(u"The colour conversion is not available."_s);
    writer->m_frameDuration = kTimeScale / encoderSettings.framesPerSecond;
    return writer;
}

bool SarnVideoFileWriter::hasAudioTrack() const
{
    return m_handles->audioEncoder != nullptr;
}

bool SarnVideoFileWriter::writeFrame(const QImage &picture, qint64 pts)
{
    Handles &h = *m_handles;
    if (picture.width() != h.encoder->width || picture.height() != h.encoder->height)
        return false;
    if (av_frame_make_writable(h.frame) < 0)
        return false;
    const uint8_t *source[1] = {picture.constBits()};
    const int sourceStride[1] = {int(picture.bytesPerLine())};
    sws_scale(h.scaler, source, sourceStride, 0, picture.height(), h.frame->data,
              h.frame->linesize);
    h.frame->pts = pts;
    if (avcodec_send_frame(h.encoder, h.frame) < 0)
        return false;
    m_lastPts = pts;
    return drainVideo(false);
}

bool SarnVideoFileWriter::writeAudio(const QByteArray &interleavedFloat, qint64 startFrame)
{
    if (!hasAudioTrack())
        return true;
    constexpr qsizetype kFrameBytes = 2 * sizeof(float);
    const qint64 frames = interleavedFloat.size() / kFrameBytes;
    const SarnAudioPlacement placement = sarn::placeAudio(m_nextAudioFrame, startFrame, frames);
    if (!queueSilence(placement.silenceFrames))
        return false;
    const auto *samples = reinterpret_cast<const float *>(interleavedFloat.constData());
    return queueAudio(samples + 2 * placement.skippedFrames, frames - placement.skippedFrames) &&
           encodeQueuedAudio(false);
}

bool SarnVideoFileWriter::queueAudio(const float *interleaved, qint64 frames)
{
    if (frames <= 0)
        return true;
    Handles &h = *m_handles;
    uint8_t **converted = nullptr;
    if (av_samples_alloc_array_and_samples(&converted, nullptr, 2, int(frames),
                                           h.audioEncoder->sample_fmt, 0) < 0)
        return false;
    const uint8_t *input[1] = {reinterpret_cast<const uint8_t *>(interleaved)};
    const int count = swr_convert(h.resampler, converted, int(frames), input, int(frames));
    const bool queued =
        count >= 0 &&
        av_audio_fifo_write(h.fifo, reinterpret_cast<void **>(converted), count) == count;
    av_freep(&converted[0]);
    av_freep(&converted);
    m_nextAudioFrame += frames;
    return queued;
}

bool SarnVideoFileWriter::queueSilence(qint64 frames)
{
    static const std::array<float, 2 * 960> silence{};
    while (frames > 0) {
        const qint64 chunk = std::min<qint64>(frames, silence.size() / 2);
        if (!queueAudio(silence.data(), chunk) || !encodeQueuedAudio(false))
            return false;
        frames -= chunk;
    }
    return true;
}

bool SarnVideoFileWriter::encodeQueuedAudio(bool all)
{
    Handles &h = *m_handles;
    const int frameSize = h.audioEncoder->frame_size > 0 ? h.audioEncoder->frame_size : 1024;
    while (av_audio_fifo_size(h.fifo) >= frameSize || (all && av_audio_fifo_size(h.fifo) > 0)) {
        AVFrame *chunk = h.audioFrame;
        av_frame_unref(chunk);
        chunk->nb_samples = std::min(frameSize, av_audio_fifo_size(h.fifo));
        chunk->format = h.audioEncoder->sample_fmt;
        chunk->sample_rate = kSampleRate;
        if (av_channel_layout_copy(&chunk->ch_layout, &h.audioEncoder->ch_layout) < 0 ||
            av_frame_get_buffer(chunk, 0) < 0 ||
            av_audio_fifo_read(h.fifo, reinterpret_cast<void **>(chunk->data), chunk->nb_samples) !=
                chunk->nb_samples)
            return false;
        chunk->pts = m_audioPts;
        m_audioPts += chunk->nb_samples;
        if (avcodec_send_frame(h.audioEncoder, chunk) < 0 ||
            !sarn::writeEncodedPackets(h.audioEncoder, h.format, h.audioStream, h.packet, false))
            return false;
    }
    return true;
}

bool SarnVideoFileWriter::finish()
{
    Handles &h = *m_handles;
    if (hasAudioTrack()) {
        // The sound runs to the end of the last picture, so both tracks end together.
        const qint64 videoEnd = m_lastPts ? *m_lastPts + m_frameDuration : 0;
        const qint64 audioEnd = videoEnd * kSampleRate / kTimeScale;
        if (!queueSilence(audioEnd - m_nextAudioFrame) || !encodeQueuedAudio(true) ||
            avcodec_send_frame(h.audioEncoder, nullptr) < 0 ||
            !sarn::writeEncodedPackets(h.audioEncoder, h.format, h.audioStream, h.packet, true))
            return false;
    }
    if (avcodec_send_frame(h.encoder, nullptr) < 0 || !drainVideo(true))
        return false;
    const bool trailer = av_write_trailer(h.format) == 0;
    const bool closed = avio_closep(&h.format->pb) == 0;
    return trailer && closed;
}

bool SarnVideoFileWriter::drainVideo(bool flushing)
{
    Handles &h = *m_handles;
    return sarn::writeEncodedPackets(h.encoder, h.format, h.stream, h.packet, flushing,
                                     m_frameDuration);
}
