/*
 * Encodes pictures of one fixed size as H.264 and stores them in an MP4 or MOV file through
 * FFmpeg. open sets up the encoder, file and colour converter and writes the header; writeFrame
 * then converts and sends one picture at a time; finish flushes the encoder and completes the
 * file. Both of the latter use drain to move finished packets from encoder to file. The FFmpeg
 * objects live in one Handles struct, whose destructor also cleans up after an open that stopped
 * halfway.
 */
#include "h264filewriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <QFile>

#include <algorithm>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

// Owns the FFmpeg objects except the stream, which belongs to the format context. All pointers
// start null and the free functions accept null, so it can be destroyed at any stage of open.
struct SarnH264FileWriter::Handles
{
    AVFormatContext *format = nullptr;
    AVCodecContext *encoder = nullptr;
    AVStream *stream = nullptr;
    SwsContext *scaler = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    bool headerWritten = false;

    ~Handles()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&encoder);
        // The output file is closed first because avformat_free_context does not do it. After
        // finish, pb is already null and is not closed twice.
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

namespace {

QString ffmpegReason(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromUtf8(text);
}

// Prefers libx264, then takes whichever H.264 encoder FFmpeg offers; null when there is none.
const AVCodec *h264Encoder()
{
    if (const AVCodec *x264 = avcodec_find_encoder_by_name("libx264"))
        return x264;
    return avcodec_find_encoder(AV_CODEC_ID_H264);
}

} // namespace

