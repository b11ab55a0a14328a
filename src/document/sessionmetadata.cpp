#include "sessionmetadata.h"

std::optional<QJsonObject>
SarnSessionMetadata::capabilityObject(const QString &name,
                                      const std::optional<QJsonObject> &metadata)
{
    if (!metadata)
        return std::nullopt;
    const QJsonValue capabilities = metadata->value(u"capabilities");
    if (capabilities.isObject()) {
        const QJsonValue nested = capabilities.toObject().value(name);
        if (nested.isObject())
            return nested.toObject();
    }
    const QJsonValue topLevel = metadata->value(name);
    if (topLevel.isObject())
        return topLevel.toObject();
    return std::nullopt;
}
