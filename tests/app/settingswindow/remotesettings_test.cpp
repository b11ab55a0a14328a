#include <app/settingswindow/qrcodeimage.h>
#include <app/settingswindow/remotesettings.h>
#include <remote/mobileremotehost.h>
#include <remote/phoneremote.h>
#include <remote/remoteapprovals.h>
#include <remote/remoteserviceadvertiser.h>
#include <settings/preferencesstore.h>
#include <support/eventloopwait.h>
#include <support/remotephone.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace remotesettings_test {

TEST(RemoteSettings, pillTellsOffReadyOrHowManyPhonesAreConnected)
{
    // A stopped host reads Off even with a count of 3, so the running flag is looked at before the
    // count. Ready stands for running with nobody connected.
    const struct
    {
        bool isRunning;
        int count;
        QString title;
    } rows[] = {{false, 0, u"Off"_s},        {false, 3, u"Off"_s},
                {true, 0, u"Ready"_s},       {true, 1, u"1 connected"_s},
                {true, 2, u"2 connected"_s}, {true, 12, u"12 connected"_s}};
    for (const auto &row : rows)
        EXPECT_EQ(SarnRemoteSettings::pillTitle(row.isRunning, row.count), row.title);
}

TEST(RemoteSettings, switchIsTheStoredPreferenceAndRestartNeedsItOn)
{
    QTemporaryDir folder;
    SarnPreferencesStore preferences(folder.filePath(u"preferences.ini"_s));
    // Port 0 lets the system pick a free port, so the test cannot collide with a remote already
    // running on the machine.
    SarnPhoneRemote remote(preferences, std::make_unique<SarnUnannouncedServiceAdvertiser>(),
                           SarnRemoteListenAddress{QHostAddress::LocalHost, 0});
    remote.setHasShownWindow(true);
    SarnRemoteSettings group(remote);
    QSignalSpy state(&group, &SarnRemoteSettings::stateChanged);

    EXPECT_FALSE(group.isEnabled());
    EXPECT_EQ(group.symbol(), u"iphone"_s);
    EXPECT_EQ(group.statusText(), u"Remote off"_s);
    // Restart does not turn the remote on: with the preference off, the host must stay stopped.
    group.restart();
    EXPECT_FALSE(remote.host().isRunning()) << "restart started a remote that is off";

    group.setEnabled(true);
    EXPECT_TRUE(preferences.mobileRemoteEnabled());
    EXPECT_TRUE(group.isRunning());
    // Asks only that a change was signalled, not how often, since switching on may pass through
    // several states.
    EXPECT_GT(state.count(), 0);
    EXPECT_EQ(group.pillTitle(), u"Ready"_s);
    EXPECT_EQ(group.symbol(), u"iphone.radiowaves.left.and.right"_s);
    EXPECT_TRUE(group.pairingText().startsWith(u"sarn-remote://connect?host="_s));
    EXPECT_TRUE(group.pairingText().endsWith(u"&port=58423"_s));

    group.setEnabled(false);
    EXPECT_FALSE(remote.host().isRunning());
    EXPECT_EQ(group.pillTitle(), u"Off"_s);
}

// As the avahi advertiser answers without its daemon: a moment later, that phones cannot find it.
class DaemonlessAdvertiser : public SarnRemoteServiceAdvertiser
{
public:
    void advertise(const QString &, const QString &, quint16) override
    {
        // The zero timer emits from the event loop, after advertise() has returned. With this as
        // its context, the call is dropped if the advertiser is destroyed first.
        QTimer::singleShot(0, this,
                           [this] { Q_EMIT unavailable(u"the avahi daemon is not running"_s); });
    }
    void withdraw() override {}
};

// Being announced and listening are separate: a failed announcement shows in the status text,
// while the host keeps running and takes phones.
TEST(RemoteSettings, pillFollowsTheListeningHostWhenItCouldNotBeAnnounced)
{
    QTemporaryDir folder;
    SarnPreferencesStore preferences(folder.filePath(u"preferences.ini"_s));
    // Set before the remote is built, so the host starts from the stored preference and setEnabled
    // is never called.
    preferences.setMobileRemoteEnabled(true);
    SarnPhoneRemote remote(preferences, std::make_unique<DaemonlessAdvertiser>(),
                           SarnRemoteListenAddress{QHostAddress::LocalHost, 0});
    SarnRemoteSettings group(remote);
    remote.setHasShownWindow(true);
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return group.statusText().contains(u"avahi daemon"_s); }, 5000))
        << group.statusText().toStdString();
    EXPECT_TRUE(group.isRunning());
    EXPECT_EQ(group.pillTitle(), u"Ready"_s);

    // The host was given port 0, so the phone has to ask it for the port it really got.
    sarn::test::FakePhone phone(remote.host().serverPort());
    ASSERT_TRUE(phone.waitFor(SarnRemoteMessageType::Welcome));
    EXPECT_EQ(group.pillTitle(), u"1 connected"_s);
    EXPECT_EQ(group.symbol(), u"iphone.radiowaves.left.and.right"_s);
    // Drops the connection at once. The host learns of it through the event loop, so the pill is
    // waited for.
    phone.socket.abort();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return group.pillTitle() == u"Ready"_s; }, 5000));
}

TEST(QRCodeImage, isBlackOnWhiteWithAQuietZoneOfFourModules)
{
    const QImage code = sarn::qrCodeImage(u"sarn-remote://connect?host=192.168.1.20&port=58423"_s);
    ASSERT_FALSE(code.isNull());
    EXPECT_EQ(code.width(), code.height());
    const int quiet = sarn::qrCodeQuietZone;
    EXPECT_EQ(quiet, 4);
    // Walks along all four edges at each depth from 0 to 3. One index serves rows and columns
    // because the image was found to be square above.
    for (int at = 0; at < code.width(); ++at)
        for (int band = 0; band < quiet; ++band) {
            ASSERT_EQ(qGray(code.pixel(at, band)), 255) << "top row " << band;
            ASSERT_EQ(qGray(code.pixel(band, at)), 255) << "left column " << band;
            ASSERT_EQ(qGray(code.pixel(at, code.height() - 1 - band)), 255);
            ASSERT_EQ(qGray(code.pixel(code.width() - 1 - band, at)), 255);
        }
    // The finder pattern's dark corner starts right inside the quiet zone.
    EXPECT_EQ(qGray(code.pixel(quiet, quiet)), 0);
    // A finder pattern is seven modules wide, so its opposite dark corner lies six further on, at
    // (10, 10). One module in, at (5, 5), is its light ring. These offsets hold only while one
    // module is one pixel.
    EXPECT_EQ(qGray(code.pixel(quiet + 6, quiet + 6)), 0);
    EXPECT_EQ(qGray(code.pixel(quiet + 1, quiet + 1)), 255);

    EXPECT_TRUE(sarn::qrCodeImage(QString()).isNull());
    // Lower-case letters need byte mode, where even the largest QR code holds fewer than 3000
    // characters, so 5000 give a null image.
    EXPECT_TRUE(sarn::qrCodeImage(QString(5000, u'x')).isNull()) << "more than a code holds";
}

} // namespace remotesettings_test
