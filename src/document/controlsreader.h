// Reading a tool's controls: the schema's descriptors merged with the "cfg" values, then the
// controls that only "cfg" knows.
#pragma once

#include "controls.h"

#include <QJsonObject>
#include <QJsonValue>

#include <optional>
#include <utility>

struct SarnAssetState;
class SarnUniqueNames;

namespace sarn {

QList<SarnControl> parseControls(const QJsonValue &cfg, const QJsonValue &toolSchema,
                                 const SarnAssetState &assets);
// One descriptor of the schema's list; none when it describes no control. A key already used
// gets a new one.
std::optional<ToolSchemaControlDescriptor>
parseControlDescriptor(const QJsonValue &value, qsizetype index, SarnUniqueNames &usedKeys);

} // namespace sarn
