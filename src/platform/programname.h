// The name the running program gives itself in what it tells the user: "Sarn.Kelm" for the
// editor, "Sarn.Player" in the player that exported tools run in. Set once at start-up, before
// any other thread reads it.
#pragma once

#include <QString>

namespace sarn {

QString programName();
void setProgramName(const QString &name);

inline const QString playerProgramName = QStringLiteral("Sarn.Player");

} // namespace sarn
