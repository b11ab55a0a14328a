/*
 * Works out the pixel size of the cover picture and the ratio stored beside it. Both start from
 * the same ratio text, the window's selection before the document's. A custom render size comes
 * first for the picture's size, but only after a named ratio for the uploaded ratio. Where no
 * ratio can be found, the answer is empty rather than a guessed size.
 */
#include "cloudsavesize.h"

#include <document/sarndocument.h>
#include <editor/canvas/resolutionoperations.h>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<double> ratioOf(const std::optional<SarnRenderSize> &size)
{
    if (!size)
        return std::nullopt;
    // A height below 1 counts as 1, so the division gives a finite number.
    return double(size->width) / double(std::max<qint64>(1, size->height));
}

QString ratioText(const SarnMainWindowSettings &settings)
{
    const SarnDocument *document = settings.document.currentDocument;
    return settings.document.selectedAspectRatio.value_or(document ? document->session.ratio
                                                                   : u"free"_s);
}

} // namespace

std::optional<SarnRenderSize> sarn::accountCoverSize(std::optional<double> ratio)
{
    if (!ratio || !std::isfinite(*ratio))
        return std::nullopt;
    // The longer side takes the maximum and the other follows: 1.5 gives 960 by 640, 0.5 gives 480
    // by 960. An extreme ratio such as 2000 would round the short side to 0, so it is held at 1.
    const double r = std::max(*ratio, 0.01);
    const double m = double(accountCoverImageMaxDimension);
    // std::lround rounds halves away from zero.
    if (r >= 1)
        return SarnRenderSize{accountCoverImageMaxDimension, std::max(1L, std::lround(m / r))};
    return SarnRenderSize{std::max(1L, std::lround(m * r)), accountCoverImageMaxDimension};
}

std::optional<double> sarn::accountCanvasRatio(const SarnMainWindowSettings &settings)
{
    const SarnDocument *document = settings.document.currentDocument;
    const QString text = ratioText(settings);
    if (const auto value = aspectRatioValue(text))
        return value;
    if (normalizedAspectRatio(text) == u"free"_s)
        return ratioOf(settings.view.measuredRenderSize);
    // Reached by text that is neither a ratio nor free; the number held in the document's session
    // then stands in.
    return document ? std::optional(document->session.aspectRatio) : std::nullopt;
}

std::optional<SarnRenderSize> sarn::accountCoverOutputSize(const SarnMainWindowSettings &settings)
{
    if (const auto custom = settings.view.selectedRenderResolution.customOutputSize())
        return custom;
    return accountCoverSize(accountCanvasRatio(settings));
}

std::optional<double> sarn::accountUploadAspectRatio(const SarnMainWindowSettings &settings)
{
    if (const auto value = aspectRatioValue(ratioText(settings)))
        return value;
    if (const auto custom = settings.view.selectedRenderResolution.customOutputSize())
        return ratioOf(custom);
    return accountCanvasRatio(settings);
}
