#include "remotecontrolrecords.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

SarnRemoteControlState SarnRemoteControlState::fromJson(const SarnRemoteRecordReader &json)
{
    return {json.text(u"key"), SarnRemoteControlValue::fromJson(json.member(u"value"))};
}

QJsonObject SarnRemoteControlState::toJson() const
{
    return {{u"key"_s, key}, {u"value"_s, value.toJson()}};
}

SarnRemoteControlEvent SarnRemoteControlEvent::fromJson(const SarnRemoteRecordReader &json)
{
    const auto kind = sarn::remoteControlEventKindNamed(json.text(u"kind"));
    if (!kind)
        json.fail(u"kind");
    return {json.text(u"inputID"),
            json.text(u"inputName"),
            json.text(u"deviceID"),
            json.text(u"deviceName"),
            *kind,
            json.number(u"normalizedValue"),
            json.integer(u"rawValue"),
            json.flag(u"isEngaged"),
            json.date(u"sentAt")};
}

QJsonObject SarnRemoteControlEvent::toJson() const
{
    return {{u"inputID"_s, inputID},
            {u"inputName"_s, inputName},
            {u"deviceID"_s, deviceID},
            {u"deviceName"_s, deviceName},
            {u"kind"_s, sarn::remoteControlEventKindName(kind)},
            {u"normalizedValue"_s, normalizedValue},
            {u"rawValue"_s, rawValue},
            {u"isEngaged"_s, isEngaged},
            {u"sentAt"_s, sarn::remoteDateText(sentAt)}};
}

SarnRemoteMobileBinding SarnRemoteMobileBinding::fromJson(const SarnRemoteRecordReader &json)
{
    return {json.text(u"inputID"), json.text(u"inputName"), json.text(u"targetID"),
            json.text(u"targetTitle"), json.text(u"targetDetail")};
}

QJsonObject SarnRemoteMobileBinding::toJson() const
{
    return {{u"inputID"_s, inputID},
            {u"inputName"_s, inputName},
            {u"targetID"_s, targetID},
            {u"targetTitle"_s, targetTitle},
            {u"targetDetail"_s, targetDetail}};
}

SarnRemoteMobileBindingEvent
SarnRemoteMobileBindingEvent::fromJson(const SarnRemoteRecordReader &json)
{
    const auto kind = sarn::remoteMobileBindingEventKindNamed(json.text(u"kind"));
    if (!kind)
        json.fail(u"kind");
    return {*kind, json.optionalText(u"inputID"), json.textList(u"inputIDs"),
            json.text(u"clientID"), json.date(u"sentAt")};
}

QJsonObject SarnRemoteMobileBindingEvent::toJson() const
{
    QJsonObject json{{u"kind"_s, sarn::remoteMobileBindingEventKindName(kind)},
                     {u"inputIDs"_s, QJsonArray::fromStringList(inputIDs)},
                     {u"clientID"_s, clientID},
                     {u"sentAt"_s, sarn::remoteDateText(sentAt)}};
    if (inputID)
        json.insert(u"inputID"_s, *inputID);
    return json;
}

namespace sarn {

QString remoteControlEventKindName(SarnRemoteControlEventKind kind)
{
    return kind == SarnRemoteControlEventKind::Button ? u"button"_s : u"continuous"_s;
}

std::optional<SarnRemoteControlEventKind> remoteControlEventKindNamed(QStringView name)
{
    if (name == u"continuous")
        return SarnRemoteControlEventKind::Continuous;
    if (name == u"button")
        return SarnRemoteControlEventKind::Button;
    return std::nullopt;
}

QString remoteMobileBindingEventKindName(SarnRemoteMobileBindingEventKind kind)
{
    return kind == SarnRemoteMobileBindingEventKind::ClearInputs ? u"clearInputs"_s
                                                                 : u"clearInput"_s;
}

std::optional<SarnRemoteMobileBindingEventKind> remoteMobileBindingEventKindNamed(QStringView name)
{
    if (name == u"clearInput")
        return SarnRemoteMobileBindingEventKind::ClearInput;
    if (name == u"clearInputs")
        return SarnRemoteMobileBindingEventKind::ClearInputs;
    return std::nullopt;
}

} // namespace sarn
