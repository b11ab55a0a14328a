/*
 * Turns JSON objects into plain records and builds the error values with their display text.
 * Fields are read through one helper that accepts strings only, so absent and mistyped values look
 * the same. A user, sign-in or sign-up without a non-empty id yields no record at all, whereas
 * their other fields may be missing. A factor has no required field and is always produced.
 */
#include "authrecords.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace {

// An empty string counts as present, which is why the callers test the id for emptiness as well.
std::optional<QString> textOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

std::optional<AuthUser> AuthUser::fromObject(const QJsonObject &object)
{
    const auto id = textOf(object, u"id"_s);
    if (!id || id->isEmpty())
        return std::nullopt;
    AuthUser user;
    user.id = *id;
    user.firstName = textOf(object, u"first_name"_s);
    user.lastName = textOf(object, u"last_name"_s);
    const auto primaryID = textOf(object, u"primary_email_address_id"_s);
    // A missing or mistyped list converts to an empty array, leaving the user without addresses
    // rather than failing.
    for (const QJsonValue &entry : object.value(u"email_addresses"_s).toArray()) {
        const auto address = textOf(entry.toObject(), u"email_address"_s);
        if (!address)
            continue;
        user.emailAddresses.append(*address);
        // Two empty optionals compare equal, so without the first test an entry lacking an id
        // would become primary whenever the user names no primary id. If no entry matches, the
        // primary address stays unset.
        if (primaryID && textOf(entry.toObject(), u"id"_s) == primaryID)
            user.primaryEmailAddress = address;
    }
    return user;
}

AuthFactor AuthFactor::fromObject(const QJsonObject &object)
{
    AuthFactor factor;
    // A missing strategy becomes an empty string, which matches none of the strategies compared
    // against here.
    factor.strategy = textOf(object, u"strategy"_s).value_or(QString());
    factor.safeIdentifier = textOf(object, u"safe_identifier"_s);
    factor.emailAddressId = textOf(object, u"email_address_id"_s);
    factor.phoneNumberId = textOf(object, u"phone_number_id"_s);
    return factor;
}

std::optional<AuthSignInAttempt> AuthSignInAttempt::fromObject(const QJsonObject &object)
{
    const auto id = textOf(object, u"id"_s);
    if (!id || id->isEmpty())
        return std::nullopt;
    AuthSignInAttempt attempt;
    attempt.id = *id;
    attempt.status = textOf(object, u"status"_s).value_or(QString());
    attempt.createdSessionId = textOf(object, u"created_session_id"_s);
    // The test keeps "no list given" (none) apart from "an empty list given" (a list with no
    // factors); toArray() alone would merge the two.
    if (object.value(u"supported_second_factors"_s).isArray()) {
        QList<AuthFactor> factors;
        for (const QJsonValue &entry : object.value(u"supported_second_factors"_s).toArray())
            factors.append(AuthFactor::fromObject(entry.toObject()));
        attempt.supportedSecondFactors = factors;
    }
    // The first usable entry wins. Given a password factor, an email_code factor without an
    // address id and an email_code factor with id "a", the first two are passed over and "a" is
    // taken.
    for (const QJsonValue &entry : object.value(u"supported_first_factors"_s).toArray()) {
        const AuthFactor factor = AuthFactor::fromObject(entry.toObject());
        if (factor.strategy == u"email_code"_s && factor.emailAddressId) {
            attempt.emailCodeAddressId = factor.emailAddressId;
            break;
        }
    }
    // A null or absent verification becomes an empty object, so the URL is none and the comparison
    // with "transferable" is false.
    const QJsonObject verification = object.value(u"first_factor_verification"_s).toObject();
    attempt.externalVerificationURL = textOf(verification, u"external_verification_redirect_url"_s);
    attempt.isTransferable = textOf(verification, u"status"_s) == u"transferable"_s;
    return attempt;
}

std::optional<AuthSignUpAttempt> AuthSignUpAttempt::fromObject(const QJsonObject &object)
{
    const auto id = textOf(object, u"id"_s);
    if (!id || id->isEmpty())
        return std::nullopt;
    AuthSignUpAttempt attempt;
    attempt.id = *id;
    attempt.createdSessionId = textOf(object, u"created_session_id"_s);
    attempt.emailAddress = textOf(object, u"email_address"_s);
    attempt.firstName = textOf(object, u"first_name"_s);
    attempt.lastName = textOf(object, u"last_name"_s);
    return attempt;
}

AuthError AuthError::service(QString code, std::optional<QString> message,
                             std::optional<QString> longMessage)
{
    AuthError error;
    error.m_kind = Kind::Service;
    error.m_code = std::move(code);
    error.m_message = std::move(message);
    error.m_longMessage = std::move(longMessage);
    return error;
}

AuthError AuthError::webSignInCancelled()
{
    AuthError error;
    error.m_kind = Kind::WebSignInCancelled;
    return error;
}

AuthError AuthError::client(QString description)
{
    AuthError error;
    error.m_kind = Kind::Client;
    // The text is stored as the message, where description() looks for it; the code stays empty
    // for this kind.
    error.m_message = std::move(description);
    return error;
}

QString AuthError::description() const
{
    switch (m_kind) {
    case Kind::Service:
        // Falls back from the long message to the short one and then to the code: with code "c"
        // and neither message, the text is "c". Only presence decides, not whether the text is
        // empty.
        return m_longMessage.value_or(m_message.value_or(m_code));
    case Kind::WebSignInCancelled:
        return u"The web sign-in was cancelled."_s;
    case Kind::Client:
        return m_message.value_or(QString());
    }
    // Every enumerator returns above; this covers the path after the switch, which has no default
    // case.
    return {};
}
