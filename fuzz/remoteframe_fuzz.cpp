// Anyone on the local network may send the phone remote any bytes. The first byte of an input
// picks how the rest is cut into reads; the frame reader must hand on only whole messages, hold
// no more than one frame's worth, and every message it hands on must be one we can write again.
#include "fuzzsupport.h"

#include <remote/remoteframereader.h>

#include <cstdio>
#include <cstdlib>
#include <variant>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    sarn::fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype cut = qsizetype(data[0]) + 1;
    const QByteArray bytes = sarn::fuzz::inputBytes(data + 1, size - 1);
    SarnRemoteFrameReader reader;
    for (qsizetype at = 0; at < bytes.size(); at += cut) {
        const QByteArrayView chunk = QByteArrayView(bytes).sliced(at, qMin(cut, bytes.size() - at));
        reader.append(chunk);
        while (std::optional<SarnRemoteMessage> message = reader.next()) {
            auto frame = SarnRemoteCodec::encode(*message);
            if (!std::holds_alternative<QByteArray>(frame))
                fail("a message that was read cannot be written");
            if (!std::holds_alternative<SarnRemoteMessage>(
                    SarnRemoteCodec::decode(std::get<QByteArray>(frame).sliced(4))))
                fail("a message written by us does not read back");
        }
        if (reader.pendingBytes() >
            qsizetype(SarnRemoteCodec::maximumInboundPayloadLength) + 4 + chunk.size())
            fail("the reader holds more than one frame and one read");
    }
    return 0;
}
