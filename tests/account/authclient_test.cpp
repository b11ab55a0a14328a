#include "authclientfixture.h"
#include "support/streamingreplyserver.h"

#include <account/windowaccount.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace authclient_test {

using sarn::test::adaEmail;
using sarn::test::adaPassword;
using sarn::test::AuthClientTest;
using sarn::test::graceEmail;

TEST_F(AuthClientTest, signsInByEmailCodeAndKeepsTheDeviceCredential)
{
    QSignalSpy userChanged(&m_client, &AuthClient::currentUserChanged);
    const auto started =
        run<AuthSignInAttempt>([&](auto done) { m_client.signInWithEmailCode(adaEmail, done); });
    ASSERT_TRUE(started && started->ok());
    EXPECT_EQ(started->value().status, u"needs_first_factor"_s);
    ASSERT_EQ(m_standIn.auth().sentCodes().size(), 1);
    EXPECT_EQ(m_standIn.auth().sentCodes()[0].address, adaEmail);
    EXPECT_EQ(currentUserID(), QString());

    const auto verified = run<AuthSignInAttempt>(
        [&](auto done) { m_client.attemptFirstFactorCode(started->value(), u"424242"_s, done); });
    ASSERT_TRUE(verified && verified->ok());
    EXPECT_EQ(verified->value().status, u"complete"_s);
    ASSERT_TRUE(activate(verified));
    EXPECT_EQ(currentUserID(), u"user_ada"_s);
    ASSERT_TRUE(m_client.currentSession());
    EXPECT_EQ(m_client.currentSession()->id, *verified->value().createdSessionId);
    EXPECT_EQ(userChanged.count(), 1);

    // Every call after the first carries the credential the first one was handed.
    const auto requests = m_standIn.requests();
    ASSERT_GE(requests.size(), 3);
    const QByteArray credential = requests[1].header("authorization");
    EXPECT_FALSE(credential.isEmpty());
    EXPECT_FALSE(requests[0].headers.contains("authorization"));
    for (qsizetype i = 1; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].header("authorization"), credential) << i;
    const auto stored = run<std::optional<QString>>([&](auto done) {
        m_store.load(&m_client, [done](std::optional<QString> value) { done(value); });
    });
    ASSERT_TRUE(stored && stored->ok());
    EXPECT_EQ(stored->value(), QString::fromUtf8(credential));
    EXPECT_TRUE(m_standIn.violations().isEmpty())
        << m_standIn.violations().join(u'\n').toStdString();
}

TEST_F(AuthClientTest, aSecondFactorStandsBetweenThePasswordAndTheSession)
{
    const auto first = passwordSignIn(graceEmail, u"secret"_s);
    ASSERT_TRUE(first && first->ok());
    EXPECT_EQ(first->value().status, u"needs_second_factor"_s);
    EXPECT_EQ(first->value().createdSessionId, std::nullopt);
    ASSERT_TRUE(first->value().supportedSecondFactors);
    ASSERT_EQ(first->value().supportedSecondFactors->size(), 1);
    EXPECT_EQ(first->value().supportedSecondFactors->first().strategy, u"totp"_s);

    const auto second = [&](const QString &code) {
        return run<AuthSignInAttempt>([&](auto done) {
            m_client.attemptSecondFactor(
                first->value(), AuthClient::SecondFactorKind::AuthenticatorCode, code, done);
        });
    };
    const auto wrong = second(u"000000"_s);
    ASSERT_TRUE(wrong && !wrong->ok());
    EXPECT_EQ(wrong->error().code(), u"form_code_incorrect"_s);
    EXPECT_EQ(currentUserID(), QString());
    const auto right = second(u"424242"_s);
    ASSERT_TRUE(right && right->ok());
    EXPECT_EQ(right->value().status, u"complete"_s);
    ASSERT_TRUE(activate(right));
    EXPECT_EQ(currentUserID(), u"user_grace"_s);
    const auto attempts = m_standIn.requests(u"POST"_s, u".*/attempt_second_factor"_s);
    ASSERT_EQ(attempts.size(), 2);
    EXPECT_EQ(QUrlQuery(QString::fromUtf8(attempts[1].body)).queryItemValue(u"strategy"_s),
              u"totp"_s);
}

