// What the controls sidebar panel shows, as one object the QML views bind to: the header's
// title and save state, the cards (a diffing list model, so an edit repaints one card), the
// control values (one notifying entry per control key, so an edit repaints one row), the ratio
// chips, the typography card's choices, and the panel's width, side and placement drag. The
// editor window feeds it; every user request leaves through the window's SidebarRequests, and
// the haptic ticks and cursor pushes leave as signals. It owns no editor state.
#pragma once

#include "posteffectsmodel.h"
#include "projectioncardmodel.h"
#include "sectionlist.h"
#include "sidebarcardlistmodel.h"
#include "sidebarexternalcontrols.h"
#include "sidebarhidetargetmodel.h"
#include "sidebarmediamodel.h"
#include "sidebarplacement.h"
#include "sidebarrequests.h"
#include "updatecardmodel.h"

#include <document/controls.h>
#include <document/typographystate.h>

#include <QColor>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlPropertyMap;

// The panel's inputs from the window that are not cards, values, ratio or typography.
struct SidebarPanelInputs
{
    QString documentTitle;
    bool isCloudDocument = false;
    bool isDocumentDirty = false;
    bool isStandaloneMode = false;
    QString standaloneAppName;
    bool isOverlay = false;
    double sidebarWidth = sarn::sidebarmetrics::defaultWidth;
    sarn::SidebarWidthBounds widthRange;
    double containerWidth = 0;
    SarnSidebarPlacement side = SarnSidebarPlacement::Leading;
    bool placementLocked = false;
    // The look the window chooses; the panel applies no defaults of its own beyond these.
    bool reduceMotion = false;
    bool isDarkInterface = true;
    QColor primaryChromeColor = Qt::white;
    double panelCornerRadius = 20;
    QColor panelOverlayColor = QColor(0, 0, 0, 0);
    QColor panelStrokeColor = QColor(255, 255, 255, 31);
    QColor panelShadowColor = QColor(0, 0, 0, 64);
    QColor toolbarOverlayColor = QColor(0, 0, 0, 0);

    bool operator==(const SidebarPanelInputs &) const = default;
};

class SidebarPanelModel : public QObject, private sarn::SidebarFeedback
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The editor window makes the sidebar's model.")

    // The header and the panel's look.
    Q_PROPERTY(QString title READ title NOTIFY inputsChanged)
    Q_PROPERTY(bool isStandaloneMode READ isStandaloneMode NOTIFY inputsChanged)
    // False while the window has no Manage Controls sheet; its buttons are disabled then.
    Q_PROPERTY(bool canManageControls READ canManageControls CONSTANT)
    Q_PROPERTY(bool isCloudDocument READ isCloudDocument NOTIFY inputsChanged)
    Q_PROPERTY(QColor saveStateColor READ saveStateColor NOTIFY inputsChanged)
    Q_PROPERTY(QString saveStateLabel READ saveStateLabel NOTIFY inputsChanged)
    Q_PROPERTY(bool isDarkInterface READ isDarkInterface NOTIFY inputsChanged)
    Q_PROPERTY(QColor primaryChromeColor READ primaryChromeColor NOTIFY inputsChanged)
    Q_PROPERTY(double panelCornerRadius READ panelCornerRadius NOTIFY inputsChanged)
    Q_PROPERTY(QColor panelTint READ panelTint NOTIFY inputsChanged)
    Q_PROPERTY(QColor panelStrokeColor READ panelStrokeColor NOTIFY inputsChanged)
    Q_PROPERTY(QColor panelShadowColor READ panelShadowColor NOTIFY inputsChanged)
    Q_PROPERTY(QColor toolbarOverlayColor READ toolbarOverlayColor NOTIFY inputsChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY inputsChanged)
    Q_PROPERTY(double headerHeight READ headerHeight CONSTANT)
    Q_PROPERTY(QString placementTooltip READ placementTooltip CONSTANT)

    // Width, side, resize edge and placement drag.
    Q_PROPERTY(double width READ width NOTIFY inputsChanged)
    Q_PROPERTY(bool isTrailing READ isTrailing NOTIFY inputsChanged)
    Q_PROPERTY(double resizeStripWidth READ resizeStripWidth CONSTANT)
    Q_PROPERTY(double resizeStripOffsetX READ resizeStripOffsetX NOTIFY inputsChanged)
    Q_PROPERTY(QVariantMap panelMotion READ panelMotion NOTIFY inputsChanged)
    Q_PROPERTY(bool isPlacementDragging READ isPlacementDragging NOTIFY placementChanged)
    Q_PROPERTY(double placementOffsetX READ placementOffsetX NOTIFY placementChanged)
    Q_PROPERTY(double placementScale READ placementScale NOTIFY placementChanged)

    // The list and the cards.
    Q_PROPERTY(SidebarCardListModel *cards READ cards CONSTANT)
    Q_PROPERTY(QObject *values READ valuesObject CONSTANT)
    // The asset fields, the asset card and the camera card (a SidebarMediaModel).
    Q_PROPERTY(SidebarMediaModel *media READ media CONSTANT)
    // The projection card, while projection mode lists it.
    Q_PROPERTY(ProjectionCardModel *projection READ projection CONSTANT)
    Q_PROPERTY(UpdateCardModel *update READ update CONSTANT)
    Q_PROPERTY(SidebarHideTargetModel *hideTarget READ hideTarget CONSTANT)
    // The post-effects card's rows: the effects that are on, in the user's order.
    Q_PROPERTY(PostEffectsModel *postEffects READ postEffects CONSTANT)
    // The open session's external-control binds, word lists and listening state.
    Q_PROPERTY(SidebarExternalControls *externalControls READ externalControls CONSTANT)
    Q_PROPERTY(QString emptyNotice READ emptyNotice NOTIFY sectionListChanged)
    Q_PROPERTY(QString noControlsText READ noControlsText CONSTANT)
    Q_PROPERTY(QVariantList ratioChips READ ratioChips NOTIFY ratioChipsChanged)
    Q_PROPERTY(QVariantMap typography READ typography NOTIFY typographyChanged)
    // The control item being dragged, {groupName, controlKey}; empty while none is.
    Q_PROPERTY(QVariantMap draggedItem READ draggedItem NOTIFY draggedItemChanged)

