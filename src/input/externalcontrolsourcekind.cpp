/*
 * Gives each kind of input source its fixed strings: a raw value that can be read back into the
 * kind, and a title and a fallback name that go one way only.
 */
#include "externalcontrolsourcekind.h"

using namespace Qt::Literals::StringLiterals;

namespace sarn {

QString sourceKindRawValue(SarnExternalControlSourceKind kind)
{
    switch (kind) {
    case SarnExternalControlSourceKind::Midi:
        return u"midi"_s;
    case SarnExternalControlSourceKind::Gamepad:
        return u"gamepad"_s;
    case SarnExternalControlSourceKind::Mobile:
        return u"mobile"_s;
    }
    return {};
}

std::optional<SarnExternalControlSourceKind> sourceKindFromRawValue(const QString &text)
{
    // Compares with sourceKindRawValue() itself, so the two directions cannot drift apart. A new
    // kind has to join this list too, or its own raw value would read back as absent; empty text
    // matches none.
    for (const auto kind :
         {SarnExternalControlSourceKind::Midi, SarnExternalControlSourceKind::Gamepad,
          SarnExternalControlSourceKind::Mobile})
        if (sourceKindRawValue(kind) == text)
            return kind;
    return std::nullopt;
}

QString sourceKindTitle(SarnExternalControlSourceKind kind)
{
    switch (kind) {
    case SarnExternalControlSourceKind::Midi:
        return u"MIDI"_s;
    case SarnExternalControlSourceKind::Gamepad:
        return u"Gamepad"_s;
    case SarnExternalControlSourceKind::Mobile:
        return u"Mobile"_s;
    }
    return {};
}

QString fallbackDeviceName(SarnExternalControlSourceKind kind)
{
    switch (kind) {
    case SarnExternalControlSourceKind::Midi:
        return u"MIDI Input"_s;
    case SarnExternalControlSourceKind::Gamepad:
        return u"Gamepad"_s;
    case SarnExternalControlSourceKind::Mobile:
        return u"Mobile Control"_s;
    }
    return {};
}

} // namespace sarn
