// The stand-in's seeded public gallery: items made from the bundled sample tools (their covers
// are the samples' own pictures, cropped to several shapes, with a tiny blurred preview; three
// items of four have a looping preview video of that picture slowly moving, H.264 in MP4 made by
// the app's own video writer when it is first asked for), a few tags, several pages of 60, and
// the documents themselves, all served on 127.0.0.1. Tests add
// records of their own (a hostile one) in front of the seeded ones.
#pragma once

#include "standinrecords.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

class SarnStandInGallery
{
public:
    // samplesFolder: where the .sarn samples lie; itemCount: how many items the gallery lists.
    SarnStandInGallery(const QString &samplesFolder, int itemCount);

    // Answers GET api/desktop/gallery, api/desktop/gallery/tags and gallery/… (covers, files).
    SarnStandInReply answer(const SarnStandInRequest &request, const QUrl &baseURL) const;

    int itemCount() const { return int(m_items.size()); }
    // Listed first, before the seeded items.
    void prependItem(const QJsonObject &item) { m_items.prepend(item); }
    // The item records as the manifest lists them, addresses relative to the stand-in's root.
    const QList<QJsonObject> &items() const { return m_items; }
    // Served at gallery/files/<name>: bytes a test puts there (a cover, a document).
    void setFile(const QString &name, QByteArray bytes, QByteArray contentType);
    // The total each page reports; none: no total, so the client counts.
    void setReportsTotal(bool reports) { m_reportsTotal = reports; }

private:
    struct File
    {
        QByteArray bytes;
        QByteArray contentType;
    };
    QJsonObject withAddresses(QJsonObject item, const QUrl &baseURL) const;
    // The preview video of a cover, made on its first request.
    const File *previewVideo(const QString &name) const;

    QList<QJsonObject> m_items;
    QList<QJsonObject> m_tags;
    QMap<QString, File> m_files;
    // Preview video name → the cover it moves.
    QMap<QString, QString> m_previewCovers;
    mutable QMap<QString, File> m_previewVideos;
    bool m_reportsTotal = false;
};
