/*
 * Sorts each address onto a road, picks the network manager for that road and runs the exchange
 * through SarnDesktopCall. A fetch is a chain of hops: redirects are not left to Qt but come back
 * as outcomes, and each target passes through the same judgement before the next request. A send
 * judges its address once and makes a single exchange. Refusals on both paths end in refuse(),
 * which reports them through the caller's callback like a failed request.
 */
#include "servicemedia.h"

#include "serviceclock.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcServiceMedia, "kelm.sarn.viewer.service.media", QtInfoMsg)

int defaultPort(const QString &scheme)
{
    // The -1 is what QUrl::port() gives for no port, so another scheme without an explicit port
    // compares as having none.
    return scheme == "https"_L1 ? 443 : scheme == "http"_L1 ? 80 : -1;
}

bool isSameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort(a.scheme())) == b.port(defaultPort(b.scheme()));
}

// An address as a log line gives it: never its query, which may carry a signature.
QString shown(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

std::optional<QUrl> redirectTarget(const SarnHttpOutcome &outcome, const QUrl &from)
{
    // 304 answers a conditional request and sends nobody elsewhere, so it is passed on as a plain
    // outcome, as is a 3xx without a Location header.
    if (!outcome.isHTTP || outcome.status < 300 || outcome.status > 399 || outcome.status == 304)
        return std::nullopt;
    for (const auto &[name, value] : outcome.headers) {
        if (name.compare("location", Qt::CaseInsensitive) == 0)
            return from.resolved(QUrl::fromEncoded(value.trimmed(), QUrl::StrictMode));
    }
    return std::nullopt;
}

} // namespace

// The state one fetch carries from hop to hop, kept alive by the callback of the running call. The
// clock is a bare pointer and must outlive the whole chain; the base is a copy, so a later
// setServiceBase() does not change a fetch under way.
struct SarnServiceMedia::Hop
{
    QNetworkRequest request;
    QUrl serviceBase;
    SarnReplyKind kind;
    SarnServiceClock *clock;
    SarnHttpTimeouts timeouts;
    QPointer<QObject> context;
    SarnDesktopCall::Finished done;
    int redirects = 0;
};

