// The small HTTP client of the learn articles: pages of summaries and single articles. Learn
// requests carry neither a bearer token nor the desktop key. Replies go through the web API
// client's one reading of service replies (SarnDesktopCall: size caps while reading, time-outs)
// and are decoded strictly. A plain value: it keeps no state between calls.
#pragma once

#include "learnerror.h"
#include "learnrecords.h"

#include <service/desktopaccountclient.h>

#include <functional>
#include <variant>

template<class Record>
class SarnLearnResult
{
public:
    SarnLearnResult(Record record)
        : m_value(std::move(record))
    {}
    SarnLearnResult(SarnLearnError error)
        : m_value(std::move(error))
    {}
    bool ok() const { return std::holds_alternative<Record>(m_value); }
    const Record &value() const { return std::get<Record>(m_value); }
    const SarnLearnError &error() const { return std::get<SarnLearnError>(m_value); }

private:
    std::variant<Record, SarnLearnError> m_value;
};

template<class Record>
using SarnLearnCallback = std::function<void(const SarnLearnResult<Record> &)>;

class SarnLearnClient
{
public:
    // endpoint: the web API's root, network and clock.
    explicit SarnLearnClient(SarnDesktopServiceEndpoint endpoint);

    // Every callback runs once on the caller's thread, and never once context is gone.
    void fetchManifest(const std::optional<QString> &cursor, int limit, QObject *context,
                       SarnLearnCallback<SarnLearnManifest> done) const;
    // The article of the reply's item.
    void fetchPost(const QString &slug, QObject *context,
                   SarnLearnCallback<SarnLearnPost> done) const;

    // "api/desktop/learn" with limit, then the cursor when not empty, each encoded as a value.
    std::optional<QUrl> manifestURL(const std::optional<QString> &cursor, int limit) const;
    // "api/desktop/learn/<slug>", the slug one path segment: a "/" in it is encoded, never a
    // level of its own, and an empty, "." or ".." slug names no article.
    std::optional<QUrl> postURL(const QString &slug) const;

private:
    std::optional<QUrl> endpointURL(const QString &path) const;
    template<class Record>
    void fetch(const std::optional<QUrl> &url, QObject *context,
               std::function<void(const SarnLearnResult<Record> &)> done) const;

    SarnDesktopServiceEndpoint m_endpoint;
};
