// Where projection mode shows its output besides the main window: the mirror window, cast to
// another display when there is one. The mirror's code implements it; a window without one keeps
// the projection in the main window only, which is what projection does when no other display
// and no mirror window exist.
#pragma once

class ProjectionPresentation
{
public:
    virtual ~ProjectionPresentation() = default;
    // Projection mode has started. True when this opened a window of its own for it, which
    // closeProjectorOutput then takes away again; a window already open stays open.
    virtual bool presentProjectorOutput() = 0;
    // Projection mode has ended after presentProjectorOutput answered true.
    virtual void closeProjectorOutput() = 0;
};
