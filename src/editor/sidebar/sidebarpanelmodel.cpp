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
    return u"k:"_s + controlKey;
}

SidebarPanelModel::SidebarPanelModel(QObject *parent)
    : QObject(parent)
    , m_ratioChips(sarn::sidebarRatioChips(QString()))
    , m_typography(sarn::typographyCardData(SarnTypographyState::defaultState(), false))
    // The state machines report through whatever handlers are set at the time of the report.
    , m_resizeEdge(
          [this](double width) { SidebarActions::call(m_handlers.setSidebarWidth, width); },
          {[this](sarn::SidebarHaptic pattern) { m_handlers.feedback.haptic(pattern); },
           [this](sarn::SidebarCursor cursor) { m_handlers.feedback.push(cursor); },
           [this] { m_handlers.feedback.pop(); }})
    , m_placementDrag(
          [this](SarnSidebarPlacement side) {
              SidebarActions::call(m_handlers.setSidebarPlacement, side);
          },
          {[this](sarn::SidebarHaptic pattern) { m_handlers.feedback.haptic(pattern); },
           [this](sarn::SidebarCursor cursor) { m_handlers.feedback.push(cursor); },
           [this] { m_handlers.feedback.pop(); }})
    , m_cards(new SidebarCardListModel(this))
    , m_values(new QQmlPropertyMap(this))
    , m_media(new SidebarMediaModel(this))
{}

SidebarPanelModel::~SidebarPanelModel() = default;

void SidebarPanelModel::setActions(SidebarActions actions)
{
    m_actions = std::move(actions);
    m_media->setActions(m_actions);
    Q_EMIT actionsChanged();
}

void SidebarPanelModel::setHandlers(SidebarPanelHandlers handlers)
{
    m_handlers = std::move(handlers);
}

void SidebarPanelModel::setInputs(const SidebarPanelInputs &inputs)
{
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
    const QString noticeBefore = emptyNotice();
    const QVariantMap draggedBefore = draggedItem();
    m_list = list;
    // Values and asset fields first, so rows made for new cards find their entries.
    refreshValues();
    m_media->setAssetControls(assetControls(list));
    m_cards->setEntries(list.entries);
    if (emptyNotice() != noticeBefore)
        Q_EMIT sectionListChanged();
    if (draggedItem() != draggedBefore)
        Q_EMIT draggedItemChanged();
}

void SidebarPanelModel::setControlValues(const QMap<QString, SarnControlValue> &values)
{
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

QObject *SidebarPanelModel::valuesObject() const
{
    return m_values;
}

QString SidebarPanelModel::emptyNotice() const
{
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
    m_handlers.feedback.haptic(sarn::SidebarHaptic::Generic);
    SidebarActions::call(m_actions.sidebarLogoReturn);
}

void SidebarPanelModel::presentManageControls()
{
    SidebarActions::call(m_actions.presentManageControls);
}

void SidebarPanelModel::manageButtonPressed()
{
    if (m_inputs.isStandaloneMode)
        return;
    m_handlers.feedback.haptic(sarn::SidebarHaptic::Generic);
    SidebarActions::call(m_actions.presentManageControls);
}

void SidebarPanelModel::presentDocumentInfo()
{
    if (!m_inputs.isStandaloneMode)
        SidebarActions::call(m_actions.presentDocumentInfo);
}

void SidebarPanelModel::headerDoubleClicked()
{
    if (!m_inputs.isStandaloneMode)
        SidebarActions::call(m_actions.collapseAllSections);
}

void SidebarPanelModel::toggleCardExpanded(const QString &cardID)
{
    const SidebarSectionEntry *entry = m_cards->entry(cardID);
    if (!entry)
        return;
    SidebarActions::call(m_handlers.setCardExpanded, cardID, !entry->isExpanded);
}

void SidebarPanelModel::hideCard(const QString &cardID)
{
    SidebarActions::call(m_actions.hideCard, cardID);
}

void SidebarPanelModel::renameCard(const QString &cardID)
{
    SidebarActions::call(m_actions.renameCard, cardID);
}

QString SidebarPanelModel::beginCardDrag(const QString &cardID)
{
    if (!m_actions.beginDrag)
        return {};
    return m_actions.beginDrag(SarnSidebarDragEntity::card(cardID));
}

void SidebarPanelModel::cardDropEntered(const QString &targetID)
{
    const SidebarCardDropDelegate delegate{targetID, m_list.draggedEntity, m_actions.moveCard,
                                           m_actions.finishDrag};
    delegate.dropEntered();
}

bool SidebarPanelModel::dropOnCard(const QString &targetID)
{
    const SidebarCardDropDelegate delegate{targetID, m_list.draggedEntity, m_actions.moveCard,
                                           m_actions.finishDrag};
    return delegate.performDrop();
}

void SidebarPanelModel::finishDrag()
{
    SidebarActions::call(m_actions.finishDrag);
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
    SidebarActions::call(m_actions.selectRatio, value);
}

void SidebarPanelModel::writeBasicFontsSwitch(bool isOn)
{
    SidebarActions::call(isOn ? m_actions.activateBasicFonts : m_actions.loadLocalFonts);
}

void SidebarPanelModel::writeLocalFontsSwitch(bool isOn)
{
    SidebarActions::call(isOn ? m_actions.loadLocalFonts : m_actions.activateBasicFonts);
}

void SidebarPanelModel::setTypographyFamily(const QString &family)
{
    SidebarActions::call(m_actions.setTypographyFamily, family);
}

void SidebarPanelModel::setTypographyFaceKey(const QString &faceKey)
{
    SidebarActions::call(m_actions.setTypographyFaceKey, faceKey);
}

void SidebarPanelModel::setTypographyAxisValue(const QString &tag, double value)
{
    SidebarActions::call(m_actions.setTypographyAxisValue, tag, value);
}

void SidebarPanelModel::setResizeHovering(bool inside)
{
    m_resizeEdge.setHovering(inside);
}

void SidebarPanelModel::resizeDragChanged(double translationX)
{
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
    m_resizeEdge.disappeared();
    const bool dragging = isPlacementDragging();
    const double offset = placementOffsetX();
    const double scale = placementScale();
    m_placementDrag.disappeared();
    afterPlacementStep(dragging, offset, scale);
}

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

void SidebarPanelModel::refreshValues()
{
    for (const SidebarSectionEntry &entry : m_list.entries) {
        if (!entry.card.group)
            continue;
        for (const SarnControl &control : entry.card.group->controls) {
            const QVariant shown = sarn::sidebarControlValueEntry(
                control, m_controlValues.value(control.key, control.value));
            const QString key = valueKey(control.key);
            // Only a changed entry is written, so only its row's bindings run again.
            if (m_values->value(key) != shown)
                m_values->insert(key, shown);
        }
    }
}

void SidebarPanelModel::afterPlacementStep(bool wasDragging, double offsetBefore,
                                           double scaleBefore)
{
    if (isPlacementDragging() != wasDragging || placementOffsetX() != offsetBefore ||
        placementScale() != scaleBefore)
        Q_EMIT placementChanged();
}
