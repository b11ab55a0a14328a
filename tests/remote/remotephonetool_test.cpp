/*
 * Checks the remote phone tool at two levels: how a typed line becomes a message, and how the
 * built program behaves as a child process. The parser cases pass a line and a prepared context to
 * sarn::remotePhoneCommand and compare the resulting JSON or error text. The process cases run a
 * real MobileRemoteHost inside the test on the loopback address, so waits have to go through
 * waitUntil, which lets host and child make progress. A phone new to the host is held until
 * approvals.allow() is called, and only then is the document shown to it.
 */
#include <remote/mobileremotehost.h>
#include <remote/remoteapprovals.h>
#include <remote/remotecodec.h>
#include <remote/remoteserviceadvertiser.h>
#include <remotephonecommands.h>
#include <support/eventloopwait.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace remotephonetool_test {

// The message without its times, which no case can know.
QJsonObject withoutTimes(QJsonObject json)
{
    // Both the envelope and a nested event carry a sentAt, so removing the outer one alone would
    // leave the comparison dependent on the clock.
    json.remove(u"sentAt"_s);
    // The parameter is a copy, so writing through the iterator leaves the caller's object as it
    // was. Only objects are descended into: a sentAt inside an array would stay.
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it->isObject())
            *it = withoutTimes(it->toObject());
    return json;
}

// One typed line and its outcome. Nothing marks a case as an error case; the test picks its
// comparison from what the parser returned.
struct CommandCase
{
    const char *line;
    const char *message; // the message's JSON without its times, or the start of the error
};

class ReadsACommandLine : public testing::TestWithParam<CommandCase>
{};

TEST_P(ReadsACommandLine, IntoThePhonesMessage)
{
    // These two strings come back in the expected JSON: "phone-7" as clientID or deviceID, "Desk"
    // as deviceName.
    SarnRemotePhoneContext context{u"phone-7"_s, u"Desk"_s, std::nullopt, {}};
    // The panel holds the single item "speed" in section "shape". That is why "set speed" expects
    // sectionID "shape", while "title" and "visible" expect an empty one.
    SarnRemoteFullControlSection section{u"shape"_s, u"Shape"_s, std::nullopt, true, {}};
    section.items.append({u"speed"_s,
                          u"Speed"_s,
                          SarnRemoteFullControlItemKind::Slider,
                          SarnRemoteControlValue::number(0.5),
                          0.0,
                          1.0,
                          0.01,
                          std::nullopt,
                          {},
                          true});
    context.panel = SarnRemoteFullControlState{u"doc"_s, u"Poster"_s, 1, {section}};
    // "fader" is bound to two controls on purpose: a bare clear-binds walks fader, pad, fader and
    // must name ["fader","pad"].
    context.bindings = {{u"fader"_s, u"Fader"_s, u"speed"_s, u"Speed"_s, u"Slider"_s},
                        {u"pad"_s, u"Pad"_s, u"speed"_s, u"Speed"_s, u"Slider"_s},
                        {u"fader"_s, u"Fader"_s, u"size"_s, u"Size"_s, u"Slider"_s}};

    const auto command = sarn::remotePhoneCommand(QString::fromUtf8(GetParam().line), context);
    // The result is empty for a blank line, so it has to be checked before it is dereferenced
    // below.
    ASSERT_TRUE(command);
    const QString expected = QString::fromUtf8(GetParam().message);
    // A case that expects JSON but gets an error fails here, since no error text starts with that
    // JSON. Comparing just the start leaves the rest of the wording free to change.
    if (const auto *error = std::get_if<SarnRemotePhoneCommandError>(&*command)) {
        EXPECT_TRUE(error->message.startsWith(expected)) << error->message.toStdString();
        return;
    }
    ASSERT_TRUE(std::holds_alternative<SarnRemoteMessage>(*command)) << GetParam().line;
    const QJsonObject json = withoutTimes(std::get<SarnRemoteMessage>(*command).toJson());
    // If a message comes back where an error was expected, the "usage" text parses to an empty
    // object and the comparison fails, so a mix-up is caught in this direction too.
    EXPECT_EQ(json, QJsonDocument::fromJson(expected.toUtf8()).object())
        << QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString();
}

