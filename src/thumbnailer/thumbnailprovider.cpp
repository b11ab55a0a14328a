#include "thumbnailprovider.h"

#include "thumbnaildrawing.h"
#include "thumbnailgeometry.h"
#include "thumbnailsummary.h"

#include <imaging/imagedecoding.h>
#include <platform/regularfile.h>

#include <QBuffer>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

// Far beyond any icon; the decoder refuses absurd sides anyway.
constexpr qint64 kMaximumIconBytes = 16 * 1024 * 1024;

std::optional<QImage> loadDocumentIcon(const QString &path)
{
    QFile file;
    if (path.isEmpty() || sarn::openRegularFile(file, path))
        return std::nullopt;
    const SarnLimitedRead read = sarn::readWithinLimit(file, kMaximumIconBytes);
    if (read.outcome != SarnLimitedRead::Outcome::Read)
        return std::nullopt;
    SarnImageDecodeRule rule;
    rule.formats = {SarnImageFormat::Png};
    return sarn::decodeImage(read.bytes, rule);
}

} // namespace

SarnThumbnailProvider::SarnThumbnailProvider(QString documentIconPath)
    : m_documentIconPath(std::move(documentIconPath))
{}

const std::optional<QImage> &SarnThumbnailProvider::documentIcon() const
{
    std::call_once(m_iconLoaded, [this] { m_documentIcon = loadDocumentIcon(m_documentIconPath); });
    return m_documentIcon;
}

QImage SarnThumbnailProvider::thumbnail(const QString &documentPath, QSize minimum,
                                        QSize maximum) const
{
    const SarnThumbnailSummary summary = SarnThumbnailSummary::read(documentPath);
    const QSize size = sarn::thumbnailContextSize(minimum, maximum);
    // The icon is only wanted, and so only loaded, when there is no cover.
    static const std::optional<QImage> kNone;
    return sarn::drawThumbnail(summary.cover, summary.cover ? kNone : documentIcon(), size);
}

bool SarnThumbnailProvider::writeThumbnail(const QString &documentPath, QSize size,
                                           const QString &outputPath, QString *error) const
{
    const QImage image = thumbnail(documentPath, size, size);
    if (image.isNull()) {
        *error = u"the picture could not be made at this size"_s;
        return false;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        *error = u"the picture could not be encoded"_s;
        return false;
    }
    QFile file(outputPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(png) != png.size() ||
        !file.flush()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
