// A phone over loopback sees the followed window's document and edits it: the real host on
// 127.0.0.1, the window's session with a small tool, and a phone that is let in.
#include <document/sarndocument.h>
#include <editor/externalcontrol/externalcontrolsessionstore.h>
#include <editor/session/currentsession.h>
#include <editor/session/editorcommands.h>
#include <input/externalcontrolinputs.h>
#include <remote/editor/remoteeditorlink.h>
#include <remote/mobileremotehost.h>
#include <remote/remoteapprovals.h>
#include <remote/remoteeditorvalues.h>
#include <runtime/editorruntime.h>
#include <support/eventloopwait.h>
#include <support/hostilevalues.h>
#include <support/remotephone.h>
#include <support/sessionharness.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace remoteeditorlink_test {

using sarn::test::FakeAdvertiser;
using sarn::test::FakePhone;

// One slider, Speed, at 2.
const char *const speedDocument = R"({"ratio":"1:1","cfg":{"speed":{"value":2}},
    "toolSchema":{"controls":[{"type":"slider","key":"speed","label":"Speed","min":0,"max":10}]}})";

// Each call parses the same bytes again and returns a new document, so a test can open one and
// later ask another for the payload it must match. The file URL also matters: the session id seen
// by a phone is "local:" followed by it.
SarnDocument speedTool()
{
    return SarnDocument::fromData(QByteArray(speedDocument), QUrl(u"file:///tools/speed.sarn"_s),
                                  SarnDocumentSource::local());
}

// Walks the controls in order and returns the value of the first whose key matches. A missing key
// gives an empty optional, so comparing the result with an expected value fails the check without
// anything being dereferenced.
std::optional<SarnRemoteControlValue> valueOf(const SarnRemoteViewerState &state,
                                              const QString &key)
{
    for (const SarnRemoteControlState &control : state.controls)
        if (control.key == key)
            return control.value;
    return std::nullopt;
}

// Members are built from top to bottom and destroyed in reverse, and the order is needed: the host
// is given the advertiser and the approvals, and the link is given the host and the inputs, so
// each must exist before what uses it and outlive it. The link, declared last, goes first, while
// the session it follows is still there.
struct RemoteEditorLinkTest : testing::Test
{
    FakeAdvertiser advertiser;
    // The running test's name is part of the name given here, so no two tests of this fixture pass
    // the same one.
    SarnRemoteApprovals approvals{
        u"Test"_s +
        QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name())};
    MobileRemoteHost host{advertiser, approvals};
    ExternalControlInputs inputs{ExternalControlInputs::Options{false, false, {}, 1000}};
    sarn::test::SessionHarness harness;
    CurrentSession current{harness.environment()};
    RemoteEditorLink link{host, inputs};

    // Every test starts with the speed document open, the link following and the host listening,
    // but no phone connected. The address must be set before start(). Port 0 lets the system pick
    // a free port, so phones have to ask host.serverPort() for the real one.
    void SetUp() override
    {
        host.setListenAddress(QHostAddress::LocalHost, 0);
        SarnSessionLoad load;
        // The first test expects exactly this text back as the viewer's documentBase64: a payload
        // handed over with the load is passed on as it is, not made again from speedTool().
        load.payload = QByteArray("eyJyYXRpbyI6IjE6MSJ9");
        current.open(speedTool(), load);
        link.follow(&current);
        host.start();
    }

    // Goes through the whole entry: a first Welcome comes on connecting, before anyone has
    // decided; hello() then raises the request, allow() grants it, and a second Welcome follows.
    // No other request may be waiting when this is called, since hasRequest() does not say whose
    // it is. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    std::unique_ptr<FakePhone> allowedPhone()
    {
        auto phone = std::make_unique<FakePhone>(host.serverPort());
        EXPECT_TRUE(phone->waitFor(SarnRemoteMessageType::Welcome));
        phone->hello(u"ada"_s);
        EXPECT_TRUE(sarn::test::waitUntil([&] { return approvals.hasRequest(); }, 5000));
        approvals.allow();
        // The 2 asks for the second Welcome. Without it the one already received on connecting
        // would end the wait at once, before the phone is let in.
        EXPECT_TRUE(phone->waitFor(SarnRemoteMessageType::Welcome, 2));
        return phone;
    }

    // The newest message of the type that meets the test, once one arrived.
    template<typename Test>
    std::optional<SarnRemoteMessage> waitForLatest(FakePhone &phone, SarnRemoteMessageType type,
                                                   Test test)
    {
        // Each poll reads the whole list from the start and lets later matches overwrite earlier
        // ones, so the last match wins. Messages that came before the call count too. The result
        // of waitUntil is dropped because an empty optional already tells the caller that five
        // seconds passed without a match.
        std::optional<SarnRemoteMessage> found;
        sarn::test::waitUntil(
            [&] {
                for (const SarnRemoteMessage &message : phone.received)
                    if (message.type == type && test(message))
                        found = message;
                return found.has_value();
            },
            5000);
        return found;
    }

    // Takes the ordinary route for a number: a typed event, encoded by the phone's own send().
    // sendPanelValue() below exists for values this type cannot hold.
    void sendPanelEdit(FakePhone &phone, const QString &controlID, double value)
    {
        SarnRemoteMessage message =
            SarnRemoteMessage::outgoing(SarnRemoteMessageType::FullControlEvent);
        SarnRemoteFullControlEvent event;
        event.kind = SarnRemoteFullControlEventKind::SetValue;
        event.sectionID = u"group:"_s;
        event.controlID = controlID;
        event.value = SarnRemoteControlValue::number(value);
        // The same id that allowedPhone() gave in its hello.
        event.clientID = u"ada"_s;
        event.sentAt = QDateTime::currentDateTimeUtc();
        message.fullControlEvent = event;
        phone.send(message);
    }
};