public:
    // The values map's keys are the control keys with this in front, so that no key clashes
    // with the map's own members (keys, value, count...).
    static QString valueKey(const QString &controlKey);

    explicit SidebarPanelModel(const SidebarRequests &requests, QObject *parent = nullptr);
    ~SidebarPanelModel() override;

    // --- The window's side -------------------------------------------------------------
    // Where the panel's haptic ticks and cursor pushes go: out through the signals below.
    sarn::SidebarFeedback &feedback() { return *this; }
    void setInputs(const SidebarPanelInputs &inputs);
    // The cards in order with their separators, drag highlight and expansion.
    void setSectionList(const SidebarSectionList &list);
    // Both at once, with one pass over the controls.
    void setSectionList(const SidebarSectionList &list,
                        const QMap<QString, SarnControlValue> &values);
    // Every control value the cards show (the runtime's, else the schema's default); only
    // entries whose value changed notify.
    void setControlValues(const QMap<QString, SarnControlValue> &values);
    // The ratio text in force (any form); the chips follow it.
    void setRatio(const QString &ratio);
    void setTypography(const SarnTypographyState &state, bool isLoadingFonts);

    const SidebarPanelInputs &inputs() const { return m_inputs; }
    SidebarCardListModel *cards() const { return m_cards; }
    // Every value entry, those of closed cards written first.
    QQmlPropertyMap *values() const;
    SidebarMediaModel *media() const { return m_media; }
    ProjectionCardModel *projection() const { return m_projection; }
    UpdateCardModel *update() const { return m_update; }
    SidebarHideTargetModel *hideTarget() const { return m_hideTarget; }
    PostEffectsModel *postEffects() const { return m_postEffects; }
    SidebarExternalControls *externalControls() const { return m_externalControls; }

    // --- What QML reads ----------------------------------------------------------------
    QString title() const;
    bool isStandaloneMode() const { return m_inputs.isStandaloneMode; }
    bool canManageControls() const { return m_requests.header.canManageControls(); }
    bool isCloudDocument() const { return m_inputs.isCloudDocument; }
    QColor saveStateColor() const;
    QString saveStateLabel() const;
    bool isDarkInterface() const { return m_inputs.isDarkInterface; }
    QColor primaryChromeColor() const { return m_inputs.primaryChromeColor; }
    double panelCornerRadius() const { return m_inputs.panelCornerRadius; }
    // The overlay colour, its opacity strengthened by 1.18 over the projection layer.
    QColor panelTint() const;
    QColor panelStrokeColor() const { return m_inputs.panelStrokeColor; }
    QColor panelShadowColor() const { return m_inputs.panelShadowColor; }
    QColor toolbarOverlayColor() const { return m_inputs.toolbarOverlayColor; }
    bool reduceMotion() const { return m_inputs.reduceMotion; }
    static double headerHeight() { return sarn::sidebarmetrics::headerHeight; }
    static QString placementTooltip() { return sarn::sidebarmetrics::placementDragTooltip; }

    double width() const { return m_inputs.sidebarWidth; }
    bool isTrailing() const { return m_inputs.side == SarnSidebarPlacement::Trailing; }
    static double resizeStripWidth() { return sarn::sidebarmetrics::resizeStripWidth; }
    bool isResizing() const { return m_resizeEdge.dragStartWidth().has_value(); }
    double resizeStripOffsetX() const;
    // {isSpring, duration (ms, ease-out only), response, dampingFraction}.
    QVariantMap panelMotion() const;
    bool isPlacementDragging() const { return m_placementDrag.isDragging(); }
    double placementOffsetX() const;
    double placementScale() const;

    QObject *valuesObject() const;
    // "none", "noControlsText" or "hiddenControlsNotice".
    QString emptyNotice() const;
    static QString noControlsText() { return sarn::noControlsAvailableText; }
    // A card or item drag is running (as of the last section list).
    bool isDragging() const { return m_list.draggedEntity.has_value(); }
    QVariantList ratioChips() const { return m_ratioChips; }
    QVariantMap typography() const { return m_typography; }
    QVariantMap draggedItem() const;

    // --- What QML asks for -------------------------------------------------------------
    // The header's buttons: a tick, then the action; neither exists in standalone mode.
    Q_INVOKABLE void sidebarLogoReturn();
    Q_INVOKABLE void manageButtonPressed();
    // The hidden-controls notice's button; nothing while the window has no sheet.
    Q_INVOKABLE void presentManageControls();
    Q_INVOKABLE void presentDocumentInfo();
    // Collapses every card, except in standalone mode.
    Q_INVOKABLE void headerDoubleClicked();

    Q_INVOKABLE void toggleCardExpanded(const QString &cardID);
    Q_INVOKABLE void hideCard(const QString &cardID);
    Q_INVOKABLE void renameCard(const QString &cardID);
    // Starts a card drag; returns the text the drag carries.
    Q_INVOKABLE QString beginCardDrag(const QString &cardID);
    // A drag entered a card: a card drag of another card moves there.
    Q_INVOKABLE void cardDropEntered(const QString &targetID);
    // Something was dropped on a card: ends the drag and takes the drop.
    Q_INVOKABLE bool dropOnCard(const QString &targetID);
    // A drag ended anywhere else.
    Q_INVOKABLE void finishDrag();
    // {title, subtitle} of a card's drag preview.
    Q_INVOKABLE QVariantMap dragPreview(const QString &cardTitle) const;
    Q_INVOKABLE double dragSourceOpacity(bool isActive) const;
    Q_INVOKABLE double dragSourceScale(bool isActive) const;

    Q_INVOKABLE void selectRatio(const QString &value);
    // The font-set switches: the written position picks the action, nothing is stored.
    Q_INVOKABLE void writeBasicFontsSwitch(bool isOn);
    Q_INVOKABLE void writeLocalFontsSwitch(bool isOn);
    Q_INVOKABLE void setTypographyFamily(const QString &family);
    Q_INVOKABLE void setTypographyFaceKey(const QString &faceKey);
    Q_INVOKABLE void setTypographyAxisValue(const QString &tag, double value);

    // A row's new value (a number, flag or text), read by the control's kind; false when no
    // shown control has the key or the value does not fit the row.
    Q_INVOKABLE bool updateControl(const QString &key, const QVariant &value);
    Q_INVOKABLE void triggerControlAction(const QString &key);
    // The number field's text on Return or focus loss: reports the clamped, snapped number and
    // answers true; reports nothing and answers false when the text is no number (the field
    // then shows the current number again) or no shown slider has the key.
    Q_INVOKABLE bool commitControlNumber(const QString &key, const QString &text);
    // The colour row's hex text on Return or focus loss: reports "#RRGGBB" (three digits are
    // doubled) and answers true; reports nothing and answers false for any text that is not a
    // colour (the field then shows the current value again) or when no shown colour row has the
    // key. While typing, updateControl takes only whole six-digit colours.
    Q_INVOKABLE bool commitControlColor(const QString &key, const QString &text);

    // Control items of a group card: drag, live reorder within the group, hide and rename.
    // Starts an item drag; returns the text the drag carries.
    Q_INVOKABLE QString beginItemDrag(const QString &groupName, const QString &key);
    // A drag entered an item row: an item of the same group other than the row's moves there.
    Q_INVOKABLE void itemDropEntered(const QString &groupName, const QString &targetKey);
    // Something was dropped on an item row: ends the drag and takes the drop.
    Q_INVOKABLE bool dropOnItem(const QString &groupName, const QString &targetKey);
    Q_INVOKABLE void hideControlItem(const QString &key);
    Q_INVOKABLE void renameControlItem(const QString &key);
    // {title, subtitle} of an item's drag preview: the label over "Control".
    Q_INVOKABLE QVariantMap itemDragPreview(const QString &label) const;

    Q_INVOKABLE void setResizeHovering(bool inside);
    // translationX in scene coordinates since the press.
    Q_INVOKABLE void resizeDragChanged(double translationX);
    Q_INVOKABLE void resizeDragEnded();
    Q_INVOKABLE void resizeDoubleClicked();
    Q_INVOKABLE void setHeaderHovering(bool inside);
    // Location in the editor area's coordinates, translation since the press.
    Q_INVOKABLE void placementDragChanged(double x, double y, double translationX,
                                          double translationY);
    Q_INVOKABLE void placementDragEnded(double x, double y);
    Q_INVOKABLE void placementDragCancelled();
    // The panel left the screen: pops whatever cursor it pushed.
    Q_INVOKABLE void panelDisappeared();

