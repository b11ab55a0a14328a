/*
 * Joins the preview controller to a QML window and supplies the renderer for the live view. After
 * open, the controller's state signal drives the rest: Live builds a renderer view in the window's
 * card and hands it over, while the final states emit settled. Call create before open, since
 * without a window there is no card to render into.
 */
#include "previewwindow.h"

#include <chrome/plaintooltips.h>
#include <runtime/rendererview/rendererview.h>

#include <QQmlComponent>
#include <QQuickItem>

using namespace Qt::Literals::StringLiterals;

PreviewWindow::PreviewWindow(const QString &viewerResourceRoot, QObject *parent)
    : QObject(parent)
    , m_resourceRoot(viewerResourceRoot)
    , m_controller(viewerResourceRoot)
{
    m_engine.addImportPath(u"qrc:/qt/qml"_s);
    sarn::usePlainToolTips(m_engine);
    connect(&m_controller, &PreviewController::stateChanged, this, &PreviewWindow::stateChanged);
}

PreviewWindow::~PreviewWindow()
{
    // The controller lets go of the renderer, whose web view lives in the window: it goes first.
    m_controller.releaseRenderer();
    m_renderer.reset();
    // The window goes while the engine and the controller it uses, both members, still exist.
    delete m_window.data();
}

bool PreviewWindow::create()
{
    QQmlComponent component(&m_engine, QUrl(u"qrc:/qt/qml/Sarn/PreviewWindow/PreviewWindow.qml"_s));
    QObject *made = component.createWithInitialProperties(
        {{u"controller"_s, QVariant::fromValue(&m_controller)}});
    m_window = qobject_cast<QQuickWindow *>(made);
    if (!m_window) {
        qWarning().noquote() << "the preview window could not be made:" << component.errorString();
        // This is null or an object that is no window; delete accepts both.
        delete made;
        return false;
    }
    // Keeps the QML engine from collecting the window, which the destructor deletes.
    QQmlEngine::setObjectOwnership(m_window, QQmlEngine::CppOwnership);
    return true;
}

QQuickItem *PreviewWindow::liveItem() const
{
    return m_renderer ? m_renderer->item() : nullptr;
}

void PreviewWindow::open(const QString &path)
{
    m_controller.open(path);
    if (m_window)
        m_window->show();
}

void PreviewWindow::stateChanged()
{
    switch (m_controller.state()) {
    case PreviewController::State::Live: {
        auto *card = m_window ? m_window->findChild<QQuickItem *>(u"previewLiveCard"_s) : nullptr;
        // The assignment destroys a view left from an earlier rendered document, which the
        // controller released when open began.
        if (card)
            m_renderer = std::make_unique<RendererView>(m_engine, card);
        if (!m_renderer || !m_renderer->isValid()) {
            // Cleared first, because rendererUnavailable moves the controller to Static and so
            // re-enters this method; that inner call emits settled.
            m_renderer.reset();
            m_controller.rendererUnavailable();
            return;
        }
        m_renderer->setViewerResourceRoot(m_resourceRoot);
        m_controller.showLive(*m_renderer);
        return;
    }
    case PreviewController::State::Rendered:
        Q_EMIT settled();
        return;
    case PreviewController::State::Static:
    case PreviewController::State::ReadError:
        // The controller let go of it; its web view goes on a later turn, out of its own signals.
        if (m_renderer) {
            RendererView *renderer = m_renderer.release();
            renderer->deleteLater();
        }
        Q_EMIT settled();
        return;
    case PreviewController::State::Empty:
        return;
    }
}
