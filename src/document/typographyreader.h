// Reading the typography of a document's active version, with the tool's embedded metadata as
// its defaults.
#pragma once

#include "typographystate.h"

#include <QJsonObject>

#include <optional>

namespace sarn {

SarnTypographyState parseTypography(const QJsonObject &activeVersion,
                                    const std::optional<QJsonObject> &embeddedMetadata);

} // namespace sarn
