/*
 * Works out what a document asks of the camera. The version's code and the embedded "webcam"
 * metadata decide whether it is wanted and with which features, while the version's "webcamUi"
 * object supplies only the initial switches. Absent sources read as empty objects, so a document
 * with none of them gives no request and the "user" facing mode.
 */
#include "webcamreader.h"

#include "jsonvalues.h"
#include "sessionmetadata.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

SarnWebcamCapability parseWebcam(const QJsonObject &activeVersion,
                                 const std::optional<QJsonObject> &embeddedMetadata)
{
    const QString code = sarn::jsonStringValue(activeVersion.value(u"code"_s)).value_or(QString());
    const QJsonObject c = SarnSessionMetadata::capabilityObject(u"webcam"_s, embeddedMetadata)
                              .value_or(QJsonObject());
    const QJsonValue editorValue = activeVersion.value(u"webcamUi"_s);
    const QJsonObject u = editorValue.isObject() ? editorValue.toObject() : QJsonObject();

    // Unlike the typography markers, these are matched with exact letter case.
    bool runtimeMarker = false;
    for (QStringView marker :
         {u"__SARN_WEBCAM_RUNTIME", u"sarn_request_webcam", u"sarn_webcam_control_link"})
        runtimeMarker = runtimeMarker || code.contains(marker);
    const bool wanted = sarn::isTruthy(c.value(u"required"_s)) || runtimeMarker ||
                        sarn::isTruthy(c.value(u"enabled"_s));

    QStringList features;
    const QJsonArray words = c.value(u"features"_s).toArray();
    for (const QJsonValue &element : words) {
        const auto word = sarn::jsonStringValue(element);
        if (!word)
            continue;
        // Folding comes before both checks, so "hand" followed by "hands" leaves a single "hands",
        // and unknown words are dropped.
        const QString feature = SarnWebcamCapability::normalizedFeature(*word);
        if (SarnWebcamCapability::knownFeatures().contains(feature) && !features.contains(feature))
            features.append(feature);
    }
    if (wanted) {
        // Each missing word goes to the front, so the last one ends up first: ["face"] becomes
        // "video", "motion", "face". A word already listed keeps its place.
        for (const QString &implied : {u"motion"_s, u"video"_s}) {
            if (!features.contains(implied))
                features.prepend(implied);
        }
    }
    // Gestures are tracked through the hands.
    if (features.contains(u"gestures") && !features.contains(u"hands"))
        features.append(u"hands"_s);

    SarnWebcamCapability capability;
    // A feature list is a request by itself: ["gestures"] with no flag or marker gives required
    // true with "gestures" and "hands", but no implied "video" or "motion".
    capability.required = wanted || !features.isEmpty();
    capability.features = features;
    capability.hint = sarn::jsonStringValue(c.value(u"hint"_s)).value_or(QString());
    capability.preferredFacingMode =
        sarn::jsonStringValue(c.value(u"preferredFacingMode"_s)) == u"environment"
            ? u"environment"_s
            : u"user"_s;
    capability.initialEnabled = sarn::isTruthy(u.value(u"enabled"_s));
    capability.initialActive = sarn::isTruthy(u.value(u"active"_s));
    capability.initialCanvasFeedVisible = sarn::isTruthy(u.value(u"canvasFeedVisible"_s));
    return capability;
}

} // namespace sarn
