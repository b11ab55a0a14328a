// Faces and variation axes of a tool's font, and the CSS texts the renderer is given for them.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One face of a font family; the built-in faces are keyed by their CSS weight ("400").
struct SarnTypographyFace
{
    QString key;
    QString label;
    std::optional<QString> fontWeight;
    std::optional<QString> fontStyle;
    std::optional<QString> fontStretch;

    // Thin (100) to Black (900), each with normal style and stretch.
    static const QList<SarnTypographyFace> &standardWeightFaces();
    // Face keys of the common system families, keyed by the lower-cased family name.
    static const QMap<QString, QStringList> &builtInFamilyFaceKeys();
    // The faces offered when a tool lists none: the family's table entry, else Regular and Bold.
    static QList<SarnTypographyFace> builtInFaces(const QString &family);

    // "key" and "label", plus each CSS field the face states.
    QJsonObject dictionary() const;

    bool operator==(const SarnTypographyFace &) const = default;
};

// The CSS weight, style and stretch of a face.
struct SarnTypographyFaceCSS
{
    QString fontWeight;
    QString fontStyle;
    QString fontStretch;

    // Derived from the words of the name ("Semi Bold Italic" gives 600, italic, normal).
    static SarnTypographyFaceCSS fromFaceName(const QString &faceName);
    // Derived from faceName (or the face's label when faceName is empty); what the face states
    // itself wins over what its name suggests.
    static SarnTypographyFaceCSS fromFace(const std::optional<SarnTypographyFace> &face,
                                          const QString &faceName);

    bool operator==(const SarnTypographyFaceCSS &) const = default;
};

// A variation axis of a variable font with its current value.
struct SarnTypographyAxis
{
    QString tag;
    QString label;
    double min = 0;
    double max = 1;
    double defaultValue = 0; // the font's own default, deliberately not clamped
    double step = 1;         // 0 or less: continuous
    double value = 0;

    // Absent unless the value is an object with a non-empty "tag". A saved value for the tag in
    // variationValues wins over the object's own "value".
    static std::optional<SarnTypographyAxis>
    fromObject(const QJsonValue &object, const QMap<QString, double> &variationValues);

    // A copy holding constrainedValue(requested).
    SarnTypographyAxis withValue(double requested) const;
    // The requested value clamped to min...max and snapped to the step grid that starts at min
    // (or max itself). Not-a-number gives min; when min exceeds max the result is max.
    double constrainedValue(double requested) const;

    // Every field, the last five as numbers.
    QJsonObject dictionary() const;

    bool operator==(const SarnTypographyAxis &) const = default;
};

namespace sarn {

// A CSS font-family list ending in fallback ("serif" when empty). A family holding a comma is
// taken as a finished list; names that are not plain words are quoted.
QString cssFontFamilyStack(const QString &family, const QString &fallback);

} // namespace sarn
