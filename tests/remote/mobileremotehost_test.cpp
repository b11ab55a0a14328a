/*
 * Runs a remote host on the loopback interface and talks to it through fake phones over real
 * sockets. A phone gets a welcome on arrival and another after its greeting, both without the
 * document until it is allowed; the user's yes, or a remembered identifier at the same address,
 * brings one with the document. The tests count these welcomes to know how far a connection has
 * come. They also cover the limits on places, the deadlines and the refusals. Shorter tests at the
 * end handle the state publisher's batching, the choice of host address and the pairing text.
 */
#include <input/externalcontrolinputs.h>
#include <remote/mobileremotehost.h>
#include <remote/remoteapprovals.h>
#include <remote/remotehostaddress.h>
#include <remote/remoteinputbridge.h>
#include <remote/remoteserviceadvertiser.h>
#include <support/eventloopwait.h>
#include <support/remotephone.h>

#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace mobileremotehost_test {

using sarn::test::FakeAdvertiser;
using sarn::test::FakePhone;

// Apart from the document the state is fixed, including the reload and preview ids, so publishing
// it again with the same document does not look like a new load.
SarnRemoteViewerState viewerState(const QString &document)
{
    SarnRemoteViewerState state;
    state.session = {u"doc-1"_s, u"Poster"_s, u"host"_s, true};
    state.documentBase64 = document;
    state.reloadID = u"R1"_s;
    state.previewLoadID = u"P1"_s;
    state.aspectRatio = 1.5;
    state.controls = {{u"speed"_s, SarnRemoteControlValue::number(0.5)}};
    return state;
}

// Two calls with one title give equal panels, which the publisher test uses to show that a repeat
// is not sent.
SarnRemoteFullControlState panel(const QString &title)
{
    return {u"doc-1"_s, title, 1, {{u"layout"_s, u"Layout"_s, std::nullopt, true, {}}}};
}

// The host is built on references to the advertiser and the approvals, so those two are declared
// before it and destroyed after it.
struct Remote : testing::Test
{
    FakeAdvertiser advertiser;
    // The settings key carries the test's name, so phones remembered in one test are not known in
    // another.
    SarnRemoteApprovals approvals{
        u"Test"_s +
        QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name())};
    MobileRemoteHost host{advertiser, approvals};
    QList<SarnRemoteControlEvent> events;

    void SetUp() override
    {
        // Port 0 lets the system pick a free one, so runs side by side do not collide. The real
        // port is known from serverPort() once the host has started.
        host.setListenAddress(QHostAddress::LocalHost, 0);
        QObject::connect(&host, &MobileRemoteHost::controlEventReceived,
                         [this](const SarnRemoteControlEvent &event) { events.append(event); });
    }

    // Needs a running host. On return the arrival's welcome has been received, so the answer to a
    // greeting is the phone's second one. The check inside is an EXPECT, because an ASSERT cannot
    // be used in a function that returns a value.
    std::unique_ptr<FakePhone> connectedPhone()
    {
        auto phone = std::make_unique<FakePhone>(host.serverPort());
        EXPECT_TRUE(phone->waitFor(SarnRemoteMessageType::Welcome));
        return phone;
    }
};

// A listening socket occupies the port first, so start() has to fail. The host then keeps the
// reason in its status text, stays stopped and announces nothing.
TEST_F(Remote, IsOffUntilStartedAndSaysWhyWhenItsPortIsTaken)
{
    EXPECT_EQ(host.statusText(), u"Remote off"_s);
    EXPECT_FALSE(host.isRunning());
    EXPECT_EQ(host.serverPort(), 0);

    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost));
    // Set before start(), which is where the address is used.
    host.setListenAddress(QHostAddress::LocalHost, squatter.serverPort());
    host.start();
    EXPECT_TRUE(host.statusText().startsWith(u"Remote failed: "_s))
        << host.statusText().toStdString();
    EXPECT_FALSE(host.isRunning());
    EXPECT_EQ(host.serverPort(), 0);
    EXPECT_TRUE(advertiser.advertised.isEmpty());
}

