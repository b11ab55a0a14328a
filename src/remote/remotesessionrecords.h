// The phone's description of itself and the document the application has open.
#pragma once

#include "remoterecordreader.h"

#include <QJsonObject>
#include <QString>

// Reading requires all four texts: a missing or null one throws, while an empty one is accepted.
struct SarnRemoteClientInfo
{
    QString id;
    QString name;
    QString platform;
    QString appVersion;

    static SarnRemoteClientInfo fromJson(const SarnRemoteRecordReader &json);
    QJsonObject toJson() const;
    bool operator==(const SarnRemoteClientInfo &) const = default;
};

struct SarnRemoteSessionInfo
{
    QString id;
    QString title;
    QString hostName;
    // False until set, but reading has no such default: the key must be there and hold true or
    // false.
    bool isDocumentLoaded = false;

    static SarnRemoteSessionInfo fromJson(const SarnRemoteRecordReader &json);
    QJsonObject toJson() const;
    bool operator==(const SarnRemoteSessionInfo &) const = default;
};
