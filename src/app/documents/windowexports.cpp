/*
 * Joins the window's export commands, the two export flows and the renderer. A command only opens
 * a sheet on its flow. A web export then goes from the flow through a small port to the renderer
 * coordinator, and the coordinator's answers come back by signal to the same flow; the standalone
 * flow has no part in this path. The port exists only after attachRenderer() has run.
 */
#include "windowexports.h"

#include "standaloneexportflow.h"
#include "webexportflow.h"

#include <runtime/renderer/renderercoordinator.h>

#include <QPointer>

namespace {

// The window's renderer as its web export sees it.
class RendererWebExportPort final : public WebExportPort
{
public:
    explicit RendererWebExportPort(RendererCoordinator &coordinator)
        : m_coordinator(&coordinator)
    {}

    void requestWebExport(const QUuid &id, const QByteArray &documentJson,
                          const QJsonObject &options) override
    {
        if (m_coordinator)
            m_coordinator->requestWebExport(id, documentJson, options);
    }
    void cancelWebExport(const QUuid &id) override
    {
        if (m_coordinator)
            m_coordinator->cancelWebExport(id);
    }

private:
    // The coordinator belongs to someone else; once it is destroyed this reads null, and requests
    // and cancels do nothing.
    QPointer<RendererCoordinator> m_coordinator;
};

} // namespace

WindowExports::WindowExports(MainWindowState &state, WindowDialogs &dialogs,
                             SarnErrorNotice &notice, WindowCommandRegistry &commands,
                             const QList<WindowCommandRegistry::Gate> &gates,
                             CanvasIconSource *canvasIcon)
    : m_standalone(std::make_unique<StandaloneExportFlow>(state, dialogs, notice, canvasIcon))
    , m_web(std::make_unique<WebExportFlow>(state, dialogs, notice))
{
    using C = WindowCommand;
    commands.add(C::StandaloneExport, gates,
                 [this](const QUrl &) { m_standalone->presentStandaloneExportSheet(); });
    commands.add(C::WebExportHTML, gates,
                 [this](const QUrl &) { m_web->presentWebExportSheet(SarnWebExportFormat::Html); });
    commands.add(C::WebExportReact, gates, [this](const QUrl &) {
        m_web->presentWebExportSheet(SarnWebExportFormat::React);
    });
}

// Defined here because the unique_ptr members need the complete flow and port types to delete
// them.
WindowExports::~WindowExports() = default;

void WindowExports::attachRenderer(RendererCoordinator &coordinator)
{
    m_port = std::make_unique<RendererWebExportPort>(coordinator);
    m_web->setPort(m_port.get());
    // The flow is the context object, so the connection ends when the flow is destroyed.
    QObject::connect(&coordinator, &RendererCoordinator::webExportAnswered, m_web.get(),
                     [this](const SarnWebExportEvent &answer) { m_web->handleEvent(answer); });
}
