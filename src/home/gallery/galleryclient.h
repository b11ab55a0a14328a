// The small HTTP client of the public gallery: manifest pages, the tag list, and the download of
// an item's document into the gallery's cache folder. Gallery requests carry the desktop key and
// never a bearer token; downloads carry neither. Replies are read as every small client of the
// service reads them (servicerecordread.h: size caps while reading, time-outs, strict decoding).
// A plain value: it keeps no state between calls.
#pragma once

#include "galleryerror.h"
#include "galleryrecords.h"

#include <service/desktopaccountclient.h>
#include <service/servicerecordread.h>

#include <QString>

#include <functional>

template<class Record>
using SarnGalleryResult = SarnServiceResult<Record, SarnGalleryError>;

template<class Record>
using SarnGalleryCallback = std::function<void(const SarnGalleryResult<Record> &)>;

class SarnGalleryClient
{
public:
    static constexpr int pageLimit = 60;

    // endpoint: the web API's root, network and clock; desktopKey: the build's public client
    // key; downloadFolder: where documents are written (created when needed).
    SarnGalleryClient(SarnDesktopServiceEndpoint endpoint, QString desktopKey,
                      QString downloadFolder);

    // Every callback runs once on the caller's thread, and never once context is gone.
    void fetchManifest(const std::optional<QString> &tag, const std::optional<QString> &cursor,
                       int limit, QObject *context,
                       SarnGalleryCallback<SarnGalleryManifest> done) const;
    void fetchTags(QObject *context, SarnGalleryCallback<SarnGalleryTagsResponse> done) const;
    // The local path of the written document.
    void downloadItem(const SarnGalleryItem &item, QObject *context,
                      SarnGalleryCallback<QString> done) const;

    // "api/desktop/gallery" with limit, then tag and cursor when not empty.
    std::optional<QUrl> manifestURL(const std::optional<QString> &tag,
                                    const std::optional<QString> &cursor, int limit) const;
    QString downloadDestination(const SarnGalleryItem &item) const;

private:
    template<class Record>
    void fetch(const std::optional<QUrl> &url, QObject *context,
               SarnGalleryCallback<Record> done) const;

    SarnDesktopServiceEndpoint m_endpoint;
    QString m_desktopKey;
    QString m_downloadFolder;
};

namespace sarn {

// Lower case; letters, digits, "-" and "_" stay, every other character becomes "-"; "-" and "_"
// trimmed from both ends; "gallery-sarn" when nothing is left.
QString galleryFileName(const QString &text);

} // namespace sarn
