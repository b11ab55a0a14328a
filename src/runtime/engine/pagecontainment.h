// What every web view of ours gives the pages it shows, whoever chose them: a profile of their
// own that keeps nothing (no disk cache, no cookies, no storage on disk) and whose every request
// is judged by the request policy, and the scripts each frame gets before its first script runs.
// The scripts are the view's, not the profile's: the engine gives a page's scripts to every
// frame it makes for the page, in whichever process, while a profile's reach only the processes
// that were started before a crash.
#pragma once

#include <QList>
#include <QWebEngineScript>

class QQuickItem;
class QQuickWebEngineProfile;
class QWebEngineUrlRequestInterceptor;

namespace sarn {

// Off the record, memory cache, no persistent cookies, no spell checking, and the interceptor
// (a ViewerRequestInterceptor) on every request.
void containProfile(QQuickWebEngineProfile &profile, QWebEngineUrlRequestInterceptor &interceptor);

// Takes peer connections and WebTransport from every frame: their traffic passes no request
// policy nor the tool network proxy.
QWebEngineScript peerConnectionGuardScript();
// Replaces the view's scripts with these; false when one could not be given.
bool installViewScripts(QQuickItem &view, const QList<QWebEngineScript> &scripts);

} // namespace sarn
