// How the window's parts see the window: each adapter answers one role's questions from the
// content view, so the parts never depend on the whole of it.
#pragma once

#include "contentview.h"
#include "windowcloud.h"

#include <app/capture/capturerecordingcontroller.h>
#include <app/capture/windowcapture.h>
#include <app/cloud/clouddocumentflows.h>
#include <app/cloud/toolupdateflow.h>
#include <app/documents/documentflows.h>
#include <app/documents/standaloneexportflow.h>
#include <app/mirror/framemirrorcontroller.h>
#include <app/projection/projectionmodewindow.h>
#include <app/projection/projectionpresentation.h>
#include <app/window/editorlayout.h>
#include <app/window/editortopbar.h>
#include <app/window/framemirrorcasting.h>
#include <app/window/sidebarwindow.h>
#include <app/windowpresentationrules.h>
#include <export/standaloneruntime.h>
#include <runtime/renderer/renderercoordinator.h>

#include <QPointer>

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
    bool offersToolUpdate() const override { return m_view.m_account != nullptr; }
    // The flow is made after the sidebar.
    void submitToolUpdate() override
    {
        if (m_view.m_cloud && m_view.m_cloud->toolUpdate())
            m_view.m_cloud->toolUpdate()->submit();
    }
    std::optional<qint64> toolUpdateCreditCost() const override
    {
        if (!m_view.m_account || !m_view.m_account->desktopAccountSnapshot())
            return std::nullopt;
        return m_view.m_account->desktopAccountSnapshot()->credits.costUpdate;
    }

private:
    ContentView &m_view;
};

// The window as its presentation's commands see it: a package may leave the sidebar or the full
// screen out.
class ContentView::PresentationRulesAdapter final : public WindowPresentationRules
{
public:
    explicit PresentationRulesAdapter(ContentView &view)
        : m_view(view)
    {}

    bool hasDocument() const override { return m_view.hasDocument(); }
    bool showsSidebar() const override { return m_view.showsControlsSidebar(); }
    bool offersSidebarCommand() const override
    {
        return !m_view.isStandaloneMode() || m_view.showsControlsSidebar();
    }
    bool offersFullscreen() const override
    {
        return !m_view.isStandaloneMode() || m_view.allowsFullscreen();
    }
    bool hasHostWindow() const override { return !m_view.m_window.isNull(); }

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
    QString castingDisplayID() const override
    {
        return m_view.m_mirror ? m_view.m_mirror->castingDisplayID() : QString();
    }
    void stopCasting() override
    {
        if (m_view.m_mirror)
            m_view.m_mirror->stopCasting();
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
    bool saveToMySarns(std::function<void(bool saved)> done) const override
    {
        CloudDocumentFlows *cloud = m_view.cloud().documents();
        if (!cloud)
            return false;
        cloud->saveToMySarns(std::move(done));
        return true;
    }
    bool isSavingToMySarns() const override
    {
        const CloudDocumentFlows *cloud = m_view.cloud().documents();
        return cloud && cloud->isSavingMySarn();
    }

private:
    const ContentView &m_view;
};

// The window's desktop full screen as projection mode asks for it.
class ContentView::ProjectionWindowAdapter final : public ProjectionModeWindow
{
public:
    explicit ProjectionWindowAdapter(ContentView &view)
        : m_view(view)
    {}

    bool isWindowFullScreen() const override
    {
        return m_view.m_state->presentation().isWindowFullScreen();
    }
    void setWindowFullScreen(bool fullScreen) override
    {
        if (m_view.m_window && fullScreen != isWindowFullScreen())
            Q_EMIT m_view.windowFullScreenRequested(fullScreen);
    }

private:
    ContentView &m_view;
};

// Projection mode's output beside the window: the frame mirror, cast to the first other display
// when there is one (opened for the mode only when it was not open already), else shown where
// it is; with neither the projection stays in this window.
class ContentView::ProjectionOutputAdapter final : public ProjectionPresentation
{
public:
    explicit ProjectionOutputAdapter(ContentView &view)
        : m_view(view)
    {}

    bool presentProjectorOutput() override
    {
        if (!m_view.m_mirror)
            return false;
        FrameMirrorCasting &casting = m_view.mirrorCasting();
        const bool wasOpen = casting.hasFrameMirrorWindow();
        const QList<SarnCastDisplayOption> options = casting.castDisplayOptions();
        if (!options.isEmpty())
            return casting.castFrameMirror(options.first().id) && !wasOpen;
        if (wasOpen)
            casting.showFrameMirrorWindow();
        return false;
    }
    void closeProjectorOutput() override
    {
        if (m_view.m_mirror)
            m_view.mirrorCasting().closeFrameMirrorWindow();
    }

private:
    ContentView &m_view;
};
