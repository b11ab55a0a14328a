/*
 * Holds the sidebar panel's state between the editor window and QML. The window pushes in inputs,
 * section lists, values, ratio and typography, and the setters compare old and new state before
 * they emit. Calls from QML go the other way: they look up the card or control where needed and
 * pass a request to m_requests, leaving the held list and values alone, so the view follows once
 * the window feeds the result back. Drag state and value entries are read from m_list, but lookups
 * by key go through m_cards, so setSectionList has to update both.
 */
#include "sidebarpanelmodel.h"

#include "sidebardragdrop.h"
#include "sidebarpaneldata.h"

#include <runtime/observedstore.h>

#include <QQmlPropertyMap>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The asset-type controls of the group cards shown, in card order.
QList<SarnControl> assetControls(const SidebarSectionList &list)
{
    QList<SarnControl> controls;
    for (const SidebarSectionEntry &entry : list.entries) {
        // Cards without a control group have no controls to offer, and reading their empty group
        // would be undefined.
        if (!entry.card.group)
            continue;
        for (const SarnControl &control : entry.card.group->controls) {
            if (control.isAsset())
                controls.append(control);
        }
    }
    return controls;
}

} // namespace

QString SidebarPanelModel::valueKey(const QString &controlKey)
{
    // A control keyed "count" is stored as "k:count", which stays apart from QQmlPropertyMap's own
    // count. Reads and writes of the map must both go through this function.
    return u"k:"_s + controlKey;
}

// The child models have this object as parent, so QObject's destructor deletes them. That runs
// after this class's members and its SidebarFeedback base are gone, so a child given feedback()
// must not use it while being destroyed.
SidebarPanelModel::SidebarPanelModel(const SidebarRequests &requests, QObject *parent)
    : QObject(parent)
    , m_requests(requests)
    , m_ratioChips(sarn::sidebarRatioChips(QString()))
    , m_typography(sarn::typographyCardData(SarnTypographyState::defaultState(), false))
    , m_resizeEdge(requests.geometry, feedback())
    , m_placementDrag(requests.geometry, feedback())
    , m_cards(new SidebarCardListModel(this))
    , m_values(new QQmlPropertyMap(this))
    , m_media(new SidebarMediaModel(requests.media, this))
    , m_projection(new ProjectionCardModel(requests.projection, this))
    , m_update(new UpdateCardModel(requests.update, this))
    , m_hideTarget(new SidebarHideTargetModel(requests.arrangement, feedback(), this))
    , m_postEffects(new PostEffectsModel(requests.postEffects, this))
    , m_externalControls(new SidebarExternalControls(this))
{}

SidebarPanelModel::~SidebarPanelModel() = default;

void SidebarPanelModel::setInputs(const SidebarPanelInputs &inputs)
{
    // Offset and scale are computed from the inputs too (container width, sidebar width, reduced
    // motion) but notify through placementChanged. They are read before the store so that, say, a
    // new container width also moves the panel when it alters the offset.
    const double offsetBefore = placementOffsetX();
    const double scaleBefore = placementScale();
    if (!sarn::storeIfChanged(m_inputs, inputs))
        return;
    Q_EMIT inputsChanged();
    if (placementOffsetX() != offsetBefore || placementScale() != scaleBefore)
        Q_EMIT placementChanged();
}

void SidebarPanelModel::setSectionList(const SidebarSectionList &list)
{
    // The held values are passed by reference, so the other overload assigns m_controlValues to
    // itself, which leaves a QMap unchanged.
    setSectionList(list, m_controlValues);
}

void SidebarPanelModel::setSectionList(const SidebarSectionList &list,
                                       const QMap<QString, SarnControlValue> &values)
{
    m_controlValues = values;
    // Both are computed from m_list, so they must be read before the new list replaces it;
    // afterwards there would be nothing to compare with.
    const QString noticeBefore = emptyNotice();
    const QVariantMap draggedBefore = draggedItem();
    m_list = list;
    // Values and asset fields first, so rows made for new cards find their entries.
    refreshValues();
    m_media->setAssetControls(assetControls(list));
    m_cards->setEntries(list.entries);
    // isDragging() reads m_list, so this has to come after the assignment above.
    m_hideTarget->setDragging(isDragging());
    // sectionListChanged serves only the emptyNotice property. The cards are handed to m_cards, so
    // a list that changes cards but not the notice does not emit it.
    if (emptyNotice() != noticeBefore)
        Q_EMIT sectionListChanged();
    if (draggedItem() != draggedBefore)
        Q_EMIT draggedItemChanged();
}

