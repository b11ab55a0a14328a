#include "streamtranscoders.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

AVCodecContext *openDecoder(const AVStream *stream, QString *failure)
{
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext *decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!decoder || avcodec_parameters_to_context(decoder, stream->codecpar) < 0 ||
        avcodec_open2(decoder, codec, nullptr) < 0) {
        avcodec_free_context(&decoder);
        *failure = u"The recording's %1 stream cannot be read."_s.arg(
            QString::fromUtf8(avcodec_get_name(stream->codecpar->codec_id)));
        return nullptr;
    }
    decoder->pkt_timebase = stream->time_base;
    return decoder;
}

AVStream *addEncodedStream(AVFormatContext *output, const AVCodecContext *encoder)
{
    AVStream *stream = avformat_new_stream(output, nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, encoder) < 0)
        return nullptr;
    stream->time_base = encoder->time_base;
    return stream;
}

} // namespace

SarnVideoTranscoder::~SarnVideoTranscoder()
{
    sws_freeContext(m_scaler);
    av_frame_free(&m_decoded);
    av_frame_free(&m_converted);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_decoder);
    avcodec_free_context(&m_encoder);
}

bool SarnVideoTranscoder::open(AVFormatContext *input, AVStream *inputStream,
                               AVFormatContext *output, SarnVideoContainer container,
                               QString *failure)
{
    m_inputStream = inputStream;
    m_output = output;
    m_decoder = openDecoder(inputStream, failure);
    if (!m_decoder)
        return false;
    m_decoded = av_frame_alloc();
    m_converted = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_decoded || !m_converted || !m_packet) {
        *failure = u"Out of memory."_s;
        return false;
    }
    AVRational rate = av_guess_frame_rate(input, inputStream, nullptr);
    if (rate.num <= 0 || rate.den <= 0 || av_q2d(rate) > 240)
        rate = AVRational{30, 1};
    SarnVideoEncoderSettings settings;
    settings.container = container;
    settings.width = sarn::evenVideoSide(inputStream->codecpar->width);
    settings.height = sarn::evenVideoSide(inputStream->codecpar->height);
    settings.framesPerSecond = std::max(1, int(std::lround(av_q2d(rate))));
    // The input's own clock: a page's recording has variable frame times, kept as they are.
    settings.timeBase = inputStream->time_base;
    settings.globalHeader = output->oformat->flags & AVFMT_GLOBALHEADER;
    m_encoder = sarn::openVideoEncoder(settings, failure);
    if (!m_encoder)
        return false;
    m_encoder->framerate = rate;
    m_outputStream = addEncodedStream(output, m_encoder);
    if (!m_outputStream) {
        *failure = u"Out of memory."_s;
        return false;
    }
    m_outputStream->avg_frame_rate = rate;
    m_converted->format = m_encoder->pix_fmt;
    m_converted->width = settings.width;
    m_converted->height = settings.height;
    return av_frame_get_buffer(m_converted, 0) >= 0;
}

bool SarnVideoTranscoder::transcode(const AVPacket *packet)
{
    if (avcodec_send_packet(m_decoder, packet) < 0 && packet)
        return true; // a damaged packet costs one frame, not the recording
    for (;;) {
        const int received = avcodec_receive_frame(m_decoder, m_decoded);
        if (received == AVERROR(EAGAIN))
            return true;
        if (received == AVERROR_EOF)
            break;
        if (received < 0)
            return false;
        const bool encoded = encode(m_decoded);
        av_frame_unref(m_decoded);
        if (!encoded)
            return false;
    }
    return avcodec_send_frame(m_encoder, nullptr) >= 0 &&
           sarn::writeEncodedPackets(m_encoder, m_output, m_outputStream, m_packet, true);
}

bool SarnVideoTranscoder::encode(const AVFrame *frame)
{
    m_scaler = sws_getCachedContext(
        m_scaler, frame->width, frame->height, AVPixelFormat(frame->format), m_encoder->width,
        m_encoder->height, m_encoder->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler || av_frame_make_writable(m_converted) < 0)
        return false;
    sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, m_converted->data,
              m_converted->linesize);
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        pts = m_lastPts == AV_NOPTS_VALUE ? 0 : m_lastPts + 1;
    // The encoder needs strictly increasing times; a repeated one moves up by one tick.
    if (m_lastPts != AV_NOPTS_VALUE && pts <= m_lastPts)
        pts = m_lastPts + 1;
    m_lastPts = pts;
    m_converted->pts = pts;
    return avcodec_send_frame(m_encoder, m_converted) >= 0 &&
           sarn::writeEncodedPackets(m_encoder, m_output, m_outputStream, m_packet, false);
}

SarnAudioTranscoder::~SarnAudioTranscoder()
{
    swr_free(&m_resampler);
    if (m_fifo)
        av_audio_fifo_free(m_fifo);
    av_frame_free(&m_decoded);
    av_frame_free(&m_chunk);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_decoder);
    avcodec_free_context(&m_encoder);
}

