// Where the standalone export sheet's "Use the canvas as the icon" takes its picture: the
// window's one picture of the canvas, written to a file of its own.
#pragma once

#include <QUrl>

#include <functional>
#include <optional>

class CanvasIconSource
{
public:
    virtual ~CanvasIconSource() = default;
    // done learns the picture's file, on a later turn; nothing when there is none, after the
    // source has said why.
    virtual void captureCanvasIcon(std::function<void(std::optional<QUrl>)> done) = 0;
};
