// What the clipboard or a drag offers as the reference image: an image file (named by a URL, a
// file list or a copied path), image data, a refusal with its reason (only files that are no
// picture, or pictures in a format the reference cannot take), or nothing of interest (text
// for the prompt).
#pragma once

#include "homecreatereference.h"

#include <variant>

class QMimeData;

using HomeCreatePasteboardReading =
    std::variant<std::monostate, HomeCreateReferenceInput, HomeCreateReferenceRefusal>;

namespace sarn {

// First success wins: an image file among the URLs, in their order; a copied absolute path or
// file URL naming an existing image file; image data, PNG, JPEG, TIFF, GIF, WebP and HEIC in
// that order, each named "clipboard-reference." and its extension.
HomeCreatePasteboardReading referenceInput(const QMimeData &data);
// Looser, for each move of a drag: any local file, a text naming an image file, or image data.
bool canReadReferenceInput(const QMimeData &data);
// A local regular file whose extension names a picture, or whose first bytes are one.
bool isReferenceImageFile(const QUrl &url);

} // namespace sarn
