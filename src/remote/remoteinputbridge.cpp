/*
 * Converts each control event from the host and delivers it to the input hub.
 */
#include "remoteinputbridge.h"

#include "mobileremotehost.h"
#include "remoteeditorvalues.h"

#include <input/externalcontrolinputs.h>

namespace sarn {

void handRemoteReadingsTo(MobileRemoteHost &host, ExternalControlInputs &inputs)
{
    // The hub is the connection's context object, so its destruction disconnects the lambda
    // holding its pointer.
    QObject::connect(&host, &MobileRemoteHost::controlEventReceived, &inputs,
                     [hub = &inputs](const SarnRemoteControlEvent &event) {
                         hub->deliverRemoteEvent(remoteExternalControlEvent(event));
                     });
}

} // namespace sarn
