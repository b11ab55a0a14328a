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
#include <home/learn/learnstore.h>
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
    // Learn needs only the service's address: its requests carry no key and no token. An
    // exported tool's window never shows it.
    std::optional<SarnLearnClient> learnClient;
    QUrl articles;
    if (SarnAccountServices *services = SarnAccountServices::shared();
        services && !isStandaloneMode) {
        learnClient.emplace(services->webAPI().endpoint());
        if (const QUrl site(services->settings().siteURL); site.isValid() && !site.isEmpty())
            articles = site.resolved(QUrl(u"learn"_s));
    }
    m_learn = new SarnLearnStore(std::move(learnClient), &SarnGalleryCoverLoader::shared(), nullptr,
                                 articles, this);
    HomeLinks links;
    links.website = QUrl(QString::fromUtf8(SARN_MAKER_SITE_URL));
    m_screen = new HomeScreen(*m_navigation, *m_gallery, *m_learn, *this, links, this);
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
    if (sarn::isOfferedHomeLink(url) || sarn::isOfferedLearnLink(url))
        SarnPageOpener::desktop().openPage(url);
}