bool SarnAudioTranscoder::open(AVStream *inputStream, AVFormatContext *output,
                               SarnVideoContainer container, QString *failure)
{
    m_inputStream = inputStream;
    m_output = output;
    m_decoder = openDecoder(inputStream, failure);
    if (!m_decoder)
        return false;
    if (m_decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        const int channels = std::max(1, m_decoder->ch_layout.nb_channels);
        av_channel_layout_uninit(&m_decoder->ch_layout);
        av_channel_layout_default(&m_decoder->ch_layout, channels);
    }
    m_decoded = av_frame_alloc();
    m_chunk = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_decoded || !m_chunk || !m_packet) {
        *failure = u"Out of memory."_s;
        return false;
    }
    m_encoder =
        sarn::openAudioEncoder(container, output->oformat->flags & AVFMT_GLOBALHEADER, failure);
    if (!m_encoder)
        return false;
    if (!(m_outputStream = addEncodedStream(output, m_encoder))) {
        *failure = u"Out of memory."_s;
        return false;
    }
    if (swr_alloc_set_opts2(&m_resampler, &m_encoder->ch_layout, m_encoder->sample_fmt, kSampleRate,
                            &m_decoder->ch_layout, m_decoder->sample_fmt, m_decoder->sample_rate, 0,
                            nullptr) < 0 ||
        swr_init(m_resampler) < 0) {
        *failure = u"The recording's sound cannot be converted."_s;
        return false;
    }
    m_fifo = av_audio_fifo_alloc(m_encoder->sample_fmt, m_encoder->ch_layout.nb_channels, 1);
    return m_fifo != nullptr;
}

bool SarnAudioTranscoder::transcode(const AVPacket *packet)
{
    if (avcodec_send_packet(m_decoder, packet) < 0 && packet)
        return true;
    for (;;) {
        const int received = avcodec_receive_frame(m_decoder, m_decoded);
        if (received == AVERROR(EAGAIN))
            return encodeQueued(false);
        if (received == AVERROR_EOF)
            break;
        if (received < 0)
            return false;
        const bool queued = resampleAndQueue(m_decoded);
        av_frame_unref(m_decoded);
        if (!queued)
            return false;
    }
    // What the resampler still holds, then the short last frame, then the encoder's tail.
    return resampleAndQueue(nullptr) && encodeQueued(true) &&
           avcodec_send_frame(m_encoder, nullptr) >= 0 &&
           sarn::writeEncodedPackets(m_encoder, m_output, m_outputStream, m_packet, true);
}

bool SarnAudioTranscoder::resampleAndQueue(const AVFrame *frame)
{
    if (frame && m_nextPts == AV_NOPTS_VALUE) {
        const int64_t start = frame->best_effort_timestamp;
        m_nextPts = start == AV_NOPTS_VALUE
                        ? 0
                        : std::max<int64_t>(0, av_rescale_q(start, m_inputStream->time_base,
                                                            m_encoder->time_base));
    }
    const int capacity = swr_get_out_samples(m_resampler, frame ? frame->nb_samples : 0);
    if (capacity <= 0)
        return true;
    uint8_t **samples = nullptr;
    if (av_samples_alloc_array_and_samples(&samples, nullptr, m_encoder->ch_layout.nb_channels,
                                           capacity, m_encoder->sample_fmt, 0) < 0)
        return false;
    const int converted =
        swr_convert(m_resampler, samples, capacity,
                    frame ? const_cast<const uint8_t **>(frame->extended_data) : nullptr,
                    frame ? frame->nb_samples : 0);
    const bool queued =
        converted >= 0 &&
        av_audio_fifo_write(m_fifo, reinterpret_cast<void **>(samples), converted) == converted;
    av_freep(&samples[0]);
    av_freep(&samples);
    return queued;
}

bool SarnAudioTranscoder::encodeQueued(bool all)
{
    const int frameSize = m_encoder->frame_size > 0 ? m_encoder->frame_size : 1024;
    while (av_audio_fifo_size(m_fifo) >= frameSize || (all && av_audio_fifo_size(m_fifo) > 0)) {
        av_frame_unref(m_chunk);
        m_chunk->nb_samples = std::min(frameSize, av_audio_fifo_size(m_fifo));
        m_chunk->format = m_encoder->sample_fmt;
        m_chunk->sample_rate = m_encoder->sample_rate;
        if (av_channel_layout_copy(&m_chunk->ch_layout, &m_encoder->ch_layout) < 0 ||
            av_frame_get_buffer(m_chunk, 0) < 0 ||
            av_audio_fifo_read(m_fifo, reinterpret_cast<void **>(m_chunk->data),
                               m_chunk->nb_samples) != m_chunk->nb_samples)
            return false;
        m_chunk->pts = m_nextPts == AV_NOPTS_VALUE ? 0 : m_nextPts;
        m_nextPts = m_chunk->pts + m_chunk->nb_samples;
        if (avcodec_send_frame(m_encoder, m_chunk) < 0 ||
            !sarn::writeEncodedPackets(m_encoder, m_output, m_outputStream, m_packet, false))
            return false;
    }
    return true;
}
