#include "externalcontrolrouting.h"

#include <editor/externalcontrol/externalcontrolsessionstore.h>
#include <editor/session/currentsession.h>
#include <input/externalcontrolinputs.h>

#include <QQuickWindow>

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

void ExternalControlRouting::startDevicesAfterFirstFrameOf(QQuickWindow &window)
{
    disconnect(m_firstFrame);
    m_firstFrame = connect(
        &window, &QQuickWindow::frameSwapped, this,
        [this] {
            disconnect(m_firstFrame);
            startDevices();
        },
        Qt::QueuedConnection);
}

void ExternalControlRouting::startDevices()
{
    if (!m_lease)
        m_lease = m_inputs.requestInput();
}