TEST_F(AuthClientTest, signsUpWithAnEmailCodeIntoANewAccount)
{
    const auto created = run<AuthSignUpAttempt>([&](auto done) {
        m_client.signUp(u"alan@example.com"_s, u"Alan"_s, u"Turing"_s, true, done);
    });
    ASSERT_TRUE(created && created->ok());
    const auto sent =
        run<AuthSignUpAttempt>([&](auto done) { m_client.sendEmailCode(created->value(), done); });
    ASSERT_TRUE(sent && sent->ok());
    EXPECT_EQ(m_standIn.auth().sentCodes().last().address, u"alan@example.com"_s);
    const auto verified = run<AuthSignUpAttempt>(
        [&](auto done) { m_client.attemptEmailCode(created->value(), u"424242"_s, done); });
    ASSERT_TRUE(verified && verified->ok());
    ASSERT_TRUE(verified->value().createdSessionId);
    const auto activated = run<AuthDone>(
        [&](auto done) { m_client.setActiveSession(*verified->value().createdSessionId, done); });
    ASSERT_TRUE(activated && activated->ok());
    ASSERT_TRUE(m_client.currentUser());
    EXPECT_EQ(m_client.currentUser()->firstName, u"Alan"_s);
    EXPECT_EQ(m_client.currentUser()->primaryEmailAddress, u"alan@example.com"_s);
    const QUrlQuery form(
        QString::fromUtf8(m_standIn.requests(u"POST"_s, u"/v1/client/sign_ups"_s)[0].body));
    EXPECT_EQ(form.queryItemValue(u"legal_accepted"_s), u"true"_s);
}

struct RefusalCase
{
    const char *name;
    std::optional<SarnStandInReply> scripted; // on every sign-in request; none: the stand-in's
    QString email;
    QString password;
    AuthError expected;
};

TEST_F(AuthClientTest, turnsEachRefusalIntoItsError)
{
    SarnStandInReply noJSON;
    noJSON.status = 502;
    noJSON.body = "<html>Bad gateway</html>";
    const QList<RefusalCase> cases{
        {"unknownAddress", std::nullopt, u"nobody@example.com"_s, adaPassword,
         AuthError::service(u"form_identifier_not_found"_s, u"Couldn't find your account."_s,
                            u"Couldn't find your account. (stand-in)"_s)},
        {"wrongPassword", std::nullopt, adaEmail, u"wrong"_s,
         AuthError::service(u"form_password_incorrect"_s, u"Password is incorrect."_s,
                            u"Password is incorrect. (stand-in)"_s)},
        {"errorWithoutCode", SarnStandInReply::json(429, R"({"errors":[{"message":"Slow down"}]})"),
         adaEmail, adaPassword, AuthError::client(u"The sign-in service returned status 429."_s)},
        {"notJSON", noJSON, adaEmail, adaPassword,
         AuthError::client(u"The sign-in service returned status 502."_s)},
        {"successThatIsNoAttempt", SarnStandInReply::json(200, R"({"response":{"id":7}})"),
         adaEmail, adaPassword,
         AuthError::client(u"The sign-in service's answer was unexpected."_s)},
    };
    for (const RefusalCase &row : cases) {
        SCOPED_TRACE(row.name);
        m_standIn.clearScripts();
        if (row.scripted)
            m_standIn.script(u"POST"_s, u"/v1/client/sign_ins"_s, *row.scripted, -1);
        std::optional<AuthResult<AuthSignInAttempt>> result;
        m_client.createSignIn(row.email,
                              [&](const AuthResult<AuthSignInAttempt> &r) { result = r; });
        ASSERT_TRUE(sarn::test::waitUntil([&] { return result.has_value(); }, 10000));
        if (result->ok()) {
            result = run<AuthSignInAttempt>(
                [&](auto done) { m_client.attemptPassword(result->value(), row.password, done); });
            ASSERT_TRUE(result);
        }
        ASSERT_FALSE(result->ok());
        EXPECT_EQ(result->error(), row.expected);
        EXPECT_EQ(currentUserID(), QString());
        m_standIn.clearLog();
    }
}

