// The home screen's selected page and the open state of its two menus, for one main window.
// The window's home handlers change it through the operations below; the home screen reads it.
// Every write of an equal value is silent.
#pragma once

#include <document/spring.h>

#include <QObject>

// The home screen's pages, in the order of its sidebar.
enum class HomeNavigationPage {
    OpenCreate,
    AllTools,
    Typography,
    Shaders,
    TypographyLibrary,
    ThreeD,
    MySarns,
    Learn,
};

class HomeNavigationModel : public QObject
{
    Q_OBJECT
    // clang-format off
    Q_PROPERTY(HomeNavigationPage page READ page WRITE setPage NOTIFY pageChanged)
    // The all-tools list of the home sidebar.
    Q_PROPERTY(bool isAllToolsExpanded
               READ isAllToolsExpanded
               WRITE setIsAllToolsExpanded
               NOTIFY isAllToolsExpandedChanged)
    Q_PROPERTY(bool isCreateMenuPresented
               READ isCreateMenuPresented
               WRITE setIsCreateMenuPresented
               NOTIFY isCreateMenuPresentedChanged)
    Q_PROPERTY(bool isCreatorMenuPresented
               READ isCreatorMenuPresented
               WRITE setIsCreatorMenuPresented
               NOTIFY isCreatorMenuPresentedChanged)
    // clang-format on

public:
    explicit HomeNavigationModel(QObject *parent = nullptr);

    HomeNavigationPage page() const { return m_page; }
    void setPage(HomeNavigationPage value);
    bool isAllToolsExpanded() const { return m_isAllToolsExpanded; }
    void setIsAllToolsExpanded(bool value);
    bool isCreateMenuPresented() const { return m_isCreateMenuPresented; }
    void setIsCreateMenuPresented(bool value);
    bool isCreatorMenuPresented() const { return m_isCreatorMenuPresented; }
    void setIsCreatorMenuPresented(bool value);

    // Each operation announces its animation first, then makes its changes.

    // Shows the page; the pages outside the tool lists collapse the all-tools list.
    void select(HomeNavigationPage page);
    // Shows all tools and expands the list, or flips it when toggling.
    void setAllToolsExpanded(bool toggling);
    // Opening one menu closes the other.
    void toggleCreateMenu();
    void toggleCreatorMenu();
    // Closes both menus; with neither open there is nothing to animate and nothing happens.
    void dismissMenus();

Q_SIGNALS:
    void pageChanged();
    void isAllToolsExpandedChanged();
    void isCreateMenuPresentedChanged();
    void isCreatorMenuPresentedChanged();
    // The changes that follow, up to the operation's end, animate with this spring.
    void transactionBegan(const SarnSpring &spring);

private:
    HomeNavigationPage m_page = HomeNavigationPage::OpenCreate;
    bool m_isAllToolsExpanded = false;
    bool m_isCreateMenuPresented = false;
    bool m_isCreatorMenuPresented = false;
};
