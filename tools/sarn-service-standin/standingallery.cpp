/*
 * Builds a gallery in memory from a folder of sample documents and answers list, tag and file
 * requests from it. The constructor reads the samples, stores them with cropped covers as named
 * files, and deals item records out over them. Item addresses stay relative in the records;
 * withAddresses completes them on a copy for each page sent. Preview videos are only names at
 * first: previewVideo renders one from its cover when answer() is asked for it, then keeps the
 * bytes for later requests.
 */
#include "standingallery.h"

#include <capture/videofilewriter.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

struct SeedTag
{
    QString slug;
    QString label;
};

const QList<SeedTag> &seedTags()
{
    static const QList<SeedTag> tags{{u"generative"_s, u"Generative"_s},
                                     {u"typography"_s, u"Typography"_s},
                                     {u"shaders"_s, u"Shaders"_s},
                                     {u"motion"_s, u"Motion"_s}};
    return tags;
}

// The quality of 88 is on Qt's scale of 0 to 100. An image that cannot be saved gives an empty
// array rather than an error.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 88);
    return bytes;
}

// The centre of the picture at the given width over height.
QImage cropped(const QImage &image, double ratio)
{
    // Only one side is cut, so the result never exceeds the source. A 1600 by 900 picture at ratio
    // 1.5 is wider than asked (1.78), becomes 1350 by 900 and is taken from x = 125.
    QSize size = image.size();
    if (double(size.width()) / size.height() > ratio)
        size.setWidth(int(size.height() * ratio));
    else
        size.setHeight(int(size.width() / ratio));
    return image.copy(QRect(
        QPoint((image.width() - size.width()) / 2, (image.height() - size.height()) / 2), size));
}

// Each index lies one hour before the last, so a higher index is always older: 0 gives 09:30 on 1
// March 2025, 10 gives 23:30 on 28 February. The date is fixed, so runs repeat exactly.
QString standInDate(int index)
{
    return QDateTime(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC)
        .addSecs(-3600LL * index)
        .toString(Qt::ISODate);
}

