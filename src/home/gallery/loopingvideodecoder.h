// A gallery card's preview video held in memory, decoded picture after picture and from its start
// again after its last, each picture scaled to cover the card's pixel size (cropped about its
// centre) with its corners cut round, so it lies over the cover as it is. The bytes are outside
// input: only MP4 or QuickTime and Matroska or WebM files of H.264, HEVC, VP8, VP9 or AV1 are
// read, a picture over 4096 on a side or 4096 × 2304 in all is refused before it is decoded, and
// a file that shows no picture in a whole pass is no video; nothing a container names is opened.
// Used on one thread at a time.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <atomic>
#include <memory>
#include <optional>

struct SarnLoopingVideoFrame
{
    QImage picture; // the pixel size asked for, premultiplied ARGB
    int durationMs = 40;
};

class SarnLoopingVideoDecoder
{
public:
    static constexpr int maxSide = 4096;
    static constexpr qint64 maxPixels = qint64(4096) * 2304;

    ~SarnLoopingVideoDecoder();

    // None when the bytes are no video this reads. pixelSize: what each picture is scaled to;
    // cornerRadius: in those pixels.
    static std::unique_ptr<SarnLoopingVideoDecoder> open(QByteArray bytes, QSize pixelSize,
                                                         double cornerRadius);
    // The next picture, the first again after the last; none once the file turned out to have
    // no more to show (it stays so).
    std::optional<SarnLoopingVideoFrame> next();

    // How many decoders exist in the process now.
    static int liveCount() { return s_live.load(); }

private:
    SarnLoopingVideoDecoder();
    bool rewind();
    std::optional<SarnLoopingVideoFrame> picture();

    struct Handles;
    std::unique_ptr<Handles> m_handles;
    static inline std::atomic<int> s_live{0};
};