TEST_F(Remote, AnnouncesItselfWhileRunningAndReportsTheAnnouncement)
{
    host.start();
    EXPECT_TRUE(host.isRunning());
    EXPECT_EQ(host.statusText(), u"Remote available on local network"_s);
    EXPECT_EQ(advertiser.advertised,
              host.serviceName() + u" _sarn-remote._tcp "_s + QString::number(host.serverPort()));
    EXPECT_TRUE(host.serviceName().startsWith(u"Sarn.Kelm - "_s));

    // Unannounced, the server still listens, and a phone reaches it by its address.
    Q_EMIT advertiser.unavailable(u"the avahi daemon is not running"_s);
    EXPECT_TRUE(host.statusText().contains(u"the avahi daemon is not running"_s))
        << host.statusText().toStdString();
    EXPECT_TRUE(host.isRunning());
    auto phone = connectedPhone();
    EXPECT_EQ(host.connectedClientCount(), 1);
    EXPECT_TRUE(host.isRunning());
    Q_EMIT advertiser.registered();
    EXPECT_TRUE(host.isRunning());
    EXPECT_EQ(host.statusText(), u"Remote available on local network"_s);

    host.stop();
    EXPECT_EQ(host.statusText(), u"Remote off"_s);
    EXPECT_TRUE(advertiser.advertised.isEmpty());
}

TEST_F(Remote, HoldsANewPhoneUntilTheUserAllowsIt)
{
    // Published before the host starts, so there is a document to withhold; an empty welcome
    // further down then shows the holding back and not a lack of state.
    host.publisher().publishViewerState(viewerState(u"e30="_s));
    host.publisher().publishFullControlState(panel(u"Poster"_s));
    int refreshes = 0;
    QObject::connect(&host, &MobileRemoteHost::stateRefreshRequested, [&] { ++refreshes; });
    host.start();

    auto phone = connectedPhone();
    // Refers into the phone's list of messages and is read before anything else is awaited, since
    // a newly appended message can move the elements.
    const SarnRemoteMessage &held = phone->received.first();
    EXPECT_FALSE(held.viewer);
    EXPECT_FALSE(held.fullControl);
    // A held phone sees a placeholder session, so not even the title of the open document reaches
    // it.
    EXPECT_EQ(held.session->id, u"empty"_s);
    EXPECT_EQ(held.session->title, u"No Sarn Open"_s);
    EXPECT_EQ(held.mobileBindings, QList<SarnRemoteMobileBinding>());

    phone->hello(u"phone-1"_s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return approvals.hasRequest(); }, 5000));
    EXPECT_EQ(approvals.requestName(), u"Ada's phone"_s);
    EXPECT_EQ(approvals.requestAddress(), u"127.0.0.1"_s);
    // Sent while the question is still open. The host must drop this reading rather than keep it
    // for later.
    phone->knob(0.25);
    ASSERT_TRUE(phone->waitFor(SarnRemoteMessageType::Welcome, 2));
    EXPECT_FALSE(phone->received.last().viewer);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(refreshes, 0);

    approvals.allow();
    // The third welcome: the first came on arrival, the second answered the greeting, and this one
    // follows the permission and carries the document.
    const SarnRemoteMessage *welcome = phone->waitFor(SarnRemoteMessageType::Welcome, 3);
    ASSERT_TRUE(welcome);
    EXPECT_EQ(refreshes, 1);
    ASSERT_TRUE(welcome->viewer);
    EXPECT_EQ(welcome->viewer->documentBase64, u"e30="_s);
    EXPECT_EQ(welcome->session->title, u"Poster"_s);
    ASSERT_TRUE(phone->waitFor(SarnRemoteMessageType::FullControlState));

    phone->knob(0.75);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return events.size() == 1; }, 5000));
    // The socket keeps order, so 0.75 being the first event proves that the earlier 0.25 was
    // discarded and not merely late.
    EXPECT_EQ(events.first().normalizedValue, 0.75);
    EXPECT_EQ(approvals.rememberedPhones().size(), 1);

    // Allowed once, known after: its next connection is let in at its greeting.
    phone->socket.abort();
    // Waits until the host has noticed the loss; while the old connection still counts, a second
    // one with the same identifier is refused.
    ASSERT_TRUE(sarn::test::waitUntil([&] { return host.connectedClientCount() == 0; }, 5000));
    auto again = connectedPhone();
    again->hello(u"phone-1"_s);
    const SarnRemoteMessage *known = again->waitFor(SarnRemoteMessageType::Welcome, 2);
    ASSERT_TRUE(known);
    EXPECT_TRUE(known->viewer);
    EXPECT_FALSE(approvals.hasRequest());
}

