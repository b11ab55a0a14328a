// The parsed view of a document's session. The readers of each aspect are declared here and
// defined beside the records they make (controlsreader.cpp, typographyreader.cpp, …).
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

struct SarnAssetState;
struct SarnControl;
struct SarnOverlayState;
struct SarnTypographyState;
struct SarnWebcamCapability;
struct ToolSchemaControlDescriptor;

struct SarnSessionMetadata
{
    // The capability object of the given name in the metadata embedded in a tool's code: under
    // "capabilities" when that holds an object of the name, else at the metadata's top level.
    static std::optional<QJsonObject> capabilityObject(const QString &name,
                                                       const std::optional<QJsonObject> &metadata);

    // Controls: the tool schema's descriptors merged with the "cfg" values (controlsreader.cpp).
    static QList<SarnControl> parseControls(const QJsonValue &cfg, const QJsonValue &toolSchema,
                                            const SarnAssetState &assets);
    static std::optional<ToolSchemaControlDescriptor>
    parseControlDescriptor(const QJsonValue &value, qsizetype index, QSet<QString> &usedKeys);
    static std::optional<std::pair<QString, QJsonObject>>
    cfgEntry(const ToolSchemaControlDescriptor &descriptor, const QJsonObject &cfg);

    // Typography of the active version (typographyreader.cpp).
    static SarnTypographyState parseTypography(const QJsonObject &activeVersion,
                                               const std::optional<QJsonObject> &embeddedMetadata);

    // Camera settings of the active version (webcamreader.cpp).
    static SarnWebcamCapability parseWebcam(const QJsonObject &activeVersion,
                                            const std::optional<QJsonObject> &embeddedMetadata);

    // Overlay keys of the active version (overlaystate.cpp).
    static SarnOverlayState parseOverlays(const QJsonValue &value);
};
