// What the cloud flows ask of the window: of its captures, the cover of the canvas picture for a
// library item and whether one of the user's own captures is under way; of its document flows,
// the whole document saved to a local file the user picks.
#pragma once

#include <capture/capturerecords.h>
#include <document/renderresolution.h>

#include <functional>
#include <optional>

class CloudPreviewSource
{
public:
    using CoverDone = std::function<void(std::optional<SarnAccountCoverImage>)>;

    virtual ~CloudPreviewSource() = default;

    // None when no usable picture came of every attempt; a capture still running is given up.
    virtual void captureAccountCoverImage(std::optional<SarnRenderSize> outputSize,
                                          CoverDone done) = 0;
    // A still waits for its picture, or a recording runs or is being saved.
    virtual bool isUserCaptureUnderWay() const = 0;
};

class CloudLocalCopy
{
public:
    virtual ~CloudLocalCopy() = default;

    // The save panel, then the write; the open document becomes that local file. done learns
    // whether it was written.
    virtual void saveFullCopyLocally(std::function<void(bool saved)> done) = 0;
};
