// What the overlay state's edits share: reading and filling an effect's entry, the sizes and
// names of new overlays, and writing properties over the items of one layer.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

struct SarnPostEffectDefinition;

namespace sarn::overlayedits {

QJsonObject effectEntry(const QJsonObject &effects, const QString &key);
// A variant rounded into 1 … variantCount (1 when missing), for effects that have variants.
// How many entries of the effects are switched on.
int enabledEffectCount(const QJsonObject &effects);
// The entry's variant rounded half away from zero, at least 1; the default when missing or not
// finite.
qint64 effectVariant(const QJsonObject &entry, qint64 defaultValue);
void fillVariant(QJsonObject &entry, const std::optional<int> &variantCount);
void fillColor(QJsonObject &entry, const std::optional<QString> &colorDefault);
// The effect's entry with its value clamped into the definition's range, enabled when it is off
// its default.
QJsonObject effectEntrySettingValue(const QJsonObject &effects,
                                    const SarnPostEffectDefinition &definition, double value);
// The effect's entry switched on or off; a toggle's value follows, another's is filled when
// missing.
QJsonObject effectEntrySettingEnabled(const QJsonObject &effects,
                                      const SarnPostEffectDefinition &definition, bool enabled);
// 1 for NaN and from 1 up, 0 below 0.
double clampedUnit(double value);
// Natural media sizes that are negative or not finite count as unknown.
double knownSize(double size);
double newImageOverlayHeight(double width, double height);
// "01", "02" … "10".
QString overlayNumber(qsizetype n);
// The n-th image or video overlay of a list, centred, with its height from the media's sizes.
QJsonObject newImageOverlayItem(const QString &id, qsizetype n, const QString &mime,
                                const QString &mediaType, double naturalWidth, double naturalHeight,
                                const QString &dataUrl);
// The n-th text overlay of a list: a placeholder text in the default bold face.
QJsonObject newTextOverlayItem(const QString &id, qsizetype n);
// Properties that decide which layers are present; other edits leave the layer order alone.
bool touchesLayerIdentity(const QJsonObject &properties);
// Whether a list in written form can hold an item of that layer id, read from the text without
// parsing it.
bool mayHoldLayerID(const QString &writtenList, const QString &id);

// The items without the objects of that layer id; removed is set when one was left out.
QJsonArray itemsWithoutLayer(const QJsonArray &items, const QString &id, bool *removed);

struct ListUpdate
{
    QJsonArray items;
    bool changed = false; // an item of the id took a new value
};

// Writes properties over every object of the list whose layer id is id; other elements stay.
ListUpdate updatedItems(const QJsonArray &items, const QString &id, const QJsonObject &properties,
                        bool isInstanceList);

} // namespace sarn::overlayedits
