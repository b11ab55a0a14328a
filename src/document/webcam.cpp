/*
 * Follows the camera of a running page and writes the commands sent to it. A state starts from the
 * declared capability; each report becomes an event of optional fields, and apply() overwrites
 * only the fields that hold a value. For storage, SarnWebcamPersistedState reduces the live state
 * to the choices worth keeping. Commands are written as JSON, with action names taken from one
 * table that serves both directions.
 */
#include "webcam.h"

#include "jsontext.h"
#include "jsonvalues.h"

#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace {

struct ActionName
{
    SarnWebcamCommand::Action action;
    QStringView name;
};

// A new action needs a row here: without one it would be written as "toggle" and its name could
// not be read back.
constexpr ActionName kWebcamActionNames[] = {
    {SarnWebcamCommand::Action::RequestAccess, u"requestAccess"},
    {SarnWebcamCommand::Action::Stop, u"stop"},
    {SarnWebcamCommand::Action::Toggle, u"toggle"},
    {SarnWebcamCommand::Action::Flip, u"flip"},
    {SarnWebcamCommand::Action::SetCanvasFeed, u"setCanvasFeed"},
};

} // namespace

// Capability

const QStringList &SarnWebcamCapability::knownFeatures()
{
    static const QStringList features = {u"video"_s, u"motion"_s, u"face"_s, u"hands"_s,
                                         u"gestures"_s};
    return features;
}

// Trims, lower-cases and merges synonyms, but does not check the result against knownFeatures(): "
// Hand " gives "hands", while an unknown "Dog" comes back as "dog".
QString SarnWebcamCapability::normalizedFeature(const QString &word)
{
    const QString lowered = word.trimmed().toLower();
    if (lowered == u"hand")
        return u"hands"_s;
    if (lowered == u"gesture")
        return u"gestures"_s;
    // Whole words are compared, so "eyes" becomes "face" but "eyes open" stays as it is.
    for (QStringView faceWord : {u"mouth", u"lips", u"head", u"eyes", u"eye", u"face tracking"}) {
        if (lowered == faceWord)
            return u"face"_s;
    }
    return lowered;
}

// Runtime reports

SarnWebcamRuntimeEvent SarnWebcamRuntimeEvent::fromState(const QJsonObject &state)
{
    SarnWebcamRuntimeEvent event;
    // A field that is missing from the report stays without a value, which apply() tells apart
    // from a reported false.
    event.permission = sarn::runtimeText(state.value(u"permission"_s));
    event.enabled = sarn::runtimeFlag(state.value(u"enabled"_s));
    event.active = sarn::runtimeFlag(state.value(u"active"_s));
    event.busy = sarn::runtimeFlag(state.value(u"busy"_s));
    event.facingMode = sarn::runtimeText(state.value(u"facingMode"_s));
    event.trackingStatus = sarn::runtimeText(state.value(u"trackingStatus"_s));
    event.trackingMessage = sarn::runtimeText(state.value(u"trackingMessage"_s));
    event.trackingError = sarn::runtimeText(state.value(u"trackingError"_s));
    event.canvasFeedVisible = sarn::runtimeFlag(state.value(u"canvasFeedVisible"_s));
    return event;
}

// Live state

SarnWebcamState::SarnWebcamState(const SarnWebcamCapability &declared)
    : capability(declared)
    , enabled(declared.initialEnabled)
    , facingMode(declared.preferredFacingMode)
    , canvasFeedVisible(declared.initialCanvasFeedVisible)
{}

const SarnWebcamState &SarnWebcamState::defaultState()
{
    static const SarnWebcamState state{SarnWebcamCapability()};
    return state;
}

void SarnWebcamState::apply(const SarnWebcamRuntimeEvent &event)
{
    // Each field falls back to its current value, so a report of {"busy": false} alone changes
    // nothing but busy. The capability is not touched by reports.
    permission = event.permission.value_or(permission);
    enabled = event.enabled.value_or(enabled);
    active = event.active.value_or(active);
    busy = event.busy.value_or(busy);
    facingMode = event.facingMode.value_or(facingMode);
    trackingStatus = event.trackingStatus.value_or(trackingStatus);
    trackingMessage = event.trackingMessage.value_or(trackingMessage);
    trackingError = event.trackingError.value_or(trackingError);
    canvasFeedVisible = event.canvasFeedVisible.value_or(canvasFeedVisible);
}

