// What the app's sign-in client knows of the hosted sign-in service's records: the user, the
// session, sign-in and sign-up attempts, second factors and the service's errors. Read from the
// service's replies, which are outside input: a field of the wrong type reads as missing.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct AuthUser
{
    QString id;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> primaryEmailAddress;
    QStringList emailAddresses;

    static std::optional<AuthUser> fromObject(const QJsonObject &object);
    bool operator==(const AuthUser &) const = default;
};

struct AuthSession
{
    QString id;
    bool operator==(const AuthSession &) const = default;
};

// A second (or first) factor the service offers; equal when every field is.
struct AuthFactor
{
    QString strategy; // "totp", "phone_code", "email_code", "backup_code", "passkey", ...
    std::optional<QString> safeIdentifier; // the masked address or number, for display
    std::optional<QString> emailAddressId;
    std::optional<QString> phoneNumberId;

    static AuthFactor fromObject(const QJsonObject &object);
    bool operator==(const AuthFactor &) const = default;
};

struct AuthSignInAttempt
{
    QString id;
    QString status; // "needs_second_factor", "needs_client_trust", "complete", ...
    std::optional<QString> createdSessionId;
    std::optional<QList<AuthFactor>> supportedSecondFactors;
    // The address id of the e-mail-code first factor, for sending a new code.
    std::optional<QString> emailCodeAddressId;
    // The provider's page of a social sign-in; whether its account is new to the service.
    std::optional<QString> externalVerificationURL;
    bool isTransferable = false;

    static std::optional<AuthSignInAttempt> fromObject(const QJsonObject &object);
    bool operator==(const AuthSignInAttempt &) const = default;
};

struct AuthSignUpAttempt
{
    QString id;
    std::optional<QString> createdSessionId;
    std::optional<QString> emailAddress;
    std::optional<QString> firstName;
    std::optional<QString> lastName;

    static std::optional<AuthSignUpAttempt> fromObject(const QJsonObject &object);
    bool operator==(const AuthSignUpAttempt &) const = default;
};

// A failure of the sign-in client: the service's own error (a code and its texts), a web sign-in
// the user left, or one the client met itself (no network, a broken reply).
class AuthError
{
public:
    enum class Kind { Service, WebSignInCancelled, Client };

    static AuthError service(QString code, std::optional<QString> message,
                             std::optional<QString> longMessage);
    static AuthError webSignInCancelled();
    static AuthError client(QString description);

    Kind kind() const { return m_kind; }
    const QString &code() const { return m_code; }
    const std::optional<QString> &message() const { return m_message; }
    const std::optional<QString> &longMessage() const { return m_longMessage; }
    // The client's own words for its failures.
    QString description() const;

    bool operator==(const AuthError &) const = default;

private:
    Kind m_kind = Kind::Client;
    QString m_code;
    std::optional<QString> m_message;
    std::optional<QString> m_longMessage;
};
