#include "externalcontrolrouting.h"

#include <editor/externalcontrol/externalcontrolsessionstore.h>
#include <editor/session/currentsession.h>
#include <input/externalcontrolinputs.h>

ExternalControlRouting::ExternalControlRouting(CurrentSession &current,
                                               ExternalControlInputs &inputs, QObject *parent)
    : QObject(parent)
    , m_inputs(inputs)
{
    connect(&inputs, &ExternalControlInputs::eventArrived, this,
            [&current](const SarnExternalControlEvent &event) {
                current.session().externalControls().handle(event);
            });
}

ExternalControlRouting::~ExternalControlRouting() = default;

void ExternalControlRouting::startDevices()
{
    if (!m_lease)
        m_lease = m_inputs.requestInput();
}
