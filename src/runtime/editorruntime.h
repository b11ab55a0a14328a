// The live editor state of one open document: what the panels edit and show, the sidebar's drag
// and expansion state and the editor's flags. Its records for the renderer leave as one signal,
// one emission per record, and are not kept.
//
// The object has no behaviour of its own. Observed properties notify only when a set changes the
// value by the type's equality, and always for in-place edits. Every edit and batching step is
// done by the code that holds the runtime (see controlupdatebatcher.h for the timed pushes).
#pragma once

#include "rendererrecord.h"
#include "sidebardragentity.h"
#include "typographyfontinventory.h"

#include <document/controls.h>
#include <document/overlaystate.h>
#include <projection/projectorstate.h>

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

// State can be written in two ways. The setters replace a whole value and compare it first, which
// suits values built elsewhere; the edit functions change the stored value where it lies and skip
// the comparison, which suits small changes to large states. The font inventory, the dragged
// entity, the flags and the update texts have only setters. A new observed property needs its
// field, getter, signal and setter kept in step with its Q_PROPERTY entry.
class EditorRuntime : public QObject
{
    Q_OBJECT

    // clang-format off
    // Live values.
    Q_PROPERTY(QMap<QString, SarnControlValue> controlValues
               READ controlValues
               WRITE setControlValues
               NOTIFY controlValuesChanged)
    Q_PROPERTY(SarnTypographyState typographyState
               READ typographyState
               WRITE setTypographyState
               NOTIFY typographyStateChanged)
    Q_PROPERTY(SarnTypographyFontInventory typographyFontInventory
               READ typographyFontInventory
               WRITE setTypographyFontInventory
               NOTIFY typographyFontInventoryChanged)
    Q_PROPERTY(SarnAssetState assetState
               READ assetState
               WRITE setAssetState
               NOTIFY assetStateChanged)
    Q_PROPERTY(QMap<QString, SarnAssetPlaybackState> assetPlaybackStates
               READ assetPlaybackStates
               WRITE setAssetPlaybackStates
               NOTIFY assetPlaybackStatesChanged)
    Q_PROPERTY(SarnOverlayState overlayState
               READ overlayState
               WRITE setOverlayState
               NOTIFY overlayStateChanged)
    Q_PROPERTY(SarnWebcamState webcamState
               READ webcamState
               WRITE setWebcamState
               NOTIFY webcamStateChanged)
    Q_PROPERTY(SarnProjectorState projectorState
               READ projectorState
               WRITE setProjectorState
               NOTIFY projectorStateChanged)

    // Sidebar.
    Q_PROPERTY(std::optional<SarnSidebarDragEntity> draggedSidebarEntity
               READ draggedSidebarEntity
               WRITE setDraggedSidebarEntity
               NOTIFY draggedSidebarEntityChanged)
    Q_PROPERTY(QSet<QString> expandedSidebarCardIDs
               READ expandedSidebarCardIDs
               WRITE setExpandedSidebarCardIDs
               NOTIFY expandedSidebarCardIDsChanged)
    Q_PROPERTY(std::optional<QSet<QString>> sidebarDragExpandedCardSnapshot
               READ sidebarDragExpandedCardSnapshot
               WRITE setSidebarDragExpandedCardSnapshot
               NOTIFY sidebarDragExpandedCardSnapshotChanged)

    // Editor flags and the tool-update request.
    Q_PROPERTY(bool isLoadingTypographyFonts
               READ isLoadingTypographyFonts
               WRITE setIsLoadingTypographyFonts
               NOTIFY isLoadingTypographyFontsChanged)
    Q_PROPERTY(bool isLoadingAssets
               READ isLoadingAssets
               WRITE setIsLoadingAssets
               NOTIFY isLoadingAssetsChanged)
    Q_PROPERTY(bool isDocumentDirty
               READ isDocumentDirty
               WRITE setIsDocumentDirty
               NOTIFY isDocumentDirtyChanged)
    Q_PROPERTY(QString updatePrompt
               READ updatePrompt
               WRITE setUpdatePrompt
               NOTIFY updatePromptChanged)
    Q_PROPERTY(bool isUpdatingSarn
               READ isUpdatingSarn
               WRITE setIsUpdatingSarn
               NOTIFY isUpdatingSarnChanged)
    Q_PROPERTY(std::optional<QString> updateErrorMessage
               READ updateErrorMessage
               WRITE setUpdateErrorMessage
               NOTIFY updateErrorMessageChanged)

    // clang-format on

public:
    // The batcher and the drag scheduler keep plain references to this object and give it to the
    // clock as context, so a callback still waiting when it is destroyed does not run.
    explicit EditorRuntime(QObject *parent = nullptr);