// Several phones can wait, but one question shows at a time, in the order of greeting. The
// question belongs to its connection, so a phone that leaves withdraws it.
TEST_F(Remote, APhoneThatLeavesTakesItsQuestionAndTheNextOneShows)
{
    host.start();
    auto first = connectedPhone();
    first->hello(u"phone-a"_s, u"First phone"_s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return approvals.hasRequest(); }, 5000));
    auto second = connectedPhone();
    second->hello(u"phone-b"_s, u"Second phone"_s);
    auto third = connectedPhone();
    third->hello(u"phone-c"_s, u"Third phone"_s);
    // Waiting for the greeting's answer makes sure the host has dealt with the third phone before
    // the shown name is checked.
    ASSERT_TRUE(third->waitFor(SarnRemoteMessageType::Welcome, 2));
    EXPECT_EQ(approvals.requestName(), u"First phone"_s);

    // The one asked about goes: the next waiting one is asked about.
    first->socket.disconnectFromHost();
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return approvals.requestName() == u"Second phone"_s; }, 5000))
        << approvals.requestName().toStdString();
    // One waiting behind it goes: the question shown stays.
    third->socket.abort();
    // The count dropping to one tells that the host has seen the third phone go, which the
    // unchanged question alone could not show.
    ASSERT_TRUE(sarn::test::waitUntil([&] { return host.connectedClientCount() == 1; }, 5000));
    EXPECT_EQ(approvals.requestName(), u"Second phone"_s);
    // The last goes: nothing is asked.
    second->socket.abort();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !approvals.hasRequest(); }, 5000));
    // With no question open, an answer that comes late must not remember anybody.
    approvals.allow();
    EXPECT_TRUE(approvals.rememberedPhones().isEmpty());
}

// Denying closes the connection and remembers nothing, so the same phone may ask again. Revoking
// acts on a phone that is connected at that moment, not just on its next visit.
TEST_F(Remote, ClosesADeniedPhoneAndDropsARevokedOne)
{
    host.start();
    auto denied = connectedPhone();
    denied->hello(u"stranger"_s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return approvals.hasRequest(); }, 5000));
    approvals.deny();
    EXPECT_TRUE(denied->isClosed());
    EXPECT_TRUE(approvals.rememberedPhones().isEmpty());

    auto allowed = connectedPhone();
    allowed->hello(u"friend"_s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return approvals.hasRequest(); }, 5000));
    approvals.allow();
    ASSERT_TRUE(allowed->waitFor(SarnRemoteMessageType::Welcome, 2));
    approvals.revoke(u"friend"_s);
    EXPECT_TRUE(allowed->isClosed());
    EXPECT_TRUE(sarn::test::waitUntil([&] { return host.connectedClientCount() == 0; }, 5000));
}

TEST_F(Remote, AGarbageFrameClosesOnlyThatPhone)
{
    host.start();
    auto polite = connectedPhone();
    auto rude = connectedPhone();
    EXPECT_EQ(host.connectedClientCount(), 2);
    // A frame is a four-byte length followed by that many bytes. The length 5 matches "{oops", so
    // the frame is complete and it is the content that cannot be read.
    rude->socket.write(QByteArray::fromHex("00000005") + "{oops");
    EXPECT_TRUE(rude->isClosed());
    EXPECT_TRUE(sarn::test::waitUntil([&] { return host.connectedClientCount() == 1; }, 5000));

    polite->send(SarnRemoteMessage::outgoing(SarnRemoteMessageType::Ping));
    const SarnRemoteMessage *pong = polite->waitFor(SarnRemoteMessageType::Pong);
    ASSERT_TRUE(pong);
    // A pong is bare: it repeats neither the session nor the bindings.
    EXPECT_FALSE(pong->session);
    EXPECT_FALSE(pong->mobileBindings);
}

