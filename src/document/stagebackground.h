// The backdrop the renderer draws behind all layers of a tool: nothing, or a solid colour with an
// opacity. Stored as the "background" object inside a document's "stage" object.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace sarn {

// "#" and six hexadecimal digits: the text itself when it already has that form (after trimming),
// a three-digit form with each digit doubled, else "#ffffff". Letter case is kept.
QString normalizedHexColor(const QString &text);

} // namespace sarn

struct SarnStageBackgroundState
{
    bool transparent = true;
    QString color;
    double opacity = 0;
    QString source;

    // The only source there is.
    static const QString &backgroundLayerSource();

    // Normalises: colour through normalizedHexColor, opacity clamped to 0...1 (NaN and +inf give
    // 1, -inf gives 0), transparent whenever the clamped opacity is not above 0, and then opacity
    // 0; a blank source becomes backgroundLayerSource().
    SarnStageBackgroundState(bool transparent, const QString &color, double opacity,
                             const QString &source = backgroundLayerSource());

    // Transparent, "#ffffff", opacity 0.
    static const SarnStageBackgroundState &defaultState();

    // Reads the document's "stage" value (any JSON value, Undefined when absent); never fails.
    static SarnStageBackgroundState fromStage(const QJsonValue &stage);

    // The "background" object: "source", "transparent", "color" and "opacity".
    QJsonObject dictionary() const;

    bool operator==(const SarnStageBackgroundState &) const = default;
};
