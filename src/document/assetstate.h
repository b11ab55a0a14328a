// The assets a tool uses: a global slot selected by a mode, and one slot (field) per asset-type
// control of the tool's schema. Documents store this under "assets"; the renderer receives its
// compact text. Copying a state never copies content: its items share their texts.
#pragma once

#include "assetfield.h"
#include "assetitem.h"
#include "assetmode.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace sarn {
class JsonTextWriter;
}

struct SarnAssetState
{
    QString mode = QStringLiteral("none");
    QString lastMode = QStringLiteral("none");
    qint64 revision = 0;
    QList<SarnAssetItem> items;
    QMap<QString, SarnAssetFieldState> fields;

    SarnAssetState() = default;
    // A negative revision becomes 0.
    SarnAssetState(const QString &mode, const QString &lastMode, qint64 revision,
                   const QList<SarnAssetItem> &items,
                   const QMap<QString, SarnAssetFieldState> &fields = {});

    // Mode "none", lastMode "none", revision 0, nothing else. empty() is the same value.
    static const SarnAssetState &defaultState();
    static const SarnAssetState &empty();

    // Reads a document's (or a renderer message's) "assets" value together with the tool schema
    // whose asset controls decide the fields. Either may be of any JSON type; never fails.
    static SarnAssetState fromJsonObject(const QJsonValue &assets, const QJsonValue &toolSchema);

    QJsonObject jsonObject() const;
    // The same JSON written in place, the data URLs read from their bytes: a document's text is
    // written without a second copy of its pictures.
    void writeJson(sarn::JsonTextWriter &writer) const;
    // Compact JSON text for the renderer.
    QString jsonString() const;

    SarnAssetMode assetMode() const;
    // assetMode, or the mode of lastMode while the slot is set to none.
    SarnAssetMode selectedMode() const;
    // Global items, then those of every field, each id taken once.
    QList<SarnAssetItem> allItems() const;
    QList<SarnAssetFieldState> populatedFields() const;
    bool isEmpty() const;
    bool isConfigured() const;
    bool allItemsHaveSource() const;
    QString summaryLabel() const;

    // A new state whose field key (trimmed) holds exactly items; the global slot mirrors it. A
    // blank key leaves the state unchanged.
    SarnAssetState settingField(const QString &key, const QString &kind,
                                const std::optional<QString> &label,
                                const std::optional<QString> &role,
                                const QList<SarnAssetItem> &items, bool bumpRevision) const;

    // Steps of the reader: the stored fields, completed by the tool schema's asset controls.
    static QMap<QString, SarnAssetFieldState> fieldStates(const QJsonValue &fieldsJSON,
                                                          const QString &mode, qint64 revision,
                                                          const QList<SarnAssetItem> &items,
                                                          const QJsonValue &toolSchema);
    static QString normalizedFieldKey(const QString &text);
    static QString normalizedFieldKind(const QString &text);

    bool operator==(const SarnAssetState &) const = default;
};

// One push of an asset state to the renderer.
struct SarnAssetUpdate
{
    SarnAssetState state;

    explicit SarnAssetUpdate(const SarnAssetState &state);

    bool operator==(const SarnAssetUpdate &) const = default;
};
