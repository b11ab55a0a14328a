#include "remoteeditorlink.h"

#include <editor/session/currentsession.h>
#include <input/externalcontrolinputs.h>
#include <remote/mobileremotehost.h>

RemoteEditorLink::RemoteEditorLink(MobileRemoteHost &host, ExternalControlInputs &inputs,
                                   QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_inputs(inputs)
{}

RemoteEditorLink::~RemoteEditorLink() = default;

void RemoteEditorLink::follow(CurrentSession *current)
{
    m_current = current;
}

CurrentSession *RemoteEditorLink::followed() const
{
    return m_current;
}

void RemoteEditorLink::publish(bool force)
{
    if (!force && !m_host.hasConnectedPeers())
        return;
    m_host.publisher().publishViewerState(std::nullopt);
    m_host.publisher().publishFullControlState(std::nullopt);
    m_host.publisher().publishMobileBindings({});
}
