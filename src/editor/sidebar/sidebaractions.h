// Every request the controls sidebar makes of its editor window, as one record of closures. The
// panel and its cards hold no editor state: whatever the user asks for leaves through here. An
// empty closure means the window does not offer that request (yet, or in this mode); calling it
// does nothing.
#pragma once

#include <document/assetplayback.h>
#include <document/assetstate.h>
#include <document/controls.h>
#include <document/posteffects.h>
#include <runtime/sidebardragentity.h>

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

struct SidebarActions
{
    // Cards and items: drag and drop, hide, rename (the rename prompts are the window's).
    std::function<QString(const SarnSidebarDragEntity &)> beginDrag;
    std::function<void(const QString &draggedID, const QString &targetID)> moveCard;
    std::function<void(const QString &groupName, const QString &draggedKey,
                       const QString &targetKey)>
        moveItem;
    std::function<void()> finishDrag;
    std::function<void(const QString &cardID)> hideCard;
    std::function<void(const QString &cardID)> renameCard;
    std::function<void()> collapseAllSections;
    std::function<void()> presentManageControls;
    std::function<void()> submitUpdate;
    std::function<void()> sidebarLogoReturn;
    // The ratio and typography cards.
    std::function<void(const QString &ratio)> selectRatio;
    std::function<void()> activateBasicFonts;
    std::function<void()> loadLocalFonts;
    std::function<void(const QString &family)> setTypographyFamily;
    std::function<void(const QString &faceKey)> setTypographyFaceKey;
    std::function<void(const QString &tag, double value)> setTypographyAxisValue;
    // The camera and asset cards.
    std::function<void()> toggleCamera;
    std::function<void()> toggleCanvasFeed;
    std::function<void(SarnAssetMode mode, bool append)> pickAsset;
    std::function<void()> clearAssets;
    std::function<void(qsizetype index)> removeAsset;
    std::function<void()> togglePlayback;
    std::function<void(const SarnControl &)> triggerControlAction;
    // Asset fields (asset-type controls); append adds to the field's items, else replaces them.
    std::function<void(const SarnControl &, bool append)> pickAssetField;
    std::function<void(const SarnControl &, const QList<QUrl> &files, bool append)>
        loadAssetFieldURLs;
    std::function<void(const QString &controlKey)> clearAssetField;
    std::function<void(const QString &controlKey, qsizetype index)> removeAssetFieldItem;
    std::function<void(const QString &controlKey, SarnAssetPlaybackUpdate::Action,
                       std::optional<double> seconds)>
        updateAssetFieldPlayback;
    // Post effects.
    std::function<void(const SarnPostEffectDefinition &, double)> setPostEffectValue;
    std::function<void(const SarnPostEffectDefinition &, bool)> setPostEffectToggle;
    std::function<void(const SarnPostEffectDefinition &, int)> setPostEffectVariant;
    std::function<void(const SarnPostEffectDefinition &, const QString &)> setPostEffectColor;
    // Control items.
    std::function<void(const QString &controlKey)> hideControlItem;
    std::function<void(const QString &controlKey)> renameControlItem;
    std::function<void(const SarnControl &, const SarnControlValue &)> updateControl;
    // The header's document info popover.
    std::function<void()> presentDocumentInfo;
    std::function<void()> chooseDocumentInfoLocation;
    std::function<void()> commitDocumentInfo;
    std::function<void()> cancelDocumentInfo;

    // Calls the closure when the window offers it.
    template<typename F, typename... Args>
    static void call(const F &closure, Args &&...args)
    {
        if (closure)
            closure(std::forward<Args>(args)...);
    }
};
