// The camera as a document declares it, as the renderer reports it, and the commands sent to it.
//
// The camera itself runs inside the page; the editor keeps what the runtime reports, stores part
// of it back into the document under "webcamUi", and sends short commands.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// What a document declares about its use of the camera.
struct SarnWebcamCapability
{
    bool required = false;
    QStringList features; // as the document reader keeps them: known feature words, in order
    QString hint;
    QString preferredFacingMode = QStringLiteral("user"); // "user" or "environment"
    bool initialEnabled = false;
    bool initialActive = false;
    bool initialCanvasFeedVisible = false;

    // "video", "motion", "face", "hands", "gestures"
    static const QStringList &knownFeatures();
    // Trimmed and lower-cased, with synonyms folded ("hand" gives "hands", "lips" gives "face").
    static QString normalizedFeature(const QString &word);

    // The editor offers camera controls only then.
    bool isRequested() const { return required || !features.isEmpty(); }

    bool operator==(const SarnWebcamCapability &) const = default;
};

// One report of the runtime; an absent field was not reported.
struct SarnWebcamRuntimeEvent
{
    std::optional<QString> permission;
    std::optional<bool> enabled;
    std::optional<bool> active;
    std::optional<bool> busy;
    std::optional<QString> facingMode;
    std::optional<QString> trackingStatus;
    std::optional<QString> trackingMessage;
    std::optional<QString> trackingError;
    std::optional<bool> canvasFeedVisible;

    // From the "state" object of a "webcam-state" message, read with runtimeText and runtimeFlag.
    static SarnWebcamRuntimeEvent fromState(const QJsonObject &state);

    bool operator==(const SarnWebcamRuntimeEvent &) const = default;
};

// The live camera state shown by the editor.
struct SarnWebcamState
{
    SarnWebcamCapability capability;
    QString permission = QStringLiteral("idle"); // the runtime's words after the first request
    bool enabled = false;
    bool active = false;
    bool busy = false; // starting
    QString facingMode = QStringLiteral("user");
    QString trackingStatus = QStringLiteral("idle");
    QString trackingMessage;
    QString trackingError;
    bool canvasFeedVisible = false;

    // Equal to defaultState().
    SarnWebcamState() = default;
    // The state the editor starts from for a document. The camera is never started here, so
    // initialActive is not used.
    explicit SarnWebcamState(const SarnWebcamCapability &capability);

    static const SarnWebcamState &defaultState();

    // Replaces each field the event reports; the capability never changes.
    void apply(const SarnWebcamRuntimeEvent &event);
    // The status line of the camera controls. Before the camera was first turned on (permission
    // "idle") it says "Camera off": nothing has asked for permission yet.
    QString statusText() const;
    // The document asks for the camera and the user switched it on in this session (it is
    // starting or running): the only time the viewer page may have it. A saved "on" alone, as a
    // document brings it, is no permission.
    bool allowsCameraUse() const { return capability.isRequested() && (busy || active); }
    // The document's "webcamUi" object, written from the persisted form plus "busy" false.
    QJsonObject persistedDictionary() const;

    bool operator==(const SarnWebcamState &) const = default;
};

// The part of the camera state saved with a document and compared for unsaved changes. A saved
// camera is never running and never has a permission.
struct SarnWebcamPersistedState
{
    QString permission = QStringLiteral("idle");
    bool enabled = false;
    bool active = false;
    QString facingMode = QStringLiteral("user");
    bool canvasFeedVisible = false;

    // Enabled whenever the document asks for the camera, so it reopens switched on.
    static SarnWebcamPersistedState fromState(const SarnWebcamState &state);

    bool operator==(const SarnWebcamPersistedState &) const = default;
};

// One command to the camera runtime.
struct SarnWebcamCommand
{
    enum class Action { RequestAccess, Stop, Toggle, Flip, SetCanvasFeed };

    // "requestAccess", "stop", "toggle", "flip", "setCanvasFeed"
    static QString actionWireName(Action action);
    // Exact wire names only.
    static std::optional<Action> actionFromWireName(const QString &name);

    Action action = Action::Toggle;
    std::optional<bool> canvasFeedVisible;

    explicit SarnWebcamCommand(Action action, std::optional<bool> canvasFeedVisible = std::nullopt);

    // Compact {"action":…} with "canvasFeedVisible" only when set; {"action":"toggle"} when it
    // cannot be written.
    QString jsonPayload() const;

    bool operator==(const SarnWebcamCommand &) const = default;
};

namespace sarn {

// A text trimmed, absent when nothing is left; a number's decimal text; else absent.
std::optional<QString> runtimeText(const QJsonValue &value);
// A boolean as it is; a number non-zero; a text "true", "1", "yes" or "on" in any letter case
// (any other text is false); else absent.
std::optional<bool> runtimeFlag(const QJsonValue &value);

} // namespace sarn
