#include "remotecontrolvalue.h"

SarnRemoteControlValue SarnRemoteControlValue::fromJson(const QJsonValue &json)
{
    if (json.isBool())
        return boolean(json.toBool());
    if (json.isDouble())
        return number(json.toDouble());
    if (json.isString())
        return text(json.toString());
    return text(QString());
}

QJsonValue SarnRemoteControlValue::toJson() const
{
    return std::visit([](const auto &payload) { return QJsonValue(payload); }, value);
}

bool SarnRemoteControlValue::operator==(const SarnRemoteControlValue &other) const
{
    if (value.index() != other.value.index())
        return false;
    if (const auto *mine = std::get_if<QString>(&value))
        return mine->normalized(QString::NormalizationForm_C) ==
               std::get<QString>(other.value).normalized(QString::NormalizationForm_C);
    return value == other.value;
}