// Values are typed by their spelling: 0.75 is a number, false a boolean, "1" in quotes the text 1,
// and two words stay one text once the outer spaces are gone. For inputs, the expected rawValue
// follows a scale of 127: 0.5 gives 63.5, rounded up to 64, and "on" gives 1 and 127. An input
// sends its identifier as inputName, "fader" rather than the binding's "Fader".
INSTANTIATE_TEST_SUITE_P(
    Commands, ReadsACommandLine,
    testing::Values(
        // A panel item names its section; one the panel lacks goes without.
        CommandCase{"set speed 0.75",
                    R"({"type":"fullControlEvent","protocolVersion":1,"fullControlEvent":
                        {"kind":"setValue","sectionID":"shape","controlID":"speed","value":0.75,
                         "clientID":"phone-7"}})"},
        CommandCase{"  set   title   two words ",
                    R"({"type":"fullControlEvent","protocolVersion":1,"fullControlEvent":
                        {"kind":"setValue","sectionID":"","controlID":"title",
                         "value":"two words","clientID":"phone-7"}})"},
        CommandCase{"set title \"1\"",
                    R"({"type":"fullControlEvent","protocolVersion":1,"fullControlEvent":
                        {"kind":"setValue","sectionID":"","controlID":"title","value":"1",
                         "clientID":"phone-7"}})"},
        CommandCase{"set visible false",
                    R"({"type":"fullControlEvent","protocolVersion":1,"fullControlEvent":
                        {"kind":"setValue","sectionID":"","controlID":"visible","value":false,
                         "clientID":"phone-7"}})"},
        CommandCase{"trigger speed",
                    R"({"type":"fullControlEvent","protocolVersion":1,"fullControlEvent":
                        {"kind":"trigger","sectionID":"shape","controlID":"speed",
                         "clientID":"phone-7"}})"},
        CommandCase{"expand shape off",
                    R"({"type":"fullControlEvent","protocolVersion":1,"fullControlEvent":
                        {"kind":"setExpanded","sectionID":"shape","isExpanded":false,
                         "clientID":"phone-7"}})"},
        CommandCase{"input fader 0.5",
                    R"({"type":"controlEvent","protocolVersion":1,"controlEvent":
                        {"inputID":"fader","inputName":"fader","deviceID":"phone-7",
                         "deviceName":"Desk","kind":"continuous","normalizedValue":0.5,
                         "rawValue":64,"isEngaged":true}})"},
        CommandCase{"input pad on",
                    R"({"type":"controlEvent","protocolVersion":1,"controlEvent":
                        {"inputID":"pad","inputName":"pad","deviceID":"phone-7",
                         "deviceName":"Desk","kind":"button","normalizedValue":1,
                         "rawValue":127,"isEngaged":true}})"},
        // Without inputs named, every bound one, each once.
        CommandCase{"clear-binds",
                    R"({"type":"mobileBindingEvent","protocolVersion":1,"mobileBindingEvent":
                        {"kind":"clearInputs","inputIDs":["fader","pad"],
                         "clientID":"phone-7"}})"},
        CommandCase{"clear-binds knob pad",
                    R"({"type":"mobileBindingEvent","protocolVersion":1,"mobileBindingEvent":
                        {"kind":"clearInputs","inputIDs":["knob","pad"],
                         "clientID":"phone-7"}})"},
        CommandCase{"ping", R"({"type":"ping","protocolVersion":1})"},
        CommandCase{"set speed", "usage: set KEY VALUE"},
        CommandCase{"expand shape maybe", "usage: expand ID on|off"},
        CommandCase{"input fader loud", "usage: input ID NUMBER|on|off"},
        CommandCase{"dance", "unknown command"}));

// Neither line needs a context, so an empty one is passed. The two outcomes must stay distinct: no
// value means there is nothing to send, a SarnRemotePhoneQuit means stop.
TEST(RemotePhoneCommands, ReadsABlankLineAsNothingAndQuitAsTheEnd)
{
    EXPECT_FALSE(sarn::remotePhoneCommand(u"   "_s, {}));
    const auto quit = sarn::remotePhoneCommand(u"quit"_s, {});
    ASSERT_TRUE(quit);
    EXPECT_TRUE(std::holds_alternative<SarnRemotePhoneQuit>(*quit));
}

