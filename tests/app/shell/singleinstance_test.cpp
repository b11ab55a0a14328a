/*
 * Tests the local socket through which a second launch hands its URLs to the running instance, or
 * asks it to reopen when it has none. A message is a four-byte big-endian length followed by a
 * JSON object with a list of URLs. The fixture owns the running side and records what its signals
 * deliver, while the tests talk to it through a second channel or, for malformed input, with raw
 * bytes. Both ends live in the test's thread, so waiting has to keep the event loop turning. The
 * message timeout runs on a manual clock.
 */
#include "app/shell/singleinstance.h"
#include "runtime/editorclock.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace singleinstance_test {

namespace {

// Runs the event loop until the condition holds or ten seconds have passed. The condition is
// called at least twice, the last time for the result, so one with side effects must bear being
// repeated.
bool waitUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(10000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return condition();
}

// The length is given apart from the body so that a test can announce more than it sends: an empty
// body with 70000 yields just the bytes 00 01 11 70.
QByteArray framed(const QByteArray &body, quint32 announcedLength)
{
    QByteArray frame(4, '\0');
    qToBigEndian<quint32>(announcedLength, frame.data());
    return frame + body;
}

QByteArray framed(const QByteArray &body)
{
    return framed(body, quint32(body.size()));
}

// The URLs are put in without JSON escaping, which is enough for the plain ones these tests build.
QByteArray urlMessage(const QList<QUrl> &urls)
{
    QByteArray body = R"({"urls":[)";
    for (qsizetype i = 0; i < urls.size(); ++i)
        body += QByteArray(i ? "," : "") + '"' + urls[i].toEncoded() + '"';
    return body + "]}";
}

// The one web URL whose message is exactly `size` bytes long.
QUrl urlFillingAMessageOf(qsizetype size)
{
    // The text around the filler is 33 bytes long, so a size of 100 gives 67 letters. The size
    // must not be less than 33.
    const qsizetype frameText = QByteArray(R"({"urls":["https://example.com/"]})").size();
    return QUrl(u"https://example.com/"_s + QString(size - frameText, u'a'));
}

QList<QUrl> numberedURLs(int count)
{
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i)
        urls.append(QUrl(u"https://example.com/"_s + QString::number(i)));
    return urls;
}

// The limit applies to the JSON body without its four length bytes: a body of exactly this size is
// taken although the whole frame is longer.
constexpr qsizetype limit = SingleInstanceChannel::maximumMessageBytes;

class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Each signal adds one list, so the record shows how many messages came as well as what
        // they held.
        QObject::connect(&running, &SingleInstanceChannel::urlsReceived,
                         [this](const QList<QUrl> &urls) { received.append(urls); });
        QObject::connect(&running, &SingleInstanceChannel::reopenRequested, [this] { ++reopens; });
    }

    // Sends raw bytes as an untrusted peer would; returns what came back before the
    // connection closed.
    QByteArray exchange(const QByteArray &bytes)
    {
        QLocalSocket peer;
        peer.connectToServer(serverName);
        EXPECT_TRUE(peer.waitForConnected(1000));
        peer.write(bytes);
        QByteArray answer;
        // Reading is part of the condition because the running side can answer only while events
        // are processed.
        const bool closed = waitUntil([&] {
            answer += peer.readAll();
            return peer.state() == QLocalSocket::UnconnectedState;
        });
        EXPECT_TRUE(closed) << "the connection stayed open";
        // The last read picks up bytes that came in together with the disconnect.
        return answer + peer.readAll();
    }

    // The order of these members matters: the name is built from the folder, and the channel from
    // the name and the clock. Destruction runs the other way, so the channel goes before the
    // things it was given.
    QTemporaryDir folder;
    const QString serverName = folder.filePath(u"channel"_s);
    ManualEditorClock clock;
    SingleInstanceChannel running{serverName, clock};
    QList<QList<QUrl>> received;
    int reopens = 0;
};

} // namespace

TEST_F(SingleInstanceTest, handsTheURLsOfASecondLaunchToTheRunningInstance)
{
    ASSERT_TRUE(running.listen());
    SingleInstanceChannel second(serverName, clock);
    // A space, a query with an ampersand and a percent-encoded letter must all survive the trip
    // unchanged.
    const QList<QUrl> urls{QUrl::fromLocalFile(u"/tmp/a b.sarn"_s),
                           QUrl(u"https://example.com/t?id=1&x=%C3%A9"_s)};
    EXPECT_TRUE(second.forwardToRunningInstance(urls));
    // No events are run in between, so the URLs must have been delivered by the time forwarding
    // reports success.
    EXPECT_EQ(received, QList<QList<QUrl>>{urls});
    EXPECT_EQ(reopens, 0);

    EXPECT_TRUE(second.forwardToRunningInstance({}));
    EXPECT_EQ(reopens, 1) << "an empty list asks to reopen";
    EXPECT_EQ(received.size(), 1);
}

