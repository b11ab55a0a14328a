// The scripts that hand records to the page's bridge object (window.sarnBridge). Texts always
// enter a script as JSON string literals; records' JSON as built by their own writers.
#pragma once

#include <document/controlmessages.h>
#include <document/overlaymessages.h>

#include <QString>

namespace sarn {

// False when window.sarnBridge[functionName] is missing; else calls it with the argument (a
// script expression) and gives true.
QString bridgeCallScript(const QString &functionName, const QString &argument);
// One window.sarnBridge.updateControl(key, value) line per entry, in entry order.
QString controlUpdateScript(const SarnControlUpdate &update);
// runOverlayCommand with {action, overlayId, overlayKind, contextAction}; absent texts as "".
QString overlayCommandScript(const SarnOverlayCommand &command);

} // namespace sarn
