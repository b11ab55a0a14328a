// What the outputs that mirror the canvas follow: a signature of the runtime's latest outbound
// record of each kind and of the stored ratio text, and a watcher that says when it changed.
#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

class EditorRuntime;

// Identifiers only, never payloads; none for a kind without a record. Overlay commands, capture
// and recording requests and web exports have no field: they do not change what a mirror shows.
struct SarnRuntimeSyncSignature
{
    std::optional<QUuid> controlUpdateID;
    std::optional<QUuid> controlActionUpdateID;
    std::optional<QUuid> assetUpdateID;
    std::optional<QUuid> assetPlaybackUpdateID;
    std::optional<QUuid> webcamCommandID;
    std::optional<QUuid> typographyUpdateID;
    std::optional<QUuid> overlayUpdateID;
    // The projector update the canvas's owner hands it, not one the runtime sent.
    std::optional<QUuid> projectorUpdateID;
    // As stored, not normalised: "16/9" and "16:9" differ.
    std::optional<QString> aspectRatio;

    bool operator==(const SarnRuntimeSyncSignature &) const = default;
};

// The runtime sends each record once and keeps none, so the watcher gives every record it sees
// an identifier of its own. The first signature is not reported; every later change is, once.
class RuntimeSyncWatcher : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Watches this runtime from now on (each new session has its own); its records start as none.
    void watch(EditorRuntime &runtime);
    // The owner's projector update: a new identifier, or none.
    void setProjectorUpdateID(const std::optional<QUuid> &identifier);

    const SarnRuntimeSyncSignature &signature() const { return m_signature; }

Q_SIGNALS:
    void runtimeChanged();

private:
    void store(const SarnRuntimeSyncSignature &next);
    // A fresh identifier in one field of the signature.
    void renew(std::optional<QUuid> SarnRuntimeSyncSignature::*field);

    EditorRuntime *m_runtime = nullptr;
    SarnRuntimeSyncSignature m_signature;
    bool m_hasSignature = false;
};
