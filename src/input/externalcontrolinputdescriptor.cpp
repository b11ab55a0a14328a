#include "externalcontrolinputdescriptor.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString separator = u" - "_s;

} // namespace

QString SarnExternalControlInputDescriptor::displayLabel() const
{
    return sarn::sourceKindTitle(sourceKind) + separator + compactLabel();
}

QString SarnExternalControlInputDescriptor::compactLabel() const
{
    if (!channel)
        return inputKind.label();
    return u"Ch "_s + QString::number(*channel) + separator + inputKind.label();
}

bool SarnExternalControlInputDescriptor::matches(
    const SarnExternalControlInputDescriptor &other) const
{
    if (sourceKind != other.sourceKind || channel != other.channel || inputKind != other.inputKind)
        return false;
    return !deviceID || !other.deviceID || *deviceID == *other.deviceID;
}

std::optional<QString> SarnExternalControlInputDescriptor::mobileInputID() const
{
    if (inputKind.kind != SarnExternalControlInputKind::Case::MobileControl)
        return std::nullopt;
    return inputKind.identifier;
}

size_t qHash(const SarnExternalControlInputDescriptor &descriptor, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, descriptor.sourceKind);
    seed = combine(seed, descriptor.deviceID.has_value());
    seed = combine(seed, descriptor.deviceID.value_or(QString()));
    seed = combine(seed, descriptor.deviceName);
    seed = combine(seed, descriptor.channel.value_or(0));
    return combine(seed, descriptor.inputKind);
}
