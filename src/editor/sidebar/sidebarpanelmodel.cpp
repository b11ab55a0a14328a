#include "sidebarpanelmodel.h"

#include "sidebarcardlistmodel.h"

#include <QQmlPropertyMap>

SidebarPanelModel::SidebarPanelModel(QObject *parent)
    : QObject(parent)
    , m_cards(new SidebarCardListModel(this))
    , m_values(new QQmlPropertyMap(this))
{}

SidebarPanelModel::~SidebarPanelModel() = default;

void SidebarPanelModel::setActions(SidebarActions actions)
{
    m_actions = std::move(actions);
}

void SidebarPanelModel::setHandlers(SidebarPanelHandlers handlers)
{
    m_handlers = std::move(handlers);
}

void SidebarPanelModel::setInputs(const SidebarPanelInputs &inputs)
{
    m_inputs = inputs;
}

void SidebarPanelModel::setSectionList(const SidebarSectionList &) {}

void SidebarPanelModel::setControlValues(const QMap<QString, SarnControlValue> &) {}

void SidebarPanelModel::setRatio(const QString &) {}

void SidebarPanelModel::setTypography(const SarnTypographyState &, bool) {}
