// A document summarised without running the editor: title, size, embedded cover image and the
// JSON text. Nothing here fails: whatever cannot be read is simply absent.
#pragma once

#include "sarndocument.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

struct SarnPreview
{
    std::optional<QString> title;
    std::optional<QString> dimensions; // "1920 x 1080"
    // The cover image still encoded (PNG, JPEG or WebP): the view layer decodes it, refusing
    // absurd sizes, so that this layer stays free of pixel work.
    std::optional<QByteArray> imageData;
    QString text; // the document's text, cut when long

    bool operator==(const SarnPreview &) const = default;

    // Long texts are cut so that the text panel stays responsive.
    static constexpr qsizetype textCharacterLimit = 120000;
    static QString truncationNotice();

    static SarnPreview fromDocument(const SarnDocument &document);

    // A width or height as text: numbers in their shortest decimal form ("1080", "12.5"), a
    // non-empty text as it is.
    static std::optional<QString> dimensionText(const QJsonValue &value);

    // The bytes of a data URL's strict standard Base64 payload (padding required, no white
    // space); absent when there is no comma or the payload does not decode.
    static std::optional<QByteArray> dataURLPayload(const QString &dataURL);
};
