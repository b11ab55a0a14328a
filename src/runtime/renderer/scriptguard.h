// Script evaluation that reports exceptions. The engine gives a script that throws, or does not
// even parse, the same empty result as one that returns nothing; every script the coordinator
// runs is therefore wrapped, and its result read back, here.
#pragma once

#include "scripthost.h"

#include <QString>

namespace sarn {

// The expression (one script expression, no trailing semicolon) inside a guard that returns
// {ok: true, value} or {ok: false, error: the exception's message}.
QString guardedScript(const QString &expression);

// The expression's value, or its error: the engine's own error, the exception's message, or a
// fixed text when the answer is not the guard's (the script did not parse, or the page went away
// while it ran).
ScriptOutcome readGuardedOutcome(const ScriptOutcome &outcome);

} // namespace sarn
