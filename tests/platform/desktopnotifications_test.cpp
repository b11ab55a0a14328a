// Notices through the desktop's notification service, played by a service of the test's own on a
// private session bus: what a notice asks the service to show (a body written for a service that
// reads markup, or plain), a click on it coming back as its key, and nothing shown, nothing said
// and nothing broken without a service or without a bus.
#include "platform/desktopnotifications.h"
#include "support/eventloopwait.h"
#include "support/notificationservice.h"
#include "support/privatesessionbus.h"

#include <QDBusArgument>
#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace desktopnotifications_test {

using sarn::test::FakeNotificationService;

class DesktopNotifications : public testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(bus.address().isEmpty()) << "no dbus-daemon"; }

    QDBusConnection serve(FakeNotificationService &service)
    {
        QDBusConnection connection = bus.connect(u"notification-service"_s);
        EXPECT_TRUE(service.serveOn(connection));
        return connection;
    }

    sarn::test::PrivateSessionBus bus;
};

TEST_F(DesktopNotifications, aNoticeShowsItsTitleAndBodyAsTheServiceReadsThem)
{
    const struct
    {
        const char *name;
        bool readsMarkup;
        QString body;
        QString shownBody;
    } cases[] = {
        {"plain", false, u"Orbit finished generating."_s, u"Orbit finished generating."_s},
        {"markup not read", false, u"<b>A & B</b> finished generating."_s,
         u"<b>A & B</b> finished generating."_s},
        {"markup read", true, u"<b>A & B</b> finished generating."_s,
         u"&lt;b&gt;A &amp; B&lt;/b&gt; finished generating."_s},
    };
    const QString desktopEntry = QGuiApplication::desktopFileName();
    QGuiApplication::setDesktopFileName(u"kelm.sarn.viewer"_s);
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        FakeNotificationService service;
        if (row.readsMarkup)
            service.capabilities.append(u"body-markup"_s);
        QDBusConnection serving = serve(service);
        SarnDesktopNotifications notifications(bus.connect(u"application"_s));
        QSignalSpy posted(&notifications, &SarnDesktopNotifications::posted);
        notifications.post(u"Sarn ready"_s, row.body, u"item-1"_s);
        ASSERT_TRUE(sarn::test::waitUntil([&] { return posted.count() == 1; }, 10000));
        ASSERT_EQ(service.shown.size(), 1);
        const QVariantList notice = service.shown.first();
        ASSERT_EQ(notice.size(), 8);
        EXPECT_EQ(notice.at(1).toUInt(), 0u) << "a new notice replaces none";
        EXPECT_EQ(notice.at(2).toString(), u"kelm.sarn.viewer"_s) << "the application's icon";
        EXPECT_EQ(notice.at(3).toString(), u"Sarn ready"_s);
        EXPECT_EQ(notice.at(4).toString(), row.shownBody);
        EXPECT_TRUE(notice.at(5).toStringList().contains(u"default"_s)) << "the notice is a button";
        const QVariantMap hints = qdbus_cast<QVariantMap>(notice.at(6));
        EXPECT_EQ(hints.value(u"desktop-entry"_s).toString(), u"kelm.sarn.viewer"_s);
        EXPECT_EQ(posted.first().first().toString(), u"item-1"_s);
        serving.unregisterService(u"org.freedesktop.Notifications"_s);
        QDBusConnection::disconnectFromBus(u"notification-service"_s);
        QDBusConnection::disconnectFromBus(u"application"_s);
    }
    QGuiApplication::setDesktopFileName(desktopEntry);
}

TEST_F(DesktopNotifications, aClickOnANoticeGivesItsKeyBackAndNothingElseDoes)
{
    FakeNotificationService service;
    QDBusConnection serving = serve(service);
    SarnDesktopNotifications notifications(bus.connect(u"application"_s));
    QSignalSpy posted(&notifications, &SarnDesktopNotifications::posted);
    QSignalSpy activated(&notifications, &SarnDesktopNotifications::activated);
    notifications.post(u"Sarn ready"_s, u"Orbit finished generating."_s, u"orbit"_s);
    notifications.post(u"Sarn ready"_s, u"Garden finished generating."_s, u"garden"_s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return posted.count() == 2; }, 10000));

    // Another application's notice, and an action that is no click on the notice, go by.
    FakeNotificationService::invoke(serving, 7, u"default"_s);
    FakeNotificationService::invoke(serving, 41, u"snooze"_s);
    FakeNotificationService::invoke(serving, 42, u"default"_s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return activated.count() >= 1; }, 10000));
    // The signals come in order: had the two before counted, they would be here first.
    EXPECT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.first().first().toString(), u"garden"_s);
}

TEST_F(DesktopNotifications, withoutAServiceOrABusNothingIsShownOrSaid)
{
    SarnDesktopNotifications notifications(bus.connect(u"application"_s));
    QSignalSpy posted(&notifications, &SarnDesktopNotifications::posted);
    notifications.post(u"Sarn ready"_s, u"Nobody shows this."_s, u"gone"_s);
    // A fixed wait: what it proves is that nothing comes.
    EXPECT_FALSE(sarn::test::waitUntil([&] { return posted.count() > 0; }, 1000));
    // A notice posted to the service started since is shown.
    FakeNotificationService service;
    serve(service);
    notifications.post(u"Sarn ready"_s, u"Shown now."_s, u"later"_s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return posted.count() == 1; }, 10000));
    EXPECT_EQ(posted.first().first().toString(), u"later"_s);
    ASSERT_EQ(service.shown.size(), 1);
    EXPECT_EQ(service.shown.first().at(4).toString(), u"Shown now."_s);

    // No bus at all.
    SarnDesktopNotifications unconnected(QDBusConnection(u"not-a-connection"_s));
    QSignalSpy none(&unconnected, &SarnDesktopNotifications::posted);
    unconnected.post(u"Sarn ready"_s, u"Nowhere."_s, u"nowhere"_s);
    EXPECT_EQ(none.count(), 0);
}

} // namespace desktopnotifications_test
