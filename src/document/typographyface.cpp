#include "typographyface.h"

#include "jsonvalues.h"
#include "numbertext.h"
#include "typographystate.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Face names may use any script and any kind of space, so \s and \b follow Unicode.
constexpr auto kPatternOptions = QRegularExpression::UseUnicodePropertiesOption;

bool matches(const QRegularExpression &pattern, const QString &text)
{
    return pattern.match(text).hasMatch();
}

QString weightForName(const QString &name)
{
    static const QRegularExpression thin(u"thin|hairline"_s, kPatternOptions);
    static const QRegularExpression extraLight(uR"(extra\s*light|ultra\s*light)"_s,
                                               kPatternOptions);
    static const QRegularExpression light(uR"(\blight\b)"_s, kPatternOptions);
    static const QRegularExpression semi(u"semi|demi"_s, kPatternOptions);
    static const QRegularExpression bold(uR"(\bbold\b)"_s, kPatternOptions);
    static const QRegularExpression extra(u"extra|ultra"_s, kPatternOptions);
    static const QRegularExpression heavy(u"extra|ultra|heavy"_s, kPatternOptions);

    if (matches(thin, name))
        return u"100"_s;
    if (matches(extraLight, name))
        return u"200"_s;
    if (matches(light, name))
        return u"300"_s;
    if (name.contains(u"medium"))
        return u"500"_s;
    if (matches(semi, name))
        return u"600"_s;
    if (matches(bold, name) && !matches(extra, name))
        return u"700"_s;
    if (matches(heavy, name))
        return u"800"_s;
    if (name.contains(u"black"))
        return u"900"_s;
    return u"400"_s;
}

QString stretchForName(const QString &name)
{
    static const QRegularExpression condensed(u"condensed|narrow|compressed"_s, kPatternOptions);
    static const QRegularExpression expanded(u"expanded|extended|wide"_s, kPatternOptions);

    if (matches(condensed, name))
        return u"condensed"_s;
    if (matches(expanded, name))
        return u"expanded"_s;
    return u"normal"_s;
}

QString styleForName(const QString &name)
{
    if (name.contains(u"italic"))
        return u"italic"_s;
    if (name.contains(u"oblique"))
        return u"oblique"_s;
    return u"normal"_s;
}

std::optional<double> firstNumber(const QJsonObject &object, const QString &key,
                                  const QString &alternativeKey)
{
    if (auto number = sarn::jsonDoubleValue(object.value(key)))
        return number;
    return sarn::jsonDoubleValue(object.value(alternativeKey));
}

} // namespace

// Faces

const QList<SarnTypographyFace> &SarnTypographyFace::standardWeightFaces()
{
    static const QList<SarnTypographyFace> faces = [] {
        const std::pair<QString, QString> table[] = {
            {u"100"_s, u"Thin"_s},    {u"200"_s, u"Extra Light"_s}, {u"300"_s, u"Light"_s},
            {u"400"_s, u"Regular"_s}, {u"500"_s, u"Medium"_s},      {u"600"_s, u"Semi Bold"_s},
            {u"700"_s, u"Bold"_s},    {u"800"_s, u"Extra Bold"_s},  {u"900"_s, u"Black"_s},
        };
        QList<SarnTypographyFace> list;
        for (const auto &[key, label] : table)
            list.append({key, label, key, u"normal"_s, u"normal"_s});
        return list;
    }();
    return faces;
}

const QMap<QString, QStringList> &SarnTypographyFace::builtInFamilyFaceKeys()
{
    static const QMap<QString, QStringList> families = {
        {u"arial"_s, {u"400"_s, u"700"_s}},
        {u"helvetica"_s, {u"300"_s, u"400"_s, u"700"_s}},
        {u"verdana"_s, {u"400"_s, u"700"_s}},
        {u"tahoma"_s, {u"400"_s, u"700"_s}},
        {u"trebuchet ms"_s, {u"400"_s, u"700"_s}},
        {u"georgia"_s, {u"400"_s, u"700"_s}},
        {u"times new roman"_s, {u"400"_s, u"700"_s}},
        {u"courier new"_s, {u"400"_s, u"700"_s}},
        {u"monaco"_s, {u"400"_s}},
        {u"impact"_s, {u"400"_s}},
    };
    return families;
}

QList<SarnTypographyFace> SarnTypographyFace::builtInFaces(const QString &family)
{
    static const QStringList regularAndBold = {u"400"_s, u"700"_s};
    const QStringList keys =
        builtInFamilyFaceKeys().value(family.trimmed().toLower(), regularAndBold);

    QList<SarnTypographyFace> faces;
    for (const QString &key : keys) {
        for (const SarnTypographyFace &face : standardWeightFaces()) {
            if (face.key == key)
                faces.append(face);
        }
    }
    return faces;
}