// Two seconds at 24 pictures a second of the cover slowly zooming in and out under a passing
// light, at most 480 on a side; empty when it cannot be written.
QByteArray loopingPreview(const QImage &cover)
{
    const QImage still = cover.scaled(480, 480, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    SarnVideoFileSettings settings;
    settings.width = sarn::evenVideoSide(still.width());
    settings.height = sarn::evenVideoSide(still.height());
    settings.framesPerSecond = 24;
    // Declared before the writer, so on an early return the writer is destroyed first and the
    // folder with its file is removed after it.
    QTemporaryDir folder;
    const QString path = folder.filePath(u"preview.mp4"_s);
    QString failure;
    std::unique_ptr<SarnVideoFileWriter> writer =
        SarnVideoFileWriter::open(path, settings, &failure);
    if (!folder.isValid() || !writer)
        return {};
    constexpr int frames = 48;
    QImage picture(settings.width, settings.height, QImage::Format_RGB32);
    for (int frame = 0; frame < frames; ++frame) {
        const double phase = double(frame) / frames;
        // The zoom follows one full cosine: 1.0 at frame 0, 1.16 at frame 24, and nearly 1.0 again
        // at frame 47, so the loop joins without a jump.
        const double zoom = 1.0 + 0.08 * (1 - std::cos(2 * M_PI * phase));
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(picture.width() / 2.0, picture.height() / 2.0);
        painter.scale(zoom, zoom);
        painter.drawImage(QPointF(-picture.width() / 2.0, -picture.height() / 2.0), still);
        painter.resetTransform();
        // The band of light moves two picture widths over the loop: its start is half a width left
        // of the picture at frame 0 and at the middle at frame 24. Both ends are transparent, so
        // the area outside the band stays unlit.
        QLinearGradient light(QPointF(picture.width() * (2 * phase - 0.5), 0),
                              QPointF(picture.width() * (2 * phase), picture.height()));
        light.setColorAt(0, QColor(255, 255, 255, 0));
        light.setColorAt(0.5, QColor(255, 255, 255, 70));
        light.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillRect(picture.rect(), light);
        // Painting has to end before the writer reads the picture, which is reused for the next
        // frame.
        painter.end();
        // Multiplying before dividing keeps rounding from adding up: frame 24 lands exactly on
        // kTimeScale. The 24 has to match framesPerSecond above.
        if (!writer->writeFrame(picture, qint64(frame) * SarnVideoFileWriter::kTimeScale / 24))
            return {};
    }
    if (!writer->finish())
        return {};
    // The writer is finished and released before its file is opened for reading.
    writer.reset();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

SarnStandInGallery::SarnStandInGallery(const QString &samplesFolder, int itemCount)
{
    // The tags are set before the samples are looked at, so a gallery without samples still lists
    // them, each with a count of 0.
    for (const SeedTag &tag : seedTags())
        m_tags.append(QJsonObject{{u"slug"_s, tag.slug}, {u"label"_s, tag.label}});
    const QStringList names = QDir(samplesFolder).entryList({u"*.sarn"_s}, QDir::Files, QDir::Name);
    // What the second loop needs of each document read by the first. covers and ratios run in
    // step, one index for both, and stay empty when the document has no usable thumbnail.
    struct Sample
    {
        QString name;
        QString title;
        QList<QString> covers;
        QList<double> ratios;
        QString blur;
    };
    QList<Sample> samples;
    const QList<double> ratios{1.0, 1.5, 0.75, 1.25};
    for (const QString &name : names) {
        QFile file(QDir(samplesFolder).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        // Drops the five characters of ".sarn", so "a.sarn" gives "a", the stem of all the file
        // names made below.
        const QString base = name.chopped(5);
        m_files.insert(base + u".sarn"_s, {bytes, "application/octet-stream"});
        // A document that does not parse yields an empty object. It is still served and listed,
        // titled by its file name and without a cover.
        const QJsonObject document = QJsonDocument::fromJson(bytes).object();
        Sample sample{base, document.value(u"title"_s).toString(base), {}, {}, {}};
        const QString thumbnail = document.value(u"thumbnail"_s).toString();
        // The thumbnail is expected as a data address; the picture's bytes start seven characters
        // on, after "base64,".
        const qsizetype marker = thumbnail.indexOf("base64,"_L1);
        const QImage picture =
            marker < 0
                ? QImage()
                : QImage::fromData(QByteArray::fromBase64(thumbnail.mid(marker + 7).toLatin1()));
        if (!picture.isNull()) {
            for (int r = 0; r < ratios.size(); ++r) {
                const QString cover = base + u'-' + QString::number(r) + u".jpg"_s;
                // At the size a service sends, so the client's decoding at the card's size has
                // work to do.
                const QImage shaped =
                    cropped(picture, ratios.at(r))
                        .scaled(960, 960, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                m_files.insert(cover, {encoded(shaped, "JPEG"), "image/jpeg"});
                sample.covers.append(cover);
                sample.ratios.append(ratios.at(r));
            }
            sample.blur = u"data:image/png;base64,"_s +
                          QString::fromLatin1(encoded(picture.scaled(16, 16, Qt::KeepAspectRatio,
                                                                     Qt::SmoothTransformation),
                                                      "PNG")
                                                  .toBase64());
        }
        samples.append(sample);
    }
    // Without samples there is nothing to deal out, and the remainders below would divide by zero.
    if (samples.isEmpty())
        return;
    // Items go round the samples in turn, and a round is one pass over them all. With 3 samples,
    // index 7 is the second sample in its third round: its title ends in " 3" and its tag is the
    // fourth.
    for (int index = 0; index < itemCount; ++index) {
        const Sample &sample = samples.at(index % samples.size());
        const int round = index / int(samples.size());
        const SeedTag &tag = seedTags().at(index % seedTags().size());
        QJsonObject item{
            {u"id"_s, QString(u"standin-"_s + QString::number(index + 1))},
            {u"slug"_s, QString(sample.name + u'-' + QString::number(index + 1))},
            {u"publicSlug"_s, u"seed"_s},
            {u"title"_s,
             round == 0 ? sample.title : QString(sample.title + u' ' + QString::number(round + 1))},
            {u"authorName"_s, u"Stand-in Studio"_s},
            {u"sarnUrl"_s, QString(u"gallery/files/"_s + sample.name + u".sarn"_s)},
            {u"sortOrder"_s, index},
            {u"tags"_s, QJsonArray{QJsonObject{{u"slug"_s, tag.slug}, {u"label"_s, tag.label}}}},
            {u"createdAt"_s, standInDate(index)},
            {u"updatedAt"_s, standInDate(index)},
        };
        if (!sample.covers.isEmpty()) {
            // The shape changes once a round, so a repeated sample comes back in another crop.
            // With 3 samples and four covers, index 7 takes shape 2, ratio 0.75.
            const int shape = (index / int(samples.size())) % int(sample.covers.size());
            item.insert(u"coverImageUrl"_s, QString(u"gallery/files/"_s + sample.covers.at(shape)));
            item.insert(u"aspectRatio"_s, sample.ratios.at(shape));
            item.insert(u"coverBlurDataUrl"_s, sample.blur);
            if (index % 4 != 3) {
                // "a-2.jpg" gives "a-2-preview.mp4". Items with the same cover share this name and
                // so one video.
                const QString video = sample.covers.at(shape).chopped(4) + u"-preview.mp4"_s;
                m_previewCovers.insert(video, sample.covers.at(shape));
                item.insert(u"coverVideoUrl"_s, QString(u"gallery/files/"_s + video));
            }
        }
        m_items.append(item);
    }
}

void SarnStandInGallery::setFile(const QString &name, QByteArray bytes, QByteArray contentType)
{
    // Replaces a file already stored under the name. One stored under a preview's name is served
    // in its place, because answer() looks in m_files first.
    m_files.insert(name, {std::move(bytes), std::move(contentType)});
}

QJsonObject SarnStandInGallery::withAddresses(QJsonObject item, const QUrl &baseURL) const
{
    // Seeded addresses are relative to the stand-in; a test's own may be anything.
    for (const QString &key : {u"coverImageUrl"_s, u"coverVideoUrl"_s, u"sarnUrl"_s}) {
        const QString address = item.value(key).toString();
        // The item is a copy, so the stored record keeps its relative address. An absent key reads
        // as an empty string and is not added.
        if (address.startsWith("gallery/"_L1))
            item.insert(key, baseURL.resolved(QUrl(address)).toString());
    }
    return item;
}

const SarnStandInGallery::File *SarnStandInGallery::previewVideo(const QString &name) const
{
    // The map is mutable because this const method fills it. The pointer returned leads into that
    // map or is null.
    if (const auto made = m_previewVideos.constFind(name); made != m_previewVideos.cend())
        return &*made;
    const auto cover = m_files.constFind(m_previewCovers.value(name));
    if (cover == m_files.cend())
        return nullptr;
    QByteArray bytes = loopingPreview(QImage::fromData(cover->bytes));
    // A failed rendering is not remembered, so the next request tries again.
    if (bytes.isEmpty())
        return nullptr;
    return &*m_previewVideos.insert(name, {std::move(bytes), "video/mp4"});
}

SarnStandInReply SarnStandInGallery::answer(const SarnStandInRequest &request,
                                            const QUrl &baseURL) const
{
    if (request.method != u"GET"_s)
        return SarnStandInReply::error(405, u"The gallery only reads."_s);
    if (request.path == u"/api/desktop/gallery/tags"_s) {
        QJsonArray tags;
        for (const QJsonObject &tag : m_tags) {
            QJsonObject counted = tag;
            const QString slug = tag.value(u"slug"_s).toString();
            counted.insert(
                u"count"_s,
                std::count_if(m_items.begin(), m_items.end(), [&](const QJsonObject &item) {
                    const QJsonArray itemTags = item.value(u"tags"_s).toArray();
                    return !itemTags.isEmpty() &&
                           itemTags.at(0).toObject().value(u"slug"_s).toString() == slug;
                }));
            tags.append(counted);
        }
        return SarnStandInReply::json(
            200, QJsonDocument(QJsonObject{{u"version"_s, 1},
                                           {u"generatedAt"_s, u"2025-03-01T09:30:00Z"_s},
                                           {u"tags"_s, tags}})
                     .toJson(QJsonDocument::Compact));
    }
    if (request.path == u"/api/desktop/gallery"_s) {
        const QString tag = request.query.queryItemValue(u"tag"_s, QUrl::FullyDecoded);
        // A missing or unreadable limit reads as 0 and is raised to 1; 500 is lowered to 200.
        const int limit = std::clamp(request.query.queryItemValue(u"limit"_s).toInt(), 1, 200);
        // The cursor is a position in the list after filtering by tag, so a client has to send the
        // same tag with each page.
        const int offset = request.query.queryItemValue(u"cursor"_s).toInt();
        QList<QJsonObject> listed;
        for (const QJsonObject &item : m_items) {
            const QJsonArray itemTags = item.value(u"tags"_s).toArray();
            const bool matches =
                tag.isEmpty() || std::any_of(itemTags.begin(), itemTags.end(), [&](const auto &t) {
                    return t.toObject().value(u"slug"_s).toString() == tag;
                });
            if (matches)
                listed.append(item);
        }
        QJsonArray page;
        for (int i = offset; i < std::min<int>(offset + limit, int(listed.size())); ++i)
            page.append(withAddresses(listed.at(i), baseURL));
        QJsonObject body{
            {u"version"_s, 1}, {u"generatedAt"_s, u"2025-03-01T09:30:00Z"_s}, {u"items"_s, page}};
        // The cursor is left out on the last page, which tells the client to stop. With 130
        // matches and a limit of 60, offset 60 gives "120" and offset 120 gives ten items and no
        // cursor.
        if (offset + limit < listed.size())
            body.insert(u"nextCursor"_s, QString::number(offset + limit));
        if (m_reportsTotal)
            body.insert(u"totalCount"_s, int(listed.size()));
        return SarnStandInReply::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    if (request.path.startsWith(u"/gallery/files/"_s)) {
        // 15 is the length of "/gallery/files/", leaving the bare name used as the key.
        const QString name = request.path.mid(15);
        const auto stored = m_files.constFind(name);
        // Stored files come first; only a name not found there can start a rendering, which runs
        // within this request.
        const File *file = stored != m_files.cend() ? &*stored : previewVideo(name);
        if (!file)
            return SarnStandInReply::error(404, u"No such gallery file."_s);
        SarnStandInReply reply;
        reply.body = file->bytes;
        reply.headers = {{"content-type", file->contentType}};
        return reply;
    }
    return SarnStandInReply::error(404, u"No such gallery route."_s);
}
