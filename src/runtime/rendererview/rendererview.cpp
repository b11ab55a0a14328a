#include "rendererview.h"

#include "enginescripthost.h"
#include "webviewsizekeeper.h"

#include <runtime/engine/rendererwebengine.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

RendererView::RendererView(QQmlEngine &qmlEngine, QQuickItem *container, EditorClock &clock,
                           QObject *parent)
    : QObject(parent)
    , m_qmlEngine(qmlEngine)
    , m_container(container)
    , m_clock(clock)
    , m_coordinator(clock)
    , m_spare(clock, this)
{
    m_inputs.reloadID = QUuid::createUuid();
    m_page = makePage(true);
    if (!m_page.engine)
        return;
    m_coordinator.attachHost(m_page.host.get(), m_inputs.reloadID);
    m_coordinator.setPageReplacement(this);
    connect(&m_coordinator, &RendererCoordinator::documentRendered, this,
            &RendererView::scheduleSpare);
    windowChanged();
}

RendererView::~RendererView()
{
    dismantle();
    destroyPage(m_page);
}

void RendererView::dismantle()
{
    m_keepsSparePage = false;
    m_coordinator.setSparePages(nullptr);
    m_coordinator.setPageReplacement(nullptr);
    m_coordinator.dismantle();
    dropSpare();
    retirePages();
}

void RendererView::dropSpare()
{
    m_spare.clear();
    if (m_sparePage.engine)
        m_sparePage.engine->stop();
    destroyPage(m_sparePage);
}

