// Thumbnails of documents for the file manager: one picture per request, always. A document that
// cannot be read or holds no usable cover still gets the document icon, or the drawn page when
// the icon cannot be loaded either.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <mutex>
#include <optional>

class SarnThumbnailProvider
{
public:
    // documentIconPath names the PNG drawn for documents without a cover.
    explicit SarnThumbnailProvider(QString documentIconPath);

    QImage thumbnail(const QString &documentPath, QSize minimum, QSize maximum) const;

    // Writes the thumbnail as a PNG into outputPath itself, truncating it: the program that names
    // the output made that file and reads it back through its own handle or path, so a file put
    // in its place would never be read. The picture is encoded first, so a failure leaves the
    // file untouched. False with the reason in error when it cannot be written.
    bool writeThumbnail(const QString &documentPath, QSize size, const QString &outputPath,
                        QString *error) const;

    // The document icon, loaded on first use and kept, present or absent, from then on.
    const std::optional<QImage> &documentIcon() const;

private:
    QString m_documentIconPath;
    mutable std::once_flag m_iconLoaded;
    mutable std::optional<QImage> m_documentIcon;
};
