// The two stream converters of a recording's rewrite: any decodable video to the container's
// video codec (H.264, or VP8 for WebM; 4:2:0, even size) and any decodable audio to its sound
// codec (AAC, or Opus for WebM; 48 kHz stereo). Each decodes the packets of one input stream and
// writes encoded packets to one output stream. Used by convertRecording.
#pragma once

#include "videoencoders.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QString>

class SarnVideoTranscoder
{
public:
    SarnVideoTranscoder() = default;
    SarnVideoTranscoder(const SarnVideoTranscoder &) = delete;
    SarnVideoTranscoder &operator=(const SarnVideoTranscoder &) = delete;
    ~SarnVideoTranscoder();

    bool open(AVFormatContext *input, AVStream *inputStream, AVFormatContext *output,
              SarnVideoContainer container, QString *failure);
    // A null packet flushes the decoder and the encoder.
    bool transcode(const AVPacket *packet);

private:
    bool encode(const AVFrame *frame);

    AVStream *m_inputStream = nullptr;
    AVFormatContext *m_output = nullptr;
    AVStream *m_outputStream = nullptr;
    AVCodecContext *m_decoder = nullptr;
    AVCodecContext *m_encoder = nullptr;
    SwsContext *m_scaler = nullptr;
    AVFrame *m_decoded = nullptr;
    AVFrame *m_converted = nullptr;
    AVPacket *m_packet = nullptr;
    int64_t m_lastPts = AV_NOPTS_VALUE;
};

class SarnAudioTranscoder
{
public:
    static constexpr int kSampleRate = 48000;

    SarnAudioTranscoder() = default;
    SarnAudioTranscoder(const SarnAudioTranscoder &) = delete;
    SarnAudioTranscoder &operator=(const SarnAudioTranscoder &) = delete;
    ~SarnAudioTranscoder();

    bool open(AVStream *inputStream, AVFormatContext *output, SarnVideoContainer container,
              QString *failure);
    // A null packet flushes the decoder, the resampler and the encoder.
    bool transcode(const AVPacket *packet);

private:
    bool resampleAndQueue(const AVFrame *frame);
    bool encodeQueued(bool all);

    AVStream *m_inputStream = nullptr;
    AVFormatContext *m_output = nullptr;
    AVStream *m_outputStream = nullptr;
    AVCodecContext *m_decoder = nullptr;
    AVCodecContext *m_encoder = nullptr;
    SwrContext *m_resampler = nullptr;
    AVAudioFifo *m_fifo = nullptr;
    AVFrame *m_decoded = nullptr;
    AVFrame *m_chunk = nullptr;
    AVPacket *m_packet = nullptr;
    int64_t m_nextPts = AV_NOPTS_VALUE;
};