// A phone the user let in once, gone again: its next connection from the same address greets
// its way in with no question.
void allowOnce(Remote &remote, const QString &clientID)
{
    auto phone = remote.connectedPhone();
    phone->hello(clientID);
    // An ASSERT in a helper returns from the helper alone; the calling test goes on after the
    // recorded failure.
    ASSERT_TRUE(sarn::test::waitUntil([&] { return remote.approvals.hasRequest(); }, 5000));
    remote.approvals.allow();
    ASSERT_TRUE(phone->waitFor(SarnRemoteMessageType::Welcome, 2));
    phone->socket.abort();
    // Waits for no connections at all, so this helper can be used only while no other phone is
    // connected.
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return remote.host.connectedClientCount() == 0; }, 5000));
}

// Whether the phone is in: welcomed with the document and answered when it pings.
bool isLetInAndPings(FakePhone &phone)
{
    // The phone must have greeted already. The count of two includes the arrival's welcome, so it
    // works whether or not the caller has waited for that one.
    const SarnRemoteMessage *welcome = phone.waitFor(SarnRemoteMessageType::Welcome, 2);
    if (!welcome || !welcome->viewer)
        return false;
    // Waits for the phone's first pong, so the phone must not have pinged before; a pong received
    // earlier would satisfy it at once.
    phone.ping();
    return phone.waitFor(SarnRemoteMessageType::Pong) != nullptr &&
           phone.socket.state() == QAbstractSocket::ConnectedState;
}

TEST_F(Remote, TurnsAwayPhonesBeyondTheirPlaces)
{
    host.publisher().publishViewerState(viewerState(u"e30="_s));
    host.start();
    // Remembers one phone more than there are places, for the refusal further down. This has to
    // happen before the strangers connect, because allowOnce waits for the connection count to
    // reach zero.
    for (int index = 0; index <= MobileRemoteHost::maximumPeers; ++index)
        allowOnce(*this, u"phone-"_s + QString::number(index));
    // Strangers wait at the prompt in places of their own: the next one is turned away at its
    // greeting.
    std::vector<std::unique_ptr<FakePhone>> strangers;
    for (int index = 0; index < MobileRemoteHost::maximumWaiting; ++index) {
        strangers.push_back(connectedPhone());
        strangers.back()->hello(u"stranger-"_s + QString::number(index));
        ASSERT_TRUE(strangers.back()->waitFor(SarnRemoteMessageType::Welcome, 2));
    }
    // The connection itself is accepted and welcomed; the refusal comes with the greeting, once
    // the host knows that this is a stranger and that the waiting places are full.
    auto stranger = connectedPhone();
    stranger->hello(u"stranger-extra"_s);
    EXPECT_TRUE(stranger->isClosed());
    EXPECT_EQ(stranger->received.size(), 1) << "only the welcome of its arrival";
    // The allowed phones' places are theirs, however many wait: the ninth is turned away.
    std::vector<std::unique_ptr<FakePhone>> phones;
    for (int index = 0; index < MobileRemoteHost::maximumPeers; ++index) {
        phones.push_back(connectedPhone());
        phones.back()->hello(u"phone-"_s + QString::number(index));
        ASSERT_TRUE(isLetInAndPings(*phones.back())) << index;
    }
    auto extra = connectedPhone();
    // This phone is remembered and would be let in if there were room, so the refusal is about
    // places and not about permission.
    extra->hello(u"phone-"_s + QString::number(MobileRemoteHost::maximumPeers));
    EXPECT_TRUE(extra->isClosed());
    EXPECT_EQ(extra->received.size(), 1) << "only the welcome of its arrival";
    // Both groups are full at once and neither refused connection is counted, so the total is the
    // sum of the two limits.
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] {
            return host.connectedClientCount() ==
                   MobileRemoteHost::maximumPeers + MobileRemoteHost::maximumWaiting;
        },
        5000));

    // Stopping closes waiting strangers as well as allowed phones.
    host.stop();
    EXPECT_EQ(host.connectedClientCount(), 0);
    EXPECT_TRUE(phones.front()->isClosed());
    EXPECT_TRUE(strangers.front()->isClosed());
}

