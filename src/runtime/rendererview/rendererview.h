// One renderer view: the web view (RendererWebView.qml) with its engine, and the coordinator that
// runs the viewer page in it. The owner feeds it the view's inputs at each update, hands the
// editor's commands to the coordinator and listens to its signals; the engine's events reach the
// coordinator here.
#pragma once

#include <runtime/editorclock.h>
#include <runtime/engine/rendererwebengine.h>
#include <runtime/renderer/renderercoordinator.h>
#include <runtime/renderer/rendererport.h>

#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <memory>

class EngineScriptHost;
class WebViewSizeKeeper;
class QQmlEngine;

class RendererView : public QObject, public RendererPort
{
    Q_OBJECT

public:
    // Makes the web view in the QML engine, filling container. Fails (a warning, no view) only
    // when the Sarn.Renderer module cannot be loaded.
    RendererView(QQmlEngine &qmlEngine, QQuickItem *container,
                 EditorClock &clock = EditorClock::system(), QObject *parent = nullptr);
    ~RendererView() override;

    bool isValid() const { return m_engine != nullptr; }
    RendererCoordinator &coordinator() override { return m_coordinator; }
    RendererWebEngine *engine() const { return m_engine; }
    QQuickItem *item() const { return m_item; }

    // Where the editor runtime's files are (see RendererCoordinator::setViewerResourceRoot).
    void setViewerResourceRoot(const QString &resourceRoot);

    // The inputs as they stand; update() replaces them all.
    const RendererInputs &inputs() const override { return m_inputs; }
    void update(const RendererInputs &inputs) override;

    // Shorthands over update(): one input changed, the others kept.
    void showDocument(const QByteArray &payloadBase64, const QUuid &loadID);
    void setRenderSettings(const SarnRenderSettings &settings);

private:
    void connectEngine();
    void windowChanged();

    RendererCoordinator m_coordinator;
    RendererInputs m_inputs;
    QPointer<QQuickItem> m_item;
    QPointer<RendererWebEngine> m_engine;
    std::unique_ptr<EngineScriptHost> m_host;
    std::unique_ptr<WebViewSizeKeeper> m_sizeKeeper;
    bool m_inWindow = false;
};
