#include "rendererview.h"

#include "enginescripthost.h"
#include "webviewsizekeeper.h"

#include <runtime/engine/rendererwebengine.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

using namespace Qt::Literals::StringLiterals;

RendererView::RendererView(QQmlEngine &qmlEngine, QQuickItem *container, EditorClock &clock,
                           QObject *parent)
    : QObject(parent)
    , m_coordinator(clock)
{
    m_inputs.reloadID = QUuid::createUuid();
    QQmlComponent component(&qmlEngine, QUrl(u"qrc:/qt/qml/Sarn/Renderer/RendererWebView.qml"_s));
    auto *item = qobject_cast<QQuickItem *>(component.create());
    if (!item) {
        qWarning().noquote() << "the renderer view could not be made:" << component.errorString();
        return;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    m_item = item;
    item->setParentItem(container);
    item->setParent(container);
    if (container) {
        // The view follows its container's size, and the page gets exactly that size.
        m_sizeKeeper = std::make_unique<WebViewSizeKeeper>(item);
        const auto fill = [keeper = m_sizeKeeper.get(), container] {
            keeper->resize(container->size());
        };
        connect(container, &QQuickItem::widthChanged, item, fill);
        connect(container, &QQuickItem::heightChanged, item, fill);
        fill();
    }
    m_engine = item->property("engine").value<RendererWebEngine *>();
    m_host = std::make_unique<EngineScriptHost>(m_engine);
    connectEngine();
    m_coordinator.attachHost(m_host.get(), m_inputs.reloadID);
    connect(item, &QQuickItem::windowChanged, this, &RendererView::windowChanged);
    windowChanged();
}

RendererView::~RendererView()
{
    m_coordinator.dismantle();
    m_sizeKeeper.reset();
    delete m_item.data();
}

void RendererView::connectEngine()
{
    RendererCoordinator *coordinator = &m_coordinator;
    connect(m_engine, &RendererWebEngine::loadStarted, coordinator,
            &RendererCoordinator::navigationStarted);
    connect(m_engine, &RendererWebEngine::loadFinished, coordinator, [coordinator] {
        coordinator->navigationCommitted();
        coordinator->navigationFinished();
    });
    connect(m_engine, &RendererWebEngine::loadFailed, coordinator,
            [coordinator](const QString &error) { coordinator->navigationFailed(error, false); });
    connect(m_engine, &RendererWebEngine::renderProcessEnded, coordinator,
            &RendererCoordinator::renderProcessTerminated);
    // The engine has read and checked the body: it goes on as it is, never written out again.
    connect(m_engine, &RendererWebEngine::messageReceived, coordinator,
            [coordinator](const QJsonObject &body, qsizetype textLength) {
                coordinator->receiveScriptMessage(u"sarnLog"_s, body, textLength);
            });
}

void RendererView::windowChanged()
{
    const bool inWindow = m_item && m_item->window();
    if (inWindow == m_inWindow)
        return;
    m_inWindow = inWindow;
    if (inWindow)
        m_coordinator.windowAttached();
    else
        m_coordinator.windowDetached();
}

void RendererView::setViewerResourceRoot(const QString &resourceRoot)
{
    m_coordinator.setViewerResourceRoot(resourceRoot);
}

void RendererView::update(const RendererInputs &inputs)
{
    m_inputs = inputs;
    if (m_engine)
        m_engine->setCameraAllowed(inputs.allowsCamera);
    m_coordinator.update(m_inputs);
}

void RendererView::showDocument(const QByteArray &payloadBase64, const QUuid &loadID)
{
    RendererInputs next = m_inputs;
    next.documentBase64 = payloadBase64;
    next.previewLoadID = loadID;
    update(next);
}

void RendererView::setRenderSettings(const SarnRenderSettings &settings)
{
    RendererInputs next = m_inputs;
    next.renderSettings = settings;
    update(next);
}
