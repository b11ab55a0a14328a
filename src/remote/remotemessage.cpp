/*
 * Turns the message envelope into JSON and back. One table pairs each message type with its wire
 * name and serves both directions, so the two cannot drift apart. Reading goes through
 * SarnRemoteRecordReader, which throws on the first fault, and each payload record reads and
 * writes itself.
 */
#include "remotemessage.h"

#include <QJsonArray>

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every enumerator needs an entry here. One without it would be written with an empty type name,
// which fromJson() then rejects.
constexpr std::array messageTypeNames{
    std::pair{SarnRemoteMessageType::Hello, QStringView(u"hello")},
    std::pair{SarnRemoteMessageType::Welcome, QStringView(u"welcome")},
    std::pair{SarnRemoteMessageType::ViewerState, QStringView(u"viewerState")},
    std::pair{SarnRemoteMessageType::FullControlState, QStringView(u"fullControlState")},
    std::pair{SarnRemoteMessageType::ControlEvent, QStringView(u"controlEvent")},
    std::pair{SarnRemoteMessageType::FullControlEvent, QStringView(u"fullControlEvent")},
    std::pair{SarnRemoteMessageType::MobileBindingState, QStringView(u"mobileBindingState")},
    std::pair{SarnRemoteMessageType::MobileBindingEvent, QStringView(u"mobileBindingEvent")},
    std::pair{SarnRemoteMessageType::Ping, QStringView(u"ping")},
    std::pair{SarnRemoteMessageType::Pong, QStringView(u"pong")},
    std::pair{SarnRemoteMessageType::Error, QStringView(u"error")},
};

} // namespace

// Stamps the time at creation, not when the frame is written, so a message kept for later carries
// the earlier time.
SarnRemoteMessage SarnRemoteMessage::outgoing(SarnRemoteMessageType type)
{
    SarnRemoteMessage message;
    message.type = type;
    message.sentAt = QDateTime::currentDateTimeUtc();
    return message;
}

// Reads each payload whose key is present, whatever the type, and compares neither the payloads
// with the type nor the version with ours. Code handling a type must therefore test that its
// payload is set.
SarnRemoteMessage SarnRemoteMessage::fromJson(const SarnRemoteRecordReader &json)
{
    SarnRemoteMessage message;
    const auto type = sarn::remoteMessageTypeNamed(json.text(u"type"));
    // fail() throws, so the dereference below is reached only with a known type.
    if (!type)
        json.fail(u"type");
    message.type = *type;
    message.protocolVersion = json.integer(u"protocolVersion");
    message.client = json.optionalRecord<SarnRemoteClientInfo>(u"client");
    message.session = json.optionalRecord<SarnRemoteSessionInfo>(u"session");
    message.viewer = json.optionalRecord<SarnRemoteViewerState>(u"viewer");
    message.fullControl = json.optionalRecord<SarnRemoteFullControlState>(u"fullControl");
    message.controlEvent = json.optionalRecord<SarnRemoteControlEvent>(u"controlEvent");
    message.fullControlEvent = json.optionalRecord<SarnRemoteFullControlEvent>(u"fullControlEvent");
    message.mobileBindings = json.optionalList<SarnRemoteMobileBinding>(u"mobileBindings");
    message.mobileBindingEvent =
        json.optionalRecord<SarnRemoteMobileBindingEvent>(u"mobileBindingEvent");
    message.errorMessage = json.optionalText(u"errorMessage");
    message.sentAt = json.date(u"sentAt");
    return message;
}

QJsonObject SarnRemoteMessage::toJson() const
{
    // These three keys are written every time because fromJson() requires them. The date text
    // drops fractions of a second, so sentAt may come back slightly earlier than it was.
    QJsonObject json{{u"type"_s, sarn::remoteMessageTypeName(type)},
                     {u"protocolVersion"_s, protocolVersion},
                     {u"sentAt"_s, sarn::remoteDateText(sentAt)}};
    if (client)
        json.insert(u"client"_s, client->toJson());
    if (session)
        json.insert(u"session"_s, session->toJson());
    if (viewer)
        json.insert(u"viewer"_s, viewer->toJson());
    if (fullControl)
        json.insert(u"fullControl"_s, fullControl->toJson());
    if (controlEvent)
        json.insert(u"controlEvent"_s, controlEvent->toJson());
    if (fullControlEvent)
        json.insert(u"fullControlEvent"_s, fullControlEvent->toJson());
    // An empty list is still written, as [], and reads back as a set but empty list. Only an unset
    // one leaves the key out.
    if (mobileBindings) {
        QJsonArray bindings;
        for (const SarnRemoteMobileBinding &binding : *mobileBindings)
            bindings.append(binding.toJson());
        json.insert(u"mobileBindings"_s, bindings);
    }
    if (mobileBindingEvent)
        json.insert(u"mobileBindingEvent"_s, mobileBindingEvent->toJson());
    if (errorMessage)
        json.insert(u"errorMessage"_s, *errorMessage);
    return json;
}

namespace sarn {

QString remoteMessageTypeName(SarnRemoteMessageType type)
{
    for (const auto &[each, name] : messageTypeNames)
        if (each == type)
            return name.toString();
    return {};
}

// An unknown name gives no value, and the caller decides what that means; fromJson() treats it as
// a fault.
std::optional<SarnRemoteMessageType> remoteMessageTypeNamed(QStringView name)
{
    for (const auto &[type, each] : messageTypeNames)
        if (each == name)
            return type;
    return std::nullopt;
}

} // namespace sarn
