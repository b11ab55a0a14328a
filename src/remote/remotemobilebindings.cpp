/*
 * Builds the list of phone binds from all external control binds, dropping those whose descriptor
 * has no mobile input identifier. Each remaining bind gets a readable title, and the result is
 * sorted so that its order does not follow the order of the binds passed in.
 */
#include "remotemobilebindings.h"

#include <document/posteffects.h>

#include <algorithm>

namespace sarn {

namespace {

// Document controls are searched first, so their label wins over a post effect with the same key.
QString remoteTargetTitle(const QString &controlKey, const QList<SarnControl> &controls)
{
    for (const SarnControl &control : controls)
        if (control.key == controlKey)
            return control.label;
    for (const SarnPostEffectDefinition &definition : SarnPostEffectDefinition::all())
        if (definition.controlKey() == controlKey)
            return definition.label;
    return controlKey;
}

} // namespace

QList<SarnRemoteMobileBinding>
remoteMobileBindings(const QList<SarnExternalControlBinding> &bindings,
                     const QList<SarnControl> &controls)
{
    QList<SarnRemoteMobileBinding> result;
    for (const SarnExternalControlBinding &binding : bindings) {
        const std::optional<QString> inputID = binding.descriptor.mobileInputID();
        if (!inputID)
            continue;
        const SarnExternalControlBindingTarget &target = binding.target;
        result.append({*inputID, binding.descriptor.inputKind.label(), target.storageKey(),
                       remoteTargetTitle(target.controlKey, controls) +
                           targetKindPhoneTitleSuffix(target.kind),
                       targetKindTitle(target.kind)});
    }
    // Text is compared by character code, not as numbers, so an input ending in "10" comes before
    // one ending in "2".
    std::sort(result.begin(), result.end(), [](const auto &left, const auto &right) {
        return std::pair(left.inputID, left.targetID) < std::pair(right.inputID, right.targetID);
    });
    return result;
}

} // namespace sarn
