// The home screen of one window: the navigation, the gallery and cloud-library stores and the
// actions the window
// carries out, with the rules between them (what a sidebar row selects, what a page needs,
// what a disabled button says). Made by the window and handed to the home's QML; it owns none of
// them.
#pragma once

#include "generationsubmission.h"
#include "homeaccountstatus.h"
#include "homenavigationmodel.h"

#include <home/create/homecreateflowmodel.h>
#include <home/gallery/gallerystore.h>
#include <home/gallery/mysarnsstore.h>
#include <home/learn/learnstore.h>

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class HomeActions;

// The outside pages of the footer and the creator-links menu, and the Claude assistant's
// connector page of the create page's MCP flow; an empty one is not offered.
struct HomeLinks
{
    QUrl followUs;
    QUrl website;
    QUrl instagram;
    QUrl linkedIn;
    QUrl email;
    QUrl claudeConnector;
};

class HomeScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The window makes one.")

    // clang-format off
    Q_PROPERTY(HomeNavigationModel *navigation READ navigation CONSTANT)
    Q_PROPERTY(SarnGalleryStore *gallery READ gallery CONSTANT)
    // The create page: its flows and the one draft.
    Q_PROPERTY(HomeCreateFlowModel *create READ create CONSTANT)
    Q_PROPERTY(SarnMySarnsStore *library READ library CONSTANT)
    Q_PROPERTY(HomeAccountStatus *accountStatus READ accountStatus CONSTANT)
    // The create page's submission of a generation request.
    Q_PROPERTY(HomeGenerationSubmission *generation READ generation CONSTANT)
    // The cards' menu entries the cloud library offers.
    Q_PROPERTY(QVariantMap libraryItemActions READ libraryItemActions CONSTANT)
    Q_PROPERTY(SarnLearnStore *learn READ learn CONSTANT)
    Q_PROPERTY(bool hasAccountService READ hasAccountService CONSTANT)
    // Why the account button and the cloud pages have nothing; empty when they can.
    Q_PROPERTY(QString accountUnavailableReason READ accountUnavailableReason CONSTANT)
    Q_PROPERTY(QString mySarnsEmptyReason READ mySarnsEmptyReason CONSTANT)
    Q_PROPERTY(QString learnEmptyReason READ learnEmptyReason CONSTANT)
    Q_PROPERTY(QString mySarnsCountText READ mySarnsCountText NOTIFY mySarnsCountTextChanged)
    // The newer build the updater found, as people read its version; empty while there is none
    // (the sidebar's update pill shows only then).
    Q_PROPERTY(QString availableUpdateVersion READ availableUpdateVersion NOTIFY availableUpdateChanged)
    // "Install Sarn.Kelm <version>": the pill's help and accessible name.
    Q_PROPERTY(QString updateHelpText READ updateHelpText NOTIFY availableUpdateChanged)
    // clang-format on

