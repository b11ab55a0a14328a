#include "webengineenvironment.h"

#include "enginelog.h"
#include "enginevaluetypewarnings.h"
#include "proxyhttp.h"
#include "softwarerendering.h"
#include "toolnetworkproxy.h"
#include "viewerurlscheme.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QList>
#include <QQuickWindow>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <mutex>

namespace sarn {

namespace {

// The switch a token sets ("proxy-server" of "--proxy-server=…" or "-proxy-server"), empty for
// a token that is not one.
QByteArray switchOf(const QByteArray &token)
{
    QByteArray name = token;
    if (name.startsWith("--"))
        name.remove(0, 2);
    else if (name.startsWith('-'))
        name.remove(0, 1);
    else
        return {};
    if (const qsizetype equals = name.indexOf('='); equals >= 0)
        name.truncate(equals);
    return name;
}

QByteArray switchValueOf(const QByteArray &token)
{
    const qsizetype equals = token.indexOf('=');
    return equals < 0 ? QByteArray() : token.mid(equals + 1);
}

// The last token setting the switch (the one Chromium keeps), or -1.
qsizetype lastSwitch(const QList<QByteArray> &tokens, QByteArrayView name)
{
    for (qsizetype i = tokens.size() - 1; i >= 0; --i)
        if (switchOf(tokens.at(i)) == name)
            return i;
    return -1;
}

// The flag, unless the switch's last token (the one Chromium keeps) is already it.
void appendFlag(QList<QByteArray> &tokens, const QByteArray &flag)
{
    const qsizetype at = lastSwitch(tokens, switchOf(flag));
    if (at < 0 || tokens.at(at) != flag)
        tokens.append(flag);
}

// A feature in the comma-separated list the switch's last token gives; the token is written
// anew with it when it is not there yet.
void addToListSwitch(QList<QByteArray> &tokens, const QByteArray &name, const QByteArray &item)
{
    const qsizetype at = lastSwitch(tokens, name);
    if (at < 0) {
        tokens.append("--" + name + '=' + item);
        return;
    }
    QList<QByteArray> items = switchValueOf(tokens.at(at)).split(',');
    items.removeAll(QByteArray());
    if (items.contains(item))
        return;
    items.append(item);
    tokens[at] = "--" + name + '=' + items.join(',');
}

// The switches through which the flags could choose how the engine reaches the network.
bool isProxySwitch(const QByteArray &name)
{
    return name == "proxy-server" || name == "proxy-bypass-list" || name == "no-proxy-server" ||
           name == "proxy-pac-url" || name == "proxy-auto-detect";
}

} // namespace

QList<QByteArray> chromiumFlagTokens(const QByteArray &flags)
{
    QList<QByteArray> tokens;
    QByteArray token;
    bool quoted = false;
    bool inToken = false;
    for (const char c : flags) {
        if (c == '"') {
            quoted = !quoted;
            inToken = true;
        } else if (c == ' ' && !quoted) {
            if (inToken)
                tokens.append(token);
            token.clear();
            inToken = false;
        } else {
            token.append(c);
            inToken = true;
        }
    }
    if (inToken)
        tokens.append(token);
    tokens.removeAll(QByteArray());
    // Chromium reads no switch after a lone "--"; ours must not land there.
    if (const qsizetype end = tokens.indexOf("--"); end >= 0)
        tokens.resize(end);
    return tokens;
}

QByteArray joinChromiumFlags(const QList<QByteArray> &tokens)
{
    QList<QByteArray> written;
    for (const QByteArray &token : tokens)
        written.append(token.contains(' ') ? '"' + token + '"' : token);
    return written.join(' ');
}

QByteArray chromiumFlags(const QByteArray &existingFlags, bool runningAsRoot, bool softwareRenderer)
{
    QList<QByteArray> flags = chromiumFlagTokens(existingFlags);
    appendFlag(flags, QByteArrayLiteral("--ignore-gpu-blocklist"));
    // On a software rasteriser only one thread may draw with OpenGL: Mesa's llvmpipe, whenever
    // a context binds a texture, reads the queued frames of every other context of the process
    // with no lock on them, and a thread drawing at the same time frees what it reads (the
    // render thread or the engine's GPU thread died inside the driver, seconds after a page
    // showed or a second window opened). So the engine's GPU thread is the one that draws, for
    // WebGL only: the pages are composited in software and handed over as pictures (the switch
    // below the engine's own, which keeps WebGL on), and Qt Quick draws the windows with its
    // software renderer (chosen with the flags, in prepareWebEngine's start-up routine).
    if (softwareRenderer) {
        appendFlag(flags, QByteArrayLiteral("--disable-gpu-compositing"));
        appendFlag(flags, QByteArrayLiteral("--enable-webgl-software-rendering"));
    }
    // A tool's peer connections never send UDP of their own: STUN and media over UDP reach any
    // address, this computer and the local network among them, unseen by the request policy.
    appendFlag(flags,
               QByteArrayLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp"));
    // Nothing of a page goes over UDP past the tool network proxy, which speaks TCP only: no
    // QUIC, and no WebTransport, whose sessions are QUIC straight to whatever address they name
    // (with a proxy set the engine fails their handshake before sending; off, they never start;
    // the page's globals lose it too, rendererwebengine.cpp).
    appendFlag(flags, QByteArrayLiteral("--disable-quic"));
    addToListSwitch(flags, QByteArrayLiteral("disable-blink-features"),
                    QByteArrayLiteral("WebTransport"));
    // One tool cannot take the computer's memory: the page's script heap stops at 2 GiB (the
    // engine's own default grows with the machine's memory). Flags given for the script engine
    // are the user's to set.
    if (lastSwitch(flags, "js-flags") < 0)
        appendFlag(flags, QByteArrayLiteral("--js-flags=--max-old-space-size=2048"));
    if (runningAsRoot)
        appendFlag(flags, QByteArrayLiteral("--no-sandbox"));
    return joinChromiumFlags(flags);
}

UserProxyChoice userProxyOf(const QByteArray &flags)
{
    const QList<QByteArray> tokens = chromiumFlagTokens(flags);
    UserProxyChoice choice;
    const qsizetype server = lastSwitch(tokens, "proxy-server");
    if (server < 0) {
        const bool scripted = lastSwitch(tokens, "proxy-pac-url") >= 0 ||
                              lastSwitch(tokens, "proxy-auto-detect") >= 0;
        if (scripted && lastSwitch(tokens, "no-proxy-server") < 0)
            choice.kind = UserProxyChoice::Kind::Unusable;
        return choice;
    }
    // --no-proxy-server wins over every other proxy switch: the user asked for none.
    if (lastSwitch(tokens, "no-proxy-server") >= 0)
        return choice;
    QByteArray value = switchValueOf(tokens.at(server)).trimmed();
    if (value.isEmpty() || value == "direct://")
        return choice;
    choice.kind = UserProxyChoice::Kind::Unusable;
    if (value.contains(';') || value.contains('=') || value.contains(',') || value.contains(' '))
        return choice;
    if (value.startsWith("http://"))
        value.remove(0, 7);
    else if (value.contains("://"))
        return choice;
    while (value.endsWith('/'))
        value.chop(1);
    proxyhttp::RequestHead probe;
    probe.method = "GET";
    probe.target = "http://" + value + '/';
    const std::optional<proxyhttp::Target> target = proxyhttp::targetOf(probe);
    if (!target)
        return choice;
    choice.kind = UserProxyChoice::Kind::Chain;
    choice.upstream = {target->host, target->port};
    return choice;
}

QByteArray withToolNetworkProxy(const QByteArray &flags, quint16 port)
{
    QList<QByteArray> tokens = chromiumFlagTokens(flags);
    tokens.removeIf([](const QByteArray &token) { return isProxySwitch(switchOf(token)); });
    tokens.append("--proxy-server=http://127.0.0.1:" + QByteArray::number(port));
    // Without it the engine connects to loopback addresses and "localhost" directly.
    tokens.append("--proxy-bypass-list=<-loopback>");
    return joinChromiumFlags(tokens);
}

namespace {

// Runs as the application object is made, once the platform can answer what it draws with and
// before the engine reads its flags (at its first profile or view).
void chooseRendering()
{
    // SARN_SOFTWARE_COMPOSITING=0 or 1 overrides the choice, for benchmarks that set the two
    // configurations side by side.
    const QByteArray forced = qgetenv("SARN_SOFTWARE_COMPOSITING");
    bool software = forced == "1";
    if (forced != "0" && forced != "1") {
        const std::optional<QByteArray> renderer = openGlRenderer();
        software = renderer && isSoftwareRenderer(*renderer);
        if (software)
            qCInfo(lcEngineRender,
                   "software OpenGL (%s): the windows and pages are drawn in software, WebGL on "
                   "the engine's thread alone",
                   renderer->constData());
    }
    if (!software)
        return;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            chromiumFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), ::geteuid() == 0, true));
}

