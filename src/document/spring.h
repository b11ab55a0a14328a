// The interactive spring that animates a change, shared by every view that moves something:
// all in seconds except the damping fraction.
#pragma once

#include <QObject>

struct SarnSpring
{
    Q_GADGET
    Q_PROPERTY(double response MEMBER response)
    Q_PROPERTY(double dampingFraction MEMBER dampingFraction)
    Q_PROPERTY(double blendDuration MEMBER blendDuration)

public:
    double response = 0;
    double dampingFraction = 0;
    double blendDuration = 0;

    bool operator==(const SarnSpring &) const = default;
};
