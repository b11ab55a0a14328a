// Reading an overlay state's texts: the normal form of the lists given to the state, the lists
// of a document version or of the renderer's report, and the layer order repaired against the
// layers that are present. The overlay state (overlaystate.h) is built from what these return.
#pragma once

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

// The post effects and the three layer lists in normal form, with the ids of the layers present.
struct SarnOverlayTexts
{
    QString postEffectsJSON;
    QString imageOverlaysJSON;
    QString textOverlaysJSON;
    QString sarnInstancesJSON;
    QSet<QString> layerIDs;

    bool operator==(const SarnOverlayTexts &) const = default;
};

namespace sarn {

// Texts that do not parse strictly read as "null" or empty lists, the instances as the default
// list; texts already in normal form are kept as they are, not written again.
SarnOverlayTexts normalOverlayTexts(const QString &postEffectsJSON,
                                    const QString &imageOverlaysJSON,
                                    const QString &textOverlaysJSON,
                                    const QString &sarnInstancesJSON);
// The lists of a document version's or the renderer's "postEffects", "imageOverlays",
// "textOverlays" and "sarnInstances"; a number JSON cannot carry reads as null.
SarnOverlayTexts overlayTextsFromObject(const QJsonObject &object);
// The "overlayLayerOrder" ids as given: trimmed texts, numbers and flags as their texts.
QStringList overlayLayerOrderFromObject(const QJsonObject &object);

// "post-effects" and "sarn-layer", always present.
QSet<QString> baseLayerIDs();
// Unique trimmed ids of present layers with "post-effects" and then "sarn-layer" completed; the
// given list itself when nothing changed.
QStringList repairedLayerOrder(const QStringList &order, const QSet<QString> &knownIDs);

} // namespace sarn
