// The app's client of the hosted sign-in service, over its HTTP API: the signed-in user and
// session (observable), e-mail-code and password sign-in, second factors, sign-up with an
// e-mail code, activating a session, short-lived session tokens and sign-out.
//
// The service knows this computer by a device credential it hands out on the first call and
// takes back on every later one; the client keeps it in the credential store (the desktop's
// Secret Service) and restores the signed-in state from it at start. Session tokens live in
// memory only, reused until 10 s before they expire; one the web API refuses is dropped, and the
// service is asked for a new one, which tells whether it still knows the session. A session it
// no longer knows (it ended it, or forgot it) leaves the client signed out, said once. Google
// sign-in shows the provider's page in the desktop's browser, which comes back to a listener on
// this computer's loopback. Nothing the service sends or the user types is logged. A reply to a
// call that started before a sign-out or a change of user changes nothing: the call fails
// instead.
#pragma once

#include "authrecords.h"

#include <platform/pageopener.h>
#include <service/bearertokenrefusals.h>
#include <service/desktopcall.h>

#include <QObject>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class AuthCredentialStore;
class QNetworkAccessManager;
class SarnServiceClock;

template<class Record>
class AuthResult
{
public:
    AuthResult(Record record)
        : m_value(std::move(record))
    {}
    AuthResult(AuthError error)
        : m_value(std::move(error))
    {}
    bool ok() const { return std::holds_alternative<Record>(m_value); }
    const Record &value() const { return std::get<Record>(m_value); }
    const AuthError &error() const { return std::get<AuthError>(m_value); }

private:
    std::variant<Record, AuthError> m_value;
};

template<class Record>
using AuthCallback = std::function<void(const AuthResult<Record> &)>;

struct AuthDone
{
    bool operator==(const AuthDone &) const = default;
};

// What a sign-in with a provider ends in: the sign-in, or, for a provider account the service
// does not know yet, the sign-up it was handed on to.
struct AuthTransferResult
{
    std::optional<AuthSignInAttempt> signIn;
    std::optional<AuthSignUpAttempt> signUp;
    bool operator==(const AuthTransferResult &) const = default;
};

class AuthClient : public QObject, public SarnBearerTokenRefusals
{
    Q_OBJECT

public:
    // The kinds of code a second factor is verified with.
    enum class SecondFactorKind { PhoneCode, EmailCode, AuthenticatorCode, BackupCode };

    // baseURL: the sign-in service's root (https, or http on loopback). All three must outlive
    // the client.
    AuthClient(QUrl baseURL, QNetworkAccessManager &network, SarnServiceClock &clock,
               AuthCredentialStore &credentials, QObject *parent = nullptr);
    ~AuthClient() override;

    const std::optional<AuthUser> &currentUser() const { return m_user; }
    const std::optional<AuthSession> &currentSession() const { return m_session; }

    // Reads the stored credential and the signed-in state it stands for.
    void restore(AuthCallback<AuthDone> done);
    // Whether a sign-in now is still there in the next run (the credential store is persistent).
    bool keepsSignInAcrossRuns() const;

    void signInWithEmailCode(const QString &identifier, AuthCallback<AuthSignInAttempt> done);
    void createSignIn(const QString &identifier, AuthCallback<AuthSignInAttempt> done);
    void attemptPassword(const AuthSignInAttempt &attempt, const QString &password,
                         AuthCallback<AuthSignInAttempt> done);
    void attemptFirstFactorCode(const AuthSignInAttempt &attempt, const QString &code,
                                AuthCallback<AuthSignInAttempt> done);
    void prepareEmailCodeFirstFactor(const AuthSignInAttempt &attempt,
                                     AuthCallback<AuthSignInAttempt> done);
    void preparePhoneCodeSecondFactor(const AuthSignInAttempt &attempt,
                                      const QString &phoneNumberId,
                                      AuthCallback<AuthSignInAttempt> done);
    void prepareEmailCodeSecondFactor(const AuthSignInAttempt &attempt,
                                      const QString &emailAddressId,
                                      AuthCallback<AuthSignInAttempt> done);
    void attemptSecondFactor(const AuthSignInAttempt &attempt, SecondFactorKind kind,
                             const QString &code, AuthCallback<AuthSignInAttempt> done);
    // legalAccepted is sent as given: the sign-up form shows the terms beside its button.
    void signUp(const QString &emailAddress, const QString &firstName, const QString &lastName,
                bool legalAccepted, AuthCallback<AuthSignUpAttempt> done);
    void sendEmailCode(const AuthSignUpAttempt &attempt, AuthCallback<AuthSignUpAttempt> done);
    void attemptEmailCode(const AuthSignUpAttempt &attempt, const QString &code,
                          AuthCallback<AuthSignUpAttempt> done);
    // Afterwards the current session and user are the created ones.
    void setActiveSession(const QString &sessionId, AuthCallback<AuthDone> done);
    // A token of the current session, none when the service gives none.
    void getToken(AuthCallback<std::optional<QString>> done);
    // The next getToken asks the service for a new token (the kept one was just refused).
    void forgetCachedToken() { m_token.reset(); }
    // The web API refused this token: when it is the one kept (or none is), it is dropped and
    // a new one asked for, which finds out whether the session still stands.
    void bearerTokenRefused(const QString &token) override;
    // Signed out because the service no longer knew the session, until the next sign-in.
    bool hasSessionEnded() const { return m_sessionEnded; }
    // Ends every session of this computer; afterwards there is no current user.
    void signOut(AuthCallback<AuthDone> done);

