/*
 * Translates web export records to and from the renderer's form, and keeps the observable state of
 * a window's exports. Each setter passes its value to storeIfChanged and emits its signal only
 * when the stored value changed. Starting and ending a web export go through those same setters,
 * so observers hear of each step separately.
 */
#include "exportcoordinator.h"

#include "observedstore.h"

namespace sarn {

RendererWebExportRequest rendererWebExportRequest(const SarnWebExportRequest &request)
{
    // Values are matched by position, so this order has to follow the record's own: id, format,
    // mode, layout, text.
    return RendererWebExportRequest{request.id, webExportFormatRawValue(request.draft.format),
                                    webExportModeRawValue(request.draft.mode),
                                    webExportLayoutRawValue(request.draft.layout),
                                    request.documentText};
}

SarnWebExportEvent webExportEvent(const RendererWebExportEvent &event)
{
    return SarnWebExportEvent{event.id, event.content, event.fileName, event.mime,
                              event.errorMessage};
}

} // namespace sarn

ExportCoordinator::ExportCoordinator(QObject *parent)
    : QObject(parent)
{}

void ExportCoordinator::setIsStandaloneExportPresented(bool value)
{
    if (sarn::storeIfChanged(m_isStandaloneExportPresented, value))
        Q_EMIT isStandaloneExportPresentedChanged();
}

void ExportCoordinator::setIsStandaloneExporting(bool value)
{
    if (sarn::storeIfChanged(m_isStandaloneExporting, value))
        Q_EMIT isStandaloneExportingChanged();
}

void ExportCoordinator::setIsWebExportPresented(bool value)
{
    if (sarn::storeIfChanged(m_isWebExportPresented, value))
        Q_EMIT isWebExportPresentedChanged();
}

void ExportCoordinator::setWebExportInitialFormat(SarnWebExportFormat value)
{
    if (sarn::storeIfChanged(m_webExportInitialFormat, value))
        Q_EMIT webExportInitialFormatChanged();
}

void ExportCoordinator::setIsWebExporting(bool value)
{
    if (sarn::storeIfChanged(m_isWebExporting, value))
        Q_EMIT isWebExportingChanged();
}

void ExportCoordinator::setPendingWebExport(const std::optional<SarnPendingWebExport> &value)
{
    if (sarn::storeIfChanged(m_pendingWebExport, value))
        Q_EMIT pendingWebExportChanged();
}

void ExportCoordinator::setWebExportRequest(const std::optional<SarnWebExportRequest> &value)
{
    if (sarn::storeIfChanged(m_webExportRequest, value))
        Q_EMIT webExportRequestChanged();
}

void ExportCoordinator::beginWebExport(const SarnWebExportRequest &request,
                                       const SarnPendingWebExport &pending)
{
    // A directly connected slot runs inside each setter, so one reacting to the pending record
    // still reads the previous running flag and request.
    setPendingWebExport(pending);
    setIsWebExporting(true);
    setWebExportRequest(request);
}

void ExportCoordinator::endWebExport()
{
    setIsWebExporting(false);
    setPendingWebExport(std::nullopt);
    // Clearing the request makes the next start a change even when it carries an equal request,
    // which would otherwise go unannounced. Ending twice emits nothing the second time.
    setWebExportRequest(std::nullopt);
}
