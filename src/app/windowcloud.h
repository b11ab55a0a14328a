// The window's cloud work: Save to My Sarns and Share Public Link (their commands and flows),
// the preview media a loaded document lacks, and the update card's send to the generation
// service, over the window's captures and document flows. Without an account only a local
// file's missing picture is filled in; an exported tool has none of it.
#pragma once

#include <app/shell/commandregistry.h>

#include <QObject>

#include <memory>

class AccountSaveProgress;
class CloudDocumentFlows;
class CloudWindowWork;
class DocumentFileFlows;
class EditorSidebar;
class MainWindowSettingsSource;
class MainWindowState;
class PreviewBackfill;
class RendererPump;
class SarnErrorNotice;
class ToolUpdateFlow;
class WindowAccount;
class WindowCanvasIcon;
class WindowCapture;
class WindowDialogs;
class WindowHome;

class WindowCloud final : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        MainWindowState &state;
        const MainWindowSettingsSource &settings;
        // None in a local-only run.
        WindowAccount *account = nullptr;
        AccountSaveProgress &progress;
        SarnErrorNotice &notice;
        WindowDialogs &dialogs;
        WindowCapture &capture;
        DocumentFileFlows &flows;
        EditorSidebar &sidebar;
        bool isStandaloneMode = false;
    };
    struct Gates
    {
        WindowCommandRegistry::Gate notStandalone;
        WindowCommandRegistry::Gate primary;
        WindowCommandRegistry::Gate document;
    };

    // Every part must outlive the cloud work; its commands go into the registry.
    WindowCloud(const Parts &parts, WindowCommandRegistry &commands, const Gates &gates,
                QObject *parent = nullptr);
    ~WindowCloud() override;

    // None in a local-only run.
    CloudDocumentFlows *documents() const { return m_documents; }
    // The update card's send; none in a local-only run.
    ToolUpdateFlow *toolUpdate() const { return m_toolUpdate; }
    // None in a standalone package.
    PreviewBackfill *backfill() const { return m_backfill; }

    // The backfill starts when the page has rendered the load it noted.
    void listenTo(RendererPump &renderer);
    // A library item the home opens has its missing cover media filled in; what the cloud
    // stores is listed in the home's library at once.
    void listenTo(WindowHome &home);
    // The user's icon of the canvas stops a backfill under way: the two would take one picture.
    void listenTo(WindowCanvasIcon &icon);

private:
    std::unique_ptr<CloudWindowWork> m_work;
    PreviewBackfill *m_backfill = nullptr;
    CloudDocumentFlows *m_documents = nullptr;
    ToolUpdateFlow *m_toolUpdate = nullptr;
};