TEST_F(Remote, SilentSocketsNeverKeepAnAllowedPhoneOut)
{
    host.publisher().publishViewerState(viewerState(u"e30="_s));
    // Deadlines far off: the silent sockets stay for as long as the test runs.
    host.setDeadlines(600000, 600000);
    host.start();
    allowOnce(*this, u"ada"_s);

    // As many as the phones' places, and as many again as their own places hold.
    for (const int count : {8, 2 * MobileRemoteHost::maximumUngreeted}) {
        SCOPED_TRACE(count);
        std::vector<std::unique_ptr<FakePhone>> silent;
        for (int index = 0; index < count; ++index)
            silent.push_back(std::make_unique<FakePhone>(host.serverPort()));
        // Each was taken in (and those beyond the places of their own closed again) before the
        // phone comes.
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] {
                // A socket has been dealt with when it has either received its welcome or been
                // closed again. Without this wait the phone could slip in before the silent ones
                // fill their places.
                return std::all_of(silent.cbegin(), silent.cend(), [](const auto &socket) {
                    return !socket->received.isEmpty() ||
                           socket->socket.state() == QAbstractSocket::UnconnectedState;
                });
            },
            5000));
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] {
                // With fewer sockets than places they all stay, with more the count stops at the
                // limit; hence the smaller of the two.
                return host.connectedClientCount() ==
                       std::min(count, MobileRemoteHost::maximumUngreeted);
            },
            5000));

        // Connects while the ungreeted places may be full and greets at once. It must still get as
        // far as its greeting, which then moves it to the allowed phones' places.
        FakePhone phone(host.serverPort());
        phone.hello(u"ada"_s);
        EXPECT_TRUE(isLetInAndPings(phone));
        EXPECT_FALSE(approvals.hasRequest());
        // The silent ones still hold no more than their own places.
        const auto open = std::count_if(silent.cbegin(), silent.cend(), [](const auto &socket) {
            return socket->socket.state() == QAbstractSocket::ConnectedState;
        });
        EXPECT_LE(open, MobileRemoteHost::maximumUngreeted);
        phone.socket.abort();
        // Destroys the silent phones and with them their sockets, so the count can fall to zero
        // before the next round.
        silent.clear();
        ASSERT_TRUE(sarn::test::waitUntil([&] { return host.connectedClientCount() == 0; }, 5000));
    }
}

// Strangers that greet and wait at the prompt, pinging, for as long as they may: an allowed
// phone gets in all the while, and each stranger leaves with its question at the answer's
// deadline, making room for a phone that asks next.
TEST_F(Remote, StrangersWaitingAtThePromptNeverKeepAnAllowedPhoneOut)
{
    host.publisher().publishViewerState(viewerState(u"e30="_s));
    // The third deadline limits how long a question may stay unanswered, in milliseconds. The
    // first two are set far off, so a stranger that leaves does so because of this one.
    host.setDeadlines(600000, 600000, 1500);
    host.start();
    allowOnce(*this, u"ada"_s);
    std::vector<std::unique_ptr<FakePhone>> strangers;
    for (int index = 0; index < 8; ++index) {
        strangers.push_back(connectedPhone());
        strangers.back()->hello(u"stranger-"_s + QString::number(index));
    }
    // Of the eight strangers just as many stay as there are waiting places; the others were turned
    // away at their greeting.
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return host.connectedClientCount() == MobileRemoteHost::maximumWaiting; }, 5000));
    EXPECT_TRUE(approvals.hasRequest());

    FakePhone phone(host.serverPort());
    phone.hello(u"ada"_s);
    EXPECT_TRUE(isLetInAndPings(phone));
    for (const auto &stranger : strangers) {
        // Pings keep a connection from counting as idle, but they must not extend the time allowed
        // for an answer.
        if (stranger->socket.state() == QAbstractSocket::ConnectedState)
            stranger->ping();
    }
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            return std::all_of(strangers.cbegin(), strangers.cend(), [](const auto &stranger) {
                return stranger->socket.state() == QAbstractSocket::UnconnectedState;
            });
        },
        10000))
        << "a stranger waited past the answer's deadline";
    // The questions go along with their phones, so the prompt does not keep asking about somebody
    // who has left.
    EXPECT_FALSE(approvals.hasRequest());
    phone.ping();
    EXPECT_TRUE(phone.waitFor(SarnRemoteMessageType::Pong));

    auto newcomer = connectedPhone();
    newcomer->hello(u"grace"_s);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return approvals.hasRequest(); }, 5000));
    // The name is the fake phone's default, the same for any identifier. The prompt was empty just
    // before, so the question has to be the newcomer's.
    EXPECT_EQ(approvals.requestName(), u"Ada's phone"_s);
}

