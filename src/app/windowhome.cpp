#include "windowhome.h"

#include <account/accountservices.h>
#include <account/authclient.h>
#include <account/windowaccount.h>
#include <app/documents/documentflows.h>
#include <app/documents/libraryitemchanges.h>
#include <app/shell/commandregistry.h>
#include <app/shell/softwareupdatecontroller.h>
#include <app/window/errornotice.h>
#include <buildsettings.h>
#include <home/gallery/gallerycoverloader.h>
#include <home/gallery/gallerystore.h>
#include <home/gallery/mysarnsstore.h>
#include <home/generationsubmission.h>
#include <home/homeaccountstatus.h>
#include <home/homenavigationmodel.h>
#include <home/homescreen.h>
#include <home/learn/learnstore.h>
#include <platform/desktopnotifications.h>
#include <platform/fileviewer.h>
#include <platform/pageopener.h>
#include <runtime/engine/toolnetworkproxy.h>
#include <service/serviceclock.h>
#include <service/servicemedia.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>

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
    // What the service names by address is fetched from the service's own origin or, anywhere
    // else, through the tool network proxy, which keeps it off this computer and the local
    // network; without the proxy, only the service's own origin is reached.
    SarnServiceMedia &media = SarnServiceMedia::shared();
    if (SarnAccountServices *services = SarnAccountServices::shared())
        media.setServiceBase(services->webAPI().endpoint().baseURL);
    if (const sarn::ToolNetworkProxy *proxy = sarn::toolNetworkProxy())
        media.setCheckingProxyPort(proxy->port());
    // The gallery needs the service's address and the build's desktop key; a local-only run
    // has neither, and its gallery page says so.
    std::optional<SarnGalleryClient> client;
    if (SarnAccountServices *services = SarnAccountServices::shared();
        services && !isStandaloneMode && !services->settings().desktopKey.isEmpty()) {
        client.emplace(services->webAPI().endpoint(), services->settings().desktopKey,
                       QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                           u"/SarnGalleryDownloads"_s);
    }
    m_gallery = new SarnGalleryStore(client, &SarnGalleryCoverLoader::shared(), this);
    SarnMySarnsStore::Services library;
    library.covers = &SarnGalleryCoverLoader::shared();
    library.tokens = this;
    library.clock = &SarnServiceClock::system();
    library.assetsFolder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/GenerationAssets"_s;
    library.materializedFolder = library.assetsFolder + u"/MaterializedSources"_s;
    library.oversized = this;
    if (m_account && !isStandaloneMode) {
        library.account = m_account->webAPI();
        library.clock = m_account->webAPI().endpoint().clock ? m_account->webAPI().endpoint().clock
                                                             : &SarnServiceClock::system();
        // The library's documents come from the service's own addresses, never with a key.
        library.gallery.emplace(m_account->webAPI().endpoint(), QString(),
                                QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                                    u"/SarnMySarnsDownloads"_s);
        if (const auto &user = m_account->auth().currentUser())
            m_libraryUserID = user->id;
        connect(&m_account->auth(), &AuthClient::currentUserChanged, this,
                &WindowHome::accountUserChanged);
        connect(m_account, &WindowAccount::snapshotChanged, this,
                &WindowHome::refreshAccountStatus);
        connect(m_account, &WindowAccount::loadingSnapshotChanged, this,
                &WindowHome::refreshAccountStatus);
    }
    const std::optional<SarnDesktopAccountClient> webAPI = library.account;
    m_library = new SarnMySarnsStore(std::move(library), this);
    // An item deleted elsewhere: a window showing it no longer saves into it.
    connect(m_library, &SarnMySarnsStore::itemsRemovedElsewhere, this, [](const QStringList &ids) {
        for (const QString &id : ids)
            LibraryItemChanges::shared().announceDeleted(id);
    });
    // The ready notice of a generated tool, in the window and on the desktop, whose notice opens
    // the item when clicked.
    m_noticeKeyPrefix = QUuid::createUuid().toString(QUuid::WithoutBraces) + u'/';
    connect(m_library, &SarnMySarnsStore::generationReady, this,
            [this](const QString &title, const QString &message, const QString &itemID) {
                m_notice.presentTransientNotice(message);
                SarnDesktopNotifications::shared().post(title, message, m_noticeKeyPrefix + itemID);
            });
    connect(&SarnDesktopNotifications::shared(), &SarnDesktopNotifications::activated, this,
            &WindowHome::desktopNoticeActivated);
    m_accountStatus = new HomeAccountStatus(this);
    m_generation = new HomeGenerationSubmission(webAPI, *this, *this, *m_accountStatus, *m_library,
                                                *m_navigation, this);
    refreshAccountStatus();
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
    links.followUs = QUrl(QString::fromUtf8(SARN_FOLLOW_US_URL), QUrl::StrictMode);
    links.website = QUrl(QString::fromUtf8(SARN_MAKER_SITE_URL));
    links.instagram = QUrl(QString::fromUtf8(SARN_MAKER_INSTAGRAM_URL), QUrl::StrictMode);
    links.linkedIn = QUrl(QString::fromUtf8(SARN_MAKER_LINKEDIN_URL), QUrl::StrictMode);
    links.email = sarn::mailLink(QString::fromUtf8(SARN_MAKER_EMAIL),
                                 QString::fromUtf8(SARN_MAKER_EMAIL_SUBJECT));
    if (SarnAccountServices *services = SarnAccountServices::shared();
        services && m_account && !isStandaloneMode)
        links.claudeConnector = sarn::claudeConnectorURL(
            services->settings().claudeURL, QUrl(services->settings().siteURL, QUrl::StrictMode));
    m_screen = new HomeScreen(*m_navigation, *m_gallery, *m_library, *m_accountStatus,
                              *m_generation, *m_learn, *this, links, this);
    // The sidebar's update pill, while the updater knows of a newer build (an exported tool's
    // window has no updater).
    if (!isStandaloneMode) {
        SarnSoftwareUpdateController &updates = SarnSoftwareUpdateController::shared();
        const auto showUpdate = [this, &updates] {
            const auto &update = updates.availableUpdate();
            m_screen->setAvailableUpdateVersion(update ? std::optional(update->displayVersion)
                                                       : std::nullopt);
        };
        connect(&updates, &SarnSoftwareUpdateController::availableUpdateChanged, m_screen,
                showUpdate);
        showUpdate();
    }
    // The create page asks for the sheet before a request when nobody is signed in.
    HomeCreateFlowModel *create = m_screen->create();
    create->setIsSignedIn(isSignedIn());
    if (m_account) {
        connect(&m_account->auth(), &AuthClient::currentUserChanged, create,
                [this, create] { create->setIsSignedIn(isSignedIn()); });
    }
}

