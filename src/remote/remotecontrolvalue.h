// The bare value of one control on the wire: a JSON boolean, number or string, with no tag.
#pragma once

#include <QJsonValue>
#include <QString>

#include <variant>

struct SarnRemoteControlValue
{
    std::variant<bool, double, QString> value = QString();

    static SarnRemoteControlValue boolean(bool flag) { return {flag}; }
    static SarnRemoteControlValue number(double number) { return {number}; }
    static SarnRemoteControlValue text(QString text) { return {std::move(text)}; }

    // Never fails: a boolean, else a number, else a string; anything else is the empty text, so
    // 1 is a number and "true" a text.
    static SarnRemoteControlValue fromJson(const QJsonValue &json);
    QJsonValue toJson() const;

    // Numbers as floating-point values, texts under canonical equivalence.
    bool operator==(const SarnRemoteControlValue &other) const;
};
