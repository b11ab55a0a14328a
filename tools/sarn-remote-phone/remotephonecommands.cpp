#include "remotephonecommands.h"

#include <document/numbertext.h>

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

namespace {

// The first word and the rest of the line after the spaces that follow it.
std::pair<QStringView, QStringView> splitWord(QStringView text)
{
    text = text.trimmed();
    const qsizetype space = text.indexOf(u' ');
    if (space < 0)
        return {text, {}};
    return {text.first(space), text.sliced(space + 1).trimmed()};
}

SarnRemotePhoneCommand usageError(const QString &usage)
{
    return SarnRemotePhoneCommandError{u"usage: "_s + usage};
}

// The section of the panel that holds the item, or the empty text when the panel has none.
QString sectionOf(const SarnRemotePhoneContext &context, const QString &itemID)
{
    if (!context.panel)
        return {};
    for (const SarnRemoteFullControlSection &section : context.panel->sections)
        for (const SarnRemoteFullControlItem &item : section.items)
            if (item.id == itemID)
                return section.id;
    return {};
}

SarnRemoteMessage fullControlEvent(const SarnRemotePhoneContext &context,
                                   SarnRemoteFullControlEventKind kind, QString sectionID)
{
    SarnRemoteMessage message =
        SarnRemoteMessage::outgoing(SarnRemoteMessageType::FullControlEvent);
    message.fullControlEvent =
        SarnRemoteFullControlEvent{kind,         std::move(sectionID), std::nullopt,  std::nullopt,
                                   std::nullopt, context.clientID,     message.sentAt};
    return message;
}

SarnRemotePhoneCommand setCommand(QStringView arguments, const SarnRemotePhoneContext &context)
{
    const auto [key, value] = splitWord(arguments);
    if (key.isEmpty() || value.isEmpty())
        return usageError(u"set KEY VALUE"_s);
    const QString id = key.toString();
    SarnRemoteMessage message =
        fullControlEvent(context, SarnRemoteFullControlEventKind::SetValue, sectionOf(context, id));
    message.fullControlEvent->controlID = id;
    message.fullControlEvent->value = sarn::remotePhoneValue(value);
    return message;
}

SarnRemotePhoneCommand triggerCommand(QStringView arguments, const SarnRemotePhoneContext &context)
{
    const auto [id, rest] = splitWord(arguments);
    if (id.isEmpty() || !rest.isEmpty())
        return usageError(u"trigger ID"_s);
    SarnRemoteMessage message = fullControlEvent(context, SarnRemoteFullControlEventKind::Trigger,
                                                 sectionOf(context, id.toString()));
    message.fullControlEvent->controlID = id.toString();
    return message;
}

std::optional<bool> onOff(QStringView word)
{
    if (word == u"on"_s || word == u"true"_s)
        return true;
    if (word == u"off"_s || word == u"false"_s)
        return false;
    return std::nullopt;
}

SarnRemotePhoneCommand expandCommand(QStringView arguments, const SarnRemotePhoneContext &context)
{
    const auto [id, state] = splitWord(arguments);
    const std::optional<bool> expanded = onOff(state);
    if (id.isEmpty() || !expanded)
        return usageError(u"expand ID on|off"_s);
    SarnRemoteMessage message =
        fullControlEvent(context, SarnRemoteFullControlEventKind::SetExpanded, id.toString());
    message.fullControlEvent->isExpanded = *expanded;
    return message;
}

// A number is a fader's position (0 to 1, raw 0 to 127); on or off a button's press or release.
SarnRemotePhoneCommand inputCommand(QStringView arguments, const SarnRemotePhoneContext &context)
{
    const auto [id, valueText] = splitWord(arguments);
    const std::optional<double> number = sarn::parseFiniteNumber(valueText.toString());
    const std::optional<bool> pressed = onOff(valueText);
    if (id.isEmpty() || (!number && !pressed))
        return usageError(u"input ID NUMBER|on|off"_s);
    SarnRemoteMessage message = SarnRemoteMessage::outgoing(SarnRemoteMessageType::ControlEvent);
    const double position = number ? *number : (*pressed ? 1.0 : 0.0);
    message.controlEvent = SarnRemoteControlEvent{id.toString(),
                                                  id.toString(),
                                                  context.clientID,
                                                  context.name,
                                                  number ? SarnRemoteControlEventKind::Continuous
                                                         : SarnRemoteControlEventKind::Button,
                                                  position,
                                                  sarn::roundedClampedInt64(position * 127, 0, 127),
                                                  number ? true : *pressed,
                                                  message.sentAt};
    return message;
}

// Without identifiers: every input the host last said is bound on this phone.
SarnRemotePhoneCommand clearCommand(QStringView arguments, const SarnRemotePhoneContext &context)
{
    QStringList inputs;
    for (QStringView rest = arguments; !rest.isEmpty();) {
        const auto [id, after] = splitWord(rest);
        inputs.append(id.toString());
        rest = after;
    }
    if (inputs.isEmpty())
        for (const SarnRemoteMobileBinding &binding : context.bindings)
            if (!inputs.contains(binding.inputID))
                inputs.append(binding.inputID);
    SarnRemoteMessage message =
        SarnRemoteMessage::outgoing(SarnRemoteMessageType::MobileBindingEvent);
    message.mobileBindingEvent =
        SarnRemoteMobileBindingEvent{SarnRemoteMobileBindingEventKind::ClearInputs, std::nullopt,
                                     inputs, context.clientID, message.sentAt};
    return message;
}

} // namespace