    // The getters of larger values return references to the fields, not snapshots. A reference
    // held across a set or an edit shows the new contents, so copy the value to compare old with
    // new, and do not keep iterators into it over such a call.
    const QMap<QString, SarnControlValue> &controlValues() const { return m_controlValues; }
    const SarnTypographyState &typographyState() const { return m_typographyState; }
    const SarnTypographyFontInventory &typographyFontInventory() const
    {
        return m_typographyFontInventory;
    }
    const SarnAssetState &assetState() const { return m_assetState; }
    const QMap<QString, SarnAssetPlaybackState> &assetPlaybackStates() const
    {
        return m_assetPlaybackStates;
    }
    const SarnOverlayState &overlayState() const { return m_overlayState; }
    const SarnWebcamState &webcamState() const { return m_webcamState; }
    const SarnProjectorState &projectorState() const { return m_projectorState; }
    // Holds a value while a drag is under way. SidebarDragEndScheduler tests it when its delay is
    // over and leaves everything alone if it is already empty.
    const std::optional<SarnSidebarDragEntity> &draggedSidebarEntity() const
    {
        return m_draggedSidebarEntity;
    }
    const QSet<QString> &expandedSidebarCardIDs() const { return m_expandedSidebarCardIDs; }
    // What clearSidebarDragState() puts back into the expanded cards when a drag ends. Without a
    // snapshot the expanded cards stay as they are.
    const std::optional<QSet<QString>> &sidebarDragExpandedCardSnapshot() const
    {
        return m_sidebarDragExpandedCardSnapshot;
    }
    bool isLoadingTypographyFonts() const { return m_isLoadingTypographyFonts; }
    bool isLoadingAssets() const { return m_isLoadingAssets; }
    bool isDocumentDirty() const { return m_isDocumentDirty; }
    const QString &updatePrompt() const { return m_updatePrompt; }
    bool isUpdatingSarn() const { return m_isUpdatingSarn; }
    // Absent means there is no message, which differs from a message that is an empty string, so
    // test has_value() and not the text.
    const std::optional<QString> &updateErrorMessage() const { return m_updateErrorMessage; }

    // Setters store the value and notify only when it differs from the stored one.
    void setControlValues(const QMap<QString, SarnControlValue> &values);
    void setTypographyState(const SarnTypographyState &state);
    // The inventory has no in-place edit: changing one part means building a whole new inventory
    // and passing it here.
    void setTypographyFontInventory(const SarnTypographyFontInventory &inventory);
    void setAssetState(const SarnAssetState &state);
    void setAssetPlaybackStates(const QMap<QString, SarnAssetPlaybackState> &states);
    void setOverlayState(const SarnOverlayState &state);
    void setWebcamState(const SarnWebcamState &state);
    void setProjectorState(const SarnProjectorState &state);
    // Pass std::nullopt to end the drag. This touches neither the snapshot nor the expanded cards,
    // so a caller that ends a drag by hand must handle those as well.
    void setDraggedSidebarEntity(const std::optional<SarnSidebarDragEntity> &entity);
    void setExpandedSidebarCardIDs(const QSet<QString> &ids);
    void setSidebarDragExpandedCardSnapshot(const std::optional<QSet<QString>> &snapshot);
    void setIsLoadingTypographyFonts(bool loading);
    void setIsLoadingAssets(bool loading);
    // Only a flip notifies: marking a dirty document dirty again is silent, so the signal cannot
    // be used to count edits.
    void setIsDocumentDirty(bool dirty);
    void setUpdatePrompt(const QString &prompt);
    void setIsUpdatingSarn(bool updating);
    void setUpdateErrorMessage(const std::optional<QString> &message);

    // A record for the renderer, handed on once as recordReady.
    void send(const RendererRecord &record);

