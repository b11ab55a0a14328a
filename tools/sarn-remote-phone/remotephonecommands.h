// The lines a developer types to the phone stand-in, read into the messages a phone sends.
#pragma once

#include <remote/remotemessage.h>

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <variant>

// What the stand-in knows when it reads a line: who it says it is, and what the host last
// showed it (a panel item's section, the phone's bound inputs).
struct SarnRemotePhoneContext
{
    QString clientID;
    QString name;
    std::optional<SarnRemoteFullControlState> panel;
    QList<SarnRemoteMobileBinding> bindings;
};

struct SarnRemotePhoneQuit
{};

struct SarnRemotePhoneCommandError
{
    QString message;
};

using SarnRemotePhoneCommand =
    std::variant<SarnRemoteMessage, SarnRemotePhoneQuit, SarnRemotePhoneCommandError>;

namespace sarn {

// "true" and "false" are booleans, a whole finite number in the C locale is a number, anything
// else is text; a value in double quotes is always its text without them ("\"1\"" is the text 1).
SarnRemoteControlValue remotePhoneValue(QStringView text);

// The message for one line; none for a blank line.
std::optional<SarnRemotePhoneCommand> remotePhoneCommand(QStringView line,
                                                         const SarnRemotePhoneContext &context);

// The commands, one a line, for the tool's help and its answer to a line it cannot read.
QString remotePhoneCommandHelp();

} // namespace sarn
