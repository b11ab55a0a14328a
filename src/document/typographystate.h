#pragma once

#include "typographyface.h"

#include <QList>
#include <QString>

// The typography a tool exposes and the user's choices in it; the state's fields live here.
struct SarnTypographyState
{
    // The CSS font-variation-settings text: "normal" without axes, else "'wght' 650, 'wdth' 87.50".
    static QString fontVariationSettings(const QList<SarnTypographyAxis> &axes);
};
