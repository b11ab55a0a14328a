#pragma once

#include "typographyface.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The typography a tool exposes and the user's choices in it. Stored in a document under
// "typographyUi" and sent to the renderer; the JSON key of each field is its name.
struct SarnTypographyState
{
    bool enabled = false;        // typography is on for this tool
    bool required = false;       // the tool asks for typography settings
    bool fontSelectable = false; // the tool lets the user choose the family
    QString family;              // empty for none
    QString faceKey;
    QString faceLabel;                          // as last stored
    QString source = QStringLiteral("default"); // "default", "fallback" or "local"
    QString fallbackFamily = QStringLiteral("serif");
    QString familyStack = QStringLiteral("serif"); // CSS font-family list
    QString fontWeight = QStringLiteral("400");
    QString fontStyle = QStringLiteral("normal");
    QString fontStretch = QStringLiteral("normal");
    // Key "fontVariationSettings"; the name is taken by the function that computes it from axes.
    QString fontVariationSettingsText = QStringLiteral("normal");
    QMap<QString, double> variationValues; // saved axis values by tag
    QList<SarnTypographyFace> faces;
    QList<SarnTypographyAxis> axes;
    QString hint;
    QString sampleText = defaultSampleText();
    QStringList targets; // passed through as the tool declares them
    bool localFontsLoaded = false;
    bool localFontsBusy = false;
    bool localFontsSupported = true;
    QStringList localFonts;
    qint64 localFontsCount = 0;
    QString axisError;

    static const SarnTypographyState &defaultState();
    static QString defaultSampleText()
    {
        return QStringLiteral("The quick brown fox jumps over the lazy dog");
    }

    // The CSS font-variation-settings text: "normal" without axes, else "'wght' 650, 'wdth' 87.50".
    static QString fontVariationSettings(const QList<SarnTypographyAxis> &axes);

    // Tag to number for each entry that is a number or a text that is wholly a finite number;
    // anything but an object gives an empty map.
    static QMap<QString, double> variationValuesFrom(const QJsonValue &value);

    // Every field under its name. Variation values that are not finite are left out: they could
    // not be read back anyway, and would make the whole object unwritable.
    QJsonObject dictionary() const;
    // Compact JSON of dictionary() with "/" escaped, for a script call; "{}" when it cannot be
    // written.
    QString rendererJSON() const;
    // The state as a document keeps it: what this machine's fonts are (localFonts,
    // localFontsCount, localFontsLoaded, localFontsSupported), a load under way (localFontsBusy)
    // and the last axis error back at their defaults. Another machine has other fonts, and a
    // saved load or error is never running or current when the document is opened again.
    SarnTypographyState persistedState() const;
    // dictionary() without those six keys: what a document stores under "typographyUi".
    QJsonObject persistedDictionary() const;

    bool isInUse() const { return enabled || required || !family.isEmpty(); }
    bool canSelectFont() const { return required && fontSelectable; }
    bool usesLocalFonts() const { return source == u"local"; }
    bool hasAxes() const { return !axes.isEmpty(); }
    QString displayFamily() const { return family.isEmpty() ? fallbackFamily : family; }
    // The label of the face chosen by key, else the stored label.
    QString selectedFaceLabel() const;

    // A copy with every axis of the tag set to the constrained value, and the variation values
    // and the CSS texts that follow from the registered axes (wght, wdth, ital, slnt). Equal to
    // this state when no axis has the tag.
    SarnTypographyState applyingVariationValue(const QString &tag, double value) const;

    bool operator==(const SarnTypographyState &) const = default;
};

// The outbound typography message.
struct SarnTypographyUpdate
{
    SarnTypographyState state;

    explicit SarnTypographyUpdate(const SarnTypographyState &state);

    bool operator==(const SarnTypographyUpdate &) const = default;
};
