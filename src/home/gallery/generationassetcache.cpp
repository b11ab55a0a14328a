/*
 * Stores a job's asset state as a JSON file and later writes such a state into the generated
 * document. Saving, loading and removing all take their path from assetFilePath, so a job id it
 * rejects is an error when saving, reads as no assets when loading, and makes removal do nothing.
 * patchedDocument touches no file and works only on the text and state it is given.
 */
#include "generationassetcache.h"

#include <document/documenterror.h>
#include <document/jsontext.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace sarn::generationassets {

namespace {

// An asset file holds one state; a larger one than a document may be is not read.
constexpr qint64 maximumAssetFileBytes = 64 * 1024 * 1024;

} // namespace

std::optional<QString> assetFilePath(const QString &folder, const QString &jobID)
{
    static const QRegularExpression plain(u"^[A-Za-z0-9_-]{1,128}$"_s);
    // Slash and dot are outside the allowed set, so an id such as "../x" is refused and the file
    // lands directly in the folder.
    if (folder.isEmpty() || !plain.match(jobID).hasMatch())
        return std::nullopt;
    return QDir(folder).filePath(jobID + u".json"_s);
}

std::optional<QString> saveAssets(const QString &folder, const SarnAssetState &assets,
                                  const QString &jobID)
{
    // None means no error here, not that a file exists: an empty state leaves an earlier file of
    // this job in place.
    if (assets.isEmpty())
        return std::nullopt;
    const std::optional<QString> path = assetFilePath(folder, jobID);
    if (!path)
        return u"The generation job's id cannot name a file."_s;
    if (!QDir().mkpath(folder))
        return u"The folder for generation assets could not be made."_s;
    // QSaveFile replaces the target only on commit, which the chain below reaches only after a
    // full write, so a failed write leaves the old file whole.
    QSaveFile file(*path);
    const QByteArray bytes = assets.jsonString().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<SarnAssetState> loadAssets(const QString &folder, const QString &jobID)
{
    const std::optional<QString> path = assetFilePath(folder, jobID);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumAssetFileBytes)
        return std::nullopt;
    const QJsonValue parsed = sarn::parseJson(file.read(maximumAssetFileBytes));
    if (!parsed.isObject())
        return std::nullopt;
    SarnAssetState state = SarnAssetState::fromJsonObject(parsed, QJsonValue());
    if (state.isEmpty())
        return std::nullopt;
    return state;
}

void removeAssets(const QString &folder, const QString &jobID)
{
    if (const std::optional<QString> path = assetFilePath(folder, jobID))
        QFile::remove(*path);
}

PatchedDocument patchedDocument(const QString &documentText, const SarnAssetState &assets)
{
    using Kind = SarnDocumentReadError::Kind;
    if (!assets.allItemsHaveSource())
        return {std::nullopt, u"This generated Sarn references a local asset, but the app could "
                              u"not find the embedded asset data to save it."_s};
    sarn::JsonParseFailure failure;
    const QJsonValue parsed = sarn::parseJson(documentText, &failure);
    // Undefined marks text that did not parse; parsed JSON with another root, such as a list, gets
    // the InvalidRoot words below.
    if (parsed.isUndefined())
        return {std::nullopt, SarnDocumentReadError(Kind::NotJSON, failure.message).message()};
    if (!parsed.isObject())
        return {std::nullopt, SarnDocumentReadError(Kind::InvalidRoot).message()};
    QJsonObject root = parsed.toObject();
    const QJsonObject assetsObject = assets.jsonObject();
    root.insert(u"assets"_s, assetsObject);
    const QJsonValue history = root.value(u"history"_s);
    if (history.isArray() && !history.toArray().isEmpty()) {
        QJsonArray versions = history.toArray();
        const bool allObjects = std::all_of(versions.cbegin(), versions.cend(),
                                            [](const QJsonValue &v) { return v.isObject(); });
        // All or nothing: one version that is no object leaves the whole history as it was, while
        // the root still gets its assets. insert replaces an "assets" entry a version already has.
        if (allObjects) {
            for (auto version = versions.begin(); version != versions.end(); ++version) {
                QJsonObject object = version->toObject();
                object.insert(u"assets"_s, assetsObject);
                *version = object;
            }
            root.insert(u"history"_s, versions);
        }
    }
    std::optional<QString> text = sarn::documentJsonText(root);
    if (!text)
        return {std::nullopt, SarnDocumentReadError(Kind::InvalidRoot).message()};
    return {std::move(text), QString()};
}

} // namespace sarn::generationassets
