#include "windowcloud.h"

#include "cloudwindowwork.h"
#include "windowcanvasicon.h"
#include "windowhome.h"

#include <account/windowaccount.h>
#include <app/cloud/clouddocumentflows.h>
#include <app/cloud/previewbackfill.h>
#include <app/cloud/toolupdateflow.h>
#include <app/documents/documentflows.h>
#include <app/window/editorsidebar.h>
#include <app/window/rendererpump.h>
#include <app/window/windowdialogs.h>
#include <home/gallery/mysarnsstore.h>
#include <runtime/editorclock.h>

WindowCloud::WindowCloud(const Parts &parts, WindowCommandRegistry &commands, const Gates &gates,
                         QObject *parent)
    : QObject(parent)
    , m_work(std::make_unique<CloudWindowWork>(parts.capture, parts.flows))
{
    // A loaded document's missing preview media: a local file's picture needs no account.
    if (!parts.isStandaloneMode) {
        m_backfill =
            new PreviewBackfill(parts.state, parts.settings, parts.account, parts.progress,
                                parts.notice, *m_work, *m_work, EditorClock::system(), this);
        connect(&parts.flows, &DocumentFileFlows::documentLoaded, m_backfill,
                &PreviewBackfill::documentLoaded);
    }
    // The cloud library's save and public link need the hosted services; either stops a
    // backfill still under way.
    WindowAccount *account = parts.account;
    if (!account)
        return;
    m_documents =
        new CloudDocumentFlows(parts.state, parts.settings, *account, parts.progress, parts.notice,
                               parts.dialogs, *m_work, *m_work, EditorClock::system(), this);
    using C = WindowCommand;
    commands.add(C::SaveToMySarns, {gates.notStandalone, gates.primary, gates.document},
                 [this](const QUrl &) {
                     if (m_backfill)
                         m_backfill->cancel();
                     m_documents->saveToMySarns();
                 });
    commands.add(C::SharePublicLink, {gates.notStandalone, gates.document}, [this](const QUrl &) {
        if (m_backfill)
            m_backfill->cancel();
        m_documents->sharePublicLink();
    });
    m_toolUpdate = new ToolUpdateFlow(parts.state, *account, parts.notice, *m_work, this);
    // The update card shows what one update costs by the account's last record.
    connect(account, &WindowAccount::snapshotChanged, &parts.sidebar,
            &EditorSidebar::refreshUpdateCard);
}

// The flows go before the work they call; a backfill under way stops its captures first.
WindowCloud::~WindowCloud()
{
    if (m_backfill)
        m_backfill->cancel();
    delete m_toolUpdate;
    delete m_documents;
    delete m_backfill;
}

void WindowCloud::listenTo(RendererPump &renderer)
{
    if (m_backfill)
        connect(&renderer, &RendererPump::documentRendered, m_backfill,
                &PreviewBackfill::documentRendered);
}

void WindowCloud::listenTo(WindowCanvasIcon &icon)
{
    if (m_backfill)
        connect(&icon, &WindowCanvasIcon::captureStarting, m_backfill, &PreviewBackfill::cancel);
}

void WindowCloud::listenTo(WindowHome &home)
{
    SarnMySarnsStore &library = home.library();
    if (m_backfill) {
        connect(&home, &WindowHome::libraryItemOpening, m_backfill,
                &PreviewBackfill::noteOpenedItem);
        connect(m_backfill, &PreviewBackfill::librarySaved, &library,
                &SarnMySarnsStore::upsertLibraryItem);
    }
    if (m_documents)
        connect(m_documents, &CloudDocumentFlows::librarySaved, &library,
                &SarnMySarnsStore::upsertLibraryItem);
}
