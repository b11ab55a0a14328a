#include "pagecontainment.h"

#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWebEngineProfile>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

void containProfile(QQuickWebEngineProfile &profile, QWebEngineUrlRequestInterceptor &interceptor)
{
    profile.setOffTheRecord(true);
    profile.setHttpCacheType(QQuickWebEngineProfile::MemoryHttpCache);
    profile.setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
    profile.setSpellCheckEnabled(false);
    // Such a page reaches the internet as a web page does, never this computer or the local
    // network.
    profile.setUrlRequestInterceptor(&interceptor);
}

// Peer connections are taken from every frame before its first script runs: their TURN servers
// are reached over TCP by the engine's own sockets, which no request policy sees, so a page
// could talk to any port of this computer or the local network through them. WebTransport goes
// too: its sessions are QUIC over UDP to the address they name, past the tool network proxy (the
// engine's flags switch the feature off as well, for workers, which no page script reaches).
QWebEngineScript peerConnectionGuardScript()
{
    QWebEngineScript script;
    script.setName(u"sarn-no-peer-connections"_s);
    script.setSourceCode(u"for (const name of ['RTCPeerConnection', 'webkitRTCPeerConnection', "
                         "'WebTransport']) delete self[name];"_s);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

// The collection's class is not public; its methods are reached through the meta-object.
bool installViewScripts(QQuickItem &view, const QList<QWebEngineScript> &scripts)
{
    auto *collection = qvariant_cast<QObject *>(view.property("userScripts"));
    if (!collection)
        return false;
    QMetaObject::invokeMethod(collection, "clear");
    bool installed = true;
    for (const QWebEngineScript &script : scripts) {
        installed =
            !script.sourceCode().isEmpty() &&
            QMetaObject::invokeMethod(collection, "insert", Q_ARG(QWebEngineScript, script)) &&
            installed;
    }
    return installed;
}

} // namespace sarn
