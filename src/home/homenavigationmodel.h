// Where the home screen is: its page, whether the gallery's tag list is open, and the open
// menus. One per window; the home views read it and change it only through the home screen's
// actions. A setter notifies only when the value really changes.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class HomeNavigationModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The window makes one.")

    // clang-format off
    Q_PROPERTY(Page page READ page NOTIFY pageChanged)
    Q_PROPERTY(bool isAllToolsExpanded READ isAllToolsExpanded NOTIFY allToolsExpandedChanged)
    Q_PROPERTY(bool isCreateMenuPresented READ isCreateMenuPresented NOTIFY menusChanged)
    Q_PROPERTY(bool isCreatorMenuPresented READ isCreatorMenuPresented NOTIFY menusChanged)
    // clang-format on

public:
    // The typography, shaders, typography-library and 3D pages show the gallery; nothing in
    // the sidebar selects them yet.
    enum class Page {
        OpenCreate,
        AllTools,
        Typography,
        Shaders,
        TypographyLibrary,
        ThreeD,
        MySarns,
        Learn,
    };
    Q_ENUM(Page)

    using QObject::QObject;

    Page page() const { return m_page; }
    bool isAllToolsExpanded() const { return m_isAllToolsExpanded; }
    bool isCreateMenuPresented() const { return m_isCreateMenuPresented; }
    bool isCreatorMenuPresented() const { return m_isCreatorMenuPresented; }
    // Whether the page shows the public gallery.
    static bool showsGallery(Page page);

    // Shows the page; the create page, My Sarns and Learn close the tag list.
    void select(Page page);
    // Shows the gallery; toggle flips the tag list, else an open list stays open.
    void setAllToolsExpanded(bool toggle);
    void dismissMenus();
    void toggleCreatorMenu();

Q_SIGNALS:
    // old: the page shown before.
    void pageChanged(HomeNavigationModel::Page old);
    void allToolsExpandedChanged();
    void menusChanged();

private:
    void setPage(Page page);
    void setExpanded(bool expanded);

    Page m_page = Page::OpenCreate;
    bool m_isAllToolsExpanded = false;
    bool m_isCreateMenuPresented = false;
    bool m_isCreatorMenuPresented = false;
};