TEST_F(Remote, ClosesAConnectionThatDoesNotGreetInTimeButKeepsOneThatDid)
{
    // The first deadline is for the greeting, the second for silence after it; here 200 ms and ten
    // minutes, so just the first can pass during the test.
    host.setDeadlines(200, 600000);
    host.start();
    auto greeted = connectedPhone();
    greeted->hello(u"grace"_s);
    ASSERT_TRUE(greeted->waitFor(SarnRemoteMessageType::Welcome, 2));
    auto silent = connectedPhone();
    // Pings are no greeting.
    silent->ping();
    // The ping is answered although the phone has not greeted, which shows that answering it does
    // not stop the greeting deadline.
    ASSERT_TRUE(silent->waitFor(SarnRemoteMessageType::Pong));
    EXPECT_TRUE(silent->isClosed());
    // This phone was never allowed, only greeted. Waiting for the user's answer is enough to be
    // past the first deadline.
    greeted->ping();
    EXPECT_TRUE(greeted->waitFor(SarnRemoteMessageType::Pong));
    EXPECT_EQ(greeted->socket.state(), QAbstractSocket::ConnectedState);
}

TEST_F(Remote, ClosesAGreetedPhoneThatFallsSilentAndKeepsOneThatPings)
{
    host.setDeadlines(600000, 1000);
    host.start();
    auto pinging = connectedPhone();
    pinging->hello(u"ada"_s);
    auto silent = connectedPhone();
    silent->hello(u"grace"_s);
    ASSERT_TRUE(silent->waitFor(SarnRemoteMessageType::Welcome, 2));
    // The phone's own cadence, well inside the idle deadline.
    QTimer cadence;
    // The timer fires while the checks below run the event loop, so the pinging phone keeps up its
    // signals during the wait for the silent one to be closed.
    QObject::connect(&cadence, &QTimer::timeout, [&] { pinging->ping(); });
    cadence.start(50);
    EXPECT_TRUE(silent->isClosed());
    // Counts the pongs so far and asks for one more, so that the reply comes from after the silent
    // phone was closed and is not an old one.
    const int pongs = pinging->count(SarnRemoteMessageType::Pong);
    EXPECT_TRUE(pinging->waitFor(SarnRemoteMessageType::Pong, pongs + 1));
    EXPECT_EQ(pinging->socket.state(), QAbstractSocket::ConnectedState);
}

TEST_F(Remote, TurnsAwayASecondConnectionSayingAConnectedPhonesIdentifier)
{
    host.publisher().publishViewerState(viewerState(u"e30="_s));
    host.start();
    allowOnce(*this, u"ada"_s);
    FakePhone phone(host.serverPort());
    phone.hello(u"ada"_s);
    ASSERT_TRUE(isLetInAndPings(phone));

    // Anyone who heard the identifier can say it: while the phone is connected, it is refused.
    auto copycat = connectedPhone();
    copycat->hello(u"ada"_s);
    EXPECT_TRUE(copycat->isClosed());
    // Looks through each message received, since the refusal must not come after the document has
    // already gone out.
    for (const SarnRemoteMessage &message : copycat->received)
        EXPECT_FALSE(message.viewer);
    EXPECT_FALSE(approvals.hasRequest());
    phone.ping();
    // The second pong, as isLetInAndPings has used up the first.
    EXPECT_TRUE(phone.waitFor(SarnRemoteMessageType::Pong, 2));
    EXPECT_EQ(phone.socket.state(), QAbstractSocket::ConnectedState);
}

