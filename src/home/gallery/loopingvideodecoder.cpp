/*
 * Turns a video held in memory into a looping run of pictures of one fixed size. open() sets up
 * the reader, demuxer, decoder and corner mask, and returns null when a step fails. next() feeds
 * packets until the decoder gives a frame, which picture() crops, scales and rounds. At the end of
 * the file next() drains the decoder and rewind() starts the file over. These methods share the
 * Handles, and once next() has returned nothing it keeps doing so.
 */
#include "loopingvideodecoder.h"

#include <imaging/memorymediareader.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kIOBufferSize = 64 * 1024;
// The demuxers' and decoders' names FFmpeg may use on these bytes; nothing else is even probed.
constexpr const char *kFormats = "mov,mp4,matroska,webm";
constexpr const char *kCodecs = "h264,hevc,vp8,vp9,libdav1d,av1";
// Packets read for one picture at most: a file of nothing but undecodable packets ends here.
constexpr int kStepsPerPicture = 1 << 15;

// Checks the codec's id, where the whitelist above goes by decoder name: libdav1d and av1 are two
// decoders of the same AV1 id.
bool allowedCodec(AVCodecID codec)
{
    return codec == AV_CODEC_ID_H264 || codec == AV_CODEC_ID_HEVC || codec == AV_CODEC_ID_VP8 ||
           codec == AV_CODEC_ID_VP9 || codec == AV_CODEC_ID_AV1;
}

// The product is taken in 64 bits, so two large sides can't overflow an int.
bool withinLimits(int width, int height)
{
    return width > 0 && height > 0 && width <= SarnLoopingVideoDecoder::maxSide &&
           height <= SarnLoopingVideoDecoder::maxSide &&
           qint64(width) * height <= SarnLoopingVideoDecoder::maxPixels;
}

// Keeps a picture's time between 10 and 500 ms, whatever the file claims. At 120 frames a second
// 8.3 ms becomes 10; a value that isn't finite becomes 40.
int clampedDuration(double milliseconds)
{
    if (!std::isfinite(milliseconds))
        return 40;
    return int(std::clamp(milliseconds, 10.0, 500.0));
}

// The coverage of each pixel of a corner square of side radius, the rounded corner's centre at
// its inner corner: 255 inside the curve, 0 outside, in between along it.
std::vector<uchar> cornerCoverage(int radius)
{
    std::vector<uchar> coverage(size_t(radius) * size_t(radius), 255);
    for (int y = 0; y < radius; ++y) {
        for (int x = 0; x < radius; ++x) {
            const double dx = radius - (x + 0.5);
            const double dy = radius - (y + 0.5);
            // Distance is measured from the pixel's middle, with a ramp one pixel wide along the
            // curve. For radius 2 the outermost pixel is 2.12 from the centre, so 2 - 2.12 + 0.5
            // gives 0.38 and a coverage of 97; its neighbour in the row gets 234, and the
            // innermost pixel 255.
            const double inside = std::clamp(radius - std::hypot(dx, dy) + 0.5, 0.0, 1.0);
            coverage[size_t(y * radius + x)] = uchar(std::lround(inside * 255));
        }
    }
    return coverage;
}

// Alpha is scaled along with the colours, as premultiplied pixels need: a colour may not exceed
// its alpha. Adding 127 rounds to the nearest value, so 200 at coverage 97 becomes 76.
QRgb scaledPixel(QRgb pixel, uint coverage)
{
    const auto scale = [coverage](int channel) {
        return int((uint(channel) * coverage + 127) / 255);
    };
    return qRgba(scale(qRed(pixel)), scale(qGreen(pixel)), scale(qBlue(pixel)),
                 scale(qAlpha(pixel)));
}

