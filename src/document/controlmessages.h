// Records that carry controls across the renderer bridge: the control schema the runtime reports
// after loading a tool, and the value changes and button presses sent to it.
#pragma once

#include "controls.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// What the runtime's "control-schema" message reports for one document load.
struct SarnControlSchemaEvent
{
    QUuid loadID;
    QJsonObject cfg;
    std::optional<QJsonObject> toolSchema;
    QList<SarnControl> controls; // never empty

    // Absent when the body has no usable load identifier, holds JSON that cannot be written
    // (non-finite numbers), or yields no controls.
    static std::optional<SarnControlSchemaEvent> fromDictionary(const QJsonObject &body);
};

// Changed control values, sent to the renderer in one batch.
struct SarnControlUpdate
{
    struct Entry
    {
        QString key;
        SarnControlValue value;

        bool operator==(const Entry &) const = default;
    };

    QList<Entry> entries;

    explicit SarnControlUpdate(const QList<Entry> &entries);

    bool operator==(const SarnControlUpdate &) const = default;
};

// One press of a button control.
struct SarnControlActionUpdate
{
    QString key;
    QString action;
    QString label;

    SarnControlActionUpdate(const QString &key, const QString &action, const QString &label);

    // Compact JSON with "key", "action" and "label"; "/" is not escaped.
    QString jsonText() const;

    bool operator==(const SarnControlActionUpdate &) const = default;
};