void SidebarPanelModel::setControlValues(const QMap<QString, SarnControlValue> &values)
{
    // An equal map ends here, which saves the walk over every control in writeValues.
    if (values == m_controlValues)
        return;
    m_controlValues = values;
    refreshValues();
}

void SidebarPanelModel::setRatio(const QString &ratio)
{
    if (sarn::storeIfChanged(m_ratioChips, sarn::sidebarRatioChips(ratio)))
        Q_EMIT ratioChipsChanged();
}

void SidebarPanelModel::setTypography(const SarnTypographyState &state, bool isLoadingFonts)
{
    if (sarn::storeIfChanged(m_typography, sarn::typographyCardData(state, isLoadingFonts)))
        Q_EMIT typographyChanged();
}

QString SidebarPanelModel::title() const
{
    return m_inputs.isStandaloneMode ? m_inputs.standaloneAppName : m_inputs.documentTitle;
}

QColor SidebarPanelModel::saveStateColor() const
{
    return sarn::sidebarSaveStateColor(m_inputs.isDocumentDirty);
}

QString SidebarPanelModel::saveStateLabel() const
{
    return sarn::sidebarSaveStateLabel(m_inputs.isCloudDocument, m_inputs.isDocumentDirty);
}

QColor SidebarPanelModel::panelTint() const
{
    QColor tint = m_inputs.panelOverlayColor;
    // An alpha of 0.5 becomes 0.59, while 0.9 would give 1.062 and is capped at 1, the top of the
    // range setAlphaF accepts. A fully transparent colour stays transparent.
    if (m_inputs.isOverlay)
        tint.setAlphaF(std::min(1.0f, tint.alphaF() * 1.18f));
    return tint;
}

double SidebarPanelModel::resizeStripOffsetX() const
{
    return sarn::SidebarResizeEdge::stripOffsetX(m_inputs.side);
}

QVariantMap SidebarPanelModel::panelMotion() const
{
    const sarn::SidebarMotion motion = sarn::sidebarPanelMotion(m_inputs.reduceMotion);
    // The motion's duration is multiplied by 1000 to give milliseconds, so 0.25 becomes 250. All
    // four keys are filled for either curve, and isSpring tells the view which of them to use.
    return {{u"isSpring"_s, motion.curve == sarn::SidebarMotion::Curve::Spring},
            {u"duration"_s, motion.duration * 1000},
            {u"response"_s, motion.response},
            {u"dampingFraction"_s, motion.dampingFraction}};
}

double SidebarPanelModel::placementOffsetX() const
{
    return m_placementDrag.panelOffsetX(m_inputs.containerWidth, m_inputs.sidebarWidth);
}

double SidebarPanelModel::placementScale() const
{
    return m_placementDrag.panelScale(m_inputs.reduceMotion);
}

QQmlPropertyMap *SidebarPanelModel::values() const
{
    // Fills in the entries that earlier passes skipped for closed cards, so a caller gets the
    // complete map. The flag keeps later calls cheap until a pass skips entries again.
    if (m_valuesLeftOut)
        writeValues(true);
    return m_values;
}

QObject *SidebarPanelModel::valuesObject() const
{
    // Rows read only the entries of open cards, which are always written.
    return m_values;
}

QString SidebarPanelModel::emptyNotice() const
{
    // With no default case, a compiler that checks enum switches can point here when a notice is
    // added. The strings are what QML compares against, so they must change together with the
    // views.
    switch (m_list.emptyNotice) {
    case SidebarSectionList::EmptyNotice::NoControlsText:
        return u"noControlsText"_s;
    case SidebarSectionList::EmptyNotice::HiddenControlsNotice:
        return u"hiddenControlsNotice"_s;
    case SidebarSectionList::EmptyNotice::None:
        break;
    }
    return u"none"_s;
}

