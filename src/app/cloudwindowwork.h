// The window as its cloud flows see it: a library item's cover and preview video from the one
// canvas picture, through the capture's coordinator; a full local copy through the document
// flows' Save As; a document changed on their worker, and opened as changed.
#pragma once

#include <app/cloud/cloudpreviewsource.h>

class DocumentFileFlows;
class WindowCapture;

class CloudWindowWork final : public CloudPreviewSource,
                              public CloudLocalCopy,
                              public CloudDocumentWork
{
public:
    // Both must outlive the work.
    CloudWindowWork(WindowCapture &capture, DocumentFileFlows &flows);

    void captureAccountCoverImage(std::optional<SarnRenderSize> outputSize,
                                  CoverDone done) override;
    void captureAccountPreviewVideo(VideoDone done) override;
    void cancelAccountCaptures() override;
    bool isUserCaptureUnderWay() const override;
    bool isCoverCaptureUnderWay() const override;
    void showCaptureFeedback(const CaptureFeedback &feedback) override;

    void saveFullCopyLocally(std::function<void(bool saved)> done) override;

    void prepareDocument(const SarnDocument &document, Change change, Done done) override;
    void writeChangedDocument(const SarnDocument &document, Change change, Done done) override;
    void openAsChanged(const Prepared &prepared) override;

private:
    WindowCapture &m_capture;
    DocumentFileFlows &m_flows;
};
