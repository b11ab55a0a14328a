// Media bytes held in memory, read by FFmpeg's demuxers through a custom I/O context: a video's
// size probed from its bytes, a preview decoded from its download. Reads and seeks stay inside the
// bytes; a seek outside them fails.
#pragma once

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sarn {

struct MemoryMediaReader
{
    const QByteArray *bytes = nullptr;
    qint64 position = 0;

    // avio_alloc_context's read_packet and seek, with the reader as their opaque.
    static int read(void *opaque, uint8_t *buffer, int size)
    {
        auto *reader = static_cast<MemoryMediaReader *>(opaque);
        const qint64 left = reader->bytes->size() - reader->position;
        if (left <= 0)
            return AVERROR_EOF;
        const int count = int(std::min<qint64>(left, size));
        std::memcpy(buffer, reader->bytes->constData() + reader->position, size_t(count));
        reader->position += count;
        return count;
    }

    static int64_t seek(void *opaque, int64_t offset, int whence)
    {
        auto *reader = static_cast<MemoryMediaReader *>(opaque);
        const qint64 size = reader->bytes->size();
        if (whence & AVSEEK_SIZE)
            return size;
        qint64 target = offset;
        switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET:
            break;
        case SEEK_CUR:
            target += reader->position;
            break;
        case SEEK_END:
            target += size;
            break;
        default:
            return -1;
        }
        if (target < 0 || target > size)
            return -1;
        reader->position = target;
        return target;
    }
};

} // namespace sarn
