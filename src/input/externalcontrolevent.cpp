#include "externalcontrolevent.h"

SarnExternalControlEvent
SarnExternalControlEvent::make(const SarnExternalControlInputDescriptor &descriptor,
                               double normalizedValue, int rawValue,
                               SarnExternalControlEventKind kind, bool isEngaged)
{
    return {QUuid::createUuid(),
            descriptor,
            normalizedValue,
            rawValue,
            kind,
            isEngaged,
            QDateTime::currentDateTimeUtc()};
}

bool SarnExternalControlEvent::isButtonLike() const
{
    return kind == SarnExternalControlEventKind::Button || rawValue == 0 || rawValue == 127;
}
