// The window's exports: the web export (an HTML page or a React component, built by the
// renderer's page) and the standalone package, with their commands registered where the window
// composes them. An exported tool exports nothing.
#pragma once

#include <app/shell/commandregistry.h>

#include <QList>

#include <memory>

class CanvasIconSource;
class MainWindowState;
class RendererCoordinator;
class SarnErrorNotice;
class StandaloneExportFlow;
class WebExportFlow;
class WebExportPort;
class WindowDialogs;

class WindowExports
{
public:
    // gates: what every export command needs (a document; not an exported tool). canvasIcon:
    // the standalone sheet's picture of the canvas, if the window takes one.
    WindowExports(MainWindowState &state, WindowDialogs &dialogs, SarnErrorNotice &notice,
                  WindowCommandRegistry &commands, const QList<WindowCommandRegistry::Gate> &gates,
                  CanvasIconSource *canvasIcon = nullptr);
    ~WindowExports();

    // The web export asks the window's page and takes its answers.
    void attachRenderer(RendererCoordinator &coordinator);

    WebExportFlow &web() const { return *m_web; }
    StandaloneExportFlow &standalone() const { return *m_standalone; }

private:
    std::unique_ptr<StandaloneExportFlow> m_standalone;
    std::unique_ptr<WebExportFlow> m_web;
    std::unique_ptr<WebExportPort> m_port;
};
