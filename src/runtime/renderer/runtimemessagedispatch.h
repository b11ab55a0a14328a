// The "sarnLog" handler's second half: every message the page posted, once checked, is logged and
// turned into a record for one of the signals below, or into a change of the page's load state.
// Signals are always queued, in the order the page posted its messages; the coordinator passes
// them on as its own. A control-schema report (a megabyte for a tool of thousands of controls) is
// read on a worker, and the messages after it wait for it, so the order holds.
#pragma once

#include "runtimemessage.h"
#include "runtimepagereports.h"

#include <capture/capturerecords.h>
#include <document/assetplayback.h>
#include <document/controlmessages.h>
#include <document/overlayguides.h>
#include <document/overlaymessages.h>
#include <document/webcam.h>
#include <runtime/rendererrecord.h>

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QUuid>

#include <deque>
#include <optional>

namespace sarn {
struct RuntimeMessageCheck;
} // namespace sarn

class CaptureCommands;
class DocumentTransfer;
class OutboundCommands;

class RuntimeMessageDispatch : public QObject
{
    Q_OBJECT

public:
    RuntimeMessageDispatch(DocumentTransfer &transfer, OutboundCommands &commands,
                           CaptureCommands &captures, RuntimePageReports &reports,
                           QObject *parent = nullptr);

    // A message as the page posted it, checked first.
    void receive(const sarn::RuntimeMessageCheck &check);
    // Whether a control-schema report is being read, the messages after it held.
    bool isReadingReport() const { return m_reading != nullptr; }
    // Forgets the report being read and the messages held behind it: their page is gone.
    void dropPending();

Q_SIGNALS:
    void documentRendered(const QUuid &loadID);
    void documentLoadFailed(const QUuid &loadID, const QString &message);
    void webcamEvent(const SarnWebcamRuntimeEvent &event);
    void overlayEvent(const SarnOverlayRuntimeEvent &event, const QUuid &loadID);
    void overlayUIEvent(const SarnOverlayUIRuntimeEvent &event);
    void overlayGuidesEvent(const std::optional<SarnOverlayGuides> &guides);
    void controlSchemaEvent(const SarnControlSchemaEvent &event);
    void assetPlaybackEvent(const SarnAssetPlaybackState &state);
    void renderMetrics(const SarnRenderMetricsEvent &event);

private:
    void dispatch(const sarn::RuntimeMessage &message);
    void dispatchDocumentRendered(const QJsonObject &body);
    void readControlSchema(const QJsonObject &body);
    void controlSchemaRead(const std::optional<SarnControlSchemaEvent> &event);
    bool isCurrentLoad(const std::optional<QString> &loadIDText) const;
    template<typename F>
    void deliverLater(F &&deliver)
    {
        QMetaObject::invokeMethod(this, std::forward<F>(deliver), Qt::QueuedConnection);
    }

    DocumentTransfer &m_transfer;
    OutboundCommands &m_commands;
    CaptureCommands &m_captures;
    RuntimePageReports &m_reports;
    QFutureWatcher<std::optional<SarnControlSchemaEvent>> *m_reading = nullptr;
    std::deque<sarn::RuntimeMessage> m_held;
};
