#include "notificationcases.h"

#include <runtime/exportcoordinator.h>

#include <QObject>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

const QUuid firstID(u"{5b1c2b8e-0a55-4a1e-9d51-0d1f6f3f0a01}"_s);
const QUuid secondID(u"{5b1c2b8e-0a55-4a1e-9d51-0d1f6f3f0a02}"_s);

SarnWebExportRequest request(const QUuid &id, const QString &text = u"{\"a\":1}"_s)
{
    return {id, SarnWebExportDraft(SarnWebExportFormat::React, true), text};
}

SarnPendingWebExport pending(const QUuid &id)
{
    return {id, QUrl::fromLocalFile(u"/home/u/Orbit-React.jsx"_s),
            SarnWebExportDraft(SarnWebExportFormat::React, true)};
}

// Who a renderer answer is for, as the document flows decide it.
bool answerMatches(const ExportCoordinator &coordinator, const QUuid &answerID)
{
    return coordinator.pendingWebExport() && coordinator.pendingWebExport()->id == answerID;
}

TEST(ExportCoordinator, startsWithNoSheetNoExportAndTheHtmlFormat)
{
    const ExportCoordinator coordinator;
    EXPECT_FALSE(coordinator.isStandaloneExportPresented());
    EXPECT_FALSE(coordinator.isStandaloneExporting());
    EXPECT_FALSE(coordinator.isWebExportPresented());
    EXPECT_FALSE(coordinator.isWebExporting());
    EXPECT_EQ(coordinator.webExportInitialFormat(), SarnWebExportFormat::Html);
    EXPECT_EQ(coordinator.pendingWebExport(), std::nullopt);
    EXPECT_EQ(coordinator.webExportRequest(), std::nullopt);
}

class ExportCoordinatorNotifications : public testing::TestWithParam<NotificationCase>
{};

TEST_P(ExportCoordinatorNotifications, announceOnlyWritesThatChangeTheValue)
{
    ExportCoordinator coordinator;
    expectNotifications(coordinator, GetParam());
}

QVariant pendingValue(const std::optional<SarnPendingWebExport> &value)
{
    return QVariant::fromValue(value);
}

QVariant requestValue(const std::optional<SarnWebExportRequest> &value)
{
    return QVariant::fromValue(value);
}

INSTANTIATE_TEST_SUITE_P(
    Properties, ExportCoordinatorNotifications,
    testing::Values(silentWhenEqual("isStandaloneExportPresented", true, true),
                    silentWhenEqual("isStandaloneExporting", true, true),
                    silentWhenEqual("isWebExportPresented", true, true),
                    silentWhenEqual("isWebExporting", true, true),
                    silentWhenEqual("webExportInitialFormat",
                                    QVariant::fromValue(SarnWebExportFormat::React),
                                    QVariant::fromValue(SarnWebExportFormat::React)),
                    notifiesWhenDifferent("webExportInitialFormat",
                                          QVariant::fromValue(SarnWebExportFormat::React),
                                          QVariant::fromValue(SarnWebExportFormat::Html)),
                    silentWhenEqual("pendingWebExport", pendingValue(pending(firstID)),
                                    pendingValue(pending(firstID))),
                    notifiesWhenDifferent("pendingWebExport", pendingValue(pending(firstID)),
                                          pendingValue(std::nullopt)),
                    silentWhenEqual("webExportRequest", requestValue(request(firstID)),
                                    requestValue(request(firstID))),
                    // Same id, another text: a different request.
                    notifiesWhenDifferent("webExportRequest", requestValue(request(firstID)),
                                          requestValue(request(firstID, u"{\"a\":2}"_s)))),
    RowName());