namespace sarn {

void quietVideoLibraryLog()
{
    // The log level applies to the whole process; setting it once keeps later calls from
    // overriding a level chosen elsewhere in the meantime.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

} // namespace sarn

// Defined here, where Handles is a complete type, as its unique_ptr needs for deletion.
SarnH264FileWriter::~SarnH264FileWriter() = default;

std::unique_ptr<SarnH264FileWriter> SarnH264FileWriter::open(const QString &path,
                                                             const SarnH264FileSettings &settings,
                                                             QString *failure)
{
    sarn::quietVideoLibraryLog();
    std::unique_ptr<SarnH264FileWriter> writer(new SarnH264FileWriter);
    writer->m_handles = std::make_unique<Handles>();
    Handles &h = *writer->m_handles;
    // Every early return goes through this, so failure must point to a string. Returning drops the
    // writer and with it whatever was set up so far.
    const auto fail = [&](const QString &reason) {
        *failure = reason;
        return nullptr;
    };

    const QByteArray fileName = QFile::encodeName(path);
    const char *muxer = settings.container == SarnVideoContainer::Mov ? "mov" : "mp4";
    if (avformat_alloc_output_context2(&h.format, nullptr, muxer, fileName.constData()) < 0)
        return fail(u"The video container is not available."_s);
    const AVCodec *codec = h264Encoder();
    if (!codec)
        return fail(u"No H.264 encoder is installed."_s);
    h.stream = avformat_new_stream(h.format, nullptr);
    h.encoder = avcodec_alloc_context3(codec);
    h.frame = av_frame_alloc();
    h.packet = av_packet_alloc();
    if (!h.stream || !h.encoder || !h.frame || !h.packet)
        return fail(u"Out of memory."_s);

    // At least 1, because the key frame distance and the frame duration below are derived from it,
    // the latter by division.
    const int fps = std::max(1, settings.framesPerSecond);
    AVCodecContext *enc = h.encoder;
    enc->width = settings.width;
    enc->height = settings.height;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = AVRational{1, kTimeScale};
    enc->framerate = AVRational{fps, 1};
    // At least one key frame per nominal second; no reordering, so frames leave as they come.
    enc->gop_size = fps;
    enc->max_b_frames = 0;
    // Six bits per pixel each second, but no less than 2 Mbit/s: 1920×1080 gives 12,441,600, while
    // 640×360 would give 1,382,400 and is raised to 2,000,000. Widening the first factor keeps the
    // product from overflowing an int.
    enc->bit_rate = std::max<int64_t>(int64_t(settings.width) * settings.height * 6, 2'000'000);
    enc->thread_count = 0;
    // Such containers keep the stream's parameter sets in their header, not before key frames. The
    // flag has to be set before the encoder is opened.
    if (h.format->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary *options = nullptr;
    // An option the encoder does not know stays in the dictionary instead of failing the open, so
    // the preset does no harm with other encoders.
    if (codec->priv_class && !settings.preset.isEmpty())
        av_dict_set(&options, "preset", settings.preset.constData(), 0);
    const int opened = avcodec_open2(enc, codec, &options);
    av_dict_free(&options);
    if (opened < 0)
        return fail(u"The H.264 encoder did not start: %1"_s.arg(ffmpegReason(opened)));

    // Copied only now, since opening the encoder is what produces the header data the container
    // needs.
    if (avcodec_parameters_from_context(h.stream->codecpar, enc) < 0)
        return fail(u"Out of memory."_s);
    h.stream->time_base = enc->time_base;
    h.stream->avg_frame_rate = enc->framerate;

    // This empties an existing file, so it comes after the encoder has started: a failure up to
    // here leaves the old file as it was.
    if (const int error = avio_open(&h.format->pb, fileName.constData(), AVIO_FLAG_WRITE);
        error < 0)
        return fail(u"Could not open “%1”: %2"_s.arg(path, ffmpegReason(error)));
    if (const int error = avformat_write_header(h.format, nullptr); error < 0)
        return fail(u"Could not write “%1”: %2"_s.arg(path, ffmpegReason(error)));
    h.headerWritten = true;

    h.frame->format = enc->pix_fmt;
    h.frame->width = enc->width;
    h.frame->height = enc->height;
    if (av_frame_get_buffer(h.frame, 0) < 0)
        return fail(u"Out of memory."_s);
    // Both sizes are equal, so this only converts colours. BGRA is how Qt's 32-bit RGB formats lie
    // in memory on little-endian machines, so pictures must arrive in one of those.
    h.scaler = sws_getContext(enc->width, enc->height, AV_PIX_FMT_BGRA, enc->width, enc->height,
                              AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!h.scaler)
        return fail(u"The colour conversion is not available."_s);
    writer->m_frameDuration = kTimeScale / fps;
    return writer;
}

bool SarnH264FileWriter::writeFrame(const QImage &picture, qint64 pts)
{
    Handles &h = *m_handles;
    // The converter and frame buffer were made for one size; another would make sws_scale read or
    // write outside them.
    if (picture.width() != h.encoder->width || picture.height() != h.encoder->height)
        return false;
    // The encoder may still hold the previous picture's buffer; this gives the frame a new one in
    // that case, so pixels in use are not overwritten.
    if (av_frame_make_writable(h.frame) < 0)
        return false;
    const uint8_t *source[1] = {picture.constBits()};
    const int sourceStride[1] = {int(picture.bytesPerLine())};
    sws_scale(h.scaler, source, sourceStride, 0, picture.height(), h.frame->data,
              h.frame->linesize);
    // Counted in units of 1/kTimeScale second; it has to grow from frame to frame.
    h.frame->pts = pts;
    if (avcodec_send_frame(h.encoder, h.frame) < 0)
        return false;
    return drain(false);
}

bool SarnH264FileWriter::finish()
{
    Handles &h = *m_handles;
    // The null frame tells the encoder that input has ended, after which it takes no more
    // pictures; finish therefore comes last and once.
    if (avcodec_send_frame(h.encoder, nullptr) < 0 || !drain(true))
        return false;
    const bool trailer = av_write_trailer(h.format) == 0;
    // Closed even when the trailer failed. Its result counts too, as buffered data may fail to
    // reach the disk only at this point.
    const bool closed = avio_closep(&h.format->pb) == 0;
    return trailer && closed;
}

bool SarnH264FileWriter::drain(bool flushing)
{
    Handles &h = *m_handles;
    for (;;) {
        const int received = avcodec_receive_packet(h.encoder, h.packet);
        // The encoder wants more input. That is normal between pictures, even if nothing was
        // written yet, but after the end of input it would mean the flush is stuck.
        if (received == AVERROR(EAGAIN))
            return !flushing;
        if (received == AVERROR_EOF)
            return true;
        if (received < 0)
            return false;
        h.packet->duration = m_frameDuration;
        // Writing the header may have changed the stream's time base, so times are converted from
        // the encoder's. The duration is set beforehand because it is converted along with them.
        av_packet_rescale_ts(h.packet, h.encoder->time_base, h.stream->time_base);
        h.packet->stream_index = h.stream->index;
        // Takes over the packet's data and leaves the packet blank, so the same one serves the
        // next round.
        if (av_interleaved_write_frame(h.format, h.packet) < 0)
            return false;
    }
}
