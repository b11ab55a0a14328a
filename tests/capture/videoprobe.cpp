/*
 * Reads back finished video files so that tests can check what a recording holds. Each function
 * opens the file afresh and shares no state with the others. probeVideo walks the packets without
 * decoding them, while soundOnsetSeconds and lastVideoFrame decode one stream through the same
 * loop: send a packet, take out the frames that are ready, and after the last packet flush the
 * decoder for what it held back. ffprobeFrameTimings runs the external ffprobe tool instead and
 * parses its JSON answer. Failures come back as values: a false readable, -1 or a null image.
 */
#include "videoprobe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// Stream headers give the codecs, sizes and rates, and one pass over the packets gives the frame
// count, the digest and the track lengths. A file that can't be opened or analysed leaves readable
// false and the other fields at their defaults.
VideoProbe probeVideo(const QString &path)
{
    VideoProbe probe;
    AVFormatContext *format = nullptr;
    // On failure avformat_open_input frees the context itself, so this return has nothing to
    // close. Once it succeeds, control has to reach avformat_close_input.
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return probe;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        probe.readable = true;
        probe.formatName = QString::fromUtf8(format->iformat->name);
        if (const AVDictionaryEntry *brand =
                av_dict_get(format->metadata, "major_brand", nullptr, 0))
            probe.majorBrand = QString::fromUtf8(brand->value);
        // The container's duration is in units of AV_TIME_BASE, a millionth of a second, so
        // 2500000 gives 2.5. An unknown duration is AV_NOPTS_VALUE, which is negative and so
        // becomes 0.
        probe.durationSeconds = format->duration > 0 ? double(format->duration) / AV_TIME_BASE : 0;
        int videoIndex = -1;
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVStream *stream = format->streams[i];
            const AVCodecParameters *codec = stream->codecpar;
            // The first video stream supplies the video fields, and its index later selects the
            // packets to count and hash. Further video streams still count towards
            // videoTrackSeconds.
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
        // A start of the largest double and an end of 0 mark a stream for which no timed packet
        // was seen. The first timestamp replaces the start through std::min.
        std::vector<double> starts(format->nb_streams, std::numeric_limits<double>::max());
        std::vector<double> ends(format->nb_streams, 0);
        while (av_read_frame(format, packet) >= 0) {
            const auto index = size_t(packet->stream_index);
            // A packet without a timestamp can't move the track's bounds, but it is still counted
            // and hashed below.
            if (packet->pts != AV_NOPTS_VALUE) {
                const double timeBase = av_q2d(format->streams[index]->time_base);
                // Packets come in decoding order, which differs from display order when there are
                // B-frames, so the bounds are a minimum and a maximum and not the first and last
                // values read. With a time base of 1/1000, a packet at 40 lasting 40 reaches to
                // 0.08 seconds.
                starts[index] = std::min(starts[index], double(packet->pts) * timeBase);
                ends[index] =
                    std::max(ends[index], double(packet->pts + packet->duration) * timeBase);
            }
            if (packet->stream_index == videoIndex) {
                ++probe.videoFrames;
                // Packets are hashed back to back without timestamps or lengths, so a change of
                // timing alone leaves the digest the same.
                digest.addData(QByteArrayView(packet->data, packet->size));
            }
            // av_read_frame hands over a reference to the packet's data. It must be released
            // before the packet is reused, or the buffer leaks.
            av_packet_unref(packet);
        }
        for (size_t i = 0; i < starts.size(); ++i) {
            // Still at the starting values, so the stream had no timed packets and has no length
            // to report.
            if (starts[i] > ends[i])
                continue;
            const double seconds = ends[i] - starts[i];
            if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                probe.videoTrackSeconds = std::max(probe.videoTrackSeconds, seconds);
            else if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
                probe.audioTrackSeconds = std::max(probe.audioTrackSeconds, seconds);
        }
        av_packet_free(&packet);
        probe.videoPayloadDigest = digest.result();
    }
    avformat_close_input(&format);
    return probe;
}

// Decodes the best audio stream until one sample in some channel exceeds the threshold, then stops
// reading. The result stays -1 when the file can't be opened, has no decodable audio or never gets
// that loud.
double soundOnsetSeconds(const QString &path, float threshold)
{
    AVFormatContext *format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return -1;
    double onset = -1;
    const AVCodec *codec = nullptr;
    // A failed analysis and a missing audio stream both give a negative index, which leaves
    // decoder null and skips straight to the cleanup.
    const int index = avformat_find_stream_info(format, nullptr) < 0
                          ? -1
                          : av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    AVCodecContext *decoder = index >= 0 ? avcodec_alloc_context3(codec) : nullptr;
    if (decoder && avcodec_parameters_to_context(decoder, format->streams[index]->codecpar) >= 0 &&
        avcodec_open2(decoder, codec, nullptr) >= 0) {
        const AVStream *stream = format->streams[index];
        AVPacket *packet = av_packet_alloc();
        AVFrame *frame = av_frame_alloc();
        // Decoded samples are counted from the track's first sample, which is time zero.
        qint64 samplesBefore = 0;
        // Takes out the frames the decoder has ready. It does nothing once onset is set, so
        // calling it again after the flush can't replace the first hit.
        const auto scan = [&] {
            while (onset < 0 && avcodec_receive_frame(decoder, frame) >= 0) {
                const int channels = frame->ch_layout.nb_channels;
                const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame->format));
                for (int i = 0; i < frame->nb_samples && onset < 0; ++i) {
                    for (int c = 0; c < channels; ++c) {
                        float value = 0;
                        // Planar audio keeps each channel in its own data array, indexed by i
                        // alone. Packed audio interleaves them in data[0], so with two channels
                        // sample 3 of channel 1 is at 3 * 2 + 1 = 7.
                        if (frame->format == AV_SAMPLE_FMT_FLTP ||
                            frame->format == AV_SAMPLE_FMT_FLT)
                            value = planar ? reinterpret_cast<const float *>(frame->data[c])[i]
                                           : reinterpret_cast<const float *>(
                                                 frame->data[0])[i * channels + c];
                        else if (frame->format == AV_SAMPLE_FMT_S16)
                            value = reinterpret_cast<const int16_t *>(
                                        frame->data[0])[i * channels + c] /
                                    32768.0f;
                        // 16-bit samples were scaled to the range -1 to 1 so that one threshold
                        // serves both kinds: 3277 becomes about 0.10001 and passes 0.1, while 3276
                        // does not. fabs lets a negative peak count too.
                        if (std::fabs(value) > threshold) {
                            // With 1024-sample frames at 48000 Hz, sample 352 of the third frame
                            // gives (2048 + 352) / 48000 = 0.05 seconds.
                            onset = double(samplesBefore + i) / frame->sample_rate;
                            break;
                        }
                    }
                }
                samplesBefore += frame->nb_samples;
                av_frame_unref(frame);
            }
        };
        while (onset < 0 && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream->index && avcodec_send_packet(decoder, packet) >= 0)
                scan();
            av_packet_unref(packet);
        }
        // A null packet tells the decoder that the input has ended, so that it gives out the
        // frames it was still holding.
        avcodec_send_packet(decoder, nullptr);
        scan();
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return onset;
}

