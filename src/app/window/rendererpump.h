// Keeps one window's renderer fed. It owns the renderer once the canvas exists, turns the window's
// state, settings and stored preferences into the renderer's inputs (every change of one turn of
// the event loop lands in one update, so the renderer never sees a half-changed set), and hands
// it the open session's records as the session makes them.
#pragma once

#include <runtime/renderer/rendererport.h>

#include <QEvent>
#include <QObject>
#include <QUuid>

#include <memory>

class EditorRuntime;
class MainWindowSettingsSource;
class MainWindowState;
class SarnPreferencesStore;

class RendererPump : public QObject
{
    Q_OBJECT

public:
    // The state, the settings and the store must outlive the pump.
    RendererPump(MainWindowState &state, const MainWindowSettingsSource &settings,
                 SarnPreferencesStore &preferences, QObject *parent = nullptr);
    ~RendererPump() override;

    // Takes the renderer and gives it the current inputs on the next turn. Once only.
    void attach(std::unique_ptr<RendererPort> renderer);
    // Null until attached.
    RendererPort *renderer() const { return m_renderer.get(); }
    // The renderer has shown the window's current load.
    bool isDocumentRendered() const { return m_isDocumentRendered; }
    // The window is going: the page stops and takes nothing more.
    void dismantle();
    // A screen capture films the canvas: overlays cannot be edited on it meanwhile.
    void setIsUsingStreamCapture(bool inUse);

protected:
    bool event(QEvent *event) override;

Q_SIGNALS:
    // The renderer showed the window's current load.
    void documentRendered(const QUuid &loadID);
    void isDocumentRenderedChanged();

private:
    void connectState();
    void connectSession();
    void scheduleInputs();
    static QEvent::Type flushEventType();
    void flushInputs();
    void setDocumentRendered(bool rendered);

    MainWindowState &m_state;
    const MainWindowSettingsSource &m_settings;
    SarnPreferencesStore &m_preferences;
    std::unique_ptr<RendererPort> m_renderer;
    bool m_inputsScheduled = false;
    bool m_isDocumentRendered = false;
    bool m_isUsingStreamCapture = false;
};