TEST_F(RemoteEditorLinkTest, ShowsAnAllowedPhoneTheDocumentAndTakesItsPanelEdits)
{
    auto phone = allowedPhone();
    // A Welcome need not carry a viewer, and allowedPhone() has already seen two of them, so the
    // test looks for one that does instead of taking the first.
    const auto welcome = waitForLatest(*phone, SarnRemoteMessageType::Welcome,
                                       [](auto &m) { return m.viewer.has_value(); });
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->viewer->session.id, u"local:file:///tools/speed.sarn"_s);
    EXPECT_TRUE(welcome->viewer->session.isDocumentLoaded);
    EXPECT_EQ(welcome->viewer->documentBase64, u"eyJyYXRpbyI6IjE6MSJ9"_s);
    EXPECT_EQ(valueOf(*welcome->viewer, u"speed"_s), SarnRemoteControlValue::number(2));
    ASSERT_TRUE(welcome->fullControl);
    EXPECT_FALSE(welcome->fullControl->sections.isEmpty());

    sendPanelEdit(*phone, u"speed"_s, 7);
    // The edit crosses a socket and is handled by the event loop, so the runtime has to be polled.
    // 7 lies inside the slider's 0 to 10 and therefore arrives unchanged.
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] {
            return current.session().runtime().controlValues().value(u"speed"_s) ==
                   SarnControlValue::fromNumber(7);
        },
        5000));
    // A phone's edit goes into the undo history like one made at the desktop.
    EXPECT_TRUE(current.session().commands().canUndo());
    // Asking for the value 7, not just for any ViewerState, keeps a state sent before the edit,
    // still at 2, from being taken for the answer.
    const auto changed = waitForLatest(*phone, SarnRemoteMessageType::ViewerState, [](auto &m) {
        return m.viewer && valueOf(*m.viewer, u"speed"_s) == SarnRemoteControlValue::number(7);
    });
    ASSERT_TRUE(changed);
    // Only the value changed: the document is not sent again.
    EXPECT_FALSE(changed->viewer->documentBase64);
}

