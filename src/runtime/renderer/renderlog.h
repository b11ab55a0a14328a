// The renderer bridge's diagnostics: the render log (category "kelm.sarn.viewer.render", debug
// level, off unless enabled through QT_LOGGING_RULES) and the senders' error lines.
#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcRender)

namespace sarn {

// One debug line of the render log.
void logRender(const QString &line);

// A line on standard output, where the record senders report scripts that failed.
void reportSendFailure(const QString &line);

} // namespace sarn
