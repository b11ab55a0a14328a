/*
 * Covers reading an update feed, choosing the newest build in it and fetching it over HTTP. The
 * parsing, comparing and address rules are called directly, mostly on one sample feed, and the
 * updater then runs against small servers on loopback. A check reports its outcome by a signal for
 * a found update, none found or an abort, and closes with didFinishUpdateCycle. The updater tests
 * therefore connect their spies before starting a check and look at results only after that last
 * signal.
 */
#include "support/streamingreplyserver.h"

#include <app/shell/appcastfeed.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each item covers a different shape: versions as elements, versions as enclosure attributes
// beside an unreadable date, and a build that is no number. The builds 19, 1.10.0 and beta also
// drive the choice of the newest one further down.
const QByteArray kFeed = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sarn="https://kelm.example/xml/update">
  <channel>
    <title>Sarn.Kelm</title>
    <item>
      <title>Version 1.9</title>
      <sarn:version>19</sarn:version>
      <sarn:shortVersionString>1.9</sarn:shortVersionString>
      <pubDate>Mon, 02 Feb 2026 09:30:00 +0000</pubDate>
      <enclosure url="https://example.org/SarnKelm-1.9.tar.gz" length="10" type="application/gzip"/>
    </item>
    <item>
      <title>Version 1.10</title>
      <sarn:releaseNotesLink>https://example.org/notes/1.10</sarn:releaseNotesLink>
      <pubDate>not a date</pubDate>
      <enclosure url="file:///etc/passwd" sarn:version="1.10.0" sarn:shortVersionString="1.10"/>
    </item>
    <item>
      <title>Broken</title>
      <sarn:version>beta</sarn:version>
      <sarn:releaseNotesLink>http://example.org/plain</sarn:releaseNotesLink>
    </item>
  </channel>
</rss>
)";

// Answers every request on loopback with one fixed HTTP response, then closes.
class OneResponseServer
{
public:
    explicit OneResponseServer(QByteArray response)
        : m_response(std::move(response))
    {
        // No port is given, so the system picks a free one, and url() reads it back from the
        // server.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in several pieces, so the bytes are collected for each
                    // socket until the blank line that ends the headers.
                    m_requests[socket] += socket->readAll();
                    if (m_requests[socket].contains("\r\n\r\n")) {
                        socket->write(m_response);
                        // Closes only after the response has been written out, so a large body is
                        // not cut off.
                        socket->disconnectFromHost();
                    }
                });
            }
        });
    }

    QUrl url() const
    {
        return QUrl(u"http://127.0.0.1:"_s + QString::number(m_server.serverPort()) +
                    u"/appcast.xml"_s);
    }

    static QByteArray ok(const QByteArray &body)
    {
        // The length is taken from the body itself, so the client can tell a complete response
        // from a broken one.
        return "HTTP/1.1 200 OK\r\nContent-Type: application/rss+xml\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    QTcpServer m_server;
    QByteArray m_response;
    QHash<QTcpSocket *, QByteArray> m_requests;
};

} // namespace

TEST(AppcastFeed, readsItemsWithTheirVersionsLinksAndDates)
{
    const auto items = sarn::parseAppcast(kFeed);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 3);

    const SarnAppcastItem &first = items->at(0);
    EXPECT_EQ(first.title, u"Version 1.9"_s);
    EXPECT_EQ(first.buildVersion, u"19"_s);
    EXPECT_EQ(first.displayVersion, u"1.9"_s);
    EXPECT_EQ(first.downloadURL, QUrl(u"https://example.org/SarnKelm-1.9.tar.gz"_s));
    EXPECT_EQ(first.releaseNotesURL, std::nullopt);
    EXPECT_EQ(first.date, QDateTime(QDate(2026, 2, 2), QTime(9, 30), Qt::UTC));

    // Versions may sit on the enclosure; links that are no secure web page are dropped.
    const SarnAppcastItem &second = items->at(1);
    EXPECT_EQ(second.buildVersion, u"1.10.0"_s);
    EXPECT_EQ(second.displayVersion, u"1.10"_s);
    EXPECT_EQ(second.releaseNotesURL, QUrl(u"https://example.org/notes/1.10"_s));
    EXPECT_EQ(second.downloadURL, std::nullopt);
    EXPECT_EQ(second.date, std::nullopt);
    // The third item stays in the list although its build is no number; only its plain http link
    // is dropped.
    EXPECT_EQ(items->at(2).releaseNotesURL, std::nullopt);
}