    // Shows a page to the user: the desktop's browser by default. The opener outlives the client.
    void setURLOpener(SarnPageOpener &opener) { m_openURL = &opener; }
    // Google sign-in through the browser: ends when the browser comes back, or fails as
    // cancelled after 5 minutes without it or on cancelWebSignIn. A new one cancels the one
    // before. Answers the number cancelWebSignIn takes.
    quint64 signInWithOAuth(AuthCallback<AuthTransferResult> done);
    // Ends that web sign-in, if it still runs, as cancelled (reported on the next turn).
    void cancelWebSignIn(quint64 number);

Q_SIGNALS:
    void currentUserChanged();
    void currentSessionChanged();
    // The service no longer knows the session this computer was signed in with: the client is
    // signed out now (currentUserChanged came first). Once per session.
    void sessionEnded();

private:
    using Parse = std::function<void(const QJsonObject &response)>;
    void call(const QByteArray &method, const QString &path, const QUrlQuery &form,
              std::function<void(const std::optional<AuthError> &, const QJsonObject &)> done);
    template<class Attempt>
    void attemptCall(const QString &path, const QUrlQuery &form, AuthCallback<Attempt> done);
    // The code sent to the factor's destination (a phone number's or an address's id).
    void prepareSecondFactor(const AuthSignInAttempt &attempt, const QString &strategy,
                             const QString &destinationKey, const QString &destinationId,
                             AuthCallback<AuthSignInAttempt> done);
    void takeOutcome(
        quint64 epoch, const SarnHttpOutcome &outcome,
        const std::function<void(const std::optional<AuthError> &, const QJsonObject &)> &done);
    void applyClient(const QJsonObject &client);
    struct WebSignIn;
    bool isCurrentWebSignIn(quint64 number) const;
    // A web sign-in's answer handler: dropped once the sign-in is over, its failure ends it,
    // else then reads the answer.
    std::function<void(const std::optional<AuthError> &, const QJsonObject &)>
    webSignInAnswer(quint64 number, std::function<void(const QJsonObject &)> then);
    void browserReturned(quint64 number, const QString &nonce);
    void finishWebSignIn(quint64 number, const AuthResult<AuthTransferResult> &result);
    void setSignedIn(std::optional<AuthUser> user, std::optional<AuthSession> session);
    // The service answered that the session is not one it knows.
    void endSession(const QString &sessionId);

    QUrl m_baseURL;
    QNetworkAccessManager &m_network;
    SarnServiceClock &m_clock;
    AuthCredentialStore &m_credentials;
    std::optional<QString> m_credential;
    std::optional<AuthUser> m_user;
    std::optional<AuthSession> m_session;
    // Moves on at every sign-out and change of user: replies of calls from before are void.
    quint64 m_epoch = 0;
    struct CachedToken
    {
        QString sessionId;
        QString jwt;
        qint64 expiresMs = 0;
    };
    std::optional<CachedToken> m_token;
    // A token asked for because the web API refused the kept one, still on its way.
    bool m_isCheckingSession = false;
    bool m_sessionEnded = false;
    SarnPageOpener *m_openURL = &SarnPageOpener::desktop();
    std::unique_ptr<WebSignIn> m_webSignIn;
    quint64 m_lastWebSignIn = 0;
};
