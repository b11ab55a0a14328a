// The aspect-ratio presets the ratio card offers, and the label any ratio text is shown with.
#pragma once

#include <QList>
#include <QString>

struct SarnAspectRatioOption
{
    QString label;
    QString value; // a ratio text in normal form; also the option's identity

    const QString &id() const { return value; }

    // Free, 1:1, 4:3, 3:4, 16:9, 9:16, 5:4, 4:5 and A3, in that order.
    static const QList<SarnAspectRatioOption> &presets();

    // The label of the preset the normalised text names, else that text with ":" for "/"
    // (a pair such as 1920/1080 is shown as given, not reduced).
    static QString displayLabel(const QString &ratio);

    bool operator==(const SarnAspectRatioOption &) const = default;
};
