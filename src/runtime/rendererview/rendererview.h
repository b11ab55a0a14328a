// One renderer view: the web view (RendererWebView.qml) with its engine, and the coordinator that
// runs the viewer page in it. The owner feeds it the view's inputs at each update, hands the
// editor's commands to the coordinator and listens to its signals; the engine's events reach the
// coordinator here. It can keep a spare page: a second web view, hidden behind the first in a
// process of its own, loaded while the window is idle, which the next document goes into.
#pragma once

#include <runtime/editorclock.h>
#include <runtime/engine/rendererwebengine.h>
#include <runtime/renderer/pagereplacement.h>
#include <runtime/renderer/renderercoordinator.h>
#include <runtime/renderer/rendererport.h>
#include <runtime/renderer/sparepage.h>
#include <runtime/renderer/sparepagesource.h>

#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <memory>
#include <vector>

class EngineScriptHost;
class WebViewSizeKeeper;
class QQmlEngine;

class RendererView : public QObject,
                     public RendererPort,
                     private SparePageSource,
                     private PageReplacement
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds spareDelay{1000};
    static constexpr std::chrono::milliseconds retireDelay{3000};

    // Makes the web view in the QML engine, filling container. Fails (a warning, no view) only
    // when the Sarn.Renderer module cannot be loaded. Made without a container, the view stays
    // outside any window (its page may load meanwhile) until placeIn().
    RendererView(QQmlEngine &qmlEngine, QQuickItem *container,
                 EditorClock &clock = EditorClock::system(), QObject *parent = nullptr);
    ~RendererView() override;

    // Puts a view made without a container into it, once.
    void placeIn(QQuickItem *container);

    bool isValid() const { return m_page.engine != nullptr; }
    RendererCoordinator &coordinator() override { return m_coordinator; }
    // The engine and the web view of the page shown.
    RendererWebEngine *engine() const { return m_page.engine; }
    QQuickItem *item() const { return m_page.item; }

    // Where the editor runtime's files are (see RendererCoordinator::setViewerResourceRoot).
    void setViewerResourceRoot(const QString &resourceRoot);
    // Keeps a spare page ready once a document has rendered and the window has been idle for a
    // moment: the next document goes into it instead of waiting for a page to load. It costs a
    // second page process. Off by default.
    void setKeepsSparePage(bool keeps);
    bool hasReadySparePage() const { return m_spare.isReady(); }

    // The inputs as they stand; update() replaces them all.
    const RendererInputs &inputs() const override { return m_inputs; }
    void update(const RendererInputs &inputs) override;
    // The page stops, and the spare and the pages let go of are gone.
    void dismantle() override;

    // Shorthands over update(): one input changed, the others kept.
    void showDocument(const QByteArray &payloadBase64, const QUuid &loadID);
    void setRenderSettings(const SarnRenderSettings &settings);

Q_SIGNALS:
    // Another page (the spare, or a new one for a page whose tool was ended) is shown in place
    // of the page before: engine() and item() are new.
    void pageSwapped();

private:
    // One web view with what belongs to it.
    struct Page
    {
        QPointer<QQuickItem> item;
        QPointer<RendererWebEngine> engine;
        std::unique_ptr<EngineScriptHost> host;
        std::unique_ptr<WebViewSizeKeeper> sizeKeeper;
    };

    Page makePage(bool visible);
    void fitIn(Page &page);
    static void destroyPage(Page &page);
    void connectEngine(RendererWebEngine *engine);
    void windowChanged();
    void scheduleSpare();
    void makeSpare();
    void dropSpare();
    void retirePages();
    ScriptHost *takeReadyPage() override;
    ScriptHost *replaceEndedPage() override;
    // Shows next in place of the page shown, which goes retireAfter later.
    void showInPlace(Page next, std::chrono::milliseconds retireAfter);

    QQmlEngine &m_qmlEngine;
    QPointer<QQuickItem> m_container;
    EditorClock &m_clock;
    RendererCoordinator m_coordinator;
    RendererInputs m_inputs;
    Page m_page;
    Page m_sparePage;
    // Pages swapped out, going on the next turn.
    std::vector<std::unique_ptr<Page>> m_retired;
    SparePage m_spare;
    QString m_resourceRoot;
    bool m_keepsSparePage = false;
    bool m_isSpareScheduled = false;
    bool m_inWindow = false;
};
