#include "webengineenvironment.h"

#include <unistd.h>

#include <QList>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

namespace sarn {

QByteArray chromiumFlags(const QByteArray &existingFlags, bool runningAsRoot)
{
    QByteArray flags = existingFlags.trimmed();
    if (!runningAsRoot)
        return flags;
    const QList<QByteArray> words = flags.split(' ');
    if (words.contains(QByteArrayLiteral("--no-sandbox")))
        return flags;
    if (!flags.isEmpty())
        flags.append(' ');
    flags.append("--no-sandbox");
    return flags;
}

void prepareWebEngine()
{
    const QByteArray flags = chromiumFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), ::geteuid() == 0);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    QtWebEngineQuick::initialize();
}

} // namespace sarn
