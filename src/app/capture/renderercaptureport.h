// The window's renderer as its recordings see it: the page's recorder, which records a library
// save's preview video. Before the canvas exists a recording waits for reports that never come
// (stopping it ends it). Pictures of the tool are never asked of the page: the canvas picture
// (canvaspicture.h) takes them.
#pragma once

#include "captureports.h"

#include <QMetaObject>
#include <QPointer>

class RendererCoordinator;

class RendererCapturePort final : public PageRecorderPort
{
    Q_OBJECT

public:
    using PageRecorderPort::PageRecorderPort;

    // The renderer whose recorder's reports come here from now on.
    void attach(RendererCoordinator &coordinator);

    void sendVideoRecordingCommand(const SarnVideoRecordingCommand &command) override;

private:
    QPointer<RendererCoordinator> m_coordinator;
    QMetaObject::Connection m_reports;
};
