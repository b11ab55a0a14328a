#include "canvasrecord.h"

#include <document/sessionmetadata.h>

using namespace Qt::Literals::StringLiterals;

SarnCanvasRecord SarnCanvasRecord::ofDocument(const SarnSessionMetadata &session)
{
    SarnCanvasRecord record;
    record.controlLayout = session.controlLayout;
    record.aspectRatio = sarn::normalizedAspectRatio(session.ratio);
    record.renderResolution = session.resolution;
    record.measuredRenderSize = session.resolution.customOutputSize();
    return record;
}

std::optional<double> SarnCanvasRecord::aspectRatioValue(const SarnDocumentRatio &document) const
{
    if (!aspectRatio)
        return std::nullopt;
    const QString ratio = sarn::normalizedAspectRatio(*aspectRatio);
    if (ratio == u"free"_s)
        return std::nullopt;
    return sarn::aspectRatioValue(ratio).value_or(document.aspectRatio);
}

SarnCanvasRatioState SarnCanvasRecord::ratioState(const SarnDocumentRatio &document) const
{
    SarnCanvasRatioState state;
    state.selectedAspectRatio = aspectRatio;
    state.previewAspectRatio = aspectRatioValue(document);
    state.selectedRenderResolution = renderResolution;
    state.measuredRenderSize = measuredRenderSize;
    state.measuredRenderFramesPerSecond = measuredRenderFramesPerSecond;
    return state;
}

SarnCanvasRecord SarnCanvasRecord::withRatioState(const SarnCanvasRatioState &state) const
{
    SarnCanvasRecord next = *this;
    next.aspectRatio = state.selectedAspectRatio;
    next.renderResolution = state.selectedRenderResolution;
    next.measuredRenderSize = state.measuredRenderSize;
    next.measuredRenderFramesPerSecond = int(state.measuredRenderFramesPerSecond);
    return next;
}