// Satisfies the host's need for an advertiser without announcing anything. The tool is given the
// host's address as an argument instead.
class SilentAdvertiser : public SarnRemoteServiceAdvertiser
{
public:
    void advertise(const QString &, const QString &, quint16) override {}
    void withdraw() override {}
};

// The built tool as a child, its output gathered as it comes.
struct PhoneTool
{
    // Declared before the two strings, so it is destroyed after them. The destructor therefore has
    // to end the child itself, while the strings still exist.
    QProcess process;
    QString output;
    QString errors;

    explicit PhoneTool(const QStringList &arguments)
    {
        // Both handlers capture this object, so it must stay where it was built for as long as the
        // process can deliver output.
        QObject::connect(&process, &QProcess::readyReadStandardOutput,
                         [this] { output += QString::fromUtf8(process.readAllStandardOutput()); });
        QObject::connect(&process, &QProcess::readyReadStandardError,
                         [this] { errors += QString::fromUtf8(process.readAllStandardError()); });
        // Returns without waiting for the child. The state leaves NotRunning during the call, so
        // exitCode() may be called straight afterwards and still waits for the end.
        process.start(QStringLiteral(SARN_REMOTE_PHONE_PROGRAM), arguments);
    }

    ~PhoneTool()
    {
        // A failed assertion can leave the test with the tool still connected. Waiting after the
        // kill lets late output reach the strings before they are destroyed.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    bool printed(const QString &text)
    {
        // Searches everything gathered so far and consumes nothing, so text that arrived earlier
        // matches at once. Waiting for a repeated line needs wording that differs from its first
        // appearance.
        return sarn::test::waitUntil([&] { return output.contains(text); }, 10000);
    }

    // The exit code once it ended, -1 when it did not.
    int exitCode()
    {
        if (!sarn::test::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 10000))
            return -1;
        return process.exitCode();
    }
};

// Runs a host with one published document for the tool to connect to. The advertiser and approvals
// are declared first because the host takes them: they are built before it and destroyed after it.
struct PhoneToolRun : testing::Test
{
    SilentAdvertiser advertiser;
    // Joins "Tool" and the running test's name, so no two tests of this fixture pass the same
    // string.
    SarnRemoteApprovals approvals{
        u"Tool"_s +
        QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name())};
    MobileRemoteHost host{advertiser, approvals};
    // Filled from the host's signal, in order of arrival, for a test to wait on.
    QList<SarnRemoteFullControlEvent> edits;

    void SetUp() override
    {
        // Port 0 lets the system pick a free port, so runs side by side do not collide. The number
        // is known only once the host has started.
        host.setListenAddress(QHostAddress::LocalHost, 0);
        QObject::connect(&host, &MobileRemoteHost::fullControlEventReceived,
                         [this](const SarnRemoteFullControlEvent &event) { edits.append(event); });
        SarnRemoteViewerState viewer;
        // A title from a document may hold a terminal's escape sequence.
        viewer.session = {u"doc-1"_s, u"Poster\x1b[2J"_s, u"host"_s, true};
        // Four characters long, which the printed welcome later reports as "document=4 chars".
        viewer.documentBase64 = u"e30="_s;
        viewer.reloadID = u"R1"_s;
        viewer.previewLoadID = u"P1"_s;
        viewer.controls = {{u"speed"_s, SarnRemoteControlValue::number(0.5)}};
        host.publisher().publishViewerState(viewer);
        SarnRemoteFullControlSection section{u"shape"_s, u"Shape"_s, std::nullopt, true, {}};
        section.items.append({u"speed"_s,
                              u"Speed"_s,
                              SarnRemoteFullControlItemKind::Slider,
                              SarnRemoteControlValue::number(0.5),
                              0.0,
                              1.0,
                              0.01,
                              std::nullopt,
                              {},
                              true});
        // The same "speed" item as in the parser cases. This panel is where the tool can learn
        // that "speed" belongs to section "shape".
        host.publisher().publishFullControlState(
            SarnRemoteFullControlState{u"doc-1"_s, u"Poster"_s, 1, {section}});
        // Comes after both states are published, so a phone let in right away already finds a
        // document and a panel.
        host.start();
    }

    // Reads the port anew at each call, so it must be called after start(), and again after a
    // restart.
    QString address() const { return u"127.0.0.1:"_s + QString::number(host.serverPort()); }
};

