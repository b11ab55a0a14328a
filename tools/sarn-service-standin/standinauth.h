// The stand-in's sign-in service and its provider's page. A device ("client") is known by the
// credential the service hands out on its first call and the client sends on every later one;
// sign-in and sign-up attempts, second factors, sessions and short-lived session tokens work as
// the app's sign-in client expects. Codes are not mailed: every code "sent" is the stand-in's
// current code, logged in sentCodes() (and printed by the stand-in program). The provider's page
// approves at once as its provider account and sends the browser back to the redirect address;
// an account the service does not know goes on to a sign-up by transfer.
#pragma once

#include "standinrecords.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class SarnServiceStandIn;

struct SarnStandInFactor
{
    QString strategy; // "totp", "phone_code", "email_code", "backup_code", "passkey", ...
    QString id;       // the phone number's or e-mail address's id, where it has one
    QString safeIdentifier;
};

struct SarnStandInUser
{
    QString id;
    QString email;
    QString password;
    QString firstName;
    QString lastName;
    QList<SarnStandInFactor> secondFactors;
};

// Who the provider's page signs in as: the service knows the address, or takes the account on as
// a sign-up, finished at once or needing more.
struct SarnStandInProviderAccount
{
    QString email;
    QString firstName;
    QString lastName;
    bool signUpCompletes = true;
};

struct SarnStandInSentCode
{
    QString address;
    QString code;
};

class SarnStandInAuth
{
public:
    explicit SarnStandInAuth(SarnServiceStandIn &standIn);

    SarnStandInReply answer(const SarnStandInRequest &request);

    // Ada Lovelace, ada@example.com, password "correct horse battery", no second factor.
    void addUser(SarnStandInUser user);
    const SarnStandInUser *user(const QString &id) const;
    const SarnStandInUser *userWithEmail(const QString &email) const;
    // The code every verification accepts; "424242" by default.
    void setCode(const QString &code) { m_code = code; }
    const QList<SarnStandInSentCode> &sentCodes() const { return m_sentCodes; }
    // Ada's by default.
    void setProviderAccount(SarnStandInProviderAccount account)
    {
        m_providerAccount = std::move(account);
    }
    // How long a session token lives on the stand-in's clock; 60 s by default.
    void setTokenLifetimeMs(qint64 ms) { m_tokenLifetimeMs = ms; }

    // A live session of the user on a device of its own, and a token of it: for tests of the
    // web API that do not sign in first.
    QString issueTokenFor(const QString &userID);
    // The user a live session token stands for.
    std::optional<QString> userOfToken(const QString &token) const;
    // Every session token and device credential handed out so far.
    QStringList issuedSecrets() const;
    int activeSessionCount() const;
    // Forgets every device, sign-in, session and token handed out, as a restart of the service
    // would; the users stay.
    void forgetSessions();

    QString issueUploadSignature(const QString &pathname);
    bool takeUploadSignature(const QString &pathname, const QString &signature);

private:
    struct SignIn
    {
        QString id;
        QString identifier;
        QString userID;
        QString status;
        QString createdSessionID;
        QString oauthRedirect;
        QString oauthNonce;
        bool transferable = false;
    };
    struct SignUp
    {
        QString id;
        QString email;
        QString firstName;
        QString lastName;
        QString status;
        QString createdSessionID;
    };
    struct Session
    {
        QString id;
        QString userID;
        QString clientToken;
        bool active = true;
    };
    struct Token
    {
        QString userID;
        QString sessionID;
        qint64 expiresMs = 0;
    };

    SarnStandInReply reply(const QString &clientToken, const QJsonObject &response,
                           int status = 200) const;
    SarnStandInReply apiError(const QString &clientToken, int status, const QString &code,
                              const QString &message) const;
    QJsonObject clientObject(const QString &clientToken) const;
    QJsonObject userObject(const SarnStandInUser &user) const;
    QJsonObject signInObject(const SignIn &signIn) const;
    QJsonObject signUpObject(const SignUp &signUp) const;
    QString createSession(const QString &userID, const QString &clientToken);
    QString issueToken(const Session &session);
    void sendCode(const QString &address);
    QString newID(const QString &prefix);
    SarnStandInReply oauthPage(const SarnStandInRequest &request);

    SarnServiceStandIn &m_standIn;
    QList<SarnStandInUser> m_users;
    QStringList m_clientTokens;
    QMap<QString, QString> m_lastActiveSession; // client token → session
    QMap<QString, SignIn> m_signIns;
    QMap<QString, SignUp> m_signUps;
    QMap<QString, Session> m_sessions;
    QMap<QString, Token> m_tokens;
    QMap<QString, QString> m_uploadSignatures;
    QList<SarnStandInSentCode> m_sentCodes;
    SarnStandInProviderAccount m_providerAccount{QStringLiteral("ada@example.com"),
                                                 QStringLiteral("Ada"), QStringLiteral("Lovelace")};
    QMap<QString, QString> m_transferableSignIn; // client token → sign-in
    QString m_code = QStringLiteral("424242");
    qint64 m_tokenLifetimeMs = 60'000;
    int m_nextID = 1;
};
