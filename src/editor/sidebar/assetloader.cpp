/*
 * Loads chosen files as asset items and words the refusals. loadAssetItems copies the request into
 * a pool thread and runs readAssetItems there, which settles which files are taken and passes them
 * one by one to readAssetItem. That step checks kind and size, reads and encodes the bytes, and
 * yields an item or an error. One LoadProgress is shared by the files of a call, so the whole-set
 * byte total and the progress carry over from file to file. The first error ends the load and
 * drops the items already made.
 */
#include "assetloader.h"

#include "dataurlwriter.h"

#include <document/recordidentifier.h>
#include <document/texttools.h>
#include <imaging/imagedecoding.h>
#include <platform/regularfile.h>

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPromise>
#include <QStringDecoder>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Files are read in pieces small enough to stay in the cache while they are encoded.
constexpr qint64 readPieceBytes = 3 * 64 * 1024;
// Headers, with the metadata and colour profiles a JPEG may carry before its size.
constexpr qint64 imageHeadBytes = 1024 * 1024;

// The part after the last dot, so "Logo.v2.SVG" gives "svg". It is empty when the name has no dot,
// a case assetKind and assetMimeType both handle apart.
QString lowerExtension(const QUrl &url)
{
    return QFileInfo(url.fileName()).suffix().toLower();
}

qint64 setLimit(const SarnAssetLoadRequest &request)
{
    // The document's own slot ignores request.maxItems.
    if (request.isGlobalSlot)
        return request.mode == SarnAssetMode::MultiImage ? sarn::assetlimits::globalImageSetCount
                                                         : 1;
    return std::max<qint64>(request.maxItems, 1);
}

SarnAssetLoadError loadError(SarnAssetLoadError::Kind kind, const QString &fileName = {},
                             qint64 byteLimit = 0)
{
    SarnAssetLoadError error;
    error.kind = kind;
    error.fileName = fileName;
    error.byteLimit = byteLimit;
    return error;
}

SarnAssetLoadError fileError(const QString &fileName, const QString &message)
{
    SarnAssetLoadError error = loadError(SarnAssetLoadError::Kind::FileError, fileName);
    error.systemMessage = message;
    return error;
}

// Reads the header only, by the rule every document image is decoded by: a declared size too
// large to ever decode is refused before the item is made.
bool declaresAbsurdImageSize(const QByteArray &data)
{
    SarnImageDecodeRule rule;
    rule.formats.append(SarnImageFormat::Gif);
    // When no declared size can be found the answer is false, so such a picture is not refused
    // here.
    const std::optional<QSize> declared = sarn::declaredImageSize(data, rule);
    return declared && sarn::exceedsAssetImageSize(*declared);
}

// The running state of one call: bytes counted against the total, and read so far.
struct LoadProgress
{
    // Starts at the bytes the set already holds and grows by each file, so it is compared with
    // totalBytes, while bytesRead counts this call's reading alone.
    qint64 total = 0;
    qint64 bytesRead = 0;
    qint64 bytesToRead = 0;
    // Held by reference: the caller's function must outlive this object.
    const std::function<void(qint64, qint64)> &report;

    // The reported goal is raised to bytesRead when a file turns out longer than it was when
    // measured, so done never exceeds the total told to the listener.
    void add(qint64 bytes)
    {
        bytesRead += bytes;
        if (report)
            report(bytesRead, std::max(bytesToRead, bytesRead));
    }
};

// One of the two is set: the item on success, the error on refusal.
struct ItemOutcome
{
    std::optional<SarnAssetItem> item;
    std::optional<SarnAssetLoadError> error;
};