void WindowHome::refreshAccountStatus()
{
    if (!m_account)
        return m_accountStatus->update(false, false, std::nullopt);
    m_accountStatus->update(m_account->auth().currentUser().has_value(),
                            m_account->isLoadingDesktopAccountSnapshot(),
                            m_account->desktopAccountSnapshot());
}

// The screen goes first: it holds the actions, the navigation and the store.
WindowHome::~WindowHome()
{
    delete m_screen;
}

void WindowHome::openGalleryItem(const SarnGalleryItem &item)
{
    QPointer<WindowHome> home(this);
    // A download that fails leaves the open document as it was, its edits unsaved.
    m_flows.confirmReplacingDocument([home, item] {
        if (!home)
            return;
        home->m_gallery->downloadItem(item, [home](const auto &result) {
            if (!home)
                return;
            if (!result.ok()) {
                home->m_notice.presentErrorNotice(result.error().message());
                return;
            }
            home->m_flows.loadDocument(QUrl::fromLocalFile(result.value()),
                                       SarnDocumentSource::gallery());
        });
    });
}

void WindowHome::accountUserChanged()
{
    const auto &user = m_account->auth().currentUser();
    const QString id = user ? user->id : QString();
    refreshAccountStatus();
    if (id == m_libraryUserID)
        return;
    const bool signedIn = m_libraryUserID.isEmpty() && !id.isEmpty();
    m_libraryUserID = id;
    if (signedIn) {
        // The account button confirms a sign-in for a moment; only the latest one hides it.
        const quint64 confirmation = ++m_confirmation;
        m_accountStatus->setShowsLoginConfirmation(true);
        QTimer::singleShot(1050, this, [this, confirmation] {
            if (confirmation == m_confirmation)
                m_accountStatus->setShowsLoginConfirmation(false);
        });
    }
    m_library->reset();
    // Someone else's library, shown where the last one was.
    if (!id.isEmpty() && m_navigation->page() == HomeNavigationModel::Page::MySarns)
        m_library->loadIfNeeded();
}

bool WindowHome::hasSession() const
{
    return m_account && m_account->auth().currentUser() && m_account->auth().currentSession();
}

