#include "remoteinputbridge.h"

#include "mobileremotehost.h"
#include "remoteeditorvalues.h"

#include <input/externalcontrolinputs.h>

#include <QPointer>

namespace sarn {

void handRemoteReadingsTo(MobileRemoteHost &host, ExternalControlInputs &inputs)
{
    host.setControlEventHandler(
        [hub = QPointer<ExternalControlInputs>(&inputs)](const SarnRemoteControlEvent &event) {
            if (hub)
                hub->deliverRemoteEvent(remoteExternalControlEvent(event));
        });
}

} // namespace sarn
