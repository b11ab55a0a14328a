// What a phone mirrors of the desktop viewer: the document, the load tokens, the canvas aspect
// ratio, the assets, the latest playback and webcam commands and the control values.
#pragma once

#include "remotecontrolrecords.h"
#include "remotesessionrecords.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct SarnRemoteAssetItem
{
    QString id;
    QString kind;
    QString name;
    QString mime;
    qint64 size = 0;
    QString dataUrl;
    std::optional<QString> url;

    static SarnRemoteAssetItem fromJson(const SarnRemoteRecordReader &json);
    QJsonObject toJson() const;
    bool operator==(const SarnRemoteAssetItem &) const = default;
};

struct SarnRemoteAssetState
{
    QString mode;
    QString lastMode;
    qint64 revision = 0;
    QList<SarnRemoteAssetItem> items;

    // What the host compares to notice a change: the identity and sizes of the items, never
    // their data, so comparing costs nothing next to sending.
    QString signature() const;

    static SarnRemoteAssetState fromJson(const SarnRemoteRecordReader &json);
    QJsonObject toJson() const;
    bool operator==(const SarnRemoteAssetState &) const = default;
};

struct SarnRemoteAssetPlaybackCommand
{
    QString id;
    QString action;
    std::optional<QString> fieldKey;
    std::optional<double> currentTime;

    static SarnRemoteAssetPlaybackCommand fromJson(const SarnRemoteRecordReader &json);
    QJsonObject toJson() const;
    bool operator==(const SarnRemoteAssetPlaybackCommand &) const = default;
};

struct SarnRemoteWebcamCommandPayload
{
    QString id;
    QString action;
    std::optional<bool> canvasFeedVisible;

    static SarnRemoteWebcamCommandPayload fromJson(const SarnRemoteRecordReader &json);
    QJsonObject toJson() const;
    bool operator==(const SarnRemoteWebcamCommandPayload &) const = default;
};

struct SarnRemoteViewerState
{
    SarnRemoteSessionInfo session;
    std::optional<QString> documentBase64;
    QString reloadID;
    QString previewLoadID;
    double aspectRatio = 1;
    std::optional<SarnRemoteAssetState> assetState;
    std::optional<SarnRemoteAssetPlaybackCommand> assetPlayback;
    std::optional<SarnRemoteWebcamCommandPayload> webcamCommand;
    QList<SarnRemoteControlState> controls;

    static SarnRemoteViewerState fromJson(const SarnRemoteRecordReader &json);
    QJsonObject toJson() const;
    bool operator==(const SarnRemoteViewerState &) const = default;
};