TEST(ExportCoordinator, beginWebExportStoresThePendingExportBeforePublishingTheRequest)
{
    ExportCoordinator coordinator;
    QStringList order;
    std::optional<SarnPendingWebExport> pendingSeenWithRequest;
    QObject::connect(&coordinator, &ExportCoordinator::pendingWebExportChanged,
                     [&] { order.append(u"pending"_s); });
    QObject::connect(&coordinator, &ExportCoordinator::isWebExportingChanged,
                     [&] { order.append(u"exporting"_s); });
    QObject::connect(&coordinator, &ExportCoordinator::webExportRequestChanged, [&] {
        order.append(u"request"_s);
        pendingSeenWithRequest = coordinator.pendingWebExport();
    });

    coordinator.beginWebExport(request(firstID), pending(firstID));

    EXPECT_EQ(order, QStringList({u"pending"_s, u"exporting"_s, u"request"_s}));
    EXPECT_EQ(pendingSeenWithRequest, pending(firstID));
    EXPECT_TRUE(coordinator.isWebExporting());
    EXPECT_EQ(coordinator.webExportRequest(), request(firstID));
}

TEST(ExportCoordinator, endWebExportReturnsToIdleSoThatALateAnswerMatchesNothing)
{
    ExportCoordinator coordinator;
    coordinator.setIsWebExportPresented(true);
    coordinator.beginWebExport(request(firstID), pending(firstID));
    QStringList order;
    QObject::connect(&coordinator, &ExportCoordinator::isWebExportingChanged,
                     [&] { order.append(u"exporting"_s); });
    QObject::connect(&coordinator, &ExportCoordinator::pendingWebExportChanged,
                     [&] { order.append(u"pending"_s); });
    QObject::connect(&coordinator, &ExportCoordinator::webExportRequestChanged,
                     [&] { order.append(u"request"_s); });

    coordinator.endWebExport();

    EXPECT_EQ(order, QStringList({u"exporting"_s, u"pending"_s, u"request"_s}));
    EXPECT_FALSE(coordinator.isWebExporting());
    EXPECT_EQ(coordinator.webExportRequest(), std::nullopt);
    EXPECT_FALSE(answerMatches(coordinator, firstID));
    // The sheet is the answer handler's to close, not the coordinator's.
    EXPECT_TRUE(coordinator.isWebExportPresented());

    SignalLog log(coordinator);
    coordinator.endWebExport();
    EXPECT_EQ(log.take(), QStringList());
}

TEST(ExportCoordinator, aSecondBeginReplacesTheExportWithoutAnnouncingTheRunningFlagAgain)
{
    ExportCoordinator coordinator;
    coordinator.beginWebExport(request(firstID), pending(firstID));
    SignalLog log(coordinator);

    coordinator.beginWebExport(request(secondID), pending(secondID));

    EXPECT_EQ(log.take(),
              QStringList({u"pendingWebExportChanged"_s, u"webExportRequestChanged"_s}));
    EXPECT_EQ(coordinator.pendingWebExport(), pending(secondID));
    EXPECT_EQ(coordinator.webExportRequest(), request(secondID));
    EXPECT_FALSE(answerMatches(coordinator, firstID));
    EXPECT_TRUE(answerMatches(coordinator, secondID));
}

TEST(WebExportRecordConversion, handsTheRendererTheDraftsRawValues)
{
    SarnWebExportDraft draft(SarnWebExportFormat::React, true);
    draft.setIsAdvancedMode(true);
    const RendererWebExportRequest converted =
        sarn::rendererWebExportRequest({firstID, draft, u"{\"title\":\"Orbit\"}"_s});
    EXPECT_EQ(converted, (RendererWebExportRequest{firstID, u"react"_s, u"advanced"_s, u"locked"_s,
                                                   u"{\"title\":\"Orbit\"}"_s}));

    const RendererWebExportRequest plain =
        sarn::rendererWebExportRequest({secondID, SarnWebExportDraft(), QString()});
    EXPECT_EQ(plain, (RendererWebExportRequest{secondID, u"html"_s, u"basic"_s, u"free"_s, {}}));
}

TEST(WebExportRecordConversion, keepsEveryFieldOfTheRenderersAnswer)
{
    const RendererWebExportEvent answer{firstID, u"PGgxPg=="_s, u"Orbit.html"_s, u"text/html"_s,
                                        u"The web export bridge was not ready."_s};
    EXPECT_EQ(sarn::webExportEvent(answer),
              (SarnWebExportEvent{firstID, u"PGgxPg=="_s, u"Orbit.html"_s, u"text/html"_s,
                                  u"The web export bridge was not ready."_s}));
}

} // namespace