// Checks run from cheap to costly: kind by name, then the opened file's size, then the running
// total, and after these the contents. It adds to progress as it goes, so the outcome depends on
// the files read before it in the same call.
ItemOutcome readAssetItem(const QUrl &url, SarnAssetMode mode, LoadProgress &progress,
                          const std::optional<QString> &fieldKey)
{
    const QString name = url.fileName();
    const QString kind = sarn::assetKind(url);
    // An expected kind of "asset" lets a file of any kind through; otherwise the kinds must be
    // equal.
    const QString expected = sarn::assetModeItemKind(mode);
    if (expected != u"asset" && kind != expected)
        return {std::nullopt, loadError(SarnAssetLoadError::Kind::Unsupported, name)};

    // Never a pipe, device or folder: one would hold this load, and every load queued behind it.
    QFile file;
    if (const auto refusal = sarn::openRegularFile(file, url.toLocalFile()))
        return {std::nullopt, fileError(name, refusal->reason)};
    const qint64 fileLimit = sarn::assetFileByteLimit(mode);
    const qint64 size = std::max<qint64>(file.size(), 0);
    if (size > fileLimit)
        return {std::nullopt, loadError(SarnAssetLoadError::Kind::TooLarge, name, fileLimit)};
    // Counted before reading, so a file that would burst the set is refused without reading it.
    // With 80 MiB already held, a 12 MiB file brings the total to 92 MiB, over the 90 MiB allowed.
    progress.total += size;
    const auto totalTooLarge = [&] {
        return ItemOutcome{std::nullopt, loadError(SarnAssetLoadError::Kind::TotalTooLarge, {},
                                                   sarn::assetlimits::totalBytes)};
    };
    if (progress.total > sarn::assetlimits::totalBytes)
        return totalTooLarge();

    // Read piece by piece into one reused buffer, each piece encoded straight into the data URL,
    // so progress moves and the file never stands whole in memory. Never more than the limit
    // allows, even from a file that grows (or never ends) while read.
    const QString mime = sarn::assetMimeType(url, kind);
    DataUrlWriter dataUrl(mime.toUtf8(), std::min(size, fileLimit));
    QByteArray svgBytes; // an SVG's source is kept as text besides
    if (kind == u"svg")
        svgBytes.reserve(std::min(size, fileLimit));
    QByteArray imageHead; // where a picture declares its size, checked before it is ever decoded
    QByteArray piece(readPieceBytes, Qt::Uninitialized);
    qint64 filled = 0;
    while (filled <= fileLimit) {
        // Asks for up to one byte beyond the limit, which tells a file that ends exactly there
        // from one that goes on. At a limit of 15728640, 80 full pieces of 196608 bytes reach it;
        // the next read asks for 1 byte, and getting 0 means the file fits, getting 1 means it is
        // too large.
        const qint64 read =
            file.read(piece.data(), std::min(readPieceBytes, fileLimit + 1 - filled));
        if (read < 0)
            return {std::nullopt, fileError(name, file.errorString())};
        if (read == 0)
            break;
        filled += read;
        if (filled > fileLimit)
            break;
        dataUrl.append(QByteArrayView(piece.constData(), read));
        if (kind == u"svg")
            svgBytes.append(piece.constData(), read);
        // The last piece is cut to fit: after five full pieces (983040 bytes) the sixth adds just
        // 65536, which makes 1048576.
        if (kind == u"image" && imageHead.size() < imageHeadBytes)
            imageHead.append(piece.constData(), std::min(read, imageHeadBytes - imageHead.size()));
        progress.add(read);
    }
    if (filled > fileLimit)
        return {std::nullopt, loadError(SarnAssetLoadError::Kind::TooLarge, name, fileLimit)};
    // Swaps the size measured at opening for the bytes really read, then checks the total again. A
    // file measured at 1000 bytes that gave 1200 adds another 200; one that shrank gives the
    // difference back.
    progress.total += filled - size;
    if (progress.total > sarn::assetlimits::totalBytes)
        return totalTooLarge();

    if (kind == u"image" && declaresAbsurdImageSize(imageHead))
        return {std::nullopt, loadError(SarnAssetLoadError::Kind::ImageTooLarge, name)};

    // These stay absent for kinds other than SVG.
    std::optional<QString> svgText, manifestJSON, generationContext;
    if (kind == u"svg") {
        // Stateless makes a character cut off at the end of the data an error instead of a
        // remainder kept for a next call.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // decode() converts lazily, so the result must be stored as a QString before hasError()
        // can tell anything. On invalid UTF-8 svgText stays absent and the context comes out
        // empty, but the item is still made with its data URL.
        const QString text = decoder.decode(svgBytes);
        if (!decoder.hasError())
            svgText = text;
        manifestJSON = u"{}"_s;
        generationContext = sarn::svgGenerationContext(name, svgText.value_or(QString()));
    }
    // The recorded size is the count of bytes read, not the size measured at opening.
    return {SarnAssetItem(sarn::recordIdentifierText(sarn::newRecordIdentifier()), kind, fieldKey,
                          name, mime, filled, dataUrl.take(), std::nullopt, svgText, manifestJSON,
                          generationContext),
            std::nullopt};
}

} // namespace

