// Records that carry overlays across the renderer bridge: the state and commands sent to the
// runtime's overlay editor, and the runtime's reports of its state and of its selection.
#pragma once

#include "overlaystate.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// A whole overlay state for the runtime to show, with the order of the post effects when it
// changed (it lives in the control layout, which the page otherwise reads only at load).
struct SarnOverlayUpdate
{
    SarnOverlayState state;
    std::optional<QStringList> postEffectOrder;

    explicit SarnOverlayUpdate(const SarnOverlayState &state,
                               std::optional<QStringList> postEffectOrder = std::nullopt);

    // The runtime's argument: the state's object, with "postEffectOrder" when there is one.
    QString rendererJSON() const;

    bool operator==(const SarnOverlayUpdate &) const = default;
};

// An instruction to the runtime's overlay editor.
struct SarnOverlayCommand
{
    enum class Action {
        AddText,
        ToggleLayers,
        TogglePostEffects,
        FocusSelectedOptions,
        SelectOverlay,
        PerformContextAction,
    };

    // "addText", "toggleLayers", …
    static QString actionWireName(Action action);
    // Exact, case-sensitive wire names only.
    static std::optional<Action> actionFromWireName(const QString &name);

    Action action = Action::AddText;
    std::optional<QString> overlayID;
    std::optional<QString> overlayKind;
    std::optional<QString> contextAction; // the chosen context-menu item

    explicit SarnOverlayCommand(Action action, const std::optional<QString> &overlayID = {},
                                const std::optional<QString> &overlayKind = {},
                                const std::optional<QString> &contextAction = {});

    bool operator==(const SarnOverlayCommand &) const = default;
};

// The runtime's "overlay-state" report.
struct SarnOverlayRuntimeEvent
{
    SarnOverlayState state;
    QString reason; // "update" when the runtime gives none; "sync" records no undo step

    // Absent unless the body's "state" is an object.
    static std::optional<SarnOverlayRuntimeEvent> fromDictionary(const QJsonObject &body);

    bool operator==(const SarnOverlayRuntimeEvent &) const = default;
};

// The runtime's "overlay-ui-state" report: its selection, the options panel it asks for, where
// to anchor that panel, the layer a native context menu is for and the words of a text being typed
// on the canvas.
struct SarnOverlayUIRuntimeEvent
{
    // The words of a text overlay as they stand while they are typed in place.
    struct EditingText
    {
        QString overlayID;
        QString text; // as typed: not trimmed, line breaks kept

        // Absent without an object, a non-empty "overlayId" or a "text" string.
        static std::optional<EditingText> fromDictionary(const std::optional<QJsonObject> &object);

        bool operator==(const EditingText &) const = default;
    };

    struct AnchorRect
    {
        double x = 0;
        double y = 0;
        double width = 1; // never below 1
        double height = 1;

        // Absent without an object or without readable "x" and "y".
        static std::optional<AnchorRect> fromDictionary(const std::optional<QJsonObject> &object);

        bool operator==(const AnchorRect &) const = default;
    };

    struct ContextTarget
    {
        QString id;
        QString kind;
        QString selectKind; // the kind that commands about this layer carry
        QString label;
        bool locked = false;
        bool isOriginal = false;
        bool canBringToFront = false;
        bool canBringForward = false;
        bool canSendBackward = false;
        bool canSendToBack = false;

        // Absent without an object or without "id", "kind" and "selectKind".
        static std::optional<ContextTarget>
        fromDictionary(const std::optional<QJsonObject> &object);

        bool operator==(const ContextTarget &) const = default;
    };

    std::optional<QString> selectedOverlayID;
    std::optional<QString> selectedOverlayKind;
    std::optional<QString> openPanel;
    QString reason = QStringLiteral("ui");
    std::optional<AnchorRect> anchorRect;
    std::optional<ContextTarget> contextTarget;
    // Present while the page's editor of a text's words is open; absent once it closed.
    std::optional<EditingText> editingText;

    // Always gives an event; malformed members read as absent.
    static SarnOverlayUIRuntimeEvent fromDictionary(const QJsonObject &body);

    bool operator==(const SarnOverlayUIRuntimeEvent &) const = default;
};
