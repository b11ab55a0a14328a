// The draft the create page fills in (a prompt, at most one reference image, a variant count)
// and what a submission takes from it. Nothing of it is kept beyond the window's home.
#pragma once

#include <document/assetstate.h>
#include <service/desktopgenerationrequests.h>

#include <QImage>
#include <QString>

#include <optional>

// The reference image as the draft keeps it: the bytes that are sent, in Base64 (alone and as a
// data URL), and the picture the tile shows.
struct HomeCreateReferenceAsset
{
    QString name;
    QString mime;
    QString dataURL; // "data:" mime ";base64," base64
    QString base64;
    QImage previewImage;

    bool operator==(const HomeCreateReferenceAsset &) const = default;
};

struct HomeCreateDraft
{
    QString prompt; // exactly as typed, never trimmed
    std::optional<HomeCreateReferenceAsset> reference;
    SarnAssetState assets; // always the default state
    int variantCount = 1;

    bool operator==(const HomeCreateDraft &) const = default;

    // A prompt that is not blank, or a reference image.
    bool hasContent() const;
    // The generation request's value: the prompt as typed, the count kept within 1 and the
    // maximum, the reference twice (its data URL, and its bare Base64 as the session's source)
    // and always an empty asset record.
    SarnDesktopGenerateValue generateValue(int maxVariantCount) const;
};
