// Keeps one window's renderer fed. It owns the renderer once the canvas exists, turns the window's
// state, settings and stored preferences into the renderer's inputs (every change of one turn of
// the event loop lands in one update, so the renderer never sees a half-changed set), and hands
// it the open session's records as the session makes them. A window's second view of the same
// document (the frame mirror) has a pump of its own over the same session: it shows what the
// editor's canvas shows, takes no edits on its page and runs none of the page's tools.
#pragma once

#include <runtime/renderer/rendererport.h>

#include <QEvent>
#include <QObject>
#include <QUuid>

#include <memory>
#include <vector>

class EditorRuntime;
class MainWindowSettingsSource;
class MainWindowState;
class SarnPreferencesStore;

enum class RendererPumpRole {
    // The editor's canvas: every record, overlay editing and the camera as the window allows.
    Editor,
    // A display-only copy: no overlay editing, no camera, no button presses, webcam or overlay
    // commands; after each render of the document the whole editing state again, as the page was
    // made from the document as it was loaded.
    Mirror,
};

class RendererPump : public QObject
{
    Q_OBJECT

public:
    // The state, the settings and the store must outlive the pump.
    RendererPump(MainWindowState &state, const MainWindowSettingsSource &settings,
                 SarnPreferencesStore &preferences, QObject *parent = nullptr);
    RendererPump(MainWindowState &state, const MainWindowSettingsSource &settings,
                 SarnPreferencesStore &preferences, RendererPumpRole role,
                 QObject *parent = nullptr);
    ~RendererPump() override;

    // Takes the renderer and gives it the current inputs on the next turn. Once only.
    void attach(std::unique_ptr<RendererPort> renderer);
    // The inputs go now rather than on the next turn: a renderer attached before its window is
    // made loads its page at once.
    void sendScheduledInputs();
    // Null until attached.
    RendererPort *renderer() const { return m_renderer.get(); }
    // The renderer has shown the window's current load.
    bool isDocumentRendered() const { return m_isDocumentRendered; }
    // The window is going: the page stops and takes nothing more.
    void dismantle();
    // A screen capture films the canvas: overlays cannot be edited on it meanwhile.
    void setIsUsingStreamCapture(bool inUse);
    // Projection shows the canvas picture in place of the canvas: overlays cannot be edited on
    // the canvas meanwhile.
    void setIsCanvasShownElsewhere(bool shown);
    RendererPumpRole role() const { return m_role; }

    // The runtime's whole editing state as records (controls in key order, assets, typography,
    // overlays, projector surfaces): what a page made from the loaded document lacks.
    static std::vector<RendererRecord> replayRecords(const EditorRuntime &runtime);
    // Whether a record of this kind goes to a page of this role.
    static bool forwardsRecord(RendererPumpRole role, const RendererRecord &record);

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
    const RendererPumpRole m_role = RendererPumpRole::Editor;
    std::unique_ptr<RendererPort> m_renderer;
    bool m_inputsScheduled = false;
    bool m_isDocumentRendered = false;
    bool m_isUsingStreamCapture = false;
    bool m_isCanvasShownElsewhere = false;
};
