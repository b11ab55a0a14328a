// Playback of video and audio assets, which play inside the renderer page: commands going out
// and the page's reports of one field's position coming back.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// One playback command for the global asset (no or empty field key) or for one asset field.
struct SarnAssetPlaybackUpdate
{
    enum class Action { Pause, Seek, Stop, Toggle };

    // "pause", "seek", "stop", "toggle"; reading is exact and case-sensitive.
    static QString actionRawValue(Action action);
    static std::optional<Action> actionFromRawValue(const QString &text);

    QUuid id;
    Action action = Action::Toggle;
    std::optional<QString> fieldKey;
    std::optional<double> currentTime; // seconds, for a seek

    // Each command carries an identifier of its own in its message to the page.
    explicit SarnAssetPlaybackUpdate(Action action, const std::optional<QString> &fieldKey = {},
                                     const std::optional<double> &currentTime = {});

    // Compact JSON for the page; a time that JSON cannot hold gives {"action":"…"} alone.
    QString jsonString() const;

    bool operator==(const SarnAssetPlaybackUpdate &) const = default;
};

// Where the media of one asset field is, as the page reports it.
struct SarnAssetPlaybackState
{
    QString key;
    bool playing = false;
    double currentTime = 0; // seconds, finite and not negative
    double duration = 0;    // seconds, finite and not negative

    // A time or duration that is not finite or is negative is stored as 0.
    SarnAssetPlaybackState(const QString &key, bool playing, double currentTime, double duration);

    // Reads an "asset-playback-state" message body; absent when it names no field.
    static std::optional<SarnAssetPlaybackState> fromDictionary(const QJsonObject &message);

    bool operator==(const SarnAssetPlaybackState &) const = default;
};