// Which frame is last isn't known until the decoder is drained, so each decoded frame is converted
// and replaces the one before.
QImage lastVideoFrame(const QString &path)
{
    AVFormatContext *format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return {};
    QImage picture;
    const AVCodec *codec = nullptr;
    const int index = avformat_find_stream_info(format, nullptr) < 0
                          ? -1
                          : av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext *decoder = index >= 0 ? avcodec_alloc_context3(codec) : nullptr;
    if (decoder && avcodec_parameters_to_context(decoder, format->streams[index]->codecpar) >= 0 &&
        avcodec_open2(decoder, codec, nullptr) >= 0) {
        AVPacket *packet = av_packet_alloc();
        AVFrame *frame = av_frame_alloc();
        const auto keep = [&] {
            while (avcodec_receive_frame(decoder, frame) >= 0) {
                // The scaler's vector code may write past the end of a line: two spare rows
                // below the picture take it, and the scaler is handed its four planes.
                QImage image(frame->width, frame->height + 2, QImage::Format_RGB32);
                // Source and target have the same size, so this converts just the pixel format.
                // BGRA matches the byte order of Format_RGB32 on a little-endian machine. The
                // context is made per frame, so it fits that frame's own size and format.
                SwsContext *scale = sws_getContext(
                    frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                    frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                if (scale) {
                    uint8_t *planes[4] = {image.bits(), nullptr, nullptr, nullptr};
                    const int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
                    sws_scale(scale, frame->data, frame->linesize, 0, frame->height, planes,
                              strides);
                    sws_freeContext(scale);
                    // The copy cuts off the two spare rows. If no scaler could be made, the
                    // picture from the previous frame stays.
                    picture = image.copy(0, 0, frame->width, frame->height);
                }
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
                keep();
            av_packet_unref(packet);
        }
        // The decoder may hold back frames to reorder them, so without this flush the result could
        // be an earlier picture than the last one.
        avcodec_send_packet(decoder, nullptr);
        keep();
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return picture;
}

// Each early return sets error and leaves readable false, so a caller can tell a failed run from a
// file without frames.
VideoFrameTimings ffprobeFrameTimings(const QString &path)
{
    using namespace Qt::Literals::StringLiterals;
    VideoFrameTimings timings;
    QProcess probe;
    // The arguments go to the process as a list, without a shell, so a path with spaces needs no
    // quoting. v:0 picks the first video stream.
    probe.start(u"ffprobe"_s,
                {u"-v"_s, u"error"_s, u"-select_streams"_s, u"v:0"_s, u"-show_entries"_s,
                 u"stream=time_base:frame=pts,pkt_duration"_s, u"-of"_s, u"json"_s, path});
    // waitForFinished also returns false when ffprobe could not be started or is still running
    // after 60 seconds.
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        timings.error =
            probe.errorString() + u": "_s + QString::fromUtf8(probe.readAllStandardError());
        return timings;
    }
    const QJsonObject answer = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    const QStringList timeBase = answer[u"streams"_s][0][u"time_base"_s].toString().split(u'/');
    // Output that isn't JSON or lacks the field gives an empty string, which splits into one part
    // and ends here. Checking the denominator keeps the division below from dividing by zero.
    if (timeBase.size() != 2 || timeBase[1].toDouble() <= 0) {
        timings.error = u"no time base"_s;
        return timings;
    }
    // The time base is a fraction in text: "1/1000" gives 0.001, and a pts of 40 then lies at 0.04
    // seconds.
    timings.timeBaseSeconds = timeBase[0].toDouble() / timeBase[1].toDouble();
    for (const QJsonValue &frame : answer[u"frames"_s].toArray()) {
        VideoFrameTiming timing;
        timing.pts = frame[u"pts"_s].toInteger();
        timing.duration = frame[u"pkt_duration"_s].toInteger();
        timing.ptsSeconds = double(timing.pts) * timings.timeBaseSeconds;
        timing.durationSeconds = double(timing.duration) * timings.timeBaseSeconds;
        timings.frames.append(timing);
    }
    timings.readable = true;
    return timings;
}
