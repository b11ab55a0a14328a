/*
 * Turns playback commands into JSON text for the page and the page's reports into checked values.
 * A command gets a new identifier when it is constructed, and jsonString() writes that identifier
 * with the action and whichever optional members are set. In the other direction, fromDictionary()
 * looks for a field key first and gives up without one, then passes the times through the state's
 * constructor, which keeps them finite and not negative.
 */
#include "assetplayback.h"

#include "jsontext.h"
#include "jsonvalues.h"
#include "numbertext.h"
#include "recordidentifier.h"

#include <QJsonValue>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

double playbackSeconds(double value)
{
    // NaN already fails the comparison with 0; isfinite is what stops positive infinity.
    return std::isfinite(value) && value >= 0 ? value : 0.0;
}

// A text as it is, or a number's decimal text; nothing for other values.
std::optional<QString> messageText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // Booleans take the same path as numbers; null, arrays, objects and a missing member give
    // nothing.
    if (value.isDouble() || value.isBool())
        return sarn::numberObjectText(value);
    return std::nullopt;
}

} // namespace

QString SarnAssetPlaybackUpdate::actionRawValue(Action action)
{
    switch (action) {
    case Action::Pause:
        return u"pause"_s;
    case Action::Seek:
        return u"seek"_s;
    case Action::Stop:
        return u"stop"_s;
    case Action::Toggle:
        break;
    }
    return u"toggle"_s;
}

std::optional<SarnAssetPlaybackUpdate::Action>
SarnAssetPlaybackUpdate::actionFromRawValue(const QString &text)
{
    // Reads through actionRawValue(), so the words are spelled in one place; an action left out of
    // this list could be written but not read.
    for (Action action : {Action::Pause, Action::Seek, Action::Stop, Action::Toggle}) {
        if (actionRawValue(action) == text)
            return action;
    }
    return std::nullopt;
}

SarnAssetPlaybackUpdate::SarnAssetPlaybackUpdate(Action command, const std::optional<QString> &key,
                                                 const std::optional<double> &time)
    : id(sarn::newRecordIdentifier())
    , action(command)
    , fieldKey(key)
    , currentTime(time)
{}

QString SarnAssetPlaybackUpdate::jsonString() const
{
    QJsonObject object{
        {u"id"_s, sarn::recordIdentifierText(id)},
        {u"action"_s, actionRawValue(action)},
    };
    // An empty key is left out just like an absent one, since both mean the global asset.
    if (fieldKey && !fieldKey->isEmpty())
        object.insert(u"fieldKey"_s, *fieldKey);
    if (currentTime)
        object.insert(u"currentTime"_s, *currentTime);
    if (auto text = sarn::compactJsonText(object))
        return *text;
    // The fallback drops the identifier, key and time. The action words are plain letters, so they
    // need no escaping here.
    return u"{\"action\":\""_s + actionRawValue(action) + u"\"}"_s;
}

SarnAssetPlaybackState::SarnAssetPlaybackState(const QString &fieldKey, bool isPlaying, double time,
                                               double length)
    : key(fieldKey)
    , playing(isPlaying)
    , currentTime(playbackSeconds(time))
    , duration(playbackSeconds(length))
{}

std::optional<SarnAssetPlaybackState>
SarnAssetPlaybackState::fromDictionary(const QJsonObject &message)
{
    // A readable "key" wins even when it is empty.
    auto key = messageText(message.value(u"key"_s));
    // Only an unreadable "key" leads here: with "key" null, a "fieldKey" of "clip" is used, but
    // with "key" empty the report is rejected below.
    if (!key)
        key = messageText(message.value(u"fieldKey"_s));
    if (!key || key->isEmpty())
        return std::nullopt;
    const auto seconds = [&](const QString &name) {
        // A missing or unreadable time becomes 0 and does not reject the report.
        return sarn::jsonDoubleValue(message.value(name)).value_or(0.0);
    };
    return SarnAssetPlaybackState(*key, sarn::flagValue(message.value(u"playing"_s)),
                                  seconds(u"currentTime"_s), seconds(u"duration"_s));
}