void SidebarPanelModel::sidebarLogoReturn()
{
    if (m_inputs.isStandaloneMode)
        return;
    haptic(sarn::SidebarHaptic::Generic);
    m_requests.header.sidebarLogoReturn();
}

void SidebarPanelModel::presentManageControls()
{
    // Unlike manageButtonPressed, this gives no tick and also works in standalone mode, as long as
    // the window can show the sheet.
    if (canManageControls())
        m_requests.header.presentManageControls();
}

void SidebarPanelModel::manageButtonPressed()
{
    if (m_inputs.isStandaloneMode || !canManageControls())
        return;
    haptic(sarn::SidebarHaptic::Generic);
    m_requests.header.presentManageControls();
}

void SidebarPanelModel::presentDocumentInfo()
{
    if (!m_inputs.isStandaloneMode)
        m_requests.header.presentDocumentInfo();
}

void SidebarPanelModel::headerDoubleClicked()
{
    if (!m_inputs.isStandaloneMode)
        m_requests.arrangement.collapseAllSidebarSections();
}

void SidebarPanelModel::toggleCardExpanded(const QString &cardID)
{
    // Asks for the opposite of the expansion state in the card's current entry: an open card sends
    // false. The entry itself changes with the next section list, and an unknown ID sends nothing.
    if (const SidebarSectionEntry *entry = m_cards->entry(cardID))
        m_requests.arrangement.setSidebarCardExpanded(cardID, !entry->isExpanded);
}

void SidebarPanelModel::hideCard(const QString &cardID)
{
    m_requests.arrangement.hideSidebarCard(cardID);
}

void SidebarPanelModel::renameCard(const QString &cardID)
{
    m_requests.arrangement.promptRenameCard(cardID);
}

QString SidebarPanelModel::beginCardDrag(const QString &cardID)
{
    // The drag is not recorded here. isDragging() and draggedItem() follow once the window sends a
    // section list that carries the dragged entity.
    return m_requests.arrangement.beginSidebarDrag(SarnSidebarDragEntity::card(cardID));
}

void SidebarPanelModel::cardDropEntered(const QString &targetID)
{
    // The source of the move is the entity in the last section list, so the window must have sent
    // that list before a target can act on the drag.
    SidebarDropTarget::card(targetID).dropEntered(m_list.draggedEntity, m_requests.arrangement);
}

bool SidebarPanelModel::dropOnCard(const QString &targetID)
{
    return SidebarDropTarget::card(targetID).performDrop(m_list.draggedEntity,
                                                         m_requests.arrangement);
}

void SidebarPanelModel::finishDrag()
{
    m_requests.arrangement.finishSidebarDrag();
}

QVariantMap SidebarPanelModel::dragPreview(const QString &cardTitle) const
{
    const SidebarDragPreviewText text = sarn::sidebarCardDragPreview(cardTitle);
    return {{u"title"_s, text.title}, {u"subtitle"_s, text.subtitle}};
}

double SidebarPanelModel::dragSourceOpacity(bool isActive) const
{
    return sarn::sidebarDragSourceOpacity(isActive);
}

double SidebarPanelModel::dragSourceScale(bool isActive) const
{
    return sarn::sidebarDragSourceScale(isActive, m_inputs.reduceMotion);
}

void SidebarPanelModel::selectRatio(const QString &value)
{
    m_requests.ratioTypography.selectAspectRatio(value);
}

void SidebarPanelModel::writeBasicFontsSwitch(bool isOn)
{
    // The two switches are opposites: turning basic fonts on calls writeLocalFontsSwitch(false),
    // which activates the basic fonts, and turning them off loads the local ones.
    writeLocalFontsSwitch(!isOn);
}

void SidebarPanelModel::writeLocalFontsSwitch(bool isOn)
{
    if (isOn)
        m_requests.ratioTypography.loadLocalFonts();
    else
        m_requests.ratioTypography.activateBasicFonts();
}

void SidebarPanelModel::setTypographyFamily(const QString &family)
{
    m_requests.ratioTypography.selectTypographyFamily(family);
}

void SidebarPanelModel::setTypographyFaceKey(const QString &faceKey)
{
    m_requests.ratioTypography.selectTypographyFace(faceKey);
}

