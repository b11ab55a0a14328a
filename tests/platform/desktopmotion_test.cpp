// Reduced motion as the desktop asks for it: GNOME's "enable-animations" read from a desktop
// portal on a private session bus (the newer ReadOne, the older Read, changes while running), and
// KDE's animation speed in kdeglobals when no portal answers.
#include "platform/desktopmotion.h"
#include "support/eventloopwait.h"

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString settingsInterface = u"org.freedesktop.portal.Settings"_s;

// The sense is turned round: animations on gives false, animations off gives true. The number 0 is
// not taken for a switched-off bool and gives no answer.
TEST(DesktopMotion, readsGnomesAnimationSwitch)
{
    // The older form wraps the value in two variants. Here false lies inside both and must come
    // out as a wish for reduced motion.
    const auto doubly = QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(false))));
    const struct
    {
        const char *name;
        QVariant value;
        std::optional<bool> reduce;
    } rows[] = {
        {"animations on", true, false},
        {"animations off", false, true},
        {"wrapped twice, as the older Read answers", doubly, true},
        {"not a switch", 0, std::nullopt},
        {"nothing", QVariant(), std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sarn::reduceMotionFromGnomeAnimations(row.value), row.reduce);
    }
}

// Only a factor of 0 asks for reduced motion; 0.5 gives an explicit false, while a missing or
// unreadable factor gives no answer.
TEST(DesktopMotion, readsKdesAnimationSpeed)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"kdeglobals"_s);
    const struct
    {
        const char *name;
        QByteArray text;
        std::optional<bool> reduce;
    } rows[] = {
        {"off", "[KDE]\nAnimationDurationFactor=0\n", true},
        {"slower", "[KDE]\nAnimationDurationFactor=0.5\n", false},
        {"not set", "[General]\nColorScheme=Breeze\n", std::nullopt},
        {"not a number", "[KDE]\nAnimationDurationFactor=fast\n", std::nullopt},
    };
    // No row has written the file yet, so this covers a missing kdeglobals.
    EXPECT_EQ(sarn::reduceMotionFromKdeGlobals(path), std::nullopt);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QFile file(path);
        // Truncating makes each row's text the whole file, with nothing left over from a longer
        // row before it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(row.text);
        file.close();
        EXPECT_EQ(sarn::reduceMotionFromKdeGlobals(path), row.reduce);
    }
}

// A desktop portal's Settings object answering "enable-animations"; knowsReadOne: a portal of
// version 2 or later.
class FakePortal final : public QDBusVirtualObject
{
public:
    bool knowsReadOne = true;
    bool enableAnimations = true;

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString method = message.member();
        // Answers as a portal without ReadOne would, so that the client has to turn to Read. The
        // error is itself the reply, hence the true below it.
        if (method == u"ReadOne"_s && !knowsReadOne) {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, u"no ReadOne"_s));
            return true;
        }
        // ReadOne gives the bool in one variant and Read wraps that in a second. With
        // enableAnimations false, Read therefore answers a variant holding a variant holding
        // false.
        QVariant value = QVariant::fromValue(QDBusVariant(enableAnimations));
        if (method == u"Read"_s)
            value = QVariant::fromValue(QDBusVariant(value));
        connection.send(message.createReply(value));
        return true;
    }
};

