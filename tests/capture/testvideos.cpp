/*
 * Encodes moving test pictures, with a 440 Hz tone if asked, into a container file through FFmpeg.
 * writeVideo() opens the encoders first, because the header needs their streams, then sends
 * pictures and sound in step and lets drainTo() pass the finished packets to the muxer. At the end
 * it flushes both encoders before the trailer. One flag, ok, carries the first failure past the
 * remaining encoding steps to a shared cleanup.
 */
#include "testvideos.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <QFile>

#include <cmath>
#include <cstring>
#include <functional>

namespace testvideos {

// The codec context is freed by writeVideo(); the stream belongs to the format context and goes
// with it. Both stay null for an encoder that was never opened.
struct Encoded
{
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
};

bool drainTo(AVFormatContext *format, const Encoded &e, AVPacket *packet)
{
    for (;;) {
        const int received = avcodec_receive_packet(e.codec, packet);
        // Neither is an error: EAGAIN means the encoder wants more input, EOF that a flush is
        // complete.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return false;
        // The muxer may choose its own time base when the header is written. In WebM's
        // milliseconds, picture 1 at 30 a second moves from 1 to 33.
        av_packet_rescale_ts(packet, e.codec->time_base, e.stream->time_base);
        packet->stream_index = e.stream->index;
        // Takes over the packet's data and leaves the packet blank, so the same one serves the
        // next round.
        if (av_interleaved_write_frame(format, packet) < 0)
            return false;
    }
}

// On failure e.codec may already be allocated; the caller frees it either way.
bool openEncoder(AVFormatContext *format, Encoded &e, const char *name,
                 const std::function<void(AVCodecContext *)> &configure)
{
    const AVCodec *codec = avcodec_find_encoder_by_name(name);
    if (!codec)
        return false;
    e.codec = avcodec_alloc_context3(codec);
    configure(e.codec);
    // Must be set before the encoder opens. Containers such as MP4 keep the codec's setup data in
    // their header instead of in the stream.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(e.codec, codec, nullptr) < 0)
        return false;
    e.stream = avformat_new_stream(format, nullptr);
    e.stream->time_base = e.codec->time_base;
    // Copied after opening, when the encoder has filled in its setup data.
    return avcodec_parameters_from_context(e.stream->codecpar, e.codec) >= 0;
}

// The brightness pattern shifts with index, so successive pictures differ: x 10, y 4, index 2
// gives 30 + 4 + 10 = 44. Rows are addressed by linesize, which can be wider than the picture. The
// colour planes have half the height, rounded up.
void fillPicture(AVFrame *frame, int index)
{
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x)
            frame->data[0][y * frame->linesize[0] + x] = uint8_t((x * 3 + y + index * 5) & 0xff);
    for (int plane = 1; plane < 3; ++plane)
        for (int y = 0; y < (frame->height + 1) / 2; ++y)
            std::memset(frame->data[plane] + y * frame->linesize[plane], 96 + plane * 40 + index,
                        size_t(frame->linesize[plane]));
}

// A quiet tone in whatever sample layout the encoder wants.
void fillTone(AVFrame *frame, int64_t firstSample)
{
    const int channels = frame->ch_layout.nb_channels;
    for (int i = 0; i < frame->nb_samples; ++i) {
        // Counts from the start of the track, so the wave continues smoothly from one frame to the
        // next.
        const double value = 0.2 * std::sin(2 * M_PI * 440.0 * double(firstSample + i) / 48000.0);
        for (int c = 0; c < channels; ++c) {
            // Planar formats have one buffer per channel. Packed ones share the first, where
            // sample 5 of the right channel in stereo is at 5 * 2 + 1 = 11.
            switch (frame->format) {
            case AV_SAMPLE_FMT_FLTP:
                reinterpret_cast<float *>(frame->data[c])[i] = float(value);
                break;
            case AV_SAMPLE_FMT_FLT:
                reinterpret_cast<float *>(frame->data[0])[i * channels + c] = float(value);
                break;
            case AV_SAMPLE_FMT_S16:
                reinterpret_cast<int16_t *>(frame->data[0])[i * channels + c] =
                    int16_t(value * 32767);
                break;
            default:
                break;
            }
        }
    }
}

