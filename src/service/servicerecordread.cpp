/*
 * Builds the addresses of record requests and reads the service's words in a refusal.
 * servicePageURL extends the route made by serviceRouteURL with a query, and both answer with no
 * address when one cannot be formed.
 */
#include "servicerecordread.h"

#include <QLoggingCategory>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcServiceRead, "kelm.sarn.viewer.service.read")

namespace sarn {

std::optional<QUrl> serviceRouteURL(const QUrl &base, const QString &path)
{
    if (!isAllowedServiceURL(base))
        return std::nullopt;
    // Exactly one slash is added where needed: a base path of /api or /api/ with the route items
    // gives /api/items.
    QString full = base.path(QUrl::FullyEncoded);
    if (!full.endsWith(u'/'))
        full += u'/';
    QUrl url = base;
    // StrictMode takes the path as already encoded; the default mode would turn its %2F into
    // %252F.
    url.setPath(full + path, QUrl::StrictMode);
    url.setQuery(QString());
    url.setFragment(QString());
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString encodedServiceValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

std::optional<QUrl> servicePageURL(const QUrl &base, const QString &path, int limit,
                                   const std::optional<QString> &cursor,
                                   const QList<std::pair<QString, std::optional<QString>>> &filters)
{
    std::optional<QUrl> url = serviceRouteURL(base, path);
    if (!url)
        return std::nullopt;
    QUrlQuery query;
    query.addQueryItem(u"limit"_s, QString::number(limit));
    for (const auto &[name, value] : filters) {
        // Values are encoded before they go in, so "a&b" travels as a%26b and does not start
        // another item.
        if (value && !value->isEmpty())
            query.addQueryItem(name, encodedServiceValue(*value));
    }
    if (cursor && !cursor->isEmpty())
        query.addQueryItem(u"cursor"_s, encodedServiceValue(*cursor));
    url->setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

std::optional<QString> serviceErrorMessage(const QByteArray &body)
{
    // A refusal may come with any kind of body, so one that does not decode means no message
    // rather than a failure.
    try {
        return DesktopReplyObject::fromBody(body).optionalText(u"error");
    } catch (const SarnDesktopDecodingError &) {
        return std::nullopt;
    }
}

void logUnexpectedServiceBody(const QNetworkRequest &request, const SarnDesktopDecodingError &error)
{
    // Logs the path alone, which keeps filter values and cursors out of the log.
    qCWarning(lcServiceRead).noquote()
        << u"the service sent an unexpected body for"_s << request.url().path() << error.what();
}

} // namespace sarn
