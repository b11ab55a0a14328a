#include "viewerrequestinterceptor.h"

#include "enginelog.h"
#include "viewerrequestpolicy.h"

#include <QMutexLocker>

using namespace Qt::Literals::StringLiterals;

namespace {

QString reasonOf(sarn::ViewerRequest decision)
{
    switch (decision) {
    case sarn::ViewerRequest::RefusePrivateAddress:
        return u"an address of this computer or the local network"_s;
    case sarn::ViewerRequest::RefuseLocalName:
        return u"a name of this computer or the local network"_s;
    case sarn::ViewerRequest::RefusePort:
        return u"a port other than the web's own"_s;
    case sarn::ViewerRequest::Allow:
        break;
    }
    return {};
}

} // namespace

void ViewerRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    const sarn::ViewerRequest decision = sarn::decideViewerRequest(url);
    if (decision == sarn::ViewerRequest::Allow)
        return;
    info.block(true);
    const QString host = sarn::refusedRequestHost(url);
    QMutexLocker lock(&m_mutex);
    ++m_refused;
    if (m_loggedHosts.contains(host))
        return;
    m_loggedHosts.insert(host);
    qCInfo(lcEngineRender).noquote() << u"refused a request to "_s + host + u" ("_s +
                                            reasonOf(decision) + u"), and any further ones to it"_s;
}

int ViewerRequestInterceptor::refusedCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_refused;
}
