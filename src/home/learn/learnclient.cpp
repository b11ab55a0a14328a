/*
 * Builds the addresses and requests of the two learn endpoints and hands them to the service's
 * shared record reader. Both public fetches go through the private fetch template, which fixes the
 * error type. Nothing is kept between calls but the endpoint.
 */
#include "learnclient.h"

#include <service/serviceclock.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QNetworkRequest learnRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    // A redirect to another scheme, host or port is not followed, so a reply comes from the
    // configured origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    // Zero turns off Qt's own transfer time-out and leaves timing to the shared reader.
    request.setTransferTimeout(0);
    request.setRawHeader("accept", "application/json");
    return request;
}

} // namespace

SarnLearnClient::SarnLearnClient(SarnDesktopServiceEndpoint endpoint)
    : m_endpoint(std::move(endpoint))
{
    // A caller may leave the clock null; the requests then run on the system clock.
    if (!m_endpoint.clock)
        m_endpoint.clock = &SarnServiceClock::system();
}

std::optional<QUrl> SarnLearnClient::manifestURL(const std::optional<QString> &cursor,
                                                 int limit) const
{
    return sarn::servicePageURL(m_endpoint.baseURL, u"api/desktop/learn"_s, limit, cursor);
}

std::optional<QUrl> SarnLearnClient::postURL(const QString &slug) const
{
    // A slug comes from the service's list: it names one article, never another route.
    if (slug.isEmpty() || slug == "."_L1 || slug == ".."_L1)
        return std::nullopt;
    // The slug is encoded before it is joined to the route: "a/b" becomes "a%2Fb" and stays one
    // segment.
    return sarn::serviceRouteURL(m_endpoint.baseURL,
                                 u"api/desktop/learn/"_s + sarn::encodedServiceValue(slug));
}

template<class Record>
void SarnLearnClient::fetch(const std::optional<QUrl> &url, QObject *context,
                            std::function<void(const SarnLearnResult<Record> &)> done) const
{
    // An address that could not be built is passed on as no request, so answering done stays with
    // the reader.
    sarn::fetchServiceRecord<Record, SarnLearnError>(
        m_endpoint, url ? std::optional(learnRequest(*url)) : std::nullopt, context,
        std::move(done));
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
                                     // The caller wants the article alone, so the reply's stamp is
                                     // dropped here and an error is passed on unchanged.
                                     if (result.ok())
                                         done(result.value().item);
                                     else
                                         done(result.error());
                                 });
}
