/*
 * Talks to the sign-in service over HTTP and keeps the signed-in user, the session, the credential
 * and a short-lived session token in step with its answers. Requests go out through call() and
 * come back through takeOutcome(), which stores a renewed credential, turns failures into
 * AuthError and passes the client state to applyClient() before the caller's handler runs. The
 * user and session change through setSignedIn(), which also raises the epoch that makes older
 * answers invalid. The browser sign-in is a chain of such calls around a loopback listener, with a
 * number that lets steps of a finished attempt be ignored.
 */
#include "authclient.h"

#include "authcredentialstore.h"
#include "authloopbackreceiver.h"

#include <service/desktopaccountclient.h>
#include <service/serviceclock.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Returns nothing for a 2xx status and an error otherwise. A 3xx counts as a failure too, because
// call() doesn't follow redirects.
std::optional<AuthError> serviceError(const SarnHttpOutcome &outcome)
{
    if (!outcome.isHTTP) {
        // Without a network error there is no error text worth showing, so a fixed message stands
        // in.
        if (outcome.networkError == QNetworkReply::NoError)
            return AuthError::client(u"The sign-in service's answer was unexpected."_s);
        return AuthError::client(outcome.errorText);
    }
    if (outcome.status >= 200 && outcome.status <= 299)
        return std::nullopt;
    const QJsonObject body = QJsonDocument::fromJson(outcome.body).object();
    // Only the first listed error is used. A body that isn't JSON, or an empty list, yields an
    // empty object here, so the code is missing and the plain status message below is returned
    // instead.
    const QJsonObject first = body.value(u"errors"_s).toArray().first().toObject();
    const QJsonValue code = first.value(u"code"_s);
    if (!code.isString())
        return AuthError::client(u"The sign-in service returned status "_s +
                                 QString::number(outcome.status) + u"."_s);
    const auto text = [&first](const QString &key) -> std::optional<QString> {
        const QJsonValue value = first.value(key);
        return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
    };
    return AuthError::service(code.toString(), text(u"message"_s), text(u"long_message"_s));
}

