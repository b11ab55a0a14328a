#include "videoprobe.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QCryptographicHash>
#include <QFile>

VideoProbe probeVideo(const QString &path)
{
    VideoProbe probe;
    AVFormatContext *format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return probe;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        probe.readable = true;
        probe.formatName = QString::fromUtf8(format->iformat->name);
        if (const AVDictionaryEntry *brand =
                av_dict_get(format->metadata, "major_brand", nullptr, 0))
            probe.majorBrand = QString::fromUtf8(brand->value);
        probe.durationSeconds = format->duration > 0 ? double(format->duration) / AV_TIME_BASE : 0;
        int videoIndex = -1;
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVStream *stream = format->streams[i];
            const AVCodecParameters *codec = stream->codecpar;
            if (codec->codec_type == AVMEDIA_TYPE_VIDEO && videoIndex < 0) {
                videoIndex = int(i);
                probe.videoCodec = QString::fromUtf8(avcodec_get_name(codec->codec_id));
                probe.width = codec->width;
                probe.height = codec->height;
                probe.frameRate = av_q2d(stream->avg_frame_rate);
            } else if (codec->codec_type == AVMEDIA_TYPE_AUDIO && probe.audioCodec.isEmpty()) {
                probe.audioCodec = QString::fromUtf8(avcodec_get_name(codec->codec_id));
                probe.audioSampleRate = codec->sample_rate;
                probe.audioChannels = codec->ch_layout.nb_channels;
            }
        }
        QCryptographicHash digest(QCryptographicHash::Sha256);
        AVPacket *packet = av_packet_alloc();
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == videoIndex) {
                ++probe.videoFrames;
                digest.addData(QByteArrayView(packet->data, packet->size));
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        probe.videoPayloadDigest = digest.result();
    }
    avformat_close_input(&format);
    return probe;
}