// Gives each test a bus daemon of its own and an empty folder, so neither the session's real
// portal nor the user's kdeglobals can affect the result.
class DesktopMotionPortal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_daemon.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        ASSERT_TRUE(m_daemon.waitForStarted(5000));
        // The daemon prints its address as one line, and nothing can connect before that line has
        // arrived in full.
        ASSERT_TRUE(sarn::test::waitUntil([this] { return m_daemon.canReadLine(); }, 5000));
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    }
    void TearDown() override
    {
        // Connection names are shared by the whole process. Left in place, they would hand the
        // next test a connection to this test's dead daemon.
        QDBusConnection::disconnectFromBus(u"sarn-portal"_s);
        QDBusConnection::disconnectFromBus(u"sarn-client"_s);
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    // The portal's side of the bus.
    QDBusConnection servePortal(FakePortal &portal)
    {
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, u"sarn-portal"_s);
        // These are EXPECT and not ASSERT because an ASSERT can only be used in a function that
        // returns void.
        EXPECT_TRUE(bus.isConnected());
        EXPECT_TRUE(bus.registerService(u"org.freedesktop.portal.Desktop"_s));
        EXPECT_TRUE(bus.registerVirtualObject(portalPath, &portal));
        return bus;
    }
    // Repeated calls return the same connection until the name is disconnected, so a test that
    // wants a new client must drop the name first.
    QDBusConnection client() { return QDBusConnection::connectToBus(m_address, u"sarn-client"_s); }

    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};

TEST_F(DesktopMotionPortal, followsThePortalFromTheStartAndAsItChanges)
{
    // The second round refuses ReadOne, so the same start value has to arrive through Read.
    for (const bool knowsReadOne : {true, false}) {
        SCOPED_TRACE(knowsReadOne ? "ReadOne" : "Read");
        FakePortal portal;
        portal.knowsReadOne = knowsReadOne;
        portal.enableAnimations = false;
        QDBusConnection bus = servePortal(portal);
        SarnDesktopMotion motion(client(), m_folder.filePath(u"kdeglobals"_s));
        // The portal's answer has not been handled yet right after construction, so the value is
        // still the default. The wait below runs the event loop until the answer comes in.
        EXPECT_FALSE(motion.reduceMotion());
        EXPECT_TRUE(sarn::test::waitUntil([&] { return motion.reduceMotion(); }, 5000));

        const auto announce = [&](const QString &nameSpace, const QString &key, bool enabled) {
            QDBusMessage change =
                QDBusMessage::createSignal(portalPath, settingsInterface, u"SettingChanged"_s);
            change << nameSpace << key << QVariant::fromValue(QDBusVariant(enabled));
            bus.send(change);
        };
        // Made after the first answer arrived, so the one change expected below is the step from
        // reduced to full motion and does not include the start value.
        QSignalSpy changes(&motion, &SarnDesktopMotion::reduceMotionChanged);
        // Another setting changing says nothing about motion.
        announce(u"org.gnome.desktop.interface"_s, u"gtk-theme"_s, true);
        announce(u"org.gnome.desktop.interface"_s, u"enable-animations"_s, true);
        EXPECT_TRUE(sarn::test::waitUntil([&] { return !motion.reduceMotion(); }, 5000));
        EXPECT_EQ(changes.size(), 1);
        // Both names go before the next round, which would otherwise get this round's connections
        // back, with the service name already registered.
        QDBusConnection::disconnectFromBus(u"sarn-portal"_s);
        QDBusConnection::disconnectFromBus(u"sarn-client"_s);
    }
}

// The daemon runs but no one has registered the portal's service, so the client gets no setting
// over the bus and has to turn to the file.
TEST_F(DesktopMotionPortal, withoutAPortalKdeglobalsDecides)
{
    QFile globals(m_folder.filePath(u"kdeglobals"_s));
    ASSERT_TRUE(globals.open(QIODevice::WriteOnly));
    globals.write("[KDE]\nAnimationDurationFactor=0\n");
    // The text must be on disk before the object below reads the file by its path.
    globals.close();
    SarnDesktopMotion motion(client(), globals.fileName());
    EXPECT_TRUE(sarn::test::waitUntil([&] { return motion.reduceMotion(); }, 5000));

    // No session bus at all: the file is read at once.
    SarnDesktopMotion offline(QDBusConnection(u"sarn-none"_s), globals.fileName());
    // Checked without running the event loop, so the value has to be there when the constructor
    // returns.
    EXPECT_TRUE(offline.reduceMotion());
}

} // namespace
