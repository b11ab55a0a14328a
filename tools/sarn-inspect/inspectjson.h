// The JSON form in which sarn-inspect prints the document model's records: every record under
// its field names, nested records the same way, enumerations in their wire form.
#pragma once

#include <QJsonObject>

struct SarnControl;
struct SarnControlLayout;
struct SarnDocument;
struct SarnOverlayState;
struct SarnRenderResolution;
struct SarnRenderSettings;
struct SarnSessionMetadata;
struct SarnStageBackgroundState;
struct SarnTypographyState;
struct SarnWebcamCapability;
struct SarnWebcamState;

namespace sarn::inspect {

QJsonObject documentJson(const SarnDocument &document);
QJsonObject sessionJson(const SarnSessionMetadata &session);

QJsonObject resolutionJson(const SarnRenderResolution &resolution);
QJsonObject renderSettingsJson(const SarnRenderSettings &settings);
QJsonObject controlLayoutJson(const SarnControlLayout &layout);
QJsonObject controlJson(const SarnControl &control);
QJsonObject typographyJson(const SarnTypographyState &typography);
QJsonObject webcamCapabilityJson(const SarnWebcamCapability &capability);
QJsonObject webcamStateJson(const SarnWebcamState &state);
QJsonObject overlaysJson(const SarnOverlayState &overlays);
QJsonObject stageBackgroundJson(const SarnStageBackgroundState &background);

} // namespace sarn::inspect
