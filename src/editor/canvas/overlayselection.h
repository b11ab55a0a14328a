// The overlay selected on the canvas as the options panel reads it: every value of its JSON
// object read leniently, defaulted and clamped, whatever kind the overlay is. Computed afresh
// from the overlay state whenever the panel needs it and never edited: the panel's controls send
// changes back as overlay keys, and the next parse shows them.
#pragma once

#include <document/overlaystate.h>
#include <document/renderresolution.h>
#include <document/typographyface.h>

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

struct NativeOverlaySelection
{
    QString id;
    QString kind; // "image", "text" or "sarn"
    QString name;
    double opacity = 1;
    double cornerRadius = 0;
    // The largest corner radius that makes sense for the overlay's drawn size.
    double cornerRadiusSliderUpperBound = 100;
    QString blendMode = QStringLiteral("normal");
    QString fitMode = QStringLiteral("fill");
    QString textColor = QStringLiteral("#111111");
    QString fontFamily = QStringLiteral("Helvetica");
    QString fontSource = QStringLiteral("default"); // "local" or "default"
    QString fallbackFamily = QStringLiteral("Arial, sans-serif");
    QString familyStack;
    QString faceKey;
    QString faceLabel;
    QString fontWeight = QStringLiteral("700");
    QString fontStyle = QStringLiteral("normal");
    QString fontStretch = QStringLiteral("normal");
    QString fontVariationSettings = QStringLiteral("normal");
    QList<SarnTypographyFace> faces;
    QList<SarnTypographyAxis> axes;
    double fontSize = 0.072;     // a fraction of the render width
    double lineHeight = 0.07776; // in the unit of fontSize
    double tracking = 0;
    bool allCaps = false;
    QString textAlign = QStringLiteral("left"); // "left", "center" or "right"

    // None without a selected id, for a kind other than the three, or when no overlay of the
    // kind has the id. Without a kind the id is looked for among images, then texts, then
    // instances. Without a render size the corner-radius bound is 100.
    static std::optional<NativeOverlaySelection>
    parse(const SarnOverlayState &overlayState, const std::optional<SarnRenderSize> &renderSize,
          const std::optional<QString> &selectedOverlayID,
          const std::optional<QString> &selectedOverlayKind);

    bool usesLocalFonts() const { return fontSource == u"local"; }
    // The faces the Weight row offers: the stored ones for local fonts, else the built-in faces
    // of the family.
    QList<SarnTypographyFace> faceList() const;
    // The face the Weight row shows as chosen: the face key when a face has it, else the first
    // face of the stored weight, else "400" when offered, else the first; empty without faces.
    QString selectedFaceKey() const;

    bool operator==(const NativeOverlaySelection &) const = default;
};

namespace sarn {

// The three ways the panel reads an overlay value. A text trimmed, or a number's decimal text;
// anything else (a flag too) gives "".
QString nativeOverlayText(const QJsonValue &value);
// A number, or a text that is wholly a decimal number (not trimmed); else the fallback.
double nativeOverlayNumber(const QJsonValue &value, double fallback);
// A flag; a number other than 0; a text that, trimmed and lower-cased, is "true", "1", "yes" or
// "on". Anything else is false.
bool nativeOverlayFlag(const QJsonValue &value);

// The first object of that kind ("image", "text" or "sarn") whose id is exactly `id`.
std::optional<QJsonObject> nativeOverlayObject(const QString &id, const QString &kind,
                                               const SarnOverlayState &state);

} // namespace sarn
