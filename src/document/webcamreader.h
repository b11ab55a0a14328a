// Reading the camera settings of a document's active version, with the tool's embedded metadata
// as its defaults.
#pragma once

#include "webcam.h"

#include <QJsonObject>

#include <optional>

namespace sarn {

SarnWebcamCapability parseWebcam(const QJsonObject &activeVersion,
                                 const std::optional<QJsonObject> &embeddedMetadata);

} // namespace sarn
