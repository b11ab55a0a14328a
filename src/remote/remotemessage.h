// The envelope every frame carries: the message's type, the sender's protocol version, the
// time of sending and the payloads its type uses.
#pragma once

#include "remotecontrolrecords.h"
#include "remotefullcontrol.h"
#include "remotesessionrecords.h"
#include "remoteviewerstate.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

enum class SarnRemoteMessageType {
    Hello,
    Welcome,
    ViewerState,
    FullControlState,
    ControlEvent,
    FullControlEvent,
    MobileBindingState,
    MobileBindingEvent,
    Ping,
    Pong,
    Error,
};

namespace SarnRemoteConstants {
inline constexpr int protocolVersion = 1;
inline constexpr char16_t serviceType[] = u"_sarn-remote._tcp";
inline constexpr quint16 port = 58423;
} // namespace SarnRemoteConstants

struct SarnRemoteMessage
{
    SarnRemoteMessageType type = SarnRemoteMessageType::Ping;
    qint64 protocolVersion = SarnRemoteConstants::protocolVersion;
    std::optional<SarnRemoteClientInfo> client;
    std::optional<SarnRemoteSessionInfo> session;
    std::optional<SarnRemoteViewerState> viewer;
    std::optional<SarnRemoteFullControlState> fullControl;
    std::optional<SarnRemoteControlEvent> controlEvent;
    std::optional<SarnRemoteFullControlEvent> fullControlEvent;
    std::optional<QList<SarnRemoteMobileBinding>> mobileBindings;
    std::optional<SarnRemoteMobileBindingEvent> mobileBindingEvent;
    std::optional<QString> errorMessage;
    QDateTime sentAt;

    // A message of ours: protocol version 1, sent now, no payload yet.
    static SarnRemoteMessage outgoing(SarnRemoteMessageType type);

    // Throws SarnRemoteDecodingError on the first fault at any depth.
    static SarnRemoteMessage fromJson(const SarnRemoteRecordReader &json);
    QJsonObject toJson() const;
};

namespace sarn {

QString remoteMessageTypeName(SarnRemoteMessageType type);
// Case-sensitive: only the eleven names are types.
std::optional<SarnRemoteMessageType> remoteMessageTypeNamed(QStringView name);

} // namespace sarn
