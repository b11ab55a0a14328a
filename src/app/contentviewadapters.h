// How the window's parts see the window: each adapter answers one role's questions from the
// content view, so the parts never depend on the whole of it.
#pragma once

#include "contentview.h"

#include <app/capture/capturerecordingcontroller.h>
#include <app/documents/documentflows.h>
#include <app/mirror/framemirrorcontroller.h>
#include <app/window/editorlayout.h>
#include <app/window/editortopbar.h>
#include <app/window/sidebarwindow.h>
#include <export/standaloneruntime.h>

// The window as its controls sidebar sees it.
class ContentView::SidebarWindowAdapter final : public SidebarWindow
{
public:
    explicit SidebarWindowAdapter(ContentView &view)
        : m_view(view)
    {}

    double windowWidth() const override
    {
        return m_view.m_window ? double(m_view.m_window->width()) : 0.0;
    }
    SarnMainWindowSettings windowSettings() const override { return m_view.windowSettings(); }
    // The sidebar's placement drag measures against the editor area's width.
    double editorAreaWidth() const override { return m_view.m_layout->areaWidth(); }
    bool isSidebarPlacementLocked() const override
    {
        return m_view.m_capture && m_view.m_capture->state()->isUsingStreamCapture();
    }
    void presentDocumentInfo() override { m_view.presentDocumentInfo(); }
    void returnToHome() override { m_view.m_flows->returnToHome(); }

private:
    ContentView &m_view;
};

// The window as its top bar sees it.
class ContentView::TopBarWindowAdapter final : public EditorTopBarWindow
{
public:
    explicit TopBarWindowAdapter(ContentView &view)
        : m_view(view)
    {}

    void returnToHome() override { m_view.m_flows->returnToHome(); }
    void toggleSidebar() override { m_view.toggleSidebar(); }
    void exitPreviewFullscreen() override { m_view.exitPreviewFullscreen(); }
    void selectHistoryVersion(const QString &versionID) override
    {
        m_view.selectHistoryVersion(versionID);
    }
    void deleteHistoryVersion(const QString &versionID) override
    {
        m_view.deleteHistoryVersion(versionID);
    }
    // The mirror is made after the bar and dropped before it.
    QList<SarnCastDisplayOption> castDisplayOptions() const override
    {
        return m_view.m_mirror ? m_view.m_mirror->castDisplayOptions()
                               : QList<SarnCastDisplayOption>();
    }
    void castToDisplay(const QString &optionID) override
    {
        if (m_view.m_mirror)
            m_view.m_mirror->castFrameMirror(optionID);
    }
    QString castDisplayHelpText() const override
    {
        return FrameMirrorController::castPlacementHelpText();
    }

private:
    ContentView &m_view;
};

// The window as its document flows see it.
class ContentView::DocumentFlowsWindowAdapter final : public DocumentFlowsWindow
{
public:
    explicit DocumentFlowsWindowAdapter(const ContentView &view)
        : m_view(view)
    {}

    const std::optional<SarnStandaloneAppConfiguration> &standaloneConfiguration() const override
    {
        return m_view.standaloneConfiguration();
    }
    bool isPrimaryViewerWindow() const override { return m_view.isPrimaryViewerWindow(); }
    std::optional<QUrl> embeddedDocumentURL() const override
    {
        return SarnStandaloneRuntime::embeddedDocumentURL();
    }

private:
    const ContentView &m_view;
};
