#include "projectorstate.h"

#include <document/recordidentifier.h>

SarnProjectorState SarnProjectorState::defaultState()
{
    return SarnProjectorState();
}

SarnProjectorUpdate::SarnProjectorUpdate(const SarnProjectorState &projectorState)
    : id(sarn::newRecordIdentifier())
    , state(projectorState)
{}