// One mask for the top left corner serves all four by mirroring. The radius may be at most half
// the shorter side, or the corners would overlap and pixels be scaled twice.
void cutCorners(QImage &image, const std::vector<uchar> &coverage, int radius)
{
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < radius; ++y) {
        auto *top = reinterpret_cast<QRgb *>(image.scanLine(y));
        auto *bottom = reinterpret_cast<QRgb *>(image.scanLine(height - 1 - y));
        for (int x = 0; x < radius; ++x) {
            const uint cover = coverage[size_t(y * radius + x)];
            // Coverage only grows along a row towards the centre, so the rest of this row is full
            // too.
            if (cover == 255)
                break;
            for (QRgb *pixel : {top + x, top + width - 1 - x, bottom + x, bottom + width - 1 - x})
                *pixel = scaledPixel(*pixel, cover);
        }
    }
}

} // namespace

// The FFmpeg state of one decoder. reader points at bytes in this same struct, so a Handles must
// stay where it was made; the decoder keeps it on the heap.
struct SarnLoopingVideoDecoder::Handles
{
    QByteArray bytes;
    sarn::MemoryMediaReader reader;
    AVIOContext *io = nullptr;
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    SwsContext *scale = nullptr;
    int stream = -1;
    AVRational timeBase{1, 1000};
    int64_t startTime = 0;
    int defaultDurationMs = 40;
    QSize target;
    int radius = 0;
    std::vector<uchar> coverage;
    // Set once the decoder has been told that no more packets come, and cleared by rewind().
    bool draining = false;
    // Whether the current run through the file has shown a picture; rewind() refuses to start over
    // after a run without one.
    bool pictureThisPass = false;
    bool finished = false;

