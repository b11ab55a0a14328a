/*
 * Turns chosen or dropped files, removals and clears into new asset states, for the document's own
 * asset or for one asset control. A load goes from startLoad to the file reader and comes back in
 * loadFinished; its items are then merged into the asset state of that moment, not the one it was
 * asked for. New states pass through applyAssetState or applyFieldEdit, which put the undo step
 * before the change and the dirty refresh after it. m_reading holds the loads still being read,
 * the sequencer hands out their tickets, and a new document must clear both through
 * resetPendingLoads.
 */
#include "editorassets.h"

#include "assetpanelhost.h"
#include "controlediting.h"
#include "dirtysnapshot.h"
#include "editorsession.h"
#include "sessionnotices.h"

#include <runtime/editorruntime.h>
#include <runtime/observedstore.h>
#include <runtime/renderer/renderercoordinator.h>

#include <QPointer>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

using ItemsApply = std::function<void(const QList<SarnAssetItem> &)>;

// byteLimit is filled in for TotalTooLarge alone; for another kind it is 0 and the number is found
// in limit.
SarnAssetLoadError limitError(SarnAssetLoadError::Kind kind, qint64 limit)
{
    SarnAssetLoadError error;
    error.kind = kind;
    error.limit = limit;
    error.byteLimit = kind == SarnAssetLoadError::Kind::TotalTooLarge ? limit : 0;
    return error;
}

// Loads run side by side, each checked against the set as it was asked for; the set they land
// in is checked again, so two appends at once cannot pass the limits together.
std::optional<SarnAssetLoadError> landingError(const QList<SarnAssetItem> &set, qsizetype added,
                                               std::optional<qint64> countLimit)
{
    // The set already contains the added items, so the error reports the room there was before
    // them. With a limit of 10, 8 items present and 5 added, the set has 13 and the room was 10 -
    // (13 - 5) = 2. The floor of 0 covers a set that was over the limit beforehand.
    if (countLimit && set.size() > *countLimit)
        return limitError(SarnAssetLoadError::Kind::TooManyFiles,
                          std::max<qint64>(*countLimit - (set.size() - added), 0));
    if (sarn::assetItemsByteCount(set) > sarn::assetlimits::totalBytes)
        return limitError(SarnAssetLoadError::Kind::TotalTooLarge, sarn::assetlimits::totalBytes);
    return std::nullopt;
}

} // namespace

