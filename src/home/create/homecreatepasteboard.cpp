/*
 * Sorts mime data into a usable reference, a refusal or nothing. referenceInput tries local files,
 * then a path in the text, then raw image data, and builds a refusal only after all three have
 * failed. Files are passed on as URLs and checked only lightly here; the full decoding happens
 * later, in buildReferencePayload. canReadReferenceInput shares the first two helpers but skips
 * the byte checks, so it can accept a drag that referenceInput then refuses.
 */
#include "homecreatepasteboard.h"

#include <imaging/imagedecoding.h>
#include <platform/regularfile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>

using namespace Qt::Literals::StringLiterals;

namespace {

struct ImageDataFormat
{
    // The mime type is the lookup key, the extension completes the clipboard name and the label
    // appears in refusals.
    QString mime;
    QString extension;
    QString label;
};

const QList<ImageDataFormat> &imageDataFormats()
{
    // The order is the preference: when several formats are offered, the first with usable bytes
    // wins.
    static const QList<ImageDataFormat> formats{
        {u"image/png"_s, u"png"_s, u"PNG"_s},    {u"image/jpeg"_s, u"jpg"_s, u"JPEG"_s},
        {u"image/tiff"_s, u"tiff"_s, u"TIFF"_s}, {u"image/gif"_s, u"gif"_s, u"GIF"_s},
        {u"image/webp"_s, u"webp"_s, u"WebP"_s}, {u"image/heic"_s, u"heic"_s, u"HEIC"_s}};
    return formats;
}

QList<QUrl> localFileURLs(const QMimeData &data)
{
    QList<QUrl> files;
    if (!data.hasUrls())
        return files;
    for (const QUrl &url : data.urls()) {
        if (url.isLocalFile())
            files.append(url);
    }
    return files;
}

// A copied path or file URL; relative texts name nothing.
std::optional<QUrl> imageFileNamedByText(const QMimeData &data)
{
    if (!data.hasText())
        return std::nullopt;
    // Trimming comes first, so a path copied with a trailing line break still counts, while a text
    // of several lines does not.
    const QString text = data.text().trimmed();
    if (text.isEmpty() || text.contains(u'\n'))
        return std::nullopt;
    QUrl url;
    if (text.startsWith(u"file:"))
        url = QUrl(text);
    else if (QDir::isAbsolutePath(text))
        url = QUrl::fromLocalFile(text);
    // A text that is neither a file URL nor an absolute path leaves url empty and so invalid.
    if (url.isValid() && sarn::isReferenceImageFile(url))
        return url;
    return std::nullopt;
}

HomeCreateReferenceRefusal notAPicture(const QString &name)
{
    return {u"\u201C"_s + name +
            u"\u201D is not a picture a reference can be made of. Use a PNG, JPEG, WebP or GIF "
            u"image."_s};
}

} // namespace

namespace sarn {

bool isReferenceImageFile(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    const QString path = url.toLocalFile();
    if (!QFileInfo(path).isFile())
        return false;
    static const QMimeDatabase database;
    // The extension alone is enough here, so a text file named a.png passes and is refused later
    // by its bytes.
    if (database.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().startsWith(u"image/"))
        return true;
    // A name with no picture's extension is judged by its first bytes, read from a regular file.
    QFile file;
    // openRegularFile returns a refusal, so an empty result means the file is open.
    return !openRegularFile(file, path) && imageFormatOf(file.read(16)).has_value();
}

HomeCreatePasteboardReading referenceInput(const QMimeData &data)
{
    const QList<QUrl> files = localFileURLs(data);
    for (const QUrl &url : files) {
        if (isReferenceImageFile(url))
            return HomeCreateReferenceInput{HomeCreateReferenceFile{url}};
    }
    if (const std::optional<QUrl> named = imageFileNamedByText(data))
        return HomeCreateReferenceInput{HomeCreateReferenceFile{*named}};

    QString unusableFormat;
    for (const ImageDataFormat &format : imageDataFormats()) {
        if (!data.hasFormat(format.mime))
            continue;
        const QByteArray bytes = data.data(format.mime);
        if (bytes.isEmpty())
            continue;
        // Only what the decoding rule takes is handed on; the rest only explains a refusal.
        if (!imageFormatOf(bytes)) {
            // Keeps the first label passed over, which is the most preferred format.
            if (unusableFormat.isEmpty())
                unusableFormat = format.label;
            continue;
        }
        return HomeCreateReferenceInput{HomeCreateReferenceData{
            bytes, u"clipboard-reference."_s + format.extension, format.mime}};
    }
    // Files are refused only now, so that image data offered beside them gets its chance first.
    if (!files.isEmpty()) {
        const QString name = QFileInfo(files.front().toLocalFile()).fileName();
        // A path ending in a slash has no file name, so the whole path is shown.
        return notAPicture(name.isEmpty() ? files.front().toLocalFile() : name);
    }
    if (unusableFormat.isEmpty()) {
        for (const QString &format : data.formats()) {
            if (format.startsWith(u"image/")) {
                // Drops the six characters of "image/": image/bmp becomes BMP.
                unusableFormat = format.mid(6).toUpper();
                break;
            }
        }
    }
    if (!unusableFormat.isEmpty()) {
        return HomeCreateReferenceRefusal{
            u"The copied picture is a "_s + unusableFormat +
            u" image, which a reference cannot be made of. Use a PNG, JPEG, WebP or GIF "
            u"image."_s};
    }
    // Nothing here concerns a reference, so the caller can treat the data as ordinary text.
    return std::monostate{};
}

bool canReadReferenceInput(const QMimeData &data)
{
    if (!localFileURLs(data).isEmpty() || imageFileNamedByText(data))
        return true;
    // Only format names are looked at, since this runs for each move of a drag and fetching the
    // data could be slow.
    for (const QString &format : data.formats()) {
        if (format.startsWith(u"image/"))
            return true;
    }
    return false;
}

} // namespace sarn
