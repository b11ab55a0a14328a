#include "authclientfixture.h"

#include <QNetworkReply>
#include <QTcpSocket>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using sarn::test::adaEmail;
using sarn::test::AuthClientTest;

namespace authwebsignin_test {

// The browser, as the tests play it: it visits the page it is given (following the provider's
// redirect back to the loopback) or only notes it.
class AuthWebSignIn : public AuthClientTest, public SarnPageOpener
{
protected:
    AuthWebSignIn() { m_client.setURLOpener(*this); }
    bool openPage(const QUrl &page) override
    {
        m_opened.append(page);
        if (m_browserVisits)
            visit(page);
        return m_browserOpens;
    }
    void visit(const QUrl &page)
    {
        QNetworkReply *reply = m_network.get(QNetworkRequest(page));
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            m_browserPage = reply->readAll();
            reply->deleteLater();
        });
    }
    std::optional<AuthResult<AuthTransferResult>> signIn()
    {
        return run<AuthTransferResult>([&](auto done) { m_client.signInWithOAuth(done); });
    }
    // The address the browser is sent back to, as the sign-in gave it to the service.
    QUrl redirectURL() const
    {
        const auto created = m_standIn.requests(u"POST"_s, u"/v1/client/sign_ins"_s);
        if (created.isEmpty())
            return {};
        return QUrl(QUrlQuery(QString::fromUtf8(created.last().body))
                        .queryItemValue(u"redirect_url"_s, QUrl::FullyDecoded));
    }
    // The answer of the loopback to a request as it is sent; empty when nothing listens.
    QByteArray rawRequest(quint16 port, const QByteArray &request)
    {
        QTcpSocket socket;
        socket.connectToHost(u"127.0.0.1"_s, port);
        if (!sarn::test::waitUntil(
                [&] {
                    return socket.state() == QAbstractSocket::ConnectedState ||
                           socket.state() == QAbstractSocket::UnconnectedState;
                },
                5000) ||
            socket.state() != QAbstractSocket::ConnectedState)
            return {};
        socket.write(request);
        QByteArray answer;
        sarn::test::waitUntil(
            [&] {
                answer += socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            5000);
        return answer + socket.readAll();
    }

    QList<QUrl> m_opened;
    bool m_browserVisits = true;
    bool m_browserOpens = true;
    QByteArray m_browserPage;
};

struct ProviderCase
{
    const char *name;
    SarnStandInProviderAccount account;
    bool signsIn;      // an account the service knows: a sign-in with its session
    bool hasSession;   // else a sign-up, with or without a session
    QString userAfter; // once the session is active
};

TEST_F(AuthWebSignIn, comesBackFromTheBrowserWithASignInOrASignUp)
{
    const QList<ProviderCase> cases{
        {"knownAccount", {adaEmail, u"Ada"_s, u"Lovelace"_s}, true, true, u"user_ada"_s},
        {"newAccount", {u"alan@example.com"_s, u"Alan"_s, u"Turing"_s}, false, true, {}},
        {"newAccountNeedingMore",
         {u"edsger@example.com"_s, u"Edsger"_s, u"Dijkstra"_s, false},
         false,
         false,
         {}},
    };
    for (const ProviderCase &row : cases) {
        SCOPED_TRACE(row.name);
        m_standIn.auth().setProviderAccount(row.account);
        m_opened.clear();
        m_browserPage.clear();
        const auto result = signIn();
        ASSERT_TRUE(result && result->ok()) << result->error().description().toStdString();
        ASSERT_EQ(m_opened.size(), 1);
        EXPECT_EQ(m_opened[0].path(), u"/oauth/authorize"_s);
        // The sign-in ends when the loopback has the callback; the browser may still be reading
        // the page the loopback answered with.
        EXPECT_TRUE(sarn::test::waitUntil(
            [&] { return m_browserPage.contains("You are signed in"); }, 5000))
            << m_browserPage.toStdString();

        // The browser came back to this computer's loopback with this sign-in's random state.
        const QUrl back = redirectURL();
        EXPECT_EQ(back.scheme(), u"http"_s);
        EXPECT_EQ(back.host(), u"127.0.0.1"_s);
        EXPECT_EQ(back.path(), u"/callback"_s);
        EXPECT_EQ(QUrlQuery(back).queryItemValue(u"state"_s).size(), 22);

        const AuthTransferResult &made = result->value();
        std::optional<QString> session;
        if (row.signsIn) {
            ASSERT_TRUE(made.signIn);
            EXPECT_FALSE(made.signUp);
            session = made.signIn->createdSessionId;
        } else {
            ASSERT_TRUE(made.signUp);
            EXPECT_FALSE(made.signIn);
            EXPECT_EQ(made.signUp->emailAddress, row.account.email);
            EXPECT_EQ(made.signUp->firstName, row.account.firstName);
            EXPECT_EQ(made.signUp->lastName, row.account.lastName);
            session = made.signUp->createdSessionId;
        }
        EXPECT_EQ(session.has_value(), row.hasSession);
        if (session) {
            const auto activated =
                run<AuthDone>([&](auto done) { m_client.setActiveSession(*session, done); });
            ASSERT_TRUE(activated && activated->ok());
            ASSERT_TRUE(m_client.currentUser());
            EXPECT_EQ(m_client.currentUser()->primaryEmailAddress, row.account.email);
            if (!row.userAfter.isEmpty()) {
                EXPECT_EQ(m_client.currentUser()->id, row.userAfter);
            }
            const auto signedOut = run<AuthDone>([&](auto done) { m_client.signOut(done); });
            ASSERT_TRUE(signedOut && signedOut->ok());
        }
        // It listened for that one answer only. Fixed, for what must not happen: a second
        // answer, once the listener has had the turns it takes to stop.
        sarn::test::runEventLoop(20);
        EXPECT_EQ(rawRequest(quint16(back.port()),
                             "GET " + back.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) +
                                 " HTTP/1.1\r\n\r\n"),
                  QByteArray());
        m_standIn.clearLog();
    }
}

