// One input device as the inputs list it, for the settings' pickers and status.
#pragma once

#include "externalcontrolsourcekind.h"

#include <QString>

struct SarnExternalControlDevice
{
    QString id;
    // As the system reports it.
    QString name;
    SarnExternalControlSourceKind sourceKind = SarnExternalControlSourceKind::Midi;
    bool isConnected = true;

    // The name trimmed, or the source kind's fallback name when that leaves nothing.
    QString displayName() const;

    bool operator==(const SarnExternalControlDevice &) const = default;
};
