// A second launch, or any program of the user, may write anything to the running viewer's local
// socket. Each input is sent as one connection's bytes; the channel reads it, answers or drops
// it, and what it hands on are only absolute URLs, never more than its limit.
#include "fuzzsupport.h"

#include <app/shell/singleinstance.h>
#include <runtime/editorclock.h>

#include <QLocalSocket>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// Enough turns of the event loop for the connection, the read and the answer to go through.
constexpr int eventTurns = 8;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

struct Listener
{
    QTemporaryDir folder;
    ManualEditorClock clock;
    SingleInstanceChannel channel{folder.filePath(QStringLiteral("viewer")), clock};
    qsizetype deliveries = 0;

    Listener()
    {
        if (!folder.isValid() || !channel.listen())
            fail("the channel does not listen");
        QObject::connect(
            &channel, &SingleInstanceChannel::urlsReceived, [this](const QList<QUrl> &urls) {
                ++deliveries;
                if (urls.isEmpty() || urls.size() > SingleInstanceChannel::maximumURLCount)
                    fail("the channel handed on a list beyond its limits");
                for (const QUrl &url : urls) {
                    if (!url.isValid() || url.isRelative())
                        fail("the channel handed on a URL that is not absolute");
                }
            });
        QObject::connect(&channel, &SingleInstanceChannel::reopenRequested,
                         [this] { ++deliveries; });
    }
};

Listener &listener()
{
    static Listener instance;
    return instance;
}

void turnEventLoop()
{
    for (int turn = 0; turn < eventTurns; ++turn)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    sarn::fuzz::startApplication(argc, argv);
    (void)listener();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Listener &server = listener();
    const qsizetype deliveriesBefore = server.deliveries;
    QLocalSocket peer;
    peer.connectToServer(server.channel.serverName());
    if (!peer.waitForConnected(1000))
        fail("no connection to the channel");
    peer.write(sarn::fuzz::inputBytes(data, size));
    peer.flush();
    turnEventLoop();
    // A message that never completes is dropped when its time is up.
    server.clock.advance(SingleInstanceChannel::messageTimeout);
    turnEventLoop();
    if (server.deliveries - deliveriesBefore > 1)
        fail("one connection delivered more than one message");
    peer.abort();
    return 0;
}
