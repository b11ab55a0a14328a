// Work of the window that ends before the window closes, as a running recording is stopped and
// its file written. The window's closing waits for it; the feature doing the work implements it.
#pragma once

#include <functional>

class WindowClosingWork
{
public:
    virtual ~WindowClosingWork() = default;
    virtual bool isUnderWay() const = 0;
    // Brings the work to its end; whenDone runs once, when nothing is under way any more.
    virtual void finish(std::function<void()> whenDone) = 0;
};