public:
    HomeScreen(HomeNavigationModel &navigation, SarnGalleryStore &gallery,
               SarnMySarnsStore &library, HomeAccountStatus &accountStatus,
               HomeGenerationSubmission &generation, SarnLearnStore &learn, HomeActions &actions,
               HomeLinks links, QObject *parent = nullptr);

    HomeNavigationModel *navigation() const { return &m_navigation; }
    SarnGalleryStore *gallery() const { return &m_gallery; }
    HomeCreateFlowModel *create() const { return m_create; }
    SarnMySarnsStore *library() const { return &m_library; }
    HomeAccountStatus *accountStatus() const { return &m_accountStatus; }
    HomeGenerationSubmission *generation() const { return &m_generation; }
    QVariantMap libraryItemActions() const;
    SarnLearnStore *learn() const { return &m_learn; }
    bool hasAccountService() const;
    QString accountUnavailableReason() const;
    QString mySarnsEmptyReason() const;
    QString learnEmptyReason() const;
    // Empty while nobody is signed in: the library shown is nobody's.
    QString mySarnsCountText() const;
    QString availableUpdateVersion() const { return m_availableUpdateVersion; }
    QString updateHelpText() const;
    // The window tells what its updater found; none: no pill.
    void setAvailableUpdateVersion(const std::optional<QString> &version);

    // The home's first appearance: the gallery's first load.
    Q_INVOKABLE void appear();
    // A sidebar row: HomeNavigationModel::Page as its number.
    Q_INVOKABLE void selectPage(int page);
    Q_INVOKABLE void toggleAllTools();
    Q_INVOKABLE void selectTag(const QString &slug);
    Q_INVOKABLE void openGalleryItem(const QString &itemID);
    // A cloud-library card: open, rename (with the name the user typed), duplicate, delete
    // (after the user confirmed), publicLink, download. A blank name renames nothing.
    Q_INVOKABLE void libraryItemAction(const QString &itemID, const QString &action,
                                       const QString &title = QString());
    Q_INVOKABLE QString libraryItemTitle(const QString &itemID) const;
    Q_INVOKABLE void dismissGenerationJob(const QString &jobID);
    // My Sarns' Retry: a new first load for the signed-in user; nobody signed in, the sheet that
    // signs in (a load without an account can only fail).
    Q_INVOKABLE void retryLibrary();
    Q_INVOKABLE void openFile();
    Q_INVOKABLE void openSettings();
    // The update pill: the updater's own check and dialogs; nothing while no update is known.
    Q_INVOKABLE void installUpdate();
    Q_INVOKABLE void presentAccount();
    Q_INVOKABLE void toggleCreatorMenu();
    Q_INVOKABLE void dismissMenus();
    // followUs, website, instagram, linkedIn, email.
    Q_INVOKABLE bool hasLink(const QString &name) const;
    // Why a link is offered disabled; empty for one that opens.
    Q_INVOKABLE QString linkUnavailableReason(const QString &name) const;
    Q_INVOKABLE void openLink(const QString &name);
    // A learn link card's address, in the desktop's browser: http(s) only.
    Q_INVOKABLE void openLearnLink(const QString &address);

    // Sidebar selection: the gallery row while the unfiltered gallery shows; a tag row while
    // its tag's list shows; four placeholder rows while the first tags load.
    Q_INVOKABLE bool isGalleryRowSelected(int page, const QString &selectedSlug) const;
    Q_INVOKABLE bool isTagRowSelected(int page, const QString &selectedSlug,
                                      const QString &tagSlug) const;
    Q_INVOKABLE bool showsTagSkeleton(int tagCount, bool isLoading) const;
    // The creator-links menu's outline for its size: cornerRadius, pointerWidth, tipX,
    // bodyBottom.
    Q_INVOKABLE QVariantMap creatorMenuGeometry(double width, double height) const;

Q_SIGNALS:
    void mySarnsCountTextChanged();
    void availableUpdateChanged();

private:
    QUrl link(const QString &name) const;
    void connectCreateToGeneration();

    HomeNavigationModel &m_navigation;
    SarnGalleryStore &m_gallery;
    SarnMySarnsStore &m_library;
    HomeAccountStatus &m_accountStatus;
    HomeGenerationSubmission &m_generation;
    SarnLearnStore &m_learn;
    HomeActions &m_actions;
    HomeLinks m_links;
    HomeCreateFlowModel *m_create = nullptr;
    QString m_availableUpdateVersion;
};

namespace sarn {
// The assistant's page that adds the product's MCP endpoint as a custom connector:
// <assistant>customize/connectors?modal=add-custom-connector&connectorName=Sarn.Kelm&connectorUrl=
// <site>api/mcp, the endpoint's address percent-encoded whole. Empty unless both addresses are
// https (or http on loopback) with a host.
QUrl claudeConnectorURL(const QUrl &assistant, const QUrl &site);
// "mailto:<address>", with "?subject=" and the subject when there is one; empty for an address
// that is blank or holds anything but one plain mailbox.
QUrl mailLink(const QString &address, const QString &subject);
// Only https pages and mailto addresses leave for the desktop's handlers.
bool isOfferedHomeLink(const QUrl &url);
// A learn article's links: http(s) pages with a host.
bool isOfferedLearnLink(const QUrl &url);
} // namespace sarn
