#include "windowcanvasattachment.h"

#include <app/capture/windowcapture.h>
#include <app/documents/documentflows.h>
#include <app/documents/windowexports.h>
#include <app/shell/viewerresources.h>
#include <app/window/canvaspresswatch.h>
#include <app/window/editorsidebar.h>
#include <app/window/errornotice.h>
#include <app/window/mainwindowstate.h>
#include <app/window/rendererpump.h>
#include <editor/session/currentsession.h>
#include <editor/sidebar/sidebarpanelmodel.h>
#include <platform/freedmemory.h>
#include <runtime/rendererview/rendererview.h>

#include <QQmlEngine>

using namespace Qt::Literals::StringLiterals;

WindowCanvasAttachment::WindowCanvasAttachment(MainWindowState &state, RendererPump &renderer,
                                               WindowCapture &capture, EditorSidebar &sidebar,
                                               DocumentFileFlows &flows, WindowExports &exports,
                                               SarnErrorNotice &notice, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_renderer(renderer)
    , m_capture(capture)
    , m_sidebar(sidebar)
    , m_flows(flows)
    , m_exports(exports)
    , m_notice(notice)
{}

void WindowCanvasAttachment::prepare(QQmlEngine &engine)
{
    if (m_rendererView || m_failed)
        return;
    auto view = std::make_unique<RendererView>(engine, nullptr);
    if (!view->isValid()) {
        m_failed = true;
        m_notice.presentErrorNotice(u"The preview could not be started."_s);
        return;
    }
    view->setViewerResourceRoot(sarn::viewerResourceRoot());
    // The window's page loads as the window opens, and the first document goes into it.
    view->coordinator().setReusesFreshPage(true);
    // The next document goes into a page made ready while the window was idle.
    view->setKeepsSparePage(true);
    m_rendererView = view.get();
    // The tool's picture is taken of the page shown, never of a spare one behind it.
    m_capture.attachCanvas(view->item());
    connect(view.get(), &RendererView::pageSwapped, this,
            [this] { m_capture.attachCanvas(m_rendererView->item()); });
    m_sidebar.panel()->media()->registerImageProvider(&engine);
    m_renderer.attach(std::move(view));
    connectRenderer();
    // The page is asked for now, ahead of the window's QML.
    m_renderer.sendScheduledInputs();
}

void WindowCanvasAttachment::attach(QQuickItem *container)
{
    QQmlEngine *engine = qmlEngine(container);
    if (!engine || m_canvasPresses)
        return;
    prepare(*engine);
    if (!m_rendererView)
        return;
    m_rendererView->placeIn(container);
    // The page's report of a right click opens the layer menu only after the user's own press.
    m_canvasPresses = new CanvasPressWatch(EditorClock::system(), this);
    m_canvasPresses->watch(container);
    m_state.overlayPopovers().setSecondaryPresses(m_canvasPresses);
}

void WindowCanvasAttachment::connectRenderer()
{
    connect(&m_renderer, &RendererPump::documentRendered, &m_flows,
            &DocumentFileFlows::handleDocumentRendered);
    // What the open freed goes back to the system once the document's first frames and the
    // spare page made after them have had their time.
    connect(&m_renderer, &RendererPump::documentRendered, this,
            [] { SarnFreedMemory::shared().releaseAfter(RendererView::spareDelay * 2); });
    RendererCoordinator &coordinator = m_renderer.renderer()->coordinator();
    connect(&coordinator, &RendererCoordinator::documentLoadFailed, &m_flows,
            &DocumentFileFlows::handleDocumentLoadFailed);
    connect(&coordinator, &RendererCoordinator::pageProcessEnded, &m_flows,
            &DocumentFileFlows::handleRendererProcessEnded);
    connect(&coordinator, &RendererCoordinator::pageEnded, &m_flows,
            &DocumentFileFlows::handlePageEnded);
    m_exports.attachRenderer(coordinator);
    // The page's reports go to the objects that own what they change.
    m_state.current().listenTo(coordinator);
    m_state.overlayPopovers().listenTo(coordinator);
    m_state.overlayGuides().listenTo(coordinator);
}
