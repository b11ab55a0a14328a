// The phone's single-control records: the values the host sends, the readings a phone sends,
// and the bindings of phone inputs with the phone's requests to clear them.
#pragma once

#include "remotecontrolvalue.h"
#include "remoterecordreader.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

struct SarnRemoteControlState
{
    QString key;
    SarnRemoteControlValue value;

    QString id() const { return key; }
    static SarnRemoteControlState fromJson(const SarnRemoteRecordReader &json);
    QJsonObject toJson() const;
    bool operator==(const SarnRemoteControlState &) const = default;
};

enum class SarnRemoteControlEventKind { Continuous, Button };

struct SarnRemoteControlEvent
{
    QString inputID;
    QString inputName;
    QString deviceID;
    QString deviceName;
    SarnRemoteControlEventKind kind = SarnRemoteControlEventKind::Continuous;
    double normalizedValue = 0;
    qint64 rawValue = 0;
    bool isEngaged = false;
    QDateTime sentAt;

    static SarnRemoteControlEvent fromJson(const SarnRemoteRecordReader &json);
    QJsonObject toJson() const;
    bool operator==(const SarnRemoteControlEvent &) const = default;
};

struct SarnRemoteMobileBinding
{
    QString inputID;
    QString inputName;
    QString targetID;
    QString targetTitle;
    QString targetDetail;

    QString id() const { return inputID + u':' + targetID; }
    static SarnRemoteMobileBinding fromJson(const SarnRemoteRecordReader &json);
    QJsonObject toJson() const;
    bool operator==(const SarnRemoteMobileBinding &) const = default;
};

enum class SarnRemoteMobileBindingEventKind { ClearInput, ClearInputs };

struct SarnRemoteMobileBindingEvent
{
    SarnRemoteMobileBindingEventKind kind = SarnRemoteMobileBindingEventKind::ClearInput;
    std::optional<QString> inputID;
    QStringList inputIDs;
    QString clientID;
    QDateTime sentAt;

    static SarnRemoteMobileBindingEvent fromJson(const SarnRemoteRecordReader &json);
    QJsonObject toJson() const;
    bool operator==(const SarnRemoteMobileBindingEvent &) const = default;
};

namespace sarn {

QString remoteControlEventKindName(SarnRemoteControlEventKind kind);
std::optional<SarnRemoteControlEventKind> remoteControlEventKindNamed(QStringView name);
QString remoteMobileBindingEventKindName(SarnRemoteMobileBindingEventKind kind);
std::optional<SarnRemoteMobileBindingEventKind> remoteMobileBindingEventKindNamed(QStringView name);

} // namespace sarn
