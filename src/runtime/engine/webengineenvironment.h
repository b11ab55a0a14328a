// Start-up of the embedded browser engine, shared by every executable that shows a web view.
#pragma once

#include "proxyconnection.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace sarn {

// The Chromium flags to run with, given the flags already set in the environment. Chromium
// refuses to start its sandbox as root, so only then is the sandbox switched off; everyone
// else keeps it. The GPU blocklist is ignored: it turns WebGL off on software renderers (and
// so under Xvfb), and tools are often shaders. Peer connections send no UDP of their own, QUIC
// and WebTransport are off (their UDP would pass the tool network proxy by), and the script
// heap is capped unless the flags already give the script engine's. On a software rasteriser
// the pages are composited in software and WebGL is kept on. Asked again with its own answer, it
// gives it back.
QByteArray chromiumFlags(const QByteArray &existingFlags, bool runningAsRoot,
                         bool softwareRenderer = false);

// The flags as Qt WebEngine reads them from QTWEBENGINE_CHROMIUM_FLAGS (split at spaces outside
// double quotes, the quotes dropped), and back.
QList<QByteArray> chromiumFlagTokens(const QByteArray &flags);
QByteArray joinChromiumFlags(const QList<QByteArray> &tokens);

// The proxy the user's flags already name (--proxy-server), as far as the tool network proxy can
// pass its requests through it: a plain HTTP proxy can be (it is given the checked address, never
// the name), while a SOCKS or HTTPS proxy, a list per scheme, a PAC script or proxy detection
// cannot, and the tool network proxy then connects by itself.
struct UserProxyChoice
{
    enum class Kind { None, Chain, Unusable };
    Kind kind = Kind::None;
    ToolNetworkUpstream upstream;
};
UserProxyChoice userProxyOf(const QByteArray &flags);

// The flags with the user's proxy switches replaced by the tool network proxy on the loopback
// port, with nothing bypassing it, this computer's own addresses included.
QByteArray withToolNetworkProxy(const QByteArray &flags, quint16 port);

// Starts the tool network proxy, sets the process's Chromium flags, registers the viewer's URL
// scheme and initialises the web engine; the engine's own start-up warnings about its value
// types are dropped (enginevaluetypewarnings.h). Call before the application object is created: as
// it is made, the OpenGL driver is asked what it draws with, and on a software rasteriser Qt Quick
// draws in software and the flags follow.
void prepareWebEngine();

// Gives the environment back the Chromium flags the process started with, once the engine has
// read its own (call after its first profile exists; later calls do nothing). Programs started
// from this one (a browser a link opens, a player) then do not inherit this process's proxy,
// which ends with it, nor its other flags.
void restoreStartingChromiumFlags();

} // namespace sarn