// A loopback port nothing listens on while the process lives, for an engine that must not reach
// the network at all: bound, never listening, so a connection to it is refused.
quint16 closedLoopbackPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (socket < 0 ||
        ::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 9;
    return ntohs(address.sin_port);
}

// The tool network proxy for this process, through the user's own proxy where it can be.
quint16 startProxy(const QByteArray &flags)
{
    ToolNetworkProxy::Options options;
    const UserProxyChoice user = userProxyOf(flags);
    if (user.kind == UserProxyChoice::Kind::Chain) {
        options.upstream = user.upstream;
    } else if (user.kind == UserProxyChoice::Kind::Unusable) {
        qCWarning(lcEngineRender)
            << "the web engine's flags name a proxy the tool network proxy cannot pass its checked "
               "requests through (SOCKS, HTTPS, a list per scheme, a PAC script or detection): "
               "pages reach the network through the tool network proxy alone";
    }
    options.seams = toolNetworkTestSeamsFromEnvironment();
    if (!options.seams.isEmpty())
        qCWarning(lcEngineRender).nospace()
            << "the tool network proxy answers " << options.seams.hosts.size()
            << " names itself and lets tools reach " << options.seams.publicEndpoints.size()
            << " loopback ports, as SARN_TEST_TOOL_HOSTS and SARN_TEST_TOOL_PUBLIC ask (for tests "
               "only)";
    if (const ToolNetworkProxy *proxy = startToolNetworkProxy(options))
        return proxy->port();
    qCWarning(lcEngineRender) << "the tool network proxy could not start: pages reach no network";
    return closedLoopbackPort();
}

// The flags the process was started with, given back to the environment once the engine has read
// its own.
struct StartingFlags
{
    std::mutex mutex;
    bool saved = false;
    bool wereSet = false;
    QByteArray flags;
};

StartingFlags &startingFlags()
{
    static StartingFlags kept;
    return kept;
}

} // namespace

void restoreStartingChromiumFlags()
{
    StartingFlags &starting = startingFlags();
    const std::lock_guard lock(starting.mutex);
    if (!starting.saved)
        return;
    starting.saved = false;
    if (starting.wereSet)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", starting.flags);
    else
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
}

void prepareWebEngine()
{
    dropEngineValueTypeWarnings();
    {
        StartingFlags &starting = startingFlags();
        const std::lock_guard lock(starting.mutex);
        starting.saved = true;
        starting.wereSet = qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS");
        starting.flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    }
    QByteArray flags = chromiumFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), ::geteuid() == 0);
    // Running before the engine reads its flags, so the first page already goes through it.
    flags = withToolNetworkProxy(flags, startProxy(flags));
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    registerViewerUrlScheme();
    QtWebEngineQuick::initialize();
    qAddPreRoutine(chooseRendering);
}

} // namespace sarn