TEST_F(SingleInstanceTest, forwardingFailsWhenNobodyListensOrTheURLsExceedTheLimits)
{
    SingleInstanceChannel second(serverName, clock);
    // The running side has not called listen() yet, so there is nobody to connect to.
    EXPECT_FALSE(second.forwardToRunningInstance({QUrl(u"https://example.com/a"_s)}));

    ASSERT_TRUE(running.listen());
    const QList<QUrl> tooMany(SingleInstanceChannel::maximumURLCount + 1,
                              QUrl(u"https://example.com/a"_s));
    EXPECT_FALSE(second.forwardToRunningInstance(tooMany));
    // This is a single URL, well within the count, but its text alone is longer than a message may
    // be.
    const QList<QUrl> tooLong{QUrl(u"https://example.com/"_s + QString(70000, u'a'))};
    EXPECT_FALSE(second.forwardToRunningInstance(tooLong));
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(SingleInstanceTest, aSecondInstanceNeverTakesTheNameOfARunningOne)
{
    ASSERT_TRUE(running.listen());
    SingleInstanceChannel second(serverName, clock);
    EXPECT_FALSE(second.listen());
    // Shows that the failed listen() left the first instance's socket in place and reachable.
    EXPECT_TRUE(second.forwardToRunningInstance({QUrl(u"https://example.com/a"_s)}));
    EXPECT_EQ(received.size(), 1);
}

TEST_F(SingleInstanceTest, replacesASocketLeftBehindByAnEndedRun)
{
    // A bound socket file whose process is gone: nobody accepts on it any more.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(serverName);
    // Strictly less, so that the zeroed array keeps a terminating null after the path.
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::copy(path.cbegin(), path.cend(), address.sun_path);
    // Binding creates the socket file, and without a listen() on the descriptor connections to it
    // are refused.
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(descriptor);
    // Closing a descriptor does not remove the file, so the name is still taken when the channel
    // tries to listen.
    ASSERT_TRUE(QFile::exists(serverName));

    EXPECT_TRUE(running.listen());
    SingleInstanceChannel second(serverName, clock);
    EXPECT_TRUE(second.forwardToRunningInstance({}));
    EXPECT_EQ(reopens, 1);
}

namespace {

struct PeerCase
{
    const char *name;
    QByteArray bytes;
    // Tells whether an answer must come back; a dropped message is met by closing the connection
    // without a single byte.
    bool taken;
    QList<QList<QUrl>> received;
};

void PrintTo(const PeerCase &row, std::ostream *out)
{
    *out << row.name;
}

// Only the parameter interface is added, because the fixture already derives from Test and
// TestWithParam would bring in a second one.
class SingleInstancePeers : public SingleInstanceTest,
                            public ::testing::WithParamInterface<PeerCase>
{};

// Entries that are text but no absolute URL are left out and the rest is kept, whereas an entry of
// another type, such as 7, discards the whole message. Both limits are tried on each side: the
// exact size and one byte more, 256 URLs and 257.
const PeerCase peerCases[] = {
    {"only absolute URLs are kept",
     framed(R"({"urls":["https://example.com/a","relative/b.sarn","file:///tmp/c.sarn",""]})"),
     true,
     {{QUrl(u"https://example.com/a"_s), QUrl(u"file:///tmp/c.sarn"_s)}}},
    {"a message of exactly the size limit is taken",
     framed(urlMessage({urlFillingAMessageOf(limit)})),
     true,
     {{urlFillingAMessageOf(limit)}}},
    {"a message one byte over the limit is dropped",
     framed(urlMessage({urlFillingAMessageOf(limit + 1)})),
     false,
     {}},
    {"a length above the limit is dropped before its body arrives", framed({}, 70000), false, {}},
    {"256 URLs are taken", framed(urlMessage(numberedURLs(256))), true, {numberedURLs(256)}},
    {"257 URLs are dropped", framed(urlMessage(numberedURLs(257))), false, {}},
    {"text that is no JSON is dropped", framed("hello"), false, {}},
    {"a JSON array is dropped", framed(R"(["https://example.com/a"])"), false, {}},
    {"urls that are no list are dropped", framed(R"({"urls":"https://example.com/a"})"), false, {}},
    {"an entry that is no text drops the message",
     framed(R"({"urls":["https://example.com/a",7]})"),
     false,
     {}},
    {"trailing bytes after the JSON are dropped", framed(R"({"urls":[]} x)"), false, {}},
};

} // namespace

TEST_P(SingleInstancePeers, takeOnlyWellFormedMessagesWithinTheLimits)
{
    const PeerCase &row = GetParam();
    ASSERT_TRUE(running.listen());
    const QByteArray answer = exchange(row.bytes);
    EXPECT_EQ(answer.isEmpty(), !row.taken);
    EXPECT_EQ(received, row.received);
    EXPECT_EQ(reopens, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SingleInstancePeers, ::testing::ValuesIn(peerCases));

TEST_F(SingleInstanceTest, closesAConnectionThatSendsNoWholeMessageInTime)
{
    ASSERT_TRUE(running.listen());
    QLocalSocket peer;
    peer.connectToServer(serverName);
    ASSERT_TRUE(peer.waitForConnected(1000));
    // Six bytes are the four of the length, which announces 11, and the first two of the body, so
    // the message stays incomplete.
    peer.write(framed(R"({"urls":[]})").left(6));
    // The pending timer has to be on the clock before time is moved, or the advance would pass
    // without counting towards the timeout.
    ASSERT_TRUE(waitUntil([&] { return clock.pendingCount() == 1 && peer.bytesToWrite() == 0; }));

    // One millisecond short of the timeout the connection must still be open; the next step
    // reaches it exactly.
    clock.advance(SingleInstanceChannel::messageTimeout - 1ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(peer.state(), QLocalSocket::ConnectedState);
    clock.advance(1ms);
    EXPECT_TRUE(waitUntil([&] { return peer.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(reopens, 0);
}

TEST(SingleInstanceChannelName, isPrivateToTheUserAndNamedAfterTheApplication)
{
    const QString name = SingleInstanceChannel::defaultServerName();
    // The user id at the end keeps the instances of different users on one machine apart.
    EXPECT_TRUE(name.endsWith(u"/kelm.sarn.viewer-"_s + QString::number(::getuid())))
        << name.toStdString();
}

} // namespace singleinstance_test