// Follows one connection from request to close: held, allowed, editing, then cut off by the host.
TEST_F(PhoneToolRun, IsLetInFromTheWindowThenSetsAValueAndReportsTheHostClosing)
{
    PhoneTool tool({u"--name"_s, u"Desk phone"_s, u"--id"_s, u"desk-1"_s, address()});
    ASSERT_TRUE(sarn::test::waitUntil([&] { return approvals.hasRequest(); }, 10000))
        << tool.errors.toStdString();
    EXPECT_EQ(approvals.requestName(), u"Desk phone"_s);
    // A held phone does get a welcome, but with an empty session. The tool has to keep running and
    // take a second welcome once the user allows it.
    ASSERT_TRUE(tool.printed(u"welcome session=empty \"No Sarn Open\""_s));
    EXPECT_FALSE(tool.output.contains(u"Poster"_s)) << "a held phone sees no document";

    approvals.allow();
    ASSERT_TRUE(tool.printed(u"welcome session=doc-1 \"Poster\\u001b[2J\" loaded controls=1 "
                             "(speed=0.5) document=4 chars panel=\"Poster\" sections=1 items=1"_s))
        << tool.output.toStdString();
    EXPECT_FALSE(tool.output.contains(u'\x1b'));

    // Two commands in one write, so the tool must split its input at the line ends and not take
    // each read as one command.
    tool.process.write("set speed 0.75\nping\n");
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !edits.isEmpty(); }, 10000));
    EXPECT_EQ(edits.first().kind, SarnRemoteFullControlEventKind::SetValue);
    // The typed line named no section. The tool filled it in from the panel, so the command has to
    // follow the welcome that brought the panel.
    EXPECT_EQ(edits.first().sectionID, u"shape"_s);
    EXPECT_EQ(edits.first().controlID, u"speed"_s);
    EXPECT_EQ(edits.first().value, SarnRemoteControlValue::number(0.75));
    EXPECT_EQ(edits.first().clientID, u"desk-1"_s);
    EXPECT_TRUE(tool.printed(u"pong after "_s));

    // A close by the host ends the tool with 1 and a line on its error output, unlike a typed
    // quit, which ends with 0.
    host.stop();
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(tool.errors.contains(u"sarn-remote-phone: the host closed the connection"_s))
        << tool.errors.toStdString();
}

// Without --id the tool gives an identifier of its own, kept for the next run: a fixed one would
// let in anyone who says it once the user has allowed the tool.
TEST_F(PhoneToolRun, ARememberedPhoneWithOncePrintsTheWholeWelcomeAndExits)
{
    {
        // The inner block destroys the first tool before the second one starts, so the second run
        // can rely only on what was kept between runs.
        PhoneTool first({address()});
        ASSERT_TRUE(sarn::test::waitUntil([&] { return approvals.hasRequest(); }, 10000));
        approvals.allow();
        ASSERT_TRUE(first.printed(u"welcome session=doc-1"_s));
        first.process.write("quit\n");
        EXPECT_EQ(first.exitCode(), 0);
    }
    ASSERT_EQ(approvals.rememberedPhones().size(), 1);
    const QString remembered =
        approvals.rememberedPhones().first().toMap().value(u"id"_s).toString();
    EXPECT_TRUE(remembered.startsWith(u"sarn-remote-phone-"_s)) << remembered.toStdString();
    // The prefix is 18 characters long, so more than 30 in total leaves at least 13 that vary.
    EXPECT_GT(remembered.size(), 30);

    PhoneTool again({u"--json"_s, u"--once"_s, address()});
    EXPECT_EQ(again.exitCode(), 0) << again.errors.toStdString();
    // With no new request waiting, the second run must have sent the identifier that was
    // remembered from the first.
    EXPECT_FALSE(approvals.hasRequest());
    // With --json a message takes one line. The last one is read, so earlier lines do not matter.
    const QStringList lines = again.output.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    const QJsonObject welcome = QJsonDocument::fromJson(lines.last().toUtf8()).object();
    EXPECT_EQ(welcome[u"type"_s], u"welcome"_s);
    EXPECT_EQ(welcome[u"viewer"_s][u"documentBase64"_s], u"e30="_s);
    // Parsing turns the escaped form back into the real character, so the title arrives unchanged
    // although the raw output holds no escape byte.
    EXPECT_EQ(welcome[u"viewer"_s][u"session"_s][u"title"_s], u"Poster\x1b[2J"_s);
    EXPECT_FALSE(again.output.contains(u'\x1b'));
}

