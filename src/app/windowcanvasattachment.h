// The window's canvas: the renderer view made in the canvas area once it exists, handed to the
// renderer pump, and the page's reports connected to the objects that own what they change (the
// document flows, the capture, the exports, the session and the overlay popovers).
#pragma once

#include <QObject>

class CanvasPressWatch;
class DocumentFileFlows;
class EditorSidebar;
class MainWindowState;
class QQmlEngine;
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

    // Makes the renderer view, once, and loads its page before the window shows it; a view that
    // cannot start is the window's notice.
    void prepare(QQmlEngine &engine);
    // Puts the view into the canvas area, made there first when prepare() was not called.
    void attach(QQuickItem *container);
    // None until prepared or attached.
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
    bool m_failed = false;
};
