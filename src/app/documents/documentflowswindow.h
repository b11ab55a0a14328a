// What the document file flows ask of the window they run in, beyond its panels: whether it is a
// standalone package and which document that package holds, and whether it is the window that
// takes the files handed to the application, and the window's cloud save of a library item.
#pragma once

#include <export/standaloneconfiguration.h>

#include <QUrl>

#include <functional>
#include <optional>

class DocumentFlowsWindow
{
public:
    virtual ~DocumentFlowsWindow() = default;

    // Present only inside an exported standalone package; the same for the window's whole life.
    virtual const std::optional<SarnStandaloneAppConfiguration> &
    standaloneConfiguration() const = 0;
    // Whether files handed to the application open in this window.
    virtual bool isPrimaryViewerWindow() const = 0;
    // The document the standalone package shows; none when the package lacks it.
    virtual std::optional<QUrl> embeddedDocumentURL() const = 0;
    // Saves the open library item to the cloud library; done learns whether it was saved. False
    // when the window has no cloud save (a local-only run): done is not called.
    virtual bool saveToMySarns(std::function<void(bool saved)> /*done*/) const { return false; }
    // Whether a save to the cloud library runs: until it ends, the open document may be about
    // to become the library item.
    virtual bool isSavingToMySarns() const { return false; }
};
