/*
 * Turns routed external-control events into edits of the open document. Each event is matched
 * against the store's bindings, and the target's kind picks one of three paths: a control or post
 * effect value, one channel of a colour, or a word of a text. Current values are read from the
 * session's runtime, while what must last between events, such as colour state and word position,
 * stays in the store. Results go out through the session's commands.
 */
#include "externalcontrolapplier.h"

#include "editorcommands.h"
#include "editorsession.h"

#include <editor/externalcontrol/externalcontrolmapping.h>
#include <editor/externalcontrol/externalcontrolsessionstore.h>
#include <runtime/editorruntime.h>
#include <settings/hexcolortext.h>

#include <QObject>

using Kind = SarnExternalControlBindingTargetKind;

ExternalControlApplier::ExternalControlApplier(EditorSession &session,
                                               ExternalControlSessionStore &store)
    : m_session(session)
    , m_store(store)
{
    // The session is the receiver context, so Qt drops the connection when it or the store is
    // destroyed. The lambda uses this applier, which must be alive whenever an event is routed.
    QObject::connect(&store, &ExternalControlSessionStore::routed, &session,
                     [this](const SarnExternalControlEvent &event) { apply(event); });
}

void ExternalControlApplier::apply(const SarnExternalControlEvent &event)
{
    if (!m_session.hasDocument())
        return;
    for (const SarnExternalControlBinding &binding : m_store.bindingsMatching(event)) {
        const SarnExternalControlBindingTarget &target = binding.target;
        switch (target.kind) {
        case Kind::ControlValue:
            applyControlValue(target.controlKey, event);
            break;
        case Kind::ColorHue:
        case Kind::ColorSaturation:
        case Kind::ColorBrightness:
            applyColorChannel(target.kind, target.controlKey, event);
            break;
        case Kind::TextWords:
            // The list is edited in its popover; a stored bind of this kind drives nothing.
            break;
        case Kind::TextNextWord:
        case Kind::TextWordSlider:
            applyWord(target, event);
            break;
        }
    }
}

void ExternalControlApplier::applyControlValue(const QString &controlKey,
                                               const SarnExternalControlEvent &event)
{
    EditorCommands &commands = m_session.commands();
    // Post effect keys are tried first, so a key that names an effect never reaches the document's
    // controls.
    if (const auto effect = SarnPostEffectDefinition::fromControlKey(controlKey)) {
        if (effect->kind == SarnPostEffectDefinition::ControlKind::Toggle) {
            const bool isOn = m_session.runtime().overlayState().isPostEffectEnabled(effect->key);
            // No value means this event does not change the toggle, so nothing is committed.
            if (const auto next = sarn::externalToggleValue(isOn, event))
                commands.setPostEffectEnabled(*effect, *next);
        } else {
            commands.setPostEffectValue(
                *effect, sarn::externalPostEffectValue(*effect, event.normalizedValue));
        }
        return;
    }
    const std::optional<SarnControl> control = m_session.documentControl(controlKey);
    if (!control)
        return;
    // The live value counts; the document's own value stands in only when the runtime holds none
    // for the key.
    const SarnControlValue current =
        m_session.runtime().controlValues().value(controlKey, control->value);
    if (control->isToggle()) {
        if (const auto next = sarn::externalToggleValue(current.boolValue().value_or(false), event))
            commands.setControlValue(*control, SarnControlValue::fromBool(*next));
    } else if (control->isSlider()) {
        commands.setControlValue(*control, SarnControlValue::fromNumber(sarn::externalSliderValue(
                                               *control, current, event.normalizedValue)));
    }
}

void ExternalControlApplier::applyColorChannel(Kind kind, const QString &controlKey,
                                               const SarnExternalControlEvent &event)
{
    const std::optional<SarnControl> control = m_session.documentControl(controlKey);
    if (!control || !control->isColor())
        return;
    const QString currentText =
        m_session.runtime().controlValues().value(controlKey, control->value).displayText();
    const std::optional<QString> currentHex = sarn::normalizedHexColorText(currentText);
    // The stored state carries the other channels while nobody else changed the colour.
    std::optional<SarnExternalControlColorState> state = m_store.colorState(controlKey);
    const auto storedHex = [&]() -> std::optional<QString> {
        if (!state || !state->lastOutputHex)
            return std::nullopt;
        return sarn::normalizedHexColorText(*state->lastOutputHex);
    };
    // If the last output was #FF0000 and the user has since picked #00FF00, the two differ and the
    // state is rebuilt from green before the channel is set. While they match, the stored state is
    // kept, since hex text alone loses channels: a grey has no hue to read back.
    if (!state || storedHex() != currentHex) {
        state = sarn::colorStateFromColorText(currentText);
        // Live text that is no colour falls back to the document's value; if that fails too, the
        // event is dropped.
        if (!state)
            state = sarn::colorStateFromColorText(control->value.displayText());
        if (!state)
            return;
    }
    state->setChannel(kind, event.normalizedValue);
    const QString hex = sarn::colorStateHexText(*state);
    // Recorded so that the next event recognises this colour as its own output and does not
    // rebuild the state from text.
    state->lastOutputHex = hex;
    m_store.setColorState(*state, controlKey);
    m_session.commands().setControlValue(*control, SarnControlValue::fromText(hex));
}

void ExternalControlApplier::applyWord(const SarnExternalControlBindingTarget &target,
                                       const SarnExternalControlEvent &event)
{
    // Only the next-word kind needs a trigger; the slider kind acts on every event, using its
    // normalized value as the position.
    if (target.kind == Kind::TextNextWord && !m_store.momentaryTrigger(target, event))
        return;
    const std::optional<SarnControl> control = m_session.documentControl(target.controlKey);
    if (!control)
        return;
    const std::optional<QString> word =
        target.kind == Kind::TextNextWord
            ? m_store.advanceWord(target.controlKey)
            : m_store.activateWordAtPosition(target.controlKey, event.normalizedValue);
    // Without a word from the store the text stays as it is.
    if (word)
        m_session.commands().setControlValue(*control, SarnControlValue::fromText(*word));
}
