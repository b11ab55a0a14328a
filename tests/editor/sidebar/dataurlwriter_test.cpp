#include <editor/sidebar/dataurlwriter.h>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray bytesOf(qsizetype count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (qsizetype index = 0; index < count; ++index)
        bytes[index] = char(index * 131 + index / 7);
    return bytes;
}

// However the file's bytes arrive, and whatever size was expected, the data URL is the one the
// whole file encodes to.
TEST(DataUrlWriter, writesTheDataUrlOfTheWholeStreamWhateverItsPieces)
{
    struct Case
    {
        const char *name;
        qsizetype bytes;
        qint64 expected;
        std::vector<qsizetype> pieces; // lengths; the rest of the bytes come in one last piece
    };
    const std::vector<Case> cases{
        {"nothing", 0, 0, {}},
        {"one byte", 1, 1, {}},
        {"two bytes", 2, 2, {}},
        {"one byte at a time", 11, 11, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"pieces splitting groups", 100, 100, {1, 4, 2, 2, 5, 0, 7}},
        {"larger than a slice", 200000, 200000, {70001, 65536}},
        {"more than expected", 5000, 10, {2, 998}},
        {"fewer than expected", 10, 5000, {4}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const QByteArray bytes = bytesOf(row.bytes);
        DataUrlWriter writer("video/mp4", row.expected);
        qsizetype at = 0;
        for (const qsizetype length : row.pieces) {
            writer.append(QByteArrayView(bytes).sliced(at, length));
            at += length;
        }
        writer.append(QByteArrayView(bytes).sliced(at));
        EXPECT_EQ(writer.take(), "data:video/mp4;base64,"_ba + bytes.toBase64());
    }
}

} // namespace
