// The window's home screen: where the home is, the gallery's store and the home's rules, with
// the window's commands, document flows and account carrying out what the home asks.
#pragma once

#include <home/homeactions.h>

#include <QObject>

class DocumentFileFlows;
class HomeNavigationModel;
class HomeScreen;
class SarnErrorNotice;
class SarnGalleryStore;
class SarnLearnStore;
class WindowAccount;
class WindowCommandRegistry;

class WindowHome final : public QObject, private HomeActions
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

private:
    void openGalleryItem(const SarnGalleryItem &item) override;
    void openFile() override;
    void openSettings() override;
    bool hasAccountService() const override { return m_account != nullptr; }
    bool isSignedIn() const override;
    void presentAccountSheet() override;
    void openOutsideLink(const QUrl &url) override;

    WindowCommandRegistry &m_commands;
    DocumentFileFlows &m_flows;
    SarnErrorNotice &m_notice;
    WindowAccount *m_account = nullptr;
    HomeNavigationModel *m_navigation = nullptr;
    SarnGalleryStore *m_gallery = nullptr;
    SarnLearnStore *m_learn = nullptr;
    HomeScreen *m_screen = nullptr;
};
