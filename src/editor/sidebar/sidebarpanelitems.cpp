// The panel model's side of the group cards' rows: their edits, the number field's commit, and
// the control items' drag, hide and rename.
#include "sidebardragdrop.h"
#include "sidebarpaneldata.h"
#include "sidebarpanelmodel.h"

using namespace Qt::Literals::StringLiterals;

QVariantMap SidebarPanelModel::draggedItem() const
{
    if (!m_list.draggedEntity)
        return {};
    const SarnSidebarDragEntity::Item *item = m_list.draggedEntity->asItem();
    if (!item)
        return {};
    return {{u"groupName"_s, item->groupName}, {u"controlKey"_s, item->controlKey}};
}

bool SidebarPanelModel::updateControl(const QString &key, const QVariant &value)
{
    const SarnControl *shown = shownControl(key);
    if (!shown)
        return false;
    // A copy: the window may hand over a new list while the action runs.
    const SarnControl control = *shown;
    const SarnControlValue current = m_controlValues.value(key, control.value);
    const std::optional<SarnControlValue> next =
        sarn::sidebarControlValueFromView(control, current, value);
    if (!next)
        return false;
    SidebarActions::call(m_actions.updateControl, control, *next);
    return true;
}

void SidebarPanelModel::triggerControlAction(const QString &key)
{
    if (const SarnControl *shown = shownControl(key)) {
        const SarnControl control = *shown;
        SidebarActions::call(m_actions.triggerControlAction, control);
    }
}

bool SidebarPanelModel::commitControlNumber(const QString &key, const QString &text)
{
    const SarnControl *shown = shownControl(key);
    if (!shown || !shown->isSlider())
        return false;
    const SarnControl control = *shown;
    const SarnControlValue current = m_controlValues.value(key, control.value);
    const std::optional<double> number = sarn::committedControlNumber(
        text, sarn::sidebarSliderRange(control, current), sarn::sidebarSliderStep(control));
    if (!number)
        return false;
    // A number whatever the row's editor: the field also sits above menus and colour editors.
    SidebarActions::call(m_actions.updateControl, control, SarnControlValue::fromNumber(*number));
    return true;
}

QString SidebarPanelModel::beginItemDrag(const QString &groupName, const QString &key)
{
    if (!m_actions.beginDrag)
        return {};
    return m_actions.beginDrag(SarnSidebarDragEntity::item(groupName, key));
}

void SidebarPanelModel::itemDropEntered(const QString &groupName, const QString &targetKey)
{
    const ControlItemDropDelegate delegate{groupName, targetKey, m_list.draggedEntity,
                                           m_actions.moveItem, m_actions.finishDrag};
    delegate.dropEntered();
}

bool SidebarPanelModel::dropOnItem(const QString &groupName, const QString &targetKey)
{
    const ControlItemDropDelegate delegate{groupName, targetKey, m_list.draggedEntity,
                                           m_actions.moveItem, m_actions.finishDrag};
    return delegate.performDrop();
}

void SidebarPanelModel::hideControlItem(const QString &key)
{
    SidebarActions::call(m_actions.hideControlItem, key);
}

void SidebarPanelModel::renameControlItem(const QString &key)
{
    SidebarActions::call(m_actions.renameControlItem, key);
}

QVariantMap SidebarPanelModel::itemDragPreview(const QString &label) const
{
    return {{u"title"_s, label}, {u"subtitle"_s, u"Control"_s}};
}