    // Copes with a setup that stopped halfway, since FFmpeg's free functions accept null. The
    // format goes before io, which it reads through, and the buffer is freed through io because
    // FFmpeg may have replaced the one first given.
    ~Handles()
    {
        sws_freeContext(scale);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

SarnLoopingVideoDecoder::SarnLoopingVideoDecoder()
    : m_handles(std::make_unique<Handles>())
{
    ++s_live;
}

SarnLoopingVideoDecoder::~SarnLoopingVideoDecoder()
{
    // Freed before the count drops, so a decoder counts as live until its memory is gone.
    m_handles.reset();
    --s_live;
}

std::unique_ptr<SarnLoopingVideoDecoder>
SarnLoopingVideoDecoder::open(QByteArray bytes, QSize pixelSize, double cornerRadius)
{
    if (bytes.isEmpty() || !withinLimits(pixelSize.width(), pixelSize.height()))
        return nullptr;
    std::unique_ptr<SarnLoopingVideoDecoder> decoder(new SarnLoopingVideoDecoder);
    Handles &h = *decoder->m_handles;
    // The bytes are moved in before the reader is pointed at them, so it refers to the copy that
    // lives as long as the decoder.
    h.bytes = std::move(bytes);
    h.reader.bytes = &h.bytes;
    h.target = pixelSize;
    auto *buffer = static_cast<unsigned char *>(av_malloc(kIOBufferSize));
    if (!buffer)
        return nullptr;
    h.io = avio_alloc_context(buffer, kIOBufferSize, 0, &h.reader, sarn::MemoryMediaReader::read,
                              nullptr, sarn::MemoryMediaReader::seek);
    // Until the io context exists nothing else owns the buffer, so it is freed by hand here;
    // afterwards the destructor of Handles does it.
    if (!h.io) {
        av_free(buffer);
        return nullptr;
    }
    h.format = avformat_alloc_context();
    if (!h.format)
        return nullptr;
    h.format->pb = h.io;
    // Tells FFmpeg that io belongs to the caller, so closing the format leaves it for Handles to
    // free.
    h.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    h.format->format_whitelist = av_strdup(kFormats);
    h.format->codec_whitelist = av_strdup(kCodecs);
    // The bytes come from memory: no file or address a container names is ever opened.
    h.format->protocol_whitelist = av_strdup("");
    // On failure the context is freed and set to null; the reader stays ours.
    if (avformat_open_input(&h.format, nullptr, nullptr, nullptr) < 0)
        return nullptr;
    const AVCodec *codec = nullptr;
    h.stream = av_find_best_stream(h.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (h.stream < 0 || !codec || !allowedCodec(codec->id))
        return nullptr;
    AVStream *stream = h.format->streams[h.stream];
    // The header's size is checked before anything is decoded; each picture's again later.
    if (!withinLimits(stream->codecpar->width, stream->codecpar->height))
        return nullptr;
    // Lets the demuxer skip sound and other streams. next() still compares the stream index of
    // each packet.
    for (unsigned index = 0; index < h.format->nb_streams; ++index) {
        if (int(index) != h.stream)
            h.format->streams[index]->discard = AVDISCARD_ALL;
    }
    h.codec = avcodec_alloc_context3(codec);
    if (!h.codec || avcodec_parameters_to_context(h.codec, stream->codecpar) < 0)
        return nullptr;
    // Six previews share the computer with the window: one thread each.
    h.codec->thread_count = 1;
    // The stream itself may announce a larger picture than the header did; the decoder then
    // refuses it before allocating it.
    h.codec->max_pixels = maxPixels;
    h.codec->codec_whitelist = av_strdup(kCodecs);
    if (avcodec_open2(h.codec, codec, nullptr) < 0)
        return nullptr;
    h.packet = av_packet_alloc();
    h.frame = av_frame_alloc();
    if (!h.packet || !h.frame)
        return nullptr;
    h.timeBase = stream->time_base.num > 0 && stream->time_base.den > 0 ? stream->time_base
                                                                        : AVRational{1, 1000};
    // Not every stream starts at 0, so rewind() seeks to the stream's own start.
    h.startTime = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    const AVRational rate = stream->avg_frame_rate;
    // Used for pictures without a duration of their own: 30 frames a second gives 33 ms. Without a
    // known rate the 40 ms default stays.
    if (rate.num > 0 && rate.den > 0)
        h.defaultDurationMs = clampedDuration(1000.0 * rate.den / rate.num);
    // Limited to half the shorter side, as cutCorners() needs: a radius of 80 on 200 by 120
    // becomes 60.
    h.radius = std::clamp(int(std::lround(cornerRadius)), 0,
                          std::min(pixelSize.width(), pixelSize.height()) / 2);
    if (h.radius > 0)
        h.coverage = cornerCoverage(h.radius);
    return decoder;
}

std::optional<SarnLoopingVideoFrame> SarnLoopingVideoDecoder::next()
{
    Handles &h = *m_handles;
    for (int step = 0; !h.finished && step < kStepsPerPicture; ++step) {
        // The decoder is asked for a picture before it gets another packet, since one packet may
        // yield none or several.
        const int received = avcodec_receive_frame(h.codec, h.frame);
        if (received == 0) {
            std::optional<SarnLoopingVideoFrame> shown = picture();
            av_frame_unref(h.frame);
            // A picture that can't be converted ends the video for good, as finished is set below.
            if (!shown)
                break;
            h.pictureThisPass = true;
            return shown;
        }
        // Comes only after draining, when the last held picture is out.
        if (received == AVERROR_EOF) {
            if (!rewind())
                break;
            continue;
        }
        // EAGAIN asks for more input. Any other error ends the video, and so does EAGAIN while
        // draining, when there is no input left to give.
        if (received != AVERROR(EAGAIN) || h.draining)
            break;
        if (av_read_frame(h.format, h.packet) < 0) {
            // The end, or damage: the decoder gives what it still holds, then the file starts
            // over.
            h.draining = true;
            avcodec_send_packet(h.codec, nullptr);
            continue;
        }
        // A damaged packet is left out; the next key frame mends the picture.
        if (h.packet->stream_index == h.stream)
            avcodec_send_packet(h.codec, h.packet);
        // Packets of other streams hold a reference too, so each one read is released.
        av_packet_unref(h.packet);
    }
    h.finished = true;
    return std::nullopt;
}

bool SarnLoopingVideoDecoder::rewind()
{
    Handles &h = *m_handles;
    // Without this a file that decodes to nothing would be read over and over.
    if (!h.pictureThisPass)
        return false;
    h.pictureThisPass = false;
    h.draining = false;
    // A drained decoder takes no packets until it is flushed.
    avcodec_flush_buffers(h.codec);
    return av_seek_frame(h.format, h.stream, h.startTime, AVSEEK_FLAG_BACKWARD) >= 0;
}

std::optional<SarnLoopingVideoFrame> SarnLoopingVideoDecoder::picture()
{
    Handles &h = *m_handles;
    AVFrame *frame = h.frame;
    const auto pixelFormat = AVPixelFormat(frame->format);
    // Checked for each picture because size and pixel format can change in the middle of a stream.
    if (!withinLimits(frame->width, frame->height) || !sws_isSupportedInput(pixelFormat))
        return std::nullopt;
    // Cover: the largest part of the picture of the target's shape, about its centre.
    const double aspect = double(h.target.width()) / h.target.height();
    int width = frame->width;
    int height = frame->height;
    // A picture wider than the target loses its sides, otherwise its top and bottom. For 1920 by
    // 1080 shown in a square, width becomes 1080 and 420 pixels go on each side; an odd remainder
    // puts the extra pixel on the right or bottom.
    if (double(width) / height > aspect)
        width = std::clamp(int(std::lround(height * aspect)), 1, frame->width);
    else
        height = std::clamp(int(std::lround(width / aspect)), 1, frame->height);
    frame->crop_left = size_t((frame->width - width) / 2);
    frame->crop_right = size_t(frame->width - width) - frame->crop_left;
    frame->crop_top = size_t((frame->height - height) / 2);
    frame->crop_bottom = size_t(frame->height - height) - frame->crop_top;
    // Moves the data pointers instead of copying pixels. Without the flag FFmpeg may crop less on
    // the left to keep them aligned.
    if (av_frame_apply_cropping(frame, AV_FRAME_CROP_UNALIGNED) < 0)
        return std::nullopt;
    // Reuses the scaler while sizes and format stay the same, else frees it and makes another.
    h.scale = sws_getCachedContext(h.scale, frame->width, frame->height, pixelFormat,
                                   h.target.width(), h.target.height(), AV_PIX_FMT_RGB32,
                                   SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!h.scale)
        return std::nullopt;
    const int space = frame->colorspace == AVCOL_SPC_UNSPECIFIED
                          ? (frame->height >= 720 ? SWS_CS_ITU709 : SWS_CS_DEFAULT)
                          : int(frame->colorspace);
    // Set for each picture, since the cached scaler is matched by size and format, not by colour
    // matrix or range. Brightness 0 and 1 << 16, which is 1.0 in fixed point, leave the colours
    // otherwise unchanged.
    sws_setColorspaceDetails(h.scale, sws_getCoefficients(space),
                             frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    SarnLoopingVideoFrame shown;
    shown.picture = QImage(h.target, QImage::Format_ARGB32_Premultiplied);
    if (shown.picture.isNull())
        return std::nullopt;
    // The target format is packed, so only the first plane and stride are used.
    uint8_t *const planes[4] = {shown.picture.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(shown.picture.bytesPerLine()), 0, 0, 0};
    if (sws_scale(h.scale, frame->data, frame->linesize, 0, frame->height, planes, strides) <= 0)
        return std::nullopt;
    if (h.radius > 0)
        cutCorners(shown.picture, h.coverage, h.radius);
    // Converts from stream time units to milliseconds: 512 units of 1/12800 s make 40 ms.
    shown.durationMs = frame->pkt_duration > 0
                           ? clampedDuration(1000.0 * double(frame->pkt_duration) * h.timeBase.num /
                                             h.timeBase.den)
                           : h.defaultDurationMs;
    return shown;
}
