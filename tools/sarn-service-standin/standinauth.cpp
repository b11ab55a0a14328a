/*
 * Plays the sign-in service: form posts under /v1/client become sign-ins, sign-ups, sessions and
 * expiring tokens, and /oauth/authorize stands for the provider's page. A caller is known by the
 * client token in its authorization header, which the /v1/ replies hand back and to which sessions
 * are tied. A sign-in goes from needs_first_factor, by way of needs_second_factor if the user has
 * such factors, to complete, when its session is created. That session then issues tokens, which
 * userOfToken() resolves to a user for as long as both token and session are valid.
 */
#include "standinauth.h"

#include "standin.h"

#include <service/serviceclock.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

// Turns the bytes into Base64 with the URL alphabet, which needs no escaping in a query or a
// header: 18 bytes give 24 characters, 24 bytes give 32.
QString randomText(int bytes = 18)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return QString::fromLatin1(
        raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The form body of a call, as the client sends it.
QUrlQuery formOf(const SarnStandInRequest &request)
{
    return QUrlQuery(QString::fromUtf8(request.body));
}

// Decodes percent escapes, so "a%20b" reads as "a b", but leaves a plus sign as it is. A missing
// field reads as empty text.
QString field(const QUrlQuery &form, const QString &name)
{
    return form.queryItemValue(name, QUrl::FullyDecoded);
}

// Lets an unset value, such as the session ID of an unfinished sign-in, go out as JSON null
// instead of "".
QJsonValue orNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

} // namespace

SarnStandInAuth::SarnStandInAuth(SarnServiceStandIn &standIn)
    : m_standIn(standIn)
{
    addUser({u"user_ada"_s,
             u"ada@example.com"_s,
             u"correct horse battery"_s,
             u"Ada"_s,
             u"Lovelace"_s,
             {}});
}

// Does not look for duplicates; with two users of one ID or address, the lookups below return the
// one added first.
void SarnStandInAuth::addUser(SarnStandInUser user)
{
    m_users.append(std::move(user));
}

