// The parsed view of a document's session.
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

struct SarnSessionMetadata
{
    // The capability object of the given name in the metadata embedded in a tool's code: under
    // "capabilities" when that holds an object of the name, else at the metadata's top level.
    static std::optional<QJsonObject> capabilityObject(const QString &name,
                                                       const std::optional<QJsonObject> &metadata);
};