TEST_F(Remote, AsksAgainAboutARememberedPhoneHeardFromAnotherAddress)
{
    host.publisher().publishViewerState(viewerState(u"e30="_s));
    host.start();
    allowOnce(*this, u"ada"_s); // from 127.0.0.1
    const QHostAddress elsewhere(u"127.0.0.2"_s);

    auto moved = std::make_unique<FakePhone>(host.serverPort(), elsewhere);
    moved->hello(u"ada"_s);
    // The identifier alone is not enough: a remembered phone is let in only from the address it
    // was allowed at, and from elsewhere the user is asked as for a stranger.
    ASSERT_TRUE(sarn::test::waitUntil([&] { return approvals.hasRequest(); }, 5000));
    EXPECT_EQ(approvals.requestAddress(), u"127.0.0.2"_s);
    const SarnRemoteMessage *held = moved->waitFor(SarnRemoteMessageType::Welcome, 2);
    ASSERT_TRUE(held);
    EXPECT_FALSE(held->viewer);
    approvals.allow();
    const SarnRemoteMessage *welcome = moved->waitFor(SarnRemoteMessageType::Welcome, 3);
    ASSERT_TRUE(welcome);
    EXPECT_TRUE(welcome->viewer);
    moved->socket.abort();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return host.connectedClientCount() == 0; }, 5000));

    // Known there now; the first address is the new one's question.
    FakePhone there(host.serverPort(), elsewhere);
    there.hello(u"ada"_s);
    EXPECT_TRUE(isLetInAndPings(there));
    EXPECT_FALSE(approvals.hasRequest());
    there.socket.abort();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return host.connectedClientCount() == 0; }, 5000));
    auto back = connectedPhone();
    back->hello(u"ada"_s);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return approvals.hasRequest(); }, 5000));
}

TEST(RemoteApprovals, AskAgainAboutAPhoneRememberedWithoutItsAddress)
{
    const QString key = u"TestApprovalsWithoutAddress"_s;
    // Writes an entry with an id and a name but no address, and does so before the approvals
    // object for that key is made.
    QSettings().setValue(key, QVariantList{QVariantMap{{u"id"_s, u"ada"_s}, {u"name"_s, u"A"_s}}});
    SarnRemoteApprovals approvals(key);
    EXPECT_TRUE(approvals.isRemembered(u"ada"_s));
    EXPECT_FALSE(approvals.isAllowedFrom(u"ada"_s, u"127.0.0.1"_s));
    // A missing address must not match an empty one, or a phone whose address is unknown would get
    // in without a question.
    EXPECT_FALSE(approvals.isAllowedFrom(u"ada"_s, QString()));
    // Takes the entry out of the settings store, which outlives the test.
    QSettings().remove(key);
}

TEST_F(Remote, SendsStateOnlyToAllowedPhones)
{
    host.start();
    // Connected but never greeted, so it stays a stranger while the state goes out to the other
    // phone.
    auto stranger = connectedPhone();
    auto known = connectedPhone();
    known->hello(u"k"_s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return approvals.hasRequest(); }, 5000));
    approvals.allow();
    ASSERT_TRUE(known->waitFor(SarnRemoteMessageType::Welcome, 2));

    host.publisher().publishViewerState(viewerState(u"e30="_s));
    const SarnRemoteMessage *state = known->waitFor(SarnRemoteMessageType::ViewerState);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->viewer->documentBase64, u"e30="_s);
    // The pong marks a point in time: the socket keeps order, so a viewer state sent to this phone
    // earlier would have arrived before it. That makes the absence below certain without a fixed
    // delay.
    stranger->send(SarnRemoteMessage::outgoing(SarnRemoteMessageType::Ping));
    ASSERT_TRUE(stranger->waitFor(SarnRemoteMessageType::Pong));
    for (const SarnRemoteMessage &message : stranger->received)
        EXPECT_NE(message.type, SarnRemoteMessageType::ViewerState);
}

TEST_F(Remote, HandsAnAllowedPhonesReadingsToTheInputHub)
{
    ExternalControlInputs hub(ExternalControlInputs::Options{false, false, {}, 1000});
    QList<SarnExternalControlEvent> arrived;
    QObject::connect(&hub, &ExternalControlInputs::eventArrived,
                     [&](const SarnExternalControlEvent &event) { arrived.append(event); });
    // Connects the host's control events to the hub; done before the phone can send anything, so
    // no reading is missed.
    sarn::handRemoteReadingsTo(host, hub);
    host.start();
    auto phone = connectedPhone();
    phone->hello(u"p"_s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return approvals.hasRequest(); }, 5000));
    approvals.allow();
    ASSERT_TRUE(phone->waitFor(SarnRemoteMessageType::Welcome, 2));
    phone->knob(1.7);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return arrived.size() == 1; }, 5000));
    EXPECT_EQ(arrived.first().descriptor.sourceKind, SarnExternalControlSourceKind::Mobile);
    EXPECT_EQ(arrived.first().descriptor.mobileInputID(), u"knob"_s);
    // The phone sent 1.7, and the event reaches the hub's listeners limited to 1.0.
    EXPECT_EQ(arrived.first().normalizedValue, 1.0);
}