TEST_F(AuthWebSignIn, theLoopbackRefusesEveryRequestButItsOwnCallback)
{
    m_browserVisits = false;
    std::optional<AuthResult<AuthTransferResult>> result;
    m_client.signInWithOAuth([&](const AuthResult<AuthTransferResult> &r) { result = r; });
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !m_opened.isEmpty(); }, 10000));
    const QUrl back = redirectURL();
    const quint16 port = quint16(back.port());
    const QByteArray state = QUrlQuery(back).queryItemValue(u"state"_s).toLatin1();
    const QList<std::pair<const char *, QByteArray>> refused{
        {"otherPath", "GET /other?state=" + state + "&rotating_token_nonce=n HTTP/1.1\r\n\r\n"},
        {"otherState", "GET /callback?state=guess&rotating_token_nonce=n HTTP/1.1\r\n\r\n"},
        {"noState", "GET /callback?rotating_token_nonce=n HTTP/1.1\r\n\r\n"},
        {"noNonce", "GET /callback?state=" + state + " HTTP/1.1\r\n\r\n"},
        {"post", "POST /callback?state=" + state + "&rotating_token_nonce=n HTTP/1.1\r\n\r\n"},
        {"absoluteTarget", "GET http://evil.example/callback?state=" + state +
                               "&rotating_token_nonce=n HTTP/1.1\r\n\r\n"},
        {"endlessHead", "GET /callback?state=" + state + "&x=" + QByteArray(9000, 'a')},
    };
    for (const auto &[name, request] : refused) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(rawRequest(port, request).startsWith("HTTP/1.1 400 "));
        EXPECT_FALSE(result.has_value());
    }
    // The real browser still gets through afterwards.
    visit(m_opened.last());
    ASSERT_TRUE(sarn::test::waitUntil([&] { return result.has_value(); }, 10000));
    ASSERT_TRUE(result->ok()) << result->error().description().toStdString();
    EXPECT_TRUE(result->value().signIn && result->value().signIn->createdSessionId);
}

TEST_F(AuthWebSignIn, endsAsCancelledAfterFiveMinutesWithoutTheBrowserOrWhenCancelled)
{
    m_browserVisits = false;
    for (const bool byTheUser : {false, true}) {
        SCOPED_TRACE(byTheUser ? "cancelled" : "fiveMinutes");
        m_opened.clear();
        std::optional<AuthResult<AuthTransferResult>> result;
        const quint64 number =
            m_client.signInWithOAuth([&](const AuthResult<AuthTransferResult> &r) { result = r; });
        ASSERT_TRUE(sarn::test::waitUntil([&] { return !m_opened.isEmpty(); }, 10000));
        if (byTheUser) {
            m_client.cancelWebSignIn(number + 1); // another one's number changes nothing
            sarn::test::runEventLoop(20);         // fixed, for what must not happen: an answer
            EXPECT_FALSE(result.has_value());
            m_client.cancelWebSignIn(number);
        } else {
            m_clock.advance(299s);
            sarn::test::runEventLoop(20); // fixed, for what must not happen: an early time-out
            EXPECT_FALSE(result.has_value());
            m_clock.advance(1s);
        }
        ASSERT_TRUE(sarn::test::waitUntil([&] { return result.has_value(); }, 10000));
        ASSERT_FALSE(result->ok());
        EXPECT_EQ(result->error(), AuthError::webSignInCancelled());
        // Nothing listens any more.
        const QUrl back = redirectURL();
        // Fixed, for what must not happen: an answer, once the listener has had the turns it
        // takes to stop.
        sarn::test::runEventLoop(20);
        EXPECT_EQ(rawRequest(quint16(back.port()), "GET /callback HTTP/1.1\r\n\r\n"), QByteArray());
        m_standIn.clearLog();
    }
}

TEST_F(AuthWebSignIn, opensOnlyAWebPageAndSaysWhenTheBrowserCannotOpen)
{
    struct Row
    {
        const char *name;
        QString page; // the provider page the service names; empty: the stand-in's own
        bool browserOpens;
        qsizetype opened;
        QString error;
    };
    const QList<Row> rows{
        {"aFile", u"file:///etc/passwd"_s, true, 0,
         u"The sign-in service's answer was unexpected."_s},
        {"anotherProgramsScheme", u"x-terminal:run?cmd=rm"_s, true, 0,
         u"The sign-in service's answer was unexpected."_s},
        {"plainHttpElsewhere", u"http://provider.example/authorize"_s, true, 0,
         u"The sign-in service's answer was unexpected."_s},
        {"noBrowser", QString(), false, 1, u"The browser could not be opened."_s},
    };
    m_browserVisits = false;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m_standIn.clearScripts();
        m_opened.clear();
        m_browserOpens = row.browserOpens;
        if (!row.page.isEmpty()) {
            const QByteArray body =
                R"({"response":{"object":"sign_in","id":"sia_x","status":"needs_first_factor",)"
                R"("first_factor_verification":{"status":"unverified",)"
                R"("external_verification_redirect_url":")" +
                row.page.toUtf8() + R"("}}})";
            m_standIn.script(u"POST"_s, u"/v1/client/sign_ins"_s,
                             SarnStandInReply::json(200, body));
        }
        const auto result = signIn();
        ASSERT_TRUE(result && !result->ok());
        EXPECT_EQ(result->error(), AuthError::client(row.error));
        EXPECT_EQ(m_opened.size(), row.opened);
    }
}

} // namespace authwebsignin_test