TEST_F(AuthClientTest, aStalledServiceTimesOutAfterAMinuteWithoutAByte)
{
    SarnStandInReply stalled;
    stalled.stalls = true;
    m_standIn.script(u"GET"_s, u"/v1/client"_s, stalled);
    std::optional<AuthResult<AuthDone>> result;
    m_client.restore([&](const AuthResult<AuthDone> &r) { result = r; });
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !m_standIn.requests(u"GET"_s, u"/v1/client"_s).isEmpty(); }, 10000));
    m_clock.advance(59s);
    // Fixed, for what must not happen: a time-out before the minute would come meanwhile.
    sarn::test::runEventLoop(50);
    EXPECT_FALSE(result.has_value());
    m_clock.advance(1s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return result.has_value(); }, 10000));
    ASSERT_FALSE(result->ok());
    EXPECT_EQ(result->error(), AuthError::client(u"The request timed out."_s));
    m_standIn.releaseStalled();
}

TEST_F(AuthClientTest, reusesATokenUntilTenSecondsBeforeItEnds)
{
    m_standIn.auth().setTokenLifetimeMs(60'000);
    ASSERT_TRUE(signInAsAda());
    const auto first = token();
    ASSERT_TRUE(first);
    EXPECT_EQ(m_standIn.auth().userOfToken(*first), u"user_ada"_s);
    EXPECT_EQ(token(), first);
    EXPECT_EQ(tokenRequests(), 1);
    m_clock.advance(49s);
    EXPECT_EQ(token(), first);
    EXPECT_EQ(tokenRequests(), 1);
    m_clock.advance(2s);
    const auto renewed = token();
    ASSERT_TRUE(renewed);
    EXPECT_NE(renewed, first);
    EXPECT_EQ(tokenRequests(), 2);
}

TEST_F(AuthClientTest, signingOutEndsTheSessionsAndGivesNoToken)
{
    ASSERT_TRUE(signInAsAda());
    ASSERT_TRUE(token());
    EXPECT_EQ(m_standIn.auth().activeSessionCount(), 1);
    QSignalSpy userChanged(&m_client, &AuthClient::currentUserChanged);
    const auto signedOut = run<AuthDone>([&](auto done) { m_client.signOut(done); });
    ASSERT_TRUE(signedOut && signedOut->ok());
    EXPECT_EQ(m_client.currentUser(), std::nullopt);
    EXPECT_EQ(m_client.currentSession(), std::nullopt);
    EXPECT_EQ(userChanged.count(), 1);
    EXPECT_EQ(m_standIn.auth().activeSessionCount(), 0);
    const qsizetype before = tokenRequests();
    EXPECT_EQ(token(), std::nullopt);
    EXPECT_EQ(tokenRequests(), before);
}

// The web API refused a token: an older one changes nothing; the kept one is dropped and a new
// one asked for, which the service gives while it knows the session; once it has forgotten it
// (a restart), the client is signed out and says so once, until the next sign-in.
TEST_F(AuthClientTest, aRefusedTokenIsDroppedAndASessionTheServiceForgotSignsOutOnce)
{
    ASSERT_TRUE(signInAsAda());
    const auto first = token();
    ASSERT_TRUE(first);
    QSignalSpy ended(&m_client, &AuthClient::sessionEnded);
    m_client.bearerTokenRefused(u"an older token"_s);
    EXPECT_EQ(token(), first);
    EXPECT_EQ(tokenRequests(), 1);

    m_client.bearerTokenRefused(*first);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return tokenRequests() == 2; }, 20000));
    const auto renewed = token();
    ASSERT_TRUE(renewed);
    EXPECT_NE(renewed, first);
    EXPECT_EQ(currentUserID(), u"user_ada"_s);
    EXPECT_EQ(ended.count(), 0);

    m_standIn.auth().forgetSessions();
    m_client.bearerTokenRefused(*renewed);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !m_client.currentUser(); }, 20000));
    EXPECT_EQ(m_client.currentSession(), std::nullopt);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(m_client.hasSessionEnded());
    const qsizetype asked = tokenRequests();
    m_client.bearerTokenRefused(*renewed);
    EXPECT_EQ(token(), std::nullopt);
    EXPECT_EQ(tokenRequests(), asked) << "a token was asked for with nobody signed in";
    EXPECT_EQ(ended.count(), 1);

    ASSERT_TRUE(signInAsAda());
    EXPECT_FALSE(m_client.hasSessionEnded());
    EXPECT_TRUE(token());
}

