#include "externalcontroldevice.h"

QString SarnExternalControlDevice::displayName() const
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? sarn::fallbackDeviceName(sourceKind) : trimmed;
}
