// The analog directions of a game controller: a stick split into four one-sided directions past
// its dead zone, and the filter that reports a direction only when it moved enough, so that a
// resting or trembling stick sends nothing.
#pragma once

#include <QHash>
#include <QString>

#include <array>

class GamepadDirections
{
public:
    static constexpr double stickDeadZone = 0.14;
    static constexpr double changeEpsilon = 0.012;

    // 0 within the dead zone, else the distance past it scaled to 0...1, with the axis' sign.
    // The value is widened before the comparison, so the single-precision number nearest 0.14
    // lies just outside.
    static double deadZoned(float axis);
    // Left, Right, Down, Up of a stick at (x, y), y up, each 0...1.
    static std::array<double, 4> stickDirections(float x, float y);

    // Whether the direction's value is worth an event: a move of at least the epsilon, or a
    // move off or back to 0 however small. Remembers the value when it answers true.
    bool shouldEmit(const QString &controllerID, const QString &identifier, double value);
    // Forgets the directions of a controller that left.
    void forgetController(const QString &controllerID);

private:
    QHash<QString, double> m_values;
};
