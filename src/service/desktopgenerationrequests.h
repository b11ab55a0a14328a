// The bodies of the generation job and the tool update. The create flow fills a reference
// image into both "reference" (a data URL) and "sessionSource" (plain Base64); no sender fills
// asset items or fields, which still encode as written here when one does.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <optional>

struct SarnDesktopReferencePayload
{
    QString kind; // "image" for a reference image
    QString mime;
    QString name;
    QString data; // "data:" mime ";base64," and the bytes

    QJsonObject toObject() const;
};

struct SarnDesktopSessionSourcePayload
{
    QString mode; // "image" for a reference image
    QString name;
    QString mime;
    QString data; // plain Base64

    QJsonObject toObject() const;
};

struct SarnDesktopSessionAssetItemPayload
{
    QString id;
    QString kind;
    std::optional<QString> fieldKey;
    QString name;
    QString mime; // also written as "mimeType"
    qint64 size = 0;
    QString dataUrl;
    std::optional<QString> url;
    std::optional<QString> svgText;
    std::optional<QString> manifestJSON;
    std::optional<QString> generationContext;

    QJsonObject toObject() const;
};

struct SarnDesktopSessionAssetFieldPayload
{
    QString key;
    QString kind;
    QString label;
    std::optional<QString> role;
    qint64 revision = 0;
    QList<SarnDesktopSessionAssetItemPayload> items;

    QJsonObject toObject() const;
};

struct SarnDesktopSessionAssetsPayload
{
    QString mode = QStringLiteral("none");
    QString lastMode = QStringLiteral("none");
    qint64 revision = 0;
    QList<SarnDesktopSessionAssetItemPayload> items;
    QMap<QString, SarnDesktopSessionAssetFieldPayload> fields;

    QJsonObject toObject() const;
};

struct SarnDesktopGenerateValue
{
    QString prompt; // may be empty when a reference image is given
    qint64 variantCount = 1;
    std::optional<SarnDesktopReferencePayload> reference;
    std::optional<SarnDesktopSessionSourcePayload> sessionSource;
    SarnDesktopSessionAssetsPayload sessionAssets; // always sent; empty by default

    QJsonObject toObject() const;
};

Q_DECLARE_METATYPE(SarnDesktopGenerateValue)

// {"value": <the generate value>}.
struct SarnDesktopCreateGenerationJobRequest
{
    SarnDesktopGenerateValue value;

    QByteArray body() const;
};

struct SarnDesktopUpdateSarnRequest
{
    QString prompt;
    QString currentCode;
    std::optional<QString> sarnId;
    std::optional<QString> capabilitiesContext;
    std::optional<QString> cfgContext;

    QByteArray body() const;
};
