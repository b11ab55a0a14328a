// Which control on a device an input is: a MIDI controller, note or pitch bend, a game
// controller's button, axis or direction, or a control of a phone's board.
#pragma once

#include <QHashFunctions>
#include <QString>

struct SarnExternalControlInputKind
{
    // In this order; the order is also what hashing combines first.
    enum class Case {
        MidiControlChange,
        MidiNote,
        MidiPitchBend,
        GamepadButton,
        GamepadAxis,
        GamepadDirection,
        MobileControl,
    };

    Case kind = Case::MidiPitchBend;
    // The controller or note number of the two MIDI cases that carry one; 0 otherwise.
    int number = 0;
    // The identifier and the name of the game-controller and phone cases; empty otherwise.
    QString identifier;
    QString name;

    static SarnExternalControlInputKind midiControlChange(int number);
    static SarnExternalControlInputKind midiNote(int number);
    static SarnExternalControlInputKind midiPitchBend();
    static SarnExternalControlInputKind gamepadButton(const QString &identifier,
                                                      const QString &name);
    static SarnExternalControlInputKind gamepadAxis(const QString &identifier, const QString &name);
    static SarnExternalControlInputKind gamepadDirection(const QString &identifier,
                                                         const QString &name);
    static SarnExternalControlInputKind mobileControl(const QString &identifier,
                                                      const QString &name);

    // Whether the case carries an identifier and a name.
    bool hasIdentifier() const;
    // "CC 7", "Note 60", "Pitch Bend", or the name trimmed (the identifier when that is empty).
    QString label() const;

    // The factories leave the fields a case does not use at their defaults, so comparing every
    // field compares the case and its own values.
    bool operator==(const SarnExternalControlInputKind &) const = default;
};

size_t qHash(const SarnExternalControlInputKind &kind, size_t seed = 0) noexcept;
