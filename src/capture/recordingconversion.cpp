/*
 * Rewrites a recording into another container with FFmpeg, copying a chosen stream when the target
 * takes its codec and re-encoding it otherwise. convertRecording() reserves a temporary file
 * beside the target, lets writeConverted() fill it, and moves it over the target only after that
 * succeeded. writeConverted() opens the input, gives the best video stream and, if there is one,
 * the best sound stream a route, writes the header, sends packets along their routes, flushes the
 * encoders and writes the trailer, in that order. SarnRecordingConverter runs this on a pool
 * thread and turns the result into a signal.
 */
#include "recordingconversion.h"

#include "recordingfile.h"
#include "streamtranscoders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcRecordingConversion, "kelm.sarn.viewer.recording-conversion")

namespace {

// How one input stream reaches the output: copied, re-encoded, or left out.
struct StreamRoute
{
    // At most one of the three pointers is set, and none is owned here. With all three null the
    // stream's packets are read and dropped, as happens to a second sound track.
    AVStream *copyTo = nullptr;
    SarnVideoTranscoder *video = nullptr;
    SarnAudioTranscoder *audio = nullptr;
};

struct InputFile
{
    AVFormatContext *context = nullptr;
    // Runs on every return path; a context that is still null, as after a failed open, is
    // accepted.
    ~InputFile() { avformat_close_input(&context); }
};

struct OutputFile
{
    AVFormatContext *context = nullptr;
    // The file has to be closed before the context that holds its handle is freed. After a
    // completed conversion pb is already null, so this closes only what an early return left open.
    ~OutputFile()
    {
        if (context && context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

// Answers null on failure; a stream that was already added then stays with the output context,
// which frees it.
AVStream *addCopiedStream(AVFormatContext *output, const AVStream *input)
{
    AVStream *stream = avformat_new_stream(output, nullptr);
    if (!stream || avcodec_parameters_copy(stream->codecpar, input->codecpar) < 0)
        return nullptr;
    // The source container's tag means nothing to the new one.
    stream->codecpar->codec_tag = 0;
    // Only a hint: avformat_write_header() may settle on another time base for the stream.
    stream->time_base = input->time_base;
    stream->avg_frame_rate = input->avg_frame_rate;
    return stream;
}

// Writes the whole conversion to an open temporary path; answers the reason when it cannot.
std::optional<QString> writeConverted(const QString &source, const QString &temporary,
                                      SarnVideoContainer container)
{
    InputFile input;
    const QByteArray sourceName = QFile::encodeName(source);
    // The page decides the bytes: only the containers a recorder writes are opened, and only as
    // the one local file, so a playlist or reference file cannot make the reader fetch or read
    // anything else.
    AVDictionary *options = nullptr;
    av_dict_set(&options, "format_whitelist", "matroska,webm,mov,mp4", 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened =
        avformat_open_input(&input.context, sourceName.constData(), nullptr, &options);
    // Opening leaves the options it did not use in the dictionary, so it is freed before any
    // return.
    av_dict_free(&options);
    if (opened < 0 || avformat_find_stream_info(input.context, nullptr) < 0)
        return u"the recording cannot be read"_s;
    const int videoIndex =
        av_find_best_stream(input.context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex < 0)
        return u"the recording has no video"_s;
    // The video's index makes the search prefer sound that belongs with it. A negative answer is
    // no failure here: the recording is converted without sound.
    const int audioIndex =
        av_find_best_stream(input.context, AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);

    OutputFile output;
    const QByteArray temporaryName = QFile::encodeName(temporary);
    // The muxer is named outright because FFmpeg would otherwise guess it from the file name, and
    // the temporary name ends in ".part".
    if (avformat_alloc_output_context2(&output.context, nullptr, sarn::muxerName(container),
                                       temporaryName.constData()) < 0)
        return u"the container is not available"_s;

    std::vector<StreamRoute> routes(input.context->nb_streams);
    // Declared after the input and output, so they are destroyed first, while the contexts handed
    // to open() still exist.
    SarnVideoTranscoder videoTranscoder;
    SarnAudioTranscoder audioTranscoder;
    QString failure;
    AVStream *videoStream = input.context->streams[videoIndex];
    if (sarn::containerTakesVideo(container, videoStream->codecpar->codec_id)) {
        routes[videoIndex].copyTo = addCopiedStream(output.context, videoStream);
        if (!routes[videoIndex].copyTo)
            return u"out of memory"_s;
    } else if (videoTranscoder.open(input.context, videoStream, output.context, container,
                                    &failure)) {
        routes[videoIndex].video = &videoTranscoder;
    } else {
        return failure;
    }
    if (audioIndex >= 0) {
        AVStream *audioStream = input.context->streams[audioIndex];
        if (sarn::containerTakesAudio(container, audioStream->codecpar->codec_id)) {
            routes[audioIndex].copyTo = addCopiedStream(output.context, audioStream);
            if (!routes[audioIndex].copyTo)
                return u"out of memory"_s;
        } else if (audioTranscoder.open(audioStream, output.context, container, &failure)) {
            routes[audioIndex].audio = &audioTranscoder;
        } else {
            return failure;
        }
    }

    // The header comes after both routes are set up, because the muxer needs its full list of
    // streams by then.
    if (avio_open(&output.context->pb, temporaryName.constData(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(output.context, nullptr) < 0)
        return u"the file cannot be written"_s;

    std::unique_ptr<AVPacket, void (*)(AVPacket *)> packet(av_packet_alloc(),
                                                           [](AVPacket *p) { av_packet_free(&p); });
    if (!packet)
        return u"out of memory"_s;
    // The last decoding time written to each copied stream: a container that keeps coarser
    // times than the recorder made (Matroska's milliseconds) can give two packets one time,
    // which MP4 and QuickTime refuse; the later packet moves one tick on, as FFmpeg's own
    // remuxing does.
    std::vector<int64_t> lastCopiedDts(routes.size(), AV_NOPTS_VALUE);
    while (av_read_frame(input.context, packet.get()) >= 0) {
        const StreamRoute route = routes[size_t(packet->stream_index)];
        bool written = true;
        if (route.copyTo) {
            const AVStream *from = input.context->streams[packet->stream_index];
            // Reads the output's time base as it stands after the header was written: a time of 40
            // in 1/1000 s becomes 640 if the muxer chose 1/16000 s.
            av_packet_rescale_ts(packet.get(), from->time_base, route.copyTo->time_base);
            // Looked up by the input's stream number, so this has to happen before stream_index is
            // changed to the output's.
            int64_t &lastDts = lastCopiedDts[size_t(packet->stream_index)];
            if (packet->dts != AV_NOPTS_VALUE) {
                // With 33 written last, a second packet at 33 goes out at 34, and one after it at
                // 34 goes out at 35.
                if (lastDts != AV_NOPTS_VALUE && packet->dts <= lastDts)
                    packet->dts = lastDts + 1;
                // A picture cannot be shown before it is decoded, so a packet moved from 33 to 34
                // takes a presentation time of 33 along to 34.
                if (packet->pts != AV_NOPTS_VALUE && packet->pts < packet->dts)
                    packet->pts = packet->dts;
                lastDts = packet->dts;
            }
            packet->stream_index = route.copyTo->index;
            // The byte position belonged to the source file; -1 marks it as unknown.
            packet->pos = -1;
            // Takes over the packet's data and leaves the packet blank, so nothing may read it
            // afterwards.
            written = av_interleaved_write_frame(output.context, packet.get()) >= 0;
        } else if (route.video) {
            written = route.video->transcode(packet.get());
        } else if (route.audio) {
            written = route.audio->transcode(packet.get());
        }
        // Needed for packets that were transcoded or dropped, whose data would otherwise leak; on
        // one the muxer took over it does nothing.
        av_packet_unref(packet.get());
        if (!written)
            return u"a frame could not be converted"_s;
    }
    // A null packet marks the end of the input, so pictures still held back in the transcoder come
    // out. This must precede the trailer, after which no packet can be written.
    if (routes[videoIndex].video && !videoTranscoder.transcode(nullptr))
        return u"the video could not be completed"_s;
    if (audioIndex >= 0 && routes[audioIndex].audio && !audioTranscoder.transcode(nullptr))
        return u"the sound could not be completed"_s;
    // Closing writes out what is still buffered, so a full disk may show only here and its result
    // counts too. It also clears pb, which keeps OutputFile from closing the file twice.
    if (av_write_trailer(output.context) < 0 || avio_closep(&output.context->pb) < 0)
        return u"the file cannot be completed"_s;
    return std::nullopt;
}

} // namespace

namespace sarn {

// Only the part after the last dot counts: "a.MOV" gives Mov, while "a.mov.mp4" and a name without
// a dot give Mp4.
SarnVideoContainer videoContainerForPath(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(u"mov"_s, Qt::CaseInsensitive) == 0)
        return SarnVideoContainer::Mov;
    if (suffix.compare(u"webm"_s, Qt::CaseInsensitive) == 0)
        return SarnVideoContainer::Webm;
    return SarnVideoContainer::Mp4;
}

// Each early return after the temporary file is opened leaves its removal to QTemporaryFile's
// destructor.
std::optional<SarnRecordingFailure> convertRecording(const QString &source, const QString &target,
                                                     SarnVideoContainer container)
{
    quietVideoLibraryLog();
    const QFileInfo targetInfo(target);
    if (!QDir().mkpath(targetInfo.absolutePath())) {
        return SarnRecordingFailure::system(
            u"Could not create the folder “%1”."_s.arg(targetInfo.absolutePath()));
    }
    // A name nobody else uses, in the target's folder so the final rename stays on one disk.
    QTemporaryFile temporary(targetInfo.absolutePath() + u"/."_s + targetInfo.completeBaseName() +
                             u".XXXXXX.part"_s);
    // For "clip.mp4" the name is ".clip.", six random characters and ".part". Opening creates the
    // file, which claims the name.
    if (!temporary.open()) {
        return SarnRecordingFailure::system(u"Could not create a file in “%1”: %2"_s.arg(
            targetInfo.absolutePath(), temporary.errorString()));
    }
    // Closing keeps the file and its name; FFmpeg then opens it again by path.
    temporary.close();
    // The input is closed again once this returns, so the source can be replaced below when it is
    // also the target. The exact reason goes to the log, while people see the capture error's
    // general sentence.
    if (const auto reason = writeConverted(source, temporary.fileName(), container)) {
        qCWarning(lcRecordingConversion) << "Could not convert" << source << ":" << *reason;
        return SarnRecordingFailure::of(CaptureError::Kind::CouldNotEncodeFrame);
    }
    if (const auto reason = sarn::moveRecordingIntoPlace(temporary.fileName(), target))
        return SarnRecordingFailure::system(u"Could not save “%1”: %2"_s.arg(target, *reason));
    // The temporary name is gone now; nothing is left for QTemporaryFile to remove.
    temporary.setAutoRemove(false);
    return std::nullopt;
}

} // namespace sarn

SarnRecordingConverter::SarnRecordingConverter(QObject *parent)
    : QObject(parent)
{
    // The watcher signals on this object's thread, so both signals are emitted there and not on
    // the pool thread.
    connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] {
        const auto failure = m_watcher.result();
        if (failure)
            Q_EMIT failed(*failure);
        else
            Q_EMIT finished(m_target);
    });
}

SarnRecordingConverter::~SarnRecordingConverter()
{
    // The file it writes must be complete or gone before the caller moves on.
    m_watcher.waitForFinished();
}

void SarnRecordingConverter::start(const QString &source, const QString &target,
                                   SarnVideoContainer container)
{
    if (m_watcher.isRunning())
        return;
    m_target = target;
    // The arguments are copied into the task, so the caller's strings may go away while it runs.
    m_watcher.setFuture(QtConcurrent::run(sarn::convertRecording, source, target, container));
}
