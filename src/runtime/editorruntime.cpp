/*
 * Stores the editor state and announces changes to it. The setters all go through assign(), which
 * receives a field together with its signal; the compiler does not check that the two belong
 * together, so a new setter must name the right pair. Records take a separate path: send() emits
 * them without comparing or storing anything.
 */
#include "editorruntime.h"

#include "observedstore.h"

EditorRuntime::EditorRuntime(QObject *parent)
    : QObject(parent)
{}

// The records compare shared buffers first, so an equal large state costs one cheap comparison.
// A NaN compares unequal even to itself, so a value holding one notifies, unless it shares the
// stored container, which counts as equal.
template<typename T>
void EditorRuntime::assign(T &field, const T &value, Changed changed)
{
    // The signal comes after the store, so a directly connected slot already reads the new value
    // from the getter. Such slots run before the setter returns and may call further setters.
    if (sarn::storeIfChanged(field, value))
        Q_EMIT(this->*changed)();
}

void EditorRuntime::setControlValues(const QMap<QString, SarnControlValue> &values)
{
    assign(m_controlValues, values, &EditorRuntime::controlValuesChanged);
}

void EditorRuntime::setTypographyState(const SarnTypographyState &state)
{
    assign(m_typographyState, state, &EditorRuntime::typographyStateChanged);
}

void EditorRuntime::setTypographyFontInventory(const SarnTypographyFontInventory &inventory)
{
    assign(m_typographyFontInventory, inventory, &EditorRuntime::typographyFontInventoryChanged);
}

void EditorRuntime::setAssetState(const SarnAssetState &state)
{
    assign(m_assetState, state, &EditorRuntime::assetStateChanged);
}

void EditorRuntime::setAssetPlaybackStates(const QMap<QString, SarnAssetPlaybackState> &states)
{
    assign(m_assetPlaybackStates, states, &EditorRuntime::assetPlaybackStatesChanged);
}

void EditorRuntime::setOverlayState(const SarnOverlayState &state)
{
    assign(m_overlayState, state, &EditorRuntime::overlayStateChanged);
}

void EditorRuntime::setWebcamState(const SarnWebcamState &state)
{
    assign(m_webcamState, state, &EditorRuntime::webcamStateChanged);
}

void EditorRuntime::setProjectorState(const SarnProjectorState &state)
{
    assign(m_projectorState, state, &EditorRuntime::projectorStateChanged);
}

// Two drags of equal entities in a row notify only once unless the entity is cleared to nullopt in
// between.
void EditorRuntime::setDraggedSidebarEntity(const std::optional<SarnSidebarDragEntity> &entity)
{
    assign(m_draggedSidebarEntity, entity, &EditorRuntime::draggedSidebarEntityChanged);
}

void EditorRuntime::setExpandedSidebarCardIDs(const QSet<QString> &ids)
{
    assign(m_expandedSidebarCardIDs, ids, &EditorRuntime::expandedSidebarCardIDsChanged);
}

// An empty set is a saved snapshot with no card expanded, while nullopt means none was saved; the
// two compare unequal, and clearSidebarDragState() restores only from the former.
void EditorRuntime::setSidebarDragExpandedCardSnapshot(const std::optional<QSet<QString>> &snapshot)
{
    assign(m_sidebarDragExpandedCardSnapshot, snapshot,
           &EditorRuntime::sidebarDragExpandedCardSnapshotChanged);
}

void EditorRuntime::setIsLoadingTypographyFonts(bool loading)
{
    assign(m_isLoadingTypographyFonts, loading, &EditorRuntime::isLoadingTypographyFontsChanged);
}

void EditorRuntime::setIsLoadingAssets(bool loading)
{
    assign(m_isLoadingAssets, loading, &EditorRuntime::isLoadingAssetsChanged);
}

void EditorRuntime::setIsDocumentDirty(bool dirty)
{
    assign(m_isDocumentDirty, dirty, &EditorRuntime::isDocumentDirtyChanged);
}

void EditorRuntime::setUpdatePrompt(const QString &prompt)
{
    assign(m_updatePrompt, prompt, &EditorRuntime::updatePromptChanged);
}

void EditorRuntime::setIsUpdatingSarn(bool updating)
{
    assign(m_isUpdatingSarn, updating, &EditorRuntime::isUpdatingSarnChanged);
}

// Setting the same text again is silent, so a repeated failure with an equal message is announced
// only if the message was cleared first.
void EditorRuntime::setUpdateErrorMessage(const std::optional<QString> &message)
{
    assign(m_updateErrorMessage, message, &EditorRuntime::updateErrorMessageChanged);
}

// Sending the same record twice emits twice. With no slot connected the record is lost, since
// nothing here queues it for a later listener.
void EditorRuntime::send(const RendererRecord &record)
{
    Q_EMIT recordReady(record);
}