void SidebarPanelModel::setTypographyAxisValue(const QString &tag, double value)
{
    m_requests.ratioTypography.setTypographyAxisValue(tag, value);
}

void SidebarPanelModel::setResizeHovering(bool inside)
{
    m_resizeEdge.setHovering(inside);
}

void SidebarPanelModel::resizeDragChanged(double translationX)
{
    // Width, bounds and side are taken from m_inputs at each step, so inputs that change during
    // the drag count from the next step on.
    m_resizeEdge.dragChanged(translationX, m_inputs.sidebarWidth, m_inputs.widthRange,
                             m_inputs.side);
}

void SidebarPanelModel::resizeDragEnded()
{
    m_resizeEdge.dragEnded();
}

void SidebarPanelModel::resizeDoubleClicked()
{
    m_resizeEdge.doubleClicked();
}

void SidebarPanelModel::setHeaderHovering(bool inside)
{
    m_placementDrag.setHeaderHovering(inside);
}

void SidebarPanelModel::placementDragChanged(double x, double y, double translationX,
                                             double translationY)
{
    // The step changes m_placementDrag in place, so the three values QML reads are saved first. At
    // the start of a drag the flag going from false to true is enough to notify, even if the
    // offset has not moved yet.
    const bool dragging = isPlacementDragging();
    const double offset = placementOffsetX();
    const double scale = placementScale();
    m_placementDrag.dragChanged({x, y}, {translationX, translationY}, m_inputs.containerWidth,
                                m_inputs.side, m_inputs.placementLocked);
    afterPlacementStep(dragging, offset, scale);
}

void SidebarPanelModel::placementDragEnded(double x, double y)
{
    const bool dragging = isPlacementDragging();
    const double offset = placementOffsetX();
    const double scale = placementScale();
    m_placementDrag.dragEnded({x, y}, m_inputs.containerWidth, m_inputs.side);
    // Compares against the values saved above and emits at most one placementChanged, however many
    // of the three differ.
    afterPlacementStep(dragging, offset, scale);
}

void SidebarPanelModel::placementDragCancelled()
{
    const bool dragging = isPlacementDragging();
    const double offset = placementOffsetX();
    const double scale = placementScale();
    m_placementDrag.cancel();
    afterPlacementStep(dragging, offset, scale);
}

void SidebarPanelModel::panelDisappeared()
{
    // The resize edge needs no saved values: the placement flag, offset and scale are read from
    // m_placementDrag and m_inputs, so only the step below can change them here.
    m_resizeEdge.disappeared();
    const bool dragging = isPlacementDragging();
    const double offset = placementOffsetX();
    const double scale = placementScale();
    m_placementDrag.disappeared();
    afterPlacementStep(dragging, offset, scale);
}

// Reached through the SidebarFeedback reference that feedback() hands to the resize edge, the
// placement drag and the hide target, and called directly by the header buttons.
void SidebarPanelModel::haptic(sarn::SidebarHaptic pattern)
{
    Q_EMIT hapticRequested(pattern);
}

void SidebarPanelModel::pushCursor(sarn::SidebarCursor cursor)
{
    Q_EMIT cursorPushed(cursor);
}

void SidebarPanelModel::popCursor()
{
    Q_EMIT cursorPopped();
}

// Returns a pointer into the entries m_cards holds, valid only until setEntries replaces them, so
// callers copy the control before sending a request. Controls of closed cards are found as well.
// If two controls share a key, the first in card order wins.
const SarnControl *SidebarPanelModel::shownControl(const QString &key) const
{
    for (const SidebarSectionEntry &entry : m_cards->entries()) {
        if (!entry.card.group)
            continue;
        for (const SarnControl &control : entry.card.group->controls) {
            if (control.key == key)
                return &control;
        }
    }
    return nullptr;
}

