#include "videosize.h"

#include <imaging/memorymediareader.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace {

constexpr int kBufferSize = 64 * 1024;

} // namespace

namespace sarn {

std::optional<QSizeF> matroskaVideoSize(const QByteArray &bytes)
{
    // An EBML header first: the demuxer is not even asked about anything else.
    if (!bytes.startsWith(QByteArray::fromHex("1a45dfa3")))
        return std::nullopt;
    const AVInputFormat *format = av_find_input_format("matroska");
    auto *buffer = static_cast<unsigned char *>(av_malloc(kBufferSize));
    if (!format || !buffer) {
        av_free(buffer);
        return std::nullopt;
    }
    MemoryMediaReader reader{&bytes, 0};
    AVIOContext *io = avio_alloc_context(buffer, kBufferSize, 0, &reader, MemoryMediaReader::read,
                                         nullptr, MemoryMediaReader::seek);
    AVFormatContext *context = avformat_alloc_context();
    if (!io || !context) {
        if (io)
            av_freep(&io->buffer);
        else
            av_free(buffer);
        avio_context_free(&io);
        avformat_free_context(context);
        return std::nullopt;
    }
    context->pb = io;
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    std::optional<QSizeF> size;
    // On failure the demuxer frees the context itself.
    if (avformat_open_input(&context, nullptr, format, nullptr) >= 0) {
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            const AVCodecParameters *stream = context->streams[i]->codecpar;
            if (stream->codec_type != AVMEDIA_TYPE_VIDEO || stream->width <= 0 ||
                stream->height <= 0)
                continue;
            const AVRational aspect = stream->sample_aspect_ratio;
            const double pixel = aspect.num > 0 && aspect.den > 0 ? av_q2d(aspect) : 1.0;
            size = QSizeF(stream->width * pixel, stream->height);
            break;
        }
        avformat_close_input(&context);
    }
    av_freep(&io->buffer);
    avio_context_free(&io);
    return size;
}

} // namespace sarn