    // In-place edits: the callable receives the stored value by reference. They always notify,
    // without comparing, and never copy the value (states can hold megabytes of media).
    template<typename Edit>
    void editControlValues(Edit &&edit)
    {
        // The callable is passed on as an lvalue, so temporaries and named callables both work and
        // neither is copied. QMap shares its data implicitly: if someone still holds a copy of the
        // map, the first write through the reference detaches it and that copy keeps the old
        // values.
        editInPlace(m_controlValues, edit, &EditorRuntime::controlValuesChanged);
    }
    template<typename Edit>
    void editTypographyState(Edit &&edit)
    {
        // What the callable returns is ignored, so it cannot report that nothing changed and hold
        // back the signal. Check beforehand whether an edit is needed if a needless notification
        // would matter.
        editInPlace(m_typographyState, edit, &EditorRuntime::typographyStateChanged);
    }
    template<typename Edit>
    void editAssetState(Edit &&edit)
    {
        editInPlace(m_assetState, edit, &EditorRuntime::assetStateChanged);
    }
    template<typename Edit>
    void editAssetPlaybackStates(Edit &&edit)
    {
        // On the reference, QMap's operator[] inserts a default entry for a key that is absent. An
        // edit meant for existing entries should look them up with find() first.
        editInPlace(m_assetPlaybackStates, edit, &EditorRuntime::assetPlaybackStatesChanged);
    }
    template<typename Edit>
    void editOverlayState(Edit &&edit)
    {
        editInPlace(m_overlayState, edit, &EditorRuntime::overlayStateChanged);
    }
    template<typename Edit>
    void editWebcamState(Edit &&edit)
    {
        editInPlace(m_webcamState, edit, &EditorRuntime::webcamStateChanged);
    }
    template<typename Edit>
    void editProjectorState(Edit &&edit)
    {
        // The reference is valid for the edit, not beyond it as a stable value: do not store it in
        // the callable's captures for later, because writes made through it afterwards would not
        // notify.
        editInPlace(m_projectorState, edit, &EditorRuntime::projectorStateChanged);
    }
    template<typename Edit>
    void editExpandedSidebarCardIDs(Edit &&edit)
    {
        // Inserting an ID that is already present still notifies here, whereas
        // setExpandedSidebarCardIDs() with an equal set stays silent.
        editInPlace(m_expandedSidebarCardIDs, edit, &EditorRuntime::expandedSidebarCardIDsChanged);
    }
    template<typename Edit>
    void editSidebarDragExpandedCardSnapshot(Edit &&edit)
    {
        // The callable receives the optional itself, not the set inside. It has to check for a
        // value before dereferencing, and it may also fill or clear the snapshot.
        editInPlace(m_sidebarDragExpandedCardSnapshot, edit,
                    &EditorRuntime::sidebarDragExpandedCardSnapshotChanged);
    }

Q_SIGNALS:
    // The change signals carry no value; a slot reads the current one through the getter. With a
    // queued connection several changes may have happened by then, and the slot sees the latest.
    void controlValuesChanged();
    void typographyStateChanged();
    void typographyFontInventoryChanged();
    void assetStateChanged();
    void assetPlaybackStatesChanged();
    void overlayStateChanged();
    void webcamStateChanged();
    void projectorStateChanged();
    // When clearSidebarDragState() ends a drag, this comes after the expanded cards were restored
    // and before the snapshot is cleared, so a slot can still read the snapshot here.
    void draggedSidebarEntityChanged();
    void expandedSidebarCardIDsChanged();
    void sidebarDragExpandedCardSnapshotChanged();
    void isLoadingTypographyFontsChanged();
    void isLoadingAssetsChanged();
    void isDocumentDirtyChanged();
    void updatePromptChanged();
    void isUpdatingSarnChanged();
    void updateErrorMessageChanged();
    // The records for the renderer, each emitted once when it is made: the stream every view of
    // the document listens to.
    void recordReady(const RendererRecord &record);

private:
    using Changed = void (EditorRuntime::*)();

    // Declared here but defined in the source file, so only code there can instantiate it. The
    // setters therefore stay in the source file, too.
    template<typename T>
    void assign(T &field, const T &value, Changed changed);

    // Defined in the header because the public edit templates are instantiated wherever they are
    // called. The edit runs to its end before the signal, so slots do not see a half-changed
    // value; if the callable throws, no signal is sent and changes made up to then remain.
    template<typename T, typename Edit>
    void editInPlace(T &field, Edit &edit, Changed changed)
    {
        edit(field);
        Q_EMIT(this->*changed)();
    }

    QMap<QString, SarnControlValue> m_controlValues;
    // The states start from their defaults, so setting an equal default state first does not
    // notify. A view must read the getter once when it connects and not wait for a first signal.
    SarnTypographyState m_typographyState = SarnTypographyState::defaultState();
    SarnTypographyFontInventory m_typographyFontInventory = SarnTypographyFontInventory::empty();
    SarnAssetState m_assetState = SarnAssetState::defaultState();
    QMap<QString, SarnAssetPlaybackState> m_assetPlaybackStates;
    SarnOverlayState m_overlayState = SarnOverlayState::defaultState();
    SarnWebcamState m_webcamState = SarnWebcamState::defaultState();
    SarnProjectorState m_projectorState = SarnProjectorState::defaultState();
    std::optional<SarnSidebarDragEntity> m_draggedSidebarEntity;
    QSet<QString> m_expandedSidebarCardIDs;
    // Separate from m_expandedSidebarCardIDs, so the cards can be expanded or collapsed during a
    // drag without losing the set to return to.
    std::optional<QSet<QString>> m_sidebarDragExpandedCardSnapshot;
    // The flags start false, so a first call with false is silent.
    bool m_isLoadingTypographyFonts = false;
    bool m_isLoadingAssets = false;
    bool m_isDocumentDirty = false;
    QString m_updatePrompt;
    bool m_isUpdatingSarn = false;
    std::optional<QString> m_updateErrorMessage;
};
