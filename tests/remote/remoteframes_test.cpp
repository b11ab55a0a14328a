/*
 * Checks how messages are cut into frames, a four-byte big-endian length followed by a JSON body,
 * and put together again from a stream. The codec judges a header and writes whole frames; the
 * reader collects whatever bytes arrive, hands out complete messages one at a time and stops at
 * the first fault. Callers append bytes and then call next() until it gives nothing.
 */
#include <remote/remoteframereader.h>

#include <QtEndian>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace remoteframes_test {

// Writes the prefix by hand, so the reader is tested without relying on the codec's encoder, and
// bodies that are no valid message can be framed too.
QByteArray frameOf(const QByteArray &body)
{
    QByteArray frame(4, '\0');
    qToBigEndian(quint32(body.size()), frame.data());
    return frame + body;
}

const QByteArray ping = R"({"type":"ping","protocolVersion":1,"sentAt":"2026-12-19T10:00:00Z"})";
const QByteArray hello = R"({"type":"hello","protocolVersion":1,"sentAt":"2026-12-19T10:00:00Z"})";

TEST(RemoteFrameLength, AcceptsOneToTheLimitInBigEndianOrder)
{
    struct Case
    {
        QByteArray header;
        std::optional<quint32> expected;
    };
    // 0b400000 is 188743680, which is 180 times 1024 times 1024, and is still accepted; one more
    // is refused. A header that is not exactly four bytes long gives nothing, whether short or
    // long.
    const Case cases[] = {
        {QByteArray::fromHex("00000000"), std::nullopt},
        {QByteArray::fromHex("00000001"), 1},
        {QByteArray::fromHex("0b400000"), 188743680},
        {QByteArray::fromHex("0b400001"), std::nullopt},
        {QByteArray::fromHex("ffffffff"), std::nullopt},
        {QByteArray::fromHex("000001"), std::nullopt},
        {QByteArray::fromHex("0000000100"), std::nullopt},
    };
    for (const Case &each : cases)
        EXPECT_EQ(SarnRemoteCodec::frameLength(each.header), each.expected)
            << each.header.toHex().toStdString();
}

TEST(RemoteFrameEncoding, PutsTheBodyLengthInFront)
{
    auto frame = SarnRemoteCodec::encode(SarnRemoteMessage::outgoing(SarnRemoteMessageType::Pong));
    const QByteArray bytes = std::get<QByteArray>(frame);
    EXPECT_EQ(qFromBigEndian<quint32>(bytes.constData()), quint32(bytes.size() - 4));
    // With a limit of 8 bytes the body does not fit, so the variant holds its second alternative
    // in place of the bytes.
    EXPECT_EQ(SarnRemoteCodec::encode(SarnRemoteMessage::outgoing(SarnRemoteMessageType::Pong), 8)
                  .index(),
              1u);
}

TEST(RemoteFrameReader, DeliversFramesInOrderWhateverTheirCuts)
{
    const QByteArray stream = frameOf(ping) + frameOf(hello);
    SarnRemoteFrameReader together;
    together.append(stream);
    EXPECT_EQ(together.next()->type, SarnRemoteMessageType::Ping);
    EXPECT_EQ(together.next()->type, SarnRemoteMessageType::Hello);
    EXPECT_FALSE(together.next());
    EXPECT_EQ(together.pendingBytes(), 0);

    SarnRemoteFrameReader byteByByte;
    QList<SarnRemoteMessageType> types;
    // A frame is complete only with its last byte, so next() gives nothing for all the others and
    // must keep what it has so far.
    for (char byte : stream) {
        byteByByte.append(QByteArrayView(&byte, 1));
        while (auto message = byteByByte.next())
            types.append(message->type);
    }
    EXPECT_EQ(types, (QList{SarnRemoteMessageType::Ping, SarnRemoteMessageType::Hello}));
    EXPECT_FALSE(byteByByte.fault());
}

TEST(RemoteFrameReader, StopsForGoodAtABrokenFrame)
{
    struct Case
    {
        const char *name;
        QByteArray stream;
    };
    // A good ping follows the first three faults: skipping the bad frame and going on would
    // deliver it. The last length is 1 MiB plus one, with only 64 bytes behind it, so it must be
    // refused by the length alone.
    const Case cases[] = {
        {"empty frame", QByteArray::fromHex("00000000") + frameOf(ping)},
        {"not json", frameOf("{nope") + frameOf(ping)},
        {"unknown type",
         frameOf(R"({"type":"Ping","protocolVersion":1,"sentAt":"2026-12-19T10:00:00Z"})") +
             frameOf(ping)},
        {"beyond the inbound limit", QByteArray::fromHex("00100001") + QByteArray(64, '{')},
    };
    for (const Case &each : cases) {
        SarnRemoteFrameReader reader;
        reader.append(QByteArray(each.stream));
        EXPECT_FALSE(reader.next()) << each.name;
        EXPECT_TRUE(reader.fault()) << each.name;
        // Bytes appended after a fault are dropped, not stored, so a broken connection cannot fill
        // memory.
        reader.append(frameOf(ping));
        EXPECT_FALSE(reader.next()) << each.name;
        EXPECT_EQ(reader.pendingBytes(), 0) << each.name;
    }
}

TEST(RemoteFrameReader, HoldsOnlyTheBytesThatArrived)
{
    // Even with the whole 180 MiB allowed, an announced body is not reserved before it comes.
    SarnRemoteFrameReader reader(SarnRemoteCodec::maximumPayloadLength);
    reader.append(QByteArray(QByteArray::fromHex("0b400000") + QByteArray(16, ' ')));
    EXPECT_FALSE(reader.next());
    EXPECT_FALSE(reader.fault());
    // The 4 bytes of the header and the 16 of the body that have come.
    EXPECT_EQ(reader.pendingBytes(), 20);

    // The same header is a fault for a reader made with the default limit, before any of the body
    // arrives.
    SarnRemoteFrameReader inbound;
    inbound.append(QByteArray::fromHex("0b400000"));
    EXPECT_FALSE(inbound.next());
    EXPECT_TRUE(inbound.fault());
}

} // namespace remoteframes_test
