// Reading one record of the hosted web API with a GET, for the small clients beside the web API
// client (the public gallery, the learn articles): the route's address under the service's base,
// a value encoded for its query, the service's own words in a refusal, and the exchange itself
// through the one reading of service replies (SarnDesktopCall: size caps while reading,
// time-outs), decoded strictly. Each client names its own error type and its requests' headers.
#pragma once

#include "desktopaccountclient.h"
#include "desktopcall.h"
#include "desktopdecodingerror.h"
#include "desktopreplyobject.h"
#include "serviceclock.h"

#include <QList>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>
#include <variant>

// A client's outcome: the record, or its own error.
template<class Record, class Error>
class SarnServiceResult
{
public:
    SarnServiceResult(Record record)
        : m_value(std::move(record))
    {}
    SarnServiceResult(Error error)
        : m_value(std::move(error))
    {}
    bool ok() const { return std::holds_alternative<Record>(m_value); }
    const Record &value() const { return std::get<Record>(m_value); }
    const Error &error() const { return std::get<Error>(m_value); }

private:
    std::variant<Record, Error> m_value;
};

namespace sarn {

// The route under the base: the base's path, "/", then path (already encoded), without query
// or fragment; none for a base the clients never talk to, or an address that does not hold.
std::optional<QUrl> serviceRouteURL(const QUrl &base, const QString &path);
// A text as one encoded value: no "+", "&", "=", "/" or "?" of it reads as anything else.
QString encodedServiceValue(const QString &value);
// A page of a listing route: "limit", then each filter that is not empty, then "cursor" when
// there is one, every value sent unchanged (encoded, so no character of it starts another item).
std::optional<QUrl>
servicePageURL(const QUrl &base, const QString &path, int limit,
               const std::optional<QString> &cursor,
               const QList<std::pair<QString, std::optional<QString>>> &filters = {});
// The service's words in a refusal's body ({"error": text}); none for any other body.
std::optional<QString> serviceErrorMessage(const QByteArray &body);
void logUnexpectedServiceBody(const QNetworkRequest &request,
                              const SarnDesktopDecodingError &error);

// Why an exchange brought no record: the transport's failure or a status outside 2xx, as the
// client's Error (Error::transport(words), Error::refusal(status, message)); none for a 2xx.
template<class Error>
std::optional<Error> serviceRefusal(const SarnHttpOutcome &outcome)
{
    if (!outcome.isHTTP)
        return Error::transport(outcome.errorText);
    if (outcome.status >= 200 && outcome.status <= 299)
        return std::nullopt;
    return Error::refusal(outcome.status, serviceErrorMessage(outcome.body));
}

// One GET of a record (Record::fromReply); done runs once, never after context is gone. No
// request (an address that did not hold) or no network fails with Error::Kind::InvalidURL, a
// body that is no such record with Error::Kind::InvalidResponse.
template<class Record, class Error>
void fetchServiceRecord(const SarnDesktopServiceEndpoint &endpoint,
                        const std::optional<QNetworkRequest> &request, QObject *context,
                        std::function<void(const SarnServiceResult<Record, Error> &)> done)
{
    if (!request || !endpoint.network) {
        done(Error(Error::Kind::InvalidURL));
        return;
    }
    SarnDesktopCall::start(
        *endpoint.network, endpoint.clock ? *endpoint.clock : SarnServiceClock::system(), *request,
        "GET", SarnReplyKind::Record, std::nullopt, nullptr,
        {endpoint.requestTimeout, endpoint.resourceTimeout}, context,
        [request = *request, done = std::move(done)](const SarnHttpOutcome &outcome) {
            if (const auto error = serviceRefusal<Error>(outcome)) {
                done(*error);
                return;
            }
            try {
                done(DesktopReplyObject::recordFromBody<Record>(outcome.body));
            } catch (const SarnDesktopDecodingError &error) {
                logUnexpectedServiceBody(request, error);
                done(Error(Error::Kind::InvalidResponse));
            }
        });
}

} // namespace sarn