// No value means the text is not a feed: another root element, XML that breaks off, or nothing at
// all. An rss element without items is a feed with an empty list, which is a different answer.
TEST(AppcastFeed, refusesTextsThatAreNoFeed)
{
    EXPECT_EQ(sarn::parseAppcast("<html><body/></html>"), std::nullopt);
    EXPECT_EQ(sarn::parseAppcast("<rss><channel><item>"), std::nullopt);
    EXPECT_EQ(sarn::parseAppcast(""), std::nullopt);
    EXPECT_EQ(sarn::parseAppcast("<rss version=\"2.0\"/>"), QList<SarnAppcastItem>());
}

TEST(AppcastFeed, comparesDottedVersionsNumerically)
{
    // Parts compare as numbers, so 1.10 is above 1.9, and missing parts count as zero, so 1.2
    // equals 1.2.0. A letter, an empty part or a blank makes the version unreadable, and the
    // comparison then has no result.
    const struct
    {
        const char *a;
        const char *b;
        std::optional<int> expected;
    } rows[] = {
        {"1.10", "1.9", 1},          {"1.2", "1.2.0", 0},        {"2", "10", -1},
        {"1.2.1", "1.2", 1},         {"1.x", "1", std::nullopt}, {"", "1", std::nullopt},
        {"1..2", "1", std::nullopt}, {" 1", "1", std::nullopt},
    };
    for (const auto &row : rows) {
        const auto result =
            sarn::compareDottedVersions(QString::fromUtf8(row.a), QString::fromUtf8(row.b));
        EXPECT_EQ(result.has_value(), row.expected.has_value()) << row.a << " vs " << row.b;
        // Both sides must hold a value before they are read; the line above has already reported a
        // mismatch.
        if (result && row.expected) {
            // Only the sign of the result counts, so it is reduced to -1, 0 or 1 first.
            EXPECT_EQ(*result < 0 ? -1 : (*result > 0 ? 1 : 0), *row.expected)
                << row.a << " vs " << row.b;
        }
    }
}

// Against 1.9, both 19 and 1.10.0 are newer, and 19 wins because its first part is larger. An
// equal build is not offered, beta is passed over, and if our own version cannot be read, nothing
// is offered.
TEST(AppcastFeed, offersOnlyTheNewestBuildAboveOurs)
{
    const auto items = *sarn::parseAppcast(kFeed);
    EXPECT_EQ(sarn::newestItemAfter(items, u"18"_s)->buildVersion, u"19"_s);
    EXPECT_EQ(sarn::newestItemAfter(items, u"1.9"_s)->buildVersion, u"19"_s);
    EXPECT_EQ(sarn::newestItemAfter(items, u"19"_s), std::nullopt);
    EXPECT_EQ(sarn::newestItemAfter(items, u"unknown"_s), std::nullopt);
}

