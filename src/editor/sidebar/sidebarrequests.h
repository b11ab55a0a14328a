// What the controls sidebar asks of its editor window, one interface per kind of thing the user
// does. The panel and its cards hold no editor state: every request leaves through these, and
// the window implements all of them. A request the window does not offer (yet) says so through
// a can…() the views disable their buttons by; it is never asked for then.
#pragma once

#include "sidebarplacement.h"

#include <document/assetmode.h>
#include <document/assetplayback.h>
#include <document/controls.h>
#include <document/posteffects.h>
#include <runtime/sidebardragentity.h>

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// Arranging cards and control items: dragging, moving, hiding, renaming, expanding, collapsing.
class SidebarArrangementRequests
{
public:
    virtual ~SidebarArrangementRequests() = default;

    // Starts a drag; returns the text the drag carries.
    virtual QString beginSidebarDrag(const SarnSidebarDragEntity &entity) = 0;
    virtual void moveSidebarCard(const QString &draggedID, const QString &targetID) = 0;
    virtual void moveSidebarItem(const QString &groupName, const QString &draggedKey,
                                 const QString &targetKey) = 0;
    // Ends the running drag at once.
    virtual void finishSidebarDrag() = 0;
    virtual void hideSidebarCard(const QString &cardID) = 0;
    virtual void hideControlItem(const QString &controlKey) = 0;
    // The drop on the hide target: hides the dragged card or item and ends the drag; false when
    // no drag runs (in standalone mode none ever does).
    virtual bool hideDraggedSidebarEntity() = 0;
    // The rename prompts are the window's.
    virtual void promptRenameCard(const QString &cardID) = 0;
    virtual void promptRenameControl(const QString &controlKey) = 0;
    virtual void setSidebarCardExpanded(const QString &cardID, bool expanded) = 0;
    virtual void collapseAllSidebarSections() = 0;
};

// The panel's header: the way back, the document's info and the Manage Controls sheet.
class SidebarHeaderRequests
{
public:
    virtual ~SidebarHeaderRequests() = default;

    virtual void sidebarLogoReturn() = 0;
    virtual void presentDocumentInfo() = 0;
    // Whether the window has the Manage Controls sheet; its buttons are disabled without it.
    virtual bool canManageControls() const = 0;
    // Asked only while canManageControls().
    virtual void presentManageControls() = 0;
};

// The aspect-ratio and typeface cards.
class SidebarRatioTypographyRequests
{
public:
    virtual ~SidebarRatioTypographyRequests() = default;

    // The ratio in any form the ratio chips use.
    virtual void selectAspectRatio(const QString &ratio) = 0;
    virtual void activateBasicFonts() = 0;
    virtual void loadLocalFonts() = 0;
    virtual void selectTypographyFamily(const QString &family) = 0;
    virtual void selectTypographyFace(const QString &faceKey) = 0;
    virtual void setTypographyAxisValue(const QString &tag, double value) = 0;
};

// The rows of the group cards, post effects included: a new value, or a button's action.
class SidebarControlRequests
{
public:
    virtual ~SidebarControlRequests() = default;

    virtual void setControlValue(const SarnControl &control, const SarnControlValue &value) = 0;
    virtual void triggerControlAction(const SarnControl &control) = 0;
};

// The post-effect rows of the card and of the post-effects popover.
class PostEffectRequests
{
public:
    virtual ~PostEffectRequests() = default;

    virtual void setPostEffectValue(const SarnPostEffectDefinition &definition, double value) = 0;
    virtual void setPostEffectEnabled(const SarnPostEffectDefinition &definition, bool enabled) = 0;
    virtual void setPostEffectVariant(const SarnPostEffectDefinition &definition,
                                      qint64 variant) = 0;
    virtual void setPostEffectColor(const SarnPostEffectDefinition &definition,
                                    const QString &color) = 0;
    // Every effect off; their values, variants and colours are kept.
    virtual void disableAllPostEffects() = 0;
};

// The camera card, the document's asset card and the asset fields of asset-type controls. A
// field's control carries the items the field shows; append adds to them, else replaces them.
class SidebarMediaRequests
{
public:
    virtual ~SidebarMediaRequests() = default;

    virtual void toggleCamera() = 0;
    virtual void toggleCanvasFeed() = 0;
    virtual void pickAssetFiles(SarnAssetMode mode, bool append) = 0;
    virtual void clearAssets() = 0;
    virtual void removeAssetItem(qsizetype index) = 0;
    virtual void toggleAssetPlayback() = 0;
    virtual void pickControlAssetFiles(const SarnControl &control, bool append) = 0;
    virtual void importDroppedControlAssets(const QList<QUrl> &files, const SarnControl &control,
                                            bool append) = 0;
    virtual void clearAssetField(const QString &controlKey) = 0;
    virtual void removeAssetFieldItem(const QString &controlKey, qsizetype index) = 0;
    virtual void sendAssetPlayback(const QString &controlKey,
                                   SarnAssetPlaybackUpdate::Action action,
                                   std::optional<double> seconds) = 0;
};

// The projection card, shown while projection mode is on: each request edits the projector
// surfaces of the open document.
class ProjectorCardRequests
{
public:
    virtual ~ProjectorCardRequests() = default;
    virtual void toggleProjectorHandles() = 0;
    virtual void toggleProjectorWireframe() = 0;
    virtual void createProjectorCopy() = 0;
    virtual void createProjectorMask() = 0;
    virtual void selectProjectorSurface(const QString &id) = 0;
    virtual void removeProjectorSurface(const QString &id) = 0;
    // "#" and six upper-case hexadecimal digits.
    virtual void updateProjectorMaskColor(const QString &id, const QString &color) = 0;
    // Moves the surface directly before the one at that list position.
    virtual void reorderProjectorSurface(const QString &id, qsizetype to) = 0;
    virtual void resetProjectorSurface(const QString &id) = 0;
    virtual void resetProjectorMode() = 0;
};

// The window's side of the panel, by role.
// The tool update card: its instruction as typed, and its send.
class SidebarUpdateRequests
{
public:
    virtual ~SidebarUpdateRequests() = default;
    virtual void setUpdatePrompt(const QString &prompt) = 0;
    virtual void submitToolUpdate() = 0;
};

struct SidebarRequests
{
    SidebarArrangementRequests &arrangement;
    SidebarHeaderRequests &header;
    SidebarRatioTypographyRequests &ratioTypography;
    SidebarControlRequests &controls;
    SidebarMediaRequests &media;
    sarn::SidebarGeometryRequests &geometry;
    PostEffectRequests &postEffects;
    ProjectorCardRequests &projection;
    SidebarUpdateRequests &update;
};