QString SarnAssetLoadError::description() const
{
    switch (kind) {
    case Kind::TooManyFiles:
        // limit is the room left in the set, not its capacity: with 18 of 20 images held, the text
        // asks for 2 or fewer, and 0 means full.
        if (limit <= 0)
            return u"This image set is full. Remove images before adding more."_s;
        return u"Choose "_s + QString::number(limit) + u" images or fewer."_s;
    case Kind::Unsupported:
        return fileName + u" does not match this asset type."_s;
    case Kind::TooLarge:
        return fileName + u" is too large. Choose a file up to "_s +
               sarn::formattedAssetByteCount(byteLimit) + u"."_s;
    case Kind::TotalTooLarge:
        return u"These assets are too large together. Keep the selection under "_s +
               sarn::formattedAssetByteCount(byteLimit) + u"."_s;
    case Kind::ImageTooLarge:
        return fileName +
               u" is too large to show. Choose an image up to 16384 \u00d7 16384 pixels."_s;
    case Kind::FileError:
        break;
    }
    return fileName + u" could not be read: "_s + systemMessage;
}

namespace sarn {

std::optional<QMimeType> assetTypeForFileName(const QString &fileName)
{
    // MatchExtension judges by the name and does not look at the contents.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault() || type.name().startsWith(u"inode/"_s))
        return std::nullopt;
    return type;
}

bool mimeTypeConformsTo(const QMimeType &type, QStringView familyPrefix)
{
    if (type.name().startsWith(familyPrefix))
        return true;
    // Covers indirect parents too, for types whose own name lies outside the family.
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.cbegin(), ancestors.cend(),
                       [&](const QString &name) { return name.startsWith(familyPrefix); });
}

bool exceedsAssetImageSize(const QSize &size)
{
    // A side of exactly 16384 passes and 16385 does not; an invalid size is not reported as too
    // large.
    return size.isValid() && (size.width() > assetlimits::maximumImageSide ||
                              size.height() > assetlimits::maximumImageSide);
}

qint64 assetFileByteLimit(SarnAssetMode mode)
{
    // Limits are in bytes of the file itself, before encoding: 8 MiB for SVG, 90 for 3D models, 60
    // for video and 40 for audio. The model limit equals totalBytes, so one model can fill a whole
    // set.
    switch (mode) {
    case SarnAssetMode::Svg:
        return 8388608;
    case SarnAssetMode::Model3d:
        return 94371840;
    case SarnAssetMode::Video:
        return 62914560;
    case SarnAssetMode::Audio:
        return 41943040;
    case SarnAssetMode::None:
    case SarnAssetMode::SingleImage:
    case SarnAssetMode::MultiImage:
        break;
    }
    return 15728640;
}

QString assetKind(const QUrl &url)
{
    const QString extension = lowerExtension(url);
    // Must come before the family tests: the SVG type is named image/svg+xml and would otherwise
    // count as "image".
    if (extension == u"svg")
        return u"svg"_s;
    if (extension == u"glb" || extension == u"gltf")
        return u"model3d"_s;
    if (extension.isEmpty())
        return u"image"_s;
    const std::optional<QMimeType> type = sarn::assetTypeForFileName(url.fileName());
    if (!type || sarn::mimeTypeConformsTo(*type, u"image/"))
        return u"image"_s;
    if (sarn::mimeTypeConformsTo(*type, u"video/"))
        return u"video"_s;
    if (sarn::mimeTypeConformsTo(*type, u"audio/"))
        return u"audio"_s;
    // Known types outside the three families end up as "image", as do unknown and missing
    // extensions.
    return u"image"_s;
}

