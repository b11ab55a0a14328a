// Freed heap memory goes back to the system: a heap whose free blocks lie under one still in use
// keeps them resident (freeing trims only the heap's top) until the release hands them back.
#include "support/eventloopwait.h"

#include <platform/freedmemory.h>
#include <unistd.h>

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace freedmemory_test {

// This process's resident memory in bytes, from /proc/self/statm.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

TEST(FreedMemory, goesBackToTheSystemSoonAfterItWasAskedFor)
{
    // Blocks small enough to come from the heap rather than mappings of their own, 64 MiB in all,
    // each written so its pages are resident.
    constexpr size_t blockSize = 32 * 1024;
    constexpr size_t blockCount = 2048;
    std::vector<void *> blocks;
    for (size_t i = 0; i < blockCount; ++i) {
        blocks.push_back(std::malloc(blockSize));
        std::memset(blocks.back(), 1, blockSize);
    }
    // All but the last go: the one left holds the heap's top where it is.
    for (size_t i = 0; i + 1 < blockCount; ++i)
        std::free(blocks[i]);
    const qint64 before = residentBytes();
    ASSERT_GT(before, 0);

    SarnFreedMemory release;
    release.releaseAfter(std::chrono::milliseconds(0));
    // At least half of what was freed leaves the process's resident memory.
    constexpr qint64 freed = qint64(blockSize) * (blockCount - 1);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return residentBytes() < before - freed / 2; }, 10000))
        << "resident before " << before << ", now " << residentBytes();
    std::free(blocks.back());
}

} // namespace freedmemory_test