TEST(AppcastFeed, fetchesOnlySecureFeedsOrFromThisMachine)
{
    const struct
    {
        const char *url;
        bool allowed;
    } rows[] = {
        {"https://updates.example.org/appcast.xml", true},
        {"http://updates.example.org/appcast.xml", false},
        {"http://127.0.0.1:8080/appcast.xml", true},
        {"http://localhost/appcast.xml", true},
        {"http://[::1]/appcast.xml", true},
        {"file:///tmp/appcast.xml", false},
        {"", false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(sarn::isAllowedFeedURL(QUrl(QString::fromUtf8(row.url))), row.allowed) << row.url;
    EXPECT_FALSE(
        SarnAppcastUpdater(QUrl(u"http://example.org/a.xml"_s), u"1"_s).canCheckForUpdates());
}

TEST(AppcastUpdater, userCheckFindsTheNewerBuildOverHttp)
{
    // This is a plain http address, accepted because it is on loopback.
    OneResponseServer server(OneResponseServer::ok(kFeed));
    SarnAppcastUpdater updater(server.url(), u"18"_s);
    EXPECT_TRUE(updater.canCheckForUpdates());
    QSignalSpy found(&updater, &SarnAppcastUpdater::foundValidUpdate);
    QSignalSpy finished(&updater, &SarnAppcastUpdater::didFinishUpdateCycle);
    // Stays empty until the signal comes, so a result that never arrived differs from one without
    // an update.
    std::optional<SarnUserUpdateCheckResult> shown;
    QObject::connect(&updater, &SarnAppcastUpdater::userCheckFinished,
                     [&shown](const SarnUserUpdateCheckResult &result) { shown = result; });

    updater.checkForUpdates();
    // The reply is handled in the event loop, which does not run before the wait below, so the
    // check is certainly still open here.
    EXPECT_TRUE(updater.sessionInProgress());
    EXPECT_FALSE(updater.canCheckForUpdates());
    ASSERT_TRUE(finished.wait(10000));

    EXPECT_EQ(found.count(), 1);
    ASSERT_TRUE(shown && shown->update);
    EXPECT_EQ(shown->update->buildVersion, u"19"_s);
    EXPECT_EQ(shown->errorMessage, std::nullopt);
    EXPECT_TRUE(updater.canCheckForUpdates());
}

TEST(AppcastUpdater, reportsFailedRefusedAndUnreadableFetchesAsAborted)
{
    // The relative redirect leads back to the same server, which sends it again until the updater
    // gives up. The redirect without a Location has nowhere to go and is reported by its status,
    // and the last body is one byte over the limit.
    const struct
    {
        QByteArray response;
        const char *message; // a part of the reported error
    } rows[] = {
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", "Not Found"},
        {"HTTP/1.1 302 Found\r\nLocation: http://example.org/appcast.xml\r\nContent-Length: "
         "0\r\nConnection: close\r\n\r\n",
         "insecure address"},
        {"HTTP/1.1 302 Found\r\nLocation: /appcast.xml\r\nContent-Length: 0\r\nConnection: "
         "close\r\n\r\n",
         "redirected too many times"},
        {"HTTP/1.1 302 Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", "answered 302"},
        {OneResponseServer::ok("<html/>"), "could not be read"},
        {OneResponseServer::ok(QByteArray(SarnAppcastUpdater::maximumFeedBytes + 1, ' ')),
         "too large"},
    };
    for (const auto &row : rows) {
        // A server knows only one response, so every row gets its own, along with a new updater.
        OneResponseServer server(row.response);
        SarnAppcastUpdater updater(server.url(), u"18"_s);
        QSignalSpy aborted(&updater, &SarnAppcastUpdater::didAbort);
        QSignalSpy finished(&updater, &SarnAppcastUpdater::didFinishUpdateCycle);

        updater.checkForUpdateInformation();
        ASSERT_TRUE(finished.wait(10000)) << row.message;
        ASSERT_EQ(aborted.count(), 1) << row.message;
        const QString error = aborted.at(0).at(0).toString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(row.message))) << error.toStdString();
        // The end of the cycle carries the same error text as the abort, so a listener to either
        // learns the reason.
        EXPECT_EQ(finished.at(0).at(0).value<std::optional<QString>>(), error);
    }
}

// The feed is read by the rule of the services' replies, up to its limit while it arrives: one of
// gigabytes that comes chunked is refused with little more than that sent.
TEST(AppcastUpdater, refusesAFeedOfGigabytesWhileItArrives)
{
    // This server counts the body bytes it sends, which shows that the transfer was cut short and
    // not merely judged too large at its end.
    sarn::test::StreamingReplyServer server;
    ASSERT_TRUE(server.listen());
    server.setReply(
        {200, 3'900'000'000, false, "<rss><channel><title>", "</title></channel></rss>"});
    SarnAppcastUpdater updater(server.baseURL(), u"18"_s);
    QSignalSpy aborted(&updater, &SarnAppcastUpdater::didAbort);
    QSignalSpy finished(&updater, &SarnAppcastUpdater::didFinishUpdateCycle);

    updater.checkForUpdateInformation();
    ASSERT_TRUE(finished.wait(60000));
    ASSERT_EQ(aborted.count(), 1);
    EXPECT_EQ(aborted.at(0).at(0).toString(), u"The update feed is too large."_s);
    // The server's own backlog and the sockets' buffers.
    EXPECT_LE(server.bodyBytesSent(), SarnAppcastUpdater::maximumFeedBytes + 32 * 1024 * 1024);
    // The refusal ends the session, so another check may start.
    EXPECT_TRUE(updater.canCheckForUpdates());
}

// Having no feed is not an error: the check ends with nothing found and no abort, although
// canCheckForUpdates stays false throughout.
TEST(AppcastUpdater, withoutAFeedNothingIsNewer)
{
    SarnAppcastUpdater updater(QUrl(), u"18"_s);
    EXPECT_FALSE(updater.hasFeed());
    EXPECT_FALSE(updater.canCheckForUpdates());
    QSignalSpy none(&updater, &SarnAppcastUpdater::didNotFindUpdate);
    QSignalSpy finished(&updater, &SarnAppcastUpdater::didFinishUpdateCycle);
    updater.checkForUpdateInformation();
    // The wait succeeds only for a signal that arrives while it runs, so even without a feed the
    // updater has to answer later and not inside the call.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(none.count(), 1);
    EXPECT_FALSE(updater.canCheckForUpdates());
}