// The pointer leads into m_users, so use it before another user is added. Null when the ID is
// unknown or empty.
const SarnStandInUser *SarnStandInAuth::user(const QString &id) const
{
    for (const SarnStandInUser &candidate : m_users) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

// The comparison is exact, upper and lower case included.
const SarnStandInUser *SarnStandInAuth::userWithEmail(const QString &email) const
{
    for (const SarnStandInUser &candidate : m_users) {
        if (candidate.email == email)
            return &candidate;
    }
    return nullptr;
}

// Looks the whole token up in m_tokens instead of reading its payload, so only tokens issued here
// and not yet forgotten can resolve.
std::optional<QString> SarnStandInAuth::userOfToken(const QString &token) const
{
    const auto found = m_tokens.constFind(token);
    // The expiry itself is already too late: a token with expiresMs 5000 works at 4999 and is
    // refused at 5000.
    if (found == m_tokens.cend() || found->expiresMs <= m_standIn.clock().nowMs())
        return std::nullopt;
    // Ending a session thus ends all its tokens at once, although they stay in m_tokens.
    const auto session = m_sessions.constFind(found->sessionID);
    if (session == m_sessions.cend() || !session->active)
        return std::nullopt;
    return found->userID;
}

// Includes expired tokens and those of ended sessions, since only forgetSessions() removes them.
// Upload signatures and nonces are not listed.
QStringList SarnStandInAuth::issuedSecrets() const
{
    return m_clientTokens + m_tokens.keys();
}

int SarnStandInAuth::activeSessionCount() const
{
    return int(std::count_if(m_sessions.cbegin(), m_sessions.cend(),
                             [](const Session &session) { return session.active; }));
}

// Users, sent codes, upload signatures and the ID counter stay, so later IDs do not repeat earlier
// ones. A client that comes back with its old token is given a new one by answer().
void SarnStandInAuth::forgetSessions()
{
    m_clientTokens.clear();
    m_lastActiveSession.clear();
    m_signIns.clear();
    m_signUps.clear();
    m_sessions.clear();
    m_tokens.clear();
    m_transferableSignIn.clear();
}

// Keeps one signature per pathname: a second call for the same pathname replaces the first
// signature.
QString SarnStandInAuth::issueUploadSignature(const QString &pathname)
{
    const QString signature = randomText();
    m_uploadSignatures.insert(pathname, signature);
    return signature;
}

bool SarnStandInAuth::takeUploadSignature(const QString &pathname, const QString &signature)
{
    // An unknown pathname yields an empty string, which would equal an empty signature without the
    // first test. A wrong signature leaves the stored one usable.
    if (signature.isEmpty() || m_uploadSignatures.value(pathname) != signature)
        return false;
    // Removed on success, so each signature serves one upload.
    m_uploadSignatures.remove(pathname);
    return true;
}

// One counter serves all prefixes: if it stands at 7, a sign-in gets sia_7 and the session after
// it sess_8.
QString SarnStandInAuth::newID(const QString &prefix)
{
    return prefix + QString::number(m_nextID++);
}

// Nothing leaves the process: the address and the current code are only recorded.
void SarnStandInAuth::sendCode(const QString &address)
{
    m_sentCodes.append({address, m_code});
}

QJsonObject SarnStandInAuth::userObject(const SarnStandInUser &user) const
{
    // The address ID is derived from the user ID, as in email_user_7 for user_7. signInObject()
    // builds the same text, so a client can match the two.
    return {{u"id"_s, user.id},
            {u"first_name"_s, orNull(user.firstName)},
            {u"last_name"_s, orNull(user.lastName)},
            {u"primary_email_address_id"_s, QString(u"email_"_s + user.id)},
            {u"email_addresses"_s, QJsonArray{QJsonObject{{u"id"_s, QString(u"email_"_s + user.id)},
                                                          {u"email_address"_s, user.email}}}}};
}

// Lists the active sessions of this one client; ended ones stay in m_sessions but are left out.
QJsonObject SarnStandInAuth::clientObject(const QString &clientToken) const
{
    QJsonArray sessions;
    for (const Session &session : m_sessions) {
        if (session.clientToken != clientToken || !session.active)
            continue;
        const SarnStandInUser *owner = user(session.userID);
        sessions.append(QJsonObject{{u"id"_s, session.id},
                                    {u"status"_s, u"active"_s},
                                    {u"user"_s, owner ? userObject(*owner) : QJsonObject()}});
    }
    // A session that was touched and has since ended must not be reported as the last active one.
    QString lastActive = m_lastActiveSession.value(clientToken);
    if (!m_sessions.value(lastActive).active)
        lastActive.clear();
    return {{u"object"_s, u"client"_s},
            {u"sessions"_s, sessions},
            {u"last_active_session_id"_s, orNull(lastActive)}};
}

// Describes the sign-in as it stands now. While no user is known, as for a new provider account,
// the first factors are empty and the second factors null.
QJsonObject SarnStandInAuth::signInObject(const SignIn &signIn) const
{
    QJsonArray firstFactors;
    QJsonValue secondFactors = QJsonValue::Null;
    if (const SarnStandInUser *owner = user(signIn.userID)) {
        firstFactors.append(QJsonObject{{u"strategy"_s, u"email_code"_s},
                                        {u"email_address_id"_s, QString(u"email_"_s + owner->id)},
                                        {u"safe_identifier"_s, owner->email}});
        firstFactors.append(QJsonObject{{u"strategy"_s, u"password"_s}});
        // A user without second factors gets null here, not an empty array.
        if (!owner->secondFactors.isEmpty()) {
            QJsonArray factors;
            for (const SarnStandInFactor &factor : owner->secondFactors) {
                QJsonObject object{{u"strategy"_s, factor.strategy}};
                if (!factor.safeIdentifier.isEmpty())
                    object.insert(u"safe_identifier"_s, factor.safeIdentifier);
                // The strategy decides under which name the factor's ID goes out; a factor that is
                // neither phone_code nor email_code carries none.
                if (factor.strategy == u"phone_code"_s)
                    object.insert(u"phone_number_id"_s, factor.id);
                if (factor.strategy == u"email_code"_s)
                    object.insert(u"email_address_id"_s, factor.id);
                factors.append(object);
            }
            secondFactors = factors;
        }
    }
    QJsonObject verification{
        {u"status"_s, signIn.transferable ? u"transferable"_s : u"unverified"_s}};
    // Only a provider sign-in has a redirect, and so a page to open: oauthPage(), which finds the
    // sign-in again by this ID.
    if (!signIn.oauthRedirect.isEmpty())
        verification.insert(
            u"external_verification_redirect_url"_s,
            QString(m_standIn.baseURL().toString() + u"oauth/authorize?sign_in="_s + signIn.id));
    return {{u"object"_s, u"sign_in"_s},
            {u"id"_s, signIn.id},
            {u"status"_s, signIn.status},
            {u"identifier"_s, signIn.identifier},
            {u"supported_first_factors"_s, firstFactors},
            {u"supported_second_factors"_s, secondFactors},
            {u"first_factor_verification"_s, verification},
            {u"created_session_id"_s, orNull(signIn.createdSessionID)}};
}

QJsonObject SarnStandInAuth::signUpObject(const SignUp &signUp) const
{
    return {{u"object"_s, u"sign_up"_s},
            {u"id"_s, signUp.id},
            {u"status"_s, signUp.status},
            {u"email_address"_s, orNull(signUp.email)},
            {u"first_name"_s, orNull(signUp.firstName)},
            {u"last_name"_s, orNull(signUp.lastName)},
            {u"created_session_id"_s, orNull(signUp.createdSessionID)}};
}

// Puts the client's current sessions beside the response, so changes to sessions have to be made
// before this is called.
SarnStandInReply SarnStandInAuth::reply(const QString &clientToken, const QJsonObject &response,
                                        int status) const
{
    SarnStandInReply made = SarnStandInReply::json(
        status, QJsonDocument(QJsonObject{{u"response"_s, response},
                                          {u"client"_s, clientObject(clientToken)}})
                    .toJson(QJsonDocument::Compact));
    // This is how a new caller learns its token.
    made.headers.append({"authorization", clientToken.toUtf8()});
    return made;
}

// Carries the client token like a successful reply, so a caller whose first request fails still
// learns it.
SarnStandInReply SarnStandInAuth::apiError(const QString &clientToken, int status,
                                           const QString &code, const QString &message) const
{
    const QJsonObject error{{u"code"_s, code},
                            {u"message"_s, message},
                            {u"long_message"_s, QString(message + u" (stand-in)"_s)}};
    SarnStandInReply made =
        SarnStandInReply::json(status, QJsonDocument(QJsonObject{{u"errors"_s, QJsonArray{error}}})
                                           .toJson(QJsonDocument::Compact));
    made.headers.append({"authorization", clientToken.toUtf8()});
    return made;
}

// The new session is active at once, but becomes the client's last active one only through the
// touch route.
QString SarnStandInAuth::createSession(const QString &userID, const QString &clientToken)
{
    const QString id = newID(u"sess_"_s);
    m_sessions.insert(id, {id, userID, clientToken, true});
    return id;
}

QString SarnStandInAuth::issueToken(const Session &session)
{
    const qint64 expires = m_standIn.clock().nowMs() + m_tokenLifetimeMs;
    const QByteArray payload =
        QJsonDocument(QJsonObject{{u"sub"_s, session.userID},
                                  {u"sid"_s, session.id},
                                  {u"exp"_s, expires / 1000}})
            .toJson(QJsonDocument::Compact)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // Has the three dotted parts of a JWT, but the last is random text and no signature. It also
    // keeps two tokens of one session apart when their payloads are equal.
    const QString jwt =
        u"eyJhbGciOiJub25lIn0."_s + QString::fromLatin1(payload) + u'.' + randomText(24);
    m_tokens.insert(jwt, {session.userID, session.id, expires});
    return jwt;
}

// A shortcut past the sign-in steps: registers a new client, opens a session for it and issues a
// token. The user ID is taken as given, without a lookup.
QString SarnStandInAuth::issueTokenFor(const QString &userID)
{
    const QString client = u"client_"_s + randomText();
    m_clientTokens.append(client);
    return issueToken(m_sessions.value(createSession(userID, client)));
}

SarnStandInReply SarnStandInAuth::oauthPage(const SarnStandInRequest &request)
{
    // The provider's page: the user approves at once and is sent back to the app.
    const QString id = request.query.queryItemValue(u"sign_in"_s);
    // A sign-in started with an address has no redirect and is answered like an unknown one.
    auto found = m_signIns.find(id);
    if (found == m_signIns.end() || found->oauthRedirect.isEmpty())
        return SarnStandInReply::error(404, u"No such sign-in."_s);
    // The same nonce for every visit until it is used: a browser may load the page twice.
    if (found->oauthNonce.isEmpty())
        found->oauthNonce = randomText();
    // An account the service does not know yet goes on to a sign-up.
    found->transferable = found->userID.isEmpty();
    QUrl back(found->oauthRedirect);
    // Starts from the redirect's own query, so parameters the app put there survive next to the
    // nonce.
    QUrlQuery query(back);
    query.addQueryItem(u"rotating_token_nonce"_s, found->oauthNonce);
    back.setQuery(query);
    SarnStandInReply made;
    made.status = 302;
    made.headers = {{"location", back.toEncoded()}};
    return made;
}

// Tries the routes from top to bottom, so the transfer case of sign_ups has to stand before the
// plain one. A path that matches a pattern but names no known action falls through to the 404 at
// the end.
SarnStandInReply SarnStandInAuth::answer(const SarnStandInRequest &request)
{
    if (request.path == u"/oauth/authorize"_s)
        return oauthPage(request);
    QString client = QString::fromUtf8(request.header("authorization"));
    // A missing or unknown token is replaced by a new one. A caller that does not adopt the token
    // from the reply counts as another client next time and finds none of its sessions.
    if (!m_clientTokens.contains(client)) {
        client = u"client_"_s + randomText();
        m_clientTokens.append(client);
    }
    const QUrlQuery form = formOf(request);
    const QString &path = request.path;
    const QString &method = request.method;
    // The first group is the ID, the second the action with its slash:
    // sign_ins/sia_3/attempt_first_factor gives "sia_3" and "/attempt_first_factor", a bare
    // sign-in an empty action. sessionPath captures its action without the slash.
    static const QRegularExpression signInPath(u"^/v1/client/sign_ins/([^/]+)(/[a-z_]+)?$"_s);
    static const QRegularExpression signUpPath(u"^/v1/client/sign_ups/([^/]+)(/[a-z_]+)?$"_s);
    static const QRegularExpression sessionPath(u"^/v1/client/sessions/([^/]+)/([a-z]+)$"_s);

    if (path == u"/v1/client"_s && method == u"GET"_s)
        return reply(client, clientObject(client));
    if (path == u"/v1/client/sessions"_s && method == u"DELETE"_s) {
        // Sessions are marked, not removed; that is enough for userOfToken() to refuse their
        // tokens.
        for (Session &session : m_sessions) {
            if (session.clientToken == client)
                session.active = false;
        }
        return reply(client, clientObject(client));
    }
    if (path == u"/v1/client/sign_ins"_s && method == u"POST"_s) {
        const QString strategy = field(form, u"strategy"_s);
        SignIn signIn;
        signIn.id = newID(u"sia_"_s);
        if (strategy == u"oauth_google"_s) {
            // The account comes from m_providerAccount, not from the form. If no user has its
            // address, the user ID stays empty and the sign-in later becomes a transfer.
            signIn.identifier = m_providerAccount.email;
            const SarnStandInUser *known = userWithEmail(m_providerAccount.email);
            signIn.userID = known ? known->id : QString();
            signIn.status = u"needs_first_factor"_s;
            signIn.oauthRedirect = field(form, u"redirect_url"_s);
            m_signIns.insert(signIn.id, signIn);
            return reply(client, signInObject(signIn));
        }
        signIn.identifier = field(form, u"identifier"_s);
        const SarnStandInUser *owner = userWithEmail(signIn.identifier);
        if (!owner)
            return apiError(client, 422, u"form_identifier_not_found"_s,
                            u"Couldn't find your account."_s);
        signIn.userID = owner->id;
        signIn.status = u"needs_first_factor"_s;
        // With this strategy the code goes out at once; otherwise the client asks for it through
        // prepare_first_factor.
        if (strategy == u"email_code"_s)
            sendCode(owner->email);
        m_signIns.insert(signIn.id, signIn);
        return reply(client, signInObject(signIn));
    }
    if (const auto match = signInPath.match(path); match.hasMatch()) {
        auto found = m_signIns.find(match.captured(1));
        if (found == m_signIns.end())
            return apiError(client, 404, u"resource_not_found"_s, u"No such sign-in."_s);
        // A reference into the stored sign-ins, so the changes below last beyond this request.
        SignIn &signIn = *found;
        const SarnStandInUser *owner = user(signIn.userID);
        const QString action = match.captured(2);
        // Shared by the password, code and provider paths. A session is created here only when no
        // second factor is due; otherwise attempt_second_factor creates it.
        const auto finishFirstFactor = [&] {
            if (owner && !owner->secondFactors.isEmpty()) {
                signIn.status = u"needs_second_factor"_s;
            } else {
                signIn.status = u"complete"_s;
                signIn.createdSessionID = createSession(signIn.userID, client);
            }
        };
        if (action.isEmpty() && method == u"GET"_s) {
            const QString nonce = request.query.queryItemValue(u"rotating_token_nonce"_s);
            // The first test keeps a request without a nonce from matching a sign-in that has
            // none. Any other GET just reads the state.
            if (!signIn.oauthNonce.isEmpty() && nonce == signIn.oauthNonce) {
                // The nonce works once, so repeating the request does not create a second session.
                signIn.oauthNonce.clear();
                // No user exists yet, so the sign-in is only noted for this client, until a
                // sign-up with transfer=true picks it up.
                if (signIn.transferable)
                    m_transferableSignIn.insert(client, signIn.id);
                else
                    finishFirstFactor();
            }
            return reply(client, signInObject(signIn));
        }
        if (action == u"/prepare_first_factor"_s) {
            if (owner)
                sendCode(owner->email);
            return reply(client, signInObject(signIn));
        }
        if (action == u"/attempt_first_factor"_s) {
            const QString strategy = field(form, u"strategy"_s);
            // Only "password" is checked against the user; any other strategy is taken as a code.
            if (strategy == u"password"_s) {
                if (!owner || field(form, u"password"_s) != owner->password)
                    return apiError(client, 422, u"form_password_incorrect"_s,
                                    u"Password is incorrect."_s);
            } else if (field(form, u"code"_s) != m_code) {
                return apiError(client, 422, u"form_code_incorrect"_s, u"Incorrect code."_s);
            }
            finishFirstFactor();
            return reply(client, signInObject(signIn));
        }
        if (action == u"/prepare_second_factor"_s) {
            // The field that was not sent reads as empty, so joining the two gives whichever ID
            // the form holds.
            sendCode(field(form, u"phone_number_id"_s) + field(form, u"email_address_id"_s));
            return reply(client, signInObject(signIn));
        }
        if (action == u"/attempt_second_factor"_s) {
            // Keeps the order of the steps: a code sent before the first factor, or after
            // completion, creates no session.
            if (signIn.status != u"needs_second_factor"_s)
                return apiError(client, 422, u"verification_failed"_s,
                                u"No second step is pending."_s);
            if (field(form, u"code"_s) != m_code)
                return apiError(client, 422, u"form_code_incorrect"_s, u"Incorrect code."_s);
            signIn.status = u"complete"_s;
            signIn.createdSessionID = createSession(signIn.userID, client);
            return reply(client, signInObject(signIn));
        }
    }
    if (path == u"/v1/client/sign_ups"_s && method == u"POST"_s &&
        field(form, u"transfer"_s) == u"true"_s) {
        if (!m_transferableSignIn.contains(client))
            return apiError(client, 422, u"transfer_not_allowed"_s, u"No sign-in to transfer."_s);
        // Taken out before the sign-up is made, so one provider sign-in allows one transfer.
        m_transferableSignIn.remove(client);
        SignUp signUp;
        signUp.id = newID(u"sua_"_s);
        signUp.email = m_providerAccount.email;
        signUp.firstName = m_providerAccount.firstName;
        signUp.lastName = m_providerAccount.lastName;
        signUp.status = u"missing_requirements"_s;
        // Otherwise the sign-up stays at missing_requirements, with neither user nor session.
        if (m_providerAccount.signUpCompletes) {
            const QString id = newID(u"user_"_s);
            addUser({id, signUp.email, QString(), signUp.firstName, signUp.lastName, {}});
            signUp.status = u"complete"_s;
            signUp.createdSessionID = createSession(id, client);
        }
        m_signUps.insert(signUp.id, signUp);
        return reply(client, signUpObject(signUp));
    }
    if (path == u"/v1/client/sign_ups"_s && method == u"POST"_s) {
        SignUp signUp;
        signUp.id = newID(u"sua_"_s);
        signUp.email = field(form, u"email_address"_s);
        signUp.firstName = field(form, u"first_name"_s);
        signUp.lastName = field(form, u"last_name"_s);
        signUp.status = u"missing_requirements"_s;
        // Refused before the sign-up is stored, so its ID cannot be used afterwards.
        if (userWithEmail(signUp.email))
            return apiError(client, 422, u"form_identifier_exists"_s,
                            u"That email address is taken."_s);
        m_signUps.insert(signUp.id, signUp);
        return reply(client, signUpObject(signUp));
    }
    if (const auto match = signUpPath.match(path); match.hasMatch()) {
        auto found = m_signUps.find(match.captured(1));
        if (found == m_signUps.end())
            return apiError(client, 404, u"resource_not_found"_s, u"No such sign-up."_s);
        SignUp &signUp = *found;
        const QString action = match.captured(2);
        if (action == u"/prepare_verification"_s) {
            sendCode(signUp.email);
            return reply(client, signUpObject(signUp));
        }
        if (action == u"/attempt_verification"_s) {
            if (field(form, u"code"_s) != m_code)
                return apiError(client, 422, u"form_code_incorrect"_s, u"Incorrect code."_s);
            // The user comes into being only here; until the code is right, the details exist in
            // the sign-up alone.
            const QString id = newID(u"user_"_s);
            addUser({id, signUp.email, QString(), signUp.firstName, signUp.lastName, {}});
            signUp.status = u"complete"_s;
            signUp.createdSessionID = createSession(id, client);
            return reply(client, signUpObject(signUp));
        }
    }
    if (const auto match = sessionPath.match(path); match.hasMatch() && method == u"POST"_s) {
        auto found = m_sessions.find(match.captured(1));
        // A session of another client gets the same answer as one that is unknown or ended.
        if (found == m_sessions.end() || found->clientToken != client || !found->active)
            return apiError(client, 404, u"session_not_found"_s, u"No such session."_s);
        if (match.captured(2) == u"touch"_s) {
            m_lastActiveSession.insert(client, found->id);
            return reply(client, clientObject(client));
        }
        if (match.captured(2) == u"tokens"_s) {
            const QString jwt = issueToken(*found);
            // The token goes out bare, without the response and client wrapper of reply(), so the
            // client token has to be added by hand below.
            SarnStandInReply made = SarnStandInReply::json(
                200, QJsonDocument(QJsonObject{{u"object"_s, u"token"_s}, {u"jwt"_s, jwt}})
                         .toJson(QJsonDocument::Compact));
            made.headers.append({"authorization", client.toUtf8()});
            return made;
        }
    }
    return apiError(client, 404, u"resource_not_found"_s, u"No such route."_s);
}