TEST_F(AuthClientTest, aNewRunRestoresTheSignInFromTheStoredCredential)
{
    ASSERT_TRUE(signInAsAda());
    AuthClient nextRun(m_standIn.baseURL(), m_network, m_clock, m_store);
    const auto restored = run<AuthDone>([&](auto done) { nextRun.restore(done); });
    ASSERT_TRUE(restored && restored->ok());
    ASSERT_TRUE(nextRun.currentUser());
    EXPECT_EQ(nextRun.currentUser()->id, u"user_ada"_s);
    EXPECT_EQ(nextRun.currentSession(), m_client.currentSession());

    // With nothing stored the service knows no one.
    MemoryCredentialStore empty;
    AuthClient freshComputer(m_standIn.baseURL(), m_network, m_clock, empty);
    const auto none = run<AuthDone>([&](auto done) { freshComputer.restore(done); });
    ASSERT_TRUE(none && none->ok());
    EXPECT_EQ(freshComputer.currentUser(), std::nullopt);
}

class AuthClientLateReplies : public AuthClientTest
{
public:
    bool signOut()
    {
        const auto result = run<AuthDone>([&](auto done) { m_client.signOut(done); });
        return result && result->ok();
    }
};

TEST_F(AuthClientLateReplies, aReplyFromBeforeASignOutOrASwitchOfUserChangesNothing)
{
    const QList<std::pair<const char *, QString>> cases{{"signOut", QString()},
                                                        {"switchOfUser", u"user_grace"_s}};
    for (const auto &[name, userAfter] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(signInAsAda());
        // Ada's token, held back on the stand-in's clock.
        SarnStandInReply late = SarnStandInReply::json(
            200,
            QJsonDocument(QJsonObject{{u"object"_s, u"token"_s},
                                      {u"jwt"_s, m_standIn.auth().issueTokenFor(u"user_ada"_s)}})
                .toJson(QJsonDocument::Compact));
        late.delayMs = 5000;
        m_standIn.script(u"POST"_s, u"/v1/client/sessions/[^/]+/tokens"_s, late);
        std::optional<AuthResult<std::optional<QString>>> result;
        m_client.getToken([&](const AuthResult<std::optional<QString>> &r) { result = r; });
        ASSERT_TRUE(sarn::test::waitUntil([&] { return tokenRequests() == 1; }, 10000));

        ASSERT_TRUE(userAfter.isEmpty() ? signOut() : signInAsGrace());
        m_clock.advance(5s);
        ASSERT_TRUE(sarn::test::waitUntil([&] { return result.has_value(); }, 10000));
        ASSERT_FALSE(result->ok());
        EXPECT_EQ(result->error().description(),
                  u"The signed-in account changed while this step ran."_s);
        EXPECT_EQ(currentUserID(), userAfter);
        // The late token was not kept for whoever is signed in now.
        const auto now = token();
        if (userAfter.isEmpty()) {
            EXPECT_EQ(now, std::nullopt);
        } else {
            ASSERT_TRUE(now);
            EXPECT_EQ(m_standIn.auth().userOfToken(*now), userAfter);
        }
        ASSERT_TRUE(signOut());
        m_standIn.clearLog();
    }
}

TEST_F(AuthClientLateReplies, anAccountRecordArrivingAfterTheSignOutIsNotKept)
{
    SarnDesktopServiceEndpoint endpoint;
    endpoint.baseURL = m_standIn.baseURL();
    endpoint.network = &m_network;
    endpoint.clock = &m_clock;
    WindowAccount window(m_client, SarnDesktopAccountClient(endpoint),
                         m_standIn.baseURL().toString());
    ASSERT_TRUE(signInAsAda());
    window.refreshDesktopAccount(true);
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return window.desktopAccountSnapshot().has_value(); }, 10000));

    // Ada's record once more, held back on the stand-in's clock until after the sign-out.
    QNetworkRequest direct(m_standIn.baseURL().resolved(QUrl(u"api/desktop/me?limit=1"_s)));
    direct.setRawHeader("authorization", "Bearer " + token().value_or(QString()).toUtf8());
    direct.setRawHeader("accept", "application/json");
    QNetworkReply *reply = m_network.get(direct);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return reply->isFinished(); }, 10000));
    SarnStandInReply late = SarnStandInReply::json(200, reply->readAll());
    reply->deleteLater();
    late.delayMs = 5000;
    m_standIn.script(u"GET"_s, u"/api/desktop/me"_s, late);

    window.setDesktopAccountSnapshot(std::nullopt);
    bool finished = false;
    const qsizetype asked = m_standIn.requests(u"GET"_s, u"/api/desktop/me"_s).size();
    window.refreshDesktopAccount(true, [&] { finished = true; });
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return m_standIn.requests(u"GET"_s, u"/api/desktop/me"_s).size() == asked + 1; },
        10000));
    ASSERT_TRUE(signOut());
    m_clock.advance(5s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return finished; }, 10000));
    EXPECT_FALSE(window.desktopAccountSnapshot().has_value());
    EXPECT_FALSE(window.isLoadingDesktopAccountSnapshot());
}

