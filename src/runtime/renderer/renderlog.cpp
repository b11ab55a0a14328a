#include "renderlog.h"

#include <cstdio>

Q_LOGGING_CATEGORY(lcRender, "kelm.sarn.viewer.render", QtWarningMsg)

namespace sarn {

void logRender(const QString &line)
{
    qCDebug(lcRender).noquote() << line;
}

void reportSendFailure(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace sarn
