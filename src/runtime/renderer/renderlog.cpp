/*
 * Writes finished lines unquoted to one category, whose QtWarningMsg threshold hides debug lines
 * by default.
 */
#include "renderlog.h"

Q_LOGGING_CATEGORY(lcRender, "kelm.sarn.viewer.render", QtWarningMsg)

namespace sarn {

void logRender(const QString &line)
{
    qCDebug(lcRender).noquote() << line;
}

void reportSendFailure(const QString &line)
{
    qCWarning(lcRender).noquote() << line;
}

} // namespace sarn
