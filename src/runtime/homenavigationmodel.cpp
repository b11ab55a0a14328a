/*
 * Changes the home screen's page, list and menu state in animated steps: an operation first emits
 * transactionBegan with its spring, then goes through the plain setters, which signal only a real
 * change. The setters are also the property writes, and a direct write announces no spring.
 */
#include "homenavigationmodel.h"

#include "observedstore.h"

namespace {

constexpr SarnSpring navigationSpring{0.22, 0.78, 0.25};
constexpr SarnSpring menuSpring{0.24, 0.78, 0.25};
constexpr SarnSpring dismissSpring{0.2, 0.82, 0.25};

} // namespace

HomeNavigationModel::HomeNavigationModel(QObject *parent)
    : QObject(parent)
{}

void HomeNavigationModel::setPage(HomeNavigationPage value)
{
    if (sarn::storeIfChanged(m_page, value))
        Q_EMIT pageChanged();
}

void HomeNavigationModel::setIsAllToolsExpanded(bool value)
{
    if (sarn::storeIfChanged(m_isAllToolsExpanded, value))
        Q_EMIT isAllToolsExpandedChanged();
}

void HomeNavigationModel::setIsCreateMenuPresented(bool value)
{
    if (sarn::storeIfChanged(m_isCreateMenuPresented, value))
        Q_EMIT isCreateMenuPresentedChanged();
}

void HomeNavigationModel::setIsCreatorMenuPresented(bool value)
{
    if (sarn::storeIfChanged(m_isCreatorMenuPresented, value))
        Q_EMIT isCreatorMenuPresentedChanged();
}

void HomeNavigationModel::select(HomeNavigationPage page)
{
    Q_EMIT transactionBegan(navigationSpring);
    setPage(page);
    // The other five pages leave the list alone: with it open, going to Shaders keeps it open,
    // while going to Learn closes it.
    if (page == HomeNavigationPage::OpenCreate || page == HomeNavigationPage::MySarns ||
        page == HomeNavigationPage::Learn)
        setIsAllToolsExpanded(false);
}

void HomeNavigationModel::setAllToolsExpanded(bool toggling)
{
    Q_EMIT transactionBegan(navigationSpring);
    setPage(HomeNavigationPage::AllTools);
    // Without toggling, a repeated call keeps the list open and its change signal silent, though
    // transactionBegan is still emitted.
    setIsAllToolsExpanded(toggling ? !m_isAllToolsExpanded : true);
}

void HomeNavigationModel::toggleCreateMenu()
{
    Q_EMIT transactionBegan(menuSpring);
    // The other menu closes first, so neither change signal of this operation finds both menus
    // open.
    setIsCreatorMenuPresented(false);
    setIsCreateMenuPresented(!m_isCreateMenuPresented);
}

void HomeNavigationModel::toggleCreatorMenu()
{
    Q_EMIT transactionBegan(menuSpring);
    setIsCreateMenuPresented(false);
    setIsCreatorMenuPresented(!m_isCreatorMenuPresented);
}

void HomeNavigationModel::dismissMenus()
{
    if (!m_isCreateMenuPresented && !m_isCreatorMenuPresented)
        return;
    Q_EMIT transactionBegan(dismissSpring);
    setIsCreateMenuPresented(false);
    setIsCreatorMenuPresented(false);
}
