/*
 * Writes outgoing overlay updates as JSON text, maps command actions to and from their wire names,
 * and reads the runtime's reports into typed records. Small rules turn a JSON member into either a
 * usable value or nothing, and a record is built when its required members pass them. A malformed
 * nested part of a UI event therefore drops that part alone, while a state report without a state
 * object is dropped whole. No call leaves anything behind for the next one.
 */
#include "overlaymessages.h"

#include "jsonvalues.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

using Action = SarnOverlayCommand::Action;

// Both lookups read this one table, so writing and reading cannot disagree on a name. A new action
// needs a row and a larger size together: a larger size alone would leave a value-initialized row
// that pairs AddText with an empty name.
const std::array<std::pair<Action, QStringView>, 6> kOverlayActionNames{{
    {Action::AddText, u"addText"},
    {Action::ToggleLayers, u"toggleLayers"},
    {Action::TogglePostEffects, u"togglePostEffects"},
    {Action::FocusSelectedOptions, u"focusSelectedOptions"},
    {Action::SelectOverlay, u"selectOverlay"},
    {Action::PerformContextAction, u"performContextAction"},
}};

// A text, trimmed, when not empty; numbers and anything else are absent.
std::optional<QString> textRule(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// A number, or a trimmed number text; values that are not finite are absent.
std::optional<double> numberRule(const QJsonValue &value)
{
    const auto number = value.isString() ? sarn::jsonDoubleValue(value.toString().trimmed())
                                         : sarn::jsonDoubleValue(value);
    // Tested after both routes, so a text that reads as infinity is refused too. The anchor sizes
    // rely on this: std::max(NaN, 1.0) returns NaN, not 1.
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

// Each word (split at white space) with its first letter in upper case and the rest in lower.
QString capitalizedWords(const QString &text)
{
    QString result;
    result.reserve(text.size());
    qsizetype index = 0;
    // White space is copied as it stands, so "text  LAYER" becomes "Text  Layer" with both spaces
    // kept.
    while (index < text.size()) {
        if (text.at(index).isSpace()) {
            result.append(text.at(index++));
            continue;
        }
        qsizetype end = index;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        // A letter beyond the basic plane takes two code units and must be upper-cased as a pair.
        // The bound on end keeps a lone high surrogate at the end of a word from making the slice
        // run past it.
        const qsizetype firstLength = text.at(index).isHighSurrogate() && index + 1 < end ? 2 : 1;
        result.append(text.sliced(index, firstLength).toUpper());
        result.append(text.sliced(index + firstLength, end - index - firstLength).toLower());
        index = end;
    }
    return result;
}

// Keeps "not an object" apart from "an empty object": toObject() alone would turn a text or a
// missing member into {}.
std::optional<QJsonObject> objectValue(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

} // namespace

SarnOverlayUpdate::SarnOverlayUpdate(const SarnOverlayState &overlayState,
                                     std::optional<QStringList> order)
    : state(overlayState)
    , postEffectOrder(std::move(order))
{}

QString SarnOverlayUpdate::rendererJSON() const
{
    QString json = state.rendererJSON();
    // No order means the member is left out, whereas an empty list counts as given and is written
    // as [].
    if (!postEffectOrder)
        return json;
    // The state's text is one object: the order goes in before its closing brace.
    json.chop(1);
    // With the order a, b the text {"stage":…} becomes {"stage":…,"postEffectOrder":["a","b"]}.
    // The leading comma is valid because the state's object has members before it.
    return json + u",\"postEffectOrder\":"_s +
           sarn::jsonText(QJsonArray::fromStringList(*postEffectOrder), u"[]"_s) + u'}';
}

QString SarnOverlayCommand::actionWireName(Action action)
{
    for (const auto &[candidate, name] : kOverlayActionNames) {
        if (candidate == action)
            return name.toString();
    }
    // Reached for a value without a row in the table; the caller gets a null string, not an error.
    return QString();
}

std::optional<SarnOverlayCommand::Action>
SarnOverlayCommand::actionFromWireName(const QString &name)
{
    for (const auto &[action, candidate] : kOverlayActionNames) {
        if (candidate == name)
            return action;
    }
    return std::nullopt;
}

SarnOverlayCommand::SarnOverlayCommand(Action commandAction,
                                       const std::optional<QString> &commandOverlayID,
                                       const std::optional<QString> &commandOverlayKind,
                                       const std::optional<QString> &commandContextAction)
    : action(commandAction)
    , overlayID(commandOverlayID)
    , overlayKind(commandOverlayKind)
    , contextAction(commandContextAction)
{}

std::optional<SarnOverlayRuntimeEvent>
SarnOverlayRuntimeEvent::fromDictionary(const QJsonObject &body)
{
    const QJsonValue state = body.value(u"state");
    if (!state.isObject())
        return std::nullopt;
    // An empty reason text is kept; the fallback applies when the member is missing or not a
    // string.
    const QJsonValue reason = body.value(u"reason");
    // The reason is the runtime's own word: taken as it is, not trimmed.
    return SarnOverlayRuntimeEvent{SarnOverlayState::fromObject(state.toObject()),
                                   reason.isString() ? reason.toString() : u"update"_s};
}

std::optional<SarnOverlayUIRuntimeEvent::AnchorRect>
SarnOverlayUIRuntimeEvent::AnchorRect::fromDictionary(const std::optional<QJsonObject> &object)
{
    if (!object)
        return std::nullopt;
    const auto x = numberRule(object->value(u"x"));
    const auto y = numberRule(object->value(u"y"));
    if (!x || !y)
        return std::nullopt;
    // A missing or unreadable size becomes 1, and so do 0, 0.4 and negative sizes, while 240 stays
    // 240. The position has no such default, since an anchor without one has no place.
    return AnchorRect{*x, *y, std::max(numberRule(object->value(u"width")).value_or(1.0), 1.0),
                      std::max(numberRule(object->value(u"height")).value_or(1.0), 1.0)};
}

std::optional<SarnOverlayUIRuntimeEvent::ContextTarget>
SarnOverlayUIRuntimeEvent::ContextTarget::fromDictionary(const std::optional<QJsonObject> &object)
{
    if (!object)
        return std::nullopt;
    const auto targetID = textRule(object->value(u"id"));
    const auto targetKind = textRule(object->value(u"kind"));
    const auto targetSelectKind = textRule(object->value(u"selectKind"));
    if (!targetID || !targetKind || !targetSelectKind)
        return std::nullopt;
    const auto flag = [&object](QStringView key) { return sarn::flagValue(object->value(key)); };
    // The values follow the declaration order of the fields. The last six are all bool, so
    // swapping two of them would still compile and mix up the menu flags. Without a label the kind
    // stands in, "image layer" giving "Image Layer".
    return ContextTarget{
        *targetID,
        *targetKind,
        *targetSelectKind,
        textRule(object->value(u"label")).value_or(capitalizedWords(*targetKind)),
        flag(u"locked"),
        flag(u"original"),
        flag(u"canBringToFront"),
        flag(u"canBringForward"),
        flag(u"canSendBackward"),
        flag(u"canSendToBack"),
    };
}

std::optional<SarnOverlayUIRuntimeEvent::EditingText>
SarnOverlayUIRuntimeEvent::EditingText::fromDictionary(const std::optional<QJsonObject> &object)
{
    if (!object)
        return std::nullopt;
    const auto id = textRule(object->value(u"overlayId"));
    const QJsonValue text = object->value(u"text");
    // An empty text passes, as a user may have deleted every word; a blank id does not.
    if (!id || !text.isString())
        return std::nullopt;
    return EditingText{*id, text.toString()};
}

SarnOverlayUIRuntimeEvent SarnOverlayUIRuntimeEvent::fromDictionary(const QJsonObject &body)
{
    // The members are read independently of each other, so a bad anchor leaves the selection
    // intact. A blank reason becomes "ui" here, unlike in the state report, which keeps it.
    SarnOverlayUIRuntimeEvent event;
    event.selectedOverlayID = textRule(body.value(u"selectedOverlayId"));
    event.selectedOverlayKind = textRule(body.value(u"selectedOverlayKind"));
    event.openPanel = textRule(body.value(u"openPanel"));
    event.reason = textRule(body.value(u"reason")).value_or(u"ui"_s);
    event.anchorRect = AnchorRect::fromDictionary(objectValue(body.value(u"anchorRect")));
    event.contextTarget = ContextTarget::fromDictionary(objectValue(body.value(u"contextTarget")));
    event.editingText = EditingText::fromDictionary(objectValue(body.value(u"editingText")));
    return event;
}