RendererView::Page RendererView::makePage(bool visible)
{
    Page page;
    QQmlComponent component(&m_qmlEngine, QUrl(u"qrc:/qt/qml/Sarn/Renderer/RendererWebView.qml"_s));
    auto *item = qobject_cast<QQuickItem *>(component.create());
    if (!item) {
        qWarning().noquote() << "the renderer view could not be made:" << component.errorString();
        return page;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    page.item = item;
    item->setVisible(visible);
    fitIn(page);
    page.engine = item->property("engine").value<RendererWebEngine *>();
    page.host = std::make_unique<EngineScriptHost>(page.engine);
    if (page.engine) {
        page.engine->setCameraAllowed(m_inputs.allowsCamera);
        connectEngine(page.engine);
    }
    connect(item, &QQuickItem::windowChanged, this, &RendererView::windowChanged);
    return page;
}

void RendererView::fitIn(Page &page)
{
    QQuickItem *container = m_container;
    QQuickItem *item = page.item;
    if (!container || !item)
        return;
    item->setParentItem(container);
    item->setParent(container);
    // The view follows its container's size, and the page gets exactly that size.
    page.sizeKeeper = std::make_unique<WebViewSizeKeeper>(item);
    const auto fill = [keeper = page.sizeKeeper.get(), container] {
        keeper->resize(container->size());
    };
    connect(container, &QQuickItem::widthChanged, item, fill);
    connect(container, &QQuickItem::heightChanged, item, fill);
    fill();
}

void RendererView::placeIn(QQuickItem *container)
{
    if (!container || m_container)
        return;
    m_container = container;
    fitIn(m_page);
}

void RendererView::destroyPage(Page &page)
{
    page.sizeKeeper.reset();
    delete page.item.data();
    page.host.reset();
    page.item = nullptr;
    page.engine = nullptr;
}

// Each engine's events go to whoever has its page now: the coordinator the shown one's, the spare
// the hidden one's; a page being let go of is heard by no one.
void RendererView::connectEngine(RendererWebEngine *engine)
{
    RendererCoordinator *coordinator = &m_coordinator;
    const auto isShown = [this, engine] { return m_page.engine == engine; };
    const auto isSpare = [this, engine] { return m_sparePage.engine == engine; };
    connect(engine, &RendererWebEngine::loadStarted, this, [coordinator, isShown] {
        if (isShown())
            coordinator->navigationStarted();
    });
    connect(engine, &RendererWebEngine::loadFinished, this, [this, coordinator, isShown, isSpare] {
        if (isShown()) {
            coordinator->navigationCommitted();
            coordinator->navigationFinished();
        } else if (isSpare()) {
            m_spare.navigationFinished();
        }
    });
    connect(engine, &RendererWebEngine::loadFailed, this,
            [this, coordinator, isShown, isSpare](const QString &error) {
                if (isShown())
                    coordinator->navigationFailed(error, false);
                else if (isSpare())
                    m_spare.navigationFailed();
            });
    connect(engine, &RendererWebEngine::renderProcessEnded, this,
            [this, coordinator, isShown, isSpare] {
                if (isShown())
                    coordinator->renderProcessTerminated();
                else if (isSpare())
                    m_spare.processEnded();
            });
    // The engine has read and checked the body: it goes on as it is, never written out again.
    // A spare's page reports nothing anyone waits for: its readiness is probed.
    connect(engine, &RendererWebEngine::messageReceived, this,
            [coordinator, isShown](const QJsonObject &body, qsizetype textLength) {
                if (isShown())
                    coordinator->receiveScriptMessage(u"sarnLog"_s, body, textLength);
            });
}

void RendererView::windowChanged()
{
    const bool inWindow = m_page.item && m_page.item->window();
    if (inWindow == m_inWindow)
        return;
    m_inWindow = inWindow;
    if (inWindow) {
        m_coordinator.windowAttached();
    } else {
        m_coordinator.windowDetached();
        dropSpare();
    }
}

void RendererView::setViewerResourceRoot(const QString &resourceRoot)
{
    m_resourceRoot = resourceRoot;
    m_coordinator.setViewerResourceRoot(resourceRoot);
}

void RendererView::setKeepsSparePage(bool keeps)
{
    m_keepsSparePage = keeps;
    m_coordinator.setSparePages(keeps ? this : nullptr);
    if (!keeps)
        dropSpare();
}

void RendererView::retirePages()
{
    for (const std::unique_ptr<Page> &page : m_retired)
        destroyPage(*page);
    m_retired.clear();
}

void RendererView::scheduleSpare()
{
    if (!m_keepsSparePage || m_isSpareScheduled || m_sparePage.item)
        return;
    m_isSpareScheduled = true;
    // Not with the document's own first frames: the page and the window have their work then.
    m_clock.schedule(spareDelay, this, [this] {
        m_isSpareScheduled = false;
        makeSpare();
    });
}

void RendererView::makeSpare()
{
    if (!m_keepsSparePage || !m_inWindow || m_sparePage.item)
        return;
    // Shown to the engine, which then lays the page out and keeps it ready to draw, but drawn by
    // no one until it is swapped in.
    m_sparePage = makePage(true);
    if (!m_sparePage.engine) {
        destroyPage(m_sparePage);
        return;
    }
    m_sparePage.item->setZ(-1);
    m_sparePage.item->setOpacity(0);
    m_spare.load(m_sparePage.host.get(), m_resourceRoot, m_coordinator.appearanceMode());
    if (!m_spare.hasPage())
        destroyPage(m_sparePage);
}

ScriptHost *RendererView::takeReadyPage()
{
    ScriptHost *host = m_spare.take();
    if (!host)
        return nullptr;
    Page spare = std::exchange(m_sparePage, Page());
    spare.item->setZ(0);
    spare.item->setOpacity(1);
    // The page before and its process go a moment later, once the next document has had its time
    // (tearing a view down holds the GUI thread a while).
    showInPlace(std::move(spare), retireDelay);
    return host;
}

ScriptHost *RendererView::replaceEndedPage()
{
    Page next = makePage(true);
    if (!next.engine) {
        destroyPage(next);
        return nullptr;
    }
    // The ended page goes on the next turn, hidden while its process still runs: the engine ends
    // the process of a view it lets go of, hung or not, within a moment.
    showInPlace(std::move(next), 0ms);
    return m_page.host.get();
}

// Hidden, the page before draws nothing and its animations stop; it goes after the delay.
void RendererView::showInPlace(Page next, std::chrono::milliseconds retireAfter)
{
    Page before = std::exchange(m_page, std::move(next));
    m_page.engine->setCameraAllowed(m_inputs.allowsCamera);
    before.item->setVisible(false);
    m_retired.push_back(std::make_unique<Page>(std::move(before)));
    m_clock.schedule(retireAfter, this, [this] { retirePages(); });
    Q_EMIT pageSwapped();
}

void RendererView::update(const RendererInputs &inputs)
{
    m_inputs = inputs;
    if (m_page.engine)
        m_page.engine->setCameraAllowed(inputs.allowsCamera);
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
