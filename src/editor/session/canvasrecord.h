// The canvas of one open document as the editor holds it: the user's arrangement of the controls,
// the aspect ratio chosen, the render resolution, and the renderer's last report of the size and
// frame rate it draws at. The ratio is kept once, as the text a save writes; the number the canvas
// is shaped by is worked out from it, so the two can never disagree.
#pragma once

#include <document/controllayout.h>
#include <document/renderresolution.h>
#include <editor/canvas/resolutionoperations.h>

#include <QString>

#include <optional>

struct SarnSessionMetadata;

struct SarnCanvasRecord
{
    SarnControlLayout controlLayout = SarnControlLayout::empty();
    // Normalised; none without a document.
    std::optional<QString> aspectRatio;
    SarnRenderResolution renderResolution = SarnRenderResolution::defaultValue();
    std::optional<SarnRenderSize> measuredRenderSize;
    int measuredRenderFramesPerSecond = 60;

    // As a document opens: its layout, ratio and resolution, the custom size as the measured one.
    static SarnCanvasRecord ofDocument(const SarnSessionMetadata &session);

    // The canvas's width over height: none for a free ratio; the document's own ratio when the
    // text names no number.
    std::optional<double> aspectRatioValue(const SarnDocumentRatio &document) const;
    // The state the ratio and resolution operations work on, and the record they leave.
    SarnCanvasRatioState ratioState(const SarnDocumentRatio &document) const;
    SarnCanvasRecord withRatioState(const SarnCanvasRatioState &state) const;

    bool operator==(const SarnCanvasRecord &) const = default;
};
