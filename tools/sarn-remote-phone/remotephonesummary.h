// One line for each message the host sends, for a person reading a terminal.
#pragma once

#include <remote/remotemessage.h>

#include <QString>

namespace sarn {

// The message's type and a short summary of what it carries.
QString remotePhoneSummary(const SarnRemoteMessage &message);

// The whole message as one line of JSON.
QString remotePhoneJsonLine(const SarnRemoteMessage &message);

// The host's texts may hold anything: control characters (a terminal's escape sequences
// among them) are written as \u escapes, so what is printed is only ever text.
QString terminalSafeText(const QString &text);

} // namespace sarn
