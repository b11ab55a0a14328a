#include "remoteeditorvalues.h"

#include <document/numbertext.h>

#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

QString remoteTextValue(const SarnRemoteControlValue &value)
{
    if (const bool *flag = std::get_if<bool>(&value.value))
        return *flag ? u"true"_s : u"false"_s;
    if (const double *number = std::get_if<double>(&value.value))
        return scriptNumberLiteral(*number);
    return std::get<QString>(value.value);
}

std::optional<double> remoteNumberValue(const SarnRemoteControlValue &value)
{
    if (const bool *flag = std::get_if<bool>(&value.value))
        return *flag ? 1.0 : 0.0;
    if (const double *number = std::get_if<double>(&value.value))
        return std::isfinite(*number) ? std::optional(*number) : std::nullopt;
    return parseFiniteNumber(std::get<QString>(value.value));
}

bool remoteBoolValue(const SarnRemoteControlValue &value)
{
    if (const bool *flag = std::get_if<bool>(&value.value))
        return *flag;
    if (const double *number = std::get_if<double>(&value.value))
        return *number >= 0.5;
    static const QStringList truthy{u"true"_s, u"1"_s, u"yes"_s, u"on"_s};
    return truthy.contains(std::get<QString>(value.value).toLower());
}

SarnControlValue remoteControlValue(const SarnRemoteControlValue &value, const SarnControl &control)
{
    if (control.isToggle())
        return SarnControlValue::fromBool(remoteBoolValue(value));
    if (control.isSlider()) {
        if (const bool *flag = std::get_if<bool>(&value.value))
            return SarnControlValue::fromBool(*flag);
        if (const double *number = std::get_if<double>(&value.value))
            return SarnControlValue::fromNumber(*number);
        const QString &text = std::get<QString>(value.value);
        const std::optional<double> number = parseFiniteNumber(text);
        return number ? SarnControlValue::fromNumber(*number) : SarnControlValue::fromText(text);
    }
    // Any other control takes the value as it came: a flag or a number for a text is refused
    // by the session's door, never turned into its words.
    if (const bool *flag = std::get_if<bool>(&value.value))
        return SarnControlValue::fromBool(*flag);
    if (const double *number = std::get_if<double>(&value.value))
        return SarnControlValue::fromNumber(*number);
    return SarnControlValue::fromText(std::get<QString>(value.value));
}

std::optional<int> remoteVariantNumber(const SarnRemoteControlValue &value)
{
    static const QRegularExpression wholeNumber(uR"(^[+-]?[0-9]+$)"_s);
    const QString text = remoteTextValue(value);
    double number = 1;
    if (wholeNumber.match(text).hasMatch()) {
        bool ok = false;
        const qlonglong whole = text.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        number = double(whole);
    } else if (const std::optional<double> read = remoteNumberValue(value)) {
        number = std::trunc(*read);
    }
    if (!std::isfinite(number) || number < double(std::numeric_limits<int>::min()) ||
        number > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(number);
}

SarnRemoteControlValue remoteValueOf(const SarnControlValue &value)
{
    switch (value.kind()) {
    case SarnControlValue::Kind::Bool:
        return SarnRemoteControlValue::boolean(value.boolValue().value_or(false));
    case SarnControlValue::Kind::Number:
        return SarnRemoteControlValue::number(value.numberValue().value_or(0));
    case SarnControlValue::Kind::Text:
        break;
    }
    return SarnRemoteControlValue::text(value.textValue().value_or(QString()));
}

SarnExternalControlEvent remoteExternalControlEvent(const SarnRemoteControlEvent &event)
{
    SarnExternalControlInputDescriptor descriptor;
    descriptor.sourceKind = SarnExternalControlSourceKind::Mobile;
    if (!event.deviceID.isEmpty())
        descriptor.deviceID = event.deviceID;
    descriptor.deviceName = event.deviceName.isEmpty() ? u"Sarn Remote"_s : event.deviceName;
    descriptor.inputKind =
        SarnExternalControlInputKind::mobileControl(event.inputID, event.inputName);
    // Written so that not a number falls to 0.
    const double clamped = event.normalizedValue > 0 ? std::min(event.normalizedValue, 1.0) : 0.0;
    const int raw = int(std::clamp<qint64>(event.rawValue, std::numeric_limits<int>::min(),
                                           std::numeric_limits<int>::max()));
    return SarnExternalControlEvent::make(descriptor, clamped, raw,
                                          event.kind == SarnRemoteControlEventKind::Button
                                              ? SarnExternalControlEventKind::Button
                                              : SarnExternalControlEventKind::Continuous,
                                          event.isEngaged);
}

QStringList remoteClearedInputIDs(const SarnRemoteMobileBindingEvent &event)
{
    if (event.kind == SarnRemoteMobileBindingEventKind::ClearInputs && !event.inputIDs.isEmpty())
        return event.inputIDs;
    return event.inputID ? QStringList{*event.inputID} : QStringList();
}

QList<SarnRemoteControlState> remoteControlStates(const QList<SarnControl> &controls,
                                                  const QMap<QString, SarnControlValue> &live)
{
    QMap<QString, SarnControlValue> values; // sorted by key
    for (const SarnControl &control : controls)
        if (!values.contains(control.key))
            values.insert(control.key, control.value);
    for (auto it = live.begin(); it != live.end(); ++it)
        values.insert(it.key(), it.value());
    QList<SarnRemoteControlState> states;
    states.reserve(values.size());
    for (auto it = values.begin(); it != values.end(); ++it)
        states.append({it.key(), remoteValueOf(it.value())});
    return states;
}

} // namespace sarn
