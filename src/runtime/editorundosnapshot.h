// What one undo step restores, and the key under which a stream of edits becomes one step.
#pragma once

#include <document/assetstate.h>
#include <document/controllayout.h>
#include <document/controls.h>
#include <document/overlaystate.h>
#include <document/renderresolution.h>
#include <document/typographystate.h>

#include <QMap>
#include <QString>

#include <atomic>
#include <optional>

// The editor state captured before an edit. Camera and projector state are left out, so undo
// never touches them. Asset and overlay states share their texts with the editor's copies, so a
// snapshot costs no copy of embedded media, and comparing two snapshots taken from one state
// does not read it.
struct SarnEditorUndoSnapshot
{
    QMap<QString, SarnControlValue> controlValues;
    SarnControlLayout controlLayout;
    // The canvas's ratio text; the number the canvas takes is worked out from it.
    std::optional<QString> selectedAspectRatio;
    SarnRenderResolution selectedRenderResolution;
    SarnAssetState assetState;
    SarnTypographyState typographyState;
    SarnOverlayState overlayState;

    // Field by field, in declaration order: the cheap fields first, the large states last.
    bool operator==(const SarnEditorUndoSnapshot &) const = default;
};

// Consecutive edits of one control, one typography axis, one post effect or one option of one
// overlay merge into one step when they come close together; the words typed in one editing of a
// text overlay merge however far apart they come, as long as no other edit comes between.
struct SarnUndoCoalescingKey
{
    enum class Kind { Control, TypographyAxis, PostEffect, OverlayOption, TextEditing };

    Kind kind = Kind::Control;
    // The control key, the axis tag, the effect key, "<overlay id>:<option>", or
    // "<overlay id>:<editing>" for one editing of a text overlay's words.
    QString text;

    static SarnUndoCoalescingKey control(const QString &key) { return {Kind::Control, key}; }
    static SarnUndoCoalescingKey typographyAxis(const QString &tag)
    {
        return {Kind::TypographyAxis, tag};
    }
    static SarnUndoCoalescingKey postEffect(const QString &key) { return {Kind::PostEffect, key}; }
    static SarnUndoCoalescingKey overlayOption(const QString &overlayID, const QString &option)
    {
        return {Kind::OverlayOption, overlayID + u':' + option};
    }
    // A key of its own for each editing begun, in this process.
    static SarnUndoCoalescingKey textEditing(const QString &overlayID)
    {
        static std::atomic<quint64> editings{0};
        return {Kind::TextEditing, overlayID + u':' + QString::number(++editings)};
    }
    // Steps under this key merge whatever time passes between them.
    bool mergesAnyTimeApart() const { return kind == Kind::TextEditing; }

    bool operator==(const SarnUndoCoalescingKey &) const = default;
};
