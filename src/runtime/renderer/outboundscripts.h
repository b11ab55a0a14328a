// The scripts that hand records to the page's bridge object (window.sarnBridge). Texts always
// enter a script as JSON string literals; records' JSON as built by their own writers.
#pragma once

#include <runtime/rendererrecord.h>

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
// The call of the record's bridge function (its kind's policy names it) with the record's JSON,
// giving the function's result; false when the page has no such function. Control values go as
// [[key, value], …], which the bridge hands to updateControl one by one (false when the page has
// none); the projector state as JSON text the page parses into an object; an overlay command as
// {action, overlayId, overlayKind, contextAction}, absent texts as "".
QString rendererRecordScript(const RendererRecord &record);

} // namespace sarn
