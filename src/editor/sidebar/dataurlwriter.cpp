#include "dataurlwriter.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Bytes are encoded a slice at a time, so each slice's text is still in the cache when it is
// copied into place.
constexpr qsizetype sliceBytes = 3 * 16 * 1024;
constexpr quintptr hugePageBytes = 2 * 1024 * 1024;

qsizetype encodedLength(qint64 bytes)
{
    return qsizetype((std::max<qint64>(bytes, 0) + 2) / 3 * 4);
}

// Faulting in tens of megabytes a small page at a time costs more than encoding them, so a large
// buffer asks the kernel for huge pages. Only a hint: nothing depends on it being taken.
void adviseHugePages(QByteArray &buffer)
{
    if (quintptr(buffer.size()) < 2 * hugePageBytes)
        return;
    const auto begin = reinterpret_cast<quintptr>(buffer.data());
    const quintptr end = begin + quintptr(buffer.size());
    const quintptr alignedBegin = (begin + hugePageBytes - 1) & ~(hugePageBytes - 1);
    const quintptr alignedEnd = end & ~(hugePageBytes - 1);
    if (alignedEnd > alignedBegin)
        madvise(reinterpret_cast<void *>(alignedBegin), alignedEnd - alignedBegin, MADV_HUGEPAGE);
}

} // namespace

DataUrlWriter::DataUrlWriter(QByteArrayView mime, qint64 expectedBytes)
{
    constexpr QByteArrayView scheme = "data:";
    constexpr QByteArrayView marker = ";base64,";
    m_text = QByteArray(scheme.size() + mime.size() + marker.size() + encodedLength(expectedBytes),
                        Qt::Uninitialized);
    adviseHugePages(m_text);
    for (const QByteArrayView part : {scheme, mime, marker})
        std::memcpy(reserve(part.size()), part.data(), size_t(part.size()));
}

void DataUrlWriter::append(QByteArrayView piece)
{
    if (m_carried > 0) {
        const qsizetype taken = std::min<qsizetype>(3 - m_carried, piece.size());
        char group[3];
        std::memcpy(group, m_carry, size_t(m_carried));
        std::memcpy(group + m_carried, piece.data(), size_t(taken));
        piece = piece.sliced(taken);
        if (m_carried + taken < 3) {
            std::memcpy(m_carry, group, size_t(m_carried + taken));
            m_carried += taken;
            return;
        }
        m_carried = 0;
        encode(QByteArrayView(group, 3));
    }
    const qsizetype whole = piece.size() - piece.size() % 3;
    for (qsizetype at = 0; at < whole; at += sliceBytes)
        encode(piece.sliced(at, std::min(sliceBytes, whole - at)));
    m_carried = piece.size() - whole;
    std::memcpy(m_carry, piece.data() + whole, size_t(m_carried));
}

QByteArray DataUrlWriter::take()
{
    if (m_carried > 0)
        encode(QByteArrayView(m_carry, m_carried));
    m_carried = 0;
    m_text.truncate(m_used);
    m_used = 0;
    return std::exchange(m_text, QByteArray());
}

void DataUrlWriter::encode(QByteArrayView bytes)
{
    // Qt has no encoder into a given buffer; a slice's text is small enough to copy from cache.
    const QByteArray text = QByteArray::fromRawData(bytes.data(), bytes.size()).toBase64();
    std::memcpy(reserve(text.size()), text.constData(), size_t(text.size()));
}

char *DataUrlWriter::reserve(qsizetype bytes)
{
    if (m_used + bytes > m_text.size())
        m_text.resize(std::max(m_used + bytes, m_text.size() * 2));
    char *at = m_text.data() + m_used;
    m_used += bytes;
    return at;
}
