// The overlay state that the native overlay editor and the renderer share: stage background,
// post effects, image and text overlays, instances of the tool's canvas and the stacking order.
//
// The post effects and the three layer lists stay JSON texts, so keys the native side does not
// know travel unchanged. Every value is normalised on construction and the texts cannot be set
// from outside: rendererJSON inserts them into script input verbatim, which is only safe for
// texts this code has validated or written. Texts may hold tens of megabytes of embedded media,
// so copies share them and unchanged texts are never written again.
#pragma once

#include "stagebackground.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct SarnPostEffectDefinition;

namespace sarn {

// Compact JSON with the keys of every object sorted and one form per number; null gives "null".
// A bare scalar, or a value holding a non-finite number, gives the fallback.
QString jsonText(const QJsonValue &value, const QString &fallback);

} // namespace sarn

struct SarnOverlayState
{
    // The normalising initialiser: list texts validated and normalised, the layer order repaired.
    SarnOverlayState(const SarnStageBackgroundState &stageBackground,
                     const QString &postEffectsJSON, const QString &imageOverlaysJSON,
                     const QString &textOverlaysJSON, const QString &sarnInstancesJSON,
                     const QStringList &overlayLayerOrder);
    // Equal to defaultState().
    SarnOverlayState();

    // The six overlay keys of a document version or of the renderer's report.
    static SarnOverlayState fromObject(const QJsonObject &object);
    static const SarnOverlayState &defaultState();

    static const QString &postEffectsLayerID(); // "post-effects"
    static const QString &sarnLayerID();        // "sarn-layer", the original instance
    static const QString &defaultSarnInstancesJSON();
    // The nine built-in weight faces, as new text overlays list them.
    static const QJsonArray &defaultTextOverlayFaces();

    const SarnStageBackgroundState &stageBackground() const { return m_stageBackground; }
    // An object or array text, or "null".
    const QString &postEffectsJSON() const { return m_postEffectsJSON; }
    const QString &imageOverlaysJSON() const { return m_imageOverlaysJSON; }
    // An object or array text as it was given, or "[]".
    const QString &textOverlaysJSON() const { return m_textOverlaysJSON; }
    const QString &sarnInstancesJSON() const { return m_sarnInstancesJSON; }
    // Unique ids of present layers, always holding "post-effects" and "sarn-layer".
    const QStringList &overlayLayerOrder() const { return m_overlayLayerOrder; }

    // Values for a document's "stage" and "postEffects" keys.
    QJsonObject stageObject() const;
    QString stageJSON() const;
    QJsonValue postEffectsDocumentValue() const;

    // Parsed views; unreadable texts read as empty (the instances as the default list).
    QJsonArray imageOverlayObjects() const;
    QJsonArray textOverlayObjects() const;
    QJsonArray sarnInstanceObjects() const;
    QJsonObject postEffectObjects() const;

    int enabledPostEffectCount() const;
    bool isPostEffectEnabled(const QString &key) const;
    double postEffectValue(const QString &key, double defaultValue) const;
    // Rounded half away from zero, at least 1; the default when missing or not finite.
    qint64 postEffectVariant(const QString &key, qint64 defaultValue) const;
    QString postEffectColor(const QString &key, const QString &defaultValue) const;
    bool hasOverlayContent() const;

    // The text handed to the renderer's overlay update.
    QString rendererJSON() const;

    // Edits: each returns a changed copy. An edit whose result cannot be written (a non-finite
    // number among new properties) returns the state unchanged.
    SarnOverlayState settingPostEffect(const SarnPostEffectDefinition &definition,
                                       double value) const;
    SarnOverlayState settingPostEffectEnabled(const SarnPostEffectDefinition &definition,
                                              bool enabled) const;
    SarnOverlayState settingPostEffectValue(const QString &key, bool value) const;
    SarnOverlayState settingPostEffectVariant(const QString &key, qint64 variant,
                                              qint64 variantCount) const;
    SarnOverlayState settingPostEffectColor(const QString &key, const QString &color,
                                            const QString &fallback) const;
    SarnOverlayState disablingAllPostEffects() const;
    SarnOverlayState settingStageBackground(std::optional<bool> transparent,
                                            const std::optional<QString> &color,
                                            std::optional<double> opacity) const;
    // Writes properties into every item of that id in any list; only a list that held a match
    // is written again.
    SarnOverlayState updatingSarnInstance(const QString &id, const QJsonObject &properties) const;
    SarnOverlayState settingSarnInstanceLocked(const QString &id, bool locked) const;
    SarnOverlayState resettingSarnInstanceTransform(const QString &id) const;
    SarnOverlayState reorderingLayers(const QStringList &ids) const;
    SarnOverlayState addingImageOverlay(const QString &mime, const QString &mediaType,
                                        double naturalWidth, double naturalHeight,
                                        const QString &dataUrl) const;
    SarnOverlayState addingTextOverlay() const;
    // Without the image or text overlays, or the copy of the tool's canvas, of that id: the
    // original "sarn-layer" and the background stay.
    SarnOverlayState removingLayer(const QString &id) const;

    // The order with "post-effects" and "sarn-layer" completed and id appended.
    QStringList layerOrderAppending(const QString &id) const;

    // Value equality; texts that share one buffer compare without reading it.
    bool operator==(const SarnOverlayState &other) const;

private:
    struct Unchecked
    {};
    // Fields taken as they are: only for values already in normal form.
    SarnOverlayState(Unchecked, const SarnStageBackgroundState &stageBackground,
                     const QString &postEffectsJSON, const QString &imageOverlaysJSON,
                     const QString &textOverlaysJSON, const QString &sarnInstancesJSON,
                     const QStringList &overlayLayerOrder);

    // Builds a state from texts already validated and normalised, repairing the order against
    // the given present layer ids.
    static SarnOverlayState
    assembled(const SarnStageBackgroundState &stageBackground, const QString &postEffectsJSON,
              const QString &imageOverlaysJSON, const QString &textOverlaysJSON,
              const QString &sarnInstancesJSON, const QStringList &overlayLayerOrder,
              const QSet<QString> &knownIDs);
    // The present layer ids of this state's lists.
    QSet<QString> knownLayerIDs() const;
    SarnOverlayState withPostEffects(const QJsonObject &effects) const;

    SarnStageBackgroundState m_stageBackground;
    QString m_postEffectsJSON;
    QString m_imageOverlaysJSON;
    QString m_textOverlaysJSON;
    QString m_sarnInstancesJSON;
    QStringList m_overlayLayerOrder;
};

namespace sarn {

// The overlay keys of a document's active version.
SarnOverlayState parseOverlays(const QJsonValue &value);

} // namespace sarn
