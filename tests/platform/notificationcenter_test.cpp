#include <platform/notificationcenter.h>

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

TEST(NotificationCenter, deliversOnlyTheObservedNameWhileTheContextLives)
{
    NotificationCenter center;
    QStringList seen;
    auto context = std::make_unique<QObject>();
    center.observe(QStringLiteral("A"), context.get(),
                   [&seen](const QVariant &object, const QVariantMap &userInfo) {
                       seen << object.toString() + userInfo.value(QStringLiteral("k")).toString();
                   });

    center.post(QStringLiteral("A"), QStringLiteral("one"), {{QStringLiteral("k"), 1}});
    center.post(QStringLiteral("B"), QStringLiteral("two"));
    context.reset();
    center.post(QStringLiteral("A"), QStringLiteral("three"));

    EXPECT_EQ(seen, QStringList{QStringLiteral("one1")});
}
