// The window's canvas: the renderer view made in the canvas area once it exists, handed to the
// renderer pump, and the page's reports connected to the objects that own what they change (the
// document flows, the capture, the exports, the session and the overlay popovers).
#pragma once

#include <QObject>

class CanvasPressWatch;
class DocumentFileFlows;
class EditorSidebar;
class MainWindowState;
class QQuickItem;
class RendererPump;
class RendererView;
class SarnErrorNotice;
class WindowCapture;
class WindowExports;

class WindowCanvasAttachment final : public QObject
{
    Q_OBJECT

public:
    // All of them must outlive the attachment.
    WindowCanvasAttachment(MainWindowState &state, RendererPump &renderer, WindowCapture &capture,
                           EditorSidebar &sidebar, DocumentFileFlows &flows, WindowExports &exports,
                           SarnErrorNotice &notice, QObject *parent = nullptr);

    // Makes the renderer view in the container, once; a view that cannot start is the window's
    // notice.
    void attach(QQuickItem *container);
    // None until attached.
    RendererView *rendererView() const { return m_rendererView; }

private:
    void connectRenderer();

    MainWindowState &m_state;
    RendererPump &m_renderer;
    WindowCapture &m_capture;
    EditorSidebar &m_sidebar;
    DocumentFileFlows &m_flows;
    WindowExports &m_exports;
    SarnErrorNotice &m_notice;
    RendererView *m_rendererView = nullptr;
    CanvasPressWatch *m_canvasPresses = nullptr;
};
