/*
 * Builds one keyed row per post effect from its definition and the overlay state, and sends edits
 * out through PostEffectRequests. Setters do not touch the rows: they look the key up among the
 * definitions kept by the last setInputs and pass the request on, and the rows change when
 * setInputs is called again. The helpers at the top supply the texts and swatch colour, and
 * stateChanged is emitted only when the active count changes.
 */
#include "posteffectsmodel.h"

#include "colorpickerdata.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

QString postEffectsStatusText(int activeCount)
{
    return activeCount == 0 ? u"Off"_s : QString::number(activeCount) + u" active"_s;
}

// A step below 1 gives one decimal, so 0.52 reads "0.5"; otherwise the value is rounded, halves
// away from zero, so 2.5 reads "3". A value that is not finite shows the unit alone.
QString postEffectValueText(const SarnPostEffectDefinition &definition, double value)
{
    if (!std::isfinite(value))
        return definition.unit;
    if (definition.step < 1)
        return QString::number(value, 'f', 1) + definition.unit;
    // Beyond the range of a whole number the value is written as it is.
    const double rounded = std::round(value);
    // Converting a double that does not fit qint64 is undefined, so large values are formatted as
    // doubles. Below the limit the conversion also turns the negative zero that rounding -0.3
    // gives into a plain 0.
    if (std::fabs(rounded) >= 9e15)
        return QString::number(rounded, 'f', 0) + definition.unit;
    return QString::number(qint64(rounded)) + definition.unit;
}

// Text that does not parse falls back to the definition's default and then to black, so a colour
// always comes back.
QColor postEffectSwatchColor(const SarnPostEffectDefinition &definition, const QString &color)
{
    if (const std::optional<QColor> stored = colorFromPickerHexText(color, false))
        return *stored;
    if (const std::optional<QColor> fallback =
            colorFromPickerHexText(definition.displayColorDefault(), false))
        return *fallback;
    return Qt::black;
}

} // namespace sarn

PostEffectsModel::PostEffectsModel(PostEffectRequests &requests, QObject *parent)
    : KeyedListModel(KeyRole, parent)
    , m_requests(requests)
{}

void PostEffectsModel::setInputs(const SarnOverlayState &state,
                                 const QList<SarnPostEffectDefinition> &definitions)
{
    m_definitions = definitions;
    QList<Row> rows;
    rows.reserve(definitions.size());
    for (const SarnPostEffectDefinition &definition : definitions) {
        const bool isToggle = definition.kind == SarnPostEffectDefinition::ControlKind::Toggle;
        const double value = state.postEffectValue(definition.key, definition.defaultValue);
        const int variantCount = definition.variantCount.value_or(0);
        // The clamp below runs in 64 bits before narrowing to int: with three variants, a stored 5
        // becomes 3 and a stored 0 becomes 1. It is skipped when there are no variants, because
        // std::clamp is undefined when the upper bound is under the lower; the row then holds 0.
        const qint64 variant = state.postEffectVariant(definition.key, 1);
        const QString color =
            state.postEffectColor(definition.key, definition.displayColorDefault());
        // The values are positional, in the order roleNames writes the roles, so a new role needs
        // its value at the matching place. The step is raised to at least 0.0001, so a zero step
        // never reaches the row, while the value text uses the definition's own step.
        rows.append(
            {definition.key,
             {definition.key, definition.controlKey(), definition.label,
              isToggle ? u"toggle"_s : u"slider"_s, state.isPostEffectEnabled(definition.key),
              value, sarn::postEffectValueText(definition, value), definition.min, definition.max,
              std::max(definition.step, 0.0001), variantCount,
              variantCount > 0 ? int(std::clamp<qint64>(variant, 1, variantCount)) : 0,
              definition.colorDefault.has_value(), color,
              sarn::postEffectSwatchColor(definition, color)}});
    }
    setRows(rows);
    const int count = state.enabledPostEffectCount();
    // The rows and the count are both updated before the signal, so a listener reads the new
    // state.
    if (count != m_activeCount) {
        m_activeCount = count;
        Q_EMIT stateChanged();
    }
}

QHash<int, QByteArray> PostEffectsModel::roleNames() const
{
    return {{KeyRole, "key"},
            {ControlKeyRole, "controlKey"},
            {LabelRole, "label"},
            {KindRole, "kind"},
            {IsOnRole, "isOn"},
            {ValueRole, "value"},
            {ValueTextRole, "valueText"},
            {FromRole, "from"},
            {ToRole, "to"},
            {StepSizeRole, "stepSize"},
            {VariantCountRole, "variantCount"},
            {VariantRole, "variant"},
            {HasColorRole, "hasColor"},
            {ColorTextRole, "colorText"},
            {SwatchColorRole, "swatchColor"}};
}

// The pointer leads into m_definitions and holds only until setInputs replaces that list. An
// unknown key gives null, and the setters then send nothing.
const SarnPostEffectDefinition *PostEffectsModel::shown(const QString &key) const
{
    for (const SarnPostEffectDefinition &definition : m_definitions)
        if (definition.key == key)
            return &definition;
    return nullptr;
}

// The value goes out as given; range and step are not applied here.
void PostEffectsModel::setValue(const QString &key, double value)
{
    if (const SarnPostEffectDefinition *definition = shown(key))
        m_requests.setPostEffectValue(*definition, value);
}

void PostEffectsModel::setToggle(const QString &key, bool isOn)
{
    if (const SarnPostEffectDefinition *definition = shown(key))
        m_requests.setPostEffectEnabled(*definition, isOn);
}

void PostEffectsModel::setVariant(const QString &key, int variant)
{
    if (const SarnPostEffectDefinition *definition = shown(key))
        m_requests.setPostEffectVariant(*definition, variant);
}

void PostEffectsModel::setColor(const QString &key, const QString &color)
{
    if (const SarnPostEffectDefinition *definition = shown(key))
        m_requests.setPostEffectColor(*definition, color);
}

// Goes through setColor so that the key check is shared; a colour without a hex text sends
// nothing.
void PostEffectsModel::pickColor(const QString &key, const QColor &color)
{
    if (const std::optional<QString> text = sarn::hexColorString(color))
        setColor(key, *text);
}

void PostEffectsModel::clearAll()
{
    // With no effect active at the last setInputs, no request goes out.
    if (m_activeCount > 0)
        m_requests.disableAllPostEffects();
}
