// What a window needs of one renderer: the coordinator that runs its viewer page, and the inputs
// it shows. The web view is the real one; tests put a coordinator over a fake script host
// behind it.
#pragma once

#include <runtime/renderer/renderercoordinator.h>

class RendererPort
{
public:
    virtual ~RendererPort() = default;

    virtual RendererCoordinator &coordinator() = 0;
    // The inputs as they stand; update() replaces them all.
    virtual const RendererInputs &inputs() const = 0;
    virtual void update(const RendererInputs &inputs) = 0;
    // The window is going: the page stops and takes nothing more.
    virtual void dismantle() { coordinator().dismantle(); }
};
