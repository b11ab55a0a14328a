// The export state of one editor window: which export sheet is shown, which export runs, the
// format the web export sheet opens with, and the web export waiting for the renderer's answer
// with the request handed to the renderer. The document flows write it; the window and the
// canvas read it. Every write of an equal value is silent.
#pragma once

#include <export/webexportrecords.h>
#include <runtime/renderer/rendererrecords.h>

#include <QObject>

#include <optional>

namespace sarn {

// The renderer's form of a request: the draft's three raw values beside the id and the text.
RendererWebExportRequest rendererWebExportRequest(const SarnWebExportRequest &request);
// The renderer's answer as the document flows match it.
SarnWebExportEvent webExportEvent(const RendererWebExportEvent &event);

} // namespace sarn

class ExportCoordinator : public QObject
{
    Q_OBJECT
    // clang-format off
    Q_PROPERTY(bool isStandaloneExportPresented
               READ isStandaloneExportPresented
               WRITE setIsStandaloneExportPresented
               NOTIFY isStandaloneExportPresentedChanged)
    Q_PROPERTY(bool isStandaloneExporting
               READ isStandaloneExporting
               WRITE setIsStandaloneExporting
               NOTIFY isStandaloneExportingChanged)
    Q_PROPERTY(bool isWebExportPresented
               READ isWebExportPresented
               WRITE setIsWebExportPresented
               NOTIFY isWebExportPresentedChanged)
    Q_PROPERTY(SarnWebExportFormat webExportInitialFormat
               READ webExportInitialFormat
               WRITE setWebExportInitialFormat
               NOTIFY webExportInitialFormatChanged)
    Q_PROPERTY(bool isWebExporting
               READ isWebExporting
               WRITE setIsWebExporting
               NOTIFY isWebExportingChanged)
    // The export whose answer is awaited; answers with another id are not its.
    Q_PROPERTY(std::optional<SarnPendingWebExport> pendingWebExport
               READ pendingWebExport
               WRITE setPendingWebExport
               NOTIFY pendingWebExportChanged)
    // The renderer runs each request id once.
    Q_PROPERTY(std::optional<SarnWebExportRequest> webExportRequest
               READ webExportRequest
               WRITE setWebExportRequest
               NOTIFY webExportRequestChanged)
    // clang-format on

public:
    explicit ExportCoordinator(QObject *parent = nullptr);

    bool isStandaloneExportPresented() const { return m_isStandaloneExportPresented; }
    void setIsStandaloneExportPresented(bool value);
    bool isStandaloneExporting() const { return m_isStandaloneExporting; }
    void setIsStandaloneExporting(bool value);
    bool isWebExportPresented() const { return m_isWebExportPresented; }
    void setIsWebExportPresented(bool value);
    SarnWebExportFormat webExportInitialFormat() const { return m_webExportInitialFormat; }
    void setWebExportInitialFormat(SarnWebExportFormat value);
    bool isWebExporting() const { return m_isWebExporting; }
    void setIsWebExporting(bool value);
    const std::optional<SarnPendingWebExport> &pendingWebExport() const
    {
        return m_pendingWebExport;
    }
    void setPendingWebExport(const std::optional<SarnPendingWebExport> &value);
    const std::optional<SarnWebExportRequest> &webExportRequest() const
    {
        return m_webExportRequest;
    }
    void setWebExportRequest(const std::optional<SarnWebExportRequest> &value);

    // Pending record first, so that whoever sees the new request finds what it is matched
    // against; then the running flag; the request last.
    void beginWebExport(const SarnWebExportRequest &request, const SarnPendingWebExport &pending);
    // Running flag, pending record, request.
    void endWebExport();

Q_SIGNALS:
    void isStandaloneExportPresentedChanged();
    void isStandaloneExportingChanged();
    void isWebExportPresentedChanged();
    void webExportInitialFormatChanged();
    void isWebExportingChanged();
    void pendingWebExportChanged();
    void webExportRequestChanged();

private:
    bool m_isStandaloneExportPresented = false;
    bool m_isStandaloneExporting = false;
    bool m_isWebExportPresented = false;
    SarnWebExportFormat m_webExportInitialFormat = SarnWebExportFormat::Html;
    bool m_isWebExporting = false;
    std::optional<SarnPendingWebExport> m_pendingWebExport;
    std::optional<SarnWebExportRequest> m_webExportRequest;
};
