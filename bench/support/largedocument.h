// A large document as users make them: a bundled sample whose backdrop picture is a big PNG of
// noise (noise does not compress, so the picture's size is the file's), held as a data URL in
// the document's asset and in the backdrop control's field, as the editor writes it.
#pragma once

#include <document/jsontext.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QString>

#include <cmath>

namespace sarn::bench {

struct LargeDocument
{
    QByteArray text;
    // The picture as the document holds it, once.
    QString imageDataURL;
};

// A PNG of noise of about the given size, stored without compression.
inline QByteArray noisePNG(qsizetype approximateSize, quint32 seed)
{
    const int side = int(std::sqrt(double(approximateSize) / 3));
    QImage image(side, side, QImage::Format_RGB888);
    QRandomGenerator generator(seed);
    for (int y = 0; y < side; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < side * 3; ++x)
            line[x] = uchar(generator.generate());
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 100 is compression level 0: noise would not shrink, and deflating it takes long.
    if (!image.save(&buffer, "PNG", 100))
        qFatal("could not encode the noise picture");
    return bytes;
}

// The type poster sample (given as its file) grown to about totalSize bytes by its backdrop.
inline LargeDocument largeTypePoster(const QString &samplePath, qsizetype totalSize)
{
    QFile file(samplePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the sample %s", qPrintable(samplePath));
    QJsonObject root = sarn::parseJson(file.readAll()).toObject();
    // Two copies of the data URL make up the size; base64 takes four characters for three bytes.
    const QByteArray png = noisePNG(totalSize / 2 * 3 / 4, 11);
    const QString dataURL =
        QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    const auto withPicture = [&](QJsonArray items) {
        QJsonObject item = items.at(0).toObject();
        item.insert(QStringLiteral("dataUrl"), dataURL);
        item.insert(QStringLiteral("size"), double(png.size()));
        item.insert(QStringLiteral("name"), QStringLiteral("noise.png"));
        items.replace(0, item);
        return items;
    };
    QJsonObject assets = root.value(QStringLiteral("assets")).toObject();
    assets.insert(QStringLiteral("items"),
                  withPicture(assets.value(QStringLiteral("items")).toArray()));
    QJsonObject fields = assets.value(QStringLiteral("fields")).toObject();
    QJsonObject backdrop = fields.value(QStringLiteral("backdrop")).toObject();
    backdrop.insert(QStringLiteral("items"),
                    withPicture(backdrop.value(QStringLiteral("items")).toArray()));
    fields.insert(QStringLiteral("backdrop"), backdrop);
    assets.insert(QStringLiteral("fields"), fields);
    root.insert(QStringLiteral("assets"), assets);
    const std::optional<QByteArray> text = sarn::documentJsonBytes(root);
    if (!text)
        qFatal("the large document could not be written");
    return {*text, dataURL};
}

} // namespace sarn::bench
