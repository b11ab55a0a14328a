// The frame of every rewrite: read the root object, change keys in the root and in the active
// history entry, write the whole text again. Unknown keys keep their values.
#pragma once

#include "controls.h"
#include "jsontextwriter.h"
#include "overlaystate.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace sarn {

// The root object of a document text. Throws SarnDocumentReadError (NotJSON, InvalidRoot).
QJsonObject readDocumentRoot(const QString &text);
QJsonObject readDocumentRoot(const QByteArray &utf8);

// Pretty JSON with one final line break, as UTF-8. Throws SarnDocumentReadError (InvalidRoot)
// when the object holds a value JSON cannot carry.
QByteArray writeDocumentText(const QJsonObject &root);

// Where the text's writer wrote a member in place of the stored one: the stored value (Undefined
// when there was none), the bytes written and the depth they start at.
struct WrittenMember
{
    QJsonValue stored;
    qsizetype from = 0;
    qsizetype size = 0;
    int depth = 0;
};

// writeDocumentText with the key of the root and of the active history entry written by write
// (one value each time) instead of as they hold it, each place told in written when asked for.
// Room for expectedSize bytes is taken first: a text of tens of megabytes that grows by copying
// holds two of itself for a moment.
QByteArray writeDocumentText(const QJsonObject &root, const QString &key,
                             const std::function<void(JsonTextWriter &)> &write,
                             qsizetype expectedSize, QList<WrittenMember> *written = nullptr);

// Sets the key, or removes it when the value is absent.
void setJSONValue(const std::optional<QJsonValue> &value, const QString &key, QJsonObject &object);

// Applies the change to the active history entry and stores the list back; nothing without a
// usable history.
void updateActiveHistoryEntry(QJsonObject &root, const std::function<void(QJsonObject &)> &change);

// Sets (or removes) a key in the root and in the active history entry.
void setInRootAndActiveEntry(QJsonObject &root, const QString &key,
                             const std::optional<QJsonValue> &value);

// Merges control values into a "cfg" object; absent when no value was written. Asset controls
// and buttons are never written; a new entry of a declared control carries its declaration.
std::optional<QJsonObject> cfgMergingControlValues(const QMap<QString, SarnControlValue> &values,
                                                   const QJsonValue &cfg,
                                                   const QJsonValue &toolSchema);
void applyControlValuesToCfg(const QMap<QString, SarnControlValue> &values, QJsonObject &root);
void writeOverlayState(const SarnOverlayState &overlays, QJsonObject &root);
void removeControlLayoutFromActiveHistoryEntry(QJsonObject &root);

} // namespace sarn