QJsonObject SarnTypographyFace::dictionary() const
{
    QJsonObject object{{u"key"_s, key}, {u"label"_s, label}};
    if (fontWeight)
        object.insert(u"fontWeight"_s, *fontWeight);
    if (fontStyle)
        object.insert(u"fontStyle"_s, *fontStyle);
    if (fontStretch)
        object.insert(u"fontStretch"_s, *fontStretch);
    return object;
}

// Face CSS

SarnTypographyFaceCSS SarnTypographyFaceCSS::fromFaceName(const QString &faceName)
{
    const QString name = faceName.toLower();
    return {weightForName(name), styleForName(name), stretchForName(name)};
}

SarnTypographyFaceCSS SarnTypographyFaceCSS::fromFace(const std::optional<SarnTypographyFace> &face,
                                                      const QString &faceName)
{
    const QString name = faceName.isEmpty() && face ? face->label : faceName;
    SarnTypographyFaceCSS css = fromFaceName(name);
    if (face) {
        css.fontWeight = face->fontWeight.value_or(css.fontWeight);
        css.fontStyle = face->fontStyle.value_or(css.fontStyle);
        css.fontStretch = face->fontStretch.value_or(css.fontStretch);
    }
    return css;
}

// Axes

std::optional<SarnTypographyAxis>
SarnTypographyAxis::fromObject(const QJsonValue &object,
                               const QMap<QString, double> &variationValues)
{
    if (!object.isObject())
        return std::nullopt;
    const QJsonObject fields = object.toObject();

    const QString tag = sarn::jsonStringValue(fields.value(u"tag"_s)).value_or(QString());
    if (tag.isEmpty())
        return std::nullopt;

    SarnTypographyAxis axis;
    axis.tag = tag;
    axis.label = sarn::jsonStringValue(fields.value(u"label"_s)).value_or(tag);
    axis.min = firstNumber(fields, u"min"_s, u"minimum"_s).value_or(0.0);
    axis.max = firstNumber(fields, u"max"_s, u"maximum"_s).value_or(1.0);
    axis.defaultValue = firstNumber(fields, u"defaultValue"_s, u"default"_s).value_or(axis.min);
    axis.step = sarn::jsonDoubleValue(fields.value(u"step"_s)).value_or(1.0);

    // A value saved in the document wins over the one the tool declares.
    double requested = axis.defaultValue;
    if (const auto saved = variationValues.constFind(tag); saved != variationValues.cend())
        requested = *saved;
    else if (const auto own = sarn::jsonDoubleValue(fields.value(u"value"_s)))
        requested = *own;

    axis.value = axis.constrainedValue(requested);
    return axis;
}

SarnTypographyAxis SarnTypographyAxis::withValue(double requested) const
{
    SarnTypographyAxis copy = *this;
    copy.value = constrainedValue(requested);
    return copy;
}

double SarnTypographyAxis::constrainedValue(double requested) const
{
    double clamped = std::isnan(requested) || requested < min ? min : requested;
    if (clamped > max)
        clamped = max;
    if (!(step > 0))
        return clamped;

    // A step tiny against the range puts the grid beyond what a double can count; the clamped
    // value is then as close to the grid as can be told.
    const double steps = (clamped - min) / step;
    if (!std::isfinite(steps))
        return clamped;

    // An infinite step has min as its only grid point; 0 × ∞ would not be a number.
    const double wholeSteps = sarn::roundHalfAwayFromZero(steps);
    double snapped = wholeSteps == 0 ? min : min + wholeSteps * step;
    if (snapped < min)
        snapped = min;
    return snapped < max ? snapped : max;
}

QJsonObject SarnTypographyAxis::dictionary() const
{
    return {
        {u"tag"_s, tag},
        {u"label"_s, label},
        {u"min"_s, min},
        {u"max"_s, max},
        {u"defaultValue"_s, defaultValue},
        {u"step"_s, step},
        {u"value"_s, value},
    };
}

namespace sarn {

QString cssFontFamilyStack(const QString &family, const QString &fallback)
{
    static const QRegularExpression plainName(u"^[A-Za-z-]+$"_s, kPatternOptions);

    const QString name = family.trimmed();
    QString tail = fallback.trimmed();
    if (tail.isEmpty())
        tail = u"serif"_s;

    if (name.isEmpty())
        return tail;
    if (name.contains(u','))
        return name;
    if (name.startsWith(u'"') || name.startsWith(u'\'') || matches(plainName, name))
        return name + u", "_s + tail;

    QString quoted = name;
    quoted.replace(u"\""_s, u"\\\""_s);
    return u"\""_s + quoted + u"\", "_s + tail;
}

} // namespace sarn