void WindowHome::sessionToken(bool fresh, QObject *context,
                              std::function<void(const std::optional<QString> &)> done)
{
    QPointer<QObject> guard(context);
    if (!hasSession()) {
        QMetaObject::invokeMethod(
            context, [done] { done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    if (fresh)
        m_account->auth().forgetCachedToken();
    m_account->auth().getToken([guard, done](const AuthResult<std::optional<QString>> &token) {
        if (!guard)
            return;
        done(token.ok() ? token.value() : std::nullopt);
    });
}

void WindowHome::desktopNoticeActivated(const QString &key)
{
    if (!key.startsWith(m_noticeKeyPrefix))
        return;
    const QString itemID = key.mid(m_noticeKeyPrefix.size());
    Q_EMIT noticeClicked();
    m_navigation->select(HomeNavigationModel::Page::MySarns);
    for (const SarnGalleryItem &item : m_library->items()) {
        if (!itemID.isEmpty() && item.libraryItemID == itemID)
            return openLibraryItem(item);
    }
}

void WindowHome::openLibraryItem(const SarnGalleryItem &item)
{
    if (!item.libraryItemID) {
        m_notice.presentErrorNotice(u"This My Sarn item is missing its account id."_s);
        return;
    }
    QPointer<WindowHome> home(this);
    m_flows.confirmReplacingDocument([home, item] {
        if (!home)
            return;
        home->m_library->downloadItem(item, [home, item](const auto &result) {
            if (!home)
                return;
            if (!result.ok()) {
                home->m_notice.presentErrorNotice(result.error().message());
                return;
            }
            Q_EMIT home->libraryItemOpening(
                *item.libraryItemID,
                SarnOpenedPreviewMediaState::forCoverURLs(item.coverImageUrl, item.coverVideoUrl));
            home->m_flows.loadDocument(QUrl::fromLocalFile(result.value()),
                                       SarnDocumentSource::mySarns(*item.libraryItemID),
                                       item.title);
            home->m_library->markItemSeen(*item.libraryItemID);
        });
    });
}

void WindowHome::renameLibraryItem(const SarnGalleryItem &item, const QString &title)
{
    if (!item.libraryItemID)
        return m_notice.presentErrorNotice(u"This My Sarn item is missing its account id."_s);
    renameCloudItem(*item.libraryItemID, title);
}

void WindowHome::renameCloudItem(const QString &libraryItemID, const QString &title)
{
    QPointer<WindowHome> home(this);
    const QString id = libraryItemID;
    m_library->renameItem(id, title, [home, id](const auto &result) {
        if (!home)
            return;
        if (!result.ok())
            return home->m_notice.presentErrorNotice(result.error().errorDescription());
        LibraryItemChanges::shared().announceRenamed(id, result.value().title);
    });
}

void WindowHome::duplicateLibraryItem(const SarnGalleryItem &item)
{
    if (!item.libraryItemID)
        return m_notice.presentErrorNotice(u"This My Sarn item is missing its account id."_s);
    QPointer<WindowHome> home(this);
    m_library->duplicateItem(*item.libraryItemID, [home](const auto &result) {
        if (home && !result.ok())
            home->m_notice.presentErrorNotice(result.error().errorDescription());
    });
}

void WindowHome::deleteLibraryItem(const SarnGalleryItem &item)
{
    if (!item.libraryItemID)
        return m_notice.presentErrorNotice(u"This My Sarn item is missing its account id."_s);
    QPointer<WindowHome> home(this);
    const QString id = *item.libraryItemID;
    m_library->deleteItem(id, [home, id](const auto &result) {
        if (!home)
            return;
        if (!result.ok())
            return home->m_notice.presentErrorNotice(result.error().errorDescription());
        LibraryItemChanges::shared().announceDeleted(id);
        home->m_notice.clearErrorNotice();
    });
}

void WindowHome::copyPublicLink(const SarnGalleryItem &item)
{
    if (!item.libraryItemID)
        return m_notice.presentErrorNotice(u"This My Sarn item is missing its account id."_s);
    QPointer<WindowHome> home(this);
    m_library->createPublicLink(*item.libraryItemID, [home](const auto &result) {
        if (!home)
            return;
        if (!result.ok()) {
            home->m_notice.presentErrorNotice(result.error().errorDescription());
            return;
        }
        const QString &link = result.value();
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(link);
        home->m_notice.clearErrorNotice();
        home->m_flows.library().presentCopiedPublicLink(link);
    });
}

void WindowHome::downloadLibraryItem(const SarnGalleryItem &item)
{
    QPointer<WindowHome> home(this);
    m_flows.library().chooseDownloadDestination(item.title, [home, item](std::optional<QUrl> to) {
        if (!home || !to)
            return;
        home->m_library->downloadItem(item, [home, to](const auto &result) {
            if (!home)
                return;
            if (!result.ok())
                return home->m_notice.presentErrorNotice(result.error().message());
            home->m_flows.library().writeDownload(result.value(), *to, [to](bool written) {
                if (written)
                    sarn::showInFileManager(*to);
            });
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

void WindowHome::checkForUpdates()
{
    m_commands.perform(WindowCommand::CheckForUpdates);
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

void WindowHome::askAboutOversizedGeneration(const QString &messageText,
                                             const QString &informativeText,
                                             const QStringList &buttons,
                                             std::function<void(int button)> done)
{
    FileFlowHost::Alert alert;
    alert.isWarning = true;
    alert.messageText = messageText;
    alert.informativeText = informativeText;
    alert.buttons = buttons;
    m_flows.library().askLibraryQuestion(alert, std::move(done));
}

void WindowHome::saveFullGeneratedDocument(const QString &title, const QString &text,
                                           const QString &message, const QString &prompt,
                                           std::function<void(SarnFullDocumentSave)> done)
{
    m_flows.library().saveGeneratedDocument(
        title, text, message, prompt,
        [done = std::move(done)](bool written, const std::optional<QString> &error) {
            done(SarnFullDocumentSave{written, error});
        });
}

void WindowHome::openOutsideLink(const QUrl &url)
{
    if (sarn::isOfferedHomeLink(url) || sarn::isOfferedLearnLink(url))
        SarnPageOpener::desktop().openPage(url);
}
