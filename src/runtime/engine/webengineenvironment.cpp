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
    // A tool's peer connections never send UDP of their own: STUN and media over UDP reach any
    // address, this computer and the local network among them, unseen by the request policy.
    appendFlag(flags,
               QByteArrayLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp"));
    // One tool cannot take the computer's memory: the page's script heap stops at 2 GiB (the
    // engine's own default grows with the machine's memory). Flags given for the script engine
    // are the user's to set.
    if (!flags.contains("--js-flags"))
        appendFlag(flags, QByteArrayLiteral("--js-flags=--max-old-space-size=2048"));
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
