// The whole projector state on its way to the renderer. Every projector edit makes a new one;
// the page always gets the complete state, never a difference.
#pragma once

#include "projectorstate.h"

struct SarnProjectorUpdate
{
    SarnProjectorState state;

    explicit SarnProjectorUpdate(const SarnProjectorState &projectorState)
        : state(projectorState)
    {}

    bool operator==(const SarnProjectorUpdate &) const = default;
};
