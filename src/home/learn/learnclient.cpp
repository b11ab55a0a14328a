#include "learnclient.h"

#include <service/desktopcall.h>
#include <service/desktopdecodingerror.h>
#include <service/desktopreplyobject.h>
#include <service/serviceclock.h>

#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

QNetworkRequest learnRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(0);
    request.setRawHeader("accept", "application/json");
    return request;
}

std::optional<SarnLearnError> learnRefusal(const SarnHttpOutcome &outcome)
{
    if (!outcome.isHTTP)
        return SarnLearnError::transport(outcome.errorText);
    if (outcome.status >= 200 && outcome.status <= 299)
        return std::nullopt;
    std::optional<QString> message;
    try {
        message = sarn::DesktopReplyObject::fromBody(outcome.body).optionalText(u"error");
    } catch (const SarnDesktopDecodingError &) {
    }
    return SarnLearnError::server(outcome.status, message);
}

QString encodedValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

SarnLearnClient::SarnLearnClient(SarnDesktopServiceEndpoint endpoint)
    : m_endpoint(std::move(endpoint))
{
    if (!m_endpoint.clock)
        m_endpoint.clock = &SarnServiceClock::system();
}

std::optional<QUrl> SarnLearnClient::endpointURL(const QString &path) const
{
    if (!sarn::isAllowedServiceURL(m_endpoint.baseURL))
        return std::nullopt;
    QString full = m_endpoint.baseURL.path(QUrl::FullyEncoded);
    if (!full.endsWith(u'/'))
        full += u'/';
    QUrl url = m_endpoint.baseURL;
    url.setPath(full + path, QUrl::StrictMode);
    url.setQuery(QString());
    url.setFragment(QString());
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> SarnLearnClient::manifestURL(const std::optional<QString> &cursor,
                                                 int limit) const
{
    std::optional<QUrl> url = endpointURL(u"api/desktop/learn"_s);
    if (!url)
        return std::nullopt;
    QUrlQuery query;
    query.addQueryItem(u"limit"_s, QString::number(limit));
    // Sent unchanged: encoded as a value, so no "+", "&" or "=" of it reads as anything else.
    if (cursor && !cursor->isEmpty())
        query.addQueryItem(u"cursor"_s, encodedValue(*cursor));
    url->setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

std::optional<QUrl> SarnLearnClient::postURL(const QString &slug) const
{
    // A slug comes from the service's list: it names one article, never another route.
    if (slug.isEmpty() || slug == "."_L1 || slug == ".."_L1)
        return std::nullopt;
    return endpointURL(u"api/desktop/learn/"_s + encodedValue(slug));
}

template<class Record>
void SarnLearnClient::fetch(const std::optional<QUrl> &url, QObject *context,
                            std::function<void(const SarnLearnResult<Record> &)> done) const
{
    if (!url || !m_endpoint.network) {
        done(SarnLearnError(SarnLearnError::Kind::InvalidURL));
        return;
    }
    SarnDesktopCall::start(
        *m_endpoint.network, *m_endpoint.clock, learnRequest(*url), "GET", SarnReplyKind::Record,
        std::nullopt, nullptr, {m_endpoint.requestTimeout, m_endpoint.resourceTimeout}, context,
        [done = std::move(done)](const SarnHttpOutcome &outcome) {
            if (const auto error = learnRefusal(outcome)) {
                done(*error);
                return;
            }
            try {
                done(sarn::DesktopReplyObject::recordFromBody<Record>(outcome.body));
            } catch (const SarnDesktopDecodingError &) {
                done(SarnLearnError(SarnLearnError::Kind::InvalidResponse));
            }
        });
}

void SarnLearnClient::fetchManifest(const std::optional<QString> &cursor, int limit,
                                    QObject *context,
                                    SarnLearnCallback<SarnLearnManifest> done) const
{
    fetch<SarnLearnManifest>(manifestURL(cursor, limit), context, std::move(done));
}

void SarnLearnClient::fetchPost(const QString &slug, QObject *context,
                                SarnLearnCallback<SarnLearnPost> done) const
{
    fetch<SarnLearnPostResponse>(postURL(slug), context,
                                 [done = std::move(done)](const auto &result) {
                                     if (result.ok())
                                         done(result.value().item);
                                     else
                                         done(result.error());
                                 });
}
