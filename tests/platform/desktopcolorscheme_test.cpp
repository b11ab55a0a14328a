// The desktop's colour scheme: the portal's "color-scheme" read from a desktop portal on a private
// session bus and followed as it changes, and KDE's window colour in kdeglobals when no portal
// answers.
#include "platform/desktopcolorscheme.h"
#include "support/eventloopwait.h"

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace desktopcolorscheme_test {

// The fake portal is registered at this path and its change signals are sent from it, so both must
// use the same one.
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;

// An empty optional means the portal gave no usable answer, which is different from false, an
// explicit wish for light. Both 0 and the unknown 7 give the empty one.
TEST(DesktopColorScheme, readsThePortalsColorScheme)
{
    // A variant inside a variant around 1: both wrappers have to come off before the number can be
    // read.
    const auto doubly = QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1u))));
    const struct
    {
        const char *name;
        QVariant value;
        std::optional<bool> dark;
    } rows[] = {
        {"prefers dark", 1u, true},
        {"prefers light", 2u, false},
        {"no preference", 0u, std::nullopt},
        {"an unknown value", 7u, std::nullopt},
        {"wrapped twice, as the older Read answers", doubly, true},
        {"not a number", u"dark"_s, std::nullopt},
        {"nothing", QVariant(), std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sarn::prefersDarkFromPortalColorScheme(row.value), row.dark);
    }
}

// 32,35,38 reads as dark and 239,240,241 as light. A colour with a component missing, or with 300
// where 255 is the highest, gives no answer at all.
TEST(DesktopColorScheme, readsKdesWindowColour)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"kdeglobals"_s);
    const struct
    {
        const char *name;
        QByteArray text;
        std::optional<bool> dark;
    } rows[] = {
        {"a dark scheme", "[Colors:Window]\nBackgroundNormal=32,35,38\n", true},
        {"a light scheme", "[Colors:Window]\nBackgroundNormal=239,240,241\n", false},
        {"no window colour", "[General]\nColorScheme=BreezeDark\n", std::nullopt},
        {"two numbers", "[Colors:Window]\nBackgroundNormal=32,35\n", std::nullopt},
        {"out of range", "[Colors:Window]\nBackgroundNormal=32,35,300\n", std::nullopt},
    };
    // Checked before the first row writes the file, so this is the case of a missing kdeglobals.
    EXPECT_EQ(sarn::prefersDarkFromKdeGlobals(path), std::nullopt);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(row.text);
        // Closing writes out the buffered text, which must be on disk before the function opens
        // the same path.
        file.close();
        EXPECT_EQ(sarn::prefersDarkFromKdeGlobals(path), row.dark);
    }
}

// A desktop portal's Settings object answering "color-scheme" through ReadOne.
class FakePortal final : public QDBusVirtualObject
{
public:
    // Read at each call, so the reply carries the value held at that moment; 1 stands for dark, as
    // in the table above.
    uint colorScheme = 1;

    QString introspect(const QString &) const override { return {}; }
    // Gives the same reply to any method call, without looking at its name. Returning true tells
    // QtDBus that the message was handled, so it sends no error reply of its own.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(colorScheme))));
        return true;
    }
};

TEST(DesktopColorScheme, followsThePortalAndFallsBackWithoutOne)
{
    QProcess daemon;
    // With --nofork the daemon stays the direct child, so the kill at the end reaches it. It
    // prints its address on standard output, and waiting for a whole line keeps the address from
    // being read half written.
    daemon.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
    ASSERT_TRUE(daemon.waitForStarted(5000));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return daemon.canReadLine(); }, 5000));
    const QString address = QString::fromUtf8(daemon.readLine().trimmed());
    QTemporaryDir folder;
    {
        FakePortal portal;
        QDBusConnection bus = QDBusConnection::connectToBus(address, u"sarn-portal"_s);
        // The service and its object are in place before the client is made, so the client's first
        // question finds a portal to answer it.
        ASSERT_TRUE(bus.registerService(u"org.freedesktop.portal.Desktop"_s));
        ASSERT_TRUE(bus.registerVirtualObject(portalPath, &portal));
        // No kdeglobals exists yet and the fallback is false, so a dark result can only come from
        // the portal.
        SarnDesktopColorScheme scheme(QDBusConnection::connectToBus(address, u"sarn-client"_s),
                                      folder.filePath(u"kdeglobals"_s), false);
        EXPECT_TRUE(sarn::test::waitUntil([&] { return scheme.prefersDark(); }, 5000));

        const auto announce = [&](const QString &nameSpace, uint value) {
            QDBusMessage change = QDBusMessage::createSignal(
                portalPath, u"org.freedesktop.portal.Settings"_s, u"SettingChanged"_s);
            // The signal carries the namespace, the key and the value wrapped in a variant, in
            // this order.
            change << nameSpace << u"color-scheme"_s << QVariant::fromValue(QDBusVariant(value));
            bus.send(change);
        };
        // Another namespace's key of the same name says nothing.
        announce(u"org.example.other"_s, 2u);
        announce(u"org.freedesktop.appearance"_s, 2u);
        EXPECT_TRUE(sarn::test::waitUntil([&] { return !scheme.prefersDark(); }, 5000));
        announce(u"org.freedesktop.appearance"_s, 1u);
        EXPECT_TRUE(sarn::test::waitUntil([&] { return scheme.prefersDark(); }, 5000));
    }
    // connectToBus returns the existing connection while its name is in use. Dropping both names
    // takes the portal off the bus and lets the next client connect anew.
    QDBusConnection::disconnectFromBus(u"sarn-portal"_s);
    QDBusConnection::disconnectFromBus(u"sarn-client"_s);

    // No portal on the bus: kdeglobals decides; no bus at all: the file is read at once.
    QFile globals(folder.filePath(u"kdeglobals"_s));
    ASSERT_TRUE(globals.open(QIODevice::WriteOnly));
    globals.write("[Colors:Window]\nBackgroundNormal=32,35,38\n");
    globals.close();
    {
        SarnDesktopColorScheme scheme(QDBusConnection::connectToBus(address, u"sarn-client"_s),
                                      globals.fileName(), false);
        EXPECT_TRUE(sarn::test::waitUntil([&] { return scheme.prefersDark(); }, 5000));
    }
    QDBusConnection::disconnectFromBus(u"sarn-client"_s);
    // No connection was ever made under this name, so the object gets a disconnected bus. The
    // result is checked without a wait, which fails if the file is read only later.
    SarnDesktopColorScheme offline(QDBusConnection(u"sarn-none"_s), globals.fileName(), false);
    EXPECT_TRUE(offline.prefersDark());
    SarnDesktopColorScheme nothing(QDBusConnection(u"sarn-none"_s), folder.filePath(u"none"_s),
                                   true);
    EXPECT_TRUE(nothing.prefersDark()) << "the fallback stands while the desktop says nothing";
    // The wait lets the process end before its QProcess is destroyed.
    daemon.kill();
    daemon.waitForFinished(5000);
}

} // namespace desktopcolorscheme_test