// When a token stops working: the "exp" of its payload, in milliseconds.
std::optional<qint64> tokenExpiry(const QString &jwt)
{
    const QStringList parts = jwt.split(u'.');
    // A JWT has three dot-separated parts, and the payload is the middle one.
    if (parts.size() != 3)
        return std::nullopt;
    const QByteArray payload = QByteArray::fromBase64(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const QJsonValue exp = QJsonDocument::fromJson(payload).object().value(u"exp"_s);
    if (!exp.isDouble())
        return std::nullopt;
    // The payload counts in seconds, while the service clock is read in milliseconds: 1700000000
    // becomes 1700000000000. A fraction of a second is cut off.
    return qint64(exp.toDouble()) * 1000;
}

QString strategyOf(AuthClient::SecondFactorKind kind)
{
    switch (kind) {
    case AuthClient::SecondFactorKind::PhoneCode:
        return u"phone_code"_s;
    case AuthClient::SecondFactorKind::EmailCode:
        return u"email_code"_s;
    case AuthClient::SecondFactorKind::AuthenticatorCode:
        return u"totp"_s;
    case AuthClient::SecondFactorKind::BackupCode:
        return u"backup_code"_s;
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new kind is not handled.
    return {};
}

// Values are percent-encoded before they are added because QUrlQuery leaves a plain "+" as it is,
// and a form decoder reads that as a space. An address such as "a+b@c" therefore carries its plus
// sign as "%2B". Names are added unencoded, so they must be plain words.
QUrlQuery form(std::initializer_list<std::pair<QString, QString>> fields)
{
    QUrlQuery made;
    for (const auto &[name, value] : fields)
        made.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    return made;
}

// Encodes an id so that it stays a single path segment: "a/b" becomes "a%2Fb" and cannot add a
// level to the path.
QString segment(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// The path of a step of a sign-in attempt ("attempt_first_factor", …).
QString signInStepPath(const AuthSignInAttempt &attempt, QStringView step)
{
    return u"v1/client/sign_ins/"_s + segment(attempt.id) + u'/' + step;
}

QString signUpStepPath(const AuthSignUpAttempt &attempt, QStringView step)
{
    return u"v1/client/sign_ups/"_s + segment(attempt.id) + u'/' + step;
}

} // namespace

AuthClient::AuthClient(QUrl baseURL, QNetworkAccessManager &network, SarnServiceClock &clock,
                       AuthCredentialStore &credentials, QObject *parent)
    : QObject(parent)
    , m_baseURL(std::move(baseURL))
    , m_network(network)
    , m_clock(clock)
    , m_credentials(credentials)
{}

// A sign-in in the browser while it runs: the listener the browser comes back to, the wait for
// it, and the sign-in the service made.
struct AuthClient::WebSignIn
{
    // Taken from a growing counter. Handlers hold this number rather than a pointer, so one that
    // runs late can tell that its sign-in is over.
    quint64 number = 0;
    std::unique_ptr<AuthLoopbackReceiver> receiver;
    // Limits the wait for the browser only; it is reset as soon as the browser comes back.
    std::unique_ptr<SarnServiceTimer> timeout;
    // Empty until the service has answered the first request. A browser return before that is
    // ignored.
    std::optional<AuthSignInAttempt> attempt;
    AuthCallback<AuthTransferResult> done;
};

// Defined here, after WebSignIn, because the owning pointer to it can only be destroyed where the
// type is complete.
AuthClient::~AuthClient() = default;

// Sends one request and hands its answer to takeOutcome(). The fields become the query of a GET
// and the form body of a POST; a DELETE drops them, so its callers pass none.
void AuthClient::call(
    const QByteArray &method, const QString &path, const QUrlQuery &fields,
    std::function<void(const std::optional<AuthError> &, const QJsonObject &)> done)
{
    QUrl url = m_baseURL;
    QString base = url.path(QUrl::FullyEncoded);
    if (!base.endsWith(u'/'))
        base += u'/';
    // The base path is read fully encoded and the ids in path are already encoded, so the joined
    // text is set as it is; decoding mode would encode their percent signs again. A base path of
    // "/api" gives "/api/v1/client", and an empty one gives "/v1/client".
    url.setPath(base + path, QUrl::StrictMode);
    if (method == "GET" && !fields.isEmpty()) {
        url.setQuery(fields);
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // A redirect comes back as its own 3xx answer, so the authorization header isn't carried on to
    // another address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // Zero turns off Qt's own transfer timeout, leaving the limits passed to the call below.
    request.setTransferTimeout(0);
    request.setRawHeader("accept", "application/json");
    // The credential goes out exactly as the service last sent it, with no scheme word added.
    // Before the first one arrives the header is left out.
    if (m_credential)
        request.setRawHeader("authorization", m_credential->toUtf8());
    std::optional<QByteArray> body;
    if (method != "GET" && method != "DELETE") {
        request.setRawHeader("content-type", "application/x-www-form-urlencoded");
        body = fields.toString(QUrl::FullyEncoded).toUtf8();
    }
    // The epoch is copied when the request starts. If it starts at 4 and the account changes
    // meanwhile, m_epoch is 5 when the answer arrives and takeOutcome() refuses it.
    const quint64 epoch = m_epoch;
    SarnDesktopCall::start(m_network, m_clock, request, method, SarnReplyKind::Record, body,
                           nullptr, {60s, 600s}, this,
                           [this, epoch, done = std::move(done)](const SarnHttpOutcome &outcome) {
                               takeOutcome(epoch, outcome, done);
                           });
}

void AuthClient::takeOutcome(
    quint64 epoch, const SarnHttpOutcome &outcome,
    const std::function<void(const std::optional<AuthError> &, const QJsonObject &)> &done)
{
    // This check has to come first: a late answer for the previous account must not replace the
    // credential or the signed-in user. The caller still hears back, with an error.
    if (epoch != m_epoch) {
        done(AuthError::client(u"The signed-in account changed while this step ran."_s), {});
        return;
    }
    // Runs before the error check, so a credential renewed by a failed request is kept as well.
    // Header names are compared in lower case since HTTP doesn't distinguish case, and an empty
    // value doesn't erase the credential in use.
    for (const auto &header : outcome.headers) {
        if (header.first.toLower() != "authorization" || header.second.isEmpty())
            continue;
        const QString credential = QString::fromUtf8(header.second);
        // An unset m_credential compares unequal to any string, so the first credential is saved
        // too, while a repeated one causes no further write.
        if (credential != m_credential) {
            m_credential = credential;
            m_credentials.save(credential);
        }
    }
    if (const auto error = serviceError(outcome)) {
        done(error, {});
        return;
    }
    const QJsonObject body = QJsonDocument::fromJson(outcome.body).object();
    // The client state is applied before done runs, so the handler of a completed sign-in already
    // finds the new user and session in place. Applying it may raise the epoch, which no longer
    // affects this answer but does refuse the others still on their way.
    if (body.value(u"client"_s).isObject())
        applyClient(body.value(u"client"_s).toObject());
    // A token's answer is the record itself; every other one wraps it beside the client.
    done(std::nullopt, body.contains(u"response"_s) ? body.value(u"response"_s).toObject() : body);
}

// Takes over the service's view of who is signed in. With no active session id, no listed session
// of that id, or a user record that cannot be read, both values stay empty and the account counts
// as signed out.
void AuthClient::applyClient(const QJsonObject &client)
{
    const QJsonValue active = client.value(u"last_active_session_id"_s);
    std::optional<AuthSession> session;
    std::optional<AuthUser> user;
    if (active.isString()) {
        for (const QJsonValue &entry : client.value(u"sessions"_s).toArray()) {
            const QJsonObject object = entry.toObject();
            if (object.value(u"id"_s).toString() != active.toString())
                continue;
            user = AuthUser::fromObject(object.value(u"user"_s).toObject());
            if (user)
                session = AuthSession{active.toString()};
        }
    }
    setSignedIn(std::move(user), std::move(session));
}

// Stores the user and the session together and then announces what changed. All comparisons are
// made before the members are overwritten, and the signals come after both are set, so a slot sees
// a matching pair.
void AuthClient::setSignedIn(std::optional<AuthUser> user, std::optional<AuthSession> session)
{
    const bool userIDChanged = (m_user ? m_user->id : QString()) != (user ? user->id : QString());
    const bool userChanged = m_user != user;
    const bool sessionChanged = m_session != session;
    // Only a different user id, including a change from or to none, makes pending answers and the
    // cached token invalid. The same user with a new name emits currentUserChanged() but keeps the
    // epoch and the token.
    if (userIDChanged) {
        ++m_epoch;
        m_token.reset();
    }
    // Cleared only by a user signing in, so the mark endSession() sets just before it empties the
    // user survives that call.
    if (user)
        m_sessionEnded = false;
    m_user = std::move(user);
    m_session = std::move(session);
    if (sessionChanged)
        Q_EMIT currentSessionChanged();
    if (userChanged)
        Q_EMIT currentUserChanged();
}

bool AuthClient::keepsSignInAcrossRuns() const
{
    return m_credentials.keepsAcrossRuns();
}

// Loads the stored credential first, because the request that follows must carry it. The user and
// session are filled in by takeOutcome() from the answer; done only reports success or failure.
// The request is made even when nothing was stored.
void AuthClient::restore(AuthCallback<AuthDone> done)
{
    m_credentials.load(this, [this, done = std::move(done)](std::optional<QString> credential) {
        if (credential && !credential->isEmpty())
            m_credential = credential;
        call("GET", u"v1/client"_s, {},
             [done](const std::optional<AuthError> &error, const QJsonObject &) {
                 if (error)
                     done(*error);
                 else
                     done(AuthDone{});
             });
    });
}

// The shared shape of the sign-in and sign-up steps: post a form, then read the answer as an
// attempt record. A successful status with an unreadable record is reported as an error, so done
// gets either a usable attempt or a reason.
template<class Attempt>
void AuthClient::attemptCall(const QString &path, const QUrlQuery &fields,
                             AuthCallback<Attempt> done)
{
    call("POST", path, fields,
         [done = std::move(done)](const std::optional<AuthError> &error,
                                  const QJsonObject &response) {
             if (error) {
                 done(*error);
                 return;
             }
             if (auto attempt = Attempt::fromObject(response))
                 done(*attempt);
             else
                 done(AuthError::client(u"The sign-in service's answer was unexpected."_s));
         });
}

void AuthClient::signInWithEmailCode(const QString &identifier,
                                     AuthCallback<AuthSignInAttempt> done)
{
    attemptCall<AuthSignInAttempt>(
        u"v1/client/sign_ins"_s,
        form({{u"identifier"_s, identifier}, {u"strategy"_s, u"email_code"_s}}), std::move(done));
}

// Names no strategy, unlike signInWithEmailCode(); the attempt it returns supplies the id that
// attemptPassword() needs.
void AuthClient::createSignIn(const QString &identifier, AuthCallback<AuthSignInAttempt> done)
{
    attemptCall<AuthSignInAttempt>(u"v1/client/sign_ins"_s, form({{u"identifier"_s, identifier}}),
                                   std::move(done));
}

void AuthClient::attemptPassword(const AuthSignInAttempt &attempt, const QString &password,
                                 AuthCallback<AuthSignInAttempt> done)
{
    attemptCall<AuthSignInAttempt>(
        signInStepPath(attempt, u"attempt_first_factor"),
        form({{u"strategy"_s, u"password"_s}, {u"password"_s, password}}), std::move(done));
}

void AuthClient::attemptFirstFactorCode(const AuthSignInAttempt &attempt, const QString &code,
                                        AuthCallback<AuthSignInAttempt> done)
{
    attemptCall<AuthSignInAttempt>(signInStepPath(attempt, u"attempt_first_factor"),
                                   form({{u"strategy"_s, u"email_code"_s}, {u"code"_s, code}}),
                                   std::move(done));
}

// The address id comes from the attempt itself. When the attempt has none, an empty id is sent and
// the service decides the outcome.
void AuthClient::prepareEmailCodeFirstFactor(const AuthSignInAttempt &attempt,
                                             AuthCallback<AuthSignInAttempt> done)
{
    attemptCall<AuthSignInAttempt>(
        signInStepPath(attempt, u"prepare_first_factor"),
        form({{u"strategy"_s, u"email_code"_s},
              {u"email_address_id"_s, attempt.emailCodeAddressId.value_or(QString())}}),
        std::move(done));
}

void AuthClient::preparePhoneCodeSecondFactor(const AuthSignInAttempt &attempt,
                                              const QString &phoneNumberId,
                                              AuthCallback<AuthSignInAttempt> done)
{
    prepareSecondFactor(attempt, u"phone_code"_s, u"phone_number_id"_s, phoneNumberId,
                        std::move(done));
}

void AuthClient::prepareEmailCodeSecondFactor(const AuthSignInAttempt &attempt,
                                              const QString &emailAddressId,
                                              AuthCallback<AuthSignInAttempt> done)
{
    prepareSecondFactor(attempt, u"email_code"_s, u"email_address_id"_s, emailAddressId,
                        std::move(done));
}

// The field that holds the destination depends on the strategy, phone_number_id or
// email_address_id, so its name is passed in along with its value.
void AuthClient::prepareSecondFactor(const AuthSignInAttempt &attempt, const QString &strategy,
                                     const QString &destinationKey, const QString &destinationId,
                                     AuthCallback<AuthSignInAttempt> done)
{
    attemptCall<AuthSignInAttempt>(
        signInStepPath(attempt, u"prepare_second_factor"),
        form({{u"strategy"_s, strategy}, {destinationKey, destinationId}}), std::move(done));
}

// All kinds of second factor go to the same step and differ only in the strategy word: an
// authenticator code is sent as "totp", for example.
void AuthClient::attemptSecondFactor(const AuthSignInAttempt &attempt, SecondFactorKind kind,
                                     const QString &code, AuthCallback<AuthSignInAttempt> done)
{
    attemptCall<AuthSignInAttempt>(signInStepPath(attempt, u"attempt_second_factor"),
                                   form({{u"strategy"_s, strategyOf(kind)}, {u"code"_s, code}}),
                                   std::move(done));
}

void AuthClient::signUp(const QString &emailAddress, const QString &firstName,
                        const QString &lastName, bool legalAccepted,
                        AuthCallback<AuthSignUpAttempt> done)
{
    attemptCall<AuthSignUpAttempt>(
        u"v1/client/sign_ups"_s,
        form({{u"email_address"_s, emailAddress},
              {u"first_name"_s, firstName},
              {u"last_name"_s, lastName},
              {u"legal_accepted"_s, legalAccepted ? u"true"_s : u"false"_s}}),
        std::move(done));
}

void AuthClient::sendEmailCode(const AuthSignUpAttempt &attempt,
                               AuthCallback<AuthSignUpAttempt> done)
{
    attemptCall<AuthSignUpAttempt>(signUpStepPath(attempt, u"prepare_verification"),
                                   form({{u"strategy"_s, u"email_code"_s}}), std::move(done));
}

void AuthClient::attemptEmailCode(const AuthSignUpAttempt &attempt, const QString &code,
                                  AuthCallback<AuthSignUpAttempt> done)
{
    attemptCall<AuthSignUpAttempt>(signUpStepPath(attempt, u"attempt_verification"),
                                   form({{u"strategy"_s, u"email_code"_s}, {u"code"_s, code}}),
                                   std::move(done));
}

// Sets no session here. The change arrives through applyClient() when the answer carries the
// client, before done is called.
void AuthClient::setActiveSession(const QString &sessionId, AuthCallback<AuthDone> done)
{
    call("POST", u"v1/client/sessions/"_s + segment(sessionId) + u"/touch"_s, {},
         [done = std::move(done)](const std::optional<AuthError> &error, const QJsonObject &) {
             if (error)
                 done(*error);
             else
                 done(AuthDone{});
         });
}

// Gives a token for the current session, from the cache when possible. With no session, or with a
// cached token, done runs before this method returns, so callers must be ready for that. An empty
// result without an error means there is no token to use.
void AuthClient::getToken(AuthCallback<std::optional<QString>> done)
{
    if (!m_session) {
        done(std::optional<QString>());
        return;
    }
    const QString sessionId = m_session->id;
    // The session id is compared because the session can change while the user, and so the cached
    // token, stays. More than ten seconds must remain: a token with 10,001 ms left is reused, one
    // with exactly 10,000 ms is replaced, so that it doesn't run out on its way.
    if (m_token && m_token->sessionId == sessionId &&
        m_token->expiresMs - m_clock.nowMs() > 10'000) {
        done(std::optional<QString>(m_token->jwt));
        return;
    }
    call("POST", u"v1/client/sessions/"_s + segment(sessionId) + u"/tokens"_s, {},
         [this, sessionId, done = std::move(done)](const std::optional<AuthError> &error,
                                                   const QJsonObject &response) {
             if (error) {
                 // Only this code proves that the session is gone. Network trouble and other
                 // errors leave the user signed in.
                 if (error->kind() == AuthError::Kind::Service &&
                     error->code() == u"session_not_found"_s)
                     endSession(sessionId);
                 done(*error);
                 return;
             }
             const QJsonValue jwt = response.value(u"jwt"_s);
             if (!jwt.isString() || jwt.toString().isEmpty()) {
                 done(std::optional<QString>());
                 return;
             }
             // A token whose expiry cannot be read is still handed out, but not cached, so the
             // next call asks for another.
             if (const auto expires = tokenExpiry(jwt.toString()))
                 m_token = CachedToken{sessionId, jwt.toString(), *expires};
             done(std::optional<QString>(jwt.toString()));
         });
}

void AuthClient::endSession(const QString &sessionId)
{
    // Only the session signed in now; the answer about an older one changes nothing.
    if (!m_session || m_session->id != sessionId)
        return;
    // Set before the user is emptied, so slots of the change signals can already tell an ended
    // session from a chosen sign-out. sessionEnded() follows those signals.
    m_sessionEnded = true;
    setSignedIn(std::nullopt, std::nullopt);
    Q_EMIT sessionEnded();
}

// Called with a token that was refused elsewhere, to find out whether the session itself has
// ended. Dropping the cached token forces getToken() to ask the service, and a session_not_found
// answer then ends the session.
void AuthClient::bearerTokenRefused(const QString &token)
{
    // A token already replaced says nothing about the session now.
    if (!m_session || (m_token && m_token->jwt != token))
        return;
    m_token.reset();
    // Several requests may be refused with the same token at once. The first starts the check; the
    // others pass the test above, since the cache is now empty, and stop here.
    if (m_isCheckingSession)
        return;
    m_isCheckingSession = true;
    getToken([this](const AuthResult<std::optional<QString>> &) { m_isCheckingSession = false; });
}

// The epoch is raised before the request is made, so the request carries the new value and its own
// answer is accepted. If it fails, the user stays signed in, and the next getToken() fetches a
// fresh token.
void AuthClient::signOut(AuthCallback<AuthDone> done)
{
    // Every reply still on its way belongs to the account that is leaving.
    ++m_epoch;
    m_token.reset();
    call(
        "DELETE", u"v1/client/sessions"_s, {},
        [this, done = std::move(done)](const std::optional<AuthError> &error, const QJsonObject &) {
            if (error) {
                done(*error);
                return;
            }
            setSignedIn(std::nullopt, std::nullopt);
            done(AuthDone{});
        });
}

// Starts a Google sign-in in the browser and returns its number, which cancelWebSignIn() takes.
// Only one runs at a time; a running one is cancelled first. The steps are: listen on loopback,
// create the sign-in with that redirect address, open the page, then wait for browserReturned().
quint64 AuthClient::signInWithOAuth(AuthCallback<AuthTransferResult> done)
{
    if (m_webSignIn)
        cancelWebSignIn(m_webSignIn->number);
    const quint64 number = ++m_lastWebSignIn;
    auto pending = std::make_unique<WebSignIn>();
    pending->number = number;
    pending->done = std::move(done);
    pending->receiver = std::make_unique<AuthLoopbackReceiver>();
    const bool listening = pending->receiver->listen();
    const QUrl redirect = pending->receiver->redirectURL();
    connect(pending->receiver.get(), &AuthLoopbackReceiver::received, this,
            [this, number](const QString &nonce) { browserReturned(number, nonce); });
    // If the browser doesn't come back within five minutes, the sign-in ends with the same error
    // as a cancelled one.
    pending->timeout = m_clock.start(
        5min, this, [this, number] { finishWebSignIn(number, AuthError::webSignInCancelled()); });
    // Stored before any request is made, because the handlers look the sign-in up here by number.
    m_webSignIn = std::move(pending);
    if (!listening) {
        // Put off to the next turn of the event loop, so the caller has the number before done
        // runs.
        QTimer::singleShot(0, this, [this, number] {
            finishWebSignIn(number,
                            AuthError::client(u"The browser's answer cannot be received here."_s));
        });
        return number;
    }
    call("POST", u"v1/client/sign_ins"_s,
         form({{u"strategy"_s, u"oauth_google"_s},
               {u"redirect_url"_s, redirect.toString(QUrl::FullyEncoded)}}),
         webSignInAnswer(number, [this, number](const QJsonObject &response) {
             const auto attempt = AuthSignInAttempt::fromObject(response);
             const QUrl page(attempt ? attempt->externalVerificationURL.value_or(QString())
                                     : QString(),
                             QUrl::StrictMode);
             // The browser opens only a web page of the service's kind (https, or http on
             // loopback), never a file or another program's address.
             if (!attempt || !sarn::isAllowedServiceURL(page)) {
                 finishWebSignIn(
                     number, AuthError::client(u"The sign-in service's answer was unexpected."_s));
                 return;
             }
             // Kept before the page opens, since browserReturned() needs its id and ignores a
             // return without it.
             m_webSignIn->attempt = *attempt;
             if (!m_openURL->openPage(page))
                 finishWebSignIn(number, AuthError::client(u"The browser could not be opened."_s));
         }));
    return number;
}

// Wraps the handler of a browser sign-in step. It drops the answer when that sign-in is over, ends
// the sign-in on an error, and otherwise runs then, which may therefore use m_webSignIn without
// testing it.
std::function<void(const std::optional<AuthError> &, const QJsonObject &)>
AuthClient::webSignInAnswer(quint64 number, std::function<void(const QJsonObject &)> then)
{
    return [this, number, then = std::move(then)](const std::optional<AuthError> &error,
                                                  const QJsonObject &response) {
        if (!isCurrentWebSignIn(number))
            return;
        if (error) {
            finishWebSignIn(number, *error);
            return;
        }
        then(response);
    };
}

bool AuthClient::isCurrentWebSignIn(quint64 number) const
{
    return m_webSignIn && m_webSignIn->number == number;
}

// Continues once the browser has reached the loopback listener: reads the sign-in again with the
// nonce it brought, then finishes with a sign-in or turns it into a sign-up.
void AuthClient::browserReturned(quint64 number, const QString &nonce)
{
    if (!isCurrentWebSignIn(number) || !m_webSignIn->attempt)
        return;
    m_webSignIn->timeout.reset();
    QUrlQuery query;
    query.addQueryItem(u"rotating_token_nonce"_s,
                       QString::fromLatin1(QUrl::toPercentEncoding(nonce)));
    call("GET", u"v1/client/sign_ins/"_s + segment(m_webSignIn->attempt->id), query,
         webSignInAnswer(number, [this, number](const QJsonObject &response) {
             const auto attempt = AuthSignInAttempt::fromObject(response);
             if (!attempt) {
                 finishWebSignIn(
                     number, AuthError::client(u"The sign-in service's answer was unexpected."_s));
                 return;
             }
             // A created session means the sign-in is complete. Without one, an attempt that
             // cannot be transferred is handed over as it stands, so the caller must check what it
             // still needs. Only a transferable attempt without a session goes on to the sign-up.
             if (attempt->createdSessionId || !attempt->isTransferable) {
                 finishWebSignIn(number, AuthTransferResult{attempt, std::nullopt});
                 return;
             }
             // The provider's account is new to the service: it becomes a sign-up.
             call("POST", u"v1/client/sign_ups"_s, form({{u"transfer"_s, u"true"_s}}),
                  webSignInAnswer(number, [this, number](const QJsonObject &made) {
                      const auto signUp = AuthSignUpAttempt::fromObject(made);
                      if (signUp)
                          finishWebSignIn(number, AuthTransferResult{std::nullopt, signUp});
                      else
                          finishWebSignIn(
                              number,
                              AuthError::client(u"The sign-in service's answer was unexpected."_s));
                  }));
         }));
}

void AuthClient::finishWebSignIn(quint64 number, const AuthResult<AuthTransferResult> &result)
{
    if (!isCurrentWebSignIn(number))
        return;
    // Moved out before done runs: m_webSignIn is then empty, later steps with this number do
    // nothing, and done may start another sign-in.
    std::unique_ptr<WebSignIn> finished = std::move(m_webSignIn);
    // The listener may be the sender of this very call: it goes once that is over.
    finished->receiver->stop();
    finished->receiver.release()->deleteLater();
    finished->done(result);
}

// Ends a running browser sign-in and does nothing for a number that is already over. An answer
// still on its way finds no sign-in of its number, so done runs once, with the cancelled error.
void AuthClient::cancelWebSignIn(quint64 number)
{
    if (!isCurrentWebSignIn(number))
        return;
    std::unique_ptr<WebSignIn> cancelled = std::move(m_webSignIn);
    cancelled->receiver->stop();
    cancelled->receiver.release()->deleteLater();
    // On the next turn: the one cancelling may be going away.
    QTimer::singleShot(
        0, this, [done = std::move(cancelled->done)] { done(AuthError::webSignInCancelled()); });
}
