// Every request a viewer profile's pages make, judged by the request policy before it leaves: a
// tool's request for this computer or the local network is refused, whatever kind it is (a fetch,
// a picture, a script, a frame, a socket, a worker's request), and the first refusal for each host
// is written to the engine's log.
#pragma once

#include <QMutex>
#include <QSet>
#include <QString>
#include <QWebEngineUrlRequestInterceptor>

class ViewerRequestInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    // How many requests were refused, for the view's tests and its log.
    int refusedCount() const;

private:
    mutable QMutex m_mutex;
    QSet<QString> m_loggedHosts;
    int m_refused = 0;
};
