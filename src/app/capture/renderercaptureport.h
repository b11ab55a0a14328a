// The window's renderer as its captures see it. Before the canvas exists a picture request goes
// nowhere and its asker's time-out gives it up, and a recording waits for reports that never
// come (stopping it ends it).
#pragma once

#include "captureports.h"

#include <QMetaObject>
#include <QPointer>

class RendererCoordinator;

class RendererCapturePort final : public PageRecorderPort, public CaptureRequestPort
{
    Q_OBJECT

public:
    using PageRecorderPort::PageRecorderPort;

    // The renderer requests go to from now on, and whose recorder's reports come here.
    void attach(RendererCoordinator &coordinator);

    void requestCapture(const SarnCaptureRequest &request, QObject *context,
                        Answer answer) override;
    void cancelCapture(const QUuid &requestID) override;
    void sendVideoRecordingCommand(const SarnVideoRecordingCommand &command) override;

private:
    QPointer<RendererCoordinator> m_coordinator;
    QMetaObject::Connection m_reports;
};
