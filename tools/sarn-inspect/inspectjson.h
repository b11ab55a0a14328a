// The JSON form in which sarn-inspect prints the document model's records.
#pragma once

#include <QJsonObject>

struct SarnControlLayout;
struct SarnRenderResolution;
struct SarnRenderSettings;
struct SarnStageBackgroundState;

namespace sarn::inspect {

QJsonObject documentJson(const QJsonObject &root);

QJsonObject resolutionJson(const SarnRenderResolution &resolution);
QJsonObject renderSettingsJson(const SarnRenderSettings &settings);
QJsonObject controlLayoutJson(const SarnControlLayout &layout);
QJsonObject stageBackgroundJson(const SarnStageBackgroundState &background);

} // namespace sarn::inspect