SarnServiceMedia::SarnServiceMedia(QObject *parent)
    : QObject(parent)
    , m_direct(new QNetworkAccessManager(this))
    , m_checked(new QNetworkAccessManager(this))
{
    // An explicit NoProxy keeps this manager off any application-wide proxy. Until a port is set,
    // managerFor() does not hand it out at all.
    m_checked->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

SarnServiceMedia &SarnServiceMedia::shared()
{
    static auto *media = new SarnServiceMedia(QCoreApplication::instance());
    return *media;
}

// The order of the checks matters. User info is refused even on the service's own origin, and the
// origin is compared before the scheme, so a service configured on plain http is still reached
// while http elsewhere is refused.
SarnServiceMediaRoad SarnServiceMedia::roadOf(const QUrl &url, const QUrl &serviceBase)
{
    using Kind = SarnServiceMediaRoad::Kind;
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return {Kind::Refused, u"it is not a web address"_s};
    if (!url.userInfo().isEmpty())
        return {Kind::Refused, u"it carries a user name or password"_s};
    if (serviceBase.isValid() && !serviceBase.host().isEmpty() && isSameOrigin(url, serviceBase))
        return {Kind::ServiceOrigin, QString()};
    if (url.scheme() == "https"_L1)
        return {Kind::CheckedWeb, QString()};
    if (url.scheme() == "http"_L1)
        return {Kind::Refused, u"it is not https, nor the service's own address"_s};
    return {Kind::Refused, u"it is not an http(s) address"_s};
}

bool SarnServiceMedia::isRedirectAllowed(const QUrl &from, const QUrl &to)
{
    return !(from.scheme() == "https"_L1 && to.scheme() != "https"_L1);
}

void SarnServiceMedia::setServiceBase(const QUrl &base)
{
    m_serviceBase = base;
}

void SarnServiceMedia::setCheckingProxyPort(quint16 port)
{
    if (port == m_proxyPort)
        return;
    m_proxyPort = port;
    // Every connection of this manager goes through the proxy, so each is judged there.
    m_checked->setProxy(port ? QNetworkProxy(QNetworkProxy::HttpProxy, u"127.0.0.1"_s, port)
                             : QNetworkProxy(QNetworkProxy::NoProxy));
    // Drops the connections kept from the earlier proxy setting, so that later requests do not
    // reuse them.
    m_checked->clearConnectionCache();
}

// Returns null when the road is closed and only then writes the refusal; a https address can
// change from refused to reachable once a proxy port is set.
QNetworkAccessManager *SarnServiceMedia::managerFor(const SarnServiceMediaRoad &road,
                                                    QString *refusal)
{
    switch (road.kind) {
    case SarnServiceMediaRoad::Kind::ServiceOrigin:
        return m_direct;
    case SarnServiceMediaRoad::Kind::CheckedWeb:
        if (m_proxyPort)
            return m_checked;
        *refusal = u"no checked way to the web is at hand"_s;
        return nullptr;
    case SarnServiceMediaRoad::Kind::Refused:
        break;
    }
    *refusal = road.refusal;
    return nullptr;
}

void SarnServiceMedia::refuse(const QUrl &url, const QString &why, QObject *context,
                              SarnDesktopCall::Finished done)
{
    ++m_refused;
    qCInfo(lcServiceMedia).noquote() << "refused" << shown(url) << "-" << why;
    SarnHttpOutcome outcome;
    // The outcome takes the shape of a network failure, so callers handle a refusal in the path
    // they already have for one.
    outcome.networkError = QNetworkReply::ProtocolUnknownError;
    outcome.errorText = u"The address was refused: "_s + why + u'.';
    // Never before the caller's own call has returned, and never after its context is gone.
    QTimer::singleShot(0, context ? context : this,
                       [done = std::move(done), outcome] { done(outcome); });
}

void SarnServiceMedia::fetch(QNetworkRequest request, SarnReplyKind kind, SarnServiceClock &clock,
                             SarnHttpTimeouts timeouts, QObject *context,
                             SarnDesktopCall::Finished done)
{
    fetch(std::move(request), m_serviceBase, kind, clock, timeouts, context, std::move(done));
}

void SarnServiceMedia::fetch(QNetworkRequest request, const QUrl &serviceBase, SarnReplyKind kind,
                             SarnServiceClock &clock, SarnHttpTimeouts timeouts, QObject *context,
                             SarnDesktopCall::Finished done)
{
    // Whatever the caller set, nothing of the session goes along.
    request.setRawHeader("Authorization", QByteArray());
    // A null value removes a raw header from the request rather than sending it empty.
    request.setRawHeader("Cookie", QByteArray());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // Switches off Qt's own transfer time-out; the limits are those handed to SarnDesktopCall with
    // its clock.
    request.setTransferTimeout(0);
    fetchHop(std::make_shared<Hop>(
        Hop{std::move(request), serviceBase, kind, &clock, timeouts, context, std::move(done)}));
}

void SarnServiceMedia::fetchHop(std::shared_ptr<Hop> hop)
{
    // A context that is gone ends the chain silently: done is not called.
    if (!hop->context)
        return;
    const QUrl url = hop->request.url();
    QString refusal;
    QNetworkAccessManager *manager = managerFor(roadOf(url, hop->serviceBase), &refusal);
    if (!manager) {
        refuse(url, refusal, hop->context, std::move(hop->done));
        return;
    }
    SarnDesktopCall::start(
        *manager, *hop->clock, hop->request, "GET", hop->kind, std::nullopt, nullptr, hop->timeouts,
        hop->context, [this, hop, url](const SarnHttpOutcome &outcome) {
            const std::optional<QUrl> next = redirectTarget(outcome, url);
            if (!next) {
                hop->done(outcome);
                return;
            }
            // The count is raised before the test, so the fifth redirect is still followed (5 > 5
            // is false) and the sixth is refused.
            if (++hop->redirects > maximumRedirects) {
                refuse(*next, u"it redirects more than %1 times"_s.arg(maximumRedirects),
                       hop->context, std::move(hop->done));
                return;
            }
            // This stands apart from the road check, which alone would accept a step from https
            // down to a service origin on http.
            if (!isRedirectAllowed(url, *next)) {
                refuse(*next, u"a redirect from https may not leave https"_s, hop->context,
                       std::move(hop->done));
                return;
            }
            // Only the address changes. The next hop chooses its road anew, so a chain may begin
            // on the direct manager and go on through the proxy.
            hop->request.setUrl(*next);
            fetchHop(hop);
        });
}

void SarnServiceMedia::send(QNetworkRequest request, const QByteArray &method,
                            const QUrl &serviceBase, SarnReplyKind kind,
                            std::unique_ptr<QIODevice> body, SarnServiceClock &clock,
                            SarnHttpTimeouts timeouts, QObject *context,
                            SarnDesktopCall::Finished done)
{
    const QUrl url = request.url();
    QString refusal;
    QNetworkAccessManager *manager = managerFor(roadOf(url, serviceBase), &refusal);
    if (!manager) {
        refuse(url, refusal, context, std::move(done));
        return;
    }
    // A redirect would send the body on to an address nobody judged.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(0);
    SarnDesktopCall::start(*manager, clock, request, method, kind, std::nullopt, std::move(body),
                           timeouts, context, std::move(done));
}
