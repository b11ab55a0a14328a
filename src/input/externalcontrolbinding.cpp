#include "externalcontrolbinding.h"

using namespace Qt::Literals::StringLiterals;

SarnExternalControlBinding
SarnExternalControlBinding::make(const SarnExternalControlBindingTarget &target,
                                 const SarnExternalControlInputDescriptor &descriptor)
{
    return {QUuid::createUuid(), target, descriptor, QDateTime::currentDateTimeUtc()};
}

QString SarnExternalControlBinding::inputDescription() const
{
    const QString device = descriptor.deviceName.trimmed();
    if (device.isEmpty())
        return descriptor.displayLabel();
    return device + u" - "_s + descriptor.compactLabel();
}