// A panel edit as a phone may write it: any JSON where the value goes, a list or an object too.
void sendPanelValue(FakePhone &phone, const QString &controlID, const QJsonValue &value)
{
    // The typed message is built first with an empty text as its value, so that the codec writes
    // all the other fields as usual. Only then is the value swapped in the JSON, because
    // SarnRemoteControlValue is not used to carry a list or an object here.
    SarnRemoteMessage message =
        SarnRemoteMessage::outgoing(SarnRemoteMessageType::FullControlEvent);
    message.fullControlEvent = SarnRemoteFullControlEvent{
        SarnRemoteFullControlEventKind::SetValue, u"group:"_s,  controlID,
        SarnRemoteControlValue::text(u""_s),      std::nullopt, u"ada"_s,
        QDateTime::currentDateTimeUtc()};
    // encode() returns a variant, and std::get throws if it holds anything but the bytes. The
    // first four bytes are the length prefix and must be cut off before the rest parses as JSON.
    QJsonObject root =
        QJsonDocument::fromJson(std::get<QByteArray>(SarnRemoteCodec::encode(message)).sliced(4))
            .object();
    // toObject() returns a copy, so the changed event has to be stored back into the root or the
    // swap would be lost.
    QJsonObject event = root[u"fullControlEvent"_s].toObject();
    event[u"value"_s] = value;
    root[u"fullControlEvent"_s] = event;
    const QByteArray body = QJsonDocument(root).toJson(QJsonDocument::Compact);
    // The new value changes the body's size, so the old prefix no longer fits and a new one is
    // written, high byte first: a body of 300 bytes gets 00 00 01 2c.
    QByteArray frame(4, '\0');
    qToBigEndian(quint32(body.size()), frame.data());
    phone.socket.write(frame + body);
}

// The document opened by SetUp() is replaced here. The link follows the CurrentSession, not one
// document, so it is not told to follow again.
TEST_F(RemoteEditorLinkTest, APhonesEditsAndReadingsStoreOnlyWhatTheControlsCanHold)
{
    SarnSessionLoad load;
    load.payload = QByteArray("e30=");
    current.open(SarnDocument::fromData(QByteArray(sarn::test::hostileValuesDocumentText),
                                        QUrl(u"file:///tools/hostile.sarn"_s),
                                        SarnDocumentSource::local()),
                 load);
    // The window's routing of the input hub's events to the open session.
    QObject::connect(&inputs, &ExternalControlInputs::eventArrived,
                     [this](const SarnExternalControlEvent &event) {
                         // The session is looked up for each event, so a reading goes to the
                         // document open at that moment and no reference to a closed session is
                         // kept.
                         current.session().externalControls().handle(event);
                     });
    auto phone = allowedPhone();
    // What the phone sent before a ping was handled once the pong is back.
    int pings = 0;
    // The count of pongs is cumulative, so each call waits for one more than the last; waiting for
    // just one would be satisfied by an old pong from the second call on. An ASSERT that fails in
    // here leaves the lambda, not the test.
    const auto handled = [&] {
        phone->ping();
        ASSERT_TRUE(phone->waitFor(SarnRemoteMessageType::Pong, ++pings));
    };

    QList<sarn::test::HostileValue> rows = sarn::test::hostileValues();
    // Undefined cannot occur in JSON text, so as an expected value it cannot be confused with
    // something a control really holds. It marks the rows whose value must not be taken.
    const QJsonValue refused = QJsonValue::Undefined;
    // A phone's texts of numbers are read as numbers; no other text is.
    rows += {
        {"a text that is wholly a number", u"size"_s, u"0.75"_s, 0.75},
        {"and one between two steps", u"count"_s, u"5.2"_s, 5},
        {"the text NaN", u"size"_s, u"NaN"_s, refused},
        {"the text Infinity", u"size"_s, u"Infinity"_s, refused},
        {"a text beyond every number", u"size"_s, u"1e999"_s, refused},
        {"a phone's yes for a switch", u"glow"_s, u"YES"_s, true},
        // A text takes a text only: nothing else turns into its words or empties it.
        {"a flag for a text", u"title"_s, false, refused},
        {"a number for a text", u"title"_s, 3, refused},
        {"a list for a text", u"title"_s, QJsonArray{u"x"_s}, refused},
        {"an object for a text", u"title"_s, QJsonObject{{u"a"_s, 1}}, refused},
        {"the text of a flag", u"title"_s, u"false"_s, u"false"_s},
    };
    // Each row is sent and its pong awaited before the session is looked at; otherwise the check
    // could read the value from before the edit.
    sarn::test::checkHeldValues(current.session(), rows, [&](const sarn::test::HostileValue &row) {
        sendPanelValue(*phone, row.key, row.sent);
        handled();
    });

    // A phone's fader bound to Size: its readings are clamped to the control however far off.
    current.session().externalControls().beginBind(
        SarnExternalControlBindingTarget::controlValue(u"size"_s), u"Size"_s);
    // The first reading after beginBind() is the one that makes the binding, hence the count of
    // one before any held value is checked.
    phone->knob(0.5);
    handled();
    ASSERT_EQ(current.session().externalControls().bindingCount(), 1);
    // Each pair is a reading and the size it must leave. A reading is limited to 0..1 and then
    // spread over the control's range, so 1e308 counts as 1 and gives 1, while -5 counts as 0 and
    // gives 0.3. The ends alternate, so a reading that was dropped would leave the previous value
    // and fail.
    const std::pair<double, double> readings[] = {{1e308, 1}, {-5, 0.3}, {1, 1}, {-1e308, 0.3}};
    for (const auto &[reading, held] : readings) {
        phone->knob(reading);
        handled();
        EXPECT_EQ(sarn::test::heldValue(current.session(), u"size"_s),
                  SarnControlValue::fromNumber(held))
            << reading;
    }
    sarn::test::checkSavedValues(current.session());
}