// The panels, notices and file reader are kept by reference, so they must outlive this object.
// assetFiles is dereferenced here and must not be null.
EditorAssets::EditorAssets(EditorSession &session, ControlEditing &editing,
                           const SarnSessionEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_runtime(session.writableRuntime())
    , m_editing(editing)
    , m_host(environment.assetPanels)
    , m_notice(environment.notices)
    , m_assetFiles(*environment.assetFiles)
    , m_camera(session, editing)
{}

EditorAssets::~EditorAssets() = default;

QUrl EditorAssets::pickerFolder() const
{
    const auto &document = m_session.document();
    return document ? document->localFolderURL().value_or(QUrl()) : QUrl();
}

// --- The document's own asset -------------------------------------------------------------

void EditorAssets::pickAssetFiles(SarnAssetMode mode, bool append)
{
    // The panel may answer after this object is destroyed. The QPointer is null by then, and the
    // choice is dropped.
    QPointer<EditorAssets> self(this);
    m_host.presentAssetOpenPanel(
        pickerFolder(), sarn::assetModePickerMessage(mode), sarn::assetModePickerPrompt(mode),
        sarn::assetModeNameFilters(mode), mode == SarnAssetMode::MultiImage,
        [self, mode, append](const QList<QUrl> &urls) {
            if (self)
                self->loadDocumentAssets(urls, mode, append);
        });
}

void EditorAssets::loadDocumentAssets(const QList<QUrl> &urls, SarnAssetMode mode, bool append)
{
    // Returning before startLoad keeps the current asset and leaves an error notice that is still
    // showing in place.
    if (urls.isEmpty())
        return;
    SarnAssetLoadRequest request;
    request.urls = urls;
    request.mode = mode;
    request.isGlobalSlot = true;
    if (append) {
        // An appending load tells the reader what is already there, so the new files can be
        // measured together with it. A replacing load leaves these counts at their defaults.
        const QList<SarnAssetItem> &items = m_runtime.assetState().items;
        request.existingItemCount = items.size();
        request.existingByteCount = sarn::assetItemsByteCount(items);
    }
    startLoad(request, [this, mode, append](const QList<SarnAssetItem> &items) {
        // The state is read again here because other edits may have landed while the files were
        // being read. Merging into a copy taken at the request would undo them.
        const SarnAssetState next =
            sarn::documentAssetsLoaded(m_runtime.assetState(), mode, items, append);
        const std::optional<qint64> countLimit =
            mode == SarnAssetMode::MultiImage
                ? std::optional<qint64>(sarn::assetlimits::globalImageSetCount)
                : std::nullopt;
        // Only an append is checked again, since a replacing load shares the set with no other
        // items. On an error next is thrown away, so the current items stay and no undo step is
        // recorded.
        if (const auto error =
                append ? landingError(next.items, items.size(), countLimit) : std::nullopt) {
            m_notice.presentErrorNotice(error->description());
            return;
        }
        applyAssetState(next);
    });
}

void EditorAssets::clearAssets()
{
    applyAssetState(sarn::clearedAssets(m_runtime.assetState()));
}

void EditorAssets::removeAssetItem(qsizetype index)
{
    // No new state means there was nothing to remove, and then neither an undo step nor a dirty
    // refresh follows.
    if (const auto next = sarn::removingAssetItem(m_runtime.assetState(), index))
        applyAssetState(*next);
}

void EditorAssets::toggleAssetPlayback()
{
    // The update carries no field key, so it aims at the document's own media. Nothing is stored
    // here; the renderer's report arrives through storeAssetPlaybackState.
    m_runtime.send(SarnAssetPlaybackUpdate(SarnAssetPlaybackUpdate::Action::Toggle));
}

// --- Asset controls -----------------------------------------------------------------------

void EditorAssets::pickControlAssetFiles(const SarnControl &control, bool append)
{
    // The target is worked out before the panel opens, and the callback holds copies of it and of
    // the control, because the caller's reference may no longer be valid when the panel answers.
    const SarnAssetControlTarget target = sarn::assetControlTarget(control);
    QPointer<EditorAssets> self(this);
    m_host.presentAssetOpenPanel(
        pickerFolder(), sarn::controlAssetPickerMessage(control),
        sarn::assetModePickerPrompt(target.mode),
        sarn::controlAssetNameFilters(control, target.mode), target.limit > 1,
        [self, control, target, append](const QList<QUrl> &urls) {
            if (self)
                self->loadControlAssets(urls, control, target.mode, target.limit, append);
        });
}

void EditorAssets::importDroppedControlAssets(const QList<QUrl> &urls, const SarnControl &control,
                                              bool append)
{
    const SarnAssetControlTarget target = sarn::assetControlTarget(control);
    loadControlAssets(urls, control, target.mode, target.limit, append);
}

void EditorAssets::loadControlAssets(const QList<QUrl> &urls, const SarnControl &control,
                                     SarnAssetMode mode, qint64 limit, bool append)
{
    // Nothing chosen is no choice: an empty load would empty the field.
    if (urls.isEmpty())
        return;
    // A limit of 0 or less counts as 1, so the sums below leave room for at least one item.
    limit = std::max<qint64>(limit, 1);
    SarnAssetLoadRequest request;
    request.urls = urls;
    request.mode = mode;
    request.fieldKey = control.key;
    request.maxItems = limit;
    request.isGlobalSlot = false;
    const SarnAssetState &current = m_runtime.assetState();
    // The field may be stored under another key than the control's, so the lookup goes through
    // assetFieldKeyOf.
    const auto field = current.fields.constFind(sarn::assetFieldKeyOf(current, control.key));
    if (append && field != current.fields.constEnd()) {
        // Only the items that stay beside the new ones count: the oldest make room.
        const qint64 taken = mode == SarnAssetMode::MultiImage ? urls.size() : 1;
        // With a limit of 5, 4 items in the field and 3 new files, 5 - 3 = 2 stay, and mid(4 - 2)
        // picks the last two. With 7 new files the difference is -2, which the clamp turns into 0.
        // Counting all the old items instead would refuse loads that fit once the oldest are gone.
        const qsizetype staying =
            qsizetype(std::clamp<qint64>(limit - taken, 0, field->items.size()));
        const QList<SarnAssetItem> survivors = field->items.mid(field->items.size() - staying);
        request.existingItemCount = survivors.size();
        request.existingByteCount = sarn::assetItemsByteCount(survivors);
    }
    startLoad(request, [this, control, mode, limit, append](const QList<SarnAssetItem> &items) {
        // As with the document's own asset, the edit is built from the state at landing, so
        // changes made during the read are kept.
        const SarnAssetFieldEdit edit =
            sarn::controlAssetsLoaded(m_runtime.assetState(), control, mode, limit, items, append);
        const SarnAssetFieldState landed =
            edit.state.fields.value(sarn::assetFieldKeyOf(edit.state, control.key).trimmed());
        // The count needs no second check because the limit went into controlAssetsLoaded; the
        // total size does, and here for a replacing load too.
        if (const auto error = landingError(landed.items, items.size(), std::nullopt)) {
            m_notice.presentErrorNotice(error->description());
            return;
        }
        applyFieldEdit(control.key, edit);
    });
}

void EditorAssets::clearAssetField(const QString &key)
{
    // The control is looked up now, from the document as it stands, and may be missing; the edit
    // is then made from the key and the state.
    applyFieldEdit(
        key, sarn::clearedAssetField(m_runtime.assetState(), key, m_session.documentControl(key)));
}

void EditorAssets::removeAssetFieldItem(const QString &key, qsizetype index)
{
    if (const auto edit = sarn::removingAssetFieldItem(m_runtime.assetState(), key, index,
                                                       m_session.documentControl(key)))
        applyFieldEdit(key, *edit);
}

void EditorAssets::sendAssetPlayback(const std::optional<QString> &fieldKey,
                                     SarnAssetPlaybackUpdate::Action action,
                                     const std::optional<double> &currentTime)
{
    std::optional<double> time = currentTime;
    if (time && !std::isfinite(*time)) {
        // Its text would lose the field key and so aim at the document's own media.
        if (action == SarnAssetPlaybackUpdate::Action::Seek)
            return;
        // Other actions still make sense without a time, so just the unusable number is dropped
        // and the command is sent.
        time.reset();
    }
    // A time before the start is moved to the start: -2.5 is sent as 0.
    if (time && *time < 0)
        time = 0.0;
    m_runtime.send(SarnAssetPlaybackUpdate(action, fieldKey, time));
}

void EditorAssets::listenTo(const RendererCoordinator &page)
{
    // Call this once for a page. A second call would connect the same signals again, and each
    // report would be handled twice. The connections end when either object is destroyed.
    connect(&page, &RendererCoordinator::assetPlaybackEvent, this,
            &EditorAssets::storeAssetPlaybackState);
    connect(&page, &RendererCoordinator::webcamEvent, this, &EditorAssets::applyWebcamRuntimeEvent);
}

void EditorAssets::storeAssetPlaybackState(const SarnAssetPlaybackState &state)
{
    // The runtime takes the map as a whole, so the reported entry is replaced in a copy and the
    // other keys are carried over.
    QMap<QString, SarnAssetPlaybackState> states = m_runtime.assetPlaybackStates();
    states.insert(state.key, state);
    m_runtime.setAssetPlaybackStates(states);
}

// A button press is no edit: no undo step, no dirty change.
void EditorAssets::triggerControlAction(const SarnControl &control)
{
    // A control that names no action of its own sends its key in that place.
    m_runtime.send(
        SarnControlActionUpdate(control.key, control.action.value_or(control.key), control.label));
}

void EditorAssets::applyAssetState(const SarnAssetState &state, bool recordsUndo)
{
    // The lambda runs inside applyAssetEdit, before the state changes, and not at all for an edit
    // that changes nothing. Recording after the call would store the new state as the one to go
    // back to.
    const bool changed = sarn::applyAssetEdit(m_runtime, {state, std::nullopt, 0}, [&] {
        if (recordsUndo)
            m_editing.recordUndoSnapshot();
    });
    if (changed)
        m_editing.refreshDocumentDirtyState();
}

// One undo step holds the items and the control's count as they were, so undo restores both.
void EditorAssets::applyFieldEdit(const QString &key, const SarnAssetFieldEdit &edit)
{
    // The playback state belongs to the items being dropped and is removed before the new ones are
    // stored.
    if (edit.dropsPlaybackState && m_runtime.assetPlaybackStates().contains(key)) {
        QMap<QString, SarnAssetPlaybackState> states = m_runtime.assetPlaybackStates();
        states.remove(key);
        m_runtime.setAssetPlaybackStates(states);
    }
    SarnAssetEdit whole{edit.state, std::nullopt, 0};
    // The edit's control value just tells whether there is a count to write. The number comes from
    // the items in the edited state, so a field left with 3 items gives a count of 3 and the two
    // cannot drift apart.
    if (edit.controlValue) {
        whole.controlKey = key;
        whole.itemCount =
            edit.state.fields.value(sarn::assetFieldKeyOf(edit.state, key).trimmed()).items.size();
    }
    if (sarn::applyAssetEdit(m_runtime, whole, [this] { m_editing.recordUndoSnapshot(); }))
        m_editing.refreshDocumentDirtyState();
}

// --- Loads --------------------------------------------------------------------------------

void EditorAssets::startLoad(const SarnAssetLoadRequest &request, ItemsApply apply)
{
    m_runtime.setIsLoadingAssets(true);
    m_notice.clearErrorNotice();
    const AssetLoadSequencer::Ticket ticket = m_sequencer.begin();
    // The watcher is a child of this object, so one whose load is still running is deleted with
    // it.
    auto *watcher = new LoadWatcher(this);
    m_reading.insert(ticket, {watcher, request.fieldKey});
    if (request.fieldKey)
        Q_EMIT loadingFieldKeysChanged();
    // The signals are connected before setFuture, since a future that has already finished could
    // otherwise report before anything listens.
    connect(watcher, &LoadWatcher::progressValueChanged, this, &EditorAssets::refreshLoadState);
    connect(watcher, &LoadWatcher::progressRangeChanged, this, &EditorAssets::refreshLoadState);
    connect(watcher, &LoadWatcher::finished, this,
            [this, ticket, watcher, apply = std::move(apply)] {
                loadFinished(ticket, watcher, apply);
            });
    watcher->setFuture(m_assetFiles.startAssetLoad(request));
    refreshLoadState();
}

void EditorAssets::loadFinished(AssetLoadSequencer::Ticket ticket, LoadWatcher *watcher,
                                const ItemsApply &apply)
{
    // The entry is taken out before the signal, so a listener that asks for loadingFieldKeys no
    // longer finds this load.
    if (m_reading.take(ticket).fieldKey)
        Q_EMIT loadingFieldKeysChanged();
    // This runs inside the watcher's own finished signal, where deleting it at once would destroy
    // the sender in mid-call.
    watcher->deleteLater();
    const QFuture<SarnAssetLoadResult> future = watcher->future();
    // A load that ended without a result (cancelled) still lets the later ones through.
    const std::optional<SarnAssetLoadResult> result =
        future.resultCount() > 0 ? std::optional(future.result()) : std::nullopt;
    // The result and apply are captured by value because the sequencer may run this later, after
    // the watcher is gone. Each ticket has to be finished, also one without a result.
    m_sequencer.finish(ticket, [this, result, apply] {
        if (!result)
            return;
        if (result->error)
            m_notice.presentErrorNotice(result->error->description());
        else
            apply(result->items);
    });
    refreshLoadState();
}

void EditorAssets::resetPendingLoads()
{
    m_sequencer.reset();
    // The reads finish on their own; nothing listens for them any more.
    const bool hadFields = !loadingFieldKeys().isEmpty();
    for (const ReadingLoad &load : std::as_const(m_reading)) {
        // Disconnecting keeps loadFinished from running for a ticket the sequencer has already
        // forgotten, so items of the old document cannot land in the new one.
        load.watcher->disconnect(this);
        load.watcher->deleteLater();
    }
    m_reading.clear();
    if (hadFields)
        Q_EMIT loadingFieldKeysChanged();
    refreshLoadState();
}

QStringList EditorAssets::loadingFieldKeys() const
{
    QStringList keys;
    // Two loads for the same control give its key once, at the place of the earlier ticket, as the
    // map is sorted by ticket.
    for (const ReadingLoad &load : m_reading) {
        if (load.fieldKey && !keys.contains(*load.fieldKey))
            keys.append(*load.fieldKey);
    }
    return keys;
}

void EditorAssets::refreshLoadState()
{
    m_runtime.setIsLoadingAssets(m_sequencer.pendingCount() > 0);
    if (m_sequencer.pendingCount() == 0) {
        setLoadProgress(0);
        return;
    }
    // The progress is the plain average of the loads with a known range. One at 50 of 200 and one
    // at 75 of 100 give (0.25 + 0.75) / 2 = 0.5. A load without a range is left out, which also
    // avoids a division by zero; if none has one, the result is -1.
    double sum = 0;
    int known = 0;
    for (const ReadingLoad &load : std::as_const(m_reading)) {
        const LoadWatcher *watcher = load.watcher;
        const int span = watcher->progressMaximum() - watcher->progressMinimum();
        if (span <= 0)
            continue;
        sum += double(watcher->progressValue() - watcher->progressMinimum()) / span;
        ++known;
    }
    setLoadProgress(known > 0 ? sum / known : -1);
}

void EditorAssets::setLoadProgress(double progress)
{
    if (sarn::storeIfChanged(m_loadProgress, progress))
        Q_EMIT loadProgressChanged();
}
