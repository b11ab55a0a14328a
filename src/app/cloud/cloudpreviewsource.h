// What the cloud flows ask of the window: of its captures, the cover and the preview video of the
// canvas picture for a library item and whether one of the user's own captures is under way; of its
// document flows, the whole document saved to a local file the user picks, a document changed
// on their worker with the page's payload made of it, and such a document opened as changed.
#pragma once

#include <capture/capturerecords.h>
#include <document/renderresolution.h>
#include <document/sarndocument.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class CloudPreviewSource
{
public:
    using CoverDone = std::function<void(std::optional<SarnAccountCoverImage>)>;
    // With none, why not: a sentence for the user.
    using VideoDone =
        std::function<void(std::optional<SarnDesktopUploadMedia>, const QString &whyNone)>;

    virtual ~CloudPreviewSource() = default;

    // None when no usable picture came of every attempt; a capture still running is given up.
    virtual void captureAccountCoverImage(std::optional<SarnRenderSize> outputSize,
                                          CoverDone done) = 0;
    // None when none could be filmed (the user's own recording has the canvas, say), and why.
    virtual void captureAccountPreviewVideo(VideoDone done) = 0;
    // Both captures still running end with none.
    virtual void cancelAccountCaptures() = 0;
    // A still waits for its picture, or a recording runs or is being saved.
    virtual bool isUserCaptureUnderWay() const = 0;
    // A cover of the canvas is being taken (the standalone app's icon, say): a second would
    // end it.
    virtual bool isCoverCaptureUnderWay() const = 0;
    // The capture toast over the canvas.
    virtual void showCaptureFeedback(const CaptureFeedback &feedback) = 0;
};

class CloudLocalCopy
{
public:
    virtual ~CloudLocalCopy() = default;

    // The save panel, then the write; the open document becomes that local file. done learns
    // whether it was written.
    virtual void saveFullCopyLocally(std::function<void(bool saved)> done) = 0;
};

class CloudDocumentWork
{
public:
    using Change = std::function<SarnDocument(const SarnDocument &)>;
    // The changed document, else why not (the error's words for the user).
    struct Prepared
    {
        std::optional<SarnDocument> document;
        // What the page loads the document from (base64 of its active version).
        QByteArray payload;
        bool payloadCarriesAssets = false;
        QString error;
    };
    using Done = std::function<void(const Prepared &)>;

    virtual ~CloudDocumentWork() = default;

    // The document with the editor's unsaved state, changed (when a change is given) on the
    // document flows' worker, with its payload. done runs on the window's thread.
    virtual void prepareDocument(const SarnDocument &document, Change change, Done done) = 0;
    // The local document changed and written to its file atomically, on the worker; the
    // answer holds the document written (its payload is left empty).
    virtual void writeChangedDocument(const SarnDocument &document, Change change, Done done) = 0;
    // A prepared document becomes the open one as a switched version does: a session of its own
    // under a new load of the page, no undo history, changed until it is saved.
    virtual void openAsChanged(const Prepared &prepared) = 0;
};
