// The home screen of one window: the navigation, the gallery store and the actions the window
// carries out, with the rules between them (what a sidebar row selects, what a page needs, what
// a disabled button says). Made by the window and handed to the home's QML; it owns none of
// them.
#pragma once

#include "homenavigationmodel.h"

#include <home/gallery/gallerystore.h>
#include <home/learn/learnstore.h>

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class HomeActions;

// The outside pages of the footer and the creator-links menu; an empty one is not offered.
struct HomeLinks
{
    QUrl followUs;
    QUrl website;
    QUrl instagram;
    QUrl linkedIn;
    QUrl email;
};

class HomeScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The window makes one.")

    // clang-format off
    Q_PROPERTY(HomeNavigationModel *navigation READ navigation CONSTANT)
    Q_PROPERTY(SarnGalleryStore *gallery READ gallery CONSTANT)
    Q_PROPERTY(SarnLearnStore *learn READ learn CONSTANT)
    Q_PROPERTY(bool hasAccountService READ hasAccountService CONSTANT)
    // Why the account button and the cloud pages have nothing; empty when they can.
    Q_PROPERTY(QString accountUnavailableReason READ accountUnavailableReason CONSTANT)
    Q_PROPERTY(QString mySarnsEmptyReason READ mySarnsEmptyReason CONSTANT)
    Q_PROPERTY(QString learnEmptyReason READ learnEmptyReason CONSTANT)
    // The create flows ask the hosted service to generate a tool; not built yet.
    Q_PROPERTY(QString createUnavailableReason READ createUnavailableReason CONSTANT)
    Q_PROPERTY(QString mySarnsCountText READ mySarnsCountText CONSTANT)
    // clang-format on

public:
    HomeScreen(HomeNavigationModel &navigation, SarnGalleryStore &gallery, SarnLearnStore &learn,
               HomeActions &actions, HomeLinks links, QObject *parent = nullptr);

    HomeNavigationModel *navigation() const { return &m_navigation; }
    SarnGalleryStore *gallery() const { return &m_gallery; }
    SarnLearnStore *learn() const { return &m_learn; }
    bool hasAccountService() const;
    QString accountUnavailableReason() const;
    QString mySarnsEmptyReason() const;
    QString learnEmptyReason() const;
    QString createUnavailableReason() const;
    QString mySarnsCountText() const { return {}; }

    // The home's first appearance: the gallery's first load.
    Q_INVOKABLE void appear();
    // A sidebar row: HomeNavigationModel::Page as its number.
    Q_INVOKABLE void selectPage(int page);
    Q_INVOKABLE void toggleAllTools();
    Q_INVOKABLE void selectTag(const QString &slug);
    Q_INVOKABLE void openGalleryItem(const QString &itemID);
    Q_INVOKABLE void openFile();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void presentAccount();
    Q_INVOKABLE void toggleCreatorMenu();
    Q_INVOKABLE void dismissMenus();
    // followUs, website, instagram, linkedIn, email.
    Q_INVOKABLE bool hasLink(const QString &name) const;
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

private:
    QUrl link(const QString &name) const;

    HomeNavigationModel &m_navigation;
    SarnGalleryStore &m_gallery;
    SarnLearnStore &m_learn;
    HomeActions &m_actions;
    HomeLinks m_links;
};

namespace sarn {
// Only https pages and mailto addresses leave for the desktop's handlers.
bool isOfferedHomeLink(const QUrl &url);
// A learn article's links: http(s) pages with a host.
bool isOfferedLearnLink(const QUrl &url);
} // namespace sarn