QString SarnWebcamState::statusText() const
{
    // The order of the tests is the priority: a camera that is both busy and active shows
    // "Starting camera", and the permission counts only when it is neither. A permission text not
    // listed here ends as "Awaiting permission".
    if (!capability.isRequested())
        return u"Not requested"_s;
    if (busy)
        return u"Starting camera"_s;
    if (active)
        return u"Camera live"_s;
    if (permission == u"denied")
        return u"Permission denied"_s;
    if (permission == u"error")
        return u"Unavailable"_s;
    if (permission == u"granted")
        return u"Ready to resume"_s;
    // Nothing was asked yet: the page reports "idle" until the camera is first turned on.
    if (permission == u"idle")
        return u"Camera off"_s;
    return u"Awaiting permission"_s;
}

QJsonObject SarnWebcamState::persistedDictionary() const
{
    const SarnWebcamPersistedState persisted = SarnWebcamPersistedState::fromState(*this);
    // Busy is written as false whatever the live state says, since a start under way does not
    // carry over to a reopened document.
    return {
        {u"permission"_s, persisted.permission},
        {u"enabled"_s, persisted.enabled},
        {u"active"_s, persisted.active},
        {u"busy"_s, false},
        {u"facingMode"_s, persisted.facingMode},
        {u"canvasFeedVisible"_s, persisted.canvasFeedVisible},
    };
}

SarnWebcamPersistedState SarnWebcamPersistedState::fromState(const SarnWebcamState &state)
{
    const SarnWebcamCapability &capability = state.capability;
    // Permission and active are not copied from the live state; they keep the defaults of the
    // persisted type.
    SarnWebcamPersistedState persisted;
    // Any declared need for the camera is enough: a tool with the feature "hands" is stored as
    // enabled even while the live state is off.
    persisted.enabled = state.enabled || capability.initialEnabled || capability.required ||
                        !capability.features.isEmpty();
    // Only "environment" is kept; any other text, known or not, is stored as "user".
    persisted.facingMode = state.facingMode == u"environment" ? u"environment"_s : u"user"_s;
    persisted.canvasFeedVisible = state.canvasFeedVisible;
    return persisted;
}

// Commands

QString SarnWebcamCommand::actionWireName(Action action)
{
    for (const ActionName &entry : kWebcamActionNames) {
        if (entry.action == action)
            return entry.name.toString();
    }
    return u"toggle"_s;
}

std::optional<SarnWebcamCommand::Action> SarnWebcamCommand::actionFromWireName(const QString &name)
{
    for (const ActionName &entry : kWebcamActionNames) {
        if (entry.name == name)
            return entry.action;
    }
    // An unknown name gives no action, unlike the opposite direction, which falls back to
    // "toggle".
    return std::nullopt;
}

SarnWebcamCommand::SarnWebcamCommand(Action requested, std::optional<bool> feedVisible)
    : action(requested)
    , canvasFeedVisible(feedVisible)
{}

QString SarnWebcamCommand::jsonPayload() const
{
    QJsonObject payload{{u"action"_s, actionWireName(action)}};
    // The key is left out when no visibility was given, so the payload distinguishes "not stated"
    // from false: {"action":"setCanvasFeed","canvasFeedVisible":false} hides the feed.
    if (canvasFeedVisible)
        payload.insert(u"canvasFeedVisible"_s, *canvasFeedVisible);
    return sarn::compactJsonText(payload).value_or(u"{\"action\":\"toggle\"}"_s);
}

namespace sarn {

std::optional<QString> runtimeText(const QJsonValue &value)
{
    return nonEmptyText(value);
}

std::optional<bool> runtimeFlag(const QJsonValue &value)
{
    // Null, missing values, arrays and objects say nothing about a flag. Passing them to
    // isTruthy() would turn them into a definite answer that apply() then writes over the current
    // state.
    if (value.isBool() || value.isDouble() || value.isString())
        return isTruthy(value);
    return std::nullopt;
}

} // namespace sarn
