#include "externalcontrolrouting.h"

#include <editor/externalcontrol/externalcontrolsessionstore.h>
#include <editor/session/currentsession.h>
#include <input/externalcontrolinputs.h>

ExternalControlInputs &sarn::externalControlInputs()
{
    static ExternalControlInputs *const inputs = new ExternalControlInputs;
    return *inputs;
}

ExternalControlRouting::ExternalControlRouting(CurrentSession &current,
                                               ExternalControlInputs &inputs, QObject *parent)
    : QObject(parent)
    , m_lease(inputs.requestInput())
{
    connect(&inputs, &ExternalControlInputs::eventArrived, this,
            [&current](const SarnExternalControlEvent &event) {
                current.session().externalControls().handle(event);
            });
}

ExternalControlRouting::~ExternalControlRouting() = default;
