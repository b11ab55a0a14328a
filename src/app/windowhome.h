// The window's home screen: where the home is, the gallery's and the cloud library's stores and
// the home's rules, with the window's commands, document flows and account carrying out what
// the home asks; the account's tokens for the library, and its reset when the user changes.
#pragma once

#include <app/documents/documentinfo.h>
#include <app/shell/previewbackfill.h>
#include <home/gallery/oversizedgeneration.h>
#include <home/gallery/sessiontokensource.h>
#include <home/homeactions.h>

#include <QObject>

class DocumentFileFlows;
class HomeAccountStatus;
class HomeGenerationSubmission;
class HomeNavigationModel;
class HomeScreen;
class SarnErrorNotice;
class SarnGalleryStore;
class SarnMySarnsStore;
class SarnLearnStore;
class WindowAccount;
class WindowCommandRegistry;

class WindowHome final : public QObject,
                         public CloudItemRenaming,
                         private HomeActions,
                         private SarnSessionTokenSource,
                         private SarnOversizedGenerationHost
{
    Q_OBJECT

public:
    // All of them must outlive the home; no account in a local-only run. An exported tool's
    // window has no gallery to offer.
    WindowHome(WindowCommandRegistry &commands, DocumentFileFlows &flows, SarnErrorNotice &notice,
               WindowAccount *account, bool isStandaloneMode, QObject *parent = nullptr);
    ~WindowHome() override;

    HomeScreen *screen() const { return m_screen; }
    SarnGalleryStore &gallery() const { return *m_gallery; }
    SarnMySarnsStore &library() const { return *m_library; }
    // Where the create page submits its generation requests.
    HomeGenerationSubmission &generation() const { return *m_generation; }
    // The item renamed on the service (a failure in the notice); every window showing its
    // document takes the new title.
    void renameCloudItem(const QString &libraryItemID, const QString &title) override;

Q_SIGNALS:
    // A library item downloaded and about to load: the cover media it had when it was opened.
    void libraryItemOpening(const QString &itemID, const SarnOpenedPreviewMediaState &media);
    // The user clicked this home's desktop notice: the window comes forward.
    void noticeClicked();

private:
    void openGalleryItem(const SarnGalleryItem &item) override;
    void openFile() override;
    void openSettings() override;
    void checkForUpdates() override;
    bool hasAccountService() const override { return m_account != nullptr; }
    bool isSignedIn() const override;
    void presentAccountSheet() override;
    void openOutsideLink(const QUrl &url) override;
    void openLibraryItem(const SarnGalleryItem &item) override;
    void renameLibraryItem(const SarnGalleryItem &item, const QString &title) override;
    void duplicateLibraryItem(const SarnGalleryItem &item) override;
    void deleteLibraryItem(const SarnGalleryItem &item) override;
    void copyPublicLink(const SarnGalleryItem &item) override;
    void downloadLibraryItem(const SarnGalleryItem &item) override;

    bool hasSession() const override;
    void sessionToken(bool fresh, QObject *context,
                      std::function<void(const std::optional<QString> &)> done) override;
    void askAboutOversizedGeneration(const QString &messageText, const QString &informativeText,
                                     const QStringList &buttons,
                                     std::function<void(int button)> done) override;
    void saveFullGeneratedDocument(const QString &title, const QString &text,
                                   const QString &message, const QString &prompt,
                                   std::function<void(SarnFullDocumentSave)> done) override;
    // Another user, or nobody: the library of the one before goes.
    void accountUserChanged();
    // A desktop notice was clicked: this home's opens the item it told of.
    void desktopNoticeActivated(const QString &key);
    void refreshAccountStatus();

    WindowCommandRegistry &m_commands;
    DocumentFileFlows &m_flows;
    SarnErrorNotice &m_notice;
    WindowAccount *m_account = nullptr;
    HomeNavigationModel *m_navigation = nullptr;
    SarnGalleryStore *m_gallery = nullptr;
    SarnMySarnsStore *m_library = nullptr;
    HomeAccountStatus *m_accountStatus = nullptr;
    HomeGenerationSubmission *m_generation = nullptr;
    quint64 m_confirmation = 0;
    SarnLearnStore *m_learn = nullptr;
    HomeScreen *m_screen = nullptr;
    QString m_libraryUserID;
    // Begins the keys of this home's desktop notices: every window hears every click.
    QString m_noticeKeyPrefix;
};
