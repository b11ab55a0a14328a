// The small HTTP client of the learn articles: pages of summaries and single articles. Learn
// requests carry neither a bearer token nor the desktop key. Replies are read as every small
// client of the service reads them (servicerecordread.h: size caps while reading, time-outs,
// strict decoding). A plain value: it keeps no state between calls.
#pragma once

#include "learnerror.h"
#include "learnrecords.h"

#include <service/desktopaccountclient.h>
#include <service/servicerecordread.h>

#include <functional>

template<class Record>
using SarnLearnResult = SarnServiceResult<Record, SarnLearnError>;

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
    template<class Record>
    void fetch(const std::optional<QUrl> &url, QObject *context,
               std::function<void(const SarnLearnResult<Record> &)> done) const;

    SarnDesktopServiceEndpoint m_endpoint;
};
