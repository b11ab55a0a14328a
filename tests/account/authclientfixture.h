// The sign-in client against a stand-in of its own on 127.0.0.1, on a manual clock, with the
// device credential in memory; Grace has an authenticator as her second factor.
#pragma once

#include "support/eventloopwait.h"

#include <account/authclient.h>
#include <account/authcredentialstore.h>
#include <service/serviceclock.h>
#include <standin.h>
#include <standinauth.h>

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace sarn::test {

inline const QString adaEmail = QStringLiteral("ada@example.com");
inline const QString adaPassword = QStringLiteral("correct horse battery");
inline const QString graceEmail = QStringLiteral("grace@example.com");

class AuthClientTest : public testing::Test
{
protected:
    AuthClientTest()
    {
        // The members are built by now, so m_listening already holds what start() answered.
        // ADD_FAILURE marks the test failed without returning, since the ASSERT macros cannot be
        // used in a constructor.
        if (!m_listening)
            ADD_FAILURE() << "the stand-in could not listen on 127.0.0.1";
        m_standIn.auth().addUser({QStringLiteral("user_grace"),
                                  graceEmail,
                                  QStringLiteral("secret"),
                                  QStringLiteral("Grace"),
                                  QStringLiteral("Hopper"),
                                  {{QStringLiteral("totp"), QString(), QString()}}});
    }

    // Runs one call of the client to its end and answers its result.
    template<class Record, class Start>
    std::optional<AuthResult<Record>> run(Start start)
    {
        // Stays empty when no answer comes within 20 seconds, so callers can tell silence from an
        // answer that reports a failure.
        std::optional<AuthResult<Record>> result;
        start([&result](const AuthResult<Record> &outcome) { result = outcome; });
        sarn::test::waitUntil([&] { return result.has_value(); }, 20000);
        return result;
    }
    std::optional<AuthResult<AuthSignInAttempt>> passwordSignIn(const QString &email,
                                                                const QString &password)
    {
        const auto created =
            run<AuthSignInAttempt>([&](auto done) { m_client.createSignIn(email, done); });
        // A failed first step is handed back as it is; value() below is read only from a result
        // that is ok.
        if (!created || !created->ok())
            return created;
        return run<AuthSignInAttempt>(
            [&](auto done) { m_client.attemptPassword(created->value(), password, done); });
    }
    bool activate(const std::optional<AuthResult<AuthSignInAttempt>> &attempt)
    {
        // An attempt can be ok and still carry no session, so the id is checked before it is
        // dereferenced below.
        if (!attempt || !attempt->ok() || !attempt->value().createdSessionId)
            return false;
        const auto activated = run<AuthDone>([&](auto done) {
            m_client.setActiveSession(*attempt->value().createdSessionId, done);
        });
        return activated && activated->ok();
    }
    bool signInAsAda() { return activate(passwordSignIn(adaEmail, adaPassword)); }
    // Signs Grace in through her authenticator code.
    bool signInAsGrace()
    {
        const auto first = passwordSignIn(graceEmail, QStringLiteral("secret"));
        if (!first || !first->ok())
            return false;
        return activate(run<AuthSignInAttempt>([&](auto done) {
            m_client.attemptSecondFactor(first->value(),
                                         AuthClient::SecondFactorKind::AuthenticatorCode,
                                         QStringLiteral("424242"), done);
        }));
    }
    QString currentUserID() const
    {
        return m_client.currentUser() ? m_client.currentUser()->id : QString();
    }
    std::optional<QString> token()
    {
        // Three layers collapse into one here: no answer, a failed result and a success without a
        // token all come back as nullopt.
        const auto result =
            run<std::optional<QString>>([&](auto done) { m_client.getToken(done); });
        return result && result->ok() ? result->value() : std::nullopt;
    }
    qsizetype tokenRequests() const
    {
        return m_standIn
            .requests(QStringLiteral("POST"), QStringLiteral("/v1/client/sessions/[^/]+/tokens"))
            .size();
    }

    SarnManualServiceClock m_clock;
    // Declared after the clock whose address it takes, so it is also destroyed before that clock.
    SarnServiceStandIn m_standIn{&m_clock};
    // Before the client, which takes the stand-in's address.
    bool m_listening = m_standIn.start();
    QNetworkAccessManager m_network;
    MemoryCredentialStore m_store;
    AuthClient m_client{m_standIn.baseURL(), m_network, m_clock, m_store};
};

} // namespace sarn::test