QString assetMimeType(const QUrl &url, const QString &kind)
{
    const QString extension = lowerExtension(url);
    if (!extension.isEmpty()) {
        // The system database goes first, so the webm rule and the table below answer just for
        // extensions it does not know. The default by kind comes last.
        if (const std::optional<QMimeType> type = sarn::assetTypeForFileName(url.fileName()))
            return type->name();
    }
    struct Entry
    {
        QStringView extension;
        QStringView mime;
    };
    static constexpr Entry table[] = {
        {u"jpg", u"image/jpeg"},       {u"jpeg", u"image/jpeg"},   {u"webp", u"image/webp"},
        {u"gif", u"image/gif"},        {u"svg", u"image/svg+xml"}, {u"glb", u"model/gltf-binary"},
        {u"gltf", u"model/gltf+json"}, {u"mp4", u"video/mp4"},     {u"m4v", u"video/mp4"},
        {u"mov", u"video/quicktime"},  {u"mp3", u"audio/mpeg"},    {u"wav", u"audio/wav"},
        {u"m4a", u"audio/mp4"},
    };
    if (extension == u"webm")
        return kind == u"audio" ? u"audio/webm"_s : u"video/webm"_s;
    for (const Entry &entry : table) {
        if (entry.extension == extension)
            return entry.mime.toString();
    }
    return SarnAssetItem::defaultMime(kind);
}

QString svgGenerationContext(const QString &fileName, const QString &svgText)
{
    const QString trimmed = svgText.trimmed();
    // Without source text there is nothing to preview, so the introducing sentence is left out
    // too.
    if (trimmed.isEmpty())
        return QString();
    return u"Local SVG asset "_s + fileName +
           u" is available through __SARN_ASSET_RUNTIME.getSvg() and field.getSvg(). SVG source "
           u"preview:\n"_s +
           firstCharacters(trimmed, 1200);
}

QString formattedAssetByteCount(qint64 bytes)
{
    // The same rule as an item's own size, so a limit and a file read alike.
    return formattedByteCount(std::max<qint64>(bytes, 0));
}

SarnAssetLoadResult readAssetItems(const SarnAssetLoadRequest &request,
                                   const std::function<void(qint64, qint64)> &progress)
{
    SarnAssetLoadResult result;
    if (request.urls.isEmpty())
        return result;

    QList<QUrl> taken;
    // More files than fit refuses the whole load instead of taking the first few. With a limit of
    // 20 and 18 held, room is 2, so 3 files fail with limit 2. A set already over its limit has
    // room 0.
    if (request.mode == SarnAssetMode::MultiImage) {
        // The set as a whole holds at most the limit, so what it holds already counts.
        const qint64 room = std::max<qint64>(setLimit(request) - request.existingItemCount, 0);
        if (request.urls.size() > room) {
            SarnAssetLoadError error = loadError(SarnAssetLoadError::Kind::TooManyFiles);
            error.limit = room;
            result.error = error;
            return result;
        }
        taken = request.urls;
    } else {
        // The other modes hold one item, so further files are ignored without an error.
        taken = {request.urls.first()};
    }

    LoadProgress state{std::max<qint64>(request.existingByteCount, 0), 0, 0, progress};
    // Sizes are summed before any reading so that progress has a steady goal from the first piece
    // on.
    for (const QUrl &url : std::as_const(taken))
        state.bytesToRead += std::max<qint64>(QFileInfo(url.toLocalFile()).size(), 0);
    for (const QUrl &url : std::as_const(taken)) {
        ItemOutcome outcome = readAssetItem(url, request.mode, state, request.fieldKey);
        // All or nothing: items read before the failing file are dropped, so a result with an
        // error carries no items.
        if (outcome.error) {
            result.items.clear();
            result.error = outcome.error;
            return result;
        }
        result.items.append(std::move(*outcome.item));
    }
    return result;
}

QFuture<SarnAssetLoadResult> loadAssetItems(const SarnAssetLoadRequest &request)
{
    // The request is captured by value because the caller's object may be gone by the time a pool
    // thread starts.
    return QtConcurrent::run(
        QThreadPool::globalInstance(), [request](QPromise<SarnAssetLoadResult> &promise) {
            promise.setProgressRange(0, 1000);
            promise.setProgressValue(0);
            // Scales bytes to the range set above: 45 of 90 MiB gives 500. The check on total
            // avoids dividing by zero.
            promise.addResult(readAssetItems(request, [&promise](qint64 done, qint64 total) {
                promise.setProgressValue(total > 0 ? int(done * 1000 / total) : 0);
            }));
        });
}

} // namespace sarn
