/*
 * Writes preview events to one logging category at info level, each text cut to 1000 UTF-16 units.
 */
#include "previewlog.h"

Q_LOGGING_CATEGORY(lcPreview, "kelm.sarn.preview", QtInfoMsg)

namespace sarn {

void logPreview(const QString &line)
{
    constexpr qsizetype kLongestLine = 1000;
    qCInfo(lcPreview).noquote() << (line.size() > kLongestLine ? line.left(kLongestLine) : line);
}

} // namespace sarn
