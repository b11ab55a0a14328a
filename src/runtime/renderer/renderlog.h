// The renderer bridge's log, category "kelm.sarn.viewer.render": its debug lines stay off unless
// QT_LOGGING_RULES turns them on; the senders' failures are warnings.
#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcRender)

namespace sarn {

// One debug line of the render log.
void logRender(const QString &line);

// A record sender's script that failed, as a warning.
void reportSendFailure(const QString &line);

} // namespace sarn
