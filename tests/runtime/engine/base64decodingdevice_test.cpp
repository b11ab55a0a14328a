// The document device: the bytes a base64 text encodes, decoded as they are read, whatever the
// size of each read and wherever a read starts.
#include <runtime/engine/base64decodingdevice.h>

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

QByteArray readAll(Base64DecodingDevice &device, qint64 pieceSize)
{
    QByteArray read;
    while (!device.atEnd()) {
        const QByteArray piece = device.read(pieceSize);
        if (piece.isEmpty())
            break;
        read += piece;
    }
    return read;
}

} // namespace

TEST(Base64DecodingDevice, givesTheDecodedBytesInPiecesOfAnySize)
{
    // Three sizes for the three paddings, read in pieces that start inside a group and span many.
    for (const qsizetype size : {0, 1, 2, 3, 1000, 1001, 1002, 200000}) {
        const QByteArray bytes = randomBytes(size);
        for (const qint64 pieceSize : {1, 2, 5, 4096, 65536}) {
            Base64DecodingDevice device(bytes.toBase64());
            ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
            EXPECT_EQ(device.size(), size);
            EXPECT_EQ(readAll(device, pieceSize), bytes) << size << " read by " << pieceSize;
        }
    }
}

TEST(Base64DecodingDevice, readsFromWhereItWasSought)
{
    const QByteArray bytes = randomBytes(1000);
    Base64DecodingDevice device(bytes.toBase64());
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    for (const qint64 at : {998, 0, 4, 500, 1000}) {
        ASSERT_TRUE(device.seek(at));
        EXPECT_EQ(device.read(7), bytes.mid(at, 7)) << at;
    }
    EXPECT_FALSE(device.seek(1001));
}

TEST(Base64DecodingDevice, failsTheReadOfAGroupThatIsNoBase64)
{
    EXPECT_EQ(Base64DecodingDevice::decodedLength("abc"), std::nullopt);
    EXPECT_EQ(Base64DecodingDevice::decodedLength("YWJj"), 3);
    EXPECT_EQ(Base64DecodingDevice::decodedLength("YWI="), 2);
    EXPECT_EQ(Base64DecodingDevice::decodedLength("YQ=="), 1);
    for (const QByteArray &text : {QByteArray("YWJjYW$j"), QByteArray("YW==YWJj"),
                                   QByteArray("YWJjY=Jj"), QByteArray("YWJjY\nJj")}) {
        Base64DecodingDevice device(text);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        EXPECT_EQ(device.read(6), QByteArray()) << text.constData();
        EXPECT_FALSE(device.errorString().isEmpty());
    }
}
