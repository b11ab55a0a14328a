/*
 * Holds the home's current page, the expansion of All Tools and the two menus' flags, and signals
 * after the state has changed.
 */
#include "homenavigationmodel.h"

bool HomeNavigationModel::showsGallery(Page page)
{
    switch (page) {
    case Page::AllTools:
    case Page::Typography:
    case Page::Shaders:
    case Page::TypographyLibrary:
    case Page::ThreeD:
        return true;
    case Page::OpenCreate:
    case Page::MySarns:
    case Page::Learn:
        return false;
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn about an unhandled page.
    return false;
}

void HomeNavigationModel::setPage(Page page)
{
    if (page == m_page)
        return;
    // Listeners already find the new page in the model, so the signal carries the old one.
    const Page old = m_page;
    m_page = page;
    Q_EMIT pageChanged(old);
}

void HomeNavigationModel::setExpanded(bool expanded)
{
    if (expanded == m_isAllToolsExpanded)
        return;
    m_isAllToolsExpanded = expanded;
    Q_EMIT allToolsExpandedChanged();
}

void HomeNavigationModel::select(Page page)
{
    setPage(page);
    // The other pages leave the expansion as it was.
    if (page == Page::OpenCreate || page == Page::MySarns || page == Page::Learn)
        setExpanded(false);
}

void HomeNavigationModel::setAllToolsExpanded(bool toggle)
{
    setPage(Page::AllTools);
    // With toggle the list flips; without it the list opens, or stays open.
    setExpanded(toggle ? !m_isAllToolsExpanded : true);
}

void HomeNavigationModel::dismissMenus()
{
    if (!m_isCreateMenuPresented && !m_isCreatorMenuPresented)
        return;
    m_isCreateMenuPresented = false;
    m_isCreatorMenuPresented = false;
    Q_EMIT menusChanged();
}

void HomeNavigationModel::toggleCreatorMenu()
{
    // Opening one menu closes the other, so both are never left open here.
    m_isCreateMenuPresented = false;
    m_isCreatorMenuPresented = !m_isCreatorMenuPresented;
    Q_EMIT menusChanged();
}