// Walks the controls of the current list and collects the entries that differ from the map, then
// inserts them together. It is const because values() calls it on demand, which is why the flag it
// sets is mutable.
void SidebarPanelModel::writeValues(bool closedCardsToo) const
{
    QVariantHash changed;
    bool leftOut = false;
    for (const SidebarSectionEntry &entry : m_list.entries) {
        if (!entry.card.group)
            continue;
        for (const SarnControl &control : entry.card.group->controls) {
            const QString key = valueKey(control.key);
            const QVariant held = m_values->value(key);
            // An invalid QVariant means the key was never written. A closed card's controls are
            // skipped only in that case: once a card has been open its entries exist, and they are
            // kept up to date after it closes, ready for when it opens again.
            if (!held.isValid() && !entry.isExpanded && !closedCardsToo) {
                leftOut = true;
                continue;
            }
            const QVariant shown = sarn::sidebarControlValueEntry(
                control, m_controlValues.value(control.key, control.value));
            // Only a changed entry is written, so only its row's bindings run again.
            if (held != shown)
                changed.insert(key, shown);
        }
    }
    // Worked out afresh in each pass, so it drops back to false when the list no longer has
    // unwritten closed cards. A pass with closedCardsToo skips nothing and always ends with false.
    m_valuesLeftOut = leftOut;
    // At once: each new key rebuilds the map's meta-object, which one by one costs the square
    // of the number of controls.
    if (!changed.isEmpty())
        m_values->insert(changed);
}

void SidebarPanelModel::afterPlacementStep(bool wasDragging, double offsetBefore,
                                           double scaleBefore)
{
    // Exact comparison of doubles is enough here, since unchanged state gives the same result
    // again and any real difference should reach QML.
    if (isPlacementDragging() != wasDragging || placementOffsetX() != offsetBefore ||
        placementScale() != scaleBefore)
        Q_EMIT placementChanged();
}

// --- The group cards' rows: their edits, the number and colour fields' commits, and the control
// items' drag, hide and rename.

QVariantMap SidebarPanelModel::draggedItem() const
{
    // An empty map covers both no drag and the drag of something other than a control item, such
    // as a card. setSectionList compares this map from before and after a new list to decide on
    // draggedItemChanged.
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
    // The conversion gets the value in force along with the new one, taken from the control itself
    // when the window has sent none for this key.
    const SarnControlValue current = m_controlValues.value(key, control.value);
    const std::optional<SarnControlValue> next =
        sarn::sidebarControlValueFromView(control, current, value);
    // A value that does not convert is dropped before any request is made, and false tells the row
    // so.
    if (!next)
        return false;
    m_requests.controls.setControlValue(control, *next);
    return true;
}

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
    // The slider test comes before the text is read, so even a valid number is refused for other
    // controls.
    if (!shown || !shown->isSlider())
        return false;
    const SarnControl control = *shown;
    const SarnControlValue current = m_controlValues.value(key, control.value);
    const std::optional<double> number = sarn::committedControlNumber(
        text, sarn::sliderRange(control, current), sarn::sliderStep(control));
    if (!number)
        return false;
    // A number whatever the row's editor: the field also sits above menus and colour editors.
    m_requests.controls.setControlValue(control, SarnControlValue::fromNumber(*number));
    return true;
}

bool SidebarPanelModel::commitControlColor(const QString &key, const QString &text)
{
    const SarnControl *shown = shownControl(key);
    // A missing control is tested first, because the row kind is read through the pointer.
    if (!shown || sarn::sidebarControlRowKind(*shown) != u"color")
        return false;
    const std::optional<QString> color = sarn::controlColorText(text, true);
    if (!color)
        return false;
    const SarnControl control = *shown;
    // Sends the text controlColorText returned, not what the user typed, so the window receives
    // the normalised form.
    m_requests.controls.setControlValue(control, SarnControlValue::fromText(*color));
    return true;
}

QString SidebarPanelModel::beginItemDrag(const QString &groupName, const QString &key)
{
    return m_requests.arrangement.beginSidebarDrag(SarnSidebarDragEntity::item(groupName, key));
}

void SidebarPanelModel::itemDropEntered(const QString &groupName, const QString &targetKey)
{
    // The group name goes into the target along with the key, because reordering works within one
    // group.
    SidebarDropTarget::item(groupName, targetKey)
        .dropEntered(m_list.draggedEntity, m_requests.arrangement);
}

bool SidebarPanelModel::dropOnItem(const QString &groupName, const QString &targetKey)
{
    // The result of performDrop goes back to QML as the answer to whether the drop was taken.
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
