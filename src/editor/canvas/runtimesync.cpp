/*
 * Turns the runtime's outbound signals into fresh identifiers in one signature and reports a
 * change of it with a single runtimeChanged. A renewed record, a new ratio text, a projector
 * update and a newly watched runtime all take the same path: copy the signature, alter the copy,
 * hand it to store(), which alone decides whether to report.
 */
#include "runtimesync.h"

#include <document/recordidentifier.h>
#include <runtime/editorruntime.h>

void RuntimeSyncWatcher::watch(EditorRuntime &runtime)
{
    // Dropping the previous runtime's connections includes its destroyed handler, which would
    // otherwise clear m_runtime after it already points to the new one.
    if (m_runtime)
        disconnect(m_runtime, nullptr, this, nullptr);
    m_runtime = &runtime;
    using S = SarnRuntimeSyncSignature;
    const auto renewing = [this](std::optional<QUuid> S::*field) {
        return [this, field] { renew(field); };
    };
    connect(&runtime, &EditorRuntime::controlUpdateReady, this, renewing(&S::controlUpdateID));
    connect(&runtime, &EditorRuntime::controlActionReady, this,
            renewing(&S::controlActionUpdateID));
    connect(&runtime, &EditorRuntime::assetUpdateReady, this, renewing(&S::assetUpdateID));
    connect(&runtime, &EditorRuntime::assetPlaybackReady, this,
            renewing(&S::assetPlaybackUpdateID));
    connect(&runtime, &EditorRuntime::webcamCommandReady, this, renewing(&S::webcamCommandID));
    connect(&runtime, &EditorRuntime::typographyUpdateReady, this,
            renewing(&S::typographyUpdateID));
    connect(&runtime, &EditorRuntime::overlayUpdateReady, this, renewing(&S::overlayUpdateID));
    connect(&runtime, &EditorRuntime::selectedAspectRatioChanged, this, [this] {
        SarnRuntimeSyncSignature next = m_signature;
        next.aspectRatio = m_runtime->selectedAspectRatio();
        store(next);
    });
    connect(&runtime, &QObject::destroyed, this, [this] { m_runtime = nullptr; });

    SarnRuntimeSyncSignature next;
    // The projector's identifier survives a change of runtime because it comes from the owner.
    next.projectorUpdateID = m_signature.projectorUpdateID;
    next.aspectRatio = runtime.selectedAspectRatio();
    store(next);
}

void RuntimeSyncWatcher::setProjectorUpdateID(const std::optional<QUuid> &identifier)
{
    SarnRuntimeSyncSignature next = m_signature;
    next.projectorUpdateID = identifier;
    store(next);
}

void RuntimeSyncWatcher::renew(std::optional<QUuid> SarnRuntimeSyncSignature::*field)
{
    SarnRuntimeSyncSignature next = m_signature;
    next.*field = sarn::newRecordIdentifier();
    store(next);
}

void RuntimeSyncWatcher::store(const SarnRuntimeSyncSignature &next)
{
    // An equal signature ends here, but the first one is kept even when it equals the default.
    if (m_hasSignature && next == m_signature)
        return;
    const bool reports = m_hasSignature;
    m_hasSignature = true;
    // Assigned before the signal, so that slots calling signature() read the new value.
    m_signature = next;
    if (reports)
        Q_EMIT runtimeChanged();
}
