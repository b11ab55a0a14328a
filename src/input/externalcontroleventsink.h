// Where the devices' readings go: the hub takes each event on its own thread.
#pragma once

#include "externalcontrolevent.h"

class ExternalControlEventSink
{
public:
    virtual ~ExternalControlEventSink() = default;

    virtual void deliver(const SarnExternalControlEvent &event) = 0;
};