namespace sarn {

SarnRemoteControlValue remotePhoneValue(QStringView text)
{
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        return SarnRemoteControlValue::text(text.sliced(1, text.size() - 2).toString());
    if (text == u"true"_s)
        return SarnRemoteControlValue::boolean(true);
    if (text == u"false"_s)
        return SarnRemoteControlValue::boolean(false);
    if (const std::optional<double> number = parseFiniteNumber(text.toString()))
        return SarnRemoteControlValue::number(*number);
    return SarnRemoteControlValue::text(text.toString());
}

std::optional<SarnRemotePhoneCommand> remotePhoneCommand(QStringView line,
                                                         const SarnRemotePhoneContext &context)
{
    const auto [word, arguments] = splitWord(line);
    if (word.isEmpty())
        return std::nullopt;
    if (word == u"set"_s)
        return setCommand(arguments, context);
    if (word == u"trigger"_s)
        return triggerCommand(arguments, context);
    if (word == u"expand"_s)
        return expandCommand(arguments, context);
    if (word == u"input"_s)
        return inputCommand(arguments, context);
    if (word == u"clear-binds"_s)
        return clearCommand(arguments, context);
    if (word == u"ping"_s && arguments.isEmpty())
        return SarnRemoteMessage::outgoing(SarnRemoteMessageType::Ping);
    if (word == u"quit"_s && arguments.isEmpty())
        return SarnRemotePhoneQuit{};
    return SarnRemotePhoneCommandError{u"unknown command; the commands are:\n"_s +
                                       remotePhoneCommandHelp()};
}

QString remotePhoneCommandHelp()
{
    return u"  set KEY VALUE        set a panel item (VALUE: true, false, a number or text;\n"
           "                       \"1\" in quotes is the text 1)\n"
           "  trigger ID           press a panel button\n"
           "  expand ID on|off     open or close a panel section\n"
           "  input ID NUMBER      move a phone fader (0 to 1)\n"
           "  input ID on|off      press or release a phone button\n"
           "  clear-binds [ID...]  clear the binds of these inputs (none given: all of them)\n"
           "  ping                 ask the host for a pong\n"
           "  quit                 close the connection and exit\n"_s;
}

} // namespace sarn