// The host drops a phone it hears nothing from; the tool's own pings keep it in, unprinted.
TEST_F(PhoneToolRun, StaysConnectedThroughTheIdleDeadlineByItsOwnPings)
{
    // SetUp has already started the host, so it is stopped to apply the new deadlines. Address()
    // is read after the restart, as port 0 may give another port.
    host.stop();
    host.setDeadlines(600000, 1500);
    host.start();
    // A ping every 0.2 seconds makes about seven within the 1500 ms idle deadline, so a few late
    // ones do not get the tool dropped.
    PhoneTool tool({u"--id"_s, u"desk-1"_s, u"--ping-every"_s, u"0.2"_s, address()});
    ASSERT_TRUE(sarn::test::waitUntil([&] { return approvals.hasRequest(); }, 10000))
        << tool.errors.toStdString();
    approvals.allow();
    ASSERT_TRUE(tool.printed(u"welcome session=doc-1"_s));
    // A phone that greets and then says nothing, beside it.
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, host.serverPort());
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return silent.state() == QAbstractSocket::ConnectedState; }, 10000));
    SarnRemoteMessage hello = SarnRemoteMessage::outgoing(SarnRemoteMessageType::Hello);
    hello.client = SarnRemoteClientInfo{u"quiet"_s, u"Quiet"_s, u"ios"_s, u"1"_s};
    // The get throws if encoding failed, which would fail the test here instead of sending
    // nothing.
    silent.write(std::get<QByteArray>(SarnRemoteCodec::encode(hello)));
    // Nobody allows this second phone, yet it counts as connected once it has greeted. Waiting for
    // 2 proves that the later drop follows a completed greeting.
    ASSERT_TRUE(sarn::test::waitUntil([&] { return host.connectedClientCount() == 2; }, 10000));

    // The silent phone shows that the deadline really fires. Without it, a host that dropped
    // nobody would pass as well.
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return silent.state() == QAbstractSocket::UnconnectedState; }, 10000));
    EXPECT_EQ(host.connectedClientCount(), 1);
    // The tool exits when the host closes on it, so a running process means its connection held.
    EXPECT_EQ(tool.process.state(), QProcess::Running) << tool.errors.toStdString();
    // A typed ping prints "pong after", as the first test shows; the tool's own pings must leave
    // the output alone.
    EXPECT_FALSE(tool.output.contains(u"pong"_s)) << tool.output.toStdString();
}

// Covers the two ways to fail before any welcome, told apart by exit code: 1 for an address nobody
// answers, 2 for one that cannot be used.
TEST(RemotePhoneTool, SaysWhyWhenNoHostListens)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString port = QString::number(probe.serverPort());
    // Listening first yields a port that was free a moment ago. It must be closed before the tool
    // starts, or the connection would be accepted.
    probe.close();

    PhoneTool tool({u"127.0.0.1:"_s + port});
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(tool.errors.contains(u"sarn-remote-phone: cannot connect to 127.0.0.1:"_s + port +
                                     u": Connection refused"_s))
        << tool.errors.toStdString();

    // Ports end at 65535, so 99999 is turned down as an argument.
    PhoneTool badAddress({u"127.0.0.1:99999"_s});
    EXPECT_EQ(badAddress.exitCode(), 2);
}

} // namespace remotephonetool_test