TEST_F(AuthClientLateReplies, theNextUsersRecordIsFetchedAtOnceAndTheOneBeforesNeverKept)
{
    SarnDesktopServiceEndpoint endpoint;
    endpoint.baseURL = m_standIn.baseURL();
    endpoint.network = &m_network;
    endpoint.clock = &m_clock;
    WindowAccount window(m_client, SarnDesktopAccountClient(endpoint),
                         m_standIn.baseURL().toString());
    ASSERT_TRUE(signInAsAda());
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return window.desktopAccountSnapshot().has_value(); }, 10000));

    // Ada's record once more, on its way until after Grace signed in.
    QNetworkRequest direct(m_standIn.baseURL().resolved(QUrl(u"api/desktop/me?limit=1"_s)));
    direct.setRawHeader("authorization", "Bearer " + token().value_or(QString()).toUtf8());
    direct.setRawHeader("accept", "application/json");
    QNetworkReply *reply = m_network.get(direct);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return reply->isFinished(); }, 10000));
    SarnStandInReply late = SarnStandInReply::json(200, reply->readAll());
    reply->deleteLater();
    late.delayMs = 5000;
    m_standIn.script(u"GET"_s, u"/api/desktop/me"_s, late);
    bool adaFinished = false;
    window.refreshDesktopAccount(true, [&] { adaFinished = true; });
    const qsizetype asked = m_standIn.requests(u"GET"_s, u"/api/desktop/me"_s).size();
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return window.isLoadingDesktopAccountSnapshot() && !adaFinished; }, 10000));

    // Grace signs in on this device in Ada's place: her own record is asked for while Ada's is
    // still on its way, and kept.
    ASSERT_TRUE(signInAsGrace());
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            return window.desktopAccountSnapshot() &&
                   window.desktopAccountSnapshot()->clerkUserId == u"user_grace"_s;
        },
        10000))
        << "a fetch for the user before held Grace's back";
    EXPECT_GT(m_standIn.requests(u"GET"_s, u"/api/desktop/me"_s).size(), asked);
    m_clock.advance(5s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return adaFinished; }, 10000));
    ASSERT_TRUE(window.desktopAccountSnapshot());
    EXPECT_EQ(window.desktopAccountSnapshot()->clerkUserId, u"user_grace"_s);
    EXPECT_FALSE(window.isLoadingDesktopAccountSnapshot());
}

// The sign-in service's answers are read through the same capped call as the web API's: one of
// gigabytes fails as the client's own error, with the words of the limit.
TEST(AuthClientReplyLimit, aSignInAnswerLargerThanARecordFailsAsTheClientsError)
{
    sarn::test::StreamingReplyServer server;
    ASSERT_TRUE(server.listen());
    server.setReply({200, 3'900'000'000, false, "{\"response\":\"", "\"}"});
    SarnManualServiceClock clock;
    QNetworkAccessManager network;
    MemoryCredentialStore store;
    AuthClient client(server.baseURL(), network, clock, store);
    std::optional<AuthResult<AuthSignInAttempt>> result;
    client.createSignIn(adaEmail, [&](const auto &outcome) { result = outcome; });
    ASSERT_TRUE(sarn::test::waitUntil([&] { return result.has_value(); }, 60000));
    ASSERT_FALSE(result->ok());
    EXPECT_EQ(result->error().kind(), AuthError::Kind::Client);
    EXPECT_EQ(result->error().description(),
              u"The service's answer was larger than 4 MB, more than this request takes."_s);
    EXPECT_LE(server.bodyBytesSent(), qint64(36) * 1024 * 1024);
}

} // namespace authclient_test
