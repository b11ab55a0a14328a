/*
 * Relays recording commands to the attached renderer and its recording events back; attaching
 * another first drops the old connection, and commands without a renderer are dropped.
 */
#include "renderercaptureport.h"

#include <runtime/renderer/renderercoordinator.h>

void RendererCapturePort::attach(RendererCoordinator &coordinator)
{
    disconnect(m_reports);
    m_coordinator = &coordinator;
    m_reports = connect(&coordinator, &RendererCoordinator::videoRecordingEvent, this,
                        &PageRecorderPort::videoRecordingEvent);
}

void RendererCapturePort::sendVideoRecordingCommand(const SarnVideoRecordingCommand &command)
{
    if (m_coordinator)
        m_coordinator->sendVideoRecordingCommand(command);
}
