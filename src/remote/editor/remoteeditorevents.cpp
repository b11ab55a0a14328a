/*
 * Carries out on the open editor session what a remote asks for: opening cards, triggering
 * actions, setting values and clearing mobile bindings. A full control event is checked for the
 * fields its kind needs, then handed to trigger() or setValue(), which recognise the target by its
 * id alone. Ids that match nothing are passed over silently. Once an event has been handled the
 * target is told to publish, whether or not anything changed; events refused early skip that step.
 */
#include "remoteeditorevents.h"

#include "remotefullcontrolsections.h"

#include <document/posteffects.h>
#include <editor/externalcontrol/externalcontrolsessionstore.h>
#include <editor/session/editorassets.h>
#include <editor/session/editorcommands.h>
#include <editor/session/editorsession.h>
#include <editor/session/editortypography.h>
#include <editor/sidebar/sidebardragdrop.h>
#include <remote/remoteeditorvalues.h>
#include <runtime/editorruntime.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The pointer leads into the list that all() returns, so it is valid only as long as that list.
// Null means that no effect has the key, and callers use this to go on to other kinds of id.
const SarnPostEffectDefinition *postEffectOf(const QString &controlKey)
{
    for (const SarnPostEffectDefinition &definition : SarnPostEffectDefinition::all())
        if (definition.controlKey() == controlKey)
            return &definition;
    return nullptr;
}

bool isPublishedSection(const EditorSession &session, const QString &id)
{
    // Worked out anew for each event, so a section that is no longer listed is refused.
    const QList<SarnRemoteFullControlSection> sections =
        sarn::remoteFullControlSections(session, session.environment().isStandaloneMode);
    return std::any_of(
        sections.cbegin(), sections.cend(),
        [&](const SarnRemoteFullControlSection &section) { return section.id == id; });
}

} // namespace

// Only a reference is kept, so the target must outlive this object.
RemoteEditorEvents::RemoteEditorEvents(RemoteEditorTarget &target)
    : m_target(target)
{}

void RemoteEditorEvents::handleFullControlEvent(const SarnRemoteFullControlEvent &event)
{
    EditorSession *session = m_target.openSession();
    if (!session || !session->document())
        return;
    switch (event.kind) {
    case SarnRemoteFullControlEventKind::SetExpanded:
        // The sidebar's own set: a card opened on the phone is open in the sidebar too. Only a
        // section the phone is shown: made-up ids would pile up in the set.
        if (!isPublishedSection(*session, event.sectionID))
            return;
        // An event without the flag closes the card.
        session->drag().setCardExpanded(event.sectionID, event.isExpanded.value_or(false));
        break;
    case SarnRemoteFullControlEventKind::Trigger:
        // An incomplete event ends here without publishing, unlike one whose id is merely unknown.
        if (!event.controlID)
            return;
        trigger(*session, *event.controlID);
        break;
    case SarnRemoteFullControlEventKind::SetValue:
        if (!event.controlID || !event.value)
            return;
        setValue(*session, *event.controlID, *event.value);
        break;
    }
    m_target.publish();
}

void RemoteEditorEvents::trigger(EditorSession &session, const QString &id)
{
    // The asset panels and the camera stay with the user at the computer: a phone on the
    // network may not open file panels there or turn the camera on.
    if (id == u"asset-clear")
        session.commands().clearAssets();
    else if (id == u"asset-playback")
        session.assets().toggleAssetPlayback();
}

// The tests run from fixed ids through prefixes and effects to the document's own controls, and
// the first match wins. A document control whose key equals an earlier id, such as "aspect-ratio",
// is therefore not reached from here.
void RemoteEditorEvents::setValue(EditorSession &session, const QString &id,
                                  const SarnRemoteControlValue &value)
{
    EditorCommands &commands = session.commands();
    if (id == u"aspect-ratio") {
        commands.selectAspectRatio(sarn::remoteTextValue(value));
        return;
    }
    if (id == u"typography-family") {
        session.typography().selectFamily(sarn::remoteTextValue(value));
        return;
    }
    if (id == u"typography-face") {
        session.typography().selectFace(sarn::remoteTextValue(value));
        return;
    }
    static const QString axisPrefix = u"typography-axis:"_s;
    if (id.startsWith(axisPrefix)) {
        // The axis name is what follows the prefix: "typography-axis:wght" sets "wght". A value
        // that is no number does not return here but falls through to the later tests.
        if (const std::optional<double> number = sarn::remoteNumberValue(value)) {
            session.typography().setAxisValue(id.sliced(axisPrefix.size()), *number);
            return;
        }
    }
    if (id == u"webcam-canvas-feed") {
        // The command can only toggle, so the wanted state is compared with the current one first.
        // Asking twice for a visible feed leaves it visible instead of hiding it.
        if (sarn::remoteBoolValue(value) != session.runtime().webcamState().canvasFeedVisible)
            commands.toggleCameraFeed();
        return;
    }
    static const QString variantPrefix = u"post-effect-variant:"_s;
    static const QString colorPrefix = u"post-effect-color:"_s;
    if (id.startsWith(variantPrefix)) {
        if (const SarnPostEffectDefinition *definition =
                postEffectOf(id.sliced(variantPrefix.size()))) {
            // Once the effect is known the id is settled, so an unusable variant changes nothing
            // and the search ends. An unknown effect goes on to the tests below.
            if (const std::optional<int> variant = sarn::remoteVariantNumber(value))
                commands.setPostEffectVariant(*definition, *variant);
            return;
        }
    }
    if (id.startsWith(colorPrefix)) {
        if (const SarnPostEffectDefinition *definition =
                postEffectOf(id.sliced(colorPrefix.size()))) {
            commands.setPostEffectColor(*definition, sarn::remoteTextValue(value));
            return;
        }
    }
    // An effect's bare key addresses its main value: a toggle takes a yes or no, the other kinds a
    // number. A value without a number leaves the effect as it was.
    if (const SarnPostEffectDefinition *definition = postEffectOf(id)) {
        if (definition->kind == SarnPostEffectDefinition::ControlKind::Toggle)
            commands.setPostEffectEnabled(*definition, sarn::remoteBoolValue(value));
        else if (const std::optional<double> number = sarn::remoteNumberValue(value))
            commands.setPostEffectValue(*definition, *number);
        return;
    }
    for (const SarnControl &control : session.document()->session.controls) {
        if (control.key == id) {
            // The control is passed along because the conversion depends on it as well as on the
            // value. Returning straight after the command also keeps the loop from continuing over
            // a list that the command may have changed.
            commands.setControlValue(control, sarn::remoteControlValue(value, control));
            return;
        }
    }
}

void RemoteEditorEvents::handleMobileBindingEvent(const SarnRemoteMobileBindingEvent &event)
{
    if (EditorSession *session = m_target.openSession()) {
        const QStringList inputs = sarn::remoteClearedInputIDs(event);
        // Skipped when the event clears no inputs. Publishing below happens even then, and also
        // when no session is open.
        if (!inputs.isEmpty())
            session->externalControls().removeMobileBindings(inputs);
    }
    m_target.publish();
}