Q_SIGNALS:
    // The platform's side of the strip and the header; a desktop may take none of them.
    void hapticRequested(sarn::SidebarHaptic pattern);
    void cursorPushed(sarn::SidebarCursor cursor);
    void cursorPopped();

    void inputsChanged();
    void placementChanged();
    void sectionListChanged();
    void ratioChipsChanged();
    void typographyChanged();
    void draggedItemChanged();

private:
    void haptic(sarn::SidebarHaptic pattern) override;
    void pushCursor(sarn::SidebarCursor cursor) override;
    void popCursor() override;
    const SarnControl *shownControl(const QString &key) const;
    void refreshValues() { writeValues(false); }
    // A closed card makes no rows, so the entries it never showed wait until it opens or the
    // map is asked for here: a closed card of thousands of controls would add as many
    // properties to the map while the document opens.
    void writeValues(bool closedCardsToo) const;
    // Runs a placement-drag step and tells QML what it changed.
    void afterPlacementStep(bool wasDragging, double offsetBefore, double scaleBefore);

    SidebarRequests m_requests;
    SidebarPanelInputs m_inputs;
    SidebarSectionList m_list;
    QMap<QString, SarnControlValue> m_controlValues;
    QVariantList m_ratioChips;
    QVariantMap m_typography;
    sarn::SidebarResizeEdge m_resizeEdge;
    sarn::SidebarPlacementDrag m_placementDrag;
    SidebarCardListModel *m_cards = nullptr;
    QQmlPropertyMap *m_values = nullptr;
    // Entries of closed cards are not in the map yet.
    mutable bool m_valuesLeftOut = false;
    SidebarMediaModel *m_media = nullptr;
    ProjectionCardModel *m_projection = nullptr;
    UpdateCardModel *m_update = nullptr;
    SidebarHideTargetModel *m_hideTarget = nullptr;
    PostEffectsModel *m_postEffects = nullptr;
    SidebarExternalControls *m_externalControls = nullptr;
};
