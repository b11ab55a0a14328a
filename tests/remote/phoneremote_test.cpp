#include <remote/mobileremotehost.h>
#include <remote/phoneremote.h>
#include <remote/remoteserviceadvertiser.h>
#include <settings/preferencesstore.h>

#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace phoneremote_test {

TEST(RemoteListenOverride, TakesOnlyALoopbackAddressAndAPort)
{
    const struct
    {
        const char16_t *text;
        std::optional<SarnRemoteListenAddress> expected;
    } rows[] = {
        {u"127.0.0.1:0", SarnRemoteListenAddress{QHostAddress::LocalHost, 0}},
        {u"[::1]:5000", SarnRemoteListenAddress{QHostAddress::LocalHostIPv6, 5000}},
        {u"127.0.0.1", std::nullopt},
        {u"127.0.0.1:70000", std::nullopt},
        {u"127.0.0.1:port", std::nullopt},
        {u"0.0.0.0:58423", std::nullopt},
        {u"192.168.1.20:58423", std::nullopt},
        {u"localhost:58423", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(sarn::remoteListenOverride(QString::fromUtf16(row.text)), row.expected)
            << QString::fromUtf16(row.text).toStdString();
}

struct PhoneRemote : testing::Test
{
    QTemporaryDir folder;
    SarnPreferencesStore preferences{folder.filePath(u"preferences.ini"_s)};
    SarnPhoneRemote remote{preferences, std::make_unique<SarnUnannouncedServiceAdvertiser>(),
                           SarnRemoteListenAddress{QHostAddress::LocalHost, 0}};
    MobileRemoteHost &host = remote.host();
};

TEST_F(PhoneRemote, RunsOnlyWhileSwitchedOnAndAWindowIsShown)
{
    remote.setHasShownWindow(true);
    EXPECT_FALSE(host.isRunning()) << "off until the user turns it on";
    EXPECT_EQ(host.serverPort(), 0);

    remote.setEnabled(true);
    EXPECT_TRUE(preferences.mobileRemoteEnabled());
    EXPECT_TRUE(host.isRunning());
    EXPECT_NE(host.serverPort(), 0);

    remote.setHasShownWindow(false);
    EXPECT_FALSE(host.isRunning());
    EXPECT_EQ(host.statusText(), u"Remote off"_s);
    remote.setHasShownWindow(true);
    EXPECT_TRUE(host.isRunning());

    // The switch is the stored preference: a write anywhere turns the server off.
    preferences.setMobileRemoteEnabled(false);
    EXPECT_FALSE(remote.isEnabled());
    EXPECT_FALSE(host.isRunning());
    EXPECT_EQ(host.serverPort(), 0);
}

TEST_F(PhoneRemote, KeepsItsFailureUntilStartedAgainWithNoOtherPortTried)
{
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost));
    host.setListenAddress(QHostAddress::LocalHost, squatter.serverPort());
    remote.setEnabled(true);
    remote.setHasShownWindow(true);
    EXPECT_TRUE(host.statusText().startsWith(u"Remote failed: "_s))
        << host.statusText().toStdString();
    EXPECT_EQ(host.serverPort(), 0);
    // Another window showing does not retry behind the user's back.
    remote.setHasShownWindow(true);
    EXPECT_TRUE(host.statusText().startsWith(u"Remote failed: "_s));

    const quint16 port = squatter.serverPort();
    squatter.close();
    host.restart();
    EXPECT_TRUE(host.isRunning());
    EXPECT_EQ(host.serverPort(), port);
}

} // namespace phoneremote_test
