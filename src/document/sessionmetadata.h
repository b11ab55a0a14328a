// The parsed view of a document's session: everything the editor needs to know about a tool
// besides its code, read from the document text in one pass. The readers of each aspect are
// declared here and defined beside the records they make (controlsreader.cpp, …).
#pragma once

#include "assetstate.h"
#include "controllayout.h"
#include "controls.h"
#include "overlaystate.h"
#include "renderresolution.h"
#include "typographystate.h"
#include "uniquenames.h"
#include "webcam.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

// One saved version as the session lists it.
struct SarnHistoryVersion
{
    QString id;
    QString title;
    QString time;
    qint64 versionNumber = 0; // 1-based position in the document's "history" list
    bool isActive = false;
    std::optional<QString> thumbnail;

    // The stored title, or "Version N" when it is blank.
    QString displayTitle() const;

    bool operator==(const SarnHistoryVersion &) const = default;
};

struct SarnSessionMetadata
{
    QString fileBaseName;
    QString ratio;
    SarnRenderResolution resolution;
    double aspectRatio = 16.0 / 9.0;
    QList<SarnHistoryVersion> historyVersions; // newest (last in the file) first
    std::optional<QString> activeHistoryVersionID;
    SarnAssetState assets;
    SarnWebcamCapability webcam;
    SarnTypographyState typography;
    SarnOverlayState overlays;
    QList<SarnControl> controls;
    SarnControlLayout controlLayout;

    bool operator==(const SarnSessionMetadata &) const = default;

    // Throws SarnDocumentReadError: NotJSON for text that is not JSON, InvalidRoot for a root
    // that is not an object. Everything else falls back to defaults.
    static SarnSessionMetadata parse(const QString &text, const QString &fileBaseName);
    static SarnSessionMetadata parse(const QByteArray &utf8, const QString &fileBaseName);
    static SarnSessionMetadata parse(const QJsonObject &root, const QString &fileBaseName);

    // The root with the active history entry's state keys laid over it.
    static QJsonObject activeVersionObject(const QJsonObject &root);
    // The identifier of the active version; absent without a usable history. (The "Of" suffix
    // keeps static readers apart from the fields of the same name.)
    static std::optional<QString> activeHistoryVersionIDOf(const QJsonObject &root);
    // An entry's identifier: its "id" trimmed (a number as its decimal text), else
    // "version-" and its 1-based position. The one rule every reader and rewrite uses.
    static QString historyEntryID(const QJsonObject &entry, qsizetype index);
    // The index of the active entry of a history: the first whose identifier equals the
    // trimmed "activeVersionId", else the last; absent without a usable history.
    static std::optional<qsizetype> activeHistoryIndex(const QJsonObject &root);
    // The "history" list when it is a non-empty list of objects.
    static std::optional<QJsonArray> historyEntries(const QJsonObject &root);

    static std::optional<QJsonObject> embeddedMetadata(const std::optional<QString> &code);
    static std::optional<QJsonObject>
    toolSchemaObject(const QJsonObject &activeVersion,
                     const std::optional<QJsonObject> &embeddedMetadata);
    static double aspectRatioOf(const QString &ratio, const QJsonValue &resolution);
    static const QRegularExpression &embeddedMetadataPattern();
    // The nineteen keys an active history entry overrides, in order.
    static const QStringList &versionStateKeys();

    // The capability object of the given name in the metadata embedded in a tool's code: under
    // "capabilities" when that holds an object of the name, else at the metadata's top level.
    static std::optional<QJsonObject> capabilityObject(const QString &name,
                                                       const std::optional<QJsonObject> &metadata);
};
