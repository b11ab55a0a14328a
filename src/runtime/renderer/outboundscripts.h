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
// One call of the page bridge's own method (a fixed identifier) with the arguments (script
// expressions, comma-separated), giving the method's result; false when the page has no bridge.
QString pageCallScript(const QString &method, const QString &arguments = QString());
// The same call, failing when the page has no bridge yet: "The preview was not ready.".
QString requiredPageCallScript(const QString &method, const QString &arguments = QString());
// The entries as [[key, value], …] for the bridge, which calls updateControl for each in order;
// false when the page has no updateControl.
QString controlUpdateScript(const SarnControlUpdate &update);
// runOverlayCommand with {action, overlayId, overlayKind, contextAction}; absent texts as "".
QString overlayCommandScript(const SarnOverlayCommand &command);

} // namespace sarn