TEST_F(RemoteEditorLinkTest, ClearsAPhoneBindWhenThePhoneAsks)
{
    // The phone is let in before the bind is made, so the binding state sent for it has someone to
    // reach.
    auto phone = allowedPhone();
    ExternalControlSessionStore &store = current.session().externalControls();
    store.beginBind(SarnExternalControlBindingTarget::controlValue(u"speed"_s), u"Speed"_s);
    // The reading is handed straight to the store, since this test does not connect the input
    // hub's events to the session. Its first field, "knob", is the input id that the clear request
    // names later.
    store.handle(sarn::remoteExternalControlEvent({u"knob"_s, u"Knob"_s, u"p1"_s, QString(),
                                                   SarnRemoteControlEventKind::Continuous, 0.5, 0,
                                                   true, QDateTime::currentDateTimeUtc()}));
    ASSERT_EQ(store.bindingCount(), 1);
    ASSERT_TRUE(waitForLatest(*phone, SarnRemoteMessageType::MobileBindingState, [](auto &m) {
        return m.mobileBindings && m.mobileBindings->size() == 1 &&
               m.mobileBindings->first().targetTitle == u"Speed"_s;
    }));

    SarnRemoteMessage clear =
        SarnRemoteMessage::outgoing(SarnRemoteMessageType::MobileBindingEvent);
    // ClearInput names its input in the single field; the list after it is left empty because that
    // kind does not use it.
    clear.mobileBindingEvent =
        SarnRemoteMobileBindingEvent{SarnRemoteMobileBindingEventKind::ClearInput,
                                     u"knob"_s,
                                     {},
                                     u"ada"_s,
                                     QDateTime::currentDateTimeUtc()};
    phone->send(clear);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return store.bindingCount() == 0; }, 5000));
    EXPECT_TRUE(waitForLatest(*phone, SarnRemoteMessageType::MobileBindingState, [](auto &m) {
        return m.mobileBindings && m.mobileBindings->isEmpty();
    }));
}

