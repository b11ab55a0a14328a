#include "windowhome.h"

#include <account/accountservices.h>
#include <account/authclient.h>
#include <account/windowaccount.h>
#include <app/documents/documentflows.h>
#include <app/shell/commandregistry.h>
#include <app/window/errornotice.h>
#include <buildsettings.h>
#include <home/gallery/gallerycoverloader.h>
#include <home/gallery/gallerystore.h>
#include <home/homenavigationmodel.h>
#include <home/homescreen.h>
#include <platform/pageopener.h>

#include <QPointer>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

WindowHome::WindowHome(WindowCommandRegistry &commands, DocumentFileFlows &flows,
                       SarnErrorNotice &notice, WindowAccount *account, bool isStandaloneMode,
                       QObject *parent)
    : QObject(parent)
    , m_commands(commands)
    , m_flows(flows)
    , m_notice(notice)
    , m_account(account)
    , m_navigation(new HomeNavigationModel(this))
{
    // The gallery needs the service's address and the build's desktop key; a local-only run
    // has neither, and its gallery page says so.
    std::optional<SarnGalleryClient> client;
    if (SarnAccountServices *services = SarnAccountServices::shared();
        services && !isStandaloneMode && !services->settings().desktopKey.isEmpty()) {
        client.emplace(services->webAPI().endpoint(), services->settings().desktopKey,
                       QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                           u"/SarnGalleryDownloads"_s);
    }
    m_gallery = new SarnGalleryStore(std::move(client), &SarnGalleryCoverLoader::shared(), this);
    HomeLinks links;
    links.website = QUrl(QString::fromUtf8(SARN_MAKER_SITE_URL));
    m_screen = new HomeScreen(*m_navigation, *m_gallery, *this, links, this);
    // The create page asks for the sheet before a request when nobody is signed in.
    HomeCreateFlowModel *create = m_screen->create();
    create->setIsSignedIn(isSignedIn());
    if (m_account) {
        connect(&m_account->auth(), &AuthClient::currentUserChanged, create,
                [this, create] { create->setIsSignedIn(isSignedIn()); });
    }
}

// The screen goes first: it holds the actions, the navigation and the store.
WindowHome::~WindowHome()
{
    delete m_screen;
}

void WindowHome::openGalleryItem(const SarnGalleryItem &item)
{
    QPointer<WindowHome> home(this);
    m_flows.confirmSaveChanges([home, item](bool discardedEdits) {
        if (!home)
            return;
        home->m_gallery->downloadItem(item, [home, discardedEdits](const auto &result) {
            if (!home)
                return;
            if (!result.ok()) {
                home->m_notice.presentErrorNotice(result.error().message());
                return;
            }
            home->m_flows.loadDocument(QUrl::fromLocalFile(result.value()),
                                       SarnDocumentSource::gallery(), std::nullopt, discardedEdits);
        });
    });
}

void WindowHome::openFile()
{
    m_commands.perform(WindowCommand::OpenPanel);
}

void WindowHome::openSettings()
{
    m_commands.perform(WindowCommand::Settings);
}

bool WindowHome::isSignedIn() const
{
    return m_account && m_account->auth().currentUser().has_value();
}

void WindowHome::presentAccountSheet()
{
    if (m_account)
        m_account->presentAccountSheet();
}

void WindowHome::openOutsideLink(const QUrl &url)
{
    if (sarn::isOfferedHomeLink(url))
        SarnPageOpener::desktop().openPage(url);
}