// A change that keeps the document is delayed and merged with later ones, and goes out without the
// document. A new reload id sends at once and with the document.
TEST(RemoteStatePublisher, CoalescesViewerChangesThatKeepTheDocument)
{
    SarnRemoteStatePublisher publisher;
    QList<SarnRemoteMessage> sent;
    QObject::connect(&publisher, &SarnRemoteStatePublisher::broadcastReady,
                     [&](const SarnRemoteMessage &message) { sent.append(message); });
    SarnRemoteViewerState state = viewerState(u"e30="_s);
    state.assetState = SarnRemoteAssetState{u"none"_s, u"none"_s, 0, {}};
    publisher.publishViewerState(state);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent.first().viewer->documentBase64);

    // Three changes in a row must give a single message with the last ratio, 3.0; the size is
    // still 1 directly after the loop because nothing has run the event loop yet.
    for (double ratio : {1.0, 2.0, 3.0}) {
        state.aspectRatio = ratio;
        publisher.publishViewerState(state);
    }
    EXPECT_EQ(sent.size(), 1);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return sent.size() == 2; }, 5000));
    EXPECT_EQ(sent.last().viewer->aspectRatio, 3.0);
    EXPECT_FALSE(sent.last().viewer->documentBase64);
    EXPECT_FALSE(sent.last().viewer->assetState); // unchanged signature

    state.reloadID = u"R2"_s;
    publisher.publishViewerState(state);
    ASSERT_EQ(sent.size(), 3);
    EXPECT_TRUE(sent.last().viewer->documentBase64);

    publisher.publishFullControlState(panel(u"A"_s));
    publisher.publishFullControlState(panel(u"A"_s));
    publisher.publishMobileBindings({});
    // Three calls add one message: the repeated panel equals the one sent before it, and the empty
    // binding list changes nothing.
    EXPECT_EQ(sent.size(), 4);

    publisher.publishViewerState(std::nullopt);
    EXPECT_FALSE(sent.last().viewer);
    EXPECT_FALSE(sent.last().session);
}

TEST(RemoteHostAddress, PrefersAWiredOrWirelessInterfaceThatIsUp)
{
    const auto v4 = [](const char *name, const char *address, bool up = true,
                       bool loopback = false) {
        return SarnRemoteInterfaceAddress{QString::fromLatin1(name),
                                          QHostAddress(QString::fromLatin1(address)), up, loopback};
    };
    struct Case
    {
        QList<SarnRemoteInterfaceAddress> interfaces;
        QString expected;
    };
    // Down interfaces and loopback are passed over, and wired or wireless names win even when
    // listed later, as eno1 does over usb0. Another interface such as usb0 serves when there is no
    // preferred one. With loopback alone the result is the host name with ".local" added.
    const Case cases[] = {
        {{v4("lo", "127.0.0.1", true, true), v4("docker0", "172.17.0.1"),
          v4("wlp2s0", "192.168.1.20")},
         u"192.168.1.20"_s},
        {{v4("enp3s0", "10.0.0.5", false), v4("eth0", "10.0.0.6")}, u"10.0.0.6"_s},
        {{v4("usb0", "10.1.0.2"), v4("eno1", "10.0.0.7")}, u"10.0.0.7"_s},
        {{v4("usb0", "10.1.0.2"), v4("virbr0", "192.168.122.1")}, u"10.1.0.2"_s},
        {{v4("lo", "127.0.0.1", true, true)}, u"studio.local"_s},
    };
    for (const Case &each : cases)
        EXPECT_EQ(sarn::remoteHostAddress(each.interfaces, u"studio"_s), each.expected);
    // The host is percent-encoded for use in a query, so the apostrophe becomes %27 and the space
    // %20, while the dot stays.
    EXPECT_EQ(sarn::remotePairingText(u"Ada's Laptop.local"_s, 58423),
              u"sarn-remote://connect?host=Ada%27s%20Laptop.local&port=58423"_s);
}

} // namespace mobileremotehost_test
