// The panel model's side of the group cards' rows: their edits, the number and colour fields'
// commits, and the control items' drag, hide and rename.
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

// Turns the row's value into a SarnControlValue and passes it on as a request. m_controlValues is
// not touched here, so the model's entry for the row changes only after the window feeds the new
// value back.
bool SidebarPanelModel::updateControl(const QString &key, const QVariant &value)
{
    const SarnControl *shown = shownControl(key);
    if (!shown)
        return false;
    // A copy: the window may hand over a new list while the action runs.
    const SarnControl control = *shown;
    // The control's own value stands in when the map has no entry for the key, the same fallback
    // writeValues uses for what the row shows.
    const SarnControlValue current = m_controlValues.value(key, control.value);
    const std::optional<SarnControlValue> next =
        sarn::sidebarControlValueFromView(control, current, value);
    if (!next)
        return false;
    m_requests.controls.setControlValue(control, *next);
    return true;
}

// A key that no shown card has does nothing. The control is copied before the call for the same
// reason as in updateControl.
void SidebarPanelModel::triggerControlAction(const QString &key)
{
    if (const SarnControl *shown = shownControl(key)) {
        const SarnControl control = *shown;
        m_requests.controls.triggerControlAction(control);
    }
}

bool SidebarPanelModel::commitControlNumber(const QString &key, const QString &text)
{
    const SarnControl *shown = shownControl(key);
    if (!shown || !shown->isSlider())
        return false;
    const SarnControl control = *shown;
    const SarnControlValue current = m_controlValues.value(key, control.value);
    // The range is worked out from the current value as well as the control, so the value in force
    // has to be looked up first.
    const std::optional<double> number = sarn::committedControlNumber(
        text, sarn::sidebarSliderRange(control, current), sarn::sidebarSliderStep(control));
    if (!number)
        return false;
    // A number whatever the row's editor: the field also sits above menus and colour editors.
    m_requests.controls.setControlValue(control, SarnControlValue::fromNumber(*number));
    return true;
}

bool SidebarPanelModel::commitControlColor(const QString &key, const QString &text)
{
    const SarnControl *shown = shownControl(key);
    // The test is on the kind of row the control gets, so a control shown with another editor is
    // refused even if its text is a valid colour.
    if (!shown || sarn::sidebarControlRowKind(*shown) != u"color")
        return false;
    const std::optional<QString> color = sarn::controlColorText(text, true);
    if (!color)
        return false;
    // The copy can wait until the text has parsed: only the request below can lead to a new list
    // that replaces the control behind the pointer.
    const SarnControl control = *shown;
    m_requests.controls.setControlValue(control, SarnControlValue::fromText(*color));
    return true;
}

QString SidebarPanelModel::beginItemDrag(const QString &groupName, const QString &key)
{
    return m_requests.arrangement.beginSidebarDrag(SarnSidebarDragEntity::item(groupName, key));
}

void SidebarPanelModel::itemDropEntered(const QString &groupName, const QString &targetKey)
{
    // The target is built from this row, while the source is the drag entity of the last section
    // list, which is empty when no drag is running.
    SidebarDropTarget::item(groupName, targetKey)
        .dropEntered(m_list.draggedEntity, m_requests.arrangement);
}

bool SidebarPanelModel::dropOnItem(const QString &groupName, const QString &targetKey)
{
    return SidebarDropTarget::item(groupName, targetKey)
        .performDrop(m_list.draggedEntity, m_requests.arrangement);
}

void SidebarPanelModel::hideControlItem(const QString &key)
{
    m_requests.arrangement.hideControlItem(key);
}

void SidebarPanelModel::renameControlItem(const QString &key)
{
    m_requests.arrangement.promptRenameControl(key);
}

QVariantMap SidebarPanelModel::itemDragPreview(const QString &label) const
{
    return {{u"title"_s, label}, {u"subtitle"_s, u"Control"_s}};
}
