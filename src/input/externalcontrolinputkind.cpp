#include "externalcontrolinputkind.h"

using namespace Qt::Literals::StringLiterals;

SarnExternalControlInputKind SarnExternalControlInputKind::midiControlChange(int number)
{
    return {Case::MidiControlChange, number, {}, {}};
}

SarnExternalControlInputKind SarnExternalControlInputKind::midiNote(int number)
{
    return {Case::MidiNote, number, {}, {}};
}

SarnExternalControlInputKind SarnExternalControlInputKind::midiPitchBend()
{
    return {Case::MidiPitchBend, 0, {}, {}};
}

SarnExternalControlInputKind SarnExternalControlInputKind::gamepadButton(const QString &identifier,
                                                                         const QString &name)
{
    return {Case::GamepadButton, 0, identifier, name};
}

SarnExternalControlInputKind SarnExternalControlInputKind::gamepadAxis(const QString &identifier,
                                                                       const QString &name)
{
    return {Case::GamepadAxis, 0, identifier, name};
}

SarnExternalControlInputKind
SarnExternalControlInputKind::gamepadDirection(const QString &identifier, const QString &name)
{
    return {Case::GamepadDirection, 0, identifier, name};
}

SarnExternalControlInputKind SarnExternalControlInputKind::mobileControl(const QString &identifier,
                                                                         const QString &name)
{
    return {Case::MobileControl, 0, identifier, name};
}

bool SarnExternalControlInputKind::hasIdentifier() const
{
    return kind != Case::MidiControlChange && kind != Case::MidiNote && kind != Case::MidiPitchBend;
}

QString SarnExternalControlInputKind::label() const
{
    switch (kind) {
    case Case::MidiControlChange:
        return u"CC "_s + QString::number(number);
    case Case::MidiNote:
        return u"Note "_s + QString::number(number);
    case Case::MidiPitchBend:
        return u"Pitch Bend"_s;
    case Case::GamepadButton:
    case Case::GamepadAxis:
    case Case::GamepadDirection:
    case Case::MobileControl:
        break;
    }
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? identifier : trimmed;
}

size_t qHash(const SarnExternalControlInputKind &kind, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, static_cast<int>(kind.kind));
    if (!kind.hasIdentifier())
        return combine(seed, kind.number);
    seed = combine(seed, kind.identifier);
    return combine(seed, kind.name);
}
