#include "webengineenvironment.h"

#include "viewerurlscheme.h"

#include <unistd.h>

#include <QList>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

namespace sarn {

namespace {

void appendFlag(QByteArray &flags, const QByteArray &flag)
{
    if (flags.split(' ').contains(flag))
        return;
    if (!flags.isEmpty())
        flags.append(' ');
    flags.append(flag);
}

} // namespace

QByteArray chromiumFlags(const QByteArray &existingFlags, bool runningAsRoot)
{
    QByteArray flags = existingFlags.trimmed();
    appendFlag(flags, QByteArrayLiteral("--ignore-gpu-blocklist"));
    if (runningAsRoot)
        appendFlag(flags, QByteArrayLiteral("--no-sandbox"));
    return flags;
}

void prepareWebEngine()
{
    const QByteArray flags = chromiumFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), ::geteuid() == 0);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    registerViewerUrlScheme();
    QtWebEngineQuick::initialize();
}

} // namespace sarn