TEST_F(RemoteEditorLinkTest, BuildsNothingUntilAPhoneIsLetIn)
{
    // Following, opening and editing with no phone let in build nothing: not for a phone that
    // is only held either.
    EXPECT_FALSE(host.publisher().currentViewerState());
    // The first Welcome reaches a phone nobody has let in yet, so a Welcome alone does not mean
    // access.
    FakePhone held(host.serverPort());
    ASSERT_TRUE(held.waitFor(SarnRemoteMessageType::Welcome));
    held.hello(u"grace"_s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return approvals.hasRequest(); }, 5000));
    // Moves Speed from the file's 2 to 5 while no phone is in. The 5 expected further down shows
    // that the state is built when a phone is let in, not kept from the time the document was
    // opened.
    current.session().commands().setControlValue(u"speed"_s, SarnControlValue::fromNumber(5));
    link.follow(&current);
    EXPECT_FALSE(host.publisher().currentViewerState());
    // Settles this request before allowedPhone() runs, which would otherwise see it waiting and
    // allow the wrong phone.
    approvals.deny();

    // A phone let in is welcomed with the document as it is now.
    auto phone = allowedPhone();
    ASSERT_TRUE(host.publisher().currentViewerState());
    EXPECT_EQ(valueOf(*host.publisher().currentViewerState(), u"speed"_s),
              SarnRemoteControlValue::number(5));
    const auto welcome = waitForLatest(*phone, SarnRemoteMessageType::Welcome,
                                       [](auto &m) { return m.viewer.has_value(); });
    ASSERT_TRUE(welcome);
    EXPECT_EQ(valueOf(*welcome->viewer, u"speed"_s), SarnRemoteControlValue::number(5));
}

// A large payload the session let go of once its page had rendered it is made again from the
// document for a phone let in later, and reaches the phone once it is there.
TEST_F(RemoteEditorLinkTest, MakesALargePayloadLetGoOfAgainForAPhoneLetInLater)
{
    SarnSessionLoad load;
    // A payload of exactly releasedPayloadBytes is already large enough to be let go of. Its run
    // of one letter differs from what speedTool() renders, so the two can be told apart in what
    // the phone receives.
    load.payload = QByteArray(EditorSession::releasedPayloadBytes, 'A');
    current.open(speedTool(), load);
    // The payload is let go of only once the page reports this load as rendered, so the load's own
    // id is passed.
    current.session().handleDocumentRendered(load.loadID);
    ASSERT_TRUE(current.session().isPayloadReleased());

    auto phone = allowedPhone();
    const QString expected = QString::fromLatin1(speedTool().rendererPayload());
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] {
            // Every message with a viewer is searched, whatever its type, because the rebuilt
            // document may come after the Welcome.
            for (const SarnRemoteMessage &message : phone->received)
                if (message.viewer && message.viewer->documentBase64 == expected)
                    return true;
            return false;
        },
        10000))
        << "the phone never got the document";
    // The wait only proves that the right document came at some point. This second pass checks
    // that no message carried another one; a viewer without a document is fine.
    for (const SarnRemoteMessage &message : phone->received) {
        if (message.viewer && message.viewer->documentBase64) {
            EXPECT_EQ(*message.viewer->documentBase64, expected)
                << "the payload let go of was sent";
        }
    }
}

TEST_F(RemoteEditorLinkTest, EmptiesWhatPhonesSeeWhenTheDocumentCloses)
{
    auto phone = allowedPhone();
    // The publisher is empty as soon as close() returns, so the next two checks need no wait; only
    // the phone's copy has to cross the socket.
    current.close();
    EXPECT_FALSE(host.publisher().currentViewerState());
    EXPECT_FALSE(host.publisher().currentFullControlState());
    // A closed document is told by a ViewerState with neither viewer nor session, which is how the
    // phone knows to empty its view.
    EXPECT_TRUE(waitForLatest(*phone, SarnRemoteMessageType::ViewerState,
                              [](auto &m) { return !m.viewer && !m.session; }));
}

} // namespace remoteeditorlink_test