bool writeVideo(const QString &path, const TestVideoSpec &spec)
{
    const QByteArray fileName = QFile::encodeName(path);
    AVFormatContext *format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, spec.muxer, fileName.constData()) < 0)
        return false;
    Encoded video, audio;
    bool ok = openEncoder(format, video, spec.videoEncoder, [&](AVCodecContext *c) {
        c->width = spec.size.width();
        c->height = spec.size.height();
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->time_base = AVRational{1, spec.framesPerSecond};
        c->framerate = AVRational{spec.framesPerSecond, 1};
        c->bit_rate = 400'000;
        c->gop_size = spec.framesPerSecond;
        // Without B-frames packets leave the encoder in display order.
        c->max_b_frames = 0;
        // The first two options are libvpx's, the preset is x264's. An encoder without an option
        // rejects it and the result is ignored, so one setup serves both.
        av_opt_set(c->priv_data, "deadline", "realtime", 0);
        av_opt_set_int(c->priv_data, "cpu-used", 8, 0);
        av_opt_set(c->priv_data, "preset", "ultrafast", 0);
    });
    const bool withSound = std::strlen(spec.audioEncoder) > 0;
    if (ok && withSound) {
        ok = openEncoder(format, audio, spec.audioEncoder, [&](AVCodecContext *c) {
            const AVCodec *codec = c->codec;
            // Takes the first sample layout the encoder lists; fillTone() then writes to match.
            c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
            c->sample_rate = 48000;
            c->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
            c->bit_rate = 96'000;
            c->time_base = AVRational{1, 48000};
        });
    }
    AVFrame *picture = av_frame_alloc();
    AVFrame *sound = av_frame_alloc();
    AVPacket *packet = av_packet_alloc();
    ok = ok && avio_open(&format->pb, fileName.constData(), AVIO_FLAG_WRITE) >= 0 &&
         avformat_write_header(format, nullptr) >= 0;
    if (ok) {
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = spec.size.width();
        picture->height = spec.size.height();
        ok = av_frame_get_buffer(picture, 0) >= 0;
    }
    int64_t samplesWritten = 0;
    for (int i = 0; ok && i < spec.frames; ++i) {
        // The encoder may still hold the previous picture's buffer; this copies it if so, and
        // drawing does not alter a picture already sent.
        ok = av_frame_make_writable(picture) >= 0;
        fillPicture(picture, i);
        picture->pts = i;
        ok = ok && avcodec_send_frame(video.codec, picture) >= 0 && drainTo(format, video, packet);
        // Sound is written until it covers the end of this picture. At 30 a second the limits are
        // 1600, 3200 and 4800 samples, so with frames of 960 the pictures get two, two and one.
        const int64_t soundUntil = int64_t(i + 1) * 48000 / spec.framesPerSecond;
        while (ok && withSound && samplesWritten < soundUntil) {
            // Clears every field along with the old buffer, so all of them are set again below
            // before a new buffer is requested.
            av_frame_unref(sound);
            // A frame size of 0 means the encoder takes any number of samples.
            sound->nb_samples = audio.codec->frame_size > 0 ? audio.codec->frame_size : 1024;
            sound->format = audio.codec->sample_fmt;
            sound->sample_rate = 48000;
            av_channel_layout_copy(&sound->ch_layout, &audio.codec->ch_layout);
            ok = av_frame_get_buffer(sound, 0) >= 0;
            fillTone(sound, samplesWritten);
            sound->pts = samplesWritten;
            samplesWritten += sound->nb_samples;
            ok =
                ok && avcodec_send_frame(audio.codec, sound) >= 0 && drainTo(format, audio, packet);
        }
    }
    // A null frame tells the encoder that no more input follows and releases the packets it held
    // back.
    ok = ok && avcodec_send_frame(video.codec, nullptr) >= 0 && drainTo(format, video, packet);
    if (withSound)
        ok = ok && avcodec_send_frame(audio.codec, nullptr) >= 0 && drainTo(format, audio, packet);
    ok = ok && av_write_trailer(format) >= 0;
    if (format->pb)
        avio_closep(&format->pb);
    // Reached after success and failure alike; these calls accept null, as audio.codec is for a
    // video without sound.
    av_frame_free(&picture);
    av_frame_free(&sound);
    av_packet_free(&packet);
    avcodec_free_context(&video.codec);
    avcodec_free_context(&audio.codec);
    avformat_free_context(format);
    return ok;
}

} // namespace testvideos

bool writeTestVideo(const QString &path, const TestVideoSpec &spec)
{
    return testvideos::writeVideo(path, spec);
}
