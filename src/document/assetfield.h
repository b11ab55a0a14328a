// The slot of one asset-type control of a tool's schema, stored under "fields" of the assets.
#pragma once

#include "assetitem.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace sarn {
class JsonTextWriter;
}

struct SarnAssetFieldState
{
    QString key;
    QString kind;
    std::optional<QString> label;
    std::optional<QString> role;
    qint64 revision = 0;
    QList<SarnAssetItem> items;

    SarnAssetFieldState() = default;
    // A negative revision, and negative item sizes, become 0.
    SarnAssetFieldState(const QString &key, const QString &kind,
                        const std::optional<QString> &label, const std::optional<QString> &role,
                        qint64 revision, const QList<SarnAssetItem> &items);

    // Reads the value stored under storedKey in "fields"; items are completed from the state's
    // global items. Anything but an object is absent.
    static std::optional<SarnAssetFieldState>
    fromJsonObject(const QJsonValue &value, const QString &storedKey,
                   const QList<SarnAssetItem> &topLevelItems);

    QJsonObject jsonObject() const;
    // The same JSON written in place, the data URLs read from their bytes.
    void writeJson(sarn::JsonTextWriter &writer) const;
    // The trimmed label, or the key when that is empty.
    QString displayLabel() const;

    bool operator==(const SarnAssetFieldState &) const = default;
};
